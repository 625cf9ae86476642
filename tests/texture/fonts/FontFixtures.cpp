/*
 * Builds what a font test needs and supplies the values to compare with. The fixture writes a
 * TrueType file, a white texture and a default material into its data root, then sets a projection
 * in which one unit is one pixel, so that a read-back at (x, y) meets the text drawn there. The
 * oracle opens the same font file with FreeType directly; its glyph measurements share the face's
 * one glyph slot, so each loads its glyph before reading it.
 */
#include "FontFixtures.h"

#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fstream>
#include <sstream>

namespace fonttest {

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads the file once and keeps it; a missing file leaves the string empty, is tried again on the
// next call and ends SetUp at its assert.
std::string SystemFontBytes() {
    static std::string bytes;
    if (bytes.empty()) {
        std::ifstream file(kSystemFont, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        bytes = content.str();
    }
    return bytes;
}

// The lead byte gives the number of bytes that follow, and each of those adds six bits. The bytes
// C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9. A text cut off inside a sequence ends with the bits
// read so far.
std::vector<uint16_t> U(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        int extra = 0;
        if (c >= 0xF0) {
            code = c & 0x07u;
            extra = 3;
        } else if (c >= 0xE0) {
            code = c & 0x0Fu;
            extra = 2;
        } else if (c >= 0xC0) {
            code = c & 0x1Fu;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3Fu);
        units.push_back(static_cast<uint16_t>(code));
    }
    return units;
}

std::string FontText(const char* className, const std::string& charSize, const std::string& code, const char* ttf) {
    std::string text = std::string("[ClassInfo]\nClassName ") + className + "\n";
    if (!charSize.empty()) text += "[CharSize]\n" + charSize + "\n";
    if (ttf) text += std::string("[TTFFile]\n") + ttf + "\n";
    if (!code.empty()) text += "[Code]\n" + code + "\n";
    return text;
}

// ---- FreeType 2 directly ----

FreeTypeOracle::FreeTypeOracle(int points) {
    FT_Library lib = nullptr;
    FT_Face f = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, kSystemFont, 0, &f), 0) << kSystemFont;
    // The size is in 1/64 point and a width of 0 means the same as the height: 10 points become
    // 640, which at 96 dots per inch is 13.33 pixels.
    EXPECT_EQ(FT_Set_Char_Size(f, 0, points * 64, 96, 96), 0);
    library = lib;
    face = f;
}

FreeTypeOracle::~FreeTypeOracle() {
    // The face goes first, because closing the library frees the faces that are still open.
    FT_Done_Face(static_cast<FT_Face>(face));
    FT_Done_FreeType(static_cast<FT_Library>(library));
}

uint32_t FreeTypeOracle::GlyphIndex(uint32_t code) { return FT_Get_Char_Index(static_cast<FT_Face>(face), code); }

