// TGA files through the Decoder, and the TGA writer.
#include "texture/images/Decoder.h"
#include "texture/images/TGA.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using fixtures::Bytes;
using fixtures::ImageFiles;
using fixtures::Noise;
using fixtures::Raised;
using fixtures::TgaBytes;
using fixtures::TgaSpec;

// Builds small TGA files in memory, stores them through the fixture and compares what Decoder
// hands back with bytes worked out by hand or by a slow reference. ReadAll is the short path for a
// whole picture, while tests about strips, palettes or refusals drive a Decoder themselves.
// TrueColour and ColourMapped supply the headers, which a test then alters. ExpectedPixels, with
// PaletteOf and FilePixel under it, recomputes each stored pixel independently of the decoder. The
// last test goes the other way, writing with TGA::Save and reading the result back.
class TgaFiles : public ImageFiles {
protected:
    // The whole picture in the given store (source and store codes).
    Bytes ReadAll(const std::string& name, int sourceCode, int storeCode, int alpha = -1) {
        // A new Decoder for each call, so no alpha override or open file carries over from an
        // earlier read.
        Decoder decoder;
        decoder.SetStore(sourceCode, storeCode, 0, 0);
        if (alpha != -1) decoder.SetAlpha(alpha);
        decoder.Open(name.c_str());
        // DataSize depends on both the store and the open picture, so the buffer can be sized only
        // after SetStore and Open.
        Bytes out(static_cast<size_t>(decoder.DataSize()));
        decoder.Read(out.data(), static_cast<int>(out.size()), 0, decoder.Height());
        return out;
    }
};

// Descriptor bit 0x20 marks the top row as first in the file, and the low bits count the alpha
// bits of a pixel. The image type stays at TgaSpec's default, so an 8-bit picture must also set
// imageType to 3, or it is refused as true colour of a wrong depth.
TgaSpec TrueColour(uint16_t w, uint16_t h, uint8_t bits, uint8_t alphaBits) {
    TgaSpec s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.descriptor = static_cast<uint8_t>(0x20 | alphaBits);
    return s;
}

// Height and descriptor keep TgaSpec's defaults; a test that wants more rows sets the height
// itself.
TgaSpec ColourMapped(uint16_t w, uint16_t first, uint16_t length, uint8_t entryBits) {
    TgaSpec s;
    s.mapType = 1;
    s.imageType = 1;
    s.firstEntry = first;
    s.mapLength = length;
    s.entryBits = entryBits;
    s.width = w;
    s.bits = 8;
    return s;
}

}  // namespace

