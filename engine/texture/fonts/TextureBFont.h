// TTTextureBFont: the glyph-texture font that rasterises while it draws.
//
// Its face stays open. Before every draw the residency step puts the run's
// glyphs that are on no page onto the page being filled (currentPage, always
// the last of the page list), uploads that page once, and at the first draw
// of a frame drops the least recently used pages that no draw used for more
// than two frames. Materials a page gave up wait in retiredMaterials until
// the next frame, so a page a frame's draws still use is never released in
// that frame.
#pragma once

#include "texture/fonts/GlyphFont.h"

class TMaterial;

struct GlyphPageNode {
    GlyphPageNode* next = nullptr;
    GlyphPageNode* prev = nullptr;
    TMaterial* material = nullptr;  // one link, or null before the first upload
    int32_t lastUsed = 0;           // frameCounter when a draw last used the page
};

class TTTextureBFont : public GlyphFont {
public:
    TTTextureBFont();
    ~TTTextureBFont() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/TTFont
    CppClassRec* GetCppClassRec() override;    // "TTTextureBFont"

    // Makes the glyphs of the run resident (see above).
    void GlyphResidency(const uint16_t* chars, int start, int count);
    // Pages in the list now.
    int PageCount() const;

    struct RetiredMaterial {
        RetiredMaterial* next;
        TMaterial* material;  // one link
    };

    // The list runs from listStart.next (least recently used) to
    // listEnd.prev (currentPage).
    GlyphPageNode listEnd;
    GlyphPageNode listStart;
    GlyphPageNode* currentPage = nullptr;
    RetiredMaterial* retiredMaterials = nullptr;
    int32_t lastFrame = -1;
    TMaterial* pageMaterial = nullptr;  // the template, one link
    TT_Face face{nullptr};
    int32_t faceOpen = 0;
    TT_Instance instance{nullptr};
    TT_Glyph glyph{nullptr};
    GlyphPageBuffer* pageBuffer = nullptr;  // owned
    GlyphRaster raster;

protected:
    const char* ClassNameText() const override { return kTextureBFontClass; }
    const char* LoadLabel() const override { return "TTB"; }
    TextBatch& Batch() const override;
    void SetUpGlyphs(TT_Face face, const char* ttfName) override;
    bool KeepsFace() const override { return true; }
    void KeepFace(TT_Face face) override;
    TMaterial* PageMaterial(const GlyphRecord& glyph) const override;
    bool MeasuresGlyphsWithoutPage() const override { return true; }
    void Residency(const uint16_t* chars, int start, int count) override { GlyphResidency(chars, start, count); }
    void ReleaseClassParts() override;

private:
    GlyphPageNode* AppendPage();
    void Unlink(GlyphPageNode* node);
    void InsertBefore(GlyphPageNode* node, GlyphPageNode* before);
    void Retire(TMaterial* material);
    // Releases the materials that waited for a new frame.
    void ReleaseRetired();
    // Rasterises glyph slot s and puts it on the current page (finishing full
    // pages); 'placedOnCurrent' tracks whether the current page got a glyph.
    void MakeResident(int s, bool* placedOnCurrent);
};
