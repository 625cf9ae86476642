/*
 * Lays out the points of a flight's route and records the indices where its phases begin. Both
 * route functions follow one scheme: start at A and B, fly out to T, hand over to ReturnHome for
 * the way to C and D, then set the altitudes. Each step returns how far it advanced, and the next
 * writes from there, so the marks and the count depend on this order. The side from which targets
 * are approached is kept in RouteRun and shared by the routes of a run.
 */
#include "vusk/mission/LandRoutes.h"

#include "vusk/mission/RotateVector.h"
#include "vusk/mission/RouteProfiles.h"
#include "vusk/mission/RouteSteps.h"

#include "platform/CrtRand.h"

#include <cmath>

namespace mp {
namespace {

// All four are lengths in metres; the first three are the lengths to which direction vectors are
// scaled.
constexpr double kAirStartDistance = 21000.0;
constexpr double kOffsetDistance = 20000.0;
constexpr double kHoldingOffset = 7000.0;
constexpr double kHoldingLap = 15000.0;

// Exact comparison is enough, because AimPoint returns T itself unchanged when there is no offset.
bool Same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// The point the attack's outbound leg heads for.
Vec2 AimPoint(Vec2 B, Vec2 T) {
    int32_t& mode = RouteRun().offsetMode;
    // A negative mode means not drawn yet. The first route draws 0, 1 or 2 and later ones reuse
    // it, so flights of one run approach from the same side.
    if (mode < 0) mode = CrtRand() % 3;
    if (mode == 0) return T;
    const Vec2 side = ScaleVector(RotateVector(T - B, mode == 1 ? 90.0 : 270.0), kOffsetDistance);
    const Vec2 P = T - side;
    // With T.y at 15000 and a side vector of (0, 20000), P.y would be -5000. Resetting the shared
    // mode sends later routes straight to their target as well.
    if (P.x < 0.0 || P.y < 0.0) {
        mode = 0;
        return T;
    }
    return P;
}

// The way home. When C lies within 'near' of T: C at point s, then D.
// Otherwise a turn path that leaves point 'arrival' in the direction it was
// reached from, then the landing approach. Closes the route on C and D.
void ReturnHome(Route& route, int32_t s, int32_t arrival, Vec2 C, Vec2 D, Vec2 T, double near) {
    if (Distance(C, T) < near) {
        SetPosition(route, s, C);
        SetPosition(route, s + 1, D);
        // With s at 3, C is point 3, D is point 4 and the count is 5; the return mark then lies
        // just past the last point.
        route.count = s + 2;
        route.returnMark = route.count;
    } else {
        // Starting one point before the arrival gives the turn its incoming direction, so arrival
        // must be at least 1.
        const int32_t r = TurnFrom(route, arrival - 1, C, 5000, 120, 10);
        route.returnMark = arrival - 1 + r;
        // The last leg of the turn, points k and k + 1, gives the landing approach its heading.
        const int32_t k = route.returnMark - 1;
        const int32_t L = land(route, k, route.points[k], route.points[k + 1], C, D);
        route.count = route.returnMark + L;
    }
    SetPosition(route, route.count - 2, C);
    SetPosition(route, route.count - 1, D);
}

}  // namespace

void MainRouteFixedStart(Route& route, Vec2 A, Vec2 B, Vec2 C, Vec2 D, Vec2 T, const LoadoutRecord& plane,
                         bool setTarget, bool groundStart) {
    const bool onRunway = groundStart && plane.group > 0;
    // An air start lies behind A on the line from B, so the flight passes over A on its way to B.
    SetPosition(route, 0, onRunway ? A : A + ScaleVector(A - B, kAirStartDistance));
    SetPosition(route, 1, B);
    if (Distance(B, T) < 15000.0) {
        SetPosition(route, 2, T);
        route.turnMark = 1;
        route.targetMark = 2;
        ReturnHome(route, 3, route.targetMark, C, D, T, 15000.0);
    } else {
        const Vec2 P = AimPoint(B, T);
        const int32_t n = TurnFrom(route, 0, P, 4000, 120, 20);
        route.turnMark = n;
        const int32_t m = ApproachFrom(route, n, P, 50000, 50000, 50);
        // With n at 4 and m at 3, the approach ends at point 7. That is the target itself without
        // an offset; otherwise T follows as point 8.
        if (Same(P, T)) {
            route.targetMark = n + m;
        } else {
            SetPosition(route, n + m + 1, T);
            route.targetMark = n + m + 1;
        }
        ReturnHome(route, route.targetMark, route.targetMark, C, D, T, 15000.0);
    }
    // The profile needs the finished count and marks; -1 stands for a route without an attack
    // point.
    SetRouteAltitudes(route, plane, setTarget ? route.targetMark : -1, -1.0, onRunway);
}

void MainRoute(Route& route, const Route& leader, Vec2 A, Vec2 B, Vec2 C, Vec2 D, Vec2 T, const LoadoutRecord& plane,
               bool setTarget) {
    const Vec2 leaderStart = leader.points[0];
    const double dL = PointDistance(leaderStart, T);
    const double dB = PointDistance(B, T);
    double laps = 0.0;
    Vec2 E, F;
    if (dL > dB) {
        // A leader starting 62000 from T against 30000 from B gives 32000 / 15000, rounded down to
        // 2 laps. If the leader starts no farther away, there are none and E and F stay unused.
        laps = std::floor((dL - dB) / kHoldingLap);
        const Vec2 u = ScaleVector(leaderStart - T, kHoldingOffset);
        E = T + u;
        // Turning the same vector by 120 degrees makes T, E and F an equilateral triangle, so each
        // lap is three legs of 7 km.
        F = E + RotateVector(u, 120.0);
    }
    SetPosition(route, 0, A);
    SetPosition(route, 1, B);
    int32_t i = 2;
    if (dB >= 10000.0) {
        const int32_t n = TurnFrom(route, 0, T, 4000, 120, 20);
        route.turnMark = n;
        i = n + ApproachFrom(route, n, T, 50000, 50000, 50);
    } else {
        SetPosition(route, 2, T);
        route.turnMark = 1;
    }
    // Set before the laps are added, so the mark stays on the first arrival at T.
    route.targetMark = i;
    // Three points a lap: more laps than the route holds cannot be flown.
    if (laps > (Route::kCapacity - i) / 3.0) RouteTooLong();
    for (int32_t lap = 0; lap < static_cast<int32_t>(laps); ++lap) {
        SetPosition(route, i + 1, E);
        SetPosition(route, i + 2, F);
        SetPosition(route, i + 3, T);
        i += 3;
    }
    // After any laps, i is the final pass over T, so the turn for home starts from the leg F to T.
    ReturnHome(route, i, i, C, D, T, 10000.0);
    SetRouteAltitudes(route, plane, setTarget ? route.targetMark : -1, -1.0, plane.group > 0);
}

}  // namespace mp
