// Clipping of a convex polygon by values given per vertex.
#pragma once

#include "foundation/math/Vec3f.h"

// Keeps the part of the polygon in[0 .. n-1] where the values are >= 0: a
// vertex with a value >= 0 is kept in order, and where the value changes
// sign along an edge the crossing point (interpolated linearly by the two
// values) is inserted. Writes the result to out and returns its count. A
// convex polygon gains at most one vertex; out holds 'capacity' vertices and
// nothing is written past them (rounding can make a clipped polygon slightly
// concave).
int ClipPolygonByValues(const Vec3f* in, const float* values, int n, Vec3f* out, int capacity);
