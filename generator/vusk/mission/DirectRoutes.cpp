/*
 * Builds three- and four-point routes that share fixed marks: Place sets points, count and marks,
 * then the altitude profile is applied to the result.
 */
#include "vusk/mission/DirectRoutes.h"

#include "vusk/mission/RotateVector.h"
#include "vusk/mission/RouteProfiles.h"
#include "vusk/mission/RouteSteps.h"

#include "platform/CrtRand.h"

#include <initializer_list>

namespace mp {
namespace {

void Place(Route& route, std::initializer_list<Vec2> points) {
    int32_t i = 0;
    for (const Vec2& p : points) SetPosition(route, i++, p);
    route.count = i;
    route.turnMark = 1;
    route.targetMark = 2;
}

}  // namespace

void StraightRoute(Route& route, Vec2 P, Vec2 Q, Vec2 R, const LoadoutRecord& plane) {
    const int32_t distance = CrtRand() % 5000 + 2000;
    Place(route, {R + ScaleVector(P - R, distance), R, P, Q});
    const int32_t altitude = (CrtRand() % 5 + 4) * 500;
    SetRouteAltitudes(route, plane, 1, altitude, false);
}

void StraightRouteRotated(Route& route, Vec2 P, Vec2 Q, const LoadoutRecord& plane) {
    Vec2 v = ScaleVector(P - Q, CrtRand() % 20000 + 50000);
    // Two named draws keep their order fixed, which a single expression would not. Their
    // difference runs from -59 to 59 degrees and falls near 0 more often than near the ends, so
    // most flights come in roughly along the landing line.
    const int32_t first = CrtRand() % 60;
    const int32_t second = CrtRand() % 60;
    v = RotateVector(v, first - second);
    Place(route, {P + v, P, Q});
    SetRouteAltitudes(route, plane, -1, -1.0, false);
}

void BuildDirectRoute(Route& route, Vec2 P, Vec2 Q, Vec2 R, const LoadoutRecord& plane) {
    Place(route, {P, Q, R});
    SetRouteAltitudes(route, plane, -1, -1.0, false);
}

}  // namespace mp
