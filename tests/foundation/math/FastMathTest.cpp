#include "foundation/math/FastMath.h"
#include "foundation/math/MathConstants.h"
#include "foundation/sys/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>

TEST(FastMath, SineTableIsAQuarterWave) {
    EXPECT_EQ(SinTable[0], 0.0f);
    EXPECT_EQ(SinTable[1024], 1.0f);
    EXPECT_FLOAT_EQ(SinTable[512], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(SinTable[1], static_cast<float>(std::sin(0.0015339808)));
}

TEST(FastMath, FastSinEdgeCases) {
    EXPECT_EQ(FastSin(kHalfPi), 1.0f);
    EXPECT_EQ(FastSin(-kHalfPi), -1.0f);  // index -1024 masks to 3072
    EXPECT_EQ(FastSin(0.0f), 0.0f);
    EXPECT_EQ(FastSin(kPi), SinTable[0]);
    // Past 2^30 table steps the library sine answers.
    EXPECT_EQ(FastSin(2e6f), std::sin(2e6f));
    EXPECT_TRUE(std::isnan(FastSin(NAN)));
}

TEST(FastMath, SineAccuracyOverManyTurns) {
    // Whole-step rounding: within half a step (0.00077) of the true sine;
    // the first-order correction leaves little more than float rounding.
    float worstCoarse = 0, worstFine = 0, worstCos = 0;
    for (float angle = -20.0f; angle < 20.0f; angle += 0.000731f) {
        const double exact = std::sin(static_cast<double>(angle));
        worstCoarse = std::fmax(worstCoarse, static_cast<float>(std::fabs(FastSin(angle) - exact)));
        worstFine = std::fmax(worstFine, static_cast<float>(std::fabs(FastSinFine(angle) - exact)));
        float sc[2];
        FastSinCos(angle, sc);
        EXPECT_EQ(sc[0], FastSin(angle));
        worstCos = std::fmax(worstCos, static_cast<float>(std::fabs(sc[1] - std::cos(static_cast<double>(angle)))));
    }
    EXPECT_LT(worstCoarse, 0.00077f);
    EXPECT_LT(worstCos, 0.00077f);
    EXPECT_LT(worstFine, 3e-6f);
}

TEST(FastMath, LargeAnglesUseTheLibrary) {
    float sc[2];
    FastSinCos(1e7f, sc);
    EXPECT_EQ(sc[0], std::sin(1e7f));
    EXPECT_EQ(sc[1], std::cos(1e7f));
    EXPECT_EQ(FastSinFine(-3e7f), std::sin(-3e7f));
}

TEST(FastMath, PolarToXY) {
    float p[3] = {2.0f, kHalfPi, 5.0f};
    PolarToXY(p, p);  // in place
    EXPECT_NEAR(p[0], 0.0f, 1e-6f);
    EXPECT_EQ(p[1], 2.0f);
    EXPECT_EQ(p[2], 5.0f);
}

TEST(FastMath, WrapAngle) {
    const struct {
        float angle, period, result;
        const char* why;
    } cases[] = {
        {-7.0f, kTwoPi, -7.0f + 2 * kTwoPi, "negative: whole periods added"},
        {kTwoPi, kTwoPi, kTwoPi, "the period itself stays"},
        {0.0f, kTwoPi, 0.0f, "zero stays"},
        {20.0f, kTwoPi, 20.0f - 3 * kTwoPi, "above: whole periods taken off"},
        {370.0f, 360.0f, 10.0f, "degrees"},
    };
    for (const auto& c : cases) EXPECT_NEAR(WrapAngle(c.angle, c.period), c.result, 1e-5f) << c.why;
    EXPECT_NEAR(WrapAngle(-7.0f, kTwoPi), 5.566f, 0.001f);
}

TEST(FastMath, WrapAngleAlwaysEnds) {
    // Adding a period to 1e30 changes nothing; a period of 0 or an infinite
    // angle would never leave the loops.
    const float far = WrapAngle(1e30f, kTwoPi);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, kTwoPi);
    EXPECT_EQ(WrapAngle(-5.0f, 0.0f), -5.0f);
    EXPECT_EQ(WrapAngle(-5.0f, -1.0f), -5.0f);
    EXPECT_TRUE(std::isinf(WrapAngle(INFINITY, kTwoPi)));
    EXPECT_TRUE(std::isnan(WrapAngle(NAN, kTwoPi)));
}

