// Steps that Vusk's route builders share: point positions within the route's
// 200 points, the turn-limited paths turning the Vusk way (mp::RotateVector,
// clockwise), the landing approach, and the builders' run-wide values.
//
// A builder sets positions only: the slot keeps its other fields until the
// profile (RouteProfiles.h) sets every point's speed, altitude and kind. No
// map needs more than a route holds, but a long patrol can; a route that
// would not fit stops the run ("Maximum 200 route points allowed", code -8)
// rather than write past it.
#pragma once

#include "vusk/mission/Route.h"

#include <cstdint>

namespace mp {

[[noreturn]] void RouteTooLong();

// Sets the position of point i.
void SetPosition(Route& route, int32_t i, Vec2 p);

// TurnPath from points base and base + 1 towards the goal (new points from
// base + 2 on); the index of its last point relative to the base.
int32_t TurnFrom(Route& route, int32_t base, Vec2 goal, int step, int turnLimit, int pointLimit);
// ApproachLeg from point base towards the goal in steps of 'step' until
// within 'radius' (new points from base + 1 on); the index of its last point
// relative to the base, which is the point limit when the leg does not come
// within the radius in time.
int32_t ApproachFrom(Route& route, int32_t base, Vec2 goal, int step, int radius, int pointLimit);

// The landing approach after points k (p0) and k + 1 (p1): a path out from
// the airfield (landing point d, approach point c, then turning towards p1),
// the route's turn and straight leg to its far end, and the path appended
// backwards down to c. Returns L, the places used from k + 1 on: the caller's
// count is k + 1 + L, and its last two points are then c and d, after a
// second c that the profile removes.
int32_t land(Route& route, int32_t k, Vec2 p0, Vec2 p1, Vec2 c, Vec2 d);

// The builders' run-wide values, one each per run from the process start.
struct RouteRunState {
    int32_t offsetMode = -1;  // MainRouteFixedStart's target offset; -1 not drawn yet
    int32_t stagger = 1;      // OffsetStartRoute's next airborne start offset, in 500s
};
RouteRunState& RouteRun();
// Back to the start values (a new run in the same process).
void ForgetRouteRunState();

}  // namespace mp
