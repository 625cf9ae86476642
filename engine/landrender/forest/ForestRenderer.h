// RenderForestTL: the auto-placed trees on the vertex-buffer path. Each call
// updates the ring, picks the ring's pixels near enough and in view, makes
// sure each has its trees in a vertex buffer at the level of detail of its
// distance, and draws them nearest first in three passes: crowns, trunks
// and ground shadows, through the tree vertex programs.
#pragma once

#include "landrender/forest/ForestCache.h"

#include <cstdint>

// One pixel to draw this frame.
struct TTreeRendBlock {
    int32_t key;  // the rounded squared distance of the pixel centre
    int32_t column, row;
    int32_t px, py;
    int32_t step;
    ForestGeometryCache* cache;
};

// Set while the running Landscape.cRender0 call has a non-zero argument:
// the forest reaches 750 m only.
extern int32_t ForestShortRange;

void RenderForestTL();

class TLandscape;
// The crown pass's texture units: unit 0 the tree light texture's dot
// product with the primary colour, then 2 (previous x crown + crown x (1 -
// primary)) with the crown's alpha, in one unit with the four-input
// combiner, else over units 1 and 2. Unit 0 active afterwards.
void SetupCrownUnitsTL(const TLandscape& land);

// The blocks of the last call, nearest first.
const TTreeRendBlock* ForestBlocks(int* count);
// The wind strength at game time t (ms) with the FogHaze state f of n.
float ForestWindStrength(int64_t t, int f, int n);
