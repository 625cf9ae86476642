/*
 * Turns one cell of the selected level into lit, fogged and textured GL triangles. A pass calls
 * BeginPass, emits its cells and calls EndPass; in between, the emitters share LandDraw and the
 * corner cache. For each cell the corner colours are built or fetched, midpoints are added where a
 * finer level adjoins, light is applied, and the points are sent singly or into an open triangle
 * batch. Fog colours are sampled only when a corner needs one and are kept in the level's fog
 * words.
 */
#include "land/passes/CellEmitters.h"

#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"

#include <algorithm>

LandDrawState LandDraw;
CellCornerCache CornerCache;

namespace {

// Crack patterns 1..8: the fan's slots (count in the top nibble, slots from
// the low nibble up) and the mask of the slots that take the finer level's
// point. Slots 0-3 are the corners (c, r), (c + 1, r), (c + 1, r + 1),
// (c, r + 1); 4-7 the midpoints of the edges 0-1, 1-2, 2-3 and 3-0.
struct LandFanEntry {
    uint32_t pattern;
    uint8_t finer;
};
// Entry 0 reads, from the low nibble up, 4, 1, 2, 3, 0: a fan of three triangles around midpoint
// 4. Its mask 0x13 has bits 0, 1 and 4, the three slots lying on edge 0-1.
const LandFanEntry LandFanTable[8] = {{0x50003214, 0x13}, {0x50010325, 0x26}, {0x50021036, 0x4C},
                                      {0x50032107, 0x89}, {0x60251403, 0x37}, {0x60362510, 0x6E},
                                      {0x60073621, 0xCD}, {0x60140732, 0x9B}};
// Each slot's place in the finer level's 2 x 2 cells.
const int kSlotColumn[8] = {0, 2, 2, 0, 1, 2, 1, 0};
const int kSlotRow[8] = {0, 0, 2, 2, 0, 1, 2, 1};
// The two corners of each midpoint.
const int kMidCorners[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

// Working record of a corner or an edge midpoint. The word carries the point's index and light
// byte; the colour stays unlit until all words are final.
struct Corner {
    uint32_t word;
    uint32_t colour;
    uint32_t secondary;
    float u, v;
};

inline uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// R, G, B times k / 256, the alpha kept.
inline uint32_t MulRGB(uint32_t c, uint32_t k) { return ScaleRGB(c, k); }

// Each byte is halved before the sum, so no channel can carry into its neighbour. The price is a
// lost low bit: 255 and 255 give 254.
inline uint32_t HalfSum(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= ((Channel(a, shift) >> 1) + (Channel(b, shift) >> 1)) << shift;
    return out;
}

// A light byte of 0 in the word means the point has none of its own, and the frame's byte is used
// instead.
inline uint32_t Lit(uint32_t colour, uint32_t word) {
    const uint32_t own = (word & kVertexLightMask) >> kVertexLightShift;
    const uint32_t b = LandDraw.ShadingLevel > 0 && own != 0 ? own : static_cast<uint32_t>(LandDraw.LandLightByte);
    // 255 is passed through because the product would darken it: 255 * 255 >> 8 is 254.
    return b == 255 ? colour : MulRGB(colour, b);
}

// The colour, the secondary colour (while one is in use) and the texture
// coordinates of a corner record; its vertex word.
uint32_t EmitCornerAttributes(const Corner& corner) {
    gl.Color4ubv(reinterpret_cast<const GLubyte*>(&corner.colour));
    if (LandDraw.ColorSumState >= 0) SecondaryColour(corner.secondary);
    EmitLandTexCoord(corner.u, corner.v);
    return corner.word;
}

// A corner record's attributes, then its point of the grid list (lifted by
// the offset when one is given).
void EmitVertex(const Corner& corner, const Vec3f* offset) {
    // The attributes go first because GL attaches the current colour and coordinates to a point at
    // the glVertex call.
    const uint32_t index = EmitCornerAttributes(corner) & kVertexIndexMask;
    const Vec3f& p = HGridTCL.verts[index];
    if (offset) {
        gl.Vertex3f(p.x + offset->x, p.y + offset->y, p.z + offset->z);
    } else {
        gl.Vertex3fv(&p.x);
    }
}

}  // namespace

void CellCornerCache::Reset() {
    // Only the rows are cleared. Find compares rows, so the stale colours left behind cannot be
    // returned for a real row.
    for (auto& column : slots) column[0].row = column[1].row = -1;
}

bool CellCornerCache::Find(int column, int row, uint32_t* colour, uint32_t* secondary) const {
    if (column < 0 || column >= 36) return false;
    for (const Slot& slot : slots[column]) {
        if (slot.row == row) {
            *colour = slot.colour;
            *secondary = slot.secondary;
            return true;
        }
    }
    return false;
}

void CellCornerCache::Store(int column, int row, uint32_t colour, uint32_t secondary) {
    if (column < 0 || column >= 36) return;
    Slot* pair = slots[column];
    // With rows stored in rising order this keeps the last two: a column holding rows 4 and 5
    // loses row 4 when row 6 arrives.
    Slot& slot = pair[0].row < pair[1].row ? pair[0] : pair[1];
    slot = Slot{row, colour, secondary};
}

void BeginPass(int fogMode, int shadingLevel) {
    LandDrawState& d = LandDraw;
    // A pass that wants a tint, or a grid offset, has to set it after this call, since both are
    // reset here. CornerCacheOn is not touched and carries over from pass to pass.
    d.Tint = 0xFFFFFFFFu;
    d.ShadingLevel = shadingLevel;
    d.FogMode = fogMode;
    d.ColorSumState = -1;
    if (fogMode != 0 && d.SecondaryFog) {
        // The earlier state is remembered so that EndPass disables the colour sum only if it was
        // off before.
        d.ColorSumState = gl.IsEnabled(GL_COLOR_SUM_EXT) ? 1 : 0;
        gl.Enable(GL_COLOR_SUM_EXT);
    }
    CornerCache.Reset();
    d.BatchOpen = 0;
    HGridTCL.offset.SetXYZ(0.0f, 0.0f, 0.0f);
}

void CloseBatch() {
    if (!LandDraw.BatchOpen) return;
    gl.End();
    LandDraw.BatchOpen = 0;
}

void EndPass() {
    // The batch is closed first because GL accepts no glDisable between glBegin and glEnd.
    CloseBatch();
    if (LandDraw.ColorSumState == 0) gl.Disable(GL_COLOR_SUM_EXT);
    LandDraw.ColorSumState = -1;
    LandDraw.FogMode = 0;
}

void EmitLandTexCoord(float u, float v) {
    const LandDrawState& d = LandDraw;
    const float* x = d.TexCoordXform;
    const bool unit0 = (d.TexCoordMode & 1) != 0;
    const float u0 = unit0 ? u * x[1] + x[0] : u;
    const float v0 = unit0 ? v * x[3] + x[2] : v;
    // Bit 4 drops unit 1 only; unit 0 has already been transformed if bit 0 asked for it.
    if ((d.TexCoordMode & 16) || !GLProcs.glMultiTexCoord2fARB) {
        gl.TexCoord2f(u0, v0);
        return;
    }
    GLProcs.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, u0, v0);
    if (d.TexCoordMode & 2) {
        // Unit 1 starts from the untransformed u and v. With offset 0.25 and scale 32, u = 1
        // becomes 32.25.
        GLProcs.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, u * x[5] + x[4], v * x[7] + x[6]);
    } else {
        GLProcs.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, u, v);
    }
}

