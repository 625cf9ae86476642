/*
 * Probes a leg before writing it: a test position walks from base[0] towards the goal, and the
 * route receives just the sidestep points, a possible run-in point and the goal. targetline and
 * makeline share this walk and differ in whether the run-in point is allowed. InFlakZone judges
 * both the walked positions and the sidestep candidates.
 */
#include "qarn/routes/FlakLegs.h"

#include "qarn/routes/RotateVector.h"

#include "common/run/RunLog.h"
#include "platform/CrtRand.h"

namespace {

constexpr double kFlakRadius = 5000.0;
constexpr double kWalkStep = 1000.0;
constexpr double kSidestep = 10000.0;
constexpr int kMaxDetours = 2;
constexpr double kFarGoal = 20000.0;
constexpr double kPreTarget = 10000.0;

int FlakLeg(const char* name, bool preTarget, int side, PathBase base, Vec2 goal, int stopDistance,
            const FlakArea* areas, int count) {
    LogText(name);
    int detours = 0;
    const bool left = CrtRand() % 2 == 0;
    const double turn = left ? -90.0 : 90.0;
    if (!base.Holds(0)) return 0;
    Vec2 cur = base[0];
    Vec2 d = ScaleVector(goal - cur, kWalkStep);
    Vec2 s = RotateVector(ScaleVector(d, kSidestep), turn);
    // stopDistance must be at least 500 m, half a step: d keeps its direction between sidesteps,
    // so a walk that stepped over the stop circle would carry on away from the goal.
    while (PointDistance(cur, goal) > stopDistance) {
        cur = cur + d;
        if (InFlakZone(side, cur.x, cur.y, areas, count) != 1 || detours >= kMaxDetours) continue;
        LogText("avoiding FLAK - ");
        LogText(left ? "left\n" : "right\n");
        const Vec2 c = cur + s;
        // A blocked candidate uses up no detour; the walk goes 1 km further on and tries again
        // from there.
        if (InFlakZone(side, c.x, c.y, areas, count) != 0) {
            LogText(" can't avoid\n");
            continue;
        }
        LogText(" success\n");
        ++detours;
        if (!base.Holds(detours)) return 0;
        CopyPoint(base[detours], c);
        cur = c;
        d = ScaleVector(goal - c, kWalkStep);
        s = RotateVector(ScaleVector(d, kSidestep), turn);
    }
    int n = detours;
    const Vec2 last = base[n];
    // With last 25 km from the goal, the extra point lies 15 km on and 10 km short; at exactly 20
    // km there is none.
    if (preTarget && PointDistance(last, goal) > kFarGoal) {
        ++n;
        if (!base.Holds(n)) return 0;
        CopyPoint(base[n], goal - ScaleVector(goal - last, kPreTarget));
    }
    ++n;
    if (!base.Holds(n)) return 0;
    CopyPoint(base[n], goal);
    return n;
}

}  // namespace

int InFlakZone(int side, double x, double y, const FlakArea* areas, int count) {
    for (int i = 0; i < count; ++i) {
        const FlakArea& area = areas[i];
        if (area.Side == side) continue;
        if (Distance(area.X, area.Y, x, y) < kFlakRadius) return 1;
    }
    return 0;
}

int targetline(int side, PathBase base, double goalX, double goalY, int stopDistance, const FlakArea* areas,
               int count) {
    return FlakLeg("targetline\n", true, side, base, {goalX, goalY}, stopDistance, areas, count);
}

int makeline(int side, PathBase base, double goalX, double goalY, int stopDistance, const FlakArea* areas, int count) {
    return FlakLeg("makeline\n", false, side, base, {goalX, goalY}, stopDistance, areas, count);
}
