// Intercept routes: an interceptor flies to the point m where it is to meet an
// enemy flight and must not arrive long before it. The enemy's progress is
// measured on a reference flight (the mission's first flight): the
// interceptor is early when it would cover more than its own way to m while
// the reference flies from its start (waypoint 0 of the reference route) to m.
//
// Points: s and t the departure airfield's take-off and climb-out points, f
// and h the destination's approach and landing points. The route's mark is
// the first arrival at m.
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// Take-off, a turning outbound leg (m within 10 km of t: straight at it), and
// when early, holding laps over m round a triangle of 10 km sides on the side
// facing the reference's start: one lap, and one more for every full 20 km
// of surplus. Then home with a landing approach. With the target flag the
// first arrival at m is the ground-attack point. Laps that would not fit in
// the route stop the run with "Error in Route:InterceptRoute".
void InterceptRoute(Route& route, const Route& reference, double referenceSpeed, Vec2 s, Vec2 t, Vec2 f, Vec2 h,
                    Vec2 m, const LoadoutRecord& loadout, bool target);

// InterceptRoute for interceptors of heavy bombers: each such route of the
// run starts 1,000 m further along x, and every point flies at the given
// altitude (the intercept profile).
void FortInterceptRoute(Route& route, const Route& reference, double referenceSpeed, Vec2 s, Vec2 t, Vec2 f, Vec2 h,
                        Vec2 m, const LoadoutRecord& loadout, double altitude);

// The Pacific intercept: early (measured from s) means one doubling-back
// point a third of the way from the reference's start towards s, then m
// again; the flight lands at e, with no approach of its own.
void ThirdPointRoute(Route& route, const Route& reference, double referenceSpeed, double altitude, Vec2 s, Vec2 t,
                     Vec2 e, Vec2 m, const LoadoutRecord& loadout);
