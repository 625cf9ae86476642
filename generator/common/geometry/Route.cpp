/*
 * Makes default waypoints with chosen fields set, and moves array bases so that pointer and
 * remaining room change together.
 */
#include "common/geometry/Route.h"

Waypoint Waypoint::Set(double speed, double altitude, int32_t kind) {
    Waypoint w;
    w.speed = speed;
    w.altitude = altitude;
    w.kind = kind;
    return w;
}

Waypoint PlacedAt(Vec2 position) {
    Waypoint w;
    CopyPoint(w, position);
    return w;
}

PathBase PathBase::From(int i) const {
    // i == room is allowed: a base just past the end, with no room.
    if (i < 0 || i > room) return {at, 0};
    return {at + i, room - i};
}

PathBase Route::At(int i) {
    if (i < 0 || i > kRouteCapacity) return {points, 0};
    return {points + i, kRouteCapacity - i};
}
