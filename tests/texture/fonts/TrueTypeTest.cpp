// The FreeType 1 calls over FreeType 2: files through the data root, the
// Unicode map, metrics and rasters against FreeType 2 used directly.
#include "platform/Qmx.h"
#include "texture/fonts/freetype/TrueType.h"

#include "FontFixtures.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a font file under the data root and a running engine. Open fills the face, and
// Prepare goes on to the map, the instance and the glyph container, in that order because each
// needs the face. TearDown closes the face before the engine.
class TrueType : public fixtures::ImageFiles {
protected:
    void SetUp() override {
        // The base class comes first, because Put writes into the data root that it prepares.
        fixtures::ImageFiles::SetUp();
        Put("f/DejaVuSans.ttf", fonttest::SystemFontBytes());
        ASSERT_EQ(TT_Init_FreeType(&engine), 0);
    }
    void TearDown() override {
        // A test that closes the face itself must set z to null, or it would be closed a second
        // time here.
        if (face.z) {
            EXPECT_EQ(TT_Close_Face(face), 0);
        }
        EXPECT_EQ(TT_Done_FreeType(engine), 0);
        fixtures::ImageFiles::TearDown();
    }
    // The path differs from the stored name in case and separator, so each opening also checks
    // that the lookup ignores both.
    void Open() { ASSERT_EQ(TT_Open_Face(engine, "F\\dejavusans.TTF", &face), 0); }
    // The Unicode map, an instance at 'points' and a glyph container.
    void Prepare(int points) {
        Open();
        int unicode = -1;
        for (int i = 0; i < TT_Get_CharMap_Count(face); ++i) {
            uint16_t platform = 0, encoding = 0;
            ASSERT_EQ(TT_Get_CharMap_ID(face, i, &platform, &encoding), 0);
            // Platform 3 with encoding 1 is the Windows Unicode map. The first match is kept if
            // the font has several.
            if (platform == 3 && encoding == 1 && unicode < 0) unicode = i;
        }
        ASSERT_GE(unicode, 0);
        ASSERT_EQ(TT_Get_CharMap(face, unicode, &map), 0);
        ASSERT_EQ(TT_New_Instance(face, &instance), 0);
        // Sizes are in 64ths of a point, so 10 points are passed as 640.
        ASSERT_EQ(TT_Set_Instance_CharSize(instance, points * 64), 0);
        ASSERT_EQ(TT_New_Glyph(face, &glyph), 0);
    }
    // Loads into the one shared container, replacing the glyph before it. The metrics are returned
    // as a copy, but a bitmap can only be taken of the glyph loaded last.
    TT_Glyph_Metrics Load(uint32_t code) {
        EXPECT_EQ(TT_Load_Glyph(instance, glyph, TT_Char_Index(map, code), TTLOAD_DEFAULT), 0) << code;
        TT_Glyph_Metrics m{};
        EXPECT_EQ(TT_Get_Glyph_Metrics(glyph, &m), 0);
        return m;
    }

    TT_Engine engine{nullptr};
    TT_Face face{nullptr};
    TT_CharMap map{nullptr, -1};
    TT_Instance instance{nullptr};
    TT_Glyph glyph{nullptr};
};

TEST_F(TrueType, FacesOpenThroughTheDataRoot) {
    const int before = QMX_OpenFileCount();
    Open();
    EXPECT_EQ(QMX_OpenFileCount(), before);  // read whole at once
    TT_Face_Properties properties{};
    ASSERT_EQ(TT_Get_Face_Properties(face, &properties), 0);
    fonttest::FreeTypeOracle oracle(10);
    EXPECT_EQ(properties.header->Units_Per_EM, oracle.UnitsPerEm());
    EXPECT_EQ(properties.horizontal->Descender, oracle.Descender());
    EXPECT_GT(properties.num_Glyphs, 1000);
    EXPECT_EQ(TT_Close_Face(face), 0);
    // Tells TearDown that the face is already closed.
    face.z = nullptr;
    EXPECT_EQ(QMX_OpenFileCount(), before);
}

TEST_F(TrueType, FilesThatAreNoFonts) {
    Put("f/text.ttf", "this is no TrueType file at all, only words");
    const int before = QMX_OpenFileCount();
    TT_Face none{nullptr};
    const TT_Error missing = TT_Open_Face(engine, "f/missing.ttf", &none);
    EXPECT_STREQ(TT_ErrToString18(missing), "cannot open resource");
    const TT_Error wrong = TT_Open_Face(engine, "f/text.ttf", &none);
    EXPECT_NE(wrong, 0);
    // A file that opens but is no font must be told apart from one that cannot be opened.
    EXPECT_NE(wrong, missing);
    EXPECT_EQ(TT_Open_Face(engine, "../outside.ttf", &none), missing);  // never leaves the root
    // Three failed openings have left the handle null.
    EXPECT_EQ(none.z, nullptr);
    EXPECT_EQ(QMX_OpenFileCount(), before);
    EXPECT_STREQ(TT_ErrToString18(0), "no error");
    EXPECT_STREQ(TT_ErrToString18(0x7777), "unknown error");
}

TEST_F(TrueType, InstancesAt96DotsPerInch) {
    Prepare(10);
    TT_Instance_Metrics m{};
    ASSERT_EQ(TT_Get_Instance_Metrics(instance, &m), 0);
    EXPECT_EQ(m.pointSize, 640);
    EXPECT_EQ(m.y_resolution, 96);
    EXPECT_EQ(m.y_ppem, 13);  // 10 x 96 / 72, truncated
    // A size of 0 is refused with an error.
    EXPECT_NE(TT_Set_Instance_CharSize(instance, 0), 0);
}

