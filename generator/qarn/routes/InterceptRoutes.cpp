#include "qarn/routes/InterceptRoutes.h"

#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteProfiles.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/routes/RouteSteps.h"

#include <cmath>

namespace {

const char* const kInterceptError = "Error in Route:InterceptRoute\n";
const char* const kFortError = "Error in Route:FortInterceptRoute\n";

constexpr double kTurnDistance = 10000.0;
constexpr double kLapSide = 10000.0;

// The interceptor route of both builders, to the point where its profile
// takes over. `error` names the builder in its own failures (the outbound
// turn, laps that do not fit); the approach leg and the way home fail as
// InterceptRoute.
void InterceptPoints(Route& route, const Route& reference, double referenceSpeed, Vec2 s, Vec2 t, Vec2 f, Vec2 h,
                     Vec2 m, const LoadoutRecord& loadout, double shiftX, const char* error) {
    const Vec2 referenceStart = reference.points[0];
    const double reach = Reach(PointDistance(referenceStart, m), loadout.speed, referenceSpeed);
    const double gap = PointDistance(t, m);
    // Laps of the triangle m, a, b on the side of m that faces the
    // reference's start; each lap is 30 km.
    const double laps = reach > gap ? 1.0 + std::floor((reach - gap) * 0.00005) : 0.0;
    const Vec2 u = ScaleVector(referenceStart - m, kLapSide);
    const Vec2 a = m + u;
    const Vec2 b = a + RotateVector(u, 120.0);

    SetPosition(route, 0, s + Vec2{shiftX, 0.0}, error);
    SetPosition(route, 1, t + Vec2{shiftX, 0.0}, error);
    int at = 2;
    if (gap >= kTurnDistance) {
        at = TurnAndApproach(route, m, error, kInterceptError);
    } else {
        SetPosition(route, 2, m, error);
    }
    route.mark = at;

    // Nothing else bounds the laps: a fast interceptor against a far
    // reference would run past the route's end.
    if (laps > (kRouteCapacity - 1 - at) / 3) RouteFailed(error);
    for (int lap = 0; lap < static_cast<int>(laps); ++lap) {
        SetPosition(route, at + 1, a, error);
        SetPosition(route, at + 2, b, error);
        SetPosition(route, at + 3, m, error);
        at += 3;
    }

    int count = at + 3;
    if (Distance(f, m) >= kTurnDistance) {
        // The turn home starts on the heading into the last arrival at m.
        count = TurnAndLand(route, at, f, h, kInterceptError);
    }
    SetPosition(route, count - 2, f, error);
    SetPosition(route, count - 1, h, error);
    route.count = count;
}

}  // namespace

void InterceptRoute(Route& route, const Route& reference, double referenceSpeed, Vec2 s, Vec2 t, Vec2 f, Vec2 h,
                    Vec2 m, const LoadoutRecord& loadout, bool target) {
    InterceptPoints(route, reference, referenceSpeed, s, t, f, h, m, loadout, 0.0, kInterceptError);
    SetRouteAltitudes(route, loadout, target ? route.mark : -1, -1.0, true);
}

void FortInterceptRoute(Route& route, const Route& reference, double referenceSpeed, Vec2 s, Vec2 t, Vec2 f, Vec2 h,
                        Vec2 m, const LoadoutRecord& loadout, double altitude) {
    const double shiftX = 1000.0 * RouteCounts().FortInterceptCounter;
    ++RouteCounts().FortInterceptCounter;
    InterceptPoints(route, reference, referenceSpeed, s, t, f, h, m, loadout, shiftX, kFortError);
    SetInterceptAltitudes(route, loadout, altitude);
}

void ThirdPointRoute(Route& route, const Route& reference, double referenceSpeed, double altitude, Vec2 s, Vec2 t,
                     Vec2 e, Vec2 m, const LoadoutRecord& loadout) {
    const char* const error = "Error in Route:ThirdPointRoute\n";
    const Vec2 referenceStart = reference.points[0];
    const double reach = Reach(PointDistance(referenceStart, m), loadout.speed, referenceSpeed);
    const double gap = PointDistance(s, m);
    SetPosition(route, 0, s, error);
    SetPosition(route, 1, t, error);
    SetPosition(route, 2, m, error);
    int mark = 2;
    if (reach > gap) {
        // Early: back a third of the way from the reference's start towards
        // s, then to m again.
        SetPosition(route, 3, ThirdOfTheWay(referenceStart, s), error);
        SetPosition(route, 4, m, error);
        mark = 4;
    }
    route.mark = mark;
    SetPosition(route, mark + 1, e, error);
    route.count = mark + 2;
    SetRouteAltitudes(route, loadout, -1, altitude, true);
}
