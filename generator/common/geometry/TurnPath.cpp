/*
 * Grows paths point by point inside the caller's array, checking the room before each write.
 * TurnPath takes its heading from the first two points and bends it with TurnHeading until the
 * goal lies within one turn, while ApproachLeg keeps a single direction throughout. A failure part
 * way leaves the points already written in place.
 */
#include "common/geometry/TurnPath.h"

Vec2 PathHeading(Vec2 from, Vec2 to, Vec2 goal, double step) {
    Vec2 leg = to - from;
    if (IsZero(leg)) leg = goal - to;
    return ScaleVector(leg, step);
}

Vec2 TurnHeading(Vec2 d, Vec2 toGoal, double limit, Rotation rotate) {
    Vec2 plus = rotate(d.x, d.y, limit);
    Vec2 minus = rotate(d.x, d.y, -limit);
    if (AngleBetween(minus, toGoal) <= AngleBetween(plus, toGoal)) return minus;
    return plus;
}

int TurnPath(PathBase base, double goalX, double goalY, int step, int turnLimit, int pointLimit, Rotation rotate) {
    if (!base.Holds(1)) return 0;
    const Vec2 goal{goalX, goalY};
    const double stepLength = step;
    const double limit = turnLimit;
    Vec2 d = PathHeading(base[0], base[1], goal, stepLength);
    for (int i = 0; i < pointLimit; ++i) {
        if (!base.Holds(i + 2)) return 0;
        const Vec2 cur = base[1 + i];
        const Vec2 toGoal = goal - cur;
        if (AngleBetween(d, toGoal) < limit) {
            base[i + 2] = PlacedAt(cur + ScaleVector(toGoal, stepLength));
            return i + 2;
        }
        if (Distance(cur, goal) < stepLength) {
            // Sets the position alone, so the slot keeps its old speed, altitude and kind, unlike
            // the placed points.
            CopyPoint(base[i + 2], goal);
            return i + 2;
        }
        d = TurnHeading(d, toGoal, limit, rotate);
        base[i + 2] = PlacedAt(cur + d);
    }
    // The last pass writes base[pointLimit + 1]: a limit of 3 ends at index 4. Without a pass the
    // path still ends at base[1].
    return pointLimit < 1 ? 1 : pointLimit + 1;
}

int ApproachLeg(PathBase base, double goalX, double goalY, int step, int stopDistance, int pointLimit) {
    if (!base.Holds(0)) return 0;
    const Vec2 goal{goalX, goalY};
    // Computed once, so the leg does not aim again at the goal after each step.
    const Vec2 v = ScaleVector(goal - base[0], step);
    for (int i = 0; i < pointLimit; ++i) {
        if (!base.Holds(i + 1)) return 0;
        const Vec2 cur = base[i];
        if (Distance(cur, goal) < stopDistance) {
            CopyPoint(base[i + 1], goal);
            return i + 1;
        }
        base[i + 1] = PlacedAt(cur + v);
    }
    return pointLimit < 1 ? 0 : pointLimit;
}

bool CopyWaypoints(PathBase target, const Waypoint* source, int n, bool reversed) {
    if (n < 1) return true;
    if (!target.Holds(n - 1)) return false;
    // Reversed with n = 3 reads source[3], source[2], source[1]: the source must hold n + 1
    // points, and its first is left out.
    for (int j = 0; j < n; ++j) target[j] = reversed ? source[n - j] : source[j];
    return true;
}
