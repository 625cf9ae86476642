// Short routes of flights that start in the air near a central point q, pass
// over it and leave, or fly one way onto a target: patrols, random patrols,
// one-way attacks and random legs. p is the point the flight comes from or
// returns to. All but the one-way attack end with the fighter profile.
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// Approaches q from the far side of p (20 km + 2 km x n out, then 10 km out,
// 20 degrees past the line from p), then flies to p; q is the mark. Position
// n in the group also raises the altitude: 300 m x n above a cruise altitude
// of 300 m, else 25 m x n.
void PatrolRoute(Route& route, Vec2 p, int n, Vec2 q, const LoadoutRecord& loadout);

// Starts 10 km from q on a random bearing (one draw), then q (the mark), then
// p; 300 m above the cruise altitude.
void RandomPatrolRoute(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout);
// The same with r between q and p.
void RandomPatrolRouteTarget(Route& route, Vec2 p, Vec2 r, Vec2 q, const LoadoutRecord& loadout);

// Ends on q as a ground-attack point at 100 m, with no way back. In the air it
// starts 40 to 60 km out, up to 9 degrees off the line from q to p (two
// draws); taking off it starts on p and passes two thirds of the way to q.
void OneWayAttackRoute(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout, bool takeoff);

// Starts on a random bearing from q (one draw) at least 15 km out, then q
// (the mark), e1 and e2. Each call of the run starts 1 km further out and
// flies 300 m higher than the one before.
void RandomLegRoute(Route& route, Vec2 e1, Vec2 e2, Vec2 q, const LoadoutRecord& loadout, double distance);

// The special-attack elements' route (K, Kr): OneWayAttackRoute from p onto
// q, with no way back.
void SearchRoute(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout, bool takeoff);
