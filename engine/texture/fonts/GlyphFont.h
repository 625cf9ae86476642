// The glyph-texture fonts: TrueType glyphs rasterised into small square
// alpha textures (glyph pages, GlyphPages.h), text drawn as one textured quad
// per glyph (TextDraw.cpp).
//
// TTTextureBFont keeps its face open and rasterises a glyph the first time a
// draw needs it, into the page being filled; pages no draw used for more
// than two frames are dropped and their glyphs rasterised again when needed.
// TTTextureFont rasterises its whole character set into pages while it loads
// and keeps them for its life. Both are named objects made from ".font"
// files (TTFont.h); the host reaches them through the TTFont natives.
//
// Every character of the font's set has a glyph slot; characters the
// TrueType file lacks share the slot of its glyph 0. Glyph metrics are 26.6
// fixed point; a glyph's cell on its page is (u, v) to (u + width,
// v + height) in pixels, v its bottom row.
#pragma once

#include "foundation/containers/IHash.h"
#include "foundation/objects/FObj.h"
#include "render/lists/TriangleVertex.h"
#include "texture/fonts/GlyphPages.h"
#include "texture/fonts/TTFont.h"

#include <cstdint>

class SectFile;
class TMaterial;
struct GlyphPageNode;

struct GlyphRecord {
    GlyphPageNode* node = nullptr;  // TTTextureBFont: its page, null while on none
    int32_t page = -1;              // TTTextureFont: its page, -1 when it has none
    int32_t glyphIndex = -1;        // TrueType glyph index
    float u = 0.0f, v = 0.0f;       // cell position in the page
    float width = 0.0f, height = 0.0f;
    int32_t bearingX = 0, bearingY = 0;  // xMin and yMin of the hinted box (26.6)
    int32_t advance = 0;                 // 26.6
};

// The quads of one font class waiting to be drawn: 128 quads of 4 vertices,
// quad k drawn as the triangles (4k, 4k + 1, 4k + 3) and (4k, 4k + 3, 4k + 2).
struct TextBatch {
    static constexpr int kQuads = 128;

    TextBatch();

    // The material of the quads gathered: one link held, so that a page
    // that goes while a transform's host call runs is drawn first.
    void Hold(TMaterial* m);
    // No quads and no material.
    void Empty();

    TRenderTriangleVertex vertices[4 * kQuads];
    uint32_t indices[6 * kQuads];
    TMaterial* material = nullptr;  // one link, while the batch has one
    int32_t quads = 0;
};

class GlyphFont : public TTFont, public FObj {
public:
    GlyphFont() { charMap.SetSize(1024); }
    ~GlyphFont() noexcept(false) override;

    GObj* Clone() override { return nullptr; }
    bool Load() override;
    // Releases everything, returns to the construction state and loads.
    bool ReLoad() override;
    void ReloadOnResize() override;

    void Output(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
                int length) override;
    void OutputClip(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count, int length,
                    float clipX, float clipY, float clipW, float clipH) override;
    void Transform(TTFontTransform* transform, uint32_t colour, const uint16_t* chars, int start, int count,
                   int length) override;
    float Width(const uint16_t* chars, int start, int count, int length) override;
    int Len(const uint16_t* chars, int start, int count, int length, float width, int wordBreak) override;
    int LenEnd(const uint16_t* chars, int start, int count, int length, float width, int wordBreak) override;
    int Height() override { return height; }
    int Descender() override { return descender; }

    // The slot of a character, or -1 when it has none in [0, glyphCount).
    int SlotOf(uint16_t c) const;

    int32_t blend = 0;
    int32_t charSize = 10;
    int32_t spaceAdvance = 320;
    int32_t height = 0;
    int32_t descender = 0;
    int32_t pageSize = 0;
    IHash charMap;  // Unicode value -> glyph slot
    int32_t glyphCount = 0;
    GlyphRecord* glyphs = nullptr;  // owned

protected:
    // The class name and the prefix of its load messages ("TTB", "TT").
    virtual const char* ClassNameText() const = 0;
    virtual const char* LoadLabel() const = 0;
    virtual TextBatch& Batch() const = 0;
    // Glyph set-up after the character map (face open, its name known).
    virtual void SetUpGlyphs(TT_Face face, const char* ttfName) = 0;
    // Whether Load leaves the face open (then the class owns it).
    virtual bool KeepsFace() const = 0;
    virtual void KeepFace(TT_Face face) = 0;
    // The material of a glyph's page, or null when it has none.
    virtual TMaterial* PageMaterial(const GlyphRecord& glyph) const = 0;
    // Whether measuring counts the advance of a glyph without a page.
    virtual bool MeasuresGlyphsWithoutPage() const = 0;
    // Makes the run's glyphs resident before a draw (TTTextureBFont).
    virtual void Residency(const uint16_t*, int, int) {}
    // Frees what the class holds beyond the shared fields.
    virtual void ReleaseClassParts() = 0;

    // Releases everything and returns to the construction state.
    void ReleaseAll();
    // Loads and measures slot s through the instance and glyph container;
    // false when the glyph does not load (the slot stays as it is).
    bool MeasureSlot(int s, TT_Instance instance, TT_Glyph glyph);
    // Whether a measured glyph fits a page; otherwise the warning.
    bool FitsPage(int s, const char* ttfName) const;
    // The material of "font/<fontName>.mat", else of "font/default.mat",
    // with one link; "In font %s texture not loaded" without one (or
    // without a first layer).
    TMaterial* FindPageTemplate(const char* ttfName) const;
    // height and descender from the face and its instance.
    void SetLineMetrics(TT_Face face, TT_Instance instance);

private:
    void LoadFrom(SectFile& file, TT_Face* face, char* ttfName);
    void BuildCharMap(SectFile& file, TT_Face face, const char* ttfName);
    // The checks of a run: start, count (unless countTest is off) and the
    // run's end, each raising "<class>: String Index Out Of Bounds %d"; a
    // negative length becomes the index of the first zero.
    void CheckRun(int start, int count, int* length, const uint16_t* chars, bool countTest = true) const;
    // The pen advance of one character in measuring (lineStart 0).
    int64_t MeasureStep(uint16_t c, int64_t pen) const;
    void Draw(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
              const float* clip, TTFontTransform* transform);
    void FlushBatch();
    int RunLength(const uint16_t* chars, int start, int count, int length, float width, int wordBreak, bool fromEnd);
};

// The two factories' class names.
constexpr const char* kTextureBFontClass = "TTTextureBFont";
constexpr const char* kTextureFontClass = "TTTextureFont";
