/*
 * Keeps the blocks around the camera in a fixed ring of slots and works out their geometry.
 * SelectBlocksTL maps window cells to slots, culls them and decides which slots still hold the
 * right block. The rebuild then samples heights and corner types into the shared scratch and
 * derives bounds from them. From the same scratch positions the reduced index list is made, which
 * must therefore happen while they still belong to that block.
 */
#include "landrender/terrain/BlockRing.h"

#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

TBlockTL BlockRingTL[kBlockRingSize];
TVBO FullGridIndicesTL;
TVBO OpenSeaVerticesTL;
TVBO OpenSeaIndicesTL;
int32_t VisibleBlocksTL[kBlockRingSize];
int32_t VisibleBlockCountTL = 0;
TBlockScratchTL BlockScratchTL;
uint16_t IndexScratchTL[kIndexScratchCapacity];
const char* StageLabelTL = "";

namespace {

int PositiveMod(int a, int m) {
    // The remainder takes the sign of a in C++, so -1 % 12 is -1 and has to be lifted to 11 to be
    // a valid slot.
    const int r = a % m;
    return r < 0 ? r + m : r;
}

// The box of a block around (cx, cy) over lo..hi, mirrored in a mirrored pass.
Box3f BlockBox(float cx, float cy, float lo, float hi, float half) {
    // Negating z also swaps the ends: 10..50 becomes -50..-10, which keeps the low corner below
    // the high one.
    if (LandPassCode != 0) {
        const float mirrored = -lo;
        lo = -hi;
        hi = mirrored;
    }
    const float low[3] = {cx - half, cy - half, lo};
    const float high[3] = {cx + half, cy + half, hi};
    Box3f box;
    box.Set(low, high);
    return box;
}

}  // namespace

// A block keeps its slot while the window moves. With x0 = 330, column 2 gives 11 + 2 = 13, slot
// column 1; after a move to x0 = 360 the same block is column 1 and again gives 13. This relies on
// x0 and y0 being multiples of 30, since the division drops any remainder.
int BlockRingSlot(int x0, int y0, int r, int c) {
    return PositiveMod(y0 / kBlockPixels + r, kBlockRingSide) * kBlockRingSide +
           PositiveMod(x0 / kBlockPixels + c, kBlockRingSide);
}

// Adds to VisibleBlocksTL without resetting the count, so the count must be zero beforehand: one
// call can add all 144 blocks, which is the whole list.
void SelectBlocksTL(int x0, int y0, int rebuildAll) {
    TLandscape& land = Landscape;
    const float P = land.PixelSize;
    const float half = 15.0f * P;
    const float lo = land.HeightMin, hi = land.HeightMax;
    const float reach = static_cast<float>(kBlockViewPixels) * P;
    const Vec3f eye = Camera.positionF;
    for (int r = 0; r < kBlockRingSide; ++r) {
        for (int c = 0; c < kBlockRingSide; ++c) {
            TBlockTL& block = BlockRingTL[BlockRingSlot(x0, y0, r, c)];
            block.windowRow = r;
            block.windowColumn = c;
            const float cx = land.PixelToWorldX(static_cast<float>(x0 + kBlockPixels * c + 15));
            const float cy = land.PixelToWorldY(static_cast<float>(y0 + kBlockPixels * r + 15));
            // The first test uses the height range of the whole map, because the slot may still
            // hold another block whose own range says nothing about this place.
            if (!Camera.IsBoxVisible(BlockBox(cx, cy, lo, hi, half))) continue;
            const float dx = eye.x - cx, dy = eye.y - cy;
            if (dx * dx + dy * dy > reach * reach) continue;
            block.rebuild = 1;
            block.recolour = 1;
            const float sx = block.centre.x - cx, sy = block.centre.y - cy;
            // A positive radius means the slot has been built, and a stored centre within one
            // world unit means it was built for this same place. Only x and y are compared, as the
            // new block's height is not known yet.
            if (block.radius > 0.0f && sx * sx + sy * sy < 1.0f) {
                // The slot already holds this block.
                if (!rebuildAll) {
                    block.rebuild = 0;
                    block.recolour = 0;
                }
                // Now the block's own heights are valid, and this tighter box can drop a block
                // that passed the coarse test.
                if (!Camera.IsBoxVisible(BlockBox(block.centre.x, block.centre.y, block.lowest, block.highest, half))) {
                    continue;
                }
            }
            VisibleBlocksTL[VisibleBlockCountTL++] = block.id;
        }
    }
}