// The expected bytes are written out by hand, two or three pixels a picture. Grey is (r + g + b +
// 1) / 3: file bytes 10, 20, 30 are B, G, R, so the 24-bit case gives 61 / 3 = 20. Magenta, for an
// index outside the map, gives 511 / 3 = 170.
TEST_F(TgaFiles, EveryKindIntoEveryStore) {
    TgaSpec grey = TrueColour(2, 1, 8, 0);
    grey.imageType = 3;
    const struct {
        const char* name;
        TgaSpec spec;
        Bytes map, pixels;
        int sourceCode;
        Bytes grey, rgb, rgba;
    } cases[] = {
        {"grey", grey, {}, {0, 200}, 8, {0, 200}, {0, 0, 0, 200, 200, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {"24-bit", TrueColour(2, 1, 24, 0), {}, {10, 20, 30, 200, 100, 0}, 24,
         {20, 100}, {30, 20, 10, 0, 100, 200}, {30, 20, 10, 255, 0, 100, 200, 255}},
        {"32-bit", TrueColour(2, 1, 32, 8), {}, {10, 20, 30, 40, 200, 100, 0, 255}, 8888,
         {20, 100}, {30, 20, 10, 0, 100, 200}, {30, 20, 10, 40, 0, 100, 200, 255}},
        // (31, 0, 16) and (1, 31, 0) in 5 bits.
        {"15-bit", TrueColour(2, 1, 15, 0), {}, {0x10, 0x7C, 0xE0, 0x07}, 555,
         {129, 88}, {255, 0, 132, 8, 255, 0}, {255, 0, 132, 255, 8, 255, 0, 255}},
        // 16 bits without alpha bits are 5-6-5: (31, 32, 1) and black.
        {"16-bit 565", TrueColour(2, 1, 16, 0), {}, {0x01, 0xFC, 0x00, 0x00}, 565,
         {131, 0}, {255, 130, 8, 0, 0, 0}, {255, 130, 8, 255, 0, 0, 0, 255}},
        {"16-bit 1555", TrueColour(2, 1, 16, 1), {}, {0x00, 0xFC, 0xE0, 0x03}, 5551,
         {85, 85}, {255, 0, 0, 0, 255, 0}, {255, 0, 0, 255, 0, 255, 0, 0}},
        // (a 8, r 15, g 0, b 4) and (a 15, r 0, g 15, b 0).
        {"16-bit 4444", TrueColour(2, 1, 16, 4), {}, {0x04, 0x8F, 0xF0, 0xF0}, 4444,
         {108, 85}, {255, 0, 68, 0, 255, 0}, {255, 0, 68, 136, 0, 255, 0, 255}},
        // Entries B, G, R: index 5 lies past the map and stays magenta.
        {"colour map 24", ColourMapped(3, 0, 2, 24), {1, 2, 3, 0, 0, 255}, {1, 0, 5}, 256,
         {85, 2, 170}, {255, 0, 0, 3, 2, 1, 255, 0, 255}, {255, 0, 0, 255, 3, 2, 1, 255, 255, 0, 255, 255}},
        {"colour map 32", ColourMapped(2, 0, 2, 32), {1, 2, 3, 4, 0, 0, 255, 9}, {1, 0}, 256,
         {85, 2}, {255, 0, 0, 3, 2, 1}, {255, 0, 0, 9, 3, 2, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("pic.tga", TgaBytes(c.spec, c.map, c.pixels));
        EXPECT_EQ(ReadAll("pic.tga", c.sourceCode, 8), c.grey);
        EXPECT_EQ(ReadAll("pic.tga", c.sourceCode, 24), c.rgb);
        EXPECT_EQ(ReadAll("pic.tga", c.sourceCode, 32), c.rgba);
        // An alpha given to SetAlpha replaces the file's own alpha as well as the default 255, so
        // every fourth byte becomes 128 whatever the source.
        Bytes overridden = c.rgba;
        for (size_t i = 3; i < overridden.size(); i += 4) overridden[i] = 128;
        EXPECT_EQ(ReadAll("pic.tga", c.sourceCode, 32, 128), overridden) << "alpha override";
    }
}

TEST_F(TgaFiles, PaletteIndicesAndThePaletteFill) {
    // 16 entries from entry 250 after a 5-byte identification field: entries
    // 250..255 come from the file, the rest stay magenta, and the pixels
    // follow the whole map.
    TgaSpec spec = ColourMapped(4, 250, 16, 24);
    // The identification field sits between header and map, so a reader that did not skip it would
    // take both the map and the pixels 5 bytes too early.
    spec.idLength = 5;
    Bytes map;
    // Entry i is stored B, G, R as (i, 100, 200 + i), so each entry differs and a shift by one
    // entry would show.
    for (int i = 0; i < 16; ++i) map.insert(map.end(), {static_cast<uint8_t>(i), 100, static_cast<uint8_t>(200 + i)});
    Put("pal.tga", TgaBytes(spec, map, {250, 255, 0, 3}));

    Decoder decoder;
    // The third argument comes back as the tag of OpenEntry, checked further down.
    decoder.SetStore(256, 256, 7, 0);
    decoder.Open("pal.tga");
    EXPECT_EQ(decoder.DataSize(), 4);
    EXPECT_EQ(decoder.PaletteSize(), 256);
    const uint8_t* palette = decoder.Palette();
    ASSERT_NE(palette, nullptr);
    for (int i = 0; i < 256; ++i) {
        // The palette is handed out as four bytes an entry, R, G, B, alpha. Entry 250 is the map's
        // first, {200, 100, 0, 255}, and entry 255 its sixth, {205, 100, 5, 255}; the other ten
        // map entries have no place to go.
        const Bytes entry(palette + 4 * i, palette + 4 * i + 4);
        if (i < 250)
            EXPECT_EQ(entry, (Bytes{255, 0, 255, 255})) << i;
        else
            EXPECT_EQ(entry, (Bytes{static_cast<uint8_t>(200 + i - 250), 100, static_cast<uint8_t>(i - 250), 255})) << i;
    }
    Bytes indices(4);
    decoder.Read(indices.data(), 4, 0, 1);
    EXPECT_EQ(indices, (Bytes{250, 255, 0, 3}));
    EXPECT_EQ(decoder.OpenEntry().tag, 7);

    // The same address, not merely equal contents: the entry shares the reader's storage, so it
    // must not outlive that reader.
    EXPECT_EQ(decoder.Entry(kSourceIndex8).palette, palette) << "the entry points at the reader's palette";

    // The store is changed with the file still open; the following calls must follow the new store
    // without another Open.
    decoder.SetStore(256, 24, 0, 0);
    EXPECT_EQ(decoder.Palette(), nullptr) << "no palette for a colour store";
    EXPECT_EQ(decoder.PaletteSize(), 0);

    Bytes colours(12);
    // The same four indices now come out as colours, three bytes each. The first pixel is index
    // 250, hence the map's first entry.
    decoder.Read(colours.data(), 12, 0, 1);
    EXPECT_EQ(Bytes(colours.begin(), colours.begin() + 3), (Bytes{200, 100, 0}));
    Put("other.tga", TgaBytes(TrueColour(1, 1, 24, 0), {}, {1, 2, 3}));
    // Opening another file replaces the reader, and with it the palette the entry pointed at.
    decoder.Open("other.tga");
    EXPECT_EQ(decoder.Entry(kSourceIndex8).palette, nullptr) << "no pointer into the palette of a reader that is gone";
}

TEST_F(TgaFiles, BottomUpStripsMatchOneRead) {
    const int w = 5, h = 20;
    // Noise makes the rows differ, so a swapped or repeated row cannot pass unnoticed.
    const Bytes bgr = Noise(w * h * 3, 7);
    TgaSpec up = TrueColour(w, h, 24, 0);
    up.descriptor = 0;  // bottom row first in the file
    Put("up.tga", TgaBytes(up, {}, bgr));
    // The same picture stored top-down.
    Bytes topDown;
    // Copies the 15-byte rows from last to first, so row 19 of up.tga becomes row 0 of down.tga.
    for (int row = h - 1; row >= 0; --row) topDown.insert(topDown.end(), bgr.begin() + row * w * 3, bgr.begin() + (row + 1) * w * 3);
    Put("down.tga", TgaBytes(TrueColour(w, h, 24, 0), {}, topDown));

    const Bytes whole = ReadAll("up.tga", 24, 24);
    EXPECT_EQ(ReadAll("down.tga", 24, 24), whole);
    Bytes expected;  // row 0 is the file's last row, B and R exchanged
    for (int i = 0; i < w * h; ++i) {
        const uint8_t* p = topDown.data() + i * 3;
        expected.insert(expected.end(), {p[2], p[1], p[0]});
    }
    EXPECT_EQ(whole, expected);

    for (const char* name : {"up.tga", "down.tga"}) {
        Decoder decoder;
        decoder.SetStore(24, 24, 0, 0);
        decoder.Open(name);
        Bytes strips(whole.size());
        const int rowBytes = w * 3;
        // The lower half is read before the upper one. The JPEG reader refuses such a jump, but a
        // TGA row can be located directly from its number.
        decoder.Read(strips.data() + 10 * rowBytes, 10 * rowBytes, 10, 10);  // any order
        decoder.Read(strips.data(), 10 * rowBytes, 0, 10);
        EXPECT_EQ(strips, whole) << name;
        // Rows 7 to 12 straddle the two halves read above, in a buffer of exactly 6 x 15 = 90
        // bytes.
        Bytes middle(6 * rowBytes);
        decoder.Read(middle.data(), static_cast<int>(middle.size()), 7, 6);
        EXPECT_EQ(middle, Bytes(whole.begin() + 7 * rowBytes, whole.begin() + 13 * rowBytes)) << name;
    }
}

TEST_F(TgaFiles, WideRowsGoInChunks) {
    // Rows of 3000 pixels, 300,000 bytes: read in several pieces of whole
    // rows. A row of more than 10240 pixels is refused.
    TgaSpec spec = TrueColour(3000, 100, 8, 0);
    spec.imageType = 3;
    const Bytes grey = Noise(3000 * 100, 3);
    Put("wide.tga", TgaBytes(spec, {}, grey));
    EXPECT_EQ(ReadAll("wide.tga", 8, 8), grey);

    TgaSpec tooWide = TrueColour(10241, 1, 8, 0);
    tooWide.imageType = 3;
    // All 10241 pixels are really there, because a file too short for its header would already be
    // refused by Open and the width check in Read would not be reached.
    Put("toowide.tga", TgaBytes(tooWide, {}, Bytes(10241)));
    Decoder decoder;
    // Open accepts the wide picture; the limit on the row applies only when pixels are read.
    decoder.Open("toowide.tga");
    Bytes out(10241);
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), 10241, 0, 1); }), "INTERNAL ERROR: TGA: Too big width: 10241 (toowide.tga)\n");
}

