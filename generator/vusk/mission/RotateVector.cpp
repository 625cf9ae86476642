/*
 * Measures bearings and turns vectors, taking degrees and computing in radians.
 */
#include "vusk/mission/RotateVector.h"

#include <cmath>

namespace mp {

double BearingDeg(double x1, double y1, double x2, double y2) {
    return std::atan2(x1 - x2, y1 - y2) * 57.29577951308232;
}

Vec2 RotateVector(double x, double y, double angle) {
    // The minus sign makes the counter-clockwise formula below turn clockwise: for 90, s is -1 and
    // (0, 1) becomes (1, 0).
    const double a = angle * -0.017453292519943295;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {x * c - y * s, y * c + x * s};
}

}  // namespace mp
