/*
 * Rotates a vector about the origin, converting the angle from degrees to radians first.
 */
#include "qarn/routes/RotateVector.h"

#include <cmath>

Vec2 RotateVector(double x, double y, double angle) {
    double a = angle * 0.017453292519943295;
    double c = std::cos(a);
    double s = std::sin(a);
    return {x * c - y * s, y * c + x * s};
}
