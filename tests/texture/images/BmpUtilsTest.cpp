// The bitmap utilities: BMP sizes, halving with the median-cut palette,
// colour-keyed and plain TGAs, and the skin picture set with its mask.
#include "texture/images/BmpPal8.h"
#include "texture/images/BmpUtils.h"
#include "texture/textures/TextureBuffers.h"

#include "TextureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using fixtures::BmpBytes;
using fixtures::BmpSpec;
using fixtures::Bytes;
using fixtures::Noise;
using fixtures::Printed;

// A picture as a TGA file holds it: R, G, B(, A) top row first.
struct Tga {
    int width = 0, height = 0, bytes = 0;
    Bytes pixels;
};

// Pixels are read directly after the 18-byte header, so this suits uncompressed files without an
// ID field or colour map. The file must hold as many pixels as its header states.
Tga ReadTga(const std::string& file) {
    Tga t;
    // A file too short for a header gives a picture of size 0, which the callers' width checks
    // then report.
    if (file.size() < 18) return t;
    const auto* h = reinterpret_cast<const uint8_t*>(file.data());
    t.width = h[12] | h[13] << 8;
    t.height = h[14] | h[15] << 8;
    t.bytes = h[16] / 8;
    // Bit 0x20 of the descriptor byte means that the top row is stored first; without it the
    // bottom row is.
    const bool topDown = (h[17] & 0x20) != 0;
    t.pixels.resize(static_cast<size_t>(t.width) * t.height * t.bytes);
    for (int row = 0; row < t.height; ++row) {
        // With height 4 and bottom-up storage, row 0 of the result comes from stored row 3.
        const int from = topDown ? row : t.height - 1 - row;
        for (int x = 0; x < t.width; ++x) {
            const uint8_t* p = h + 18 + (static_cast<size_t>(from) * t.width + x) * t.bytes;
            uint8_t* q = t.pixels.data() + (static_cast<size_t>(row) * t.width + x) * t.bytes;
            // TGA stores blue, green, red, so the first and third bytes change places.
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (t.bytes == 4) q[3] = p[3];
        }
    }
    return t;
}

// A palette whose entry i is (r, g, b) = (i, 255 - i, 3 i) with the fourth
// byte 7 (stored blue, green, red, reserved).
Bytes RampPalette() {
    // Red equals the index, so a test can tell from a pixel's red value which palette index it
    // came from.
    Bytes p(1024);
    for (int i = 0; i < 256; ++i) {
        // The cast wraps at 256: entry 200 has blue 600, stored as 88.
        p[4 * i] = static_cast<uint8_t>(3 * i);
        p[4 * i + 1] = static_cast<uint8_t>(255 - i);
        p[4 * i + 2] = static_cast<uint8_t>(i);
        p[4 * i + 3] = 7;
    }
    return p;
}

BmpSpec Sized(int w, int h) {
    BmpSpec s;
    s.width = w;
    s.height = h;
    return s;
}

