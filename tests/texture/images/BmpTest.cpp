// 8-bit palette BMP reading and writing.
#include "texture/images/BmpPal8.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::BmpBytes;
using fixtures::BmpSpec;
using fixtures::Bytes;
using fixtures::ImageFiles;
using fixtures::Noise;
using fixtures::Printed;
using fixtures::Raised;

// The texts contain the name 'bad.bmp', so a test that expects them has to store its file under
// that name. The power-of-two sentence belongs to BmpPal8_Load; the text for exact loads lacks it.
const char kBadFormat[] =
    "INTERNAL ERROR: BmpLoad_Pal8() - Bitmap 'bad.bmp'Bad BMP Format! \nValid BMP format is only  uncompressed 8bit (palette) image "
    "\nWith width and height equals power of 2\n";
const char kBadRectFormat[] =
    "INTERNAL ERROR: BmpLoad_Pal8() - Bitmap 'bad.bmp'Bad BMP Format! \nValid BMP format is only  uncompressed 8bit (palette) image\n";

// Sets only the size and keeps the other defaults of BmpSpec. A negative height describes a
// top-down file.
BmpSpec Sized(int w, int h) {
    BmpSpec s;
    s.width = w;
    s.height = h;
    return s;
}

}  // namespace

using BmpFiles = ImageFiles;

TEST_F(BmpFiles, PaddedRowsComeTopDownAtTheirWidth) {
    // Width 2: each file row carries two bytes of padding.
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes palette = Noise(1024, 31);
    Put("two.bmp", BmpBytes(Sized(2, 4), palette, pixels));
    Bytes out(16, 0xEE), pal(1024);
    // The size comes back in one number, width in the low 16 bits and height above: 2 + 4 * 65536
    // = 262146.
    EXPECT_EQ(BmpPal8_Load("two.bmp", out.data(), 16, pal.data(), false, false), 2 + (4 << 16));
    // The eight pixels lie together without the padding.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), pixels);
    EXPECT_EQ(pal, palette);
    // With the last argument true the picture must be square. 2 x 4 is refused with a message and
    // the result 0.
    EXPECT_EQ(Printed([&] { EXPECT_EQ(BmpPal8_Load("two.bmp", out.data(), 16, pal.data(), false, true), 0); }),
              "INTERNAL ERROR: BmpPal8_Load() - Bitmap 'two.bmp' Squared texture required\n");

    // None but 1 x 1 has two sides that are powers of two, so these sizes show that LoadRect does
    // not ask for them.
    const struct {
        int w, h;
    } rects[] = {{3, 2}, {5, 3}, {7, 1}, {1, 1}, {4, 3}};
    for (const auto& r : rects) {
        const Bytes picture = Noise(static_cast<size_t>(r.w) * r.h, static_cast<uint32_t>(r.w * 10 + r.h));
        BmpSpec spec = Sized(r.w, r.h);
        spec.coloursUsed = 16;
        spec.paletteEntries = 16;
        Put("rect.bmp", BmpBytes(spec, Bytes(64, 9), picture));
        // The buffer is sized for rows padded to four bytes, 8 for a width of 5, although the
        // picture comes out packed at its own width.
        const int stride = (r.w + 3) / 4 * 4;
        Bytes rect(static_cast<size_t>(stride) * r.h, 0xEE);
        Bytes rectPal(1024, 0xEE);
        EXPECT_EQ(BmpPal8_LoadRect("rect.bmp", rect.data(), static_cast<int>(rect.size()), rectPal.data(), r.w, r.h), 1) << r.w;
        // Row y starts at y * w, not at y * stride, so the first w * h bytes are the whole
        // picture.
        EXPECT_EQ(Bytes(rect.begin(), rect.begin() + r.w * r.h), picture) << r.w << "x" << r.h;
        EXPECT_EQ(Bytes(rectPal.begin(), rectPal.begin() + 64), Bytes(64, 9));
        EXPECT_EQ(rectPal[64], 0xEE) << "only the file's entries";
    }
    // One pixel wide: only an exact load takes it.
    Put("one.bmp", BmpBytes(Sized(1, 2), {}, {5, 6}));
    Bytes small(8);
    // Only the fact that something is printed is checked here, not the wording.
    EXPECT_NE(Printed([&] { EXPECT_EQ(BmpPal8_Load("one.bmp", small.data(), 8, Bytes(1024).data(), false, false), 0); }), "");
    EXPECT_EQ(BmpPal8_LoadRect("one.bmp", small.data(), 8, Bytes(1024).data(), 1, 2), 1);
    EXPECT_EQ(small[0], 5);
    EXPECT_EQ(small[1], 6);
}

