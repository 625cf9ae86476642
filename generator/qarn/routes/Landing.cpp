/*
 * Joins a route to an airfield by building its last stretch backwards. Both entry points fill a
 * local ApproachPath from the landing point outwards, turn the route towards that path's far end,
 * add a leg to reach it, and let Finish append the path in reverse. A helper result of 0 counts as
 * failure and stops the run.
 */
#include "qarn/routes/Landing.h"

#include "qarn/routes/FlakLegs.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/SafePath.h"

#include "common/geometry/TurnPath.h"
#include "common/run/RunLog.h"

namespace {

constexpr int kScratchPoints = 30;

[[noreturn]] void LandFailed() {
    LogText("Error in land()\n");
    FatalError();
}

struct ApproachPath {
    Waypoint points[kScratchPoints];

    ApproachPath(Vec2 approach, Vec2 landing) {
        // Landing point first, approach point second: this pair gives the turn its initial
        // heading, away from the airfield.
        CopyPoint(points[0], landing);
        CopyPoint(points[1], approach);
    }
    PathBase Base() { return {points, kScratchPoints}; }
};

// The approach path reversed after the leg that reached its far end, t + u
// points from the base.
int Finish(PathBase base, const ApproachPath& path, int h, int t, int u) {
    if (u == 0) LandFailed();
    // With t = 3, u = 2 and h = 4, r is 10: the reversed points fill base[5] to base[8], and
    // base[9] and base[10] are left for the caller's approach and landing points.
    const int r = t + u + h + 1;
    // The caller closes the route at base[r]: it must fit as well.
    if (!base.Holds(r)) LandFailed();
    if (!CopyWaypoints(base.From(t + u), path.points, h, true)) LandFailed();
    return r;
}

}  // namespace

int land(PathBase base, Vec2 a, Vec2 b, Vec2 approach, Vec2 landing) {
    ApproachPath path(approach, landing);
    const int h = TurnPath(path.Base(), b.x, b.y, 5000, 120, 10, RotateVector);
    if (h == 0 || !base.Holds(1)) LandFailed();
    CopyPoint(base[0], a);
    CopyPoint(base[1], b);
    const Vec2 end = path.points[h];
    const int t = TurnPath(base, end.x, end.y, 5000, 120, 10, RotateVector);
    if (t == 0) LandFailed();
    const int u = ApproachLeg(base.From(t), end.x, end.y, 50000, 50000, 50);
    return Finish(base, path, h, t, u);
}

int safeland(int side, PathBase base, Vec2 a, Vec2 b, Vec2 approach, Vec2 landing, const FlakArea* areas, int count) {
    ApproachPath path(approach, landing);
    const int h = safepath(path.Base(), b.x, b.y, 5000, 120);
    if (h == 0 || !base.Holds(1)) LandFailed();
    CopyPoint(base[0], a);
    CopyPoint(base[1], b);
    const Vec2 end = path.points[h];
    const int t = safepath(base, end.x, end.y, 10000, 120);
    if (t == 0) LandFailed();
    const int u = makeline(side, base.From(t), end.x, end.y, 10000, areas, count);
    return Finish(base, path, h, t, u);
}
