// TTTextureFont: the glyph-texture font that rasterises its whole character
// set while it loads. The face is closed at the end of the load; the pages
// (at most 128) live as long as the font.
#pragma once

#include "texture/fonts/GlyphFont.h"

class TMaterial;

class TTTextureFont : public GlyphFont {
public:
    static constexpr int kMaxPages = 128;

    TTTextureFont() = default;
    ~TTTextureFont() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/TTFont
    CppClassRec* GetCppClassRec() override;    // "TTTextureFont"

    TMaterial** pages = nullptr;  // owned array, one link on each material
    int32_t pageCount = 0;

protected:
    const char* ClassNameText() const override { return kTextureFontClass; }
    const char* LoadLabel() const override { return "TT"; }
    TextBatch& Batch() const override;
    void SetUpGlyphs(TT_Face face, const char* ttfName) override;
    bool KeepsFace() const override { return false; }
    void KeepFace(TT_Face) override {}
    TMaterial* PageMaterial(const GlyphRecord& glyph) const override;
    bool MeasuresGlyphsWithoutPage() const override { return false; }
    void ReleaseClassParts() override;
};
