// Vusk's two angle primitives. A bearing is measured from +y towards +x
// (0 is +y, 90 is +x), in degrees; every turn of Vusk (its routes, the turn
// paths it grows, the world model's airfield dressing and fleet courses)
// goes through mp::RotateVector, which turns clockwise: the opposite sense
// from Qarn's.
#pragma once

#include "common/geometry/Geometry.h"

namespace mp {

// The bearing of point 1 seen from point 2: atan2(x1 - x2, y1 - y2) in
// degrees, in (-180, 180].
double BearingDeg(double x1, double y1, double x2, double y2);
inline double BearingDeg(Vec2 p1, Vec2 p2) { return BearingDeg(p1.x, p1.y, p2.x, p2.y); }

// (x, y) turned clockwise by 'angle' degrees, so that its bearing grows by
// the angle: RotateVector(0, 1, 90) is (1, 0).
Vec2 RotateVector(double x, double y, double angle);
inline Vec2 RotateVector(Vec2 v, double angle) { return RotateVector(v.x, v.y, angle); }

}  // namespace mp
