// The classic land passes: the far colour map on the coarse levels, the land
// types (with the transition masks on two texture units, or by corner
// blending with the detail masks), the shore layers, the shore relief and
// the noise layers. Each pass selects its level's arrays, runs the pass
// preamble, walks the drawn cells row by row and restores what it changed.
#include "foundation/math/FastMath.h"
#include "foundation/sys/EngineTime.h"
#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "land/passes/PassState.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace landpass;

namespace {

// Draws one grid level at a time, cell by cell, in layers laid over each other. The layers share
// LandDraw's settings, such as coordinate mode, corner cache and light byte, and each resets those
// it changes at its end. EmitCell collects cells into batches, so a texture or depth change has to
// close the open batch first. Cells with negative words are skipped everywhere, and the shore code
// in the word decides which layers a cell gets. A base layer settles the depth; later layers
// mostly test for equal depth without writing, so they land exactly on the surface already drawn.
constexpr float kTwoPi = 6.28318530717958647692f;

// The land type passes leave out code 1 and the shore passes take only cells of code 2 or 3. Land
// noise skips code 1 and water noise skips code 0.
int ShoreCode(int32_t word) {
    return static_cast<int>((static_cast<uint32_t>(word) & kVertexShoreMask) >> kVertexShoreShift);
}

// The flag alone is not enough: the entry point must also have been found, since switching units
// calls it.
bool Multitexture() { return (RenderFlags & kRfARBMultitextureExt) != 0 && GLProcs.glActiveTextureARB; }
bool Combiners() { return (RenderFlags & kRfTexEnvCombineExt) != 0; }

// The texture coordinates of cell (c, r) in one of the level's sets.
struct CellCoords {
    // A is the corner at (c, r), B the one at (c + 1, r + 1). B may lie past the range of the
    // stored ramp, so that the cell is not stretched backward across a wrap.
    float uA, vA, uB, vB;
};
// Reads entries c + 1 and r + 1, so it may be called for cells only, not for the last row or
// column of points.
CellCoords RampCoords(const TLandscape& land, int L, int c, int r) {
    const float* u = land.LevelRampU[L];
    const float* v = land.LevelRampV[L];
    return {u[c], v[r], FarCoordinate(u[c], u[c + 1], 2.0f), FarCoordinate(v[r], v[r + 1], 2.0f)};
}
CellCoords WoodCoords(const TLandscape& land, int L, int c, int r) {
    const float* u = land.LevelWoodU[L];
    const float* v = land.LevelWoodV[L];
    return {u[c], v[r], FarCoordinate(u[c], u[c + 1], 1.0f), FarCoordinate(v[r], v[r + 1], 1.0f)};
}

// Binds unit 0's texture when it differs from the last one (closing the
// open batch first).
struct TextureSwitch {
    // No texture bound yet as far as this object knows, so the first Bind goes through. It does
    // not see bindings made elsewhere; use a new object for each pass.
    int32_t bound = -1;
    bool Bind(int32_t texture) {
        if (texture == bound) return false;
        // Cells already queued belong to the old texture and would be drawn with the new one if
        // the batch stayed open.
        CloseBatch();
        BindUnit(0, texture);
        bound = texture;
        return true;
    }
};

// Depth test and writes by a cell's shore code, switched when the code
// changes: equal without writes on the coast, less-or-equal with writes
// inland.
struct ShoreDepth {
    // No shore code is -1, so the first cell sets the state. Code that changes the depth state
    // behind this object must put -1 back.
    int last = -1;
    void For(int code) {
        if (code == last) return;
        CloseBatch();
        Depth(code != 0 ? GL_EQUAL : GL_LEQUAL, code == 0);
        last = code;
    }
};

// The four alpha bytes of a cell's corners.
uint32_t Alphas(bool a, bool b, bool c, bool d) {
    // The lowest byte is corner (c, r), then (c + 1, r), (c, r + 1) and (c + 1, r + 1). With only
    // b and d set, the right edge is opaque: 0xFF00FF00.
    return (a ? 0xFFu : 0u) | (b ? 0xFF00u : 0u) | (c ? 0xFF0000u : 0u) | (d ? 0xFF000000u : 0u);
}

// The per-cell records of the multi-type pass: a header (column, row,
// count) and per type its index (bits 26-30) and pixel mask.
std::vector<uint32_t>& MultiTypeRecords() {
    // One shared buffer that keeps its storage between calls, so a new fill seldom allocates. Its
    // user clears it first, and two users at once would overwrite each other.
    static std::vector<uint32_t> records;
    if (records.capacity() < 648) records.reserve(648);
    return records;
}

}  // namespace

// ---- The far colour map ----

