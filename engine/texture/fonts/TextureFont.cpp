/*
 * Rasterises all glyphs of a font while it loads and afterwards only looks pages up. SetUpGlyphs
 * packs the slots in order into one reused page buffer, and its finish step turns each filled page
 * into a material. Until the last page is done the materials belong to a local SetUpParts; then
 * they pass to the font's pages array, which PageMaterial indexes by the page number kept in each
 * GlyphRecord.
 */
#include "texture/fonts/TextureFont.h"

#include "foundation/host/ErrorReport.h"
#include "texture/materials/Material.h"

#include <memory>
#include <new>

namespace {

CppClassRec fontRec(kTextureFontClass);
JavaClassRec fontPeer("com/qorvex/ux7/engine/TTFont");

// Reached through the ".font" files' class names.
class TTTextureFontLink : public FObjLink {
public:
    TTTextureFontLink() : FObjLink(&fontRec, nullptr) {}
    FObj* Create(const char*) override { return new TTTextureFont; }
};

TTTextureFontLink fontLink;

// Separate from the batch of TTTextureBFont, so a draw of one class leaves the quads gathered by
// the other alone.
TextBatch fontBatch;

// What the set-up holds until it ends: released on every way out.
struct SetUpParts {
    TMaterial* pageTemplate = nullptr;
    TMaterial* finished[TTTextureFont::kMaxPages] = {};
    int finishedCount = 0;

    // After a completed set-up finishedCount is 0, and only the template is released here.
    ~SetUpParts() {
        for (int i = 0; i < finishedCount; ++i) {
            if (finished[i]) finished[i]->Release();
        }
        if (pageTemplate) pageTemplate->Release();
    }
};

}  // namespace

TTTextureFont::~TTTextureFont() noexcept(false) { ReleaseClassParts(); }

JavaClassRec* TTTextureFont::GetJavaClassRec() { return &fontPeer; }

CppClassRec* TTTextureFont::GetCppClassRec() { return &fontRec; }

TextBatch& TTTextureFont::Batch() const { return fontBatch; }

// A page number outside the list and an empty entry both give null, which makes Draw skip the
// glyph.
TMaterial* TTTextureFont::PageMaterial(const GlyphRecord& record) const {
    return record.page >= 0 && record.page < pageCount ? pages[record.page] : nullptr;
}

void TTTextureFont::SetUpGlyphs(TT_Face face, const char* ttfName) {
    SetUpParts parts;
    parts.pageTemplate = FindPageTemplate(ttfName);
    // Neither handle is released here: in FreeType 1 both belong to the face and go when it is
    // closed.
    TT_Instance instance{nullptr};
    TT_Glyph glyph{nullptr};
    TTCheck(TT_New_Instance(face, &instance), true);
    TTCheck(TT_Set_Instance_CharSize(instance, charSize * 64), true);
    TTCheck(TT_New_Glyph(face, &glyph), true);
    pageSize = GlyphPageSize(blend, charSize, glyphCount);
    std::unique_ptr<GlyphPageBuffer> buffer(new (std::nothrow) GlyphPageBuffer);
    if (!buffer) ErrNoMemory("for load font %s", ttfName);
    buffer->pageSize = pageSize;
    GlyphRaster raster;

    // The page being filled becomes the next finished one; more than the
    // list holds is refused rather than grown.
    // A page whose material could not be made stays in the list empty, so
    // that the pages after it keep their numbers.
    auto finish = [&]() {
        // Read before Clear, so it tells whether the page just ended took a glyph; an unused page
        // gets no number.
        const bool used = buffer->x != 0 || buffer->shelfY != 0;
        TMaterial* material = buffer->MakePageMaterial(blend, parts.pageTemplate);
        buffer->Clear();
        if (!used) return;
        // This material is not in the list yet, so SetUpParts would not release it.
        if (parts.finishedCount == kMaxPages) {
            if (material) material->Release();
            ErrInternal("In font %s more than %d glyph pages", ttfName, kMaxPages);
        }
        parts.finished[parts.finishedCount++] = material;
    };

    int rasterised = 0;
    for (int s = 0; s < glyphCount; ++s) {
        // Render reads the glyph container that MeasureSlot was given for the same slot, so the
        // two calls must stay paired.
        if (!MeasureSlot(s, instance, glyph) || !FitsPage(s, ttfName)) continue;
        GlyphRecord& record = glyphs[s];
        const int w = static_cast<int>(record.width);
        const int h = static_cast<int>(record.height);
        if (!raster.Render(glyph, w, h, blend, record.bearingX, record.bearingY, ttfName)) continue;
        ++rasterised;
        int cellX = 0, cellY = 0;
        // When the page is full the glyph gets a second try on the emptied buffer; if that refuses
        // it too, it is left out.
        if (!buffer->Place(w, h, blend, &cellX, &cellY)) {
            finish();
            if (!buffer->Place(w, h, blend, &cellX, &cellY)) continue;
        }
        if (blend) {
            buffer->CopyGrey(raster.bytes, raster.pitch, w, h, cellX, cellY);
        } else {
            buffer->CopyBits(raster.bytes, raster.pitch, w, h, cellX, cellY);
        }
        record.u = static_cast<float>(cellX);
        record.v = static_cast<float>(cellY);
        // The page being filled is not listed yet, but finish will store it at this index: with
        // two pages finished, its glyphs get 2.
        record.page = parts.finishedCount;
    }
    if (rasterised == 0) ErrInternal("In font %s gliphs not loaded", ttfName);
    // The last page is usually only partly filled, so no failed Place has finished it.
    finish();

    pages = new (std::nothrow) TMaterial*[static_cast<size_t>(parts.finishedCount > 0 ? parts.finishedCount : 1)];
    if (!pages) ErrNoMemory("for load font %s", ttfName);
    // The links move without an AddRef; setting finishedCount to 0 below keeps SetUpParts from
    // releasing them too. pageCount is set only once the entries are filled, because
    // ReleaseClassParts walks that many.
    for (int i = 0; i < parts.finishedCount; ++i) pages[i] = parts.finished[i];
    pageCount = parts.finishedCount;
    parts.finishedCount = 0;  // the font's now
    SetLineMetrics(face, instance);
}

// Entries may be null where a material could not be made. Resetting the array and its count makes
// a repeated call harmless.
void TTTextureFont::ReleaseClassParts() {
    for (int i = 0; i < pageCount; ++i) {
        if (pages[i]) pages[i]->Release();
    }
    delete[] pages;
    pages = nullptr;
    pageCount = 0;
}
