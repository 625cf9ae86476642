// A corridor along a leg of a route: the points within a width of the straight
// line through the leg's ends, inside the leg's box widened by that width.
#pragma once

#include "common/geometry/Geometry.h"

// The distance of q from the straight line through p1 and p2; 0 when the two
// points coincide.
double PointLineDistance(Vec2 p1, Vec2 p2, Vec2 q);

// q lies closer than 'width' to the line and strictly inside the box of p1 and
// p2 widened by 'width' on every side.
bool InCorridor(Vec2 p1, Vec2 p2, Vec2 q, double width);
