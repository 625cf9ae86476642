// The mission a campaign turn builds, and the crew of the mission written
// last.
//
// A builder allocates one MissionRecord per mission on the heap (its
// flights are too large for a stack), fills the objective, the flights of
// both sides with their routes, the ground and sea groups, the stationary
// units, buildings and extra targets, hands it to a mission writer and then
// frees it. Lists are fixed arrays with their counts; entries 0 .. count-1
// are in use. The groups, statics and buildings are SlotLists, whose storage
// grows with the entries written. The builders keep within the capacities
// (40 flights, 50 extra and 50 named targets, 3,000 moving groups, 40,000
// statics and 40,000 buildings); the writer adds one crew entry per written
// aircraft.
//
// Other names the builders and the roster know: playerFlightOffset
// (PlayerFlight), playerNum (PlayerNumber).
#pragma once

#include "qarn/campaign/Flight.h"
#include "qarn/world/WorldRecords.h"

#include "common/geometry/Geometry.h"

#include <cstdint>
#include <string>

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

    // Clears the tallies (down, wounded, captured, baled out, kills, point).
    void ClearTallies();
};

// The crew of the mission written last: one entry per aircraft in the order
// the writer emits them. It lives for the whole run: the writer rebuilds it,
// "status.dat" keeps it between turns and the next turn matches the event
// log against it.
constexpr int32_t kMaxCrew = 100;
extern CrewEntry MissionCrew[kMaxCrew];
extern int32_t CrewCount;

// A named objective object of a Pacific mission (a ship).
struct NamedTarget {
    Vec2 position;
    char name[40] = {};
};

struct MissionRecord {
    static constexpr int kMaxFlights = 40;
    static constexpr int kMaxExtraTargets = 50;
    static constexpr int kMaxNamedTargets = 50;
    static constexpr int kMaxMovingGroups = 3000;
    static constexpr int kMaxStatics = 40000;
    static constexpr int kMaxBuildings = 40000;
    // A targetRadius of this value marks a point objective: the writer puts
    // a fixed radius in place of the area line.
    static constexpr int32_t kPointTarget = 5555;

    Vec2 targetPoint;  // the main objective point; the [Target] areas lie around it
    Vec2 secondPoint;  // reconnaissance, damage assessment, balloon, rescue and verification
    int32_t targetRadius = 0;  // metres, or kPointTarget
    int32_t opCode = -1;       // the objective (European 0..92, Pacific 93..266)
    // Europe: the briefing's narrative after the weather report. Pacific: the
    // first of three alternative message keys of the description.
    std::string briefText;
    std::string briefKey2;   // Pacific
    std::string briefKey3;   // Pacific
    std::string briefSound;  // Pacific: the briefing's sound sample
    std::string roleKey;     // Pacific: "Leader" or "Wingman"
    const char* weatherKey = nullptr;  // the weather word's message key; set by the writer
    std::string targetName;  // the objective object or group ([Target] escort and attack lines)
    int32_t winter = 0;      // winter scenery; the writer sets it from the map line
    char mapName[80] = {};
    bool night = false;          // the time of day falls between 0:00 and 4:45
    double time = 12.0;          // hours ("TIME"), 12.75 is 12:45
    int32_t cloudType = 1;       // weather class 0..6
    double cloudHeight = 1000.0; // cloud base, metres
    Flight flights[kMaxFlights];
    Vec2 extraTargets[kMaxExtraTargets];  // further objective areas of 3,000 m
    NamedTarget namedTargets[kMaxNamedTargets];
    int32_t extraTargetCount = 0;
    int32_t namedTargetCount = 0;
    std::string aceName;     // the enemy ace flying flight aceFlight
    int32_t aceFlight = -1;  // a one-plane flight, -1 none
    int32_t playerGroup = -1;  // the first flight of the player's group
    int32_t ownGroup2 = -1;    // Pacific: more flights of the player's squadron
    int32_t ownGroup3 = -1;
    int32_t playerFlightOffset = 0;  // the player flies flight playerGroup + this
    int32_t playerNum = 0;           // the player's place in his flight, 0 the leader
    int32_t flightCount = 0;
    GroupList<kMaxMovingGroups> movingGroups;  // road point texts are ready mission lines
    int32_t movingGroupCount = 0;
    ObjectList<kMaxStatics> statics;  // [NStationary]
    int32_t staticCount = 0;
    ObjectList<kMaxBuildings> buildings;  // [Buildings]
    int32_t buildingCount = 0;

    MissionRecord();
    MissionRecord(const MissionRecord&) = delete;
    MissionRecord& operator=(const MissionRecord&) = delete;

    // The point lies closer than 1 m to a waypoint of one of the first
    // flightCount flights.
    bool IsWaypointAt(double x, double y) const;
};