namespace {

// The pixel rules pixel by pixel, as the decoder stored every pixel before
// its rows were converted in blocks: a file pixel as R, G, B and its alpha
// (-1: none), and the stored bytes of each store.
struct Rgba {
    // Plain ints, because a needs -1 for "no alpha" apart from 0, which is a real, fully
    // transparent value.
    int r, g, b, a;
};

// Scales v from 0..top to 0..255, rounded to nearest by adding half the divisor. With 5 bits, 16
// gives (4080 + 15) / 31 = 132. Repeating the high bits instead would differ for some values: 3
// gives 25 here but 24 that way. Both ends are exact, 0 to 0 and top to 255.
int Expand(int v, int bits) {
    const int top = (1 << bits) - 1;
    return (v * 255 + top / 2) / top;
}

// The colour-mapped file's palette: 256 entries of magenta, then the map.
std::array<Rgba, 256> PaletteOf(const TgaSpec& spec, const Bytes& map) {
    std::array<Rgba, 256> palette;
    palette.fill({255, 0, 255, 255});
    const int entryBytes = spec.entryBits / 8;
    // Map entries that would land past index 255 are dropped: a map of 16 starting at 250 fills
    // only 250..255.
    for (int i = 0; i < spec.mapLength && spec.firstEntry + i < 256; ++i) {
        const uint8_t* e = map.data() + i * entryBytes;
        // Entries are B, G, R and perhaps alpha. A 3-byte entry gets alpha 255 rather than -1; in
        // a 32-bit store both end up as 255 unless alpha is overridden.
        palette[static_cast<size_t>(spec.firstEntry + i)] = {e[2], e[1], e[0], entryBytes == 4 ? e[3] : 255};
    }
    return palette;
}

// Turns one file pixel into 8-bit channels by source code. Formats without alpha return -1,
// leaving the choice of alpha to ExpectedPixels.
Rgba FilePixel(int sourceCode, const uint8_t* p, const std::array<Rgba, 256>& palette) {
    // The range 555..5551 holds just the two-byte codes 555, 565, 4444 and 5551, whose low byte
    // comes first. For a one-byte format p[1] must not be touched, since at the last pixel it lies
    // past the buffer.
    const int v = p[0] | (sourceCode >= 555 && sourceCode <= 5551 ? p[1] << 8 : 0);
    switch (sourceCode) {
    case 8: return {p[0], p[0], p[0], -1};
    case 256: return palette[p[0]];
    case 555: return {Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5), -1};
    case 565: return {Expand((v >> 11) & 31, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5), -1};
    // The colour bits lie as in 555; the top bit, unused there, is the whole alpha here, so it can
    // only be 255 or 0.
    case 5551: return {Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5), (v & 0x8000) ? 255 : 0};
    case 4444: return {Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4), Expand(v >> 12, 4)};
    case 24: return {p[2], p[1], p[0], -1};
    default: return {p[2], p[1], p[0], p[3]};
    }
}

