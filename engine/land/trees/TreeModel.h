// The tree model of the classic path's auto-placed trees: sizes by kind and
// variant, the ground point on a cell's two triangles, the ground shadow
// quad, the trunk pyramid, the crown's level of detail and its leaves.
#pragma once

#include "foundation/math/Vec3f.h"
#include "land/trees/AutoObjects.h"

#include <cstdint>

constexpr float kClassicTreeCellRangeSq = 16000000.0f;   // 4,000 m
constexpr float kClassicTrunkCellRangeSq = 793881.0f;    // 891 m

struct ClassicTreeSize {
    float radius;
    float height;
    int bush;
};
ClassicTreeSize ClassicTreeSizeOf(const TAutoObject& tree);

// The ground point of position (x, y) on the cell with corners north-east,
// north-west, south-east, south-west (x < 64 - y the first triangle) and the
// unit normal of its triangle.
void CellGroundPoint(const Vec3f& ne, const Vec3f& nw, const Vec3f& se, const Vec3f& sw, int x, int y,
                     Vec3f* ground, Vec3f* normal);

// min(1, A / 128) with A from the sun's diffuse level.
float TreeShadowStrength();
// Each colour byte times scale / 256.
uint32_t ScaleFogColour(uint32_t colour, int scale);
// The fade of a far tree by its scaled distance s (1 up to 6,250,000).
float ClassicTreeFade(float s);

struct ClassicCrownLod {
    int step;
    float factor;
    // Cross-fade toward the next step (0..1); next 0 beyond the last.
    float t;
    int next;
};
ClassicCrownLod ClassicCrownLodOf(float s);

// The ground shadow quad (near +side, near -side, far -side, far +side) on
// the ground plane, or false when the light grazes the ground.
bool ClassicShadowQuad(const Vec3f& ground, const Vec3f& normal, const Vec3f& light, const ClassicTreeSize& size,
                       Vec3f* corners);
// The trunk pyramid as a fan of six vertices with texture coordinates;
// reflected, nothing below 0.
void ClassicTrunkFan(const Vec3f& ground, const ClassicTreeSize& size, bool reflection, Vec3f* fan, float (*uv)[2]);
// The crown's leaves as camera-facing fans (world mode off).
void DrawClassicCrown(const TAutoObject& tree, const Vec3f& ground, const ClassicTreeSize& size, float s, float J,
                      float K, bool reflection, const Vec3f& eye);
// The half side of leaf j at that level of detail, before the reflection's
// limit.
float ClassicLeafHalfSide(float leafSize, float radius, const ClassicCrownLod& lod, int j);