TEST(FastMath, FastSqrtKeepsSevenMantissaBits) {
    EXPECT_EQ(FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(FastSqrt(2.0f), 1.4140625f);
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(0.25f), 0.5f);
    EXPECT_EQ(FastSqrt(2.25f), 1.5f);  // sqrt(2 (1 + 16/128)) is exact
    // Seven bits of the input's mantissa pick the entry and seven bits of
    // the root are kept, both truncated: never above the true root, and
    // within 1/128 + 1/256 below it.
    for (float x = 1e-30f; x < 1e30f; x *= 1.37f) {
        const double exact = std::sqrt(static_cast<double>(x));
        const float fast = FastSqrt(x);
        ASSERT_LE(fast, exact * (1 + 1e-12)) << x;
        ASSERT_GT(fast, exact * (1 - 1.5 / 128)) << x;
    }
}

TEST(FastMath, FastSqrtOfDenormals) {
    const float tiny = 1e-40f;  // below the smallest normal float
    EXPECT_NEAR(FastSqrt(tiny), std::sqrt(tiny), std::sqrt(tiny) * 1.5 / 128);
}

TEST(FastMath, FastInvSqrtReachesSinglePrecision) {
    EXPECT_EQ(FastInvSqrt(0.0f), 0.0f);
    double worst = 0;
    // Every 12-bit mantissa step of both exponent parities, and far exponents.
    for (int parity = 0; parity < 2; ++parity) {
        for (uint32_t step = 0; step < 4096; ++step) {
            for (uint32_t low : {0u, 0x3FFu, 0x7FFu}) {
                const uint32_t bits = static_cast<uint32_t>(127 + parity) << 23 | step << 11 | low;
                float x;
                std::memcpy(&x, &bits, sizeof x);
                for (float scale : {1.0f, 1e-10f, 1e10f}) {
                    const float y = x * scale * scale;
                    const double exact = 1.0 / std::sqrt(static_cast<double>(y));
                    worst = std::fmax(worst, std::fabs(FastInvSqrt(y) / exact - 1.0));
                }
            }
        }
    }
    EXPECT_LT(worst, 2.5e-7);  // one Newton step from a seed within about 1e-4
    const float tiny = 1e-40f;  // a denormal
    const double exact = 1.0 / std::sqrt(static_cast<double>(tiny));
    EXPECT_NEAR(FastInvSqrt(tiny) / exact, 1.0, 2.5e-7);
}

TEST(FastMath, RoundToIntFollowsTheRoundingMode) {
    EXPECT_EQ(RoundToInt(2.5f), 2);  // ties to even
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    EXPECT_EQ(RoundToInt(-2.6f), -3);
    std::fesetround(FE_DOWNWARD);
    EXPECT_EQ(RoundToInt(2.9f), 2);
    EXPECT_EQ(RoundToInt(-2.1f), -3);
    std::fesetround(FE_TONEAREST);
}

TEST(FastMath, PowBySquaring) {
    EXPECT_EQ(PowBySquaring(1, 3.0f), 9.0f);
    EXPECT_EQ(PowBySquaring(3, 2.0f), 256.0f);
    EXPECT_NEAR(PowBySquaring(7, 1.01f), std::pow(1.01, 128), 1e-3);
    EXPECT_EQ(PowBySquaring(8, 2.0f), 0.0f);
    EXPECT_EQ(PowBySquaring(0, 2.0f), 0.0f);
    EXPECT_EQ(PowBySquaring(-1, 2.0f), 0.0f);
}

TEST(FastMath, FrameSqrtPaths) {
    // Extended precision outside a frame, the SSE instruction inside one.
    EXPECT_EQ(FrameSqrt(2.0f), std::sqrt(2.0f));
    FrameSseEnabled = 1;
    EXPECT_EQ(FrameSqrt(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(FrameSqrt(0.0f), 0.0f);
    FrameSseEnabled = 0;
}
