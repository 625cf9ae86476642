/*
 * Turns a block's scratch grid, corner types and slot tables into the vertex and index buffers
 * that are drawn later. UpdateBlockTL drives the work: it empties a slot that is to be rebuilt,
 * has its geometry and textures made, stops if the fog has not changed, colours the grid and then
 * runs the buffer steps. The steps share IndexScratchTL, so each one uploads its indices before
 * the next one overwrites them. The coloured grid in BlockScratchTL must belong to the block in
 * hand, because water, forest edges and blend layers read or change it.
 */
#include "landrender/terrain/BlockBuffers.h"

#include "land/map/Landscape.h"
#include "landrender/terrain/BlockTextures.h"

#include <algorithm>
#include <cstring>

// Indexed by the wooded-corner pattern. Pattern 3, the two north corners, gives kind 5 with turn
// 0, and pattern 6, the two east corners, gives kind 5 with turn 3. A single corner (1, 2, 4, 8)
// or a diagonal pair (5, 10) has kind 0 and turn -1, so it gets no edge quad.
const int32_t ForestEdgeKindTL[16] = {0, 0, 0, 5, 0, 0, 5, 6, 0, 5, 0, 6, 5, 6, 6, 0};
const int32_t ForestEdgeTurnTL[16] = {-1, -1, -1, 0, -1, -1, 3, 0, -1, 1, -1, 1, 2, 2, 3, -2};
// Row 0 as laid, each further row the previous one turned: (u, v) becomes
// (1 - v, u).
const float ForestEdgeUVTL[4][4][2] = {
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
    {{1, 0}, {1, 1}, {0, 0}, {0, 1}},
    {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
    {{0, 1}, {0, 0}, {1, 1}, {1, 0}},
};

namespace {

constexpr int kWaterCode = 28;
constexpr int kFoamCode = 30;
constexpr int kCells = kBlockPixels;

// Room for the worst case: 900 cells, three upper ranks and 4 vertices a quad make 10,800. A cell
// has one slot per rank, so it adds at most one quad in each.
VertexTL16 blendScratch[10800];
VertexTL24 edgeScratch[3844];

// The standard quad of cell (i, j), or turned over.
int Quad(uint16_t* out, int n, int i, int j, bool turned) {
    // Both orders split the cell along the same diagonal, d + 1 to d + 31, and differ only in
    // winding. Cell (1, 2) has d = 33 and gives 33, 64, 34, 34, 64, 65 as standard.
    const int d = kBlockGridSide * i + j;
    const int normal[6] = {d, d + 31, d + 1, d + 1, d + 31, d + 32};
    const int over[6] = {d + 1, d + 31, d, d + 32, d + 31, d + 1};
    for (int v : turned ? over : normal) out[n++] = static_cast<uint16_t>(v);
    return n;
}

// Two triangles over four vertices laid (i, j), (i, j + 1), (i + 1, j),
// (i + 1, j + 1) from v.
int QuadOf4(uint16_t* out, int n, int v) {
    // Same diagonal and winding as the standard Quad, so these quads face the same way as the grid
    // cells they lie on.
    const int t[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
    for (int k : t) out[n++] = static_cast<uint16_t>(k);
    return n;
}

int GridIndex(int i, int j) { return kBlockGridSide * i + j; }

// Must run after the grid is coloured and before it is uploaded, since it writes foam into the
// alpha of the scratch vertices. The scan goes one cell beyond the block on each side: those outer
// cells add no triangles, but they count towards coast and foam and mark the border vertices they
// touch.
void WaterCells(TBlockTL& block, int col0, int row0) {
    StageLabelTL = "VB.WaterCoast_OBJ";
    VertexTL16* grid = BlockScratchTL.grid;
    bool open = false, coast = false, foam = false;
    int n = 0;
    for (int i = -1; i <= kCells; ++i) {
        for (int j = -1; j <= kCells; ++j) {
            const int code = BlockWaterCodeAt(col0 + j, row0 + i);
            if (code == 0) continue;
            const bool inside = i >= 0 && j >= 0 && i < kCells && j < kCells;
            if (code == kWaterCode) {
                // Open-water cells get no triangles here. They only raise a flag, and only when
                // they lie inside the block.
                if (inside) open = true;
                continue;
            }
            if (code == kFoamCode) {
                foam = true;
            } else {
                coast = true;
            }
            if (inside) n = Quad(IndexScratchTL, n, i, j, code != kFoamCode);
            if (code == kFoamCode) {
                for (int di = 0; di <= 1; ++di) {
                    for (int dj = 0; dj <= 1; ++dj) {
                        // Clamping drops the corners of outer cells onto the shared border. Foam
                        // in cell (-1, 5) marks vertices (0, 5) and (0, 6), so both blocks along a
                        // border give its vertices the same alpha.
                        const int r = std::min(std::max(i + di, 0), 30), c = std::min(std::max(j + dj, 0), 30);
                        grid[GridIndex(r, c)].colour |= 0xFF000000u;
                    }
                }
            }
        }
    }
    // Open water together with foam, for example, gives 4 + 1 = 5.
    block.waterKinds = (open ? 4 : 0) | (coast ? 2 : 0) | (foam ? 1 : 0);
    block.waterIndices.SetData(IndexScratchTL, n, 0);
    block.water.Set(&block.gridVertices, &block.waterIndices, 0, n);
}

bool Wooded(int i, int j) { return IsWoodType(BlockScratchTL.cornerTypes[GridIndex(i, j)]) != 0; }

void ForestCells(TBlockTL& block) {
    StageLabelTL = "VB.Forest_OBJ";
    int n = 0;
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            // Cells with fewer than four wooded corners are left to ForestEdges.
            if (Wooded(i, j) && Wooded(i, j + 1) && Wooded(i + 1, j) && Wooded(i + 1, j + 1)) {
                n = Quad(IndexScratchTL, n, i, j, false);
            }
        }
    }
    block.forestIndices.SetData(IndexScratchTL, n, 0);
    block.forest.Set(&block.gridVertices, &block.forestIndices, 0, n);
}

// Builds a separate textured quad for each cell on the rim of a wood. The vertices copy the grid's
// colours, so they are uploaded again after a mere recolouring. The indices depend only on the
// corner types and are kept until a rebuild.
void ForestEdges(TBlockTL& block) {
    StageLabelTL = "VB.ForestEdgesID";
    const VertexTL16* grid = BlockScratchTL.grid;
    // Two-corner indices from the scratch's start, the others after them.
    uint16_t* two = IndexScratchTL;
    // The two-corner list can hold at most 900 quads of 6 indices, so starting the second list
    // 5,400 further on keeps the two apart while both grow.
    uint16_t* three = IndexScratchTL + 6 * kCells * kCells;
    int nTwo = 0, nThree = 0, v = 0;
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            // The bits go round the cell, whereas the corner array below goes row by row: bit 2 is
            // the south-east vertex, which is corners[3].
            const int pattern = (Wooded(i, j) ? 1 : 0) | (Wooded(i, j + 1) ? 2 : 0) | (Wooded(i + 1, j + 1) ? 4 : 0) |
                                (Wooded(i + 1, j) ? 8 : 0);
            const int turn = ForestEdgeTurnTL[pattern];
            if (pattern == 0 || pattern == 15 || turn < 0) continue;
            const int corners[4] = {GridIndex(i, j), GridIndex(i, j + 1), GridIndex(i + 1, j), GridIndex(i + 1, j + 1)};
            for (int k = 0; k < 4; ++k) {
                edgeScratch[v + k].Set(grid[corners[k]], ForestEdgeUVTL[turn][k][0], ForestEdgeUVTL[turn][k][1]);
            }
            if (ForestEdgeKindTL[pattern] == 5) {
                nTwo = QuadOf4(two, nTwo, v);
            } else {
                nThree = QuadOf4(three, nThree, v);
            }
            v += 4;
        }
    }
    StageLabelTL = "VB.ForestEdges_OBJ";
    block.edgeVertices.SetData(edgeScratch, v, 0);
    if (!block.rebuild) return;
    // Closes the gap so that one buffer serves both bindings. With 12 two-corner and 18 other
    // indices, the second list moves to positions 12 to 29 and edgesThree starts at 12.
    std::memmove(two + nTwo, three, sizeof(uint16_t) * static_cast<size_t>(nThree));
    block.edgeIndices.SetData(IndexScratchTL, nTwo + nThree, 0);
    block.edgesTwo.Set(&block.edgeVertices, &block.edgeIndices, 0, nTwo);
    block.edgesThree.Set(&block.edgeVertices, &block.edgeIndices, nTwo, nThree);
}