void TLandscape::RenderColorMapLevel(int L) {
    if (L < 2 || L > 3 || FarTiles.count <= 0) return;
    SelectLevel(L);
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    // Reset to 0 after the pass, as other passes draw with the cache off.
    LandDraw.CornerCacheOn = 1;
    BeginPass(LandDraw.SecondaryFog ? 1 : 0, ShadingLevel);
    TextureSwitch tiles;
    tiles.Bind(FarTiles[0]);
    const float s = FarTexelScale;
    const int border = FarTileBorder, content = FarTileContent;
    // Texture span of a cell, which is 1 << L pixels wide. Tile and start come from the cell's
    // first corner alone, so a cell that crosses a tile edge reads on into the tile's border.
    const float extent = static_cast<float>(1 << L) * s;
    // A pixel's tile and its place in the tile, clamped to the tiles there are.
    auto place = [&](int pixel, int tiles, int size, int* tile) {
        // Pixels west or north of the map stay in tile 0 and run into its border, stopping one
        // texel short of its outer edge: with a border of 4, pixel -10 becomes -3 and reads texel
        // 1.
        if (pixel < 0) {
            *tile = 0;
            return std::max(pixel, 1 - border);
        }
        *tile = pixel / content;
        // Past the last tile the pixel stays counted from the map's start, so subtracting tileX *
        // content below still gives the place within the last tile. The limit keeps it inside that
        // tile's far border.
        if (*tile > tiles - 1) {
            *tile = tiles - 1;
            if (pixel >= size + border - 2) pixel = size + border - 2;
        }
        return pixel;
    };
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            if (Sel.Word(c, r) < 0) continue;
            uint32_t alphas = 0xFFFFFFFFu;
            if (L == 2) {
                // Level 2 fades at its ring through a stored alpha word per cell; a word of 0
                // means all four corners are transparent, so nothing needs drawing.
                alphas = RingFade[r * kLevelSide + c];
                if (alphas == 0) continue;
            }
            const Vec3f& p = Sel.Vert(c, r);
            int tileX, tileY;
            const int px = place(CellIndex(p.x * InvPixelSize), FarTilesX, FarMapW, &tileX);
            const int py = place(WorldToPixelY(p.y), FarTilesY, FarMapH, &tileY);
            const int index = tileY * FarTilesX + tileX;
            // FarTiles may hold fewer entries than the tile grid asks for; such cells are left
            // out.
            if (index < 0 || index >= FarTiles.count) continue;
            tiles.Bind(FarTiles[index]);
            // The border comes before the content in each tile. With a border of 4 and a content
            // of 248, pixel 500 lies in tile 2 and reads texel 4 + 500 - 496 = 8.
            const float u = s * static_cast<float>(border + px - tileX * content);
            const float v = s * static_cast<float>(border + py - tileY * content);
            EmitCell(c, r, u, v, u + extent, v + extent, alphas);
        }
    }
    EndPass();
    LandDraw.CornerCacheOn = 0;
}

// ---- Land types with transition masks ----

