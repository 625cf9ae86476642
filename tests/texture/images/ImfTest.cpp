// IMF files: the three types, the row filters with their restart rows, and
// the checks of the header and the file's length.
#include "texture/images/Decoder.h"
#include "texture/images/IMFfile.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::Bytes;
using fixtures::ImageFiles;
using fixtures::ImfBytes;
using fixtures::JpegBytes;
using fixtures::JpegDecodeDirect;
using fixtures::Noise;
using fixtures::Raised;

class ImfFiles : public ImageFiles {
protected:
    // Decodes count rows from row first and returns them packed. The store code has to be 8, 24 or
    // 32, because the size of the buffer is worked out from it.
    Bytes Read(const std::string& name, int storeCode, int first, int count, int alpha = -1) {
        Decoder decoder;
        // Both the 24 and the 32 bit source are set because the file's type decides which entry is
        // used.
        decoder.SetStore(24, storeCode, 0, 0);
        decoder.SetStore(32, storeCode, 0, 0);
        // SetAlpha acts on the current entry, which is the 32-bit one as it was set last.
        if (alpha != -1) decoder.SetAlpha(alpha);
        decoder.Open(name.c_str());
        Bytes out(static_cast<size_t>(decoder.Width()) * count * (storeCode == 8 ? 1 : storeCode == 24 ? 3 : 4));
        decoder.Read(out.data(), static_cast<int>(out.size()), first, count);
        return out;
    }
};

// Filter bytes cycling through all five.
Bytes AllFilters(int rows, int shift = 0) {
    Bytes f(static_cast<size_t>(rows));
    // A shift of 2 gives the sequence 2, 3, 4, 0, 1.
    for (int i = 0; i < rows; ++i) f[static_cast<size_t>(i)] = static_cast<uint8_t>((i + shift) % 5);
    return f;
}

Bytes WithAlpha(const Bytes& rgb, const Bytes& alpha) {
    Bytes out;
    // The alpha's length sets the number of pixels, so rgb must hold at least three times as many
    // bytes.
    for (size_t i = 0; i < alpha.size(); ++i) out.insert(out.end(), {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], alpha[i]});
    return out;
}

}  // namespace

TEST_F(ImfFiles, TypeZeroIntoEachStore) {
    const int w = 7, h = 10;
    const Bytes rgb = Noise(w * h * 3, 21);
    // Ten rows use each of the five filters twice.
    Put("rgb.imf", ImfBytes(0, w, h, AllFilters(h), rgb, {}, {}));
    EXPECT_EQ(Read("rgb.imf", 24, 0, h), rgb);
    EXPECT_EQ(Read("rgb.imf", 32, 0, h), WithAlpha(rgb, Bytes(w * h, 255)));
    Bytes grey;
    // The added 1 rounds the mean to nearest: a sum of 5 gives 2, a sum of 4 gives 1.
    for (size_t i = 0; i < rgb.size(); i += 3) grey.push_back(static_cast<uint8_t>((rgb[i] + rgb[i + 1] + rgb[i + 2] + 1) / 3));
    EXPECT_EQ(Read("rgb.imf", 8, 0, h), grey);

    Decoder decoder;
    decoder.SetStore(24, 24, 0, 0);
    decoder.Open("rgb.imf");
    // 7 * 10 * 3 = 210, the size of the decoded colour without the filter bytes.
    EXPECT_EQ(decoder.DataSize(), w * h * 3);
    EXPECT_EQ(decoder.Palette(), nullptr);
    EXPECT_EQ(decoder.PaletteSize(), 0);
}

TEST_F(ImfFiles, TypeOneAlphaPlane) {
    const int w = 9, h = 6;
    const Bytes rgb = Noise(w * h * 3, 22), alpha = Noise(w * h, 23);
    // The alpha filters are shifted by 2, so a row's colour and alpha never share a filter, and
    // mixing up the two lists would show.
    Put("rgba.imf", ImfBytes(1, w, h, AllFilters(h), rgb, AllFilters(h, 2), alpha));
    EXPECT_EQ(Read("rgba.imf", 32, 0, h), WithAlpha(rgb, alpha));
    EXPECT_EQ(Read("rgba.imf", 24, 0, h), rgb) << "an RGB store ignores the alpha plane";
    EXPECT_EQ(Read("rgba.imf", 32, 0, h, 128), WithAlpha(rgb, Bytes(w * h, 128))) << "alpha override";
    // Strips in any order and again.
    const Bytes whole = WithAlpha(rgb, alpha);
    // Rows 3 and 4 are read by a fresh decoder, without the rows before them. Stored as RGBA, a
    // row takes w * 4 bytes.
    EXPECT_EQ(Read("rgba.imf", 32, 3, 2), Bytes(whole.begin() + 3 * w * 4, whole.begin() + 5 * w * 4));
}