// The default covers the 16-bit codes 555, 565, 5551 and 4444. A new source code of another size
// needs a case of its own, or the pixel offsets in ExpectedPixels go wrong.
int BytesOfSource(int sourceCode) {
    switch (sourceCode) {
    case 8:
    case 256: return 1;
    case 24: return 3;
    case 8888: return 4;
    default: return 2;
    }
}

// The whole picture, top-down, in a store; the file's rows as given.
Bytes ExpectedPixels(int sourceCode, int storeCode, int alpha, const TgaSpec& spec, const Bytes& map, const Bytes& pixels) {
    // Built for every source, but FilePixel looks at it only for source code 256.
    const std::array<Rgba, 256> palette = PaletteOf(spec, map);
    const int w = spec.width, h = spec.height, n = BytesOfSource(sourceCode);
    const bool topDown = (spec.descriptor & 0x20) != 0;
    Bytes out;
    for (int row = 0; row < h; ++row) {
        // With the bottom row first and h = 300, picture row 0 is file row 299.
        const int fileRow = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = pixels.data() + (static_cast<size_t>(fileRow) * w + x) * n;
            const Rgba c = FilePixel(sourceCode, p, palette);
            if (storeCode == 256) {
                // An index store keeps the raw index, so neither the palette nor the alpha plays a
                // part.
                out.push_back(p[0]);
            } else if (storeCode == 8) {
                // Adding 1 before dividing by 3 rounds the mean to nearest: a sum of 59 gives 20,
                // and so does 61.
                out.push_back(static_cast<uint8_t>((c.r + c.g + c.b + 1) / 3));
            } else {
                out.insert(out.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
                // The override wins, then the file's own alpha, then 255. The tests are against
                // -1, so an override of 0 counts.
                if (storeCode == 32) out.push_back(static_cast<uint8_t>(alpha != -1 ? alpha : c.a != -1 ? c.a : 255));
            }
        }
    }
    return out;
}

}  // namespace

