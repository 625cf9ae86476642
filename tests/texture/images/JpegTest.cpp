// JPEG files through the Decoder: libjpeg with the engine's stream source and
// error hooks. Failures inside libjpeg come back as engine errors.
#include "texture/images/Decoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::Bytes;
using fixtures::ImageFiles;
using fixtures::JpegBytes;
using fixtures::JpegDecodeDirect;
using fixtures::Noise;
using fixtures::Raised;

// A smooth picture, so that JPEG keeps it close.
Bytes Gradient(int w, int h) {
    Bytes rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = static_cast<uint8_t>((x + y) & 0xFF);
        }
    return rgb;
}

class JpegFiles : public ImageFiles {
protected:
    void SetUp() override {
        ImageFiles::SetUp();
        jpeg = JpegBytes(kW, kH, Gradient(kW, kH));
        Put("pic.jpg", jpeg);
        int w = 0, h = 0;
        direct = JpegDecodeDirect(jpeg, &w, &h);
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    static constexpr int kW = 37, kH = 21;
    std::string jpeg;
    Bytes direct;  // libjpeg's own RGB rows
};

}  // namespace

TEST_F(JpegFiles, DecodesIntoEachStore) {
    const struct {
        int storeCode, alpha, bytes;
    } stores[] = {{24, -1, 3}, {32, -1, 4}, {32, 77, 4}, {8, -1, 1}};
    for (const auto& s : stores) {
        Decoder decoder;
        decoder.SetStore(24, s.storeCode, 0, 0);
        if (s.alpha != -1) decoder.SetAlpha(s.alpha);
        decoder.Open("pic.jpg");
        EXPECT_EQ(decoder.Width(), kW);
        EXPECT_EQ(decoder.Height(), kH);
        ASSERT_EQ(decoder.DataSize(), kW * kH * s.bytes);
        EXPECT_EQ(decoder.Palette(), nullptr);
        Bytes out(static_cast<size_t>(decoder.DataSize()));
        decoder.Read(out.data(), static_cast<int>(out.size()), 0, kH);
        Bytes expected;
        for (size_t i = 0; i < direct.size(); i += 3) {
            const uint8_t r = direct[i], g = direct[i + 1], b = direct[i + 2];
            if (s.bytes == 1) {
                expected.push_back(static_cast<uint8_t>((r + g + b + 1) / 3));
                continue;
            }
            expected.insert(expected.end(), {r, g, b});
            if (s.bytes == 4) expected.push_back(s.alpha == -1 ? 255 : static_cast<uint8_t>(s.alpha));
        }
        EXPECT_EQ(out, expected) << "store " << s.storeCode;
    }
}

TEST_F(JpegFiles, StripsInOrder) {
    // 12288 / (1000 x 3) = 4 scanlines a call.
    const int w = 1000, h = 9;
    const std::string wide = JpegBytes(w, h, Noise(static_cast<size_t>(w) * h * 3, 5));
    Put("wide.jpg", wide);
    int dw = 0, dh = 0;
    const Bytes wideDirect = JpegDecodeDirect(wide, &dw, &dh);
    Decoder decoder;
    decoder.SetStore(24, 24, 0, 0);
    decoder.Open("wide.jpg");
    Bytes out(wideDirect.size());
    const int rowBytes = w * 3;
    decoder.Read(out.data(), 5 * rowBytes, 0, 5);
    decoder.Read(out.data() + 5 * rowBytes, 3 * rowBytes, 5, 3);
    decoder.Read(out.data() + 8 * rowBytes, rowBytes, 8, 1);
    EXPECT_EQ(out, wideDirect);
}

TEST_F(JpegFiles, StripOutOfOrderOrOutOfImage) {
    Decoder decoder;
    decoder.SetStore(24, 24, 0, 0);
    decoder.Open("pic.jpg");
    Bytes out(kW * kH * 3);
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 10, 10); }), "ERROR: JPG: strip read out of order\n");
    // The decompression is gone: the file must be opened again.
    EXPECT_EQ(Raised([&] { decoder.Width(); }), "INTERNAL ERROR: JPG: a call is out of place\n");
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 0, 10); }), "INTERNAL ERROR: JPG: a call is out of place\n");
    EXPECT_EQ(Raised([&] { decoder.Palette(); }), "INTERNAL ERROR: JPG: a call is out of place\n");
    EXPECT_EQ(Raised([&] { decoder.PaletteSize(); }), "INTERNAL ERROR: JPG: a call is out of place\n");

    decoder.Open("pic.jpg");
    decoder.Read(out.data(), static_cast<int>(out.size()), 0, 10);
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 10, kH - 9); }), "ERROR: JPG: strip read out of image\n");

    decoder.Open("pic.jpg");
    EXPECT_EQ(Raised([&] { decoder.Read(out.data(), kW * 3 * 2 - 1, 0, 2); }), "INTERNAL ERROR: JPG: User buffer is too small\n");
}

