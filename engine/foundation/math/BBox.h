// BBox3d: an axis-aligned box of double-precision points (world positions),
// its minimum and maximum corners, grown point by point.
#pragma once

#include "foundation/math/Vec3d.h"

struct BBox3d {
    Vec3d min, max;
};

// Grows the box so that it contains p. A box starts as its first point
// (min = max = p).
inline void BBox_AddPoint(BBox3d& box, const Vec3d& p) {
    if (p.x < box.min.x) box.min.x = p.x;
    if (p.y < box.min.y) box.min.y = p.y;
    if (p.z < box.min.z) box.min.z = p.z;
    if (p.x > box.max.x) box.max.x = p.x;
    if (p.y > box.max.y) box.max.y = p.y;
    if (p.z > box.max.z) box.max.z = p.z;
}
