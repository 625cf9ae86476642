// The classic forest: the wooded cells of levels 0 and 1 drawn again as
// stacked shells lifted along the grid's up vector, their alpha-tested wood
// texels forming a volume of tree tops. Interior cells are drawn whole; the
// forest's edge cells are cut by mask textures (two or three wooded
// corners) or, on level 1 with two texture units, by the mini-mask atlas of
// their 3 x 3 pixels.
#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "land/passes/PassState.h"
#include "landrender/terrain/RenderSupportTL.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include <algorithm>

using namespace landpass;

namespace {

// Shell heights: 16 m x 0.25, 0.55, 0.75, 0.9 and 1.0.
const float kShellHeight[5] = {4.0f, 8.8f, 12.0f, 14.4f, 16.0f};

// By 8 wood(c, r + 1) + 4 wood(c + 1, r + 1) + 2 wood(c + 1, r) + wood(c, r):
// -1 no shell, -2 interior, 0..3 an edge turned that many quarters.
const int kEdgeTable[16] = {-1, -1, -1, 0, -1, -1, 3, 0, -1, 1, -1, 1, 2, 2, 3, -2};

// The flag alone is not enough, since the unit switching also needs the entry point to be loaded.
bool Multitexture() { return (RenderFlags & kRfARBMultitextureExt) != 0 && GLProcs.glActiveTextureARB; }

}  // namespace

// Packs a 3 x 3 wood pattern (bit 3 * row + column) into two mask indices: the low byte from rows
// 0 and 1, the high byte from rows 1 and 2. Both use the same bit layout, so the middle row
// appears in each. With only the centre pixel wooded, A = 16, the low byte is 18 and the high byte
// 132.
uint16_t ForestMiniMaskEntry(int A) {
    A &= 511;
    const int low = (A & 0x30) | ((A & 2) ? 132 : 0) | 8 * (A & 1) | 64 * ((A >> 2) & 1) | ((A >> 3) & 3);
    const int high = ((A & 0x10) ? 132 : 0) + 64 * ((A >> 5) & 1) + 16 * ((A >> 7) & 3) + 8 * ((A >> 3) & 1) +
                     ((A >> 6) & 3);
    return static_cast<uint16_t>((low & 0xFF) | (high & 0xFF) << 8);
}

// Sorts the cells of the selected level into interior ones and edge ones. It reads Sel and
// ForestMiniMaskMode, so both must be set first. What an edge entry's two bytes mean depends on
// that mode, and DrawShellEdges has to read them under the same one.
void TLandscape::ClassifyForestCells() {
    ForestInteriorCount = ForestEdgeCount = 0;
    const int L = Sel.level;
    const int w = SizeXpix(), h = SizeYpix();
    // If the type map does not match the map's size, the mini-mask branch finds no wood and lists
    // no cells.
    const bool haveTypes = w > 0 && h > 0 && TypeMap.SizeX == w && TypeMap.SizeY == h;
    auto wood = [this, L](int c, int r) { return IsWoodType(LevelType[std::min(L, 2)][r * kLevelSide + c]); };
    int run = 0;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        run = 0;
        for (int c = 0; c <= kLevelLastCell; ++c) {
            // A negative word marks a cell that is left out; it also ends the current run.
            if (Sel.Word(c, r) < 0) {
                run = 0;
                continue;
            }
            int code;
            uint16_t miniMasks = 0;
            if (ForestMiniMaskMode) {
                const Vec3f& p = Sel.Vert(c, r);
                const int c0 = CellIndex(p.x * InvPixelSize) + 1, r0 = WorldToPixelY(p.y);
                int A = 0;
                for (int j = 0; j < 3 && haveTypes; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        // At the map's border the outermost pixels are repeated instead of reading
                        // past the type map.
                        const int x = std::clamp(c0 - 1 + i, 0, w - 1), y = std::clamp(r0 + j, 0, h - 1);
                        if (IsWoodType(*TypeMap.At(x, y) & 31)) A |= 1 << (3 * j + i);
                    }
                }
                // All nine pixels wooded is an interior cell, none is no shell, and a mixture is
                // an edge cut by the two masks.
                code = A == 511 ? -2 : A != 0 ? 0 : -1;
                if (code == 0) miniMasks = ForestMiniMaskEntry(A);
            } else {
                // Wood at (c, r) and (c + 1, r) only gives index 3, which is turn 0 with the
                // two-corner mask. A single wooded corner, or two opposite ones (5 and 10), gets
                // no shell.
                const int index = 8 * wood(c, r + 1) + 4 * wood(c + 1, r + 1) + 2 * wood(c + 1, r) + wood(c, r);
                code = kEdgeTable[index];
                // 3, 6, 9 and 12 are the pairs of neighbouring corners; the other indices that
                // reach this with an edge code have three wooded corners.
                if (code >= 0) miniMasks = (index == 3 || index == 6 || index == 9 || index == 12) ? 2 : 3;
            }
            if (code == -1) {
                run = 0;
                continue;
            }
            if (code == -2) {
                // Runs of at most 6 in a row; each cell is still drawn alone.
                if (run == 0 || run == 6) {
                    ForestInterior[ForestInteriorCount++] = TForestCell{static_cast<uint8_t>(c), static_cast<uint8_t>(r), 1, 0};
                    run = 1;
                } else {
                    // The first cell of a run counts its length, and it lies exactly 'run' entries
                    // back because interior cells are appended in order. A run of three has the
                    // codes 3, 0, 0.
                    ForestInterior[ForestInteriorCount - run].code++;
                    ForestInterior[ForestInteriorCount++] = TForestCell{static_cast<uint8_t>(c), static_cast<uint8_t>(r), 0, 0};
                    ++run;
                }
                continue;
            }
            run = 0;
            // With mini masks the two bytes are the low and high mask index; otherwise they are
            // the quarter turns and the mask kind, 2 or 3.
            ForestEdges[ForestEdgeCount++] =
                TForestCell{static_cast<uint8_t>(c), static_cast<uint8_t>(r), static_cast<uint8_t>(ForestMiniMaskMode ? miniMasks & 0xFF : code),
                            static_cast<uint8_t>(ForestMiniMaskMode ? miniMasks >> 8 : miniMasks)};
        }
    }
}

