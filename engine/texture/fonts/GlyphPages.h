// Glyph pages: the square alpha pictures that glyphs are rasterised into and
// that become the textures of text.
//
// A page is filled shelf by shelf from the bottom row up: glyphs go left to
// right along the current shelf; one that does not fit beside the others
// starts a new shelf above the highest glyph so far. In blend mode every
// glyph keeps one free pixel to its right and above it, so that linear
// filtering never reaches a neighbour.
#pragma once

#include "texture/fonts/freetype/TrueType.h"

#include <cstdint>

class TMaterial;

// The five alpha values of the rasteriser's grey levels 0 to 4.
extern const uint8_t GreyToAlpha[5];

// One page being filled (at most 128 x 128 pixels, rows of pageSize bytes,
// the bottom row first).
struct GlyphPageBuffer {
    static constexpr int kMaxSide = 128;

    int32_t pageSize = 0;
    int32_t x = 0;       // the pen on the current shelf
    int32_t shelfY = 0;  // the row the current shelf starts at
    int32_t maxY = 0;    // the highest row used so far, margin included
    uint8_t pixels[kMaxSide * kMaxSide] = {};

    // Zeroes the pixels and starts again at the bottom left.
    void Clear();
    // Where a w x h glyph with margin m goes: true and its cell (x, shelfY)
    // after the shelf step, or false when the page is full for it.
    bool Place(int w, int h, int margin, int* cellX, int* cellY);
    // Copies a rendered raster (rows of 'pitch' bytes, the bottom row first)
    // to (cellX, cellY): grey levels through GreyToAlpha, or bits (most
    // significant first) as 255 and 0.
    void CopyGrey(const uint8_t* raster, int pitch, int w, int h, int cellX, int cellY);
    void CopyBits(const uint8_t* raster, int pitch, int w, int h, int cellX, int cellY);
    // A new material for the page: an unlisted clone of the template whose
    // first layer draws a new alpha texture of the pixels (linear filters in
    // blend mode, never degraded or compressed). Null when nothing was placed
    // or the template gives no material copy. The caller owns its link.
    TMaterial* MakePageMaterial(int blend, TMaterial* pageTemplate);
};

// The page side for a font: a = blend + size, b = a x a x glyphs; c halves
// from 128 while c >= 2a and b < c x c; the side is 2c, or for c = 128, 64
// when b / 16384 < 1.6 and else 128.
int GlyphPageSize(int blend, int charSize, int glyphCount);

// Scratch for one rendered glyph, grown to what the largest glyph needs.
struct GlyphRaster {
    GlyphRaster() = default;
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;
    ~GlyphRaster() { delete[] bytes; }

    // Renders the loaded glyph into the scratch: w x h pixels, the glyph's
    // box corner (bearingX, bearingY; 26.6) at the origin, grey levels in
    // blend mode, else bits. False when there are no pixels, the scratch
    // cannot grow (capacity then 0; 'memoryError' raised when given) or the
    // library fails (a warning).
    bool Render(TT_Glyph glyph, int w, int h, int blend, int32_t bearingX, int32_t bearingY,
                const char* memoryError);

    int32_t capacity = 0;
    uint8_t* bytes = nullptr;
    int32_t pitch = 0;
};
