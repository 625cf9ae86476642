/*
 * Stateless arithmetic on coordinates in doubles, where the vector functions take their lengths
 * from Distance and settle a zero length themselves.
 */
#include "common/geometry/Geometry.h"

#include <cmath>

double Distance(double x1, double y1, double x2, double y2) {
    double dx = x1 - x2;
    double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

double PointDistance(double x1, double y1, double x2, double y2) { return Distance(x1, y1, x2, y2); }

double DistanceSquared(double x1, double y1, double x2, double y2) {
    double dx = x1 - x2;
    double dy = y1 - y2;
    return dx * dx + dy * dy;
}

double AngleBetween(double ax, double ay, double bx, double by) {
    double la = Distance(0.0, 0.0, ax, ay);
    double lb = Distance(0.0, 0.0, bx, by);
    double c = ((ax * bx + ay * by) / la) / lb;
    // A zero-length vector ends in 0 / 0, which is not a number and would pass both range
    // comparisons, so isnan sends it to 180.
    if (c < -1.0 || std::isnan(c)) return 180.0;
    // Parallel vectors can give a cosine a hair above 1.
    if (c > 1.0) return 0.0;
    return std::acos(c) * 57.29577951308232;
}

Vec2 ScaleVector(double x, double y, double length) {
    double l = Distance(0.0, 0.0, x, y);
    if (l == 0.0) return {0.0, 0.0};
    // Divided before it is multiplied: (3, 4) at length 10 gives 0.6 * 10 = 6 and 0.8 * 10 = 8.
    return {(x / l) * length, length * (y / l)};
}

Vec2 PointDiff(const Vec2& p, double x, double y) { return {p.x - x, p.y - y}; }

Vec2& CopyPoint(Vec2& target, const Vec2& source) {
    target.x = source.x;
    target.y = source.y;
    return target;
}