int32_t FreeTypeOracle::Advance(uint32_t code) {
    auto f = static_cast<FT_Face>(face);
    EXPECT_EQ(FT_Load_Glyph(f, FT_Get_Char_Index(f, code), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
    return static_cast<int32_t>(f->glyph->advance.x);
}

std::vector<int32_t> FreeTypeOracle::Box(uint32_t code) {
    auto f = static_cast<FT_Face>(face);
    EXPECT_EQ(FT_Load_Glyph(f, FT_Get_Char_Index(f, code), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&f->glyph->outline, &box);
    return {static_cast<int32_t>(box.xMin), static_cast<int32_t>(box.yMin), static_cast<int32_t>(box.xMax),
            static_cast<int32_t>(box.yMax)};
}

std::vector<uint8_t> FreeTypeOracle::MonoPixels(uint32_t code, int* width, int* height) {
    // Box also leaves the glyph loaded in the slot, which the rendering below needs.
    const std::vector<int32_t> box = Box(code);
    auto f = static_cast<FT_Face>(face);
    // Clearing the low six bits rounds down to a whole pixel, for negative values too: a lower
    // edge of -70 becomes -128, an upper edge of 130 becomes 192, and the box is 320 / 64 = 5
    // pixels.
    const int32_t x0 = box[0] & ~63, y0 = box[1] & ~63;
    *width = ((box[2] + 63) & ~63) - x0;
    *height = ((box[3] + 63) & ~63) - y0;
    *width /= 64;
    *height /= 64;
    // FreeType's own rendering of the glyph slot, then placed in the box.
    EXPECT_EQ(FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO), 0);
    const FT_Bitmap& bm = f->glyph->bitmap;
    std::vector<uint8_t> pixels(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
    const int left = f->glyph->bitmap_left - x0 / 64;
    const int top = f->glyph->bitmap_top - y0 / 64;  // rows above the box's bottom
    for (unsigned int r = 0; r < bm.rows; ++r) {
        // FreeType's rows run from the top down and the result's from the bottom up: with 'top' at
        // 10, row 0 lands on y 9.
        const int y = top - 1 - static_cast<int>(r);
        for (unsigned int c = 0; c < bm.width; ++c) {
            const int x = left + static_cast<int>(c);
            if (x < 0 || y < 0 || x >= *width || y >= *height) continue;
            // The leftmost pixel is the highest bit of a byte: column 10 is 0x80 >> 2 in byte 1 of
            // the row.
            const bool set = (bm.buffer[static_cast<int>(r) * bm.pitch + static_cast<int>(c / 8)] & (0x80 >> (c % 8))) != 0;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)] = set ? 1 : 0;
        }
    }
    return pixels;
}

int FreeTypeOracle::Descender() { return static_cast<FT_Face>(face)->descender; }
int FreeTypeOracle::UnitsPerEm() { return static_cast<FT_Face>(face)->units_per_EM; }
int FreeTypeOracle::YPpem() { return static_cast<FT_Face>(face)->size->metrics.y_ppem; }

// ---- The fixture ----

void FontTest::SetUp() {
    fixtures::TextureTest::SetUp();
    const std::string font = SystemFontBytes();
    ASSERT_FALSE(font.empty()) << kSystemFont << " is missing (Debian package fonts-dejavu-core)";
    Put("font/DejaVuSans.ttf", font);
    Put("font/white.tga", fixtures::TgaOf(2, 2, 4, fixtures::Bytes(16, 255)));
    Put("font/default.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName white.tga\ntfBlend 1\ntfModulate 1\n");
    ContextWidth = 640;
    openFilesAtStart = QMX_OpenFileCount();
    RenderManager.frameCounter = 1;
    Camera.worldMode = 0;
    gl.Viewport(0, 0, kWidth, kHeight);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Ortho(0.0, kWidth, 0.0, kHeight, -1.0, 1.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    ClearScreen();
}

void FontTest::TearDown() {
    // These globals outlive the test, so a changed width or flag would carry over into the next
    // one.
    ContextWidth = 640;
    RenderFlags = 0;
    fixtures::TextureTest::TearDown();
}

TTTextureBFont* FontTest::BFont(const std::string& charSize, const std::string& code) {
    return MakeFont<TTTextureBFont>("b", FontText(kTextureBFontClass, charSize, code));
}

TTTextureFont* FontTest::TFont(const std::string& charSize, const std::string& code) {
    return MakeFont<TTTextureFont>("t", FontText(kTextureFontClass, charSize, code));
}

int FontTest::Brightness(int x, int y) {
    // Finish comes first so that pending drawing is in the buffer, which has four bytes a pixel
    // and the bottom row first.
    gl.Finish();
    const unsigned char* p = WvkTest_ColorBuffer() + 4 * (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x));
    return std::max(p[0], std::max(p[1], p[2]));
}

void FontTest::ClearScreen() {
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FontTest::NextFrame() { ++RenderManager.frameCounter; }

}  // namespace fonttest