TEST_F(TgaFiles, EveryFormatMatchesThePixelRules) {
    // 301 pixels a row (not a whole number of blocks); the 4-byte pictures
    // take two reads, the first of an odd number of rows, and every 16-bit
    // value comes once at least.
    const uint16_t w = 301, h = 300;
    TgaSpec grey = TrueColour(w, h, 8, 0);
    grey.imageType = 3;
    // The map fills 3..252, so indices 0..2 and 253..255 must come out magenta.
    TgaSpec map24 = ColourMapped(w, 3, 250, 24);
    map24.height = h;
    TgaSpec map32 = ColourMapped(w, 0, 256, 32);
    map32.height = h;
    const struct {
        const char* name;
        TgaSpec spec;
        int sourceCode;
    } kinds[] = {
        {"grey", grey, 8},
        {"colour map 24", map24, 256},
        {"colour map 32", map32, 256},
        {"15-bit", TrueColour(w, h, 15, 0), 555},
        {"16-bit 565", TrueColour(w, h, 16, 0), 565},
        {"16-bit 1555", TrueColour(w, h, 16, 1), 5551},
        {"16-bit 4444", TrueColour(w, h, 16, 4), 4444},
        {"24-bit", TrueColour(w, h, 24, 0), 24},
        {"32-bit", TrueColour(w, h, 32, 8), 8888},
    };
    for (const auto& kind : kinds) {
        const int n = BytesOfSource(kind.sourceCode);
        Bytes pixels = Noise(static_cast<size_t>(w) * h * n, 21);
        // Pixel k gets the value k, low byte first, wrapping after 65535; 301 x 300 = 90300 pixels
        // are enough to reach them all. Pixel 300 is bytes 600 and 601: 600 >> 1 leaves 44 in the
        // low byte, 601 >> 9 is 1, and 256 + 44 = 300.
        if (n == 2)
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i & 1 ? i >> 9 : i >> 1);
        const Bytes map = Noise(static_cast<size_t>(kind.spec.mapLength) * kind.spec.entryBits / 8, 22);
        for (const bool topDown : {true, false}) {
            TgaSpec spec = kind.spec;
            // Only the row order bit changes and the alpha bits stay. The pixel bytes are the same
            // in both files, so the picture itself is turned upside down.
            spec.descriptor = static_cast<uint8_t>(topDown ? spec.descriptor | 0x20 : spec.descriptor & ~0x20);
            Put("pic.tga", TgaBytes(spec, map, pixels));
            for (const int store : {8, 256, 24, 32}) {
                // Only a colour-mapped source has indices to store; SetStore raises an error for a
                // conversion such as 24 -> 256.
                if (store == 256 && kind.sourceCode != 256) continue;
                // 0 tells a real override apart from the absence of one. For the stores without an
                // alpha byte all three values must give the same result.
                for (const int alpha : {-1, 0, 200}) {
                    SCOPED_TRACE(testing::Message() << kind.name << (topDown ? " top-down" : " bottom-up") << " into " << store
                                                    << ", alpha " << alpha);
                    const Bytes expected = ExpectedPixels(kind.sourceCode, store, alpha, spec, map, pixels);
                    const Bytes got = ReadAll("pic.tga", kind.sourceCode, store, alpha);
                    // The sizes must match before std::mismatch, which walks the second range for
                    // as long as the first lasts.
                    ASSERT_EQ(got.size(), expected.size());
                    // Reports the place of the first difference instead of printing two buffers of
                    // up to 361,200 bytes.
                    const auto wrong = std::mismatch(got.begin(), got.end(), expected.begin());
                    EXPECT_TRUE(wrong.first == got.end()) << "first wrong byte " << (wrong.first - got.begin());

                    // A strip across the reads, in place in a larger buffer.
                    Decoder decoder;
                    decoder.SetStore(kind.sourceCode, store, 0, 0);
                    if (alpha != -1) decoder.SetAlpha(alpha);
                    decoder.Open("pic.tga");
                    const size_t rowBytes = expected.size() / h;
                    // Seven bytes more than 250 rows need, filled with 0xEE. Read is told the full
                    // size, so it must stop by the row count and not by the size of the buffer.
                    Bytes strip(rowBytes * 250 + 7, 0xEE);
                    decoder.Read(strip.data(), static_cast<int>(strip.size()), 31, 250);
                    EXPECT_TRUE(std::equal(strip.begin(), strip.end() - 7, expected.begin() + static_cast<ptrdiff_t>(rowBytes * 31)));
                    EXPECT_EQ(Bytes(strip.end() - 7, strip.end()), Bytes(7, 0xEE)) << "nothing written past the strip";
                }
            }
        }
    }
}