TEST_F(ImfFiles, TypeTwoJpegColourWithAlpha) {
    const int w = 24, h = 17;
    Bytes picture(w * h * 3);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 / 5);
    const std::string jpeg = JpegBytes(w, h, picture);
    int jw = 0, jh = 0;
    // JPEG is lossy, so the expected colours come from decoding the same bytes directly and not
    // from the source picture.
    const Bytes colour = JpegDecodeDirect(jpeg, &jw, &jh);
    const Bytes alpha = Noise(w * h, 24);
    Put("jpeg.imf", ImfBytes(2, w, h, {}, {}, AllFilters(h), alpha, jpeg));

    Decoder decoder;
    decoder.SetStore(32, 32, 0, 0);
    decoder.Open("jpeg.imf");
    EXPECT_EQ(decoder.Width(), w);
    Bytes out(w * h * 4);
    const int rowBytes = w * 4;
    // Strips from row 0 on; the alpha reads between them move the file.
    decoder.Read(out.data(), 5 * rowBytes, 0, 5);
    // The second strip goes on at row 5, where the first ended; 5 + 12 are all 17 rows.
    decoder.Read(out.data() + 5 * rowBytes, 12 * rowBytes, 5, 12);
    EXPECT_EQ(out, WithAlpha(colour, alpha));

    // Opening again puts the JPEG back at its first row, so a strip that starts at row 5 is now
    // out of order.
    decoder.Open("jpeg.imf");
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), 5 * rowBytes, 5, 5); }), "ERROR: JPG: strip read out of order\n");
}

TEST_F(ImfFiles, TypeTwoScanlinesOfFourBytes) {
    // The JPEG rows count as 4 bytes a pixel: 12288 / (3073 x 4) is 0.
    const int w = 3073;
    const std::string jpeg = JpegBytes(w, 1, Bytes(w * 3, 90));
    // 3072 pixels of 4 bytes fill 12288 exactly, so 3073 is the smallest width of which not one
    // row fits.
    Put("wide.imf", ImfBytes(2, w, 1, {}, {}, {0}, Bytes(w, 7), jpeg));
    Decoder decoder;
    decoder.SetStore(32, 32, 0, 0);
    decoder.Open("wide.imf");
    Bytes out(w * 4);
    // The caller's buffer is large enough for the row; the error is about the JPEG reader's own
    // one.
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 0, 1); }), "ERROR: JPG: buffer size\n");

    // A JPEG with one channel is refused as early as Open.
    Put("grey.imf", ImfBytes(2, 8, 8, {}, {}, Bytes(8, 0), Bytes(64, 1), JpegBytes(8, 8, Bytes(64, 3), 1)));
    EXPECT_EQ(Raised([&] { decoder.Open("grey.imf"); }), "INTERNAL ERROR: JPG: only 24bit true color images are supported\n");
}

TEST_F(ImfFiles, StripsRestartAtTheNearestIndependentRow) {
    const int w = 8, h = 120;
    Bytes filters = AllFilters(h);
    filters[0] = 4;
    // Row 94 is the independent row nearest above the strip, and rows 95 to 109 build on the row
    // above them. A read from row 100 therefore has to start decoding at row 94 and drop the first
    // six rows.
    filters[94] = 1;
    for (int r = 95; r <= 109; ++r) filters[static_cast<size_t>(r)] = 2;
    const Bytes rgb = Noise(w * h * 3, 25);
    Put("strips.imf", ImfBytes(0, w, h, filters, rgb, {}, {}));
    const int rowBytes = w * 3;
    EXPECT_EQ(Read("strips.imf", 24, 100, 10), Bytes(rgb.begin() + 100 * rowBytes, rgb.begin() + 110 * rowBytes));
    // Rows whose filters all look up, back to the top row.
    Bytes up(h, 3);
    up[0] = 4;
    Put("up.imf", ImfBytes(0, w, h, up, rgb, {}, {}));
    // No row between the top and row 57 can be decoded by itself, so the decoder has to go back to
    // row 0 for these three rows.
    EXPECT_EQ(Read("up.imf", 24, 57, 3), Bytes(rgb.begin() + 57 * rowBytes, rgb.begin() + 60 * rowBytes));
    EXPECT_EQ(Read("up.imf", 24, 0, h), rgb);
}

TEST_F(ImfFiles, WidestRowsDecodeInFillsOfThree) {
    // 6144 is the greatest width accepted. Seven rows make two fills of three and one of a single
    // row, so a row that needs the one above has to find it across a fill's edge.
    const int w = 6144, h = 7;
    const Bytes filters = {0, 2, 3, 4, 2, 4, 3};
    const Bytes rgb = Noise(static_cast<size_t>(w) * h * 3, 26);
    Put("widest.imf", ImfBytes(0, w, h, filters, rgb, {}, {}));
    EXPECT_EQ(Read("widest.imf", 24, 0, h), rgb);
    const size_t rowBytes = static_cast<size_t>(w) * 3;
    // This strip begins in the middle of the second fill of a full read.
    EXPECT_EQ(Read("widest.imf", 24, 4, 3), Bytes(rgb.begin() + 4 * rowBytes, rgb.end()));
}

