// Pixel operations: both formulas of halving, the MMX loops against the
// plain ones, smoothing, colour interpolation and packing, and the SSE
// vertex transform.
#include "texture/pixels/PixelOps.h"

#include "foundation/sys/CpuFeatures.h"
#include "platform/Qmx.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using fixtures::Bytes;
using fixtures::Noise;

// Bits of the feature word handed to QMX_ForceCpu; a word of 0 selects the plain loops.
constexpr uint32_t kIdMmx = 1u << 5;
constexpr uint32_t kIdSse = 1u << 10;

// Runs with the processor reporting the given feature word.
class ForcedCpu {
public:
    explicit ForcedCpu(uint32_t cpuId) {
        // The word must be forced first, because InitCpuFeatures is what makes the pixel
        // operations see it.
        QMX_ForceCpu(1, cpuId, 0);
        InitCpuFeatures();
    }
    // Forcing is dropped altogether, not set back to an earlier word, so these objects must not be
    // nested.
    ~ForcedCpu() {
        QMX_ForceCpu(0, 0, 0);
        InitCpuFeatures();
    }
};

const struct {
    uint32_t cpuId;
    const char* name;
} kProcessors[] = {{kIdMmx | kIdSse, "MMX"}, {0, "plain"}};

// The halving formulas written out: exact means, and the plain 4-byte one.
Bytes ReferenceHalve(const Bytes& src, int w, int h, int p, bool point, bool mmx) {
    // Odd sides round down, so the last column or row is ignored. A side of 1 would give an empty
    // picture here; such lines have a test of their own.
    const int ow = w / 2, oh = h / 2;
    Bytes out(static_cast<size_t>(ow) * oh * p);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            for (int k = 0; k < p; ++k) {
                auto at = [&](int xx, int yy) { return src[(static_cast<size_t>(yy) * w + xx) * p + k]; };
                const int a = at(2 * x, 2 * y), b = at(2 * x + 1, 2 * y), c = at(2 * x, 2 * y + 1), d = at(2 * x + 1, 2 * y + 1);
                // The plain 4-byte formula drops low bits before adding. Four bytes of 255 give
                // 127 + 127 = 254, where the exact mean is 1020 >> 2 = 255. Point sampling takes
                // the top left byte, and only for single-byte pixels.
                int v;
                if (point && p == 1)
                    v = a;
                else if (p == 4 && !mmx)
                    v = (((a >> 1) + (b >> 1)) >> 1) + (((c >> 1) + (d >> 1)) >> 1);
                else
                    v = (a + b + c + d) >> 2;
                out[(static_cast<size_t>(y) * ow + x) * p + k] = static_cast<uint8_t>(v);
            }
    return out;
}

}  // namespace

