/*
 * Builds carrier-battle routes as numbered points, out to the target and back. The target's index
 * fixes where the return points and the count fall, and altitudes come last, once points, mark and
 * count are set.
 */
#include "vusk/mission/CarrierRoutes.h"

#include "vusk/mission/RotateVector.h"
#include "vusk/mission/RouteProfiles.h"
#include "vusk/mission/RouteSteps.h"

namespace mp {
namespace {

constexpr double kCircuitLeg = 5000.0;
constexpr double kLongRun = 15000.0;
constexpr double kRunIn = 10000.0;
constexpr double kAirStartOffset = 500.0;

}  // namespace

void EscortRoute(Route& route, Vec2 S, Vec2 P, Vec2 T, const LoadoutRecord& plane, bool setTarget,
                 bool groundStart) {
    const double d = PointDistance(S, T);
    int32_t i = 1;
    if (groundStart) {
        SetPosition(route, 0, S);
        if (d > kLongRun) {
            // Three equal legs, each turned 120 degrees from the last, close a triangle: point 3
            // is back at S and i ends as 4.
            Vec2 u = ScaleVector(P - S, kCircuitLeg);
            Vec2 at = S;
            for (i = 1; i < 4; ++i) {
                u = RotateVector(u, 120.0);
                at = at + u;
                SetPosition(route, i, at);
            }
        }
    } else {
        SetPosition(route, 0, S + Vec2{kAirStartOffset, kAirStartOffset});
    }
    if (setTarget && d > kLongRun) {
        SetPosition(route, i, T - ScaleVector(T - S, kRunIn));
        ++i;
    }
    SetPosition(route, i, T);
    // With setTarget, a deck start 20 km from T has the run-in at 4, T at 5 and 8 points.
    route.targetMark = i;
    SetPosition(route, i + 1, Midpoint(P, T));
    SetPosition(route, i + 2, P);
    route.count = i + 3;
    SetFighterAltitudes(route, plane, setTarget ? route.targetMark : -1, -1.0, groundStart);
}

void OffsetStartRoute(Route& route, const Route& leader, double leaderSpeed, Vec2 S, Vec2 R, Vec2 T,
                      const LoadoutRecord& plane, bool groundStart) {
    Vec2 start = S;
    if (!groundStart) {
        int32_t& c = RouteRun().stagger;
        start = S - Vec2{kAirStartOffset * c, kAirStartOffset * c};
        ++c;
    }
    SetPosition(route, 0, start);
    const Vec2 leaderStart = leader.points[0];
    const double dL = PointDistance(leaderStart, T);
    const double dS = PointDistance(S, T);
    SetPosition(route, 1, Midpoint(T, start));
    SetPosition(route, 2, T);
    route.targetMark = 2;
    // The left side is how far the patrol flies while the leader reaches T. At equal speeds, with
    // 60 km for the leader and 40 km from S, the patrol would be early, so it flies off and
    // returns to T.
    if (plane.speed / leaderSpeed * dL > dS) {
        SetPosition(route, 3, Vec2{(2.0 * leaderStart.x + S.x) / 3.0, (2.0 * leaderStart.y + S.y) / 3.0});
        SetPosition(route, 4, T);
        route.targetMark = 4;
    }
    SetPosition(route, route.targetMark + 1, Midpoint(R, T));
    SetPosition(route, route.targetMark + 2, R);
    route.count = route.targetMark + 3;
    SetFighterAltitudes(route, plane, -1, -1.0, groundStart);
}

}  // namespace mp
