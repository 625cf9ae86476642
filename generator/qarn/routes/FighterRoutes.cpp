#include "qarn/routes/FighterRoutes.h"

#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteProfiles.h"
#include "qarn/routes/RouteSteps.h"

#include "common/geometry/TurnPath.h"
#include "platform/CrtRand.h"

namespace {

const char* const kError = "Error in Route:AirMainRoute\n";

constexpr double kNearTarget = 15000.0;
constexpr double kShortLegTarget = 10000.0;
constexpr double kExitDistance = 100000.0;

void Put(Route& route, int i, Vec2 p) { SetPosition(route, i, p, kError); }

// The turn from the heading of the leg from `base` into the next point
// towards the return point; the index of its last point.
int TurnHome(Route& route, int base, Vec2 b) {
    return base + Checked(TurnPath(route.At(base), b.x, b.y, 5000, 120, 10, RotateVector), kError);
}

// The return point after the turn, or at `nearIndex` when it lies within
// 15 km of the target (the turn then starts from `base`).
void ReturnTo(Route& route, Vec2 b, Vec2 target, int base, int nearIndex) {
    const int at = Distance(b, target) < kNearTarget ? nearIndex : TurnHome(route, base, b) + 1;
    Put(route, at, b);
    route.count = at + 1;
}

// Leaves the scene 100 km beyond the return point, away from the target.
void AddExit(Route& route, Vec2 b, Vec2 target) {
    Put(route, route.count, b + ScaleVector(b - target, kExitDistance));
    ++route.count;
}

// Speed, altitude and kind of every point; the point at attackIndex (none
// when -1) is the ground-attack point at its own altitude.
void SetFlight(Route& route, double speed, double altitude, int attackIndex, double attackAltitude) {
    for (int i = 0; i < route.count; ++i) {
        Waypoint& point = route.points[i];
        point.speed = speed;
        point.kind = i == attackIndex ? GATTACK : NORMFLY;
        point.altitude = i == attackIndex ? attackAltitude : altitude;
    }
}

// 10 km short of the target, or half way there for a near one.
Vec2 ShortOfTarget(Vec2 a, Vec2 target) {
    if (Distance(a, target) < kNearTarget) return Midpoint(a, target);
    return target - ScaleVector(target - a, 10000.0);
}

// Waypoint 0 at `start` (a or a point off it), the target at 2 (the mark),
// and between them a point `leg` metres on towards the target, or half way
// for a target within `near` of a; distance and direction from a itself.
void StartAndTarget(Route& route, Vec2 start, Vec2 a, Vec2 target, double near, double leg) {
    Put(route, 0, start);
    Put(route, 2, target);
    route.mark = 2;
    if (Distance(a, target) < near) {
        Put(route, 1, Midpoint(start, target));
    } else {
        Put(route, 1, start + ScaleVector(target - a, leg));
    }
}

// The short-leg form from `start`: 5 km on (half way within 10 km), then
// home without an exit.
void ShortLegPoints(Route& route, Vec2 start, Vec2 a, Vec2 b, Vec2 target) {
    StartAndTarget(route, start, a, target, kShortLegTarget, 5000.0);
    // B takes the place of the turn's last point; near, it stands twice.
    if (Distance(b, target) < kNearTarget) {
        route.count = 4;
        Put(route, 3, b);
    } else {
        route.count = TurnHome(route, 1, b);
    }
    Put(route, route.count, b);
    ++route.count;
}

}  // namespace

void AirMainRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack) {
    StartAndTarget(route, a, a, target, kNearTarget, 10000.0);
    const double altitude = DerivedAltitude(loadout);
    ReturnTo(route, b, target, 1, 3);
    AddExit(route, b, target);
    SetFlight(route, loadout.speed, altitude, attack ? 2 : -1, loadout.cruiseAltitude);
}

// Decision: the stacked route has no shape of its own; the builders' call
// with the first flight's altitude + 800 m and the attack flag clear is the
// short-leg form, so it is that form.
void AirMainRouteStacked(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack,
                         double altitude) {
    AirMainRouteShortLeg(route, a, b, target, loadout, attack, altitude);
}

void AirMainRouteBeyond(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack) {
    Put(route, 0, a);
    Put(route, 2, target);
    route.mark = 2;
    const Vec2 before = ShortOfTarget(a, target);
    Put(route, 1, before);
    Put(route, 3, MirrorThrough(target, before));
    const double altitude = CrtRand() % 4 == 0 ? 8500.0 : (CrtRand() % 5 + 8) * 500.0;
    ReturnTo(route, b, target, 2, 4);
    AddExit(route, b, target);
    SetFlight(route, loadout.speed, altitude, attack ? 2 : -1, altitude);
}

void AirMainRouteOffsetStart(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack) {
    const double altitude = DerivedAltitude(loadout);
    Put(route, 0, a + Vec2{300.0, 300.0});
    Put(route, 1, target);
    route.mark = 1;
    // After the turn the return point follows its last point; near, it
    // stands twice.
    if (Distance(b, target) < kNearTarget) {
        Put(route, 2, b);
        route.count = 3;
    } else {
        route.count = TurnHome(route, 0, b) + 1;
    }
    Put(route, route.count, b);
    ++route.count;
    AddExit(route, b, target);
    SetFlight(route, loadout.speed, altitude, attack ? 1 : -1, altitude);
}

void AirMainRouteShortLeg(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack,
                          double altitude) {
    ShortLegPoints(route, a + Vec2{300.0, 300.0}, a, b, target);
    SetFlight(route, loadout.speed, altitude, attack ? route.mark : -1, altitude);
}

void AirMainRouteTakeoff(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack) {
    ShortLegPoints(route, a, a, b, target);
    SetFighterAltitudes(route, loadout, attack ? route.mark : -1, -1.0, true);
}

void AirMainRouteRandomStart(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout) {
    const double length = CrtRand() % 5000 + 10000;
    const Vec2 start = target + ScaleVector(a - target, length);
    Put(route, 0, start);
    Put(route, 1, target);
    route.mark = 1;
    Put(route, 2, MirrorThrough(target, start));
    ReturnTo(route, b, target, 1, 3);
    AddExit(route, b, target);
    SetFlight(route, loadout.speed, 8500.0, 1, 8500.0);
}
