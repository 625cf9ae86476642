/*
 * Composes a block's colour and light textures in memory, uploads them, and keeps the grid colours
 * in step with the fog. The colour pass does more than paint: it also records the water state,
 * forest flag, type mask and slot tables from which the buffers are built later, so it has to come
 * before them. SampleBlockFogTL then decides whether the block needs any further work, and
 * ColourBlockGridTL writes the fog colour and foam alpha into the shared scratch grid.
 */
#include "landrender/terrain/BlockTextures.h"

#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureLoaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

// Water below low land, mid land, mountains, airfields, country, city and
// forest.
const int32_t SlotPriorityTL[32] = {64,  65,  66,  67,  128, 129, 130, 131, 192, 193, 194, 195, 320, 321, 322, 323,
                                    384, 385, 386, 387, 256, 257, 258, 259, 448, 449, 450, 451, 0,   1,   2,   3};

namespace {

constexpr int kWaterCode = 28;
constexpr int kFoamCode = 30;

// A size of zero still yields 0 rather than an inverted range, which std::clamp does not allow.
int ClampInto(int v, int size) { return std::clamp(v, 0, std::max(size - 1, 0)); }

uint8_t texelScratch[kBlockColourSide * kBlockColourSide * 4];
uint8_t lightScratch[kBlockLightSide * kBlockLightSide];
uint8_t lightTexels[kBlockLightSide * kBlockLightSide * 3];

}  // namespace

// Positions off the map repeat the nearest border pixel. Tile id 0 is open water throughout, and
// id 1 or one past the table has no water. Otherwise the pixel's own cell is read: pixel (21, 10)
// lies in tile (2, 1), at cell 8 * 2 + 5 = 21.
int BlockWaterCodeAt(int px, int py) {
    const TLandscape& land = Landscape;
    px = ClampInto(px, land.SizeXpix());
    py = ClampInto(py, land.SizeYpix());
    const int id = land.TileId.Inside(px / 8, py / 8) ? *land.TileId.At(px / 8, py / 8) : 1;
    if (id == 0) return kWaterCode;
    if (id == 1 || id >= land.WaterTiles.count) return 0;
    return land.WaterTiles[id].Cells8[8 * (py & 7) + (px & 7)];
}