TEST_F(BmpFiles, SaveThenLoadGivesThePictureBack) {
    const int w = 6, h = 4;
    const Bytes picture = Noise(w * h, 32);
    const Bytes palette = Noise(16 * 4, 33);
    EXPECT_EQ(BmpPal8_Save("out.bmp", picture.data(), w, h, palette.data(), 16), 1);
    const std::string file = Get("out.bmp");
    const int stride = 8;
    // 14 bytes of file header and 40 of info header make 54. With 16 palette entries of 4 bytes
    // and 4 rows of 8 the file has 150 bytes.
    ASSERT_EQ(file.size(), 54u + 64u + stride * h);
    // Reads a little-endian number. Each char passes through uint8_t first, because a negative
    // char would otherwise set all the higher bits.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
                                     static_cast<uint8_t>(file[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(file[at + 3])) << 24);
    };
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), file.size());
    // The pixels start right after the palette, at byte 118.
    EXPECT_EQ(u32(10), 54u + 64u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(34), static_cast<uint32_t>(stride * h));
    // The field at 46 holds the number of colours, which tells a reader that the palette has 16
    // entries and not 256.
    EXPECT_EQ(u32(46), 16u);
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 118), palette);
    // The bottom row first, padded with zeros.
    EXPECT_EQ(Bytes(file.begin() + 118, file.begin() + 118 + w), Bytes(picture.end() - w, picture.end()));
    EXPECT_EQ(file.substr(118 + w, 2), std::string(2, '\0'));

    // The buffer takes 4 rows of 8 bytes, though the picture fills only the first 24.
    Bytes back(stride * h), pal(1024);
    EXPECT_EQ(BmpPal8_LoadRect("out.bmp", back.data(), static_cast<int>(back.size()), pal.data(), w, h), 1);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + w * h), picture);
    EXPECT_EQ(Bytes(pal.begin(), pal.begin() + 64), palette);

    const Bytes square = Noise(8 * 8, 34);
    EXPECT_EQ(BmpPal8_Save("sq.bmp", square.data(), 8, 8, palette.data(), 16), 1);
    Bytes sq(64);
    // When a square is asked for, the result is the side alone, 8, and not 8 + (8 << 16).
    EXPECT_EQ(BmpPal8_Load("sq.bmp", sq.data(), 64, pal.data(), false, true), 8);
    EXPECT_EQ(sq, square);

    // An empty name gives two messages, one from the file call and one from the save that passes
    // it on, and the result 0.
    std::string printed = Printed([&] { EXPECT_EQ(BmpPal8_Save("", square.data(), 8, 8, palette.data(), 16), 0); });
    EXPECT_EQ(printed, "ERROR: Create(): empty filename\nWARNING: BmpPal8_Save(): ERROR: Create(): empty filename\n");
}

TEST_F(BmpFiles, HeaderOnlyAnswersTheSizeAndTouchesNothing) {
    Put("wide.bmp", BmpBytes(Sized(512, 256), {}, Bytes(512 * 256, 1)));
    Bytes pixels(16, 0xEE), palette(1024, 0xEE);
    // The buffer is claimed to hold 1048576 bytes but has 16. That works only because a
    // header-only call writes neither pixels nor palette.
    EXPECT_EQ(BmpPal8_Load("wide.bmp", pixels.data(), 1048576, palette.data(), true, false), 512 + (256 << 16));
    EXPECT_EQ(pixels, Bytes(16, 0xEE));
    EXPECT_EQ(palette, Bytes(1024, 0xEE));
    // Null pointers will do for a header-only call, yet the demand for a square is still checked.
    EXPECT_EQ(Printed([&] { EXPECT_EQ(BmpPal8_Load("wide.bmp", nullptr, 1048576, nullptr, true, true), 0); }),
              "INTERNAL ERROR: BmpPal8_Load() - Bitmap 'wide.bmp' Squared texture required\n");
    // The picture needs 512 * 256 = 131072 bytes. One byte less is refused, although nothing would
    // be written.
    EXPECT_NE(Printed([&] { EXPECT_EQ(BmpPal8_Load("wide.bmp", nullptr, 512 * 256 - 1, nullptr, true, false), 0); }), "")
        << "the buffer must hold the picture";
}

