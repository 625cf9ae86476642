/*
 * Measures how far a point lies from a route leg and whether it falls inside the leg's corridor.
 */
#include "qarn/europe/Corridor.h"

#include <algorithm>
#include <cmath>

double PointLineDistance(Vec2 p1, Vec2 p2, Vec2 q) {
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) return 0.0;
    return std::fabs(dy * (q.x - p1.x) - (q.y - p1.y) * dx) / length;
}

// The line has no ends, so the widened box cuts it off. For a leg from (0,0) to (10,0) and width
// 3, (12,2) is inside and (14,0) is not.
bool InCorridor(Vec2 p1, Vec2 p2, Vec2 q, double width) {
    return PointLineDistance(p1, p2, q) < width && std::min(p1.x, p2.x) - width < q.x &&
           q.x < std::max(p1.x, p2.x) + width && std::min(p1.y, p2.y) - width < q.y &&
           q.y < std::max(p1.y, p2.y) + width;
}