class BmpUtils : public fixtures::TextureTest {
protected:
    // The pixels are palette indices, top row first and without row padding.
    void PutBmp(const std::string& name, int w, int h, const Bytes& palette, const Bytes& pixels) {
        Put(name, BmpBytes(Sized(w, h), palette, pixels));
    }
    // A BMP read back from its file: top-down indices and the palette.
    bool LoadBmp(const std::string& name, int* w, int* h, Bytes* pixels, Bytes* palette) {
        const std::string file = dir.Read(name);
        // 54 bytes are the 14-byte file header and the 40-byte info header; the palette starts
        // right after them.
        if (file.size() < 54) return false;
        const auto* b = reinterpret_cast<const uint8_t*>(file.data());
        auto le32 = [&](size_t at) { return static_cast<int>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
        *w = le32(18);
        *h = le32(22);
        // In an 8-bit BMP a colour count of 0 stands for the full 256 entries.
        const int entries = le32(46) ? le32(46) : 256;
        // The palette is always filled out to 256 entries, so entries the file does not have read
        // as zero.
        palette->assign(1024, 0);
        std::memcpy(palette->data(), b + 54, static_cast<size_t>(4 * entries));
        // BMP rows are padded to a multiple of 4 bytes: a width of 1 takes 4 bytes, a width of 5
        // takes 8.
        const int stride = (*w + 3) / 4 * 4;
        pixels->assign(static_cast<size_t>(*w) * *h, 0);
        for (int row = 0; row < *h; ++row) {
            // The file keeps the bottom row first, so row 0 of the result is the last stored row.
            // The start of the pixels comes from the header at offset 10, because it moves with
            // the palette's size.
            std::memcpy(pixels->data() + static_cast<size_t>(row) * *w, b + le32(10) + static_cast<size_t>(*h - 1 - row) * stride,
                        static_cast<size_t>(*w));
        }
        return true;
    }
    // The entries a BMP file's header says it has.
    int PaletteEntriesOf(const std::string& name) {
        // Two bytes are needed because a full palette of 256 does not fit in one. The count is
        // returned as stored, so a 0 stays 0 here, unlike in LoadBmp.
        const std::string file = dir.Read(name);
        return static_cast<uint8_t>(file[46]) | static_cast<uint8_t>(file[47]) << 8;
    }
};

TEST_F(BmpUtils, Sizes) {
    PutBmp("wide.bmp", 512, 256, RampPalette(), Bytes(512 * 256, 1));
    PutBmp("square.bmp", 1024, 1024, RampPalette(), Bytes(1024 * 1024, 1));
    PutBmp("huge.bmp", 2048, 2048, RampPalette(), Bytes(2048 * 2048, 1));
    PutBmp("tiny.bmp", 2, 2, RampPalette(), Bytes(4, 1));
    Printed([&] {
        EXPECT_EQ(SquareSizeBMP8Pal("wide.bmp"), -1);
        // 512 + 256 * 65536 = 16777728, so a picture that is not square still has a valid
        // rectangular size.
        EXPECT_EQ(RectSizeBMP8Pal("wide.bmp"), 16777728);
        // 1024 x 1024 is exactly 1,048,576 pixels, the largest amount still accepted.
        EXPECT_EQ(SquareSizeBMP8Pal("square.bmp"), 1024);
        EXPECT_EQ(RectSizeBMP8Pal("square.bmp"), 1024 + (1024 << 16));
        EXPECT_EQ(SquareSizeBMP8Pal("huge.bmp"), -1);  // more than 1,048,576 bytes of pixels
        EXPECT_EQ(RectSizeBMP8Pal("huge.bmp"), -1);
        EXPECT_EQ(SquareSizeBMP8Pal("tiny.bmp"), 2);
        EXPECT_EQ(SquareSizeBMP8Pal("missing.bmp"), -1);
    });
}

TEST_F(BmpUtils, HalfOfTwoByTwo) {
    const Bytes palette = RampPalette();
    // The four indices make up a single 2 x 2 block, so the result is one pixel with one colour.
    PutBmp("in.bmp", 2, 2, palette, {0, 1, 2, 4});
    ASSERT_TRUE(BMP8Scale05("in.bmp", "out.bmp"));
    int w = 0, h = 0;
    Bytes pixels, pal;
    ASSERT_TRUE(LoadBmp("out.bmp", &w, &h, &pixels, &pal));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(PaletteEntriesOf("out.bmp"), 1);
    EXPECT_EQ(pixels[0], 0);
    // (sum + 2) >> 2 per channel: red 7 / 4, green (1020 - 7) / 4, blue 21 / 4.
    EXPECT_EQ(pal[2], (0 + 1 + 2 + 4 + 2) >> 2);
    // The added 2 rounds to nearest: the greens sum to 1013, and 1015 >> 2 is 253.
    EXPECT_EQ(pal[1], (255 + 254 + 253 + 251 + 2) >> 2);
    // Blue is 23 >> 2 = 5. The palette stores blue first, hence byte 0.
    EXPECT_EQ(pal[0], (0 + 3 + 6 + 12 + 2) >> 2);
    EXPECT_EQ(pal[3], 7);  // the source palette's first entry's fourth byte
}

TEST_F(BmpUtils, OneColourGivesOneEntry) {
    // Averaging four equal values leaves them unchanged, as (4 * v + 2) >> 2 is v, so a single
    // colour must survive exactly.
    PutBmp("in.bmp", 8, 4, RampPalette(), Bytes(32, 200));
    ASSERT_TRUE(BMP8Scale05("in.bmp", "out.bmp"));
    int w = 0, h = 0;
    Bytes pixels, pal;
    ASSERT_TRUE(LoadBmp("out.bmp", &w, &h, &pixels, &pal));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(PaletteEntriesOf("out.bmp"), 1);
    EXPECT_EQ(pixels, Bytes(8, 0));
    // In stored order the colour is blue 600 % 256 = 88, green 55, red 200.
    EXPECT_EQ(Bytes(pal.begin(), pal.begin() + 3), Bytes({200 * 3 % 256, 55, 200}));
}

TEST_F(BmpUtils, TwoGreensSplitOnGreen) {
    Bytes palette(1024, 0);
    // Green is byte 1 of a four-byte entry. Red and blue stay 0 in both colours, so green is the
    // one channel in which the box can be split.
    palette[4 * 1 + 1] = 10;   // (0, 10, 0)
    palette[4 * 2 + 1] = 110;  // (0, 110, 0)
    // Left half green 10, right half green 110, in 2 x 2 blocks.
    Bytes pixels(8 * 4);
    for (int y = 0; y < 4; ++y) {
        // The edge at x = 4 falls between 2 x 2 blocks, so no block mixes the two greens into a
        // third colour of 60.
        for (int x = 0; x < 8; ++x) pixels[static_cast<size_t>(y * 8 + x)] = x < 4 ? 1 : 2;
    }
    PutBmp("in.bmp", 8, 4, palette, pixels);
    ASSERT_TRUE(BMP8Scale05("in.bmp", "out.bmp"));
    int w = 0, h = 0;
    Bytes out, pal;
    ASSERT_TRUE(LoadBmp("out.bmp", &w, &h, &out, &pal));
    ASSERT_EQ(PaletteEntriesOf("out.bmp"), 2);
    // The half with the lower green keeps entry 0, and the half with the higher green becomes
    // entry 1.
    EXPECT_EQ(pal[4 * 0 + 1], 10);
    EXPECT_EQ(pal[4 * 1 + 1], 110);
    // The result is 4 x 2 pixels: in each row two pixels of the left colour, then two of the
    // right.
    EXPECT_EQ(out, Bytes({0, 0, 1, 1, 0, 0, 1, 1}));
}

TEST_F(BmpUtils, FewColoursComeBackExactly) {
    // Up to 256 distinct colours end in boxes of one colour each.
    const Bytes palette = Noise(1024, 5);
    Bytes pixels(64 * 64);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The half-size picture is made of 4 x 4 tiles, 8 across and 8 down. Tile numbers 0 to
            // 63 taken modulo 40 use each of the 40 indices at least once.
            const uint8_t index = static_cast<uint8_t>((x / 4 + y / 4 * 8) % 40);
            // One index fills a whole 2 x 2 source block, so halving gives back the palette colour
            // without rounding loss. k / 2 chooses the row and k % 2 the column.
            for (int k = 0; k < 4; ++k) pixels[static_cast<size_t>((2 * y + k / 2) * 64 + 2 * x + k % 2)] = index;
        }
    }
    PutBmp("in.bmp", 64, 64, palette, pixels);
    ASSERT_TRUE(BMP8Scale05("in.bmp", "out.bmp"));
    int w = 0, h = 0;
    Bytes out, pal;
    ASSERT_TRUE(LoadBmp("out.bmp", &w, &h, &out, &pal));
    // A set is used because the noise palette could hold the same colour twice, and equal colours
    // share one entry in the output. The fourth byte is left out of the key.
    std::set<uint32_t> colours;
    for (int i = 0; i < 40; ++i) colours.insert(uint32_t(palette[4 * i]) | palette[4 * i + 1] << 8 | palette[4 * i + 2] << 16);
    EXPECT_EQ(PaletteEntriesOf("out.bmp"), static_cast<int>(colours.size()));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int source = pixels[static_cast<size_t>(2 * y * 64 + 2 * x)];
            const int index = out[static_cast<size_t>(y * 32 + x)];
            // Colours are compared rather than indices, since the new palette has its own order.
            for (int c = 0; c < 3; ++c) ASSERT_EQ(pal[4 * index + c], palette[4 * source + c]) << x << "," << y;
        }
    }
}

