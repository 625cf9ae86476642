/*
 * Extends a route from slots 0 and 1 by turning the heading until the goal is within the limit or
 * one step, returning the last index used.
 */
#include "qarn/routes/SafePath.h"

#include "qarn/routes/RotateVector.h"

int safepath(PathBase base, double goalX, double goalY, int step, int turnLimit) {
    if (!base.Holds(1)) return 0;
    const Vec2 goal{goalX, goalY};
    const double stepLength = step;
    const double limit = turnLimit;
    Vec2 d = PathHeading(base[0], base[1], goal, stepLength);
    int n = 1;
    // Returning 1 means no point was added, so the caller continues from slot 1.
    if (AngleBetween(d, goal - base[1]) <= limit) return 1;
    for (;;) {
        const Vec2 cur = base[n];
        if (PointDistance(cur, goal) <= stepLength) return n;
        d = TurnHeading(d, goal - cur, limit, RotateVector);
        // A turn limit too small ever to face the goal would fill the route.
        if (!base.Holds(n + 1)) return 0;
        base[n + 1] = PlacedAt(cur + d);
        ++n;
        if (AngleBetween(d, goal - base[n]) <= limit) return n;
    }
}