TEST_F(TgaFiles, RefusedHeaders) {
    // Takes the spec by value, so mapped and grey stay valid for the cases after it.
    auto with = [](TgaSpec s, auto change) {
        change(s);
        return s;
    };
    const TgaSpec mapped = ColourMapped(1, 0, 1, 24);
    TgaSpec grey = TrueColour(1, 1, 8, 0);
    grey.imageType = 3;
    const struct {
        TgaSpec spec;
        const char* reason;
    } cases[] = {
        {with(mapped, [](TgaSpec& s) { s.mapType = 0; }), "colormapped without colormap"},
        {with(mapped, [](TgaSpec& s) { s.mapType = 2; }), "colormapped with unknown colormap type"},
        {with(mapped, [](TgaSpec& s) { s.bits = 16; }), "colormapped not 8bit"},
        {with(mapped, [](TgaSpec& s) { s.mapLength = 0; }), "colormapped with empty colormap"},
        {with(mapped, [](TgaSpec& s) { s.firstEntry = 257; }), "colormapped: colormap starts after 256"},
        {with(mapped, [](TgaSpec& s) { s.entryBits = 32, s.descriptor |= 8; }), "colormapped with alpha pixels"},
        {with(mapped, [](TgaSpec& s) { s.entryBits = 16; }), "colormapped: palette nor 24bit nor 32bit"},
        {with(TrueColour(1, 1, 24, 0), [](TgaSpec& s) { s.mapType = 1; }), "truecolor with colormap"},
        {TrueColour(1, 1, 15, 1), "15bits with alpha"},
        {TrueColour(1, 1, 16, 8), "16bits with alpha not 0/1/4 bits"},
        {TrueColour(1, 1, 24, 8), "24bits with alpha"},
        {TrueColour(1, 1, 32, 0), "32bits without alpha"},
        {TrueColour(1, 1, 8, 0), "truecolor with not 15/16/24/32 bits"},
        {with(grey, [](TgaSpec& s) { s.mapType = 1; }), "b&w with colormap"},
        {with(grey, [](TgaSpec& s) { s.bits = 16; }), "b&w with not 8bits"},
        {with(grey, [](TgaSpec& s) { s.descriptor |= 4; }), "b&w with alpha"},
        {with(grey, [](TgaSpec& s) { s.imageType = 10; }), "RLE encoding"},
        {with(grey, [](TgaSpec& s) { s.imageType = 0; }), "unknown image type"},
        {with(grey, [](TgaSpec& s) { s.imageType = 4; }), "unknown image type"},
        {with(grey, [](TgaSpec& s) { s.descriptor |= 0x10; }), "pixels go from right to left"},
        // An empty side would divide by zero later.
        {with(grey, [](TgaSpec& s) { s.width = 0; }), "zero width or height"},
        {with(grey, [](TgaSpec& s) { s.height = 0; }), "zero width or height"},
    };
    for (const auto& c : cases) {
        // Map and pixels are longer than a 1 x 1 picture can need, so the file is not refused for
        // being short and the reason in the message is the header's.
        Put("bad.tga", TgaBytes(c.spec, Bytes(4 * 4), Bytes(64)));
        Decoder decoder;
        EXPECT_EQ(Raised([&] { decoder.Open("bad.tga"); }), std::string("INTERNAL ERROR: TGA: Unsupported format (") + c.reason + ") in bad.tga\n");
        // After a refused Open there is no reader left to ask, so the error comes from ImageFile
        // and not from TGA.
        EXPECT_EQ(Raised([&] { decoder.Width(); }), "ERROR: ImageFile: A call is out of place\n") << c.reason;
    }
    // 24-bit entries ignore alpha bits.
    TgaSpec accepted = mapped;
    // The same alpha bits were refused above with 32-bit entries. Here the pixel takes the map's
    // B, G, R entry 1, 2, 3 and comes out as 3, 2, 1 with alpha 255.
    accepted.descriptor |= 8;
    Put("ok.tga", TgaBytes(accepted, {1, 2, 3}, {0}));
    EXPECT_EQ(ReadAll("ok.tga", 256, 32), (Bytes{3, 2, 1, 255}));
}

