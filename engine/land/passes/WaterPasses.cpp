// The classic path's shore codes of the grid cells, the coast depth pass
// (the coast cells' depth laid from their colour tiles' alpha before the
// land types are drawn with an equal-depth test) and the water surface pass.
#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "land/passes/PassState.h"
#include "render/gl/GL.h"

#include <algorithm>

using landpass::FarCoordinate;

namespace {

// The vertex-word bits of a water class: 28 open water, 30 beach land,
// 31 surf; everything else inland.
uint32_t ShoreBits(int waterClass) {
    // The water pass draws each nonzero code and writes depth for 1 only; the coast depth pass
    // takes 2 and 3.
    switch (waterClass) {
    case 28: return 1u << kVertexShoreShift;
    case 30: return 2u << kVertexShoreShift;
    case 31: return 3u << kVertexShoreShift;
    default: return 0;
    }
}

// Works on the unsigned word so that the sign bit, which the passes test to skip a cell, cannot
// spread in the shift.
int ShoreCode(int32_t word) { return static_cast<int>((static_cast<uint32_t>(word) & kVertexShoreMask) >> kVertexShoreShift); }

// The four light bytes of a cell's corners as one word (the frame's byte
// four times at shading level 0).
uint32_t CornerLights(const TLevelSelection& s, int c, int r) {
    const uint32_t frame = static_cast<uint32_t>(LandDraw.LandLightByte) & 0xFFu;
    if (LandDraw.ShadingLevel <= 0) return frame * 0x01010101u;
    const int corners[4][2] = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) {
        uint32_t b = (static_cast<uint32_t>(s.Word(corners[k][0], corners[k][1])) & kVertexLightMask) >> kVertexLightShift;
        // A zero byte means the corner has no light of its own and takes the frame's. Corners
        // 0x40, 0, 0x60, 0x70 with a frame byte of 0x80 give 0x70608040, the first corner lowest.
        if (b == 0) b = frame;
        word |= b << (8 * k);
    }
    return word;
}

}  // namespace

int TLandscape::CellWaterClass(int L, int x, int y, int inside) const {
    auto pixelClass = [this, inside](int px, int py) {
        if (!inside) {
            px = std::clamp(px, 0, std::max(SizeXpix() - 1, 0));
            py = std::clamp(py, 0, std::max(SizeYpix() - 1, 0));
        }
        const int code = TypeMap.Inside(px, py) ? (*TypeMap.At(px, py) & 31) : 0;
        // A type whose field scale is below 1 counts as beach whatever its code; a pixel outside
        // the type map has code 0.
        return FieldScale[code] < 1.0f ? 30 : code;
    };
    if (L == 0) return pixelClass(x, y);
    const int B = 1 << L;
    int water = 0, beach = 0, surf = 0;
    for (int j = 0; j < B; ++j) {
        for (int i = 0; i < B; ++i) {
            const int k = pixelClass(x + i, y + j);
            if (k >= 28 && k <= 31) ++water;
            if (k == 30) ++beach;
            if (k == 31) ++surf;
        }
    }
    // A single beach or surf pixel outranks all open water and land in the block, and a tie goes
    // to surf: 28, 28, 30, 31 gives 31. Code 29 counts as water only.
    if (beach || surf) return surf >= beach ? 31 : 30;
    return water ? 28 : 0;
}

void TLandscape::AssignShoreCodes() {
    const int w = SizeXpix(), h = SizeYpix();
    for (int L = FirstDrawnLevel; L <= 2; ++L) {
        SelectLevel(L);
        const int B = 1 << L;
        for (int r = 0; r < 35; ++r) {
            const Vec3f& first = Sel.Vert(0, r);
            int x = CellIndex(first.x * InvPixelSize);
            const int y = WorldToPixelY(first.y);
            // The pixel step comes from the row's first two vertices and is added per cell, so the
            // columns must be evenly spaced.
            const int step = CellIndex(Sel.Vert(1, r).x * InvPixelSize) - x;
            for (int c = 0; c < 35; ++c, x += step) {
                const int32_t tex = LevelTileTex[L][r * kLevelSide + c];
                uint32_t bits = 0;
                // Tiles wholly land or water settle the code at once; only mixed tiles need the
                // per-cell classes below.
                if (tex == TileTexLand) {
                    bits = 0;
                } else if (tex == TileTexWater) {
                    bits = 1u << kVertexShoreShift;
                } else {
                    const bool inside = x >= 0 && y >= 0 && x + B <= w && y + B <= h && TypeMap.SizeX == w &&
                                        TypeMap.SizeY == h;
                    if (inside) {
                        const int id = TileId.Inside(x / 8, y / 8) ? *TileId.At(x / 8, y / 8) : 1;
                        // Ids 0 and 1 have no entry to look up here, and an id past the table
                        // leaves the cell inland.
                        if (id > 1 && id < WaterTiles.count) {
                            const TRendWater& tile = WaterTiles[id];
                            int waterClass;
                            if (L == 0) {
                                // Each level has its own table of the 8 x 8 pixel tile. Pixel (12,
                                // 4) lies at (4, 4) in its tile: index 36 in Cells8, 10 in Cells4,
                                // 3 in Cells2.
                                waterClass = tile.Cells8[8 * (y & 7) + (x & 7)];
                            } else if (L == 1) {
                                waterClass = tile.Cells4[4 * ((y >> 1) & 3) + ((x & 7) >> 1)];
                            } else {
                                waterClass = tile.Cells2[2 * ((y >> 2) & 1) + ((x & 7) >> 2)];
                            }
                            bits = ShoreBits(waterClass);
                        }
                    } else {
                        // Cells reaching past the map edge are classed from the type map, with
                        // their pixels clamped to the border.
                        bits = ShoreBits(CellWaterClass(L, x, y, 0));
                    }
                }
                int32_t& word = Sel.Word(c, r);
                // The bits are only added, so the word must arrive with its shore bits clear: an
                // old 1 joined with a new 2 would read as 3.
                word = static_cast<int32_t>(static_cast<uint32_t>(word) | bits);
            }
        }
    }
}

