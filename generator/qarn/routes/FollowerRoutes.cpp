/*
 * Turns a leader's finished waypoints into routes for other flights, so the leader's route must be
 * complete before a call. The simple followers hand CopyLeader a small change to apply to each
 * copied waypoint, and whatever that change leaves alone stays the leader's. FormationRoute needs
 * the direction of each leg, so it builds new points and fills in their fields itself.
 * ShiftedRoute depends on call order through a run-wide counter.
 */
#include "qarn/routes/FollowerRoutes.h"

#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/routes/RouteSteps.h"

// Indexed by n, with row 0 the leader's own place. A row with an across value needs a nonzero
// along, since InBox takes the sideways direction from the along step.
const FormationOffset FormationOffsets[kFormationPositions] = {
    {0, 0, 0},         {-200, -150, -50},  {-200, 150, 50},   {-400, -300, -100},
    {-600, -400, -200}, {-800, -550, -250}, {-800, -250, -150}, {-1000, -700, -300},
    {-600, 400, 200},  {-800, 250, 150},   {-800, 550, 250},  {-1000, 100, 100},
};

namespace {

constexpr double kFormationSpeed = 450.0;

// The leader's count and mark, and each of its points as `move` changes it.
template <class Move>
void CopyLeader(Route& route, const Route& leader, Move move) {
    const int count = leader.count;
    for (int i = 0; i < count; ++i) {
        Waypoint point = leader.points[i];
        move(point);
        route.points[i] = point;
    }
    route.count = count;
    route.mark = leader.mark;
}

// Spacing grows with n but the climb repeats every three: with 200 and 50, n = 2 gives 400 m off
// and 100 m up, n = 3 gives 600 m off at the leader's altitude.
void Follow(Route& route, const Flight& leader, int n, Vec2 target, double offset, double climb) {
    const double off = offset * n;
    const double up = climb * (n % 3);
    CopyLeader(route, leader.Route, [&](Waypoint& point) {
        if (point.kind == NORMFLY) {
            point.x += off;
            point.y += off;
            point.altitude += up;
        } else if (point.kind == GATTACK) {
            CopyPoint(point, target);
        }
    });
}

// A leader point moved to box position (along, across): first along the leg
// that leaves it, then at right angles to that, each step as a new point.
Waypoint InBox(Vec2 at, Vec2 leg, double along, double across) {
    // The right angle is measured from v, not from leg. A negative along turns v backwards, so
    // changing its sign also swaps the side on which across falls.
    const Vec2 v = ScaleVector(leg, along);
    const Waypoint moved = PlacedAt(at + v);
    return PlacedAt(moved + ScaleVector(RotateVector(v, 90.0), across));
}

}  // namespace

void FollowLeaderRoute(Route& route, const Flight& leader, int n, Vec2 target) {
    Follow(route, leader, n, target, 200.0, 50.0);
}

void FollowLeaderRouteWide(Route& route, const Flight& leader, int n, Vec2 target) {
    Follow(route, leader, n, target, 300.0, 25.0);
}

void FormationRoute(Route& route, const Flight& leader, int n) {
    if (n < 0 || n >= kFormationPositions) RouteFailed("Error in Route:FormationRoute\n");
    const FormationOffset& box = FormationOffsets[n];
    const Route& lead = leader.Route;
    const int count = lead.count;
    const int mark = lead.mark;
    // Without this return an empty leader route would be read at index -1 below.
    if (count < 1) {
        route.count = count;
        route.mark = mark;
        return;
    }
    // The last point keeps the box of the leader's last leg; a one-point
    // route has no leg and stays on the leader's point.
    const Waypoint last = lead.points[count - 1];
    const Vec2 lastLeg = count > 1 ? Vec2(last) - Vec2(lead.points[count - 2]) : Vec2{};

    for (int i = 0; i + 1 < count; ++i) {
        const Waypoint from = lead.points[i];
        Waypoint point = InBox(from, Vec2(lead.points[i + 1]) - Vec2(from), box.along, box.across);
        point.kind = from.kind;
        // The point after the target dips (or rises) twice as far; points
        // other than NORMFLY and GATTACK keep the new point's altitude.
        if (i == mark + 1) {
            // With up = -100 and the leader at 5,000 m, this point flies at 4,800 m and the
            // ordinary ones at 4,900 m.
            point.altitude = from.altitude + 2.0 * box.up;
        } else if (from.kind == GATTACK || from.kind == NORMFLY) {
            point.altitude = from.altitude + box.up;
        }
        route.points[i] = point;
    }
    // The last point moves by up once whatever its kind, even when it directly follows the target.
    Waypoint end = InBox(last, lastLeg, box.along, box.across);
    end.altitude = last.altitude + box.up;
    end.kind = last.kind;
    route.points[count - 1] = end;

    route.mark = mark;
    route.count = count;
    for (int i = 0; i < count; ++i) route.points[i].speed = kFormationSpeed;
}

void StackRoute(Route& route, const Flight& leader, int n) {
    // The fixed 1,000 m keeps even n = 0 clear of the leader sideways, though at the same
    // altitude; n = 2 flies 1,400 m off and 1,000 m higher.
    const double off = 200.0 * n + 1000.0;
    const double up = 500.0 * n;
    CopyLeader(route, leader.Route, [&](Waypoint& point) {
        point.x += off;
        point.y += off;
        point.altitude += up;
        point.kind = NORMFLY;
    });
}

void ShiftedRoute(Route& route, const Flight& leader) {
    // Counted up before use and shared by all leaders, so the second call of the run shifts by 200
    // m even for a different group.
    const double shift = 100.0 * ++RouteCounts().ShiftedRouteCounter;
    CopyLeader(route, leader.Route, [&](Waypoint& point) {
        if (point.kind != NORMFLY && point.kind != GATTACK) return;
        point.x += shift;
        point.y += shift;
        point.altitude += shift;
    });
}

void NextShiftedRoute(Route& route, const Flight& leader) { ShiftedRoute(route, leader); }

void ViaLeaderRoute(Route& route, const Route& reference, Vec2 s, Vec2 t, Vec2 f, Vec2 h, const LoadoutRecord& loadout) {
    const char* const error = "Error in Route:ViaLeaderRoute\n";
    // The reference needs at least two points. Its waypoint is copied before slot 1 is
    // overwritten, so the order matters if both routes are the same object.
    const Waypoint via = reference.points[1];
    SetPosition(route, 0, s, error);
    SetPosition(route, 1, t, error);
    route.points[2] = via;
    SetPosition(route, 3, f, error);
    SetPosition(route, 4, h, error);
    route.mark = 2;
    route.count = 5;
    // Covers the borrowed waypoint too, which keeps just its position and altitude from the
    // reference. The take-off and landing kinds have to be set after this loop or it would reset
    // them.
    for (int i = 0; i < 5; ++i) {
        route.points[i].speed = loadout.speed;
        route.points[i].kind = NORMFLY;
    }
    route.points[4].kind = LANDING;
    route.points[4].altitude = 0.0;
    route.points[0].kind = TAKEOFF;
    route.points[0].altitude = 0.0;
}