TEST_F(TgaFiles, BadReads) {
    Put("pic.tga", TgaBytes(TrueColour(4, 3, 24, 0), {}, Bytes(4 * 3 * 3, 9)));
    Decoder decoder;
    EXPECT_EQ(Raised([&] { decoder.SetStore(24, 256, 0, 0); }), "ERROR: Decoder: Can't convert 24 -> 256\n");
    decoder.SetStore(24, 32, 0, 0);
    decoder.Open("pic.tga");
    // Room for the whole picture in the 32-bit store: 4 wide, 3 rows, 4 bytes a pixel.
    Bytes out(4 * 4 * 3);
    // Two rows take 32 bytes in the store, and 31 are offered. The size is counted in stored
    // bytes, not in the 24 bytes the file holds for them.
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), 4 * 4 * 2 - 1, 0, 2); }), "INTERNAL ERROR: TGA: User buffer is too small\n");
    // Rows 2 and 3 are asked for, but the last row of the picture is 2.
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 2, 2); }), "ERROR: TGA: strip read out of image\n");
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), -1, 1); }), "ERROR: TGA: strip read out of image\n");
    // The refused reads left the file open and usable, unlike the JPEG reader, which has to be
    // opened again after a failed strip.
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 0, 3); }), "");

    // Pixels missing at the end of the file: refused when opened, before a
    // caller sizes anything by the header.
    Put("short.tga", TgaBytes(TrueColour(4, 3, 24, 0), {}, Bytes(4 * 3 * 3 - 1, 9)));
    EXPECT_EQ(Raised([&] { decoder.Open("short.tga"); }), "INTERNAL ERROR: Error reading file 'short.tga'\n");
    // A picture of 10240 x 65535 declared in a file of 34 bytes.
    std::string huge = TgaBytes(TrueColour(10240, 1, 24, 0), {}, Bytes(16, 9));
    // Bytes 14 and 15 of the header are the height, low byte first, so it becomes 65535. The
    // pixels would then take 10240 x 65535 x 3 = 2,013,235,200 bytes, while the file has 16 after
    // its 18-byte header.
    huge[14] = static_cast<char>(0xFF);
    huge[15] = static_cast<char>(0xFF);
    Put("huge.tga", huge);
    EXPECT_EQ(Raised([&] { decoder.Open("huge.tga"); }), "INTERNAL ERROR: Error reading file 'huge.tga'\n");
}