TEST_F(BmpUtils, ManyColoursGive256Entries) {
    // Halving leaves 128 x 128 = 16384 pixels of mixed noise, far more colours than a palette can
    // hold.
    PutBmp("in.bmp", 256, 256, Noise(1024, 9), Noise(256 * 256, 3));
    ASSERT_TRUE(BMP8Scale05("in.bmp", "out.bmp"));
    EXPECT_EQ(PaletteEntriesOf("out.bmp"), 256);
    EXPECT_FALSE(Printed([&] { EXPECT_FALSE(BMP8Scale05("missing.bmp", "out2.bmp")); }).empty());
    // The failed conversion must not leave an output file behind.
    EXPECT_FALSE(dir.Exists("out2.bmp"));
}

// Every entry of the new palette is the middle of its box, the colours of
// the half-size pixels that take it: the box added last, as the count
// reached 256, too.
TEST_F(BmpUtils, EveryEntryIsTheMiddleOfItsBox) {
    const Bytes palette = Noise(1024, 9);
    const Bytes pixels = Noise(64 * 64, 3);
    PutBmp("in.bmp", 64, 64, palette, pixels);
    ASSERT_TRUE(BMP8Scale05("in.bmp", "out.bmp"));
    int w = 0, h = 0;
    Bytes out, pal;
    ASSERT_TRUE(LoadBmp("out.bmp", &w, &h, &out, &pal));
    ASSERT_EQ(PaletteEntriesOf("out.bmp"), 256);
    // Per entry and channel (R, G, B) the least and greatest value.
    std::vector<int> least(3 * 256, 255), most(3 * 256, -1);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int k = out[static_cast<size_t>(y * 32 + x)];
            for (int c = 0; c < 3; ++c) {
                // Starting at 2 gives the same rounding as the conversion, (sum + 2) >> 2.
                int sum = 2;
                for (int q = 0; q < 4; ++q) {
                    // q / 2 is the row and q % 2 the column within the block: q = 3 is the lower
                    // right pixel.
                    const int index = pixels[static_cast<size_t>((2 * y + q / 2) * 64 + 2 * x + q % 2)];
                    // The palette is stored blue first while c counts red, green, blue, so c = 0
                    // reads byte 2.
                    sum += palette[4 * index + 2 - c];
                }
                least[3 * k + c] = std::min(least[3 * k + c], sum >> 2);
                most[3 * k + c] = std::max(most[3 * k + c], sum >> 2);
            }
        }
    }
    // Without this check an unused last entry would be skipped by the loop below, and the case
    // this test is about would go unseen.
    ASSERT_GE(most[3 * 255], 0) << "the last box holds pixels";
    for (int k = 0; k < 256; ++k) {
        // An entry without pixels has no range to compare with.
        if (most[3 * k] < 0) continue;
        for (int c = 0; c < 3; ++c) {
            // The middle is rounded up: a box from 10 to 13 gives (10 + 13 + 1) >> 1 = 12.
            EXPECT_EQ(pal[4 * k + 2 - c], (least[3 * k + c] + most[3 * k + c] + 1) >> 1)
                << "entry " << k << ", channel " << c;
        }
    }
}

