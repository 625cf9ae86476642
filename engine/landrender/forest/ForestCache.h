// The geometry caches of the forest renderer: one vertex buffer of trees per
// map pixel of the tree ring, at three levels of detail (far 36 x 36, middle
// 18 x 18 and near 9 x 9 records, each row after row). The map loader
// initialises their buffers; the forest renderer fills them.
#pragma once

#include "landrender/buffers/VertexBuffer.h"

#include <cstdint>

struct ForestGeometryCache {
    // (py + 32760) x 65536 + (px + 32760) of the pixel; 0 empty.
    uint32_t key = 0;
    // Game time in whole seconds when the geometry was built.
    int32_t stamp = 0;
    // The ranges of trunk and shadow quads in the buffer. 32-bit: the trunks
    // of a near pixel of 128 trees already start past 32,767 vertices.
    int32_t trunkStart = 0;
    int32_t trunkQuads = 0;
    int32_t shadowStart = 0;
    int32_t shadowQuads = 0;
    // The ring cell's tree count the geometry was built from.
    int32_t trees = 0;
    TVBO buffer;
};

constexpr int kForestFarSide = 36;
constexpr int kForestMiddleSide = 18;
constexpr int kForestNearSide = 9;

extern ForestGeometryCache ForestCacheFar[kForestFarSide * kForestFarSide];
extern ForestGeometryCache ForestCacheMiddle[kForestMiddleSide * kForestMiddleSide];
extern ForestGeometryCache ForestCacheNear[kForestNearSide * kForestNearSide];