// Covers 32 x 32 pixels, the block and a one-pixel border, with 4 x 4 texels each. It only sets or
// adds to the block's flags, so they must have been cleared by RebuildBlockGeometryTL.
void BuildBlockColourTexels(TBlockTL& block, int col0, int row0, uint8_t* texels) {
    TLandscape& land = Landscape;
    const int W = land.SizeXpix(), H = land.SizeYpix();
    const bool winter = MapTemperature < 0;
    bool allWater = true;
    for (int pj = 0; pj < 32; ++pj) {
        for (int pi = 0; pi < 32; ++pi) {
            const int px = ClampInto(col0 - 1 + pi, W), py = ClampInto(row0 - 1 + pj, H);

            // 1. Water.
            const int code = BlockWaterCodeAt(px, py);
            if (code != 0) block.waterState = 1;
            // The border pixels count too, so a block is only called all water if its surroundings
            // are open water as well.
            if (code != kWaterCode) allWater = false;

            // 2. Corner types: own, east, south, south-east.
            const int cx[4] = {px, px + 1, px, px + 1};
            const int cy[4] = {py, py, py + 1, py + 1};
            bool outside = false;
            for (int k = 0; k < 4; ++k) {
                if (cx[k] < 0 || cy[k] < 0 || cx[k] >= W - 1 || cy[k] >= H - 1) outside = true;
            }
            uint8_t corner[4];
            uint8_t slots[4];
            int count = 0;
            for (int k = 0; k < 4; ++k) {
                const int typeCode = land.TypeCodeAtPixel(cx[k], cy[k], outside ? 0 : 1);
                // Tested on the code before it is remapped, whereas the mask and tables below hold
                // the remapped slots.
                if (IsWoodType(typeCode)) block.forestFlag = 1;
                corner[k] = land.TypeRemap[2][typeCode] & 31;
                // Keeps each slot once. The own corner is entered first, so there is at least one
                // slot and slots[0] is valid.
                if (std::find(slots, slots + count, corner[k]) == slots + count) slots[count++] = corner[k];
            }
            for (int k = 0; k < count; ++k) block.typeMask |= 1u << slots[k];
            // The block's own index of the pixel: a clamped pixel never
            // moves the entry outside the table.
            block.pixelTypes[pj][pi] = corner[0];

            // 3. Drawing order.
            for (int a = 0; a < count; ++a) {
                for (int b = a + 1; b < count; ++b) {
                    // Lowest priority goes first and becomes the base. Slots 5, 28 and 20 have
                    // priorities 129, 0 and 256 and are ordered 28, 5, 20. As no two priorities
                    // are equal, the order does not depend on which corner had which slot.
                    if (SlotPriorityTL[slots[b]] < SlotPriorityTL[slots[a]]) std::swap(slots[a], slots[b]);
                }
            }
            // 255 equals no slot from 0 to 31, so the layer loops in GroundLayers pass over unused
            // ranks.
            for (int k = 0; k < 4; ++k) block.sortedTypes[pj][pi][k] = k < count ? slots[k] : 255;

            // 4. Base layer with the land level as alpha; 5. upper layers by
            // their bilinear corner weights.
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    uint8_t* t = texels + 4 * ((4 * pj + a) * kBlockColourSide + 4 * pi + b);
                    TPixelBuffer& base = land.FieldSamples[slots[0]];
                    if (base.data) {
                        // The texture is addressed by map position, not by position in the block,
                        // so the pattern runs on across block borders.
                        std::memcpy(t, base.AtWrapped(4 * px + b, 4 * py + a), 3);
                    } else {
                        t[0] = t[1] = t[2] = 0;
                    }
                    // A texel is a quarter pixel wide; the extra 0.125 takes the sample to its
                    // middle.
                    const float X = static_cast<float>(px) + 0.25f * static_cast<float>(b) + 0.125f;
                    const float Y = static_cast<float>(py) + 0.25f * static_cast<float>(a) + 0.125f;
                    t[3] = static_cast<uint8_t>(land.NoWaterAt(land.PixelToWorldX(X), land.PixelToWorldY(Y)));
                    // Texel middles in eighths of a pixel: 1, 3, 5 and 7. The four corner weights
                    // below therefore add up to 64.
                    const int sa = 2 * a + 1, sb = 2 * b + 1;
                    for (int k = 1; k < count; ++k) {
                        TPixelBuffer& upper = land.FieldSamples[slots[k]];
                        if (!upper.data) continue;
                        int c[4];
                        for (int q = 0; q < 4; ++q) c[q] = corner[q] == slots[k] ? 1 : 0;
                        // c[0] own, c[1] east, c[2] south, c[3] south-east.
                        const int w = (c[0] * (8 - sa) + c[2] * sa) * (8 - sb) + (c[1] * (8 - sa) + c[3] * sa) * sb;
                        const uint8_t* s = upper.AtWrapped(4 * px + b, 4 * py + a);
                        // 16320 is 64 * 255, so this is twice the corner weight times the
                        // texture's own alpha. An opaque texel reaches 1 at half the full weight:
                        // w = 16 gives 0.5 and w = 32 gives 1.
                        const float amount = 2.0f * static_cast<float>(w) * static_cast<float>(s[3]) / 16320.0f;
                        if (amount > 0.0f) LerpColor3ub(t, s, amount);
                    }
                }
            }
        }
    }

    // 6. Noise.
    const TPixelMap& noise = land.ForestNoiseMap;
    auto noiseAt = [&](int x, int y) {
        return noise.Inside(x, y) ? static_cast<int>(*noise.At(x, y)) : 128;
    };
    for (int ty = 0; ty < kBlockColourSide; ++ty) {
        for (int tx = 0; tx < kBlockColourSide; ++tx) {
            // The noise repeats every 256 texels, which is 64 map pixels, and is tied to map
            // position so that neighbouring blocks join.
            const int X = (col0 * 4 - 4 + tx) & 255, Y = (row0 * 4 - 4 + ty) & 255;
            const int p = noiseAt(X, Y), q = noiseAt(Y, X);
            const int a = (p - 128) / 4 + 128;
            // The second, transposed sample shifts the first two channels against the third; in
            // winter all three share one factor, so only brightness varies. With p = 160 and q =
            // 192, a is 136 and b is 148: channel values of 100 become 115, 115 and 106.
            const int b = winter ? a : (a + (q - 128) / 2 + 128) / 2;
            uint8_t* t = texels + 4 * (ty * kBlockColourSide + tx);
            t[0] = static_cast<uint8_t>(std::min(255, t[0] * b / 128));
            t[1] = static_cast<uint8_t>(std::min(255, t[1] * b / 128));
            t[2] = static_cast<uint8_t>(std::min(255, t[2] * a / 128));
        }
    }
    if (block.waterState == 1 && allWater) block.waterState = 2;
}