TEST_F(BmpUtils, ColourKeyedTga) {
    const Bytes palette = RampPalette();
    // The bottom-left pixel's index (5) is the key wherever it stands.
    const Bytes pixels = {5, 1, 2, 5, 3, 5, 4, 6, 7, 8, 9, 10, 5, 11, 12, 13};
    PutBmp("in.bmp", 4, 4, palette, pixels);
    ASSERT_TRUE(BMP8PalToTGA4("in.bmp", "out.tga"));
    const Tga t = ReadTga(dir.Read("out.tga"));
    ASSERT_EQ(t.width, 4);
    ASSERT_EQ(t.bytes, 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(t.pixels[4 * i], pixels[i]);
        EXPECT_EQ(t.pixels[4 * i + 1], 255 - pixels[i]);
        EXPECT_EQ(t.pixels[4 * i + 2], static_cast<uint8_t>(3 * pixels[i]));
        // Index 5 stands at positions 0, 3, 5 and 12. All four become transparent, yet the checks
        // above show that they keep their colour.
        EXPECT_EQ(t.pixels[4 * i + 3], pixels[i] == 5 ? 0 : 255) << i;
    }
    // 4 x 8 is not square, so the single-picture conversion must refuse it and print a line.
    PutBmp("rect.bmp", 4, 8, palette, Bytes(32, 1));
    EXPECT_FALSE(Printed([&] { EXPECT_FALSE(BMP8PalToTGA4("rect.bmp", "rect.tga")); }).empty());
}

