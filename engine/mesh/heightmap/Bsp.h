// The BSP of a height-map mesh's faces, for segment (ray) queries: inner
// nodes split at the median of their faces' extents along the box's longest
// axis; leaves list their faces. Built with global scratch arrays (engine
// thread only, one build at a time).
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"

#include <cstdint>

struct BspNode {
    int32_t axis;    // 0 x, 1 y, 2 z; -1 for a leaf
    Vec4f plane;     // the unit axis and -split (inner nodes)
    Vec3f boxMin;    // box of the node's faces clipped to its region
    Vec3f boxMax;
    int32_t first;   // lower child (coordinates up to the split); -1 for a leaf
    int32_t second;  // upper child; for a leaf the position of its list
};

constexpr int kBspMaxDepth = 11;
constexpr int kBspLeafSize = 4;

// Builds the BSP of the faces (three vertex indices each) into 'nodes' (the
// root at 0) and 'leafLists' (per leaf a count, then its faces).
void BspBuild(int maxDepth, int leafSize, int faceCount, const uint16_t* faces, const Vec4f* planes,
              const Vec3f* vertices, Array<BspNode>& nodes, Array<int32_t>& leafLists);