// Writes one index list in two parts. Each cell first goes into the base layer of its lowest slot,
// using the grid's vertices. Then ranks 1 to 3 add quads with their own vertices, whose alpha
// fades the slot in. At most 32 base and 3 x 32 blend records arise, which fit the 160 places.
void GroundLayers(TBlockTL& block) {
    TLandscape& land = Landscape;
    const VertexTL16* grid = BlockScratchTL.grid;
    StageLabelTL = "VB.BufID";
    block.baseLayers = 0;
    block.blendLayers = 0;
    int layers = 0, n = 0;
    auto record = [&](int triangles, int slot) {
        // Every wood slot borrows the texture and scale of slot 24.
        const int textureSlot = IsWoodType(slot) ? 24 : slot;
        block.layers[layers++] = TBlockLayerTL{triangles, land.FieldTex[textureSlot], land.FieldScale[textureSlot]};
    };
    for (int s = 0; s < 32; ++s) {
        if (!(block.typeMask & (1u << s))) continue;
        const int first = n;
        for (int i = 0; i < kCells; ++i) {
            for (int j = 0; j < kCells; ++j) {
                // The slot tables include a one-pixel border, so cell (i, j) is entry (i + 1, j +
                // 1).
                if (block.sortedTypes[i + 1][j + 1][0] == s) n = Quad(IndexScratchTL, n, i, j, false);
            }
        }
        if (n > first) {
            record((n - first) / 3, s);
            ++block.baseLayers;
        }
    }

    StageLabelTL = "VB.BufBlendID";
    int v = 0;
    // Rank is the outer loop so that, within any cell, a higher layer is recorded and drawn after
    // the lower ones it covers.
    for (int rank = 1; rank <= 3; ++rank) {
        for (int s = 0; s < 32; ++s) {
            if (!(block.typeMask & (1u << s))) continue;
            const int first = n;
            for (int i = 0; i < kCells; ++i) {
                for (int j = 0; j < kCells; ++j) {
                    if (block.sortedTypes[i + 1][j + 1][rank] != s) continue;
                    const uint8_t own[4] = {block.pixelTypes[i + 1][j + 1], block.pixelTypes[i + 1][j + 2],
                                            block.pixelTypes[i + 2][j + 1], block.pixelTypes[i + 2][j + 2]};
                    int covered = 0;
                    for (uint8_t t : own) covered += t == s ? 1 : 0;
                    if (covered == 0 || covered == 4) continue;
                    const int corners[4] = {GridIndex(i, j), GridIndex(i, j + 1), GridIndex(i + 1, j),
                                            GridIndex(i + 1, j + 1)};
                    for (int k = 0; k < 4; ++k) {
                        const VertexTL16& g = grid[corners[k]];
                        // Alpha is full at corners of this slot and zero at the others. With
                        // corner slots 3, 3, 7, 7, the quad for slot 7 has alpha 0, 0, 255, 255
                        // and fades in from north to south.
                        blendScratch[v + k] = VertexTL16{g.x, g.y, g.z, own[k] == s ? 0xFFFFFFFFu : 0x00FFFFFFu};
                    }
                    n = QuadOf4(IndexScratchTL, n, v);
                    v += 4;
                }
            }
            if (n > first) {
                record((n - first) / 3, s);
                ++block.blendLayers;
            }
        }
    }
    block.blendVertices.SetData(blendScratch, v, 0);
    block.layerIndices.SetData(IndexScratchTL, n, 0);
    // Both bindings span the whole index list, though the base part refers to grid vertices and
    // the rest to blend vertices. The triangle counts in the layer records tell where each layer
    // begins.
    block.blendLayerBinding.Set(&block.blendVertices, &block.layerIndices, 0, n);
    block.baseLayerBinding.Set(&block.gridVertices, &block.layerIndices, 0, n);
}