void BuildBlockLightTexels(int col0, int row0, uint8_t* texels) {
    // The scratch is shared by all blocks, so clearing it keeps the last block's light out of any
    // sample that is not written.
    std::memset(lightScratch, 0, sizeof lightScratch);
    // Two light samples per pixel, starting one pixel before the block. The second start is 32
    // samples on, matching the offset of 32 in the scratch, so the four parts join without a gap.
    const int x[2] = {2 * col0 - 2, 2 * col0 + 30};
    const int y[2] = {2 * row0 - 2, 2 * row0 + 30};
    for (int qy = 0; qy < 2; ++qy) {
        for (int qx = 0; qx < 2; ++qx) {
            Landscape.PreRenderCells(x[qx], y[qy], lightScratch + 32 * qy * kBlockLightSide + 32 * qx, kBlockLightSide);
        }
    }
    for (int k = 0; k < kBlockLightSide * kBlockLightSide; ++k) {
        texels[3 * k] = texels[3 * k + 1] = texels[3 * k + 2] = lightScratch[k];
    }
}

void BuildBlockTexturesTL(TBlockTL& block, int col0, int row0) {
    BuildBlockColourTexels(block, col0, row0, texelScratch);
    LoadTextureFromData(kBlockTextureFlags, texelScratch, 4, kBlockColourSide, kBlockColourSide,
                        static_cast<uint32_t>(block.colourTexture));
    BuildBlockLightTexels(col0, row0, lightTexels);
    LoadTextureFromData(kBlockTextureFlags, lightTexels, 3, kBlockLightSide, kBlockLightSide,
                        static_cast<uint32_t>(block.lightTexture));
}

// Returns 0 when the block can be left as it is. It samples the fog at the centre, corners and
// side middles, all at the block's middle height, and compares them with the samples of the last
// colouring. Without vertex programs only a rebuild counts.
int SampleBlockFogTL(TBlockTL& block) {
    // Discards the value SelectBlocksTL set; from here on the flag means that the fog has changed.
    block.recolour = 0;
    if (GLExtensions.vertexProgramARB) {
        TLandscape& land = Landscape;
        const float step = 15.0f * land.PixelSize;
        uint32_t samples[10];
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Vec3f p{block.centre.x + step * static_cast<float>(dx),
                              block.centre.y + step * static_cast<float>(dy), block.centre.z};
                samples[n++] = land.FogColorAt(p) | 0xFF000000u;
            }
        }
        samples[9] = 0xFFFFFFFFu;
        for (int k = 0; k < 10 && !block.recolour; ++k) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = static_cast<int>((samples[k] >> shift) & 0xFFu);
                const int b = static_cast<int>((block.fogSamples[k] >> shift) & 0xFFu);
                // A change of 1 or 2 in a channel is ignored, but 3 is enough to recolour.
                if (std::abs(a - b) >= 3) block.recolour = 1;
            }
        }
        // The stored samples are replaced only when the block is redone. Small changes therefore
        // add up: two steps of 2 make 4 and trigger a recolouring.
        if (!block.rebuild && !block.recolour) return 0;
        std::memcpy(block.fogSamples, samples, sizeof samples);
        return 1;
    }
    return block.rebuild ? 1 : 0;
}

void ColourBlockGridTL(TBlockTL& block, int col0, int row0) {
    TBlockScratchTL& s = BlockScratchTL;
    // A block rebuilt in this frame has its positions in the scratch already; one that is only
    // recoloured usually finds another block's there.
    if (s.positionsOf != block.id || s.frame != static_cast<uint32_t>(RenderManager.frameCounter)) {
        ComputeBlockPositionsTL(block, col0, row0);
    }
    TLandscape& land = Landscape;
    for (int k = 0; k < kBlockGridVertices; ++k) {
        const Vec3f& p = s.positions[k];
        // Alpha is cleared because it carries the foam, which is put back separately.
        const uint32_t colour = land.FogColorAt(p) & 0x00FFFFFFu;
        s.grid[k].Set(Vec3f{p.x - block.centre.x, p.y - block.centre.y, p.z}, colour);
    }
    // A rebuilt block has its water kinds zeroed at this point and gets its foam from WaterCells.
    // One that is only recoloured does not go through WaterCells, so its foam alpha is restored
    // here by the same scan and clamping.
    if (!block.recolour || block.waterKinds == 0) return;
    for (int i = -1; i <= 30; ++i) {
        for (int j = -1; j <= 30; ++j) {
            if (BlockWaterCodeAt(col0 + j, row0 + i) != kFoamCode) continue;
            for (int di = 0; di <= 1; ++di) {
                for (int dj = 0; dj <= 1; ++dj) {
                    const int r = std::clamp(i + di, 0, 30), c = std::clamp(j + dj, 0, 30);
                    s.grid[r * kBlockGridSide + c].colour |= 0xFF000000u;
                }
            }
        }
    }
}
