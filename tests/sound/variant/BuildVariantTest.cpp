#include "support/LibraryUnderTest.h"
#include "variant/BuildVariant.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace snd;

namespace {

constexpr int32_t kFullTargetGain = 2147418112;

// Sampler targets: hv_snd truncates a double-precision ratio, hv_snd_sse
// rounds a single-precision one.
TEST(BuildVariantTest, SamplerTargets) {
    struct Case {
        const char* why;
        uint32_t sourceRate, outputRate;
        float pitch;
        int32_t plain, sse;
    } cases[] = {
        {"unity", 44100, 44100, 1.0f, 1 << 28, 1 << 28},
        {"no output format", 22050, 0, 1.0f, 1 << 28, 1 << 28},
        {"half the output rate", 44100, 22050, 1.0f, 1 << 29, 1 << 29},
        {"clamped high", 44100, 22050, 5.0f, 2013265920, 2013265920},
        {"clamped low", 8000, 48000, 0.001f, 2684354, 2684354},
        {"NaN", 44100, 44100, std::numeric_limits<float>::quiet_NaN(), 2684354, 2013265920},
        // 22,050 / 48,000 x 2^28: truncated in one build, rounded in the other.
        {"fraction", 22050, 48000, 1.0f, 123312537, 123312536},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plainVariant().targetStep(c.sourceRate, c.outputRate, c.pitch), c.plain) << c.why;
        EXPECT_EQ(sseVariant().targetStep(c.sourceRate, c.outputRate, c.pitch), c.sse) << c.why;
    }
    EXPECT_EQ(plainVariant().targetGain(1.0f), kFullTargetGain);
    EXPECT_EQ(sseVariant().targetGain(1.0f), kFullTargetGain);
    EXPECT_EQ(plainVariant().targetGain(1e-10f), 0);
    EXPECT_EQ(plainVariant().targetGain(0.3f), static_cast<int32_t>(0.3f * 2147418112.0));
    EXPECT_EQ(sseVariant().targetGain(0.3f), static_cast<int32_t>(std::nearbyint(0.3f * 2147418112.0f)));
    // Above about 1.00003 the product leaves the 32-bit range: saturated.
    EXPECT_EQ(plainVariant().targetGain(4.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(sseVariant().targetGain(4.0f), std::numeric_limits<int32_t>::max());
}

// An event's values in the two builds: hv_snd works in double precision and
// truncates the interval, hv_snd_sse works in single precision throughout
// (pitch included) and rounds it. The draws are chosen where the two differ.
TEST(BuildVariantTest, EmitterEventValues) {
    const double r = 40 / 32767.0;
    const float r32 = static_cast<float>(r);

    EXPECT_EQ(plainVariant().emitPitch(r, 0.2f), static_cast<float>(1.0 + double{0.2f} * (r - 0.5)));
    EXPECT_EQ(sseVariant().emitPitch(r, 0.2f), 1.0f + 0.2f * (r32 - 0.5f));
    EXPECT_NE(sseVariant().emitPitch(r, 0.2f), plainVariant().emitPitch(r, 0.2f));

    EXPECT_EQ(plainVariant().emitVolume(r, 0.5f, 0.3f), static_cast<float>((1.0 - 0.5 * r) * double{0.3f}));
    EXPECT_EQ(sseVariant().emitVolume(r, 0.5f, 0.3f), (1.0f - 0.5f * r32) * 0.3f);

    // 22,050 x (1 + 1.8 x 0.5 x (r - 0.5)) / 3: 4,050.6 frames.
    EXPECT_EQ(plainVariant().emitInterval(22050, r, 0.5f, 3.0f), 4050);
    EXPECT_EQ(sseVariant().emitInterval(22050, r, 0.5f, 3.0f), 4051);
    EXPECT_EQ(plainVariant().emitInterval(22050, 0.5, 0.0f, 2.0f), 11025);
    EXPECT_EQ(sseVariant().emitInterval(22050, 0.5, 0.0f, 2.0f), 11025);
}

// Finite values as large as a float holds: products that overflow are held
// at the largest float, so neither build hands an infinity, or the NaN an
// infinity times 0 makes, to a volume or to an integer conversion.
TEST(BuildVariantTest, HugeFiniteValuesGiveFiniteResults) {
    const float huge = 3e38f;
    for (const BuildVariant* v : {&plainVariant(), &sseVariant()}) {
        SCOPED_TRACE(v->library);
        EXPECT_EQ(v->emitVolume(0.0, 0.0f, huge), huge);
        EXPECT_EQ(v->emitVolume(1.0, -huge, huge), FLT_MAX);
        EXPECT_EQ(v->emitPitch(1.0, huge), 1.0f + huge * 0.5f);
        EXPECT_EQ(v->emitInterval(44100, 0.0, huge, 0.25f), std::numeric_limits<int32_t>::min());
        EXPECT_EQ(v->emitInterval(44100, 1.0, huge, 0.25f), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(v->emitInterval(44100, 0.5, 0.0f, huge), 0);
        EXPECT_EQ(v->hundredths(huge), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(v->hundredths(-huge), std::numeric_limits<int32_t>::min());
        EXPECT_EQ(v->targetGain(huge), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(v->targetStep(44100, 22050, huge), 2013265920);  // 7.5
    }
}

TEST(BuildVariantTest, ConversionsOfTheTwoBuilds) {
    EXPECT_EQ(plainVariant().toInt(2.5), 2);
    EXPECT_EQ(sseVariant().toInt(2.5), 2);  // to nearest, ties to even
    EXPECT_EQ(plainVariant().toInt(2.7), 2);
    EXPECT_EQ(sseVariant().toInt(2.7), 3);
    EXPECT_EQ(plainVariant().toInt(-2.7), -2);
    EXPECT_EQ(sseVariant().toInt(-2.7), -3);
    EXPECT_EQ(plainVariant().toInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(sseVariant().toInt(1e12), std::numeric_limits<int32_t>::max());
}

// Each suite runs against the library it names, so a suite of hv_snd_sse
// really tests hv_snd_sse's variant.
TEST(BuildVariantTest, TheSuiteRunsItsLibrary) {
    EXPECT_STREQ(plainVariant().library, "hv_snd");
    EXPECT_STREQ(sseVariant().library, "hv_snd_sse");
    EXPECT_STREQ(buildVariant().library, soundtest::libraryUnderTest().name);
}

}  // namespace
