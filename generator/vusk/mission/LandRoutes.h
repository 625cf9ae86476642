// The land war's fighter and bomber routes from a home airfield: the attack
// and escort route with its outbound turn path, aim-point offset and landing
// approach, and the patrol route that circles near the target until the
// other army's attack flight can arrive.
//
// A, B, C and D are the home airfield's waypoints: take-off point,
// climb-out point, approach point and landing point; T the target. Both end
// with the route profile (RouteProfiles.h), whose draw comes last.
#pragma once

#include "vusk/loadout/LoadoutTable.h"
#include "vusk/mission/Route.h"

namespace mp {

// Starts on the runway when groundStart is set and the plane's group is
// above 0, else in the air 21 km behind the take-off point. A target within
// 15 km of B is flown to directly; a farther one is approached through an
// aim point drawn once per run (the target itself, or 20 km to one side of
// the line B -> T; a point with a negative coordinate puts the run back on
// the target itself). The way home lands directly when C lies within 15 km
// of T (C then takes the place of the last outbound point), else turns from
// the target's direction of arrival and flies the landing approach.
// setTarget makes the target point the attack point.
void MainRouteFixedStart(Route& route, Vec2 A, Vec2 B, Vec2 C, Vec2 D, Vec2 T, const LoadoutRecord& plane,
                         bool setTarget, bool groundStart);

// The patrol: always from the runway (A, B), out to T, then one holding loop
// E, F, T (7 km off T towards the leader's start, then turned by 120
// degrees) for each whole 15 km by which the leader starts farther from T
// than B lies, then home as above (with 10 km in place of 15 km). It starts
// on the runway as a take-off when the plane's group is above 0.
void MainRoute(Route& route, const Route& leader, Vec2 A, Vec2 B, Vec2 C, Vec2 D, Vec2 T, const LoadoutRecord& plane,
               bool setTarget);

}  // namespace mp