void ComputeBlockPositionsTL(TBlockTL& block, int col0, int row0) {
    TLandscape& land = Landscape;
    TBlockScratchTL& s = BlockScratchTL;
    const int edge = block.mapEdge;
    for (int i = 0; i < kBlockGridSide; ++i) {
        for (int j = 0; j < kBlockGridSide; ++j) {
            const int px = col0 + j, py = row0 + i;
            const int k = i * kBlockGridSide + j;
            // The flag has opposite senses in the two lookups: the height call gets the edge flag
            // itself, the type call gets its inverse.
            s.positions[k] = Vec3f{land.PixelToWorldX(static_cast<float>(px)),
                                   land.PixelToWorldY(static_cast<float>(py)), land.HeightAtPixelChecked(px, py, edge)};
            s.cornerTypes[k] = land.TypeRemap[0][land.TypeCodeAtPixel(px, py, edge ? 0 : 1)];
        }
    }
    // Stamps the scratch with block and frame, so that ColourBlockGridTL can tell whether it may
    // use these positions or must compute them again.
    s.positionsOf = block.id;
    s.frame = static_cast<uint32_t>(RenderManager.frameCounter);
}

void RebuildBlockGeometryTL(TBlockTL& block, int col0, int row0) {
    TLandscape& land = Landscape;
    const float P = land.PixelSize;
    // Must be set before the positions are computed, since the lookups there depend on it.
    block.mapEdge = (row0 < 2 || row0 + kBlockPixels > land.SizeYpix() - 2 || col0 < 2 ||
                     col0 + kBlockPixels > land.SizeXpix() - 2)
                        ? 1
                        : 0;
    ComputeBlockPositionsTL(block, col0, row0);
    // Starting from 0 means that the highest point is not taken below sea level, even if all the
    // ground is.
    float highest = 0.0f, lowest = 10000.0f;
    for (const Vec3f& p : BlockScratchTL.positions) {
        highest = std::max(highest, p.z);
        lowest = std::min(lowest, p.z);
    }
    const float half = 15.0f * P, rise = (highest - lowest) * 0.5f;
    // Half the diagonal of the square combined with half the height range: a half side of 30 and a
    // rise of 10 give the root of 1,900, about 43.6. The result also marks the slot as built.
    block.radius = std::sqrt(2.0f * half * half + rise * rise);
    block.centre = Vec3f{land.PixelToWorldX(static_cast<float>(col0 + 15)),
                         land.PixelToWorldY(static_cast<float>(row0 + 15)), (highest + lowest) * 0.5f};
    block.lowest = lowest;
    block.highest = highest;
    block.forestFlag = 0;
    block.waterState = 0;
    block.typeMask = 0;
}

int FullGridIndices(uint16_t* out) {
    int n = 0;
    for (int i = 0; i < kBlockPixels; ++i) {
        for (int j = 0; j < kBlockPixels; ++j) {
            const int d = kBlockGridSide * i + j;
            const int quad[6] = {d, d + 31, d + 1, d + 1, d + 31, d + 32};
            for (int v : quad) out[n++] = static_cast<uint16_t>(v);
        }
    }
    return n;
}

void EnsureFullGridIndicesTL() {
    if (FullGridIndicesTL.count > 0) return;
    const int n = FullGridIndices(IndexScratchTL);
    FullGridIndicesTL.SetData(IndexScratchTL, n, 0);
}