TEST(ColorToByte, RoundsTimes256AndClamps) {
    // 0.999 x 256 = 255.7 would round to 256 and is held at 255. The two halves, 0.5 and 1.5, go
    // to the even numbers 0 and 2; rounding halves up would give 1 for the first.
    const struct {
        float v;
        int byte;
    } cases[] = {
        {0.999f, 255}, {-0.001f, 0}, {0.5f, 128}, {0.0f, 0}, {0.99609375f, 255}, {0.994f, 254},
        {1.0f / 512, 0},  // half a step rounds to even
        {3.0f / 512, 2}, {1000.0f, 255}, {-1000.0f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToByte(c.v), c.byte) << c.v;
}

TEST(ImageHalve, LinesOfOnePixel) {
    // The odd values 31 and 71 make two sums odd, which shows that means are truncated: (20 + 31)
    // / 2 = 25 and (60 + 71) / 2 = 65.
    const Bytes column = {0, 10, 20, 31, 40, 50, 60, 71};
    Bytes out(4, 0xEE);
    ImageHalve(column.data(), 1, 8, out.data(), 1, true);
    EXPECT_EQ(out, (Bytes{0, 20, 40, 60})) << "point sampling keeps rows 0, 2, 4, 6";
    ImageHalve(column.data(), 1, 8, out.data(), 1, false);
    EXPECT_EQ(out, (Bytes{5, 25, 45, 65}));
    ImageHalve(column.data(), 8, 1, out.data(), 1, false);
    EXPECT_EQ(out, (Bytes{5, 25, 45, 65})) << "a row of one pixel's height the same way";

    const Bytes rgb = {10, 100, 255, 21, 200, 0};  // 1 x 2 RGB
    Bytes one(3);
    // Averaged although point sampling is asked for: (10 + 21) / 2 = 15, 300 / 2 = 150 and 255 / 2
    // = 127.
    ImageHalve(rgb.data(), 1, 2, one.data(), 3, true);
    EXPECT_EQ(one, (Bytes{15, 150, 127})) << "point sampling is for single bytes only";

    Bytes copy(4, 0);
    const Bytes pixel = {1, 2, 3, 4};
    // A single pixel has nothing to be averaged with and is copied as it is.
    ImageHalve(pixel.data(), 1, 1, copy.data(), 4, false);
    EXPECT_EQ(copy, pixel);

    Bytes untouched(4, 0xEE);
    // A side of zero or less returns before anything is written.
    ImageHalve(pixel.data(), 0, 4, untouched.data(), 1, false);
    ImageHalve(pixel.data(), 4, 0, untouched.data(), 1, false);
    ImageHalve(pixel.data(), 4, -1, untouched.data(), 1, false);
    EXPECT_EQ(untouched, Bytes(4, 0xEE));
}

TEST(ImageHalve, AlphaOfOnesIsOneOnMmxAndZeroWithout) {
    const Bytes block(16, 1);  // 2 x 2 RGBA, every byte 1
    Bytes out(4);
    {
        ForcedCpu cpu(kIdMmx);
        // Adding before shifting keeps the ones: 4 >> 2 = 1.
        ImageHalve(block.data(), 2, 2, out.data(), 4, false);
        EXPECT_EQ(out, Bytes(4, 1));
    }
    {
        ForcedCpu cpu(0);
        // Shifting first loses them, since 1 >> 1 = 0 for each of the four pixels.
        ImageHalve(block.data(), 2, 2, out.data(), 4, false);
        EXPECT_EQ(out, Bytes(4, 0));
    }
}

TEST(ImageHalve, BothProcessorsGiveTheirFormula) {
    const struct {
        int w, h;
    } sizes[] = {{2, 2}, {3, 5}, {17, 4}, {34, 6}, {48, 3}, {64, 64}, {130, 2}};
    // The sizes include odd sides, rows too short to fill an MMX register and rows that leave a
    // rest after whole registers, so the loops and their tails both run.
    for (const auto& cpuCase : kProcessors) {
        ForcedCpu cpu(cpuCase.cpuId);
        const bool mmx = (cpuCase.cpuId & kIdMmx) != 0;
        for (const auto& s : sizes)
            for (int p = 1; p <= 4; ++p)
                for (bool point : {false, true}) {
                    const Bytes src = Noise(static_cast<size_t>(s.w) * s.h * p, static_cast<uint32_t>(s.w * 100 + s.h + p));
                    // Eight guard bytes, the width of one MMX store, follow the picture.
                    Bytes out(static_cast<size_t>(s.w / 2) * (s.h / 2) * p + 8, 0xEE);
                    ImageHalve(src.data(), s.w, s.h, out.data(), p, point);
                    Bytes expected = ReferenceHalve(src, s.w, s.h, p, point, mmx);
                    expected.resize(out.size(), 0xEE);  // nothing written past the picture
                    EXPECT_EQ(out, expected) << cpuCase.name << " " << s.w << "x" << s.h << " bytes " << p << " point " << point;
                }
    }
}

TEST(SwapRB, MmxLoopsMatchThePlainOne) {
    for (const auto& cpuCase : kProcessors) {
        ForcedCpu cpu(cpuCase.cpuId);
        // Counts just below, at and above 8 and 16 leave different rests for the code after the
        // MMX loop.
        for (int count : {0, 1, 7, 8, 9, 16, 17, 33}) {
            for (int p : {3, 4}) {
                // Five bytes beyond the last pixel are compared too, so a store that runs over the
                // end is noticed.
                const Bytes src = Noise(static_cast<size_t>(count) * p + 5, static_cast<uint32_t>(count * 10 + p));
                Bytes pixels = src;
                Bytes expected = src;
                for (int i = 0; i < count; ++i) std::swap(expected[static_cast<size_t>(i) * p], expected[static_cast<size_t>(i) * p + 2]);
                if (p == 3)
                    SwapRB24(pixels.data(), count);
                else
                    SwapRB32(pixels.data(), count);
                EXPECT_EQ(pixels, expected) << cpuCase.name << " count " << count << " bytes " << p;
            }
        }
    }
}

TEST(GreyscaleRGB, WeightsAndAlpha) {
    Bytes rgba = {100, 50, 200, 77, 255, 255, 255, 1};
    // Source and destination may be the same, so all three channels of a pixel must be read before
    // its grey is written. White gives 255 x 254 / 256 = 253.
    GreyscaleRGB(rgba.data(), 2, 1, rgba.data(), 4);  // in place
    EXPECT_EQ(rgba, (Bytes{80, 80, 80, 77, 253, 253, 253, 1})) << "the weights add up to 254";

    const Bytes rgb = {100, 50, 200};
    Bytes out(3);
    GreyscaleRGB(rgb.data(), 1, 1, out.data(), 3);
    EXPECT_EQ(out, (Bytes{80, 80, 80}));

    Bytes two = {100, 50};
    GreyscaleRGB(two.data(), 1, 1, two.data(), 2);
    EXPECT_EQ(two, (Bytes{100, 50})) << "other sizes do nothing";
}

TEST(SmoothImage8, AsymmetricWeightsWrapAround) {
    const int w = 8, h = 4;
    Bytes src(w * h, 0), dst(w * h, 0xEE);
    // A lone 16 turns the output into the table of weights in sixteenths. It sits in the corner so
    // that its share to the left and above wraps to column 7 and row 3.
    src[0] = 16;
    SmoothImage8(src.data(), dst.data(), w, h);
    auto at = [&](int x, int y) { return static_cast<int>(dst[static_cast<size_t>(y) * w + x]); };
    EXPECT_EQ(at(1, 1), 3);
    EXPECT_EQ(at(0, 1), 2);
    EXPECT_EQ(at(w - 1, 1), 1);
    EXPECT_EQ(at(0, 0), 4);
    EXPECT_EQ(at(w - 1, 0), 2);
    EXPECT_EQ(at(1, h - 1), 1);
    EXPECT_EQ(at(0, h - 1), 2);
    EXPECT_EQ(at(w - 1, h - 1), 1);
    int sum = 0;
    for (uint8_t v : dst) sum += v;
    // The eight values above already add up to 16, so every other byte is 0. That includes (1, 0),
    // where a symmetric kernel would put 2; the lower right neighbour has 3 instead of 1.
    EXPECT_EQ(sum, 16) << "nothing else is touched";
}

TEST(SmoothNeighbours4, MeanOfExistingNeighboursPlusBias) {
    Bytes a = {0, 0, 0, 0, 100, 0, 0, 0, 0};
    Bytes b(9, 0xEE);
    ByteMap src{3, 3, a.data()}, dst{3, 3, b.data()};
    SmoothNeighbours4(src, dst, 0);
    // A pixel is not part of its own mean, so the centre becomes 0. An edge pixel has three
    // neighbours, 100 / 3 = 33, and a corner has two, both 0.
    EXPECT_EQ(b, (Bytes{0, 33, 0, 33, 0, 33, 0, 33, 0}));
    SmoothNeighbours4(src, dst, 10);
    EXPECT_EQ(b, (Bytes{10, 43, 10, 43, 10, 43, 10, 43, 10}));
    SmoothNeighbours4(src, dst, -40);
    EXPECT_EQ(b, Bytes(9, 0)) << "clamped at 0";
    // The maps point into the vectors. Assigning the same number of bytes does not reallocate, so
    // src still sees the new values.
    a.assign(9, 250);
    SmoothNeighbours4(src, dst, 10);
    EXPECT_EQ(b, Bytes(9, 255)) << "clamped at 255";

    Bytes other(4, 0xEE);
    ByteMap smaller{2, 2, other.data()};
    SmoothNeighbours4(src, smaller, 0);
    EXPECT_EQ(other, Bytes(4, 0xEE)) << "maps of different sizes";
}

TEST(LerpColor, StepsByTheByteOfT) {
    Bytes c = {10, 110, 50};
    const Bytes target = {110, 10, 50};
    // t = 1 becomes the byte 255, not 256. Rising, 100 x 255 >> 8 = 99; falling, -25500 >> 8 =
    // -100, as the shift rounds down.
    LerpColor3ub(c.data(), target.data(), 1.0f);
    EXPECT_EQ(c, (Bytes{109, 10, 50})) << "one short when rising; the shift floors when falling";

    Bytes d = {10, 110, 50, 0};
    const Bytes target4 = {110, 10, 50, 200};
    // The byte of 0.5 is 128, exactly half of 256, so both directions move by 50 and alpha by 100.
    LerpColor4ub(d.data(), target4.data(), 0.5f);
    EXPECT_EQ(d, (Bytes{60, 60, 50, 100}));
    Bytes e = d;
    LerpColor4ub(e.data(), target4.data(), -1.0f);
    EXPECT_EQ(e, d) << "t below 0 is no step";
}

TEST(ColorScalePack, RoundingOfSseAndPlainPaths) {
    // At scale 1 a channel c becomes 0.5 + c / 2, so 3.0 gives 2.0 and -3.0 gives -1.0, which test
    // both clamps. Alpha is not scaled. The first channel lands in the lowest byte and alpha in
    // the highest.
    const ColorScaleRecord colour{0.2f, 3.0f, -3.0f, 0.6f, 1.0f};
    // Channels 0.6, 2.0 and -1.0, alpha 0.6.
    {
        ForcedCpu cpu(kIdMmx | kIdSse);
        EXPECT_EQ(ColorScalePack(colour), 0x9900FF99u) << "255 x value, rounded: 153";
    }
    {
        ForcedCpu cpu(kIdMmx);
        EXPECT_EQ(ColorScalePack(colour), 0x9A00FF9Au) << "ColorToByte: round(153.6) = 154";
    }
    const ColorScaleRecord grey{1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    // No processor is forced because both paths agree: 127.5 rounds to the even 128, and 0.5 x 256
    // is 128 as well.
    EXPECT_EQ(ColorScalePack(grey), 0xFF808080u) << "scale 0 leaves 0.5";
}

TEST(TransformVerticesSSE, FourAtATimeAndTheRest) {
    Matrix4f m;
    const float values[16] = {0.5f, 1.0f, -2.0f, 0.0f, 3.0f, 0.25f, 1.5f, 0.0f, -1.0f, 2.0f, 0.75f, 0.0f, 10.0f, -20.0f, 30.0f, 1.0f};
    std::memcpy(m.m, values, sizeof values);
    constexpr int kFloats = 5;  // x, y, z, w and one more float in each record
    // Seven records make one group of four and a rest of three. At 20 bytes each they do not stay
    // on 16-byte boundaries, so loads and stores cannot assume alignment.
    constexpr int kCount = 7;
    std::vector<float> points(kFloats * kCount);
    for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<float>(i) * 0.5f - 3.0f;
    const std::vector<float> before = points;
    TransformVerticesSSE(m, points.data(), kFloats * static_cast<int>(sizeof(float)), kCount);
    for (int i = 0; i < kCount; ++i) {
        const float* p = &before[static_cast<size_t>(i) * kFloats];
        const float* q = &points[static_cast<size_t>(i) * kFloats];
        for (int r = 0; r < 3; ++r) {
            // The matrix is stored by columns with the translation in elements 12 to 14. It is
            // added in full, as if w were 1, whatever w the record holds.
            const double expected = double(m.m[r]) * p[0] + double(m.m[4 + r]) * p[1] + double(m.m[8 + r]) * p[2] + m.m[12 + r];
            EXPECT_NEAR(q[r], expected, 1e-4) << "point " << i << " coordinate " << r;
        }
        EXPECT_EQ(q[3], p[3]) << "w kept";
        EXPECT_EQ(q[4], p[4]) << "the rest of the record untouched";
    }
}
