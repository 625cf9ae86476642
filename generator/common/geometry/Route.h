// Waypoints and the route of one flight. A route is a fixed array of points
// of which the first `count` are in use; slots past `count` keep what they
// last held, and builders that set only a point's position rely on that.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

// The waypoint kinds; the mission file writes each as its own name.
enum WaypointKind : int32_t {
    TAKEOFF = 0,  // first point of a flight that starts on its airfield
    NORMFLY = 1,  // every point a path primitive or a constructor makes
    LANDING = 2,  // last point of a route
    GATTACK = 3,  // the route's target point
};

// A route point; its position is its Vec2 part, so a Waypoint can stand
// wherever a point is asked for.
struct Waypoint : Vec2 {
    double speed = 300.0;  // in the loadout's unit, copied unchanged
    double altitude = 1000.0;
    int32_t kind = NORMFLY;

    // At (0, 0) with the given speed, altitude and kind.
    static Waypoint Set(double speed, double altitude, int32_t kind);
};

// A default waypoint at a position.
Waypoint PlacedAt(Vec2 position);

constexpr int kRouteCapacity = 500;

// Points from a base point to the end of its array. The path primitives
// address points relative to the base, and a primitive that would write past
// the end fails (returns 0) instead.
struct PathBase {
    Waypoint* at = nullptr;
    int room = 0;  // slots from the base to the end of the array

    Waypoint& operator[](int i) const { return at[i]; }
    bool Holds(int i) const { return i >= 0 && i < room; }
    // The base moved on by i points.
    PathBase From(int i) const;
};

struct Route {
    int32_t count = 0;
    // Index of the target point; builders that have one set it. 0 is the
    // mission writer's "no target point".
    int32_t mark = 0;
    Waypoint points[kRouteCapacity];

    // The points from index i on; an index outside the array leaves no room.
    PathBase At(int i);
};