// Draws one shell: the interior cells in a single pass, then the edge cells. The cell lists and
// ShellTexture must already be set for this level and shell.
void TLandscape::DrawShellLayer(float height, int fullAlpha) {
    const int L = Sel.level;
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    BindUnit(0, ShellTexture);
    Depth(GL_LEQUAL, true);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    LandDraw.CornerCacheOn = 1;
    BeginPass(1, ShadingLevel);
    // The offset follows BeginPass, which sets it to 0.
    HGridTCL.SetOffset(height);
    // The wood repeats once across a level 0 cell and twice across a level 1 cell, which is twice
    // as wide, so its texels keep their size on the ground.
    const float n = static_cast<float>(L + 1);
    const float uv[8] = {0.0f, 0.0f, n, 0.0f, 0.0f, n, n, n};
    for (int i = 0; i < ForestInteriorCount; ++i) {
        const TForestCell& cell = ForestInterior[i];
        // The fade word is inverted: a byte of 0 in RingFade becomes alpha 255 at that corner.
        const uint32_t alphas = fullAlpha ? 0xFFFFFFFFu : ~RingFade[cell.row * kLevelSide + cell.column];
        EmitCellUV(cell.column, cell.row, uv, alphas);
    }
    EndPass();
    DrawShellEdges(height, fullAlpha);
}

