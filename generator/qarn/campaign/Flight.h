// One flight of a mission: the wing that the mission file writes as a section,
// its aircraft and its route. A mission holds up to 40; the world model keeps
// one as its template.
#pragma once

#include "common/geometry/Route.h"

#include <cstdint>

struct LoadoutRecord;

// The fields the world model's template flight knows are capitalised; the
// ones the mission builders and writers add are not.
struct Flight {
    char Name[32] = {};  // the wing's identifier: the squadron's code and two digits
    const char* Skins[4] = {};  // one per aircraft; null for none
    // How the route's target texts are referred: 0 plain, 1 to flight 0, 2 to
    // the flight before.
    int32_t routeMode = 0;
    int32_t StartTime = 0;  // minutes of delayed start, 0 for none
    char wayTarget[40] = {};      // the object its objective waypoint names
    char landingTarget[40] = {};  // the carrier or field of its take-off and landing
    const LoadoutRecord* Plane;
    int32_t Planes = 4;  // 0: the flight is not written
    int32_t Skill = 1;   // 0 to 3
    ::Route Route;

    // Empty names and route; the first record of the active loadout table.
    Flight();
};