TEST_F(TrueType, MetricsAsFreeTypeGivesThem) {
    // Each size gets a face of its own, closed at the end of the round, since Prepare opens a new
    // one.
    for (int points : {8, 10, 14, 24}) {
        Prepare(points);
        fonttest::FreeTypeOracle oracle(points);
        for (uint32_t code : {0x41u, 0x67u, 0x6Cu, 0x31u, 0x416u, 0x20ACu, 0x20u}) {
            EXPECT_EQ(TT_Char_Index(map, code), oracle.GlyphIndex(code));
            const TT_Glyph_Metrics m = Load(code);
            const std::vector<int32_t> box = oracle.Box(code);
            EXPECT_EQ(m.advance, oracle.Advance(code)) << points << " " << code;
            EXPECT_EQ(std::vector<int32_t>({m.bbox.xMin, m.bbox.yMin, m.bbox.xMax, m.bbox.yMax}), box)
                << points << " " << code;
        }
        // The code lies in the Unicode private use area. Index 0 is the answer for a character
        // without a glyph.
        EXPECT_EQ(TT_Char_Index(map, 0xE123), 0u);  // not in the font
        ASSERT_EQ(TT_Close_Face(face), 0);
        face.z = nullptr;
    }
}

TEST_F(TrueType, BitmapsAsFreeTypeRendersThem) {
    Prepare(14);
    fonttest::FreeTypeOracle oracle(14);
    for (uint32_t code : {0x41u, 0x67u, 0x51u, 0x416u, 0x40u}) {
        const TT_Glyph_Metrics m = Load(code);
        int w = 0, h = 0;
        const std::vector<uint8_t> expected = oracle.MonoPixels(code, &w, &h);
        // One bit per pixel, rounded up to whole bytes: 10 pixels take 2 bytes.
        const int pitch = (w + 7) / 8;
        std::vector<uint8_t> bits(static_cast<size_t>(pitch * h), 0);
        TT_Raster_Map raster{h, pitch, w, TT_Flow_Up, bits.data(), static_cast<int32_t>(bits.size())};
        // The offsets move the glyph's box to the corner of the map. & ~63 rounds down to a whole
        // pixel, also below zero: an xMin of 70 gives -64, an xMin of -10 gives +64.
        ASSERT_EQ(TT_Get_Glyph_Bitmap(glyph, &raster, -(m.bbox.xMin & ~63), -(m.bbox.yMin & ~63)), 0);
        std::vector<uint8_t> got(expected.size());
        for (int y = 0; y < h; ++y) {
            // The leftmost pixel is the highest bit: x = 9 is found in byte 1, shifted down by 6.
            for (int x = 0; x < w; ++x) got[static_cast<size_t>(y * w + x)] = (bits[static_cast<size_t>(y * pitch + x / 8)] >> (7 - x % 8)) & 1;
        }
        EXPECT_EQ(got, expected) << code;
    }
}

TEST_F(TrueType, PixmapsInFiveLevels) {
    Prepare(24);
    const TT_Glyph_Metrics m = Load('O');
    // The right edge is rounded up and the left one down, so partly covered pixels count: from 70
    // to 700 the columns run from 1 to 11, which makes 10.
    const int w = ((m.bbox.xMax + 63) & ~63) / 64 - (m.bbox.xMin & ~63) / 64;
    const int h = ((m.bbox.yMax + 63) & ~63) / 64 - (m.bbox.yMin & ~63) / 64;
    // Rows are padded to a multiple of four bytes, so 10 pixels take 12. The padding stays 0 and
    // is counted under level 0 below.
    const int pitch = (w + 3) & ~3;
    std::vector<uint8_t> grey(static_cast<size_t>(pitch * h), 0);
    TT_Raster_Map raster{h, pitch, w, TT_Flow_Up, grey.data(), static_cast<int32_t>(grey.size())};
    ASSERT_EQ(TT_Get_Glyph_Pixmap(glyph, &raster, -(m.bbox.xMin & ~63), -(m.bbox.yMin & ~63)), 0);
    int levels[5] = {};
    for (uint8_t v : grey) {
        // Grey values run from 0 to 4, not to 255. The check also keeps the index into levels in
        // range.
        ASSERT_LE(v, 4);
        ++levels[v];
    }
    for (int level = 0; level < 5; ++level) EXPECT_GT(levels[level], 0) << level;
    // An "O" is empty in its middle and full on its left stroke, halfway up.
    EXPECT_EQ(grey[static_cast<size_t>(h / 2 * pitch + w / 2)], 0);
    // A map that claims more rows than its bytes hold is refused.
    raster.size = pitch;
    EXPECT_NE(TT_Get_Glyph_Pixmap(glyph, &raster, 0, 0), 0);
}

TEST_F(TrueType, GlyphsOfAnotherFaceOrUnloaded) {
    Prepare(10);
    // A container made for the face into which nothing has been loaded: neither metrics nor a
    // bitmap can be had from it.
    TT_Glyph fresh{nullptr};
    ASSERT_EQ(TT_New_Glyph(face, &fresh), 0);
    TT_Glyph_Metrics m{};
    EXPECT_NE(TT_Get_Glyph_Metrics(fresh, &m), 0);
    uint8_t byte = 0;
    TT_Raster_Map raster{1, 1, 1, TT_Flow_Up, &byte, 1};
    EXPECT_NE(TT_Get_Glyph_Bitmap(fresh, &raster, 0, 0), 0);
    // An index past the last glyph is an error, as is the null instance in the next check.
    EXPECT_NE(TT_Load_Glyph(instance, fresh, 999999, TTLOAD_DEFAULT), 0);
    EXPECT_NE(TT_Load_Glyph(TT_Instance{nullptr}, fresh, 1, TTLOAD_DEFAULT), 0);
}

}  // namespace
