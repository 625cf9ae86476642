// Geometric tests shared by the drawing and collision code.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

// Whether some point origin + t direction, t in [t0, t1], lies in the
// oriented box: 'box' gives the axes (columns 0 to 2) and the centre
// (translation); boxMin and boxMax the extents per axis from the centre.
int RayBoxOverlap(const Vec3f& origin, const Vec3f& direction, float t0, float t1, const Matrix4f& box,
                  const Vec3f& boxMin, const Vec3f& boxMax);

// Whether the segment (two points) meets the triangle (three points); on
// success writes the meeting point and gives 1. Segments parallel to the
// plane (within 1e-6 relative) give 0.
int IntersectSegmentTriangle(const Vec3f* segment, const Vec3f* triangle, Vec3f& point);
