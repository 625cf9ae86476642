#include "qarn/routes/EncounterRoutes.h"

#include "qarn/routes/Landing.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteProfiles.h"
#include "qarn/routes/RouteSteps.h"

#include "platform/CrtRand.h"

#include <algorithm>

namespace {

const char* const kError = "Error in Route:EncounterRoute\n";

void Put(Route& route, int i, Vec2 p) { SetPosition(route, i, p, kError); }

// One draw: 500 m times (r mod 5 + lowest).
double AltitudeFrom(int lowest) { return (CrtRand() % 5 + lowest) * 500.0; }

// An air start on the line from t through a, 11 to 16 km beyond a (one draw).
Vec2 BeyondAirfield(Vec2 a, Vec2 t) { return a + ScaleVector(a - t, CrtRand() % 5000 + 11000); }

// From waypoints 0 (s) and 1 (t) home to f and h. The approach ends on f
// and f is written again after it; the profile keeps one.
void LandFromStart(Route& route, Vec2 s, Vec2 t, Vec2 f, Vec2 h) {
    Put(route, 0, s);
    Put(route, 1, t);
    route.mark = 2;
    const int k = land(route.At(0), s, t, f, h);
    Put(route, k - 1, f);
    Put(route, k, h);
    route.count = k + 1;
}

void UsRoute(Route& route, Vec2 start, Vec2 t, Vec2 e, const LoadoutRecord& loadout, double derived) {
    Put(route, 0, start);
    Put(route, 1, t);
    Put(route, 2, e);
    route.mark = 2;
    route.count = 3;
    const double altitude = std::min(derived, 1000.0);
    for (int i = 0; i < 3; ++i) {
        Waypoint& point = route.points[i];
        point.altitude = altitude;
        point.speed = loadout.speed;
        point.kind = NORMFLY;
    }
}

}  // namespace

void EncounterRoute(Route& route, Vec2 s, Vec2 t, Vec2 f, Vec2 h, const LoadoutRecord& loadout) {
    LandFromStart(route, s, t, f, h);
    const double altitude = AltitudeFrom(8);
    SetRouteAltitudes(route, loadout, -1, altitude, false);
}

void VulcherRoute(Route& route, Vec2 a, Vec2 t, Vec2 f, Vec2 h, const LoadoutRecord& loadout) {
    LandFromStart(route, BeyondAirfield(a, t), t, f, h);
    const double altitude = AltitudeFrom(1);
    SetRouteAltitudes(route, loadout, -1, altitude, false);
}

void RandomSweepRoute(Route& route, Vec2 f, Vec2 h, Vec2 q, const LoadoutRecord& loadout, double distance) {
    const Vec2 bearing = RotateVector(f - q, CrtRand() % 360 - 180);
    const Vec2 over = ScaleVector(bearing, 10000.0);
    const double length = distance >= 15000.0 ? distance : CrtRand() % 5000 + 15000;
    Put(route, 0, q + ScaleVector(bearing, length));
    Put(route, 1, q + over);
    Put(route, 2, q);
    route.mark = 2;
    if (f.x == h.x && f.y == h.y) {
        // No runway to line up with: out over f, 200 km beyond it.
        Put(route, 3, f);
        Put(route, 4, f + ScaleVector(f - q, 200000.0));
        route.count = 5;
    } else {
        // The approach's own last point is f here: it stands once.
        const int k = land(route.At(1), route.points[1], route.points[2], f, h);
        Put(route, k - 1, f);
        Put(route, k, h);
        route.count = k + 1;
    }
    const double altitude = AltitudeFrom(3);
    SetRouteAltitudes(route, loadout, route.mark, altitude, false);
}

void EncounterRouteInit(Route& route, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, const LoadoutRecord& loadout) {
    const Vec2 points[] = {p0, p1, p2, p3, p4};
    for (int i = 0; i < 5; ++i) Put(route, i, points[i]);
    route.mark = 2;
    route.count = 5;
    SetRouteAltitudes(route, loadout, -1, -1.0, true);
}

void UsVulcherRoute(Route& route, Vec2 a, Vec2 t, Vec2 e, const LoadoutRecord& loadout) {
    const double derived = DerivedAltitude(loadout);
    UsRoute(route, BeyondAirfield(a, t), t, e, loadout, derived);
}

void UsPassRoute(Route& route, Vec2 a, Vec2 t, Vec2 e, const LoadoutRecord& loadout) {
    UsRoute(route, a, t, e, loadout, DerivedAltitude(loadout));
}
