/*
 * Rasterises glyphs only when a run first needs them. SetUpGlyphs measures the slots at load and
 * places none; before each draw GlyphResidency ages the page list and sends every glyph without a
 * page through MakeResident. There is a single pageBuffer, holding the pixels of currentPage
 * alone, so only that page can take new glyphs and an older one lives on as its material. A
 * GlyphRecord's node ties a slot to its page and must be cleared before the page is deleted.
 */
#include "texture/fonts/TextureBFont.h"

#include "foundation/host/ErrorReport.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

#include <new>

namespace {

CppClassRec bfontRec(kTextureBFontClass);
JavaClassRec fontPeer("com/qorvex/ux7/engine/TTFont");

// Reached through the ".font" files' class names.
class TTTextureBFontLink : public FObjLink {
public:
    TTTextureBFontLink() : FObjLink(&bfontRec, nullptr) {}
    FObj* Create(const char*) override { return new TTTextureBFont; }
};

TTTextureBFontLink bfontLink;

// Shared by all fonts of this class, so only one of their draws can be gathering quads at a time.
TextBatch bfontBatch;

}  // namespace

// With the two sentinels joined, a linked page has a neighbour on both sides, and Unlink and
// InsertBefore need no null checks.
TTTextureBFont::TTTextureBFont() {
    listStart.next = &listEnd;
    listEnd.prev = &listStart;
}

// The parts go while the GlyphFont base still exists, because ReleaseClassParts writes to its
// glyphs.
TTTextureBFont::~TTTextureBFont() noexcept(false) { ReleaseClassParts(); }

JavaClassRec* TTTextureBFont::GetJavaClassRec() { return &fontPeer; }

CppClassRec* TTTextureBFont::GetCppClassRec() { return &bfontRec; }

TextBatch& TTTextureBFont::Batch() const { return bfontBatch; }

// Must come before SetUpGlyphs, which reads this member and ignores its own face parameter.
// faceOpen makes ReleaseClassParts close the face.
void TTTextureBFont::KeepFace(TT_Face opened) {
    face = opened;
    faceOpen = 1;
}

void TTTextureBFont::SetUpGlyphs(TT_Face, const char* ttfName) {
    pageMaterial = FindPageTemplate(ttfName);
    TTCheck(TT_New_Instance(face, &instance), true);
    // The size is in 26.6 fixed point: a charSize of 12 is passed as 768.
    TTCheck(TT_Set_Instance_CharSize(instance, charSize * 64), true);
    TTCheck(TT_New_Glyph(face, &glyph), true);
    pageSize = GlyphPageSize(blend, charSize, glyphCount);
    pageBuffer = new (std::nothrow) GlyphPageBuffer;
    if (!pageBuffer) ErrNoMemory("for load font %s", ttfName);
    pageBuffer->pageSize = pageSize;
    // Measuring only: positions and nodes are filled in later by MakeResident, which tests the
    // size against the page again.
    for (int s = 0; s < glyphCount; ++s) {
        if (MeasureSlot(s, instance, glyph)) FitsPage(s, ttfName);
    }
    SetLineMetrics(face, instance);
}

// Null for a glyph on no page, or on a page without a material; Draw then skips the glyph without
// moving the pen.
TMaterial* TTTextureBFont::PageMaterial(const GlyphRecord& record) const {
    return record.node ? record.node->material : nullptr;
}

int TTTextureBFont::PageCount() const {
    int n = 0;
    for (const GlyphPageNode* node = listStart.next; node != &listEnd; node = node->next) ++n;
    return n;
}

// The node must be in the list. Its own links become null, so a walk has to read next beforehand.
void TTTextureBFont::Unlink(GlyphPageNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = nullptr;
}

// The node must be out of the list already. before->prev is changed last because the line above it
// still needs the old neighbour.
void TTTextureBFont::InsertBefore(GlyphPageNode* node, GlyphPageNode* before) {
    node->prev = before->prev;
    node->next = before;
    before->prev->next = node;
    before->prev = node;
}

GlyphPageNode* TTTextureBFont::AppendPage() {
    auto* node = new (std::nothrow) GlyphPageNode;
    if (!node) ErrNoMemory("for load font %s", Name() ? Name() : "");
    // Stamped with the current frame so that the new page does not count as old once another page
    // replaces it as current.
    node->lastUsed = RenderManager.frameCounter;
    InsertBefore(node, &listEnd);
    currentPage = node;
    return node;
}

// Takes over the caller's link without an AddRef, so the caller must overwrite its pointer
// afterwards.
void TTTextureBFont::Retire(TMaterial* material) {
    if (!material) return;
    auto* entry = new (std::nothrow) RetiredMaterial{retiredMaterials, material};
    // Without room to wait, the material goes at once; no draw holds it now.
    if (!entry) {
        material->Release();
        return;
    }
    retiredMaterials = entry;
}

void TTTextureBFont::ReleaseRetired() {
    while (retiredMaterials) {
        RetiredMaterial* entry = retiredMaterials;
        retiredMaterials = entry->next;
        entry->material->Release();
        delete entry;
    }
}

