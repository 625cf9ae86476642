// Drawing and measuring text with the glyph-texture fonts.
//
// The pen walks the run in 26.6 fixed point: a tab moves it to the next
// multiple of four blanks from where the line began, a blank and a no-break
// space by spaceAdvance, any other character by its glyph's advance. Each
// glyph on a page becomes one quad in its class's TextBatch; the batch is
// handed to the render manager when the page material changes, when it is
// full and at the end of the draw, so a draw allocates nothing.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/TruncToInt.h"
#include "foundation/objects/GObjRef.h"
#include "render/camera/WorldModeGuard.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/fonts/GlyphFont.h"
#include "texture/materials/Material.h"

#include <climits>
#include <cmath>

namespace {

const char kWorldModeWarning[] = "Don't use 'TTFontOutput' when WorldCoordinatesMode is On!";

// The pen after a tab; with no blank width the tab does not move it.
int64_t TabStop(int64_t pen, int64_t lineStart, int32_t spaceAdvance) {
    const int64_t stop = 4 * int64_t{spaceAdvance};
    if (stop == 0) return pen;
    return lineStart + ((pen - lineStart) / stop + 1) * stop;
}

// The batch is empty again on every way out of a draw.
struct BatchEmptier {
    TextBatch& batch;
    ~BatchEmptier() { batch.Empty(); }
};

}  // namespace

void TextBatch::Hold(TMaterial* m) {
    if (m == material) return;
    if (m) m->AddRef();
    TMaterial* held = material;
    material = m;
    if (held) held->Release();
}

void TextBatch::Empty() {
    quads = 0;
    Hold(nullptr);
}

TextBatch::TextBatch() {
    for (uint32_t k = 0; k < kQuads; ++k) {
        uint32_t* q = indices + 6 * k;
        q[0] = 4 * k;
        q[1] = 4 * k + 1;
        q[2] = 4 * k + 3;
        q[3] = 4 * k;
        q[4] = 4 * k + 3;
        q[5] = 4 * k + 2;
    }
}

void GlyphFont::CheckRun(int start, int count, int* length, const uint16_t* chars, bool countTest) const {
    if (start < 0) ErrInternal("%s: String Index Out Of Bounds %d", ClassNameText(), start);
    if (countTest && count < 0) ErrInternal("%s: String Index Out Of Bounds %d", ClassNameText(), count);
    if (*length < 0) {
        int n = 0;
        while (chars[n]) ++n;
        *length = n;
    }
    const int64_t end = int64_t{start} + count;
    if (end > *length) {
        ErrInternal("%s: String Index Out Of Bounds %d", ClassNameText(), static_cast<int>(end > INT_MAX ? INT_MAX : end));
    }
}

void GlyphFont::FlushBatch() {
    TextBatch& batch = Batch();
    if (batch.quads == 0) return;
    struct FlagRestore {
        uint32_t saved;
        ~FlagRestore() {
            if (saved & kRfWireFrameRender) gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            if (saved & kRfDisableTextures) RenderFlags |= kRfDisableTextures;
        }
    } restore{RenderFlags};
    if (restore.saved & kRfWireFrameRender) gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    RenderFlags &= ~kRfDisableTextures;
    const int quads = batch.quads;
    batch.quads = 0;
    RenderManager.SetObjectPos(Vec3f{0.0f, 0.0f, 0.0f}, 1e8f, 0.0f, 0);
    RenderManager.SetMaterial(batch.material);
    RenderManager.TriangleList(batch.vertices, 4 * quads, batch.indices, 2 * quads, 0, 0);
}

