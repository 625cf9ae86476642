// The route of one flight of a Vusk mission: up to 200 waypoints and the
// marks the route builders leave in it. Points past `count` keep what they
// last held (default waypoints at construction).
#pragma once

#include "common/geometry/Route.h"

#include <cstdint>

namespace mp {

struct Route {
    static constexpr int kCapacity = 200;

    int32_t count = 0;
    int32_t turnMark = 0;    // last point of the outbound turn path
    int32_t targetMark = 0;  // the target point
    int32_t returnMark = 0;  // where the return leg's turn path ends
    int32_t spareMark = 0;   // copied with the route; set by no builder
    Waypoint points[kCapacity];

    // The points from index i on, for the shared path primitives; an index
    // outside the array leaves no room.
    PathBase At(int i) {
        if (i < 0 || i >= kCapacity) return PathBase{};
        return PathBase{points + i, kCapacity - i};
    }
};

}  // namespace mp