// On every early return the slot's node stays null, so the next run containing the character tries
// again.
void TTTextureBFont::MakeResident(int s, bool* placedOnCurrent) {
    GlyphRecord& record = glyphs[s];
    if (record.width > static_cast<float>(pageSize) || record.height > static_cast<float>(pageSize)) return;
    if (record.glyphIndex < 0 ||
        !TTCheck(TT_Load_Glyph(instance, glyph, static_cast<uint32_t>(record.glyphIndex), TTLOAD_DEFAULT), false)) {
        return;
    }
    if (!currentPage) {
        AppendPage();
        *placedOnCurrent = false;
    }
    const int w = static_cast<int>(record.width);
    const int h = static_cast<int>(record.height);
    // Rendered before a cell is taken, so a failed glyph uses up no room on the page.
    if (!raster.Render(glyph, w, h, blend, record.bearingX, record.bearingY, nullptr)) return;
    int cellX = 0, cellY = 0;
    if (!pageBuffer->Place(w, h, blend, &cellX, &cellY)) {
        // The full page keeps its pixels in its own material.
        if (!currentPage->material) {
            // Three cases: a page without a material gets its first one; one that gained glyphs in
            // this run has an outdated material, which is replaced; otherwise the material already
            // matches the buffer and is kept.
            currentPage->material = pageBuffer->MakePageMaterial(blend, pageMaterial);
        } else if (*placedOnCurrent) {
            Retire(currentPage->material);
            currentPage->material = pageBuffer->MakePageMaterial(blend, pageMaterial);
        }
        pageBuffer->Clear();
        AppendPage();
        *placedOnCurrent = false;
        if (!pageBuffer->Place(w, h, blend, &cellX, &cellY)) return;
    }
    if (blend) {
        pageBuffer->CopyGrey(raster.bytes, raster.pitch, w, h, cellX, cellY);
    } else {
        pageBuffer->CopyBits(raster.bytes, raster.pitch, w, h, cellX, cellY);
    }
    // Cell positions are in pixels; Draw divides them by pageSize, so 64 on a 256 page becomes
    // 0.25.
    record.u = static_cast<float>(cellX);
    record.v = static_cast<float>(cellY);
    record.node = currentPage;
    *placedOnCurrent = true;
}

void TTTextureBFont::GlyphResidency(const uint16_t* chars, int start, int count) {
    const int32_t frame = RenderManager.frameCounter;
    if (frame != lastFrame) {
        lastFrame = frame;
        GlyphPageNode* node = listStart.next;
        // A page at the head stamped in frame 10 stays through frame 12 and goes in frame 13. The
        // walk ends at the first page young enough, and at currentPage, whose pixels are still
        // being gathered in pageBuffer.
        while (node != &listEnd && node != currentPage && node->lastUsed + 2 < frame) {
            GlyphPageNode* next = node->next;
            Unlink(node);
            if (node->material) node->material->Release();
            // Slots on the dropped page lose their node before it is deleted; their glyphs are
            // rasterised afresh when next used.
            for (int s = 0; s < glyphCount; ++s) {
                if (glyphs[s].node == node) glyphs[s].node = nullptr;
            }
            delete node;
            node = next;
        }
        ReleaseRetired();
    }
    // A font whose load stopped early makes nothing resident.
    if (!faceOpen || !instance.z || !glyph.z || !pageBuffer || !pageMaterial || !glyphs) return;

    bool placed = false;
    bool placedOnCurrent = false;
    for (int i = start; i < start + count; ++i) {
        const uint16_t c = chars[i];
        if (c == 9 || c == 32 || c == 160) continue;
        const int s = SlotOf(c);
        if (s < 0) continue;
        GlyphPageNode* node = glyphs[s].node;
        if (node) {
            node->lastUsed = frame;
            // A used page moves to just before currentPage, which has to stay last. The current
            // page and its direct predecessor are already in place.
            if (node != currentPage && node->next != currentPage) {
                Unlink(node);
                InsertBefore(node, currentPage);
            }
            continue;
        }
        MakeResident(s, &placedOnCurrent);
        placed = placed || glyphs[s].node != nullptr;
    }
    // One upload serves all glyphs the run added to this page. The old material is retired, not
    // released, since earlier draws of this frame may have used it.
    if (placed) {
        Retire(currentPage->material);
        currentPage->material = pageBuffer->MakePageMaterial(blend, pageMaterial);
    }
}

// Leaves every pointer null and the list empty, so a second call finds nothing to release.
void TTTextureBFont::ReleaseClassParts() {
    for (int s = 0; s < glyphCount; ++s) glyphs[s].node = nullptr;
    GlyphPageNode* node = listStart.next;
    while (node && node != &listEnd) {
        GlyphPageNode* next = node->next;
        if (node->material) node->material->Release();
        delete node;
        node = next;
    }
    listStart.next = &listEnd;
    listEnd.prev = &listStart;
    currentPage = nullptr;
    ReleaseRetired();
    if (pageMaterial) pageMaterial->Release();
    pageMaterial = nullptr;
    if (faceOpen) TT_Close_Face(face);  // its instance and glyph container with it
    face = TT_Face{nullptr};
    faceOpen = 0;
    instance = TT_Instance{nullptr};
    glyph = TT_Glyph{nullptr};
    delete pageBuffer;
    pageBuffer = nullptr;
    // Makes the next GlyphResidency treat its frame as a new one.
    lastFrame = -1;
}