TEST_F(BmpUtils, TwoHalves) {
    const Bytes palette = RampPalette();
    Bytes pixels(4 * 8);
    // Each pixel gets its own index, so the red channel shows exactly where it ended up.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
    PutBmp("in.bmp", 4, 8, palette, pixels);
    ASSERT_TRUE(BMP8PalTo2TGA4("in.bmp", "top.tga", "bottom.tga"));
    const Tga top = ReadTga(dir.Read("top.tga"));
    const Tga bottom = ReadTga(dir.Read("bottom.tga"));
    ASSERT_EQ(top.width, 4);
    ASSERT_EQ(top.height, 4);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(top.pixels[static_cast<size_t>(4 * i)], i);
        // The upper 4 x 4 pixels hold indices 0 to 15, so the lower half starts at 16.
        EXPECT_EQ(bottom.pixels[static_cast<size_t>(4 * i)], 16 + i);
    }
    // Pixel 12 is the first of the half's last row, and + 3 picks its alpha byte.
    EXPECT_EQ(bottom.pixels[4 * 12 + 3], 0);  // the key: index 28, the bottom-left pixel
    // Index 0 is not the key, so the top half's first pixel stays opaque.
    EXPECT_EQ(top.pixels[3], 255);
    // A square picture is no pair of halves: nothing is written.
    PutBmp("square.bmp", 64, 64, palette, Bytes(64 * 64, 1));
    EXPECT_FALSE(BMP8PalTo2TGA4("square.bmp", "a.tga", "b.tga"));
    EXPECT_FALSE(dir.Exists("a.tga"));
    EXPECT_FALSE(dir.Exists("b.tga"));
}

