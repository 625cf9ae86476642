// Routes of a group's other flights, derived from its leader's finished route
// so that the group flies together: each copies the leader's points (count,
// mark and all five fields) and moves them by an offset that depends on its
// position in the group. None runs a profile; the leader's route is only read.
#pragma once

#include "qarn/campaign/Flight.h"
#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// Positions 1 to 3 beside and above the leader: NORMFLY points 200 m x n off
// on both axes and 50 m x (n mod 3) higher; the leader's GATTACK points move
// onto the group's target; take-off and landing points stay the leader's.
void FollowLeaderRoute(Route& route, const Flight& leader, int n, Vec2 target);
// The same, 300 m x n off and 25 m x (n mod 3) higher.
void FollowLeaderRouteWide(Route& route, const Flight& leader, int n, Vec2 target);

// The box formation of a heavy-bomber element, position n (1 to 11): every
// point is moved along and across the leader's leg that leaves it (the last
// by the last leg) and up, by the row of FormationOffsets; every speed is
// 450 km/h. A position outside the table stops the run with
// "Error in Route:FormationRoute".
void FormationRoute(Route& route, const Flight& leader, int n);

// The escort over a bomber leader: every point 200 m x n + 1,000 m off on
// both axes, 500 m x n higher, and an ordinary point.
void StackRoute(Route& route, const Flight& leader, int n);

// Followers spread by a run-wide count s (1 for the first call of the run):
// NORMFLY and GATTACK points 100 m x s off on both axes and 100 m x s higher.
void ShiftedRoute(Route& route, const Flight& leader);
// The entry the mission builders call; ShiftedRoute itself.
void NextShiftedRoute(Route& route, const Flight& leader);

// Take off at s, climb out over t, fly to the reference route's waypoint 1
// (taken whole, its altitude included), come back over f and land at h; every
// speed the loadout's. The altitudes of t and f are what their slots held.
void ViaLeaderRoute(Route& route, const Route& reference, Vec2 s, Vec2 t, Vec2 f, Vec2 h, const LoadoutRecord& loadout);

// Box positions: along the leader's leg (negative behind), across it
// (positive to the right of the direction of flight) and up, in metres.
struct FormationOffset {
    int32_t along;
    int32_t across;
    int32_t up;
};
constexpr int kFormationPositions = 12;
extern const FormationOffset FormationOffsets[kFormationPositions];