int TLandscape::WorldToPixelY(float y) const {
    // Pixel rows run against world y: with 1024 rows, a y of 23 pixels falls in row 1000.
    const float value = static_cast<float>(SizeYpix() - 1) - y * InvPixelSize;
    return CellIndex(value);
}

namespace {

// The preamble both water passes share, and their end.
void BeginWaterPass(TLandscape& land, int L, bool fourCornerAlpha) {
    land.SelectLevel(L);
    gl.Color3f(land.LandLightLevel, land.LandLightLevel, land.LandLightLevel);
    gl.DepthMask(GL_TRUE);
    // Both flags are set before BeginPass and cleared only after EndPass, so they hold for the
    // whole pass and do not reach the next one.
    LandDraw.CornerCacheOn = 1;
    LandDraw.FourCornerAlpha = fourCornerAlpha ? 1 : 0;
    BeginPass(LandDraw.SecondaryFog ? 2 : 0, land.ShadingLevel);
}

void EndWaterPass() {
    EndPass();
    LandDraw.FourCornerAlpha = 0;
    LandDraw.CornerCacheOn = 0;
    // The water pass may end on a shore cell with depth writes off, so they are switched on again
    // here.
    gl.DepthMask(GL_TRUE);
}

}  // namespace

void TLandscape::RenderWaterLevel(int L) {
    BeginWaterPass(*this, L, true);
    BindLandTexture(static_cast<uint32_t>(TexWater));
    const TLevelSelection& s = Sel;
    // Shore codes are assigned up to level 2 only, so coarser levels draw every cell whose word is
    // not negative, each with the whole texture.
    if (L >= 3) {
        for (int r = 0; r <= kLevelLastCell; ++r) {
            for (int c = 0; c <= kLevelLastCell; ++c) {
                if (s.Word(c, r) < 0) continue;
                EmitCell(c, r, 0.0f, 0.0f, 1.0f, 1.0f, CornerLights(s, c, r));
            }
        }
        EndWaterPass();
        return;
    }
    // Matches no code, so the first drawn cell always sets the depth mask.
    int lastCode = -1;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        const float vA = LevelRampV[L][r];
        // Where the ramp restarts, say 1.75 followed by 0, the far edge becomes 2 instead of
        // running the texture backwards.
        const float vB = FarCoordinate(vA, LevelRampV[L][r + 1], 2.0f);
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = s.Word(c, r);
            if (word < 0) continue;
            const int code = ShoreCode(word);
            if (code == 0) continue;
            if (code != lastCode) {
                // The batch ends before the mask changes, so cells already emitted keep the state
                // of their own code. Beach and surf cells leave the depth buffer as it is.
                CloseBatch();
                gl.DepthMask(code == 1 ? GL_TRUE : GL_FALSE);
                lastCode = code;
            }
            const float uA = LevelRampU[L][c];
            EmitCell(c, r, uA, vA, FarCoordinate(uA, LevelRampU[L][c + 1], 2.0f), vB, CornerLights(s, c, r));
        }
    }
    EndWaterPass();
}

void TLandscape::RenderCoastDepth(int L) {
    if (L > 2) return;
    BeginWaterPass(*this, L, false);
    const TLevelSelection& s = Sel;
    int32_t bound = -1;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        const float vA = LevelWoodV[L][r];
        const float vB = FarCoordinate(vA, LevelWoodV[L][r + 1], 1.0f);
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const int32_t word = s.Word(c, r);
            if (word < 0) continue;
            const int code = ShoreCode(word);
            if (code != 2 && code != 3) continue;
            const int32_t tex = LevelTileTex[L][r * kLevelSide + c];
            // Neighbouring cells often share a tile, so the batch is broken only when the texture
            // changes.
            if (tex != bound) {
                CloseBatch();
                BindLandTexture(static_cast<uint32_t>(tex));
                bound = tex;
            }
            const float uA = LevelWoodU[L][c];
            // All corner bytes are full, so the cells' lights play no part in this pass.
            EmitCell(c, r, uA, vA, FarCoordinate(uA, LevelWoodU[L][c + 1], 1.0f), vB, 0xFFFFFFFFu);
        }
    }
    EndWaterPass();
}
