/*
 * Sets an airfield's starting waypoints, reads a group's position from its last road point and
 * copies groups between slots, where roadPointCount limits the copy and leaves later points of the
 * target as they were.
 */
#include "vusk/world/WorldRecords.h"

#include <cstring>

namespace mp {

Airfield::Airfield() {
    waypoints[0] = Waypoint::Set(0.0, 0.0, TAKEOFF);
    waypoints[1] = Waypoint::Set(300.0, 300.0, NORMFLY);
}

Vec2 MovingGroup::Position() const {
    const RoadPoint& last = roadPoints[roadPointCount - 1];
    return Vec2{last.x, last.y};
}

void MoveGroupBody(MovingGroup& to, const MovingGroup& from) {
    std::memcpy(to.name, from.name, sizeof to.name);
    std::memcpy(to.className, from.className, sizeof to.className);
    to.side = from.side;
    to.roadPointCount = from.roadPointCount;
    for (int32_t i = 0; i < from.roadPointCount; ++i) to.roadPoints[i] = from.roadPoints[i];
}

}  // namespace mp