// Draws the edge cells of one shell in one of two ways. With mini masks, unit 1 multiplies the
// wood by a mask in a single pass. Otherwise a mask first writes depth alone, and the wood is then
// drawn where that depth matches.
void TLandscape::DrawShellEdges(float height, int fullAlpha) {
    if (ForestEdgeCount == 0) return;
    const int L = Sel.level;
    const float n = static_cast<float>(L + 1);
    const float whole[8] = {0.0f, 0.0f, n, 0.0f, 0.0f, n, n, n};
    auto alphasOf = [&](const TForestCell& cell) {
        return fullAlpha ? 0xFFFFFFFFu : ~RingFade[cell.row * kLevelSide + cell.column];
    };

    if (ForestMiniMaskMode) {
        EnableUnit1(true);
        // With bit 4 gone, EmitLandTexCoord feeds both units, and bit 1, set by
        // RenderForestShells, applies the transform below to unit 1.
        LandDraw.TexCoordMode &= ~16;
        LandDraw.CornerCacheOn = 1;
        BeginPass(1, ShadingLevel);
        HGridTCL.SetOffset(height);
        float* x = LandDraw.TexCoordXform;
        for (int i = 0; i < ForestEdgeCount; ++i) {
            const TForestCell& cell = ForestEdges[i];
            const int indices[2] = {cell.code, cell.mask};
            // A cell is drawn up to twice, once for each of its mask indices; index 0 or an empty
            // slot draws nothing.
            for (int k = 0; k < 2; ++k) {
                const int index = indices[k];
                if (index == 0 || MiniMaskSlots[index].slot == 0) continue;
                // A new transform for each mask: no corner colour is kept.
                CornerCache.Reset();
                x[4] = MiniMaskSlots[index].u;
                x[5] = 0.0625f;
                // The cell's v runs from 0 to n. For n = 2 the second mask is moved by 1/32, which
                // is one unit of v at this scale, so its slot starts halfway across the cell.
                x[6] = MiniMaskSlots[index].v - (k == 1 ? n / 64.0f : 0.0f);
                x[7] = 0.03125f;
                EmitCellUV(cell.column, cell.row, whole, 0xFFFFFFFFu);
            }
        }
        EndPass();
        EnableUnit1(false);
        LandDraw.TexCoordMode |= 16;
        return;
    }

    // 1. Depth where the mask is opaque, no colour.
    const bool noise = ForestNoiseOn;
    // The noise unit would alter the alpha that the test compares, so the mask is drawn without
    // it.
    if (noise) EnableUnit1(false);
    // This blend keeps the colour buffer as it is, while fragments that pass the alpha test still
    // write depth.
    Blend(GL_ZERO, GL_ONE);
    // The cache stays off for the second step too, as neither BeginPass nor EndPass changes it.
    LandDraw.CornerCacheOn = 0;
    BeginPass(0, ShadingLevel);
    HGridTCL.SetOffset(height);
    const int32_t masks[2] = {TexWoodMask2, TexWoodMask3};
    for (int m = 0; m < 2; ++m) {
        bool bound = false;
        for (int i = 0; i < ForestEdgeCount; ++i) {
            const TForestCell& cell = ForestEdges[i];
            if (cell.mask != 2 + m) continue;
            if (!bound) {
                // A texture cannot be changed inside glBegin and glEnd, so triangles batched under
                // the previous mask are finished first.
                CloseBatch();
                BindUnit(0, masks[m]);
                bound = true;
            }
            // The unit square turned 'code' quarters: (u, v) -> (1 - v, u).
            float ua = 0.0f, va = 0.0f, ub = 1.0f, vb = 1.0f;
            for (int q = 0; q < cell.code; ++q) {
                const float a = ua, b = ub;
                ua = 1.0f - va;
                va = a;
                ub = 1.0f - vb;
                vb = b;
            }
            float uv[8] = {ua, va, 0, 0, 0, 0, ub, vb};
            // Only the diagonal was turned, and the sign tells whether the turn was even or odd.
            // One quarter gives (1, 0) and (0, 1) with a negative product, so (c + 1, r) takes (1,
            // 1) and (c, r + 1) takes (0, 0).
            if ((vb - va) * (ub - ua) >= 0.0f) {
                uv[2] = ub, uv[3] = va, uv[4] = ua, uv[5] = vb;
            } else {
                uv[2] = ua, uv[3] = vb, uv[4] = ub, uv[5] = va;
            }
            EmitCellUV(cell.column, cell.row, uv, 0xFFFFFFFFu);
        }
    }
    EndPass();

    // 2. The layer's texture where the mask left its depth.
    if (noise) EnableUnit1(true);
    BindUnit(0, ShellTexture);
    // The equal test works only because this step uses the same cells and the same height as the
    // mask step.
    Depth(GL_EQUAL, false);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    BeginPass(1, ShadingLevel);
    HGridTCL.SetOffset(height);
    for (int i = 0; i < ForestEdgeCount; ++i) {
        const TForestCell& cell = ForestEdges[i];
        EmitCellUV(cell.column, cell.row, whole, alphasOf(cell));
    }
    EndPass();
    // Later shells expect depth writes and the ordinary test again.
    Depth(GL_LEQUAL, true);
}

