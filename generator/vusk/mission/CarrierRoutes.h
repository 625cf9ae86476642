// The carrier battle's fighter and bomber routes: short runs from a carrier
// (or an island base) to the target and back to a return point, flown with
// the fighter profile (RouteProfiles.h).
#pragma once

#include "vusk/loadout/LoadoutTable.h"
#include "vusk/mission/Route.h"

namespace mp {

// Attack and escort: from S (on deck with groundStart, else in the air 500 m
// off S on both axes), first round a climb-out circuit of three 5 km legs
// turned by 120 degrees each when a deck start has more than 15 km to fly;
// then, when setTarget and the target lies more than 15 km off, a point
// 10 km short of it; T (the target mark), half way back to P, and P.
void EscortRoute(Route& route, Vec2 S, Vec2 P, Vec2 T, const LoadoutRecord& plane, bool setTarget,
                 bool groundStart);

// The patrol against the other army's leader: from S (airborne starts
// staggered 500 m further off S on both axes per call of the run), half way
// to T, T; when the patrol would arrive first, a further point a third of
// the way from the leader's start to S and T again (the target mark); then
// half way to R, and R.
void OffsetStartRoute(Route& route, const Route& leader, double leaderSpeed, Vec2 S, Vec2 R, Vec2 T,
                      const LoadoutRecord& plane, bool groundStart);

}  // namespace mp
