// Helpers of the font suites: a data root with a free TrueType font of the
// system (DejaVu Sans, from Debian's fonts-dejavu-core) and the fonts'
// default material, an orthographic view in pixels over the host's
// off-screen context, read-back of the colour buffer, and FreeType 2 itself
// as the oracle of metrics and rasters.
#pragma once

#include "texture/fonts/GlyphFont.h"
#include "texture/fonts/TextureBFont.h"
#include "texture/fonts/TextureFont.h"

#include "TextureFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

// The system's DejaVu Sans.
extern const char* const kSystemFont;
std::string SystemFontBytes();

// UTF-16 units of an ASCII or UTF-8 text.
std::vector<uint16_t> U(const std::string& text);

// A ".font" description: its class, [CharSize] lines, the TrueType file of
// [TTFFile] and the characters of [Code] ("" for none).
std::string FontText(const char* className, const std::string& charSize, const std::string& code,
                     const char* ttf = "DejaVuSans.ttf");

// FreeType 2 directly, at n points and 96 dots per inch, hinted.
struct FreeTypeOracle {
    explicit FreeTypeOracle(int points);
    ~FreeTypeOracle();
    FreeTypeOracle(const FreeTypeOracle&) = delete;
    FreeTypeOracle& operator=(const FreeTypeOracle&) = delete;

    int32_t Advance(uint32_t code);  // 26.6
    // xMin, yMin, xMax, yMax of the hinted outline (26.6).
    std::vector<int32_t> Box(uint32_t code);
    // A 1-bit rendering of the glyph box, rows bottom-up, one byte per pixel
    // (0 or 1).
    std::vector<uint8_t> MonoPixels(uint32_t code, int* width, int* height);
    uint32_t GlyphIndex(uint32_t code);
    int Descender();  // the face's, in font units
    int UnitsPerEm();
    int YPpem();

    void* library = nullptr;
    void* face = nullptr;
};

class FontTest : public fixtures::TextureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "font/<name>.font" and gets the font (held to the end).
    template <class T>
    T* MakeFont(const std::string& name, const std::string& text, std::string* printed = nullptr) {
        Put("font/" + name + ".font", text);
        return GetAs<T>(("font/" + name + ".font").c_str(), printed);
    }
    TTTextureBFont* BFont(const std::string& charSize = "640 10", const std::string& code = "32 108 49 65 66 72 105");
    TTTextureFont* TFont(const std::string& charSize = "640 10", const std::string& code = "32 108 49 65 66 72 105");

    // The pixel at (x, y) of the colour buffer (y from the bottom): alpha
    // channel aside, its brightest channel.
    static int Brightness(int x, int y);
    static void ClearScreen();
    // Starts a new frame for the residency rules.
    static void NextFrame();

    int openFilesAtStart = 0;
};

}  // namespace fonttest
