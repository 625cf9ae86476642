// Pixel buffers as the landscape makes them: sizes, wrapping and the
// bilinear RGB sample.
#include "texture/pixels/PixelBuffer.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TPixelBuffer, SidesMustBePowersOfTwo) {
    TPixelBuffer b;
    EXPECT_EQ(RaisedText([&] { b.Init(48, 64, nullptr, 32); }), "TPixelBuffer:: Init() - sizes are Not power of 2");
    // The sides are checked before the buffer takes any memory.
    EXPECT_EQ(b.data, nullptr);
    b.Init(1, 1, nullptr, 32);
    EXPECT_EQ(b.width, 1) << "the landscape's buffers may be one texel wide";
    b.Init(64, 64, nullptr, 32);
    // Addressing relies on the powers of two: 64 = 1 << 6 gives the row shift, and 64 - 1 = 63 the
    // mask that wraps a coordinate.
    EXPECT_EQ(b.rowShift, 6);
    EXPECT_EQ(b.maskX, 63);
    EXPECT_EQ(b.maskY, 63);
    EXPECT_EQ(b.bitsPerPixel, 32);
    EXPECT_EQ(b.owned, 1);
}

TEST(TPixelBuffer, WrappedAddressing) {
    TPixelBuffer b;
    b.Init(8, 4, nullptr, 32);
    // Masking wraps negative positions too: -1 & 7 = 7. Below, 9 & 7 = 1 and 5 & 3 = 1.
    EXPECT_EQ(b.AtWrapped(-1, 0), b.data + 7 * 4);
    EXPECT_EQ(b.AtWrapped(9, 5), b.data + (1 * 8 + 1) * 4);
    uint8_t memory[4 * 2 * 3];
    // Given memory is used in place and stays the caller's, hence owned is 0; a null pointer makes
    // the buffer allocate its own.
    b.Init(4, 2, memory, 24);
    EXPECT_EQ(b.owned, 0);
    EXPECT_EQ(b.AtWrapped(0, 1), memory + 4 * 3);
}

// An RGB buffer whose texel (x, y) is (10 x, 10 y, x + y).
void FillRamp(TPixelBuffer& b, int w, int h) {
    // At 8 x 4 the largest channel is 70, so no byte overflows and a colour tells its position.
    b.Init(w, h, nullptr, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* t = b.AtWrapped(x, y);
            t[0] = static_cast<uint8_t>(10 * x);
            t[1] = static_cast<uint8_t>(10 * y);
            t[2] = static_cast<uint8_t>(x + y);
        }
    }
}

TEST(TPixelBuffer, SampleRGBAtTheCornersAndBetween) {
    TPixelBuffer b;
    FillRamp(b, 8, 4);
    // Positions count in 256ths of a texel: (8 - 1) x 256 = 1792 across and (4 - 1) x 256 = 768
    // down. The low eight bits blend towards the next texel.
    struct Case {
        float u, v;
        int r, g, b;
        const char* why;
    } cases[] = {
        {0.0f, 0.0f, 0, 0, 0, "first texel"},
        {1.0f, 1.0f, 60, 20, 8, "the far edge gives texel (SizeX - 2, SizeY - 2) exactly"},
        {-0.5f, -3.0f, 0, 0, 0, "negative positions clamp to texel 0"},
        // u = 0.5: X = 1792 x 0.5 = 896 -> texel 3, fraction 128: red 30 + 5.
        {0.5f, 0.0f, 35, 0, 3, "half way between texels 3 and 4"},
        // v = 0.25: Y = 768 x 0.25 = 192 -> row 0, fraction 192: green 7.5 truncated.
        {0.0f, 0.25f, 0, 7, 0, "fraction of a row"},
        {1e30f, 3e38f, 60, 20, 8, "far beyond the far edge: the far edge"},
        {HUGE_VALF, -1e30f, 60, 0, 6, "an infinity likewise; far before the first: the first"},
    };
    for (const Case& c : cases) {
        // Converting a float beyond the int range is undefined in C++, so the huge inputs need
        // their clamp before the conversion.
        const Rgb8 s = b.SampleRGB(c.u, c.v);
        EXPECT_EQ(s.r, c.r) << c.why;
        EXPECT_EQ(s.g, c.g) << c.why;
        EXPECT_EQ(s.b, c.b) << c.why;
    }
    TPixelBuffer empty;
    // A buffer that was never given a size has no data to read and samples as black.
    EXPECT_EQ(empty.SampleRGB(0.5f, 0.5f).r, 0);
    EXPECT_EQ(b.SampleRGB(std::nanf(""), 0.5f).r, 0) << "NaN counts as negative";
}

}  // namespace