// A fog word holds the fog amount in its top byte and the fog colour in the low 24 bits, where 0
// means not sampled yet. The colour is filled in on first use, from last frame's word, the last
// sample or the fog map, and the amount is kept by OR-ing.
uint32_t TLandscape::VertexFogColor(int c, int r) {
    const int k = r * kLevelSide + c;
    uint32_t& word = Sel.fog[k];
    if (word & 0xFFFFFFu) return word;
    if (LandDraw.ReuseFogColors && Sel.lastWords[k] >= 0 && (Sel.lastFog[k] & 0xFFFFFFu)) {
        word |= Sel.lastFog[k] & 0xFFFFFFu;
        return word;
    }
    // The last point sampled in this frame answers within 35 m.
    static Vec3f cachedPoint{0.0f, 0.0f, 0.0f};
    static int32_t cachedFrame = -1;
    static uint32_t cachedColour = 0;
    const Vec3f& p = Sel.verts[k];
    // 1225 is 35 squared. The distance is measured from the point really sampled, not from the
    // last one asked for, so a chain of near points cannot drift away from its sample.
    if (cachedFrame != RenderManager.frameCounter || p.DistanceSq(cachedPoint) > 1225.0f) {
        // The eye lies at 0.5, the middle of the map. At 1/64000 a point 16000 to the positive x
        // side of it reads at 0.75.
        const float scale = LandTLMode ? 1.0f / 76000.0f : 1.0f / 64000.0f;
        uint32_t colour =
            Light.FogMap.Sample((p.x - LandEyePos.x) * scale + 0.5f, (p.y - LandEyePos.y) * scale + 0.5f);
        // Black would read as "not yet sampled".
        if (colour == 0) colour = 1;
        cachedPoint = p;
        cachedFrame = RenderManager.frameCounter;
        cachedColour = colour;
    }
    word |= cachedColour;
    return word;
}

