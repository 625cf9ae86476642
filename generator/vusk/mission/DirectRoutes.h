// Routes without turn paths: the bomber that raids an airfield, the supply
// flight, and the straight runs of the carrier battle. Each ends with the
// route profile (RouteProfiles.h) and an airborne start.
#pragma once

#include "vusk/loadout/LoadoutTable.h"
#include "vusk/mission/Route.h"

namespace mp {

// A raid: starts 2,000 to 6,999 m from its target R towards its home (first
// draw), attacks R (point 1, the one attack point) at 2,000 to 4,000 m
// (second draw), then the approach point P and the landing point Q.
void StraightRoute(Route& route, Vec2 P, Vec2 Q, Vec2 R, const LoadoutRecord& plane);

// A supply flight to its airfield: starts 50 to 70 km out from the approach
// point P on the line Q -> P, turned off it by the difference of two draws
// below 60 degrees; then P and the landing point Q.
void StraightRouteRotated(Route& route, Vec2 P, Vec2 Q, const LoadoutRecord& plane);

// P, Q, R.
void BuildDirectRoute(Route& route, Vec2 P, Vec2 Q, Vec2 R, const LoadoutRecord& plane);

}  // namespace mp