TEST_F(BmpUtils, PlainTgas) {
    const Bytes palette = RampPalette();
    const Bytes pixels = Noise(8 * 4, 2);
    PutBmp("in.bmp", 8, 4, palette, pixels);
    ASSERT_TRUE(BMP8PalToTGA3("in.bmp", "out.tga"));
    const Tga t = ReadTga(dir.Read("out.tga"));
    ASSERT_EQ(t.bytes, 3);
    ASSERT_EQ(t.width, 8);
    // With RampPalette the red byte of a pixel is its index, so this compares the picture itself.
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(t.pixels[3 * i], pixels[i]);

    // 192 x 256 into the left of 256 x 256; the rest black whatever the
    // buffer held before.
    std::memset(TextureBuffers::A(), 0xAB, 3 * 256 * 256);
    const Bytes picture = Noise(192 * 256, 4);
    Put("skin.bmp", BmpBytes(Sized(192, 256), palette, picture));
    ASSERT_TRUE(BMP8Pal192x256ToTGA3("skin.bmp", "skin.tga"));
    const Tga s = ReadTga(dir.Read("skin.tga"));
    ASSERT_EQ(s.width, 256);
    ASSERT_EQ(s.height, 256);
    // Steps of 51 visit rows 0, 51, 102, 153, 204 and 255, so both the first and the last row are
    // checked.
    for (int r = 0; r < 256; r += 51) {
        for (int c = 0; c < 256; ++c) {
            const uint8_t* p = s.pixels.data() + 3 * (r * 256 + c);
            if (c < 192) {
                // Source rows are 192 pixels apart but texture rows 256, so the two offsets differ
                // from row 1 on.
                ASSERT_EQ(p[0], picture[static_cast<size_t>(r * 192 + c)]) << r << "," << c;
            } else {
                // The OR of the three channels is 0 exactly when each of them is 0.
                ASSERT_EQ(p[0] | p[1] | p[2], 0) << r << "," << c;
            }
        }
    }
    // A picture already of the output's size is refused too: the input has to be 192 x 256.
    PutBmp("wrong.bmp", 256, 256, palette, Bytes(256 * 256, 1));
    EXPECT_FALSE(Printed([&] { EXPECT_FALSE(BMP8Pal192x256ToTGA3("wrong.bmp", "w.tga")); }).empty());
}

TEST_F(BmpUtils, AFileThatCannotBeWrittenIsAFailure) {
    PutBmp("in.bmp", 4, 4, RampPalette(), Bytes(16, 1));
    // The input is valid, so the false answer comes from saving. The warning names the path as it
    // was passed in.
    const std::string printed = Printed([&] { EXPECT_FALSE(BMP8PalToTGA3("in.bmp", "../outside.tga")); });
    EXPECT_NE(printed.find("WARNING: TGAFile_Save() - file '../outside.tga' not saved"), std::string::npos) << printed;
}

class SkinSet : public BmpUtils {
protected:
    // A mask of side s whose alpha counts up along each row.
    void PutMask(const std::string& name, int s, int bytesPerPixel = 4) {
        Bytes pixels(static_cast<size_t>(s) * s * bytesPerPixel);
        for (int i = 0; i < s * s; ++i) {
            // Every channel takes the column number cut to a byte, so column 300 of a 512 mask
            // holds 44. Alpha is the last channel when there are four.
            for (int c = 0; c < bytesPerPixel; ++c) pixels[static_cast<size_t>(i * bytesPerPixel + c)] = static_cast<uint8_t>(i % s);
        }
        Put(name, fixtures::TgaOf(s, s, bytesPerPixel, pixels));
    }
};

TEST_F(SkinSet, From1024WithA512Mask) {
    const Bytes palette = RampPalette();
    const Bytes picture = Noise(1024 * 1024, 8);
    PutBmp("skin.bmp", 1024, 1024, palette, picture);
    PutMask("mask/skin1o.tga", 512);
    // A 512 mask gives no 1024 level. An older one left in place would not match the new files, so
    // the conversion has to remove it.
    Put("out/skin1o.tgb", "an older set");
    ASSERT_TRUE(BMP8PalTo4TGA4("skin.bmp", "mask", "out"));
    EXPECT_FALSE(dir.Exists("out/skin1o.tgb"));
    const Tga level512 = ReadTga(dir.Read("out/skin1o.tga"));
    ASSERT_EQ(level512.width, 512);
    // Colour: the four pixels' palette values summed and shifted down 2.
    for (int y = 0; y < 512; y += 97) {
        for (int x = 0; x < 512; x += 31) {
            int red = 0;
            // Red equals the palette index here, so summing indices sums the reds.
            for (int k = 0; k < 4; ++k) red += picture[static_cast<size_t>((2 * y + k / 2) * 1024 + 2 * x + k % 2)];
            const uint8_t* p = level512.pixels.data() + 4 * (y * 512 + x);
            // No 2 is added before the shift, unlike in BMP8Scale05: a sum of 7 gives 1 here and 2
            // there.
            EXPECT_EQ(p[0], red >> 2) << x << "," << y;
            // The mask has the size of this level, so its alpha is taken over pixel for pixel.
            EXPECT_EQ(p[3], x % 256) << x << "," << y;
        }
    }
    // The next level is a quarter of 512 wide, and the last an eighth of that.
    EXPECT_EQ(ReadTga(dir.Read("out/skin1p.tga")).width, 128);
    EXPECT_EQ(ReadTga(dir.Read("out/skin1q.tga")).width, 16);
}

