/*
 * Gives the world's records their side rule, the default runway, the runway measures and the
 * copying of groups; CentrePoint builds on HalfLength.
 */
#include "qarn/world/WorldRecords.h"

#include <cstring>

int32_t OppositeSide(int32_t side) { return side == 1 ? 2 : 1; }

Airfield::Airfield() : Side(2) {
    Points[0] = Waypoint::Set(0.0, 0.0, TAKEOFF);
    Points[1] = Waypoint::Set(300.0, 300.0, NORMFLY);
}

int32_t Airfield::HalfLength() const {
    const double d = Distance(Points[0], Points[3]);
    // Capped before the cast, since converting a double beyond the int32_t range is undefined.
    const int32_t length = d < 2147483647.0 ? static_cast<int32_t>(d) : 2147483647;
    return length / 200 * 100 - 100;
}

Vec2 Airfield::CentrePoint() const {
    const Vec2 v = ScaleVector(Points[0] - Points[3], HalfLength());
    return Points[0] - v;
}

void MoveGroupBody(MovingGroup& to, const MovingGroup& from) {
    if (&to == &from) return;
    std::memcpy(to.Name, from.Name, sizeof to.Name);
    std::memcpy(to.Class, from.Class, sizeof to.Class);
    to.Side = from.Side;
    to.RoadPointCount = from.RoadPointCount;
    // Points past the count keep their old contents.
    for (int32_t p = 0; p < from.RoadPointCount; ++p) to.RoadPoints[p] = from.RoadPoints[p];
}