void Roads(TBlockTL& block) {
    StageLabelTL = "VB.RoadsID";
    TLandscape& land = Landscape;
    land.VertexVT.ResetCount();
    const int masks[3] = {32, 128, 64};
    const int32_t textures[3] = {land.TexRoad, land.TexHighway, land.TexRail};
    int before = 0;
    for (int k = 0; k < 3; ++k) {
        land.BuildRoads(masks[k], block.centre);
        // VertexVT keeps growing over the three classes, so the count is a running total and the
        // previous one is subtracted. Totals of 8, 8 and 20 vertices give groups of 4, 0 and 6
        // pairs.
        const int pairs = land.VertexVT.count / 2;
        block.roadGroups[k] = TBlockRoadGroupTL{pairs - before, textures[k]};
        before = pairs;
    }
    block.roadVertices.SetData(land.VertexVT.data, land.VertexVT.count, 0);
    block.roads.Set(&block.roadVertices, nullptr, 0, land.VertexVT.count);
}

}  // namespace

// The order matters: water comes first because it alters the grid that is uploaded next. Forest
// edges also run for a block that is only recoloured. A block of nothing but open water stops
// before ground layers and roads.
void BuildBlockBuffersTL(TBlockTL& block, int col0, int row0) {
    if (block.rebuild && block.waterState == 1) WaterCells(block, col0, row0);
    if (block.rebuild) {
        StageLabelTL = "FarLandAll_OBJ";
        block.gridVertices.SetData(BlockScratchTL.grid, kBlockGridVertices, 0);
        block.full.Set(&block.gridVertices, &FullGridIndicesTL, 0, 5400);
    }
    if (block.forestFlag && block.rebuild) ForestCells(block);
    if (block.forestFlag) ForestEdges(block);
    if (!block.rebuild || block.waterState == 2) return;
    GroundLayers(block);
    Roads(block);
}

