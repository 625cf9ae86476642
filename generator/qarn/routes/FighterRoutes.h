// Fighter main routes: flights that need no landing approach of their own. A
// start, a point on the way, the target, a turn towards the return point, the
// return point and, for most, an exit point 100 km beyond it, so that the
// flight leaves the scene instead of landing.
//
// Points: a the start, b the return point, target the target. Most builders
// set speed, altitude and kind of every point themselves, with one altitude
// for the whole route; with the attack flag the target point becomes the
// ground-attack point. A turn that cannot be built stops the run with
// "Error in Route:AirMainRoute".
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// The point on the way lies 10 km on from a (the midpoint for targets within
// 15 km). The route altitude comes from the loadout's cruise altitude (one
// draw above 1,000 m); the attack point flies at the cruise altitude itself.
void AirMainRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack);
// The point on the way lies 10 km short of the target, and the route goes as
// far beyond it before turning home; 8,500 m or 4,000 to 6,000 m for every
// point (one or two draws).
void AirMainRouteBeyond(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack);
// Starts 300 m off a on both axes and flies straight at the target (the
// mark, 1); the return point stands twice.
void AirMainRouteOffsetStart(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack);
// Starts 300 m off a, 5 km on (the midpoint within 10 km), no exit point;
// every point at the given altitude. The attack flag makes the target point
// (the mark) the attack point.
void AirMainRouteShortLeg(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack,
                          double altitude);
// The escort stacked above the flight it covers: AirMainRouteShortLeg, at
// the altitude the builders give (the first flight's + 800 m).
void AirMainRouteStacked(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack,
                         double altitude);
// As AirMainRouteShortLeg from a itself, with a take-off and the fighter
// profile.
void AirMainRouteTakeoff(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack);
// Starts 10 to 15 km from the target towards a (one draw), attacks it (the
// mark, 1) and goes as far beyond before turning home; all at 8,500 m.
void AirMainRouteRandomStart(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout);
