/*
 * Extends a route in place through the shared path primitives and stops the run when it would
 * overflow. The landing approach is first drawn outwards from the airfield in a scratch path, then
 * the route is steered to that path's far end and the scratch points are appended in reverse.
 */
#include "vusk/mission/RouteSteps.h"

#include "vusk/mission/RotateVector.h"
#include "vusk/run/RunExit.h"

#include "common/geometry/TurnPath.h"

namespace mp {
namespace {

constexpr int kScratchPoints = 30;

// Outlives a single route, so a second run in the same process inherits these values unless
// ForgetRouteRunState is called.
RouteRunState runState;

// The shared primitives return 0 only when they would write past the route
// (the callers' point limits are all above 0).
int32_t Fitted(int32_t result) {
    if (result == 0) RouteTooLong();
    return result;
}

}  // namespace

void RouteTooLong() {
    StopRun(exitcode::CapacityExceeded, "Maximum %d route points allowed\n", Route::kCapacity);
}

void SetPosition(Route& route, int32_t i, Vec2 p) {
    if (i < 0 || i >= Route::kCapacity) RouteTooLong();
    CopyPoint(route.points[i], p);
}

int32_t TurnFrom(Route& route, int32_t base, Vec2 goal, int step, int turnLimit, int pointLimit) {
    return Fitted(TurnPath(route.At(base), goal.x, goal.y, step, turnLimit, pointLimit, RotateVector));
}

int32_t ApproachFrom(Route& route, int32_t base, Vec2 goal, int step, int radius, int pointLimit) {
    return Fitted(ApproachLeg(route.At(base), goal.x, goal.y, step, radius, pointLimit));
}

int32_t land(Route& route, int32_t k, Vec2 p0, Vec2 p1, Vec2 c, Vec2 d) {
    Waypoint q[kScratchPoints];
    // Starting at d and then c makes the path lead away from the airfield; reversed, it leads in
    // to the landing.
    CopyPoint(q[0], d);
    CopyPoint(q[1], c);
    const int32_t r1 = TurnPath(PathBase{q, kScratchPoints}, p1.x, p1.y, 5000, 120, 10, RotateVector);
    // Both points must be in place before TurnFrom, which starts its path from k and k + 1.
    SetPosition(route, k, p0);
    SetPosition(route, k + 1, p1);
    const Vec2 far = q[r1];
    const int32_t r2 = TurnFrom(route, k, far, 5000, 120, 10);
    const int32_t r3 = ApproachFrom(route, k + r2, far, 50000, 50000, 50);
    // For example, r2 = 3, r3 = 6 and r1 = 4 give 14; with k = 10 the route's last point is 24.
    const int32_t length = r2 + r3 + r1 + 1;
    // The caller closes the route on its last point, k + length.
    if (k + length >= Route::kCapacity) RouteTooLong();
    if (!CopyWaypoints(route.At(k + r2 + r3), q, r1, true)) RouteTooLong();
    return length;
}

RouteRunState& RouteRun() { return runState; }

void ForgetRouteRunState() { runState = RouteRunState(); }

}  // namespace mp