void TLandscape::RenderTypesMulti(int L) {
    if (L >= 3) return;
    // The masks need a second texture unit. Without one the types are blended by their corners
    // instead, which needs only one.
    if (!Multitexture()) {
        RenderTypeCorners(L, 0);
        return;
    }
    SelectLevel(L);
    const int B = 1 << L;
    // A cell of B pixels has B + 1 points a side, both edges included: 2, 3 or 5 for levels 0 to
    // 2. Neighbouring cells thus see the same types along their common edge.
    const int side = B + 1;
    const int w = SizeXpix(), h = SizeYpix();
    // A type map of another size than the height map is not read; all points then count as type 0.
    const bool haveTypes = w > 0 && h > 0 && TypeMap.SizeX == w && TypeMap.SizeY == h;
    std::vector<uint32_t>& records = MultiTypeRecords();
    records.clear();

    // 1, 2. The types under each cell, as records ordered by priority.
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            if (Sel.Word(c, r) < 0 || ShoreCode(Sel.Word(c, r)) == 1) continue;
            const int x0 = Sel.originColumn + c * B, y0 = Sel.originRow + r * B;
            // A cell has at most 25 points, so it can never have more than 25 types and 32 entries
            // are enough.
            int index[32];
            uint32_t mask[32];
            int n = 0;
            for (int j = 0; j < side; ++j) {
                for (int i = 0; i < side; ++i) {
                    int type = 0;
                    if (haveTypes) {
                        // Points beyond the map repeat its edge. The remapped type is cut to 5
                        // bits, which is also what fits in a record.
                        type = TypeRemap[L][*TypeMap.At(std::clamp(x0 + i, 0, w - 1), std::clamp(y0 + j, 0, h - 1)) & 31] & 31;
                    }
                    // Level 0 has 2 points a side but still uses rows of 3 bits, giving bits 0, 1,
                    // 3 and 4. So it shares the 3 x 3 mask patterns with level 1. Level 2 uses
                    // rows of 5, up to bit 24.
                    const int bit = L == 0 ? 3 * j + i : side * j + i;
                    int k = 0;
                    while (k < n && index[k] != type) ++k;
                    if (k == n) {
                        index[n] = type;
                        mask[n] = 0;
                        ++n;
                    }
                    mask[k] |= 1u << bit;
                }
            }
            if (n > 1) {
                // Sorts the lowest priority to the front, where it becomes the opaque base layer.
                // Only strictly greater entries swap, so types of equal priority keep the order in
                // which the scan met them. Index and mask must move together.
                for (int a = 0; a < n - 1; ++a) {
                    for (int b = 0; b < n - 1 - a; ++b) {
                        if (LandTypePriority[index[b]] > LandTypePriority[index[b + 1]]) {
                            std::swap(index[b], index[b + 1]);
                            std::swap(mask[b], mask[b + 1]);
                        }
                    }
                }
            }
            // Column 5, row 2 and 3 types give the header 0x30205. The header is followed by n
            // type words, and readers step n + 1 words to reach the next cell.
            records.push_back(static_cast<uint32_t>(c) | static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(n) << 16);
            for (int k = 0; k < n; ++k) records.push_back(static_cast<uint32_t>(index[k]) << 26 | (mask[k] & 0x3FFFFFFu));
        }
    }

    // 3. The base layer: each cell's first type, opaque.
    NoBlend();
    gl.Color3f(1.0f, 1.0f, 1.0f);
    LandDraw.CornerCacheOn = 0;
    BeginPass(LandDraw.SecondaryFog ? 1 : 0, ShadingLevel);
    TextureSwitch textures;
    ShoreDepth depth;
    int maxRecords = 0;
    for (size_t at = 0; at < records.size();) {
        const uint32_t header = records[at];
        const int c = static_cast<int>(header & 0xFF), r = static_cast<int>((header >> 8) & 0xFF);
        const int n = static_cast<int>((header >> 16) & 0xFF);
        maxRecords = std::max(maxRecords, n);
        // There is at least one type word behind each header, because a cell always has points, so
        // this read stays inside the vector.
        const int type = static_cast<int>(records[at + 1] >> 26) & 31;
        at += 1 + static_cast<size_t>(n);
        // Inland cells lay down the depth; coast cells draw only where it is already equal.
        depth.For(ShoreCode(Sel.Word(c, r)));
        textures.Bind(FieldTex[type]);
        const CellCoords k = RampCoords(*this, L, c, r);
        const float scale = FieldScale[type];
        EmitCell(c, r, k.uA * scale, k.vA * scale, k.uB * scale, k.vB * scale, 0xFFFFFFFFu);
    }
    EndPass();

    // 4. The further types through their masks on unit 1.
    if (maxRecords > 1) {
        // Both atlases hold 32 patterns across and 16 down, one for each 9-bit mask. The slots are
        // 4 texels wide in the first atlas and 8 in the wide one used for level 2.
        const int32_t atlas = L < 2 ? TexPatterns : TexPatternsWide;
        const float texelU = L < 2 ? 1.0f / 128.0f : 1.0f / 256.0f;
        const float texelV = L < 2 ? 1.0f / 64.0f : 1.0f / 128.0f;
        BindUnit(1, atlas);
        EnableUnit1(true);
        if (Combiners()) {
            // Unit 1 passes the land colour through unchanged and only multiplies the alphas,
            // doubling the result. A mask alpha of one half therefore already gives a fully opaque
            // corner.
            EnvMode(1, GL_COMBINE_ARB);
            EnvParameter(1, GL_COMBINE_RGB_ARB, GL_REPLACE);
            EnvParameter(1, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
            EnvParameter(1, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
            EnvParameter(1, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
            EnvParameter(1, GL_SOURCE1_ALPHA_ARB, GL_PREVIOUS_ARB);
            EnvScale(1, GL_RGB_SCALE_ARB, 1.0f);
            EnvScale(1, GL_ALPHA_SCALE, 2.0f);
            EnvMode(0, GL_COMBINE_ARB);
        } else {
            EnvMode(1, GL_MODULATE);
        }
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The base layer has settled the depth, so the further types draw only on the same surface
        // and leave its depth alone.
        Depth(GL_EQUAL, false);
        LandDraw.CornerCacheOn = 0;
        BeginPass(LandDraw.SecondaryFog ? 1 : 0, ShadingLevel);
        // Both units now derive their coordinates from the cell's ramp values through
        // TexCoordXform: entries 0 to 3 are offset and scale for u, then for v, on unit 0, and
        // entries 4 to 7 the same for unit 1.
        LandDraw.TexCoordMode = 3;
        float* x = LandDraw.TexCoordXform;
        // The row's u step: its first two coordinates, or past a wrap the
        // smaller of the next two steps.
        const float* ru = LevelRampU[L];
        float uStep = ru[1] - ru[0];
        if (std::fabs(uStep) > 1.0f) uStep = std::min(std::fabs(ru[2] - ru[1]), std::fabs(ru[3] - ru[2]));
        uStep = std::fabs(uStep);
        TextureSwitch layer;
        // Layer k of all cells is drawn before layer k + 1 of any, so in each cell the higher
        // priorities come out on top. Cells with fewer types drop out as k grows.
        for (int k = 1; k < maxRecords; ++k) {
            for (size_t at = 0; at < records.size();) {
                const uint32_t header = records[at];
                const int c = static_cast<int>(header & 0xFF), r = static_cast<int>((header >> 8) & 0xFF);
                const int n = static_cast<int>((header >> 16) & 0xFF);
                const size_t first = at + 1;
                at += 1 + static_cast<size_t>(n);
                if (n <= k) continue;
                const uint32_t record = records[first + static_cast<size_t>(k)];
                const int type = static_cast<int>(record >> 26) & 31;
                const uint32_t mask = record & 0x3FFFFFFu;
                layer.Bind(FieldTex[type]);
                const CellCoords cell = RampCoords(*this, L, c, r);
                const float scale = FieldScale[type];
                x[0] = 0.0f;
                x[1] = scale;
                x[2] = 0.0f;
                x[3] = scale;
                // Only the sign of the cell's own u step is used; its size comes from the whole
                // row's step, so all the cells of a row scale their mask alike.
                const float ownStep = cell.uB - cell.uA;
                const float du = ownStep > 0.0f ? uStep : -uStep;
                const float dv = cell.vB - cell.vA;
                const float span = static_cast<float>(B);
                // Scaled so that the mask window moves B texels over one cell, one per map pixel.
                // A zero step would divide by zero and gets scale 0.
                const float su = du != 0.0f ? span * texelU / du : 0.0f;
                const float sv = dv != 0.0f ? span * texelV / dv : 0.0f;
                auto window = [&](float startU, float startV) {
                    x[5] = su;
                    // The offset places the window's start at the cell's first corner. On level 1
                    // with uA = 0.5, uB = 0.75 and startU = 12.5, su is 2 / 128 / 0.25 = 0.0625
                    // and the offset 0.06640625. The far corner then reads 14.5 / 128, the third
                    // texel centre.
                    x[4] = startU * texelU - su * cell.uA;
                    x[7] = sv;
                    x[6] = startV * texelV - sv * cell.vA;
                    EmitCell(c, r, cell.uA, cell.vA, cell.uB, cell.vB, 0xFFFFFFFFu);
                };
                if (L < 2) {
                    // The low 5 mask bits choose the slot's column and the next 4 its row. The
                    // half texel starts the window on a texel centre, so mask points and map
                    // points coincide. A full mask of 511 starts at (124.5, 60.5).
                    window(4.0f * static_cast<float>(mask & 31) + 0.5f, 4.0f * static_cast<float>((mask >> 5) & 15) + 0.5f);
                    continue;
                }
                // Level 2: the 5 x 5 mask as four 3 x 3 quarters, each drawn
                // over the whole cell with its pattern on its own quarter.
                for (int q = 0; q < 4; ++q) {
                    // The quarters overlap in the middle row and column. The centre point, bit 12,
                    // falls in all four: as bit 8 of quarter 0 and as bit 0 of quarter 3.
                    const int row0 = (q & 2) ? 2 : 0, col0 = (q & 1) ? 2 : 0;
                    uint32_t quarter = 0;
                    for (int j = 0; j < 3; ++j) {
                        for (int i = 0; i < 3; ++i) {
                            if (mask & (1u << (5 * (row0 + j) + col0 + i))) quarter |= 1u << (3 * j + i);
                        }
                    }
                    // The type does not touch this quarter, so there is nothing to blend.
                    if (quarter == 0) continue;
                    // The window covers 5 texels of an 8-texel slot. Left quarters start at 2.5,
                    // so their points 0 to 2 read texels 2 to 4; right quarters start at 0.5, so
                    // points 2 to 4 reach the same texels.
                    window(8.0f * static_cast<float>(quarter & 31) + 2.5f - 2.0f * static_cast<float>(q & 1),
                           8.0f * static_cast<float>((quarter >> 5) & 15) + 2.5f - static_cast<float>(q & 2));
                }
            }
        }
        EndPass();
        // 5. Unit 1 off, the coordinates and combiners back at rest.
        EnableUnit1(false);
        LandDraw.TexCoordMode = 16;
        EnvMode(1, GL_MODULATE);
        EnvMode(0, GL_MODULATE);
    }
    Depth(GL_LEQUAL, true);
}

// ---- Land types by corner blending, and the detail masks ----

void TLandscape::RenderTypeCorners(int L, int m) {
    // m = 0 draws the land types themselves, m = 1 the first detail mask and any larger m the
    // second. A cell knows only the types at its four corners here, not those of the points
    // between them.
    if (L >= 3) return;
    SelectLevel(L);
    auto typeAt = [this, L](int c, int r) { return LevelType[L][r * kLevelSide + c] & 31; };
    const bool masks = m > 0;
    const int savedLight = LandDraw.LandLightByte;
    // What a cell draws with: its land type, or in the mask passes its
    // detail texture.
    auto keyAt = [&](int c, int r) {
        // In the mask passes the key is the detail texture, not the type: types that share a
        // detail texture count as equal and get no blend between them.
        const int type = typeAt(c, r);
        return masks ? DetailTex[DetailIndex[type] & 3][m == 1 ? 0 : 1] : FieldTex[type];
    };
    auto scaleOf = [&](int c, int r) { return masks ? (m == 1 ? 32.0f : 224.0f) : FieldScale[typeAt(c, r)]; };

    if (!masks) {
        gl.Color3f(1.0f, 1.0f, 1.0f);
        NoBlend();
        LandDraw.CornerCacheOn = 0;
        BeginPass(LandDraw.SecondaryFog ? 1 : 0, ShadingLevel);
    } else {
        LandDraw.GreyMode = 1;
        // The mask passes modulate a surface that is already lit, so light is held at full here
        // and the saved byte put back at the end.
        LandDraw.LandLightByte = 255;
        LandDraw.CornerCacheOn = 0;
        BeginPass(LandDraw.SecondaryFog ? 4 : 0, 0);
        // Multiplies what is on screen by the sum of the source's colour and alpha, so a mask of
        // half grey at half alpha changes nothing.
        Blend(GL_DST_COLOR, GL_SRC_ALPHA);
        Depth(GL_EQUAL, false);
    }
    TextureSwitch textures;
    ShoreDepth depth;
    auto draw = [&](int c, int r, int32_t texture, float scale, uint32_t alphas) {
        textures.Bind(texture);
        const CellCoords cell = RampCoords(*this, L, c, r);
        EmitCell(c, r, cell.uA * scale, cell.vA * scale, cell.uB * scale, cell.vB * scale, alphas);
    };
    for (int r = 0; r <= kLevelLastCell; ++r) {
        // The cell's own texture.
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = Sel.Word(c, r);
            if (word < 0 || ShoreCode(word) == 1) continue;
            if (!masks) {
                // Base cells need the depth state that fits their shore code; the mask passes keep
                // the equal test set above for all cells.
                depth.For(ShoreCode(word));
                draw(c, r, keyAt(c, r), scaleOf(c, r), 0xFFFFFFFFu);
            } else {
                const int32_t own = keyAt(c, r);
                // Unlike the opaque type layer, a mask weighs only at the corners that use it. The
                // calls below supply the other corners, so each corner gets full weight from
                // exactly one texture.
                draw(c, r, own, scaleOf(c, r),
                     Alphas(true, keyAt(c + 1, r) == own, keyAt(c, r + 1) == own, keyAt(c + 1, r + 1) == own));
            }
        }
        // The neighbours' textures blended in toward the corners they share.
        if (!masks) {
            // The row's base cells must be drawn before the state changes, as the neighbours blend
            // over them.
            CloseBatch();
            Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            Depth(GL_EQUAL, false);
            // The depth state was just changed without going through this object, so the next
            // row's first cell has to set it again.
            depth.last = -1;
        }
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = Sel.Word(c, r);
            if (word < 0 || ShoreCode(word) == 1) continue;
            const int32_t own = keyAt(c, r), right = keyAt(c + 1, r), lower = keyAt(c, r + 1),
                          lowerRight = keyAt(c + 1, r + 1);
            // One draw serves all the corners that share a texture. With own 1, right 2, lower 2
            // and lower right 3, this draws texture 2 with alphas 0x00FFFF00, the lower neighbour
            // is then already covered, and texture 3 follows with 0xFF000000.
            const bool a = right != own;
            if (a) {
                draw(c, r, right, masks ? scaleOf(c, r) : FieldScale[typeAt(c + 1, r)],
                     Alphas(false, true, lower == right, lowerRight == right));
            }
            const bool b = lower != own && !(a && lower == right);
            if (b) {
                draw(c, r, lower, masks ? scaleOf(c, r) : FieldScale[typeAt(c, r + 1)],
                     Alphas(false, false, true, lowerRight == lower));
            }
            // The last corner needs its own draw only if neither of the two draws above gave it
            // its texture.
            const bool coveredC = (a && lowerRight == right) || (b && lowerRight == lower);
            if (lowerRight != own && !coveredC) {
                draw(c, r, lowerRight, masks ? scaleOf(c, r) : FieldScale[typeAt(c + 1, r + 1)],
                     Alphas(false, false, false, true));
            }
        }
        if (!masks) {
            // Back to the base layer's state for the next row.
            CloseBatch();
            NoBlend();
        }
    }
    EndPass();
    // Restores the blending, depth and light that later passes start from, whichever kind of pass
    // ran.
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Depth(GL_LEQUAL, true);
    LandDraw.GreyMode = 0;
    LandDraw.LandLightByte = savedLight;
}