// Draws the forest of level 0 or 1, one shell after another from the lowest up. The level is
// selected and its cells classified once, and the lists then serve all shells. Texture units,
// coordinate mode, grid offset and polygon offset are put back at the end, while the alpha test is
// left on.
void TLandscape::RenderForestShells(int L) {
    if (L < 0 || L > 1) return;
    SelectLevel(L);
    ForestMiniMaskMode = L >= 1 && Multitexture() && TexMiniMaskAtlas != 0 ? 1 : 0;
    ClassifyForestCells();

    // The side faces: their state is set, and nothing is drawn for them.
    Depth(GL_LEQUAL, true);
    BindUnit(0, TexSideWood);
    gl.Color4f(LandLightLevelHalf, LandLightLevelHalf, LandLightLevelHalf, 0.5f);
    gl.Disable(GL_ALPHA_TEST);
    gl.DepthMask(GL_FALSE);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_ALPHA_TEST);

    // The render manager's polygon offset, for fill and lines.
    const GLStateCache& state = RenderManager.glState;
    gl.PolygonOffset(state.offsetFactor, state.offsetUnits);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.Enable(GL_POLYGON_OFFSET_LINE);
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    // The wood modulated by that colour, its alpha kept for the test: the
    // objects drawn since the first pass may have left unit 0 in another
    // mode (GL_DECAL takes the vertex alpha and fills the gaps).
    EnvMode(0, GL_MODULATE);

    // Noise belongs to level 0 and mini masks to level 1, so the two never compete for unit 1.
    ForestNoiseOn = L == 0 && ForestLevel > 1 && Multitexture() && (RenderFlags & kRfTexEnvCombineExt) ? 1 : 0;
    float* x = LandDraw.TexCoordXform;
    if (ForestNoiseOn) {
        BindUnit(1, TexForestNoise);
        EnableUnit1(true);
        EnvMode(1, GL_COMBINE_ARB);
        // The doubled output lets the noise brighten as well as darken the wood.
        EnvScale(1, GL_RGB_SCALE_ARB, 2.0f);
        EnvScale(1, GL_ALPHA_SCALE, 2.0f);
        EnvMode(0, GL_COMBINE_ARB);
        x[4] = x[6] = 0.0f;
        x[5] = x[7] = 32.0f;
        // Bit 4 is clear, so both units get coordinates; only unit 1 is transformed, with 32
        // repeats of the noise across a cell.
        LandDraw.TexCoordMode = 2;
    }
    if (ForestMiniMaskMode) {
        BindUnit(1, TexMiniMaskAtlas);
        EnvMode(1, GL_MODULATE);
        // Unit 1 is prepared but kept off, because interior cells need no mask; DrawShellEdges
        // switches it on for the edge cells only.
        EnableUnit1(false);
        LandDraw.TexCoordMode = 16 | 2;
    }

    for (int j = 0; j < 5; ++j) {
        bool drawn, full;
        if (L == 0) {
            // At ForestLevel 0, level 0 draws shells 0, 2 and 4, and only the top one at full
            // alpha. Above that it draws all five, with 1 and 3 still fading by RingFade.
            drawn = (j % 2 == 0) || ForestLevel > 0;
            full = j == 4 || ((j == 0 || j == 2) && ForestLevel > 0);
        } else {
            // Level 1 draws the top shell alone at ForestLevel 0 and shells 0, 2 and 4 above it,
            // at full alpha.
            drawn = j == 4 || ((j == 0 || j == 2) && ForestLevel > 0);
            full = true;
        }
        if (!drawn) continue;
        ShellTexture = (j == 4 && ForestLevel == 0) ? TexWood[2] : TexWood[j];
        // The noise shifts by a quarter for each shell, 0.5 for shell 2, so that neighbouring
        // shells do not show the same pattern one above the other.
        if (ForestNoiseOn) x[4] = x[6] = 0.25f * static_cast<float>(j);
        DrawShellLayer(kShellHeight[j], full ? 1 : 0);
    }

    if (ForestNoiseOn) {
        LandDraw.TexCoordMode = 16;
        EnvMode(1, GL_MODULATE);
        EnvMode(0, GL_MODULATE);
        EnableUnit1(false);
    }
    // Also clears the unit 1 bit that the mini masks set, which would otherwise carry over into
    // later passes.
    LandDraw.TexCoordMode = 16;
    HGridTCL.offset.SetXYZ(0.0f, 0.0f, 0.0f);
    gl.Color3f(LandLightLevel, LandLightLevel, LandLightLevel);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.Disable(GL_POLYGON_OFFSET_LINE);
    // Keeps the render manager's record in step with the two disables above.
    RenderManager.glState.offsetOn = 0;
    gl.Enable(GL_ALPHA_TEST);
}