TEST_F(ImfFiles, RefusedAtOpen) {
    const Bytes rgb = Noise(4 * 3 * 3, 27);
    // Type 1 has both filter lists, so one good file serves for damaging either of them.
    const std::string good = ImfBytes(1, 4, 3, AllFilters(3), rgb, AllFilters(3), Bytes(12, 9));
    std::string badAlphaFilter = good;
    // After the 12-byte header come 3 colour filters and 4 * 3 * 3 = 36 colour bytes, then the
    // alpha filters; + 2 is row 2. Filters run from 0 to 4, so 5 is the first invalid one.
    badAlphaFilter[12 + 3 + 36 + 2] = 5;
    std::string badColourFilter = good;
    badColourFilter[12 + 1] = 7;
    // These files have a header and no picture data. Those with bad sizes or a bad type still get
    // their own message, so these checks come before the one of the length.
    auto header = [](int type, int w, int h) { return ImfBytes(type, w, h, {}, {}, {}, {}); };
    const std::string jpeg = JpegBytes(4, 3, rgb);
    std::string longJpegLength = ImfBytes(2, 4, 3, {}, {}, Bytes(3, 0), Bytes(12, 0), jpeg);
    // The JPEG's length follows the header at offset 12. Raising it by one makes it disagree with
    // the file's real size.
    longJpegLength[12] = static_cast<char>(longJpegLength[12] + 1);

    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {good + "x", "IMF: File bad.imf damaged"},
        {good.substr(0, good.size() - 1), "IMF: File bad.imf damaged"},
        {longJpegLength, "IMF: File bad.imf damaged"},
        {header(2, 4, 3), "IMF: File bad.imf damaged"},  // no room for the JPEG length
        {badAlphaFilter, "IMF: Unknown second filter for row 2 (file: bad.imf)"},
        {badColourFilter, "IMF: Unknown filter for row 1 (file: bad.imf)"},
        {header(0, 0, 0), "IMF: Wrong image sizes (file: bad.imf)"},
        // One side 0 is refused like both.
        {header(0, 0, 5), "IMF: Wrong image sizes (file: bad.imf)"},
        {header(0, 5, 0), "IMF: Wrong image sizes (file: bad.imf)"},
        {header(0, 6145, 1), "IMF: Too big image width (max is 6144) (file: bad.imf)"},
        {header(0, 1, 4097), "IMF: Too big image height (max is 4096) (file: bad.imf)"},
        {header(3, 1, 1), "IMF: Unknown image type (file: bad.imf)"},
    };
    for (const auto& c : cases) {
        Put("bad.imf", c.bytes);
        Decoder decoder;
        EXPECT_EQ(Raised([&] { decoder.Open("bad.imf"); }), std::string("INTERNAL ERROR: ") + c.text + "\n");
        // A refused file must leave the decoder closed, not half open.
        EXPECT_EQ(Raised([&] { decoder.Width(); }), "ERROR: ImageFile: A call is out of place\n") << c.text;
    }
    // The undamaged file is read last to show that the refusals come from the changes made to it.
    Put("good.imf", good);
    EXPECT_EQ(Read("good.imf", 24, 0, 3), rgb);
}

TEST_F(ImfFiles, ReaderChecks) {
    Put("pic.imf", ImfBytes(0, 4, 3, Bytes(3, 1), Noise(36, 28), {}, {}));
    Decoder decoder;
    decoder.SetStore(24, 24, 0, 0);
    decoder.Open("pic.imf");
    Bytes out(36);
    // Two rows need 24 bytes and 23 are offered.
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), 4 * 3 * 2 - 1, 0, 2); }), "INTERNAL ERROR: IMF: User buffer is too small\n");
    // Rows 2 and 3 are asked for, but the picture ends with row 2. The buffer is large enough, so
    // the range is what fails.
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), 36, 2, 2); }), "ERROR: IMF: strip read out of image\n");

    // The reader itself: a file that is not IMF is no error, and leaves it
    // closed.
    DecoderEntry entries[kSourceKinds] = {};
    Put("short.imf", "IMF\x1A");
    // Long enough for a header but with the wrong first bytes, whereas the other file starts
    // correctly and is too short.
    Put("other.imf", std::string(20, 'x'));
    for (const char* name : {"short.imf", "other.imf"}) {
        IMFfile reader;
        EXPECT_FALSE(reader.Open(name, entries)) << name;
        // The reader's own message differs from the Decoder's, which names ImageFile.
        EXPECT_EQ(Raised([&] { reader.Width(); }), "INTERNAL ERROR: IMF: a call is out of place\n");
        EXPECT_EQ(Raised([&] { reader.Palette(); }), "INTERNAL ERROR: IMF: a call is out of place\n");
        EXPECT_EQ(Raised([&] { reader.PaletteSize(); }), "INTERNAL ERROR: IMF: a call is out of place\n");
    }
}