TEST_F(JpegFiles, RefusedPictures) {
    Put("grey.jpg", JpegBytes(8, 8, Bytes(64, 100), 1));
    Put("big.jpg", JpegBytes(4097, 1, Bytes(4097 * 3, 50)));
    // A progressive header of 60000 x 60000 pixels in a file of a few hundred
    // bytes: starting it would set aside every coefficient of the picture.
    std::string huge = JpegBytes(8, 8, Bytes(8 * 8 * 3, 50));
    const size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame, 2, "\xFF\xC2");
    huge.replace(frame + 5, 4, "\xEA\x60\xEA\x60");  // height, width
    Put("huge.jpg", huge);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"grey.jpg", "INTERNAL ERROR: JPG: only 24bit true color images are supported\n"},
        {"big.jpg", "INTERNAL ERROR: JPG: image is too big\n"},
        {"huge.jpg", "INTERNAL ERROR: JPG: image is too big\n"},
    };
    for (const auto& c : cases) {
        Decoder decoder;
        EXPECT_EQ(Raised([&] { decoder.Open(c.name); }), c.text);
        EXPECT_EQ(Raised([&] { decoder.Height(); }), "ERROR: ImageFile: A call is out of place\n");
    }
}

TEST_F(JpegFiles, LibraryErrorsComeBackAsEngineErrors) {
    // Cut near the end of the scan: the source has nothing left to give.
    Put("cut.jpg", jpeg.substr(0, jpeg.size() - 12));
    // The scan's bytes replaced by a run that no Huffman table decodes.
    std::string garbled = jpeg;
    const size_t scan = garbled.find("\xFF\xDA") + 20;
    for (size_t i = scan; i + 2 < garbled.size(); i += 2) garbled.replace(i, 2, "\xFF\x00", 2);
    Put("garbled.jpg", garbled);
    // Only a start-of-image and the JFIF header.
    Put("headeronly.jpg", jpeg.substr(0, 20));

    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"cut.jpg", "INTERNAL ERROR: JPG fatal error: Input file read error\n"},
        // A warning about corrupt data is fatal too.
        {"garbled.jpg", "INTERNAL ERROR: JPG fatal error: Corrupt JPEG data: bad Huffman code\n"},
        {"headeronly.jpg", "INTERNAL ERROR: JPG fatal error: Input file read error\n"},
    };
    for (const auto& c : cases) {
        Decoder decoder;
        decoder.SetStore(24, 24, 0, 0);
        Bytes out(kW * kH * 3);
        EXPECT_EQ(Raised([&] {
                      decoder.Open(c.name);
                      decoder.Read(out.data(), static_cast<int>(out.size()), 0, kH);
                  }),
                  c.text)
            << c.name;
    }
    {
        Decoder decoder;
        EXPECT_EQ(Raised([&] { decoder.Open("cut.jpg"); }), "") << "the header is whole";
        Bytes out(kW * kH * 3);
        EXPECT_EQ(Raised([&] { decoder.Read(out.data(), static_cast<int>(out.size()), 0, kH); }),
                  "INTERNAL ERROR: JPG fatal error: Input file read error\n");
        EXPECT_EQ(Raised([&] { decoder.Width(); }), "INTERNAL ERROR: JPG: a call is out of place\n");
    }
    // The decoder is usable again after each failure.
    Decoder decoder;
    decoder.SetStore(24, 24, 0, 0);
    decoder.Open("pic.jpg");
    Bytes out(direct.size());
    decoder.Read(out.data(), static_cast<int>(out.size()), 0, kH);
    EXPECT_EQ(out, direct);
}

TEST_F(JpegFiles, OnlyAJfifStartMakesAJpegReader) {
    // Any length of the JFIF segment still picks the JPEG reader (which then
    // fails in libjpeg).
    std::string otherLength = jpeg;
    otherLength[5] = static_cast<char>(otherLength[5] + 7);
    Put("length.jpg", otherLength);
    // A JPEG whose first segment is not JFIF goes to the TGA reader.
    const size_t app0Length = (static_cast<uint8_t>(jpeg[4]) << 8) | static_cast<uint8_t>(jpeg[5]);
    std::string noJfif = jpeg.substr(0, 2) + jpeg.substr(4 + app0Length);
    ASSERT_EQ(static_cast<uint8_t>(noJfif[3]), 0xDB);
    Put("nojfif.jpg", noJfif);

    Decoder decoder;
    const std::string text = Raised([&] {
        decoder.Open("length.jpg");
        Bytes out(kW * kH * 3);
        decoder.Read(out.data(), static_cast<int>(out.size()), 0, kH);
    });
    EXPECT_EQ(text.rfind("INTERNAL ERROR: JPG fatal error: ", 0), 0u) << text;
    EXPECT_EQ(Raised([&] { decoder.Open("nojfif.jpg"); }), "INTERNAL ERROR: TGA: Unsupported format (unknown image type) in nojfif.jpg\n");
}