// ---- Shore layers ----

void TLandscape::RenderShoreLayer(int L, int, int32_t texture, int distanceAlpha, uint32_t shoreBits, float alphaScale) {
    if (L > 2) return;
    const bool multi = Multitexture();
    const int code = static_cast<int>((shoreBits & kVertexShoreMask) >> kVertexShoreShift);
    // With one texture unit only the layer for code 3 can be drawn; the others are left out.
    if (!multi && code != 3) return;
    SelectLevel(L);
    const uint32_t e = ColorToByte(alphaScale);
    // A single unit cannot combine the tile with the layer's own texture, so the tile is added to
    // the picture instead. The normal blend function is put back at the end.
    const bool additive = !distanceAlpha && !multi;
    if (additive) Blend(GL_SRC_ALPHA, GL_ONE);
    LandDraw.CornerCacheOn = 0;
    BeginPass(additive ? 3 : 1, ShadingLevel);

    const bool waves = !distanceAlpha && code == 3;
    float period = 0.0f, fade = 0.0f, frequency = 0.0f, phase = 0.0f;
    if (waves) {
        const int64_t P = WaterFragPrograms ? 32768 : 8192;
        fade = 16.0f * PixelSize;
        frequency = kTwoPi / (8.0f * PixelSize) * (WaterFragPrograms ? 0.66f : 1.0f);
        // The remainder is moved into 0 to P - 1, since C++ gives a negative remainder for a
        // negative time. At a quarter of the period, 2048 of 8192, the phase is a quarter turn.
        int64_t t = TimeNow(0) % P;
        if (t < 0) t += P;
        period = static_cast<float>(P);
        phase = kTwoPi * static_cast<float>(t) / period;
    }

    if (multi) {
        BindUnit(1, texture);
        EnableUnit1(true);
        if (distanceAlpha && Combiners()) {
            EnvMode(1, GL_COMBINE_ARB);
            EnvScale(1, GL_ALPHA_SCALE, 2.0f);
        } else {
            EnvMode(1, GL_MODULATE);
        }
        LandDraw.TexCoordMode = 2;
    }

    const Vec3f& eye = LandEyePos;
    const float eyeHeight = eye.z;
    // The radius of full strength grows with the eye's height, within 5 to 36 pixel sizes.
    const float N = std::clamp(eyeHeight * 20.0f, 5.0f * PixelSize, 36.0f * PixelSize);
    // 255 is passed through on its own because the shift divides by 256: 255 * 255 >> 8 would give
    // 254 and dim a full layer slightly.
    auto scaled = [e](uint32_t byte) { return e == 255 ? byte : (byte * e) >> 8; };
    TextureSwitch tiles;
    float* x = LandDraw.TexCoordXform;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = Sel.Word(c, r);
            if (word < 0) continue;
            const int own = ShoreCode(word);
            // Codes 2 and 3 both pass whichever layer is drawn; the corner test below then fades
            // the layer out toward corners of another code.
            if (own != 2 && own != 3) continue;
            const int corners[4][2] = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
            uint32_t g;
            if (waves) {
                g = 255;
            } else {
                const Vec3f& p = Sel.Vert(c, r);
                const float dx = p.x - eye.x, dy = p.y - eye.y;
                const float d2 = eyeHeight * eyeHeight + dx * dx + dy * dy;
                // Full strength inside N, then falling with the square of the distance: at 2N it
                // is a quarter. The eye's height counts as part of the distance.
                g = d2 <= N * N ? 255u : ColorToByte(N * N / d2);
            }
            uint32_t alphas = 0;
            bool visible = false;
            for (int k = 0; k < 4; ++k) {
                const uint32_t byte = ShoreCode(Sel.Word(corners[k][0], corners[k][1])) == code ? scaled(g) : 0u;
                alphas |= byte << (8 * k);
                visible = visible || byte > 1;
            }
            if (waves) {
                // For the waves the corner codes and the layer's strength only decide whether the
                // cell is drawn at all; its alphas are then built afresh from the wave.
                if (!visible) continue;
                alphas = 0;
                for (int k = 0; k < 4; ++k) {
                    const Vec3f& p = Sel.Vert(corners[k][0], corners[k][1]);
                    // The sine moves this between 0.9 and 1.1. It depends on world position only,
                    // so cells sharing a corner get the same value there and no seam shows.
                    float v = (FastSin((p.x + p.y) * frequency + phase) + 1.0f) * 0.5f * 0.2f + 0.9f;
                    const float dx = p.x - eye.x, dy = p.y - eye.y;
                    const float d = FastSqrt(dx * dx + dy * dy);
                    if (d > fade - 4.0f * PixelSize) {
                        // Blends the wave toward a steady 1 with distance. At d = fade, t is 0.5
                        // and a crest of 1.1 becomes 1.05; from 1.5 fade on the waves are gone.
                        const float t = std::clamp((d - fade * 0.5f) / fade, 0.0f, 1.0f);
                        v = t + (1.0f - t) * v;
                    }
                    alphas |= static_cast<uint32_t>(ColorToByte(v)) << (8 * k);
                }
            }
            tiles.Bind(LevelTileTex[L][r * kLevelSide + c]);
            const CellCoords wood = WoodCoords(*this, L, c, r);
            if (multi) {
                // Unit 1 follows the ramp set over the cell; the waves run
                // four times as fast, their offsets those of the plain ramp.
                // Made per cell, not per tile change: within a tile it is the
                // same transform, and where tiles share a texture this keeps
                // the ramp's own values instead of the last tile's.
                const CellCoords ramp = RampCoords(*this, L, c, r);
                const float k = waves ? 4.0f : 1.0f;
                // Maps this cell's wood coordinates to its ramp coordinates. For wood 0.25 to 0.5
                // and ramp 1.0 to 1.5 the scale is 2 and the offset 0.5, so both corners match. A
                // wood step of zero would divide by zero.
                const float su = (ramp.uB - ramp.uA) / (wood.uB - wood.uA);
                const float sv = (ramp.vB - ramp.vA) / (wood.vB - wood.vA);
                x[5] = su * k;
                x[4] = ramp.uA - wood.uA * su;
                x[7] = sv * k;
                x[6] = ramp.vA - wood.vA * sv;
            }
            EmitCell(c, r, wood.uA, wood.vA, wood.uB, wood.vB, alphas);
        }
    }
    EndPass();
    if (multi) EnableUnit1(false);
    // Left in the transform mode, the next pass would apply this layer's last offsets to its own
    // cells.
    LandDraw.TexCoordMode = 16;
    if (additive) Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// ---- Shore relief ----