TEST_F(SkinSet, From1024WithA1024Mask) {
    const Bytes palette = RampPalette();
    const Bytes picture = Noise(1024 * 1024, 6);
    PutBmp("skin.bmp", 1024, 1024, palette, picture);
    // A mask of 1024 has the extension tgb, the same one the full-size output uses.
    PutMask("mask/skin1o.tgb", 1024);
    Put("out/other.txt", "");
    ASSERT_TRUE(BMP8PalTo4TGA4("skin.bmp", "mask", "out"));
    const Tga full = ReadTga(dir.Read("out/skin1o.tgb"));
    ASSERT_EQ(full.width, 1024);
    // 4099 is 4 * 1024 + 3, so each sample lies four rows down and three columns on, and the
    // samples do not stay in one column.
    for (int i = 0; i < 1024 * 1024; i += 4099) {
        // At full size nothing is averaged, so the red value is the source index itself.
        EXPECT_EQ(full.pixels[static_cast<size_t>(4 * i)], picture[static_cast<size_t>(i)]);
        EXPECT_EQ(full.pixels[static_cast<size_t>(4 * i + 3)], (i % 1024) % 256);
    }
    // The large mask adds the 1024 level; the three smaller ones are still written.
    EXPECT_EQ(ReadTga(dir.Read("out/skin1o.tga")).width, 512);
    EXPECT_EQ(ReadTga(dir.Read("out/skin1p.tga")).width, 128);
    EXPECT_EQ(ReadTga(dir.Read("out/skin1q.tga")).width, 16);
}

TEST_F(SkinSet, Refusals) {
    const Bytes palette = RampPalette();
    // The cases below get further one by one: first the bitmap's size is wrong, then the mask is
    // absent, then its pixel format is wrong, then its size.
    PutBmp("small.bmp", 256, 256, palette, Bytes(256 * 256, 1));
    EXPECT_NE(Printed([&] { EXPECT_FALSE(BMP8PalTo4TGA4("small.bmp", "mask", "out")); })
                  .find("INTERNAL ERROR: Bitmap 'small.bmp' size: 256 != 512 | 1024"),
              std::string::npos);
    // 512 is an accepted size, so the failure now comes from the mask, which has not been put yet.
    PutBmp("skin.bmp", 512, 512, palette, Bytes(512 * 512, 1));
    const std::string noMask = Printed([&] { EXPECT_FALSE(BMP8PalTo4TGA4("skin.bmp", "mask", "out")); });
    EXPECT_NE(noMask.find("INTERNAL ERROR: TGA 'mask/skin1o.tga' has unsupported format"), std::string::npos) << noMask;
    // Three bytes a pixel leave no alpha to take, so the mask is refused although its size fits.
    PutMask("mask/skin1o.tga", 512, 3);
    const std::string rgb = Printed([&] { EXPECT_FALSE(BMP8PalTo4TGA4("skin.bmp", "mask", "out")); });
    EXPECT_NE(rgb.find("'mask/skin1o.tga' Invalid image type (need in 32bit RGBA)."), std::string::npos) << rgb;
    // This mask has alpha but is 256 wide, while a 512 bitmap needs one of 512.
    PutMask("mask/skin1o.tga", 256);
    const std::string size = Printed([&] { EXPECT_FALSE(BMP8PalTo4TGA4("skin.bmp", "mask", "out")); });
    EXPECT_NE(size.find("'mask/skin1o.tga' Has non squared size or != 512"), std::string::npos) << size;
    // None of the refused runs may leave a first level behind.
    EXPECT_FALSE(dir.Exists("out/skin1o.tga"));
}

}  // namespace