// First rates each 2 x 2 group by how badly two large triangles would fit it, then emits triangles
// group by group. Rough groups keep all eight small triangles, flat ones get two, and a flat group
// beside a rough one or at the block border gets a fan. The worst case is 225 groups of 8
// triangles, 5,400 indices.
int ReducedGridIndices(const Vec3f* positions, float P, uint16_t* out) {
    // The error byte of each 2 x 2 group: how far the middle points stand
    // off the coarse triangles, in pixels.
    constexpr int kGroups = 15;
    uint8_t error[kGroups][kGroups];
    auto z = [positions](int a, int b) { return positions[a * kBlockGridSide + b].z; };
    for (int gi = 0; gi < kGroups; ++gi) {
        for (int gj = 0; gj < kGroups; ++gj) {
            const int i = 2 * gi, j = 2 * gj;
            const float mid = z(i + 1, j + 1);
            // The middle is compared with both diagonals, though the coarse quad uses just one.
            // Dividing by the length in world units makes the error a slope, independent of pixel
            // size.
            const float diagonal = std::max(std::fabs((z(i, j) + z(i + 2, j + 2)) * 0.5f - mid),
                                            std::fabs((z(i, j + 2) + z(i + 2, j)) * 0.5f - mid)) /
                                   (1.41f * P);
            const float side = std::max(std::max(std::fabs((z(i, j) + z(i + 2, j)) * 0.5f - z(i + 1, j)),
                                                 std::fabs((z(i, j + 2) + z(i + 2, j + 2)) * 0.5f - z(i + 1, j + 2))),
                                        std::max(std::fabs((z(i, j) + z(i, j + 2)) * 0.5f - z(i, j + 1)),
                                                 std::fabs((z(i + 2, j) + z(i + 2, j + 2)) * 0.5f - z(i + 2, j + 1)))) /
                               P;
            error[gi][gj] = ColorToByte(std::max(diagonal, side));
        }
    }
    constexpr int kFine = 48;
    int n = 0;
    auto tri = [out, &n](int a, int b, int c) {
        out[n++] = static_cast<uint16_t>(a);
        out[n++] = static_cast<uint16_t>(b);
        out[n++] = static_cast<uint16_t>(c);
    };
    for (int gi = 0; gi < kGroups; ++gi) {
        for (int gj = 0; gj < kGroups; ++gj) {
            const int i = 2 * gi, j = 2 * gj;
            // Corners by name: f is the north-west one, l starts the middle row, m is the centre
            // and g starts the south row. For i = j = 2 they are 64, 95, 96 and 126.
            const int f = kBlockGridSide * i + j, g = f + 62, m = f + 32, l = f + 31;
            if (error[gi][gj] > kFine) {
                tri(f, l, f + 1);
                tri(f + 1, l, l + 1);
                tri(f + 1, l + 1, f + 2);
                tri(f + 2, l + 1, l + 2);
                tri(l, g, l + 1);
                tri(l + 1, g, g + 1);
                tri(l + 1, g + 1, l + 2);
                tri(l + 2, g + 1, g + 2);
                continue;
            }
            int flags = 0;
            // One bit per side to be split: 8 west, 2 east, 4 north, 1 south. The border test
            // comes first and so also keeps the neighbour lookup inside the error table.
            if (j < 2 || error[gi][gj - 1] > kFine) flags |= 8;
            if (j >= 28 || error[gi][gj + 1] > kFine) flags |= 2;
            if (i < 2 || error[gi - 1][gj] > kFine) flags |= 4;
            if (i >= 28 || error[gi + 1][gj] > kFine) flags |= 1;
            // No finer neighbour, so nothing uses the midpoints of the sides and two triangles
            // leave no cracks. At a block border the midpoints are kept in every case, so
            // adjoining blocks match whatever their detail.
            if (flags == 0) {
                tri(f, g, f + 2);
                tri(f + 2, g, g + 2);
                continue;
            }
            // A fan around the middle, each side split where its neighbour
            // is finer (or at the block border).
            if (flags & 1) {
                tri(g, g + 1, m);
                tri(m, g + 1, g + 2);
            } else {
                tri(g, g + 2, m);
            }
            if (flags & 2) {
                tri(g + 2, l + 2, m);
                tri(m, l + 2, f + 2);
            } else {
                tri(m, g + 2, f + 2);
            }
            if (flags & 4) {
                tri(f + 2, f + 1, m);
                tri(m, f + 1, f);
            } else {
                tri(f + 2, f, m);
            }
            if (flags & 8) {
                tri(f, l, m);
                tri(m, l, g);
            } else {
                tri(m, f, g);
            }
        }
    }
    return n;
}

// Reads the scratch positions without checking their stamp; UpdateBlockTL calls it after
// ColourBlockGridTL, which has made sure of them.
void BuildReducedIndicesTL(TBlockTL& block) {
    StageLabelTL = "FarLandAllOpt_OBJ";
    const int n = ReducedGridIndices(BlockScratchTL.positions, Landscape.PixelSize, IndexScratchTL);
    block.reducedIndices.SetData(IndexScratchTL, n, 0);
    block.reduced.Set(&block.gridVertices, &block.reducedIndices, 0, n);
}