TEST_F(BmpFiles, RefusedFiles) {
    // The spec is taken by value, so each case changes its own copy and base stays valid.
    auto with = [](BmpSpec s, auto change) {
        change(s);
        return s;
    };
    const BmpSpec base = Sized(4, 4);
    // Each row departs from a loadable file in one respect, so a refusal points to that rule. The
    // last row keeps 10 palette entries and cuts off the 16 pixel bytes behind them.
    const struct {
        BmpSpec spec;
        int buffer;
        size_t cut;  // bytes taken off the end
        const char* text;
        const char* why;
    } cases[] = {
        {with(base, [](BmpSpec& s) { s.reserved = 1; }), 16, 0, kBadFormat, "reserved word"},
        {with(base, [](BmpSpec& s) { s.infoSize = 12; }), 16, 0, kBadFormat, "old info header"},
        {with(base, [](BmpSpec& s) { s.compression = 1; }), 16, 0, kBadFormat, "RLE"},
        {with(base, [](BmpSpec& s) { s.planes = 2; }), 16, 0, kBadFormat, "planes"},
        {with(base, [](BmpSpec& s) { s.bits = 4; }), 16, 0, kBadFormat, "4 bits"},
        {with(base, [](BmpSpec& s) { s.coloursUsed = 257; }), 16, 0, kBadFormat, "too many colours"},
        {base, 15, 0, kBadFormat, "buffer too small"},
        {Sized(4, 3), 16, 0, kBadFormat, "height not a power of two"},
        {Sized(4, -4), 16, 0, kBadFormat, "top-down file"},
        {Sized(4096, 2), 4096 * 2, 0, "INTERNAL ERROR: BmpPal8_Load() - Bitmap 'bad.bmp' Size > 2048\n", "too wide"},
        {with(base, [](BmpSpec& s) { s.dataOffset = 100; }), 16, 0, kBadFormat, "pixels inside the palette"},
        {base, 16, 1, kBadFormat, "pixels cut short"},
        {with(base, [](BmpSpec& s) { s.paletteEntries = 10; }), 16, 16, kBadFormat, "palette cut short"},
    };
    for (const auto& c : cases) {
        // The top-down case has a height of -4, so the pixel count needs its absolute value.
        const int64_t pixels = static_cast<int64_t>(c.spec.width) * (c.spec.height < 0 ? -c.spec.height : c.spec.height);
        std::string bytes = BmpBytes(c.spec, {}, Bytes(static_cast<size_t>(pixels), 3));
        bytes.resize(bytes.size() - c.cut);
        Put("bad.bmp", bytes);
        // The real buffer is larger than the size passed on, so "buffer too small" is judged by
        // that number alone.
        Bytes out(static_cast<size_t>(c.buffer) + 64), pal(1024);
        EXPECT_EQ(Printed([&] { EXPECT_EQ(BmpPal8_Load("bad.bmp", out.data(), c.buffer, pal.data(), false, false), 0) << c.why; }), c.text)
            << c.why;
    }
    // Two bytes carry the right signature but no complete header.
    Put("bad.bmp", "BM");
    EXPECT_EQ(Printed([] { EXPECT_EQ(BmpPal8_Load("bad.bmp", nullptr, 0, nullptr, true, false), 0); }), kBadFormat) << "headers cut short";

    Put("bad.bmp", BmpBytes(Sized(3, 5), {}, Bytes(15, 1)));
    Bytes out(20), pal(1024);
    // The file is 3 x 5, and LoadRect wants exactly the size it is told, so 3 x 4 fails. The same
    // call with 5 rows succeeds and prints nothing.
    EXPECT_EQ(Printed([&] { EXPECT_EQ(BmpPal8_LoadRect("bad.bmp", out.data(), 20, pal.data(), 3, 4), 0); }), kBadRectFormat);
    EXPECT_EQ(Printed([&] { EXPECT_EQ(BmpPal8_LoadRect("bad.bmp", out.data(), 20, pal.data(), 3, 5), 1); }), "");
    EXPECT_EQ(Printed([&] { EXPECT_EQ(BmpPal8_Load("missing.bmp", out.data(), 20, pal.data(), false, false), 0); }),
              "INTERNAL ERROR: Can't open file 'missing.bmp'\n");
}

// Rows trade places from the outside in, so with three rows the middle one stays. A width of 2049
// is one past the limit and raises an error.
TEST(FlipImageVertical, SwapsRowsUpTo2048Wide) {
    Bytes rows = {1, 2, 3, 4, 5, 6};
    FlipImageVertical(rows.data(), 2, 3);
    EXPECT_EQ(rows, (Bytes{5, 6, 3, 4, 1, 2}));
    Bytes wide(2049 * 2);
    EXPECT_EQ(Raised([&] { FlipImageVertical(wide.data(), 2049, 2); }), "INTERNAL ERROR: FlipImageVertical() - Too large image\n");
}
