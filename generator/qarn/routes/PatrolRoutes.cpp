/*
 * Writes short routes of two to four points around or onto a point q. Patrols and random legs
 * place their positions, set mark and count, and then call the fighter profile, which needs all
 * three. OneWayAttackRoute fills in speed, altitude and kind itself and calls no profile. Random
 * values come from CrtRand, so the number and order of draws affect whatever is drawn later in the
 * run.
 */
#include "qarn/routes/PatrolRoutes.h"

#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteProfiles.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/routes/RouteSteps.h"

#include "platform/CrtRand.h"

namespace {

// These routes have at most four points.
void Put(Route& route, int i, Vec2 p) { SetPosition(route, i, p, "Error in Route:PatrolRoute\n"); }

// A bearing offset of -180 to 179 degrees (one draw).
double RandomBearing() { return CrtRand() % 360 - 180; }

void Set(Waypoint& point, double speed, double altitude, int32_t kind) {
    point.speed = speed;
    point.altitude = altitude;
    point.kind = kind;
}

void RandomPatrol(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout, const Vec2* r) {
    const Vec2 bearing = RotateVector(p - q, RandomBearing());
    Put(route, 0, q + ScaleVector(bearing, 10000.0));
    Put(route, 1, q);
    int last = 2;
    // Without r the route is start, q, p; with r it has four points. q stays at index 1 either
    // way, so the mark needs no adjustment.
    if (r) Put(route, last++, *r);
    Put(route, last, p);
    route.mark = 1;
    route.count = last + 1;
    SetFighterAltitudes(route, loadout, route.mark, loadout.cruiseAltitude + 300.0, false);
}

}  // namespace

void PatrolRoute(Route& route, Vec2 p, int n, Vec2 q, const LoadoutRecord& loadout) {
    // Away from p, 20 degrees past the opposite direction.
    const Vec2 away = RotateVector(p - q, 200.0);
    // Position n = 2 starts 24 km out; the next point is 10 km out on the same bearing for any n.
    Put(route, 0, q + ScaleVector(away, 20000.0 + 2000.0 * n));
    Put(route, 1, q + ScaleVector(away, 10000.0));
    Put(route, 2, q);
    Put(route, 3, p);
    route.mark = 2;
    route.count = 4;
    const double cruise = loadout.cruiseAltitude;
    // For n = 2 a cruise altitude of 3000 m gives 3600 m, and one of 200 m gives 250 m.
    const double altitude = cruise > 300.0 ? cruise + 300.0 * n : cruise + 25.0 * n;
    SetFighterAltitudes(route, loadout, route.mark, altitude, false);
}

void RandomPatrolRoute(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout) {
    RandomPatrol(route, p, q, loadout, nullptr);
}

void RandomPatrolRouteTarget(Route& route, Vec2 p, Vec2 r, Vec2 q, const LoadoutRecord& loadout) {
    RandomPatrol(route, p, q, loadout, &r);
}

void OneWayAttackRoute(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout, bool takeoff) {
    Waypoint* points = route.points;
    if (!takeoff) {
        // Angle and length are drawn in separate statements, which fixes their order; as arguments
        // of one call the order would be unspecified.
        const double angle = CrtRand() % 10;
        const double length = CrtRand() % 20000 + 40000;
        Put(route, 0, q + ScaleVector(RotateVector(p - q, angle), length));
        Set(points[0], loadout.speed, loadout.cruiseAltitude, NORMFLY);
        Put(route, 1, q);
        Set(points[1], loadout.speed, 100.0, GATTACK);
        route.mark = 1;
        route.count = 2;
        return;
    }
    Put(route, 0, p);
    Set(points[0], 0.0, 0.0, TAKEOFF);
    // The arguments run from q to p, so the point is a third of the way back from the target: p at
    // x = 0 and q at x = 30000 give x = 20000.
    Put(route, 1, ThirdOfTheWay(q, p));
    Set(points[1], loadout.speed, loadout.cruiseAltitude, NORMFLY);
    Put(route, 2, q);
    Set(points[2], loadout.speed, 100.0, GATTACK);
    route.mark = 2;
    route.count = 3;
}

void RandomLegRoute(Route& route, Vec2 e1, Vec2 e2, Vec2 q, const LoadoutRecord& loadout, double distance) {
    int& calls = RouteCounts().RandomLegCounter;
    const int c = calls;
    const Vec2 bearing = RotateVector(e2 - q, RandomBearing());
    // A distance of 12000 on the third call (c = 2) gives 15000 + 2000 = 17000 m, flown 600 m
    // above the cruise altitude.
    const double length = (distance < 15000.0 ? 15000.0 : distance) + 1000.0 * c;
    Put(route, 0, q + ScaleVector(bearing, length));
    Put(route, 1, q);
    Put(route, 2, e1);
    Put(route, 3, e2);
    route.mark = 1;
    route.count = 4;
    // Selector -1 leaves the route without a target point, but the mark set above still decides
    // which points SplitLongLegs keeps around q.
    SetFighterAltitudes(route, loadout, -1, loadout.cruiseAltitude + 300.0 * c, false);
    calls = c + 1;
}

// Decision: the route of the special-attack elements (K, Kr) has no shape
// of its own under this name; it is the one-way attack those elements fly.
void SearchRoute(Route& route, Vec2 p, Vec2 q, const LoadoutRecord& loadout, bool takeoff) {
    OneWayAttackRoute(route, p, q, loadout, takeoff);
}
