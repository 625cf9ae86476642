#include "qarn/routes/EscortRoutes.h"

#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteProfiles.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/routes/RouteSteps.h"

namespace {

constexpr double kClimbCircuitTarget = 15000.0;
constexpr Vec2 kAirStartOffset{500.0, 500.0};
constexpr int kTorpedoSide = 2;
constexpr int kTorpedoCode = 3;

// These routes have at most 9 points.
void Put(Route& route, int i, Vec2 p) { SetPosition(route, i, p, "Error in Route:EscortRoute\n"); }

// A climb round a triangle of 5 km sides that closes over a, its first side
// turned 120 degrees from the way to b; waypoints 1 to 3.
void ClimbCircuit(Route& route, Vec2 a, Vec2 b) {
    Vec2 side = RotateVector(ScaleVector(b - a, 5000.0), 120.0);
    Vec2 at = a;
    for (int i = 1; i <= 3; ++i) {
        at = at + side;
        Put(route, i, at);
        side = RotateVector(side, 120.0);
    }
}

// The target at i, then half way to b, then b.
void TargetAndHome(Route& route, int i, Vec2 b, Vec2 target) {
    Put(route, i, target);
    route.mark = i;
    Put(route, i + 1, Midpoint(b, target));
    Put(route, i + 2, b);
    route.count = i + 3;
}

}  // namespace

void EscortRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack, bool takeoff) {
    const double d = Distance(a, target);
    int i = 1;
    if (!takeoff) {
        Put(route, 0, a + kAirStartOffset);
    } else {
        Put(route, 0, a);
        if (d > kClimbCircuitTarget) {
            ClimbCircuit(route, a, b);
            i = 4;
        }
    }
    if (attack && d > kClimbCircuitTarget) Put(route, i++, target - ScaleVector(target - a, 10000.0));
    TargetAndHome(route, i, b, target);
    SetFighterAltitudes(route, loadout, attack ? route.mark : -1, -1.0, takeoff);
}

void TorpedoStrikeRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack,
                        bool takeoff) {
    if (loadout.side != kTorpedoSide || loadout.code != kTorpedoCode) {
        EscortRoute(route, a, b, target, loadout, attack, takeoff);
        return;
    }
    int i = 1;
    if (takeoff) {
        Put(route, 0, a);
        ClimbCircuit(route, a, b);
        i = 4;
    } else {
        Put(route, 0, a + kAirStartOffset);
    }
    // Wide of the line of approach, then 10 km past the target and 20
    // degrees off that line, to attack from beyond.
    const Vec2 approach = target - a;
    Put(route, i, target - RotateVector(ScaleVector(approach, 30000.0), 100.0));
    Put(route, i + 1, target - RotateVector(ScaleVector(approach, 10000.0), 200.0));
    TargetAndHome(route, i + 2, b, target);
    SetFighterAltitudes(route, loadout, route.mark, -1.0, takeoff);
}

void OffsetStartRoute(Route& route, const Route& leader, double leaderSpeed, Vec2 a, Vec2 b, Vec2 target,
                      const LoadoutRecord& loadout, bool takeoff) {
    if (takeoff) {
        Put(route, 0, a);
    } else {
        const double off = 500.0 * RouteCounts().offsetStartStagger;
        Put(route, 0, a - Vec2{off, off});
        ++RouteCounts().offsetStartStagger;
    }
    const Vec2 leaderStart = leader.points[0];
    const double reach = Reach(Distance(leaderStart, target), loadout.speed, leaderSpeed);
    const double d = Distance(a, target);
    const Vec2 start = route.points[0];
    Put(route, 1, d < 10000.0 ? start + Vec2{10000.0, 10000.0} : Midpoint(start, target));
    Put(route, 2, target);
    int mark = 2;
    if (reach > d) {
        // It would be there first: back a third of the way from the leader's
        // start towards a, and to the target again.
        Put(route, 3, {(2.0 * leaderStart.x + a.x) / 3.0, (2.0 * leaderStart.y + a.y) / 3.0});
        Put(route, 4, target);
        mark = 4;
    }
    route.mark = mark;
    Put(route, mark + 1, Midpoint(b, target));
    Put(route, mark + 2, b);
    route.count = mark + 3;
    SetFighterAltitudes(route, loadout, -1, -1.0, takeoff);
}

// Decision: the covering strike has no shape of its own; it is the torpedo
// strike, the one strike route of the task force's elements, with the
// target as its attack point.
void CoverRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool takeoff) {
    TorpedoStrikeRoute(route, a, b, target, loadout, true, takeoff);
}
