// TTFont: what the host's TTFont natives call on a font, and what the two
// glyph-texture fonts (GlyphFont.h) share with it: the font description file,
// the character size chosen for the screen width, the per-glyph transform
// callback and the TrueType library with its error reporting.
//
// Font description (".font", a text section file with ";" comments, in the
// folder "font"; every number read as C's "%i"; lines split into words at
// bytes of 32 and below):
//   [ClassInfo] ClassName   TTTextureBFont or TTTextureFont
//   [CharSize]  lines "<screen width> <points> [blend] [file]" (blend and
//               the file name in either order); one line is chosen for
//               ContextWidth
//   [TTFFile]   first word of the first line: the TrueType file, when the
//               chosen line names none
//   [Code]      Unicode values the font rasterises
//   [CodePage]  code pages whose 256 codes it rasterises: current, default,
//               ansi, oem (any case) or a page name
// File names are relative to the ".font" file. n points are rasterised at 96
// dots per inch (n x 96 / 72 pixels per em).
//
// Runs of characters: 'count' UTF-16 units from index 'start' of an array of
// 'length' units (a negative length: the array ends at its first zero).
// Positions and widths are pixels, y grows upwards.
#pragma once

#include "texture/fonts/freetype/TrueType.h"

#include <cstdint>

class SectFile;

// A glyph corner through the host: (x, y) in, a vertex position out.
class TTFontTransform {
public:
    virtual ~TTFontTransform() = default;
    // The base gives (x, y, 0).
    virtual void Transform(float x, float y, float* out);
};

class TTFont {
public:
    TTFont() = default;
    TTFont(const TTFont&) = delete;
    TTFont& operator=(const TTFont&) = delete;
    virtual ~TTFont() noexcept(false);

    // Draws the run with its pen starting at (x, y), every vertex at depth z
    // in the colour (packed RGBA, red in the low byte).
    virtual void Output(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
                        int length);
    // Output of what lies inside clipW x clipH from (clipX, clipY).
    virtual void OutputClip(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
                            int length, float clipX, float clipY, float clipW, float clipH);
    // Lays the run out from the origin and takes each glyph corner's vertex
    // position from the transform.
    virtual void Transform(TTFontTransform* transform, uint32_t colour, const uint16_t* chars, int start, int count,
                           int length);
    // The pen advance of the run.
    virtual float Width(const uint16_t* chars, int start, int count, int length);
    // How many characters from the start of the run fit into 'width'; with
    // wordBreak, cut back to the last blank.
    virtual int Len(const uint16_t* chars, int start, int count, int length, float width, int wordBreak);
    // The same counted from the end of the run backwards.
    virtual int LenEnd(const uint16_t* chars, int start, int count, int length, float width, int wordBreak);
    virtual int Height();
    virtual int Descender();
    // Loads the font again when the size chosen for ContextWidth changed.
    virtual void ReloadOnResize();

    // fontName = the short name of the path ("font/arial.font" gives "arial");
    // "TTFont" through ErrNoMemory without memory.
    void SetName(const char* path);

    char* fontName = nullptr;  // owned
};

// The screen width fonts choose their character size for (640 at load).
extern int32_t ContextWidth;

// True when the library's result is 0; otherwise "TTF library: %s" with its
// text, raised (fatal) or warned, and false.
bool TTCheck(TT_Error error, bool fatal);
// The library's engine, made on first use ("TTF library: %s" when it cannot
// be; the next use tries again).
TT_Engine TrueTypeEngine();

// The [CharSize] line chosen for a screen width.
struct CharSizeChoice {
    int32_t size = 10;      // points
    int32_t blend = 0;
    char file[256] = "";    // empty when the line names none
};
// Walks [CharSize]: the line of the nearest width (a tie takes the larger);
// without the section or lines the choice stays as constructed.
CharSizeChoice ChooseCharSize(SectFile& file, int width);

// The words of a text (split at bytes of 32 and below): calls visit(word)
// with each word zero-terminated in 'text', which it changes.
template <class Visit>
void ForEachWord(char* text, Visit visit) {
    char* p = text;
    for (;;) {
        while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
        if (!*p) return;
        char* word = p;
        while (*p && static_cast<unsigned char>(*p) > 32) ++p;
        const bool more = *p != '\0';
        *p = '\0';
        visit(word);
        if (!more) return;
        ++p;
    }
}