// Two opposite corners give the texture rectangle. The alpha bytes run from the low one up: (c,
// r), (c + 1, r), (c, r + 1), (c + 1, r + 1). The grid offset is not applied here, unlike in
// EmitCellUV.
void TLandscape::EmitCell(int c, int r, float uA, float vA, float uB, float vB, uint32_t alphas) {
    const float uv[8] = {uA, vA, uB, vA, uA, vB, uB, vB};
    EmitCellCorners(c, r, uv, alphas, nullptr);
}

void TLandscape::EmitCellUV(int c, int r, const float* uv, uint32_t alphas) {
    EmitCellCorners(c, r, uv, alphas, &HGridTCL.offset);
}

void TLandscape::EmitCellCorners(int c, int r, const float* uv, uint32_t alphas, const Vec3f* offset) {
    LandDrawState& d = LandDraw;
    const TLevelSelection& s = Sel;
    const uint32_t first = static_cast<uint32_t>(s.Word(c, r));
    const int pattern = static_cast<int>((first & kVertexCrackMask) >> kVertexCrackShift);
    const bool fan = pattern >= 1 && pattern <= 8;
    const int savedFog = d.FogMode;
    // The flag of the corner (c, r) decides for the whole cell. The pass's own mode is put back
    // before the first return below.
    if (first & kVertexNoFog) d.FogMode = 0;

    // Slots 0-3 counter-clockwise from (c, r); the inputs come as (c, r),
    // (c + 1, r), (c, r + 1), (c + 1, r + 1).
    static const int kInput[4] = {0, 1, 3, 2};
    static const int kColumn[4] = {0, 1, 1, 0};
    static const int kRow[4] = {0, 0, 1, 1};
    Corner corners[8];
    for (int slot = 0; slot < 4; ++slot) {
        const int cc = c + kColumn[slot], rr = r + kRow[slot];
        const int in = kInput[slot];
        Corner& k = corners[slot];
        k.word = static_cast<uint32_t>(s.Word(cc, rr));
        k.u = uv[2 * in];
        k.v = uv[2 * in + 1];
        const uint32_t a = (alphas >> (8 * in)) & 0xFFu;
        // A hit skips all the colour work, so the alpha given for this corner is ignored and that
        // of the cell which stored it counts. The word and texture coordinates are set beforehand
        // because they are not cached.
        if (d.CornerCacheOn && CornerCache.Find(cc, rr, &k.colour, &k.secondary)) continue;

        // In grey mode alpha falls as the grey rises: a = 0 gives black with alpha 255, a = 255
        // gives white with alpha 128.
        uint32_t colour = d.GreyMode ? (a | a << 8 | a << 16 | (255u - a / 2) << 24) : (0xFFFFFFu | a << 24);
        if (d.Tint != 0xFFFFFFFFu) colour = ModulateColour(colour, d.Tint);
        uint32_t secondary = 0;
        if (d.FogMode != 0) {
            const uint32_t f = s.fog[rr * kLevelSide + cc] >> 24;
            // Amounts 0 and 1 count as no fog.
            if (f > 1) {
                if (d.FogMode == 4) {
                    if (d.GreyMode) {
                        // Grey fades twice as fast as the fog grows and is clamped at 0: f = 64
                        // leaves a factor of 127, and from f = 128 on the corner is black with
                        // alpha 255.
                        const uint32_t g = (static_cast<uint32_t>(std::max(0, 255 - 2 * static_cast<int>(f))) *
                                            Channel(colour, 0)) >> 8;
                        colour = g | g << 8 | g << 16 | (255u - g / 2) << 24;
                    } else {
                        // The corner's own alpha is replaced by the fog's, from 129 at f = 2 to
                        // 255 at f = 255.
                        colour = (MulRGB(colour, 255u - f) & 0xFFFFFFu) | (128u + f / 2) << 24;
                    }
                } else if (d.ColorSumState == -1) {
                    if (d.FogMode == 3) {
                        colour = MulRGB(colour, 255u - f);
                    } else {
                        // Without a secondary colour, modes 1 and 2 fade the cell out instead. The
                        // fade runs at one and a half times the fog amount, so the factor reaches
                        // 0 at f = 170.
                        colour = ScaleAlpha(colour, 255u - std::min(255u, 3u * f / 2));
                    }
                } else {
                    // The primary colour gives up the share f that the fog colour, scaled by f,
                    // adds back through the colour sum. Mode 3 only darkens and leaves the
                    // secondary colour black.
                    colour = MulRGB(colour, 255u - f);
                    if (d.FogMode == 2) colour = ScaleAlpha(colour, 255u - f);
                    if (d.FogMode != 3) secondary = ScaleBytes(VertexFogColor(cc, rr) & 0xFFFFFFu, f);
                }
            }
        }
        k.colour = colour;
        k.secondary = secondary;
        // Stored before lighting, because the light is applied below from each point's word.
        if (d.CornerCacheOn) CornerCache.Store(cc, rr, colour, secondary);
    }

    int slotCount = 4;
    uint32_t slotList = 0;
    if (fan) {
        const LandFanEntry& entry = LandFanTable[pattern - 1];
        const int mask = entry.finer;
        for (int slot = 4; slot < 8; ++slot) {
            const Corner& a = corners[kMidCorners[slot - 4][0]];
            const Corner& b = corners[kMidCorners[slot - 4][1]];
            Corner& m = corners[slot];
            m.word = corners[0].word;
            m.colour = HalfSum(a.colour, b.colour);
            m.secondary = HalfSum(a.secondary, b.secondary);
            m.u = (a.u + b.u) * 0.5f;
            m.v = (a.v + b.v) * 0.5f;
        }
        if (s.finerWords) {
            for (int slot = 0; slot < 8; ++slot) {
                if (!(mask & (1 << slot))) continue;
                // Cell 9 of this level begins at column 0 of the finer one, and each cell covers
                // two finer cells. For c = 9, slot 4 is therefore column 1 and slot 1 column 2.
                // Slots outside the finer grid are left as they are.
                const int fc = 2 * c - 18 + kSlotColumn[slot], fr = 2 * r - 18 + kSlotRow[slot];
                if (fc < 0 || fr < 0 || fc >= kLevelSide || fr >= kLevelSide) continue;
                corners[slot].word = static_cast<uint32_t>(s.finerWords[fr * kLevelSide + fc]);
            }
        }
        slotCount = static_cast<int>(entry.pattern >> 28);
        slotList = entry.pattern;
    }
    // Lighting waits until here so that a point taken from the finer level is lit by its own byte.
    for (int slot = 0; slot < (fan ? 8 : 4); ++slot) corners[slot].colour = Lit(corners[slot].colour, corners[slot].word);
    d.FogMode = savedFog;

    // Every point must be in the frame's list.
    const int used = fan ? slotCount : 4;
    // Tested before any glBegin or vertex call, so a cell is either drawn whole or dropped whole.
    for (int i = 0; i < used; ++i) {
        const int slot = fan ? static_cast<int>((slotList >> (4 * i)) & 0xF) : i;
        if (static_cast<int>(corners[slot].word & kVertexIndexMask) >= HGridTCL.count) return;
    }

    const bool batch = (RenderFlags & kRfDrawLandByTriangles) != 0;
    if (batch && !d.BatchOpen) {
        gl.Begin(GL_TRIANGLES);
        d.BatchOpen = 1;
    }
    if (!fan) {
        if (batch) {
            // Both forms split the square along the diagonal between slots 1 and 3.
            for (int slot : {0, 1, 3, 3, 1, 2}) EmitVertex(corners[slot], offset);
        } else {
            gl.Begin(GL_TRIANGLE_STRIP);
            for (int slot : {0, 3, 1, 2}) EmitVertex(corners[slot], offset);
            gl.End();
        }
        return;
    }
    auto fanSlot = [slotList](int i) { return static_cast<int>((slotList >> (4 * i)) & 0xF); };
    if (batch) {
        // The fan is unrolled around its first slot: five slots give three triangles, six give
        // four.
        for (int k = 1; k + 1 < slotCount; ++k) {
            EmitVertex(corners[fanSlot(0)], offset);
            EmitVertex(corners[fanSlot(k)], offset);
            EmitVertex(corners[fanSlot(k + 1)], offset);
        }
    } else {
        gl.Begin(GL_TRIANGLE_FAN);
        for (int i = 0; i < slotCount; ++i) EmitVertex(corners[fanSlot(i)], offset);
        gl.End();
    }
}