TEST_F(TgaFiles, SaveWritesTheFormatAndLeavesTheBufferAlone) {
    const Bytes rgba = Noise(3 * 2 * 4, 11);
    const Bytes rgb = Noise(3 * 2 * 3, 12);
    // Save gets the copies, so the originals remain as a reference. The file holds B, G, R while
    // the caller's pixels are R, G, B, and the exchange must not show in the caller's buffer.
    Bytes rgbaCopy = rgba, rgbCopy = rgb;
    TGA::Save("out32.tga", rgbaCopy.data(), 3, 2, 4);
    TGA::Save("out24.tga", rgbCopy.data(), 3, 2, 3);
    EXPECT_EQ(rgbaCopy, rgba);
    EXPECT_EQ(rgbCopy, rgb);

    const std::string file = Get("out32.tga");
    ASSERT_EQ(file.size(), 18u + rgba.size());
    // Type 2 is true colour; then come width 3 and height 2, low byte first, and 32 bits a pixel.
    // 0x28 is 0x20 for top row first plus 8 alpha bits.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x28}));
    EXPECT_EQ(static_cast<uint8_t>(file[18]), rgba[2]) << "B first";
    EXPECT_EQ(static_cast<uint8_t>(file[20]), rgba[0]);
    // No alpha bits for 24-bit pixels: the reader refuses a header with "24bits with alpha".
    EXPECT_EQ(static_cast<uint8_t>(Get("out24.tga")[17]), 0x20);

    // The round trip ties writer and reader together. The source code is 32 here, where the tables
    // above use 8888 for the same kind of file.
    EXPECT_EQ(ReadAll("out32.tga", 32, 32), rgba);
    EXPECT_EQ(ReadAll("out24.tga", 24, 24), rgb);

    EXPECT_EQ(Raised([&] { TGA::Save("out.tga", rgbCopy.data(), 3, 2, 2); }), "INTERNAL ERROR: TGA::Save(): Saves RGB or RGBA only\n");
    EXPECT_EQ(Raised([&] { TGA::Save("", rgbCopy.data(), 3, 2, 3); }), "ERROR: Create(): empty filename\n");
    EXPECT_EQ(rgbCopy, rgb) << "unchanged when writing fails";
}
