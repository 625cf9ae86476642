/*
 * Shared steps for route builders: checked point writes, turns followed by an approach or a
 * landing, and small calculations. Helper results are offsets from the base they were given, so
 * the turn functions add the base index to get route indices.
 */
#include "qarn/routes/RouteSteps.h"

#include "qarn/routes/Landing.h"
#include "qarn/routes/RotateVector.h"

#include "common/geometry/TurnPath.h"
#include "common/run/RunLog.h"

#include <limits>

void RouteFailed(const char* error) {
    LogText(error);
    FatalError();
}

int Checked(int result, const char* error) {
    if (result == 0) RouteFailed(error);
    return result;
}

void SetPosition(Route& route, int i, Vec2 p, const char* error) {
    if (i < 0 || i >= kRouteCapacity) RouteFailed(error);
    CopyPoint(route.points[i], p);
}

int TurnAndApproach(Route& route, Vec2 goal, const char* turnError, const char* approachError) {
    const int m = Checked(TurnPath(route.At(0), goal.x, goal.y, 4000, 120, 20, RotateVector), turnError);
    return m + Checked(ApproachLeg(route.At(m), goal.x, goal.y, 50000, 50000, 50), approachError);
}

int TurnAndLand(Route& route, int m, Vec2 approach, Vec2 landing, const char* error) {
    // With m = 8 and a turn result of 4, k is 11, the turn's last point. land then starts from
    // points 10 and 11, and k plus its result is the route's count.
    const int k = m - 1 + Checked(TurnPath(route.At(m - 1), approach.x, approach.y, 5000, 120, 10, RotateVector), error);
    return k + land(route.At(k - 1), route.points[k - 1], route.points[k], approach, landing);
}

double Reach(double distance, double speed, double referenceSpeed) {
    // 30000 m at speed 300 against a reference of 400 gives 22500 m.
    if (referenceSpeed > 0.0) return distance * (speed / referenceSpeed);
    return distance > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
}

Vec2 ThirdOfTheWay(Vec2 from, Vec2 to) {
    return {(from.x + from.x + to.x) * 0.3333333333333333, (from.y + from.y + to.y) * 0.3333333333333333};
}
