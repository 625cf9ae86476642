// The vertex-buffer path's trees: the tree model, the vertices of one map
// pixel's trees (crown leaves, trunks, ground shadows) at a level of
// detail, and the choice of the geometry cache record by distance.
#pragma once

#include "foundation/containers/TArray.h"
#include "foundation/math/Vec3f.h"
#include "land/trees/AutoObjects.h"
#include "landrender/forest/ForestCache.h"

#include <cstdint>

class TLandscape;

// One vertex (16 bytes, layout 0x86): position in 1/64 metre from the
// block's drawing origin, the crown shading term, two colour words.
struct TLEAFVertex {
    int16_t x, y, z, w;
    uint8_t c[4];
    uint8_t s[4];
};
static_assert(sizeof(TLEAFVertex) == 16, "16 bytes a leaf vertex");

// The float layout (0x007) the vertices take without fragment programs.
struct TLEAFVertexF {
    float x, y, z;
    uint8_t c[4];
    uint8_t s[4];
};
static_assert(sizeof(TLEAFVertexF) == 20, "20 bytes a float leaf vertex");

struct TreeFormTL {
    float radius, height;
    int bush, tall;
};
TreeFormTL TreeFormOf(const TAutoObject& tree);

// The light terms of a call: tree light L, the shadow strength and the
// direction terms of up, +x, +y, -x, -y.
struct TreeLightTerms {
    float L;
    float shadowStrength;
    float D[5];
};
TreeLightTerms ComputeTreeLightTerms();

// Leaf step of a pixel by its squared distance: 16 far, 4 middle, 1 near.
int ForestLeafStep(float distanceSq);
// The cache record of that step for ring column i and row j.
ForestGeometryCache& ForestCacheRecord(int step, int i, int j);
uint32_t ForestCacheKey(int px, int py);
// The record must be built again (another pixel, another tree count, or too
// old).
bool ForestCacheStale(const ForestGeometryCache& record, int px, int py, int trees, int32_t nowSeconds);

// The drawing origin of pixel (px, py): its corner point.
Vec3f ForestDrawingOrigin(const TLandscape& land, int px, int py);
// The three phases over the pixel's trees into the staging array (the far
// step runs phase 1 only); the record's trunk and shadow ranges.
void BuildPixelTrees(const TLandscape& land, int px, int py, const AutoObjectCell& cell, int step,
                     const TreeLightTerms& terms, TArray<TLEAFVertex>& staging, ForestGeometryCache& record);
// The staging vertices as floats.
void ConvertLeafVertices(const TLEAFVertex* in, int count, TLEAFVertexF* out);
// The level code of leaf j (0 the first, 3 every 16th, 2 every 4th, else 1)
// and its byte.
int LeafLevelCode(int j);
int LeafLevelByte(int code);
// The crown step of a tree by its scaled squared distance: 1 up to 15,625,
// 4 up to 62,500, 16 up to 250,000, else 64.
int ForestCrownStep(float s);
// The scaled squared distance of a tree: d^2 (4 / h)^2, halved for tall ones.
float ForestTreeScale(float distanceSq, const TreeFormTL& form);
