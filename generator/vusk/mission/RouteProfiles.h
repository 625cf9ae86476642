// The speed and altitude profiles: the last step of every route builder.
// A profile removes repeated points, then gives every point its speed,
// altitude and kind from the plane, and limits the climb after the start
// and the descent towards the landing.
//
// An altitude of exactly -1.0 asks for one derived from the plane's
// altitude L (one random draw when L is above 1,000 m); a target index of -1
// marks no target point. The route keeps its marks on their points: when a
// repeated point at or before a mark goes, the mark moves back with its
// point (and so does the target index).
#pragma once

#include "vusk/loadout/LoadoutTable.h"
#include "vusk/mission/Route.h"

#include <cstdint>

namespace mp {

// Bombers, transports and reconnaissance: h = L up to 1,000 m; else with
// k = 1 + whole thousands of L, (r % k + 2) x 500 up to 2,000 m and
// (r % k) x 500 + L / 2 + 500 above; climbs of at most 10 % and descents of
// at most 20 %.
void SetRouteAltitudes(Route& route, const LoadoutRecord& plane, int32_t targetIndex, double altitude,
                       bool groundStart);
// Fighters: above 2,000 m without the + 500, an airborne start at most
// 1,000 m high, climbs and descents of at most 8 %.
void SetFighterAltitudes(Route& route, const LoadoutRecord& plane, int32_t targetIndex, double altitude,
                         bool groundStart);

}  // namespace mp
