#include "qarn/campaign/MissionRecord.h"

CrewEntry MissionCrew[kMaxCrew];
int32_t CrewCount = 0;

void CrewEntry::ClearTallies() {
    down = 0;
    wounded = 0;
    captured = 0;
    bailedOut = 0;
    airKills = 0;
    groundKills = 0;
    downPoint = Vec2();
}

// Written out here so that a new record is built once, not zeroed first.
MissionRecord::MissionRecord() = default;

bool MissionRecord::IsWaypointAt(double x, double y) const {
    for (int32_t f = 0; f < flightCount && f < kMaxFlights; ++f) {
        const Route& route = flights[f].Route;
        for (int32_t i = 0; i < route.count && i < kRouteCapacity; ++i) {
            if (Distance(route.points[i].x, route.points[i].y, x, y) < 1.0) return true;
        }
    }
    return false;
}
