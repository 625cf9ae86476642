// The mission a campaign turn builds, and the crew of the mission written
// last.
//
// Only the fields that the roster and the place texts use are here so far;
// the mission builders and writers add theirs in the record's order.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>

// One aircraft of the written mission. The writer fills the first six fields;
// the reading of the event log adds the tallies (all 0 until then).
struct CrewEntry {
    int32_t side = 0;            // of the aircraft's plane key
    char aircraftName[40] = {};  // the wing name and the plane's index 0..3
    char firstName[200] = {};    // "Ace" for the enemy ace; "None" without a named pilot
    char lastName[200] = {};     // the ace's name key for the ace; "None" likewise
    char rankText[200] = {};
    char planeKey[40] = {};
    int32_t down = 0;     // lost in the mission
    int32_t wounded = 0;  // 0 unhurt, 1 wounded, 2 heavily wounded
    int32_t captured = 0;
    int32_t bailedOut = 0;  // left the aircraft alive (baled out or captured)
    int32_t airKills = 0;
    int32_t groundKills = 0;
    Vec2 downPoint;  // where the pilot came down; (0, 0) when unknown
};

struct MissionRecord {
    int32_t playerFlightOffset = 0;  // the player flies flight playerGroup + this (PlayerFlight)
    int32_t playerNum = 0;           // the player's place in his flight, 0 the leader (PlayerNumber)
};
