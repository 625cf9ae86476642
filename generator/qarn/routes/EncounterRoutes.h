// Routes of flights that meet the player by chance: an enemy ace, fighters
// attacking an airfield, sweeps, a flight scrambled nearby, and United States
// fighters crossing the map. Most start in the air, draw their altitude and
// come home with a landing approach at f (approach point) and h (landing
// point); the United States routes leave the map at e instead.
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// The enemy ace: s, t, then home; 4,000 to 6,000 m (one draw after the
// route is laid out).
void EncounterRoute(Route& route, Vec2 s, Vec2 t, Vec2 f, Vec2 h, const LoadoutRecord& loadout);

// Fighters attacking the airfield whose take-off point is a and climb-out
// point t: an air start 11 to 16 km beyond a on the line from t (one draw),
// a pass over t, then home low, at 500 to 2,500 m (one more draw).
void VulcherRoute(Route& route, Vec2 a, Vec2 t, Vec2 f, Vec2 h, const LoadoutRecord& loadout);

// A sweep onto q (the ground-attack point) from a random bearing (one draw),
// starting `distance` out, or 15 to 20 km out when that is below 15 km (one
// more draw), 10 km out over q, then home; 1,500 to 3,500 m (a last draw).
// A flight whose approach and landing points coincide leaves the map 200 km
// beyond f instead of landing.
void RandomSweepRoute(Route& route, Vec2 f, Vec2 h, Vec2 q, const LoadoutRecord& loadout, double distance);

// Five given points with a take-off at p0; the mark on p2.
void EncounterRouteInit(Route& route, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, const LoadoutRecord& loadout);

// United States fighters low over an airfield: an air start 11 to 16 km beyond
// a (as VulcherRoute), t, then out over e. Every point at the lower of the
// derived altitude and 1,000 m; the derivation still draws above 1,000 m.
void UsVulcherRoute(Route& route, Vec2 a, Vec2 t, Vec2 e, const LoadoutRecord& loadout);
// From a over t and out over e, as UsVulcherRoute without the start draw.
void UsPassRoute(Route& route, Vec2 a, Vec2 t, Vec2 e, const LoadoutRecord& loadout);