void UpdateBlockTL(TBlockTL& block, int x0, int y0) {
    const int col0 = BlockFirstColumn(x0, block), row0 = BlockFirstRow(y0, block);
    if (block.rebuild) {
        // Whatever the slot's last block left is dropped first, so that a
        // step this block does not take draws nothing of it.
        block.waterKinds = 0;
        block.baseLayers = block.blendLayers = 0;
        for (TVBOBinding* b : {&block.water, &block.forest, &block.edgesTwo, &block.edgesThree,
                               &block.baseLayerBinding, &block.blendLayerBinding, &block.roads}) {
            b->Set(nullptr, nullptr, 0, 0);
        }
        for (TBlockRoadGroupTL& g : block.roadGroups) g = TBlockRoadGroupTL{0, 0};
        // Geometry comes before textures: it clears the forest flag, water state and type mask,
        // which the colour texture pass then fills in.
        RebuildBlockGeometryTL(block, col0, row0);
        BuildBlockTexturesTL(block, col0, row0);
    }
    if (!SampleBlockFogTL(block)) return;
    ColourBlockGridTL(block, col0, row0);
    // A block that is only recoloured has its foam alpha from ColourBlockGridTL already, so the
    // grid can go up now. A rebuilt one waits for WaterCells.
    if (!block.rebuild) {
        StageLabelTL = "FarLandAll_OBJ";
        block.gridVertices.SetData(BlockScratchTL.grid, kBlockGridVertices, 0);
    }
    // This may overwrite IndexScratchTL, so it stands before the steps that fill it for the block.
    EnsureFullGridIndicesTL();
    BuildReducedIndicesTL(block);
    BuildBlockBuffersTL(block, col0, row0);
}