void GlyphFont::Draw(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
                     const float* clip, TTFontTransform* transform) {
    TextBatch& batch = Batch();
    // A draw nested in another one of this class (from a transform's host
    // call) first draws what the outer one gathered.
    if (batch.quads > 0) FlushBatch();
    BatchEmptier emptier{batch};
    WorldModeGuard world(kWorldModeWarning);
    RenderManager.drawMatrixClass = 1;
    const bool shift = (RenderFlags & kRfDirectX8) != 0;

    int64_t px = TruncToIntClamped(x * 64.0f);
    const int64_t py = TruncToIntClamped(y * 64.0f);
    const int64_t lineStart = px;
    for (int i = start; i < start + count; ++i) {
        const uint16_t c = chars[i];
        if (c == 9) {
            px = TabStop(px, lineStart, spaceAdvance);
            continue;
        }
        if (c == 32 || c == 160) {
            px += spaceAdvance;
            continue;
        }
        const int s = SlotOf(c);
        if (s < 0) continue;
        const GlyphRecord& g = glyphs[s];
        TMaterial* material = PageMaterial(g);
        if (!material) continue;
        float x0 = static_cast<float>((px + g.bearingX) / 64);
        float y0 = static_cast<float>((py + g.bearingY) / 64);
        px += g.advance;
        float cw = g.width, ch = g.height, u = g.u, v = g.v;

        if (clip) {
            const float cx = clip[0], cy = clip[1], cwidth = clip[2], cheight = clip[3];
            if (x0 < cx) {
                cw -= cx - x0;
                if (cw <= 0.0f) continue;
                u += cx - x0;
                x0 = cx;
            }
            if (x0 - cx + cw > cwidth) {
                cw = cwidth - (x0 - cx);
                if (cw <= 0.0f) break;  // this glyph and all after it lie right of the box
            }
            if (y0 < cy) {
                ch -= cy - y0;
                if (ch <= 0.0f) continue;
                v += cy - y0;
                y0 = cy;
            }
            if (y0 - cy + ch > cheight) {
                ch = cheight - (y0 - cy);
                if (ch <= 0.0f) continue;
            }
        }
        if (shift) {
            x0 -= 0.5f;
            y0 -= 0.5f;
        }

        // The quad is made before it joins the batch: a transform's host call
        // may draw text of its own, or let this font or its pages go (the
        // page then lasts while the quad is made, the font to the draw's end).
        GObjRef<TMaterial> page(transform ? material : nullptr);
        const float side = static_cast<float>(pageSize);
        TRenderTriangleVertex quad[4];
        for (int corner = 0; corner < 4; ++corner) {
            const int k = corner & 1;  // right
            const int j = corner >> 1; // top
            TRenderTriangleVertex& vertex = quad[corner];
            const float cornerX = x0 + static_cast<float>(k) * cw;
            const float cornerY = y0 + static_cast<float>(j) * ch;
            if (transform) {
                float out[3] = {0.0f, 0.0f, 0.0f};
                transform->Transform(cornerX, cornerY, out);
                vertex.x = out[0];
                vertex.y = out[1];
                vertex.z = out[2];
            } else {
                vertex.x = cornerX;
                vertex.y = cornerY;
                vertex.z = z;
            }
            vertex.w = 1.0f;
            vertex.colour = colour;
            vertex.secondary = 0;
            vertex.u = (u + static_cast<float>(k) * cw) / side;
            vertex.v = (v + static_cast<float>(j) * ch) / side;
        }
        if (batch.quads > 0 && (material != batch.material || batch.quads == TextBatch::kQuads)) FlushBatch();
        batch.Hold(material);
        for (int corner = 0; corner < 4; ++corner) batch.vertices[4 * batch.quads + corner] = quad[corner];
        ++batch.quads;
    }
    FlushBatch();
}

void GlyphFont::Output(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
                       int length) {
    CheckRun(start, count, &length, chars);
    Residency(chars, start, count);
    if (!std::isfinite(x) || !std::isfinite(y)) return;  // no pen: nothing drawn
    Draw(colour, x, y, z, chars, start, count, nullptr, nullptr);
}

void GlyphFont::OutputClip(uint32_t colour, float x, float y, float z, const uint16_t* chars, int start, int count,
                           int length, float clipX, float clipY, float clipW, float clipH) {
    CheckRun(start, count, &length, chars);
    Residency(chars, start, count);
    if (!std::isfinite(x) || !std::isfinite(y)) return;  // no pen: nothing drawn
    if (static_cast<float>(height) + y <= clipY || y >= clipY + clipH) return;
    int64_t pen = 0;
    for (int i = start; i < start + count; ++i) pen = MeasureStep(chars[i], pen);
    if (static_cast<float>(pen) / 64.0f + x <= clipX || x >= clipX + clipW) return;
    const float clip[4] = {clipX, clipY, clipW, clipH};
    Draw(colour, x, y, z, chars, start, count, clip, nullptr);
}

void GlyphFont::Transform(TTFontTransform* transform, uint32_t colour, const uint16_t* chars, int start, int count,
                          int length) {
    CheckRun(start, count, &length, chars);
    // The transform's host calls may let this font go: it goes when the
    // draw returns (the last of them, when draws nest).
    GObjRef<GlyphFont> self(this);
    Residency(chars, start, count);
    TTFontTransform identity;
    Draw(colour, 0.0f, 0.0f, 0.0f, chars, start, count, nullptr, transform ? transform : &identity);
}

int64_t GlyphFont::MeasureStep(uint16_t c, int64_t pen) const {
    if (c == 9) return TabStop(pen, 0, spaceAdvance);
    if (c == 32 || c == 160) return pen + spaceAdvance;
    const int s = SlotOf(c);
    if (s < 0) return pen;
    if (!MeasuresGlyphsWithoutPage() && !PageMaterial(glyphs[s])) return pen;
    return pen + glyphs[s].advance;
}

float GlyphFont::Width(const uint16_t* chars, int start, int count, int length) {
    CheckRun(start, count, &length, chars);
    int64_t pen = 0;
    for (int i = start; i < start + count; ++i) pen = MeasureStep(chars[i], pen);
    return static_cast<float>(pen) / 64.0f;
}

int GlyphFont::RunLength(const uint16_t* chars, int start, int count, int length, float width, int wordBreak,
                         bool fromEnd) {
    if (count < 1 || width <= 0.0f) return 0;
    CheckRun(start, count, &length, chars, false);
    int64_t pen = 0;
    int n = 0;
    int lastBreak = 0;
    for (;;) {
        const uint16_t c = chars[fromEnd ? start + count - 1 - n : start + n];
        if (c == 9 || c == 32 || c == 160) lastBreak = n;
        pen = MeasureStep(c, pen);
        if (width < static_cast<float>(pen) / 64.0f) break;
        if (++n == count) {
            lastBreak = n;
            break;
        }
    }
    return wordBreak ? lastBreak : n;
}

int GlyphFont::Len(const uint16_t* chars, int start, int count, int length, float width, int wordBreak) {
    return RunLength(chars, start, count, length, width, wordBreak, false);
}

int GlyphFont::LenEnd(const uint16_t* chars, int start, int count, int length, float width, int wordBreak) {
    return RunLength(chars, start, count, length, width, wordBreak, true);
}