void TLandscape::RenderShoreRelief(int L, int dim) {
    // The relief samples each tile twice in one pass and mixes colour with alpha, so it needs both
    // extensions; without them nothing is drawn.
    if (L > 2 || !Multitexture() || !Combiners()) return;
    SelectLevel(L);
    const int savedLight = LandDraw.LandLightByte;
    const int savedSecondary = LandDraw.SecondaryFog;
    // The relief is drawn without the land's light and without secondary fog; both settings are
    // restored at the end.
    LandDraw.LandLightByte = 255;
    LandDraw.SecondaryFog = 0;
    // Saves the texture environments and bindings, since the combiner setup below touches many of
    // them on both units.
    gl.PushAttrib(GL_TEXTURE_BIT);
    LandDraw.CornerCacheOn = 0;
    BeginPass(2, 0);

    BindUnit(0, TexWater);
    BindUnit(1, TexWater);
    EnableUnit1(true);
    // Unit 0 yields the tile's alpha times the corner alpha as a grey colour. Unit 1 multiplies
    // that by the tile's colour and gives its own texture alpha times the corner alpha as the
    // result's alpha. The slight shift between the two samples makes edges in the tile stand out.
    EnvMode(0, GL_COMBINE_ARB);
    EnvParameter(0, GL_COMBINE_RGB_ARB, GL_MODULATE);
    EnvParameter(0, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
    EnvParameter(0, GL_OPERAND0_RGB_ARB, GL_SRC_ALPHA);
    EnvParameter(0, GL_SOURCE1_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    EnvParameter(0, GL_OPERAND1_RGB_ARB, GL_SRC_ALPHA);
    EnvParameter(0, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
    EnvParameter(0, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
    EnvMode(1, GL_COMBINE_ARB);
    EnvParameter(1, GL_COMBINE_RGB_ARB, GL_MODULATE);
    EnvParameter(1, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
    EnvParameter(1, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    EnvParameter(1, GL_SOURCE1_RGB_ARB, GL_PREVIOUS_ARB);
    EnvParameter(1, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
    EnvParameter(1, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    EnvParameter(1, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
    EnvParameter(1, GL_SOURCE1_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);

    // The two units' coordinates shifted apart toward and away from the sun.
    float sx = SunState.toSun.x, sy = SunState.toSun.y;
    const float length = std::sqrt(sx * sx + sy * sy);
    // With the sun almost overhead the direction is not normalised, so the shift shrinks to nearly
    // nothing instead of pointing at random.
    if (length > 0.001f) {
        sx /= length;
        sy /= length;
    }
    sx *= 0.0088125f;
    sy *= 0.0088125f;
    float* x = LandDraw.TexCoordXform;
    // Unit 0 moves by (sx, -sy) and unit 1 by the opposite; v is negated because rows run south.
    // For a sun due east the two samples lie 0.017625 apart in u.
    x[0] = sx;
    x[1] = 1.0f;
    x[2] = -sy;
    x[3] = 1.0f;
    x[4] = -sx;
    x[5] = 1.0f;
    x[6] = sy;
    x[7] = 1.0f;
    LandDraw.TexCoordMode = 3;

    // Both units were bound to TexWater above, so cells of that tile need no switch.
    int32_t bound = TexWater;
    const uint32_t alpha = dim ? 63u : 255u;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = Sel.Word(c, r);
            if (word < 0) continue;
            const int code = ShoreCode(word);
            if (code != 2 && code != 3) continue;
            const int32_t tile = LevelTileTex[L][r * kLevelSide + c];
            // Both units sample the same tile, so they must change together and only after the
            // open batch is closed.
            if (tile != bound) {
                CloseBatch();
                BindUnit(0, tile);
                BindUnit(1, tile);
                bound = tile;
            }
            const CellCoords wood = WoodCoords(*this, L, c, r);
            // Copies the same alpha to all four corners: 63 becomes 0x3F3F3F3F, about a quarter of
            // full strength.
            EmitCell(c, r, wood.uA, wood.vA, wood.uB, wood.vB, alpha * 0x01010101u);
        }
    }
    EndPass();
    LandDraw.TexCoordMode = 16;
    EnableUnit1(false);
    gl.PopAttrib();
    // The pop restored unit 0's binding: TexWater, the first bound.
    RenderManager.glState.boundTexture = static_cast<uint32_t>(TexWater);
    LandDraw.LandLightByte = savedLight;
    LandDraw.SecondaryFog = savedSecondary;
}

// ---- Noise layers ----

void TLandscape::RenderNoiseLayer(int count, int kind) {
    // Works on the level the caller has already selected, as it does not call SelectLevel itself.
    // A count above 1 adds the fine layer on level 0.
    if (count < 1) return;
    const bool water = kind == 28;
    const int savedSecondary = LandDraw.SecondaryFog;
    // The picture is multiplied by source colour plus source alpha. The cells carry an alpha of
    // about one half, so a half-grey texel leaves the ground as it is, lighter texels brighten it
    // and darker ones dim it.
    Blend(GL_DST_COLOR, GL_SRC_ALPHA);
    gl.Disable(GL_ALPHA_TEST);
    gl.DepthMask(GL_FALSE);
    LandDraw.SecondaryFog = 0;
    LandDraw.CornerCacheOn = 1;
    BeginPass(savedSecondary ? 4 : 0, LandDraw.ShadingLevel);
    gl.Color3f(1.0f, 1.0f, 1.0f);
    const int L = Sel.level;

    const int64_t now = TimeNow(0);
    float g = 0.0f, f = 0.0f;
    // Drift of the water texture, from 0 up to 1 over the time span, or 0 to 7 once f is
    // multiplied. The jump back is a whole number of repeats and so does not show. Maps with a
    // negative temperature keep the pattern still.
    if (water && MapTemperature >= 0) {
        g = static_cast<float>(now % 300000) * 3.3333333e-6f;
        f = static_cast<float>(now % 200000) * 5e-6f;
    }
    auto radius = [](float r) {
        const float scale = Camera.uniformScale;
        // Undoes the camera's scale and offset, so a reach given in scaled units becomes a world
        // distance: 375 at scale 2 and offset 0 is 187.5. A scale of zero or less leaves the reach
        // unchanged.
        const float mapped = scale > 0.0f ? (r - Camera.uniformOffset) / scale : r;
        return mapped;
    };
    auto frame = [&](int64_t step) {
        if (!water) return TexShadeNoise;
        // Each frame shows for step clock units and the cycle then repeats; with 8 frames, time
        // 1110 and step 111 give frame 2. Without frames the still noise texture is used.
        if (WaterFrames > 0) return TexWaterFrame[static_cast<int>((now / step) % WaterFrames)];
        return TexWaterNoise;
    };
    int lastCode = -1;
    auto pass = [&](int lo, int hi, float reach, float from, float to, int32_t texture) {
        CloseBatch();
        BindUnit(0, texture);
        // One pixel size is added because the test below looks only at the cell's first corner.
        const float R = radius(reach) + PixelSize;
        gl.DepthFunc(water ? GL_LESS : GL_EQUAL);
        // The depth function was just reset, so the first water cell has to set it again for its
        // code.
        lastCode = -1;
        for (int r = lo; r <= hi; ++r) {
            for (int c = lo; c <= hi; ++c) {
                const int32_t word = Sel.Word(c, r);
                if (word < 0) continue;
                const int code = ShoreCode(word);
                // Tile textures are looked up only below level 3; on level 3 the shore code alone
                // decides.
                const int32_t tile = L < 3 ? LevelTileTex[L][r * kLevelSide + c] : 0;
                if (!water) {
                    if ((L < 3 && tile == TileTexWater) || code == 1) continue;
                } else {
                    if ((L < 3 && tile == TileTexLand) || code == 0) continue;
                }
                const Vec3f& p = Sel.Vert(c, r);
                const float dx = p.x - LandEyePos.x, dy = p.y - LandEyePos.y, dz = p.z - LandEyePos.z;
                // Height counts at half its value: an eye 200 above the point adds as much as 100
                // sideways. Cells out of reach get no noise.
                if (dz * dz * 0.25f + dx * dx + dy * dy > R * R) continue;
                // Cells of code 1 test for equal depth and the other water cells for less, so the
                // batch has to be closed between the two kinds.
                if (water && code != lastCode) {
                    CloseBatch();
                    gl.DepthFunc(code == 1 ? GL_EQUAL : GL_LESS);
                    lastCode = code;
                }
                EmitCell(c, r, from, from, to, to, 0x7F7F7F7Fu);
            }
        }
    };
    const float level = static_cast<float>(L + 1);
    // The fine layer covers only the middle cells of the finest level, where the eye is near
    // enough to see it. On land it repeats 28 times per cell against 4 for the coarse layer.
    if (L == 0 && count > 1) {
        if (water) {
            pass(8, 24, DetailRadius[3], f * 7.0f, 7.0f * level + 7.0f * f, frame(76));
        } else {
            pass(8, 24, DetailRadius[1], 0.0f, 28.0f * level, frame(76));
        }
    }
    if (water) {
        // The repeats per cell grow with L + 1 while cells double in size: the land pattern keeps
        // its world size from level 0 to 1, with 4 and then 8 repeats, and is coarser on level 2,
        // with 12 and not 16.
        pass(0, kLevelLastCell, DetailRadius[2], g, 2.0f * level + g, frame(111));
    } else {
        pass(0, kLevelLastCell, DetailRadius[0], 0.0f, 4.0f * level, frame(111));
    }
    EndPass();
    // Brings cache, depth, blending, alpha test and fog back to the state the other passes start
    // from; the fog was cleared above only after its value had been saved.
    LandDraw.CornerCacheOn = 0;
    Depth(GL_LEQUAL, true);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_ALPHA_TEST);
    LandDraw.SecondaryFog = savedSecondary;
}
