// Qarn's rotation: a positive angle (degrees) turns counter-clockwise, with x
// to the right and y up. Every turn of Qarn's routes goes through it.
#pragma once

#include "common/geometry/Geometry.h"

Vec2 RotateVector(double x, double y, double angle);
inline Vec2 RotateVector(Vec2 v, double angle) { return RotateVector(v.x, v.y, angle); }
