// Altitude and speed profiles: the last step of most route builders. A
// profile tidies the route (repeated points go, long legs near the start, the
// target and the end get intermediate points), then gives every point its
// kind, speed and altitude from the aircraft, and limits the climb after
// take-off and the descent towards the landing.
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// The altitude derived from the aircraft's cruise altitude c: c up to 1,000 m;
// else one draw r and k = 1 + the whole thousands of c: 500 x (2 + r mod k) up
// to 2,000 m, c / 2 + 500 x (r mod k) above. The fighter and United States
// routes derive their route altitude the same way.
double DerivedAltitude(const LoadoutRecord& aircraft);

// The selector -1 means the route has no target point; any other value makes
// the route's mark the target point. An altitude of exactly -1.0 is derived
// from the aircraft's cruise altitude (one random draw above 1,000 m).
void SetRouteAltitudes(Route& route, const LoadoutRecord& aircraft, int selector, double altitude, bool takeoff);
void SetFighterAltitudes(Route& route, const LoadoutRecord& aircraft, int selector, double altitude, bool takeoff);
void SetInterceptAltitudes(Route& route, const LoadoutRecord& aircraft, double altitude);

// Cuts every leg over 10 km into equal parts, then keeps the new points only
// within the first three, within two of the mark and within the last three.
// A mark outside the route becomes count / 2 first; it stays on its point.
void SplitLongLegs(Route& route);
