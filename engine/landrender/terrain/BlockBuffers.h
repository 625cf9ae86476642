// The buffers of a terrain block that the later passes draw, built after
// its geometry and textures: the coast cells for water, the forest cells,
// the forest-edge quads, the ground layers (one index buffer for all, with
// their records, and the blend-layer vertices) and the roads. Each step
// names its buffer in StageLabelTL before it uploads. Render thread only.
#pragma once

#include "landrender/terrain/BlockRing.h"

// Edge kind (5 two forest corners, 6 three, 0 none) and turn (-1 none) of
// each corner pattern: bit 0 vertex (i, j), 1 (i, j + 1), 2 (i + 1, j + 1),
// 3 (i + 1, j) wooded.
extern const int32_t ForestEdgeKindTL[16];
extern const int32_t ForestEdgeTurnTL[16];
// The (u, v) of vertices (i, j), (i, j + 1), (i + 1, j), (i + 1, j + 1) for
// each quarter turn.
extern const float ForestEdgeUVTL[4][4][2];

// Steps 1 to 9 of the block's buffers (the grid colours already in the
// scratch): water cells and the grid upload of a rebuilt block, forest
// cells, forest edges, then for a rebuilt block with land the ground layers
// and the roads.
void BuildBlockBuffersTL(TBlockTL& block, int col0, int row0);

// One visible block brought up to date for this frame from the window at
// (x0, y0): geometry and textures when it is to be rebuilt, then fog
// samples and, when rebuilt or recoloured, its colours and buffers.
void UpdateBlockTL(TBlockTL& block, int x0, int y0);
