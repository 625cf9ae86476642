// The records of Qarn's world model (see WarDB.h for the lists that hold them).
//
// Positions are map metres, x first and y second, as doubles. A side is 1
// (red) or 2 (blue); 0 marks neutral objects (the campfires that dress an
// airfield, the buildings of the front file). Texts are fixed arrays holding
// zero-terminated text; a "pointer" text is owned elsewhere (a map table or
// another record) and never freed through the record.
#pragma once

#include "common/campaign/SlotList.h"
#include "common/geometry/Geometry.h"
#include "common/geometry/Route.h"

#include <cstdint>

// 2 for side 1, 1 for every other value.
int32_t OppositeSide(int32_t side);

struct MapPoint {
    double X = 0.0;
    double Y = 0.0;
};

// The first two waypoints of a flight of a map mission.
struct FlightLeg {
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
};

// A runway. Once built from its map table row, Points[0] and Points[3] are
// the runway's ends (Points[0] the end the side's aircraft start from),
// Points[1] lies 4,000 m beyond Points[0] and Points[2] 4,000 m beyond
// Points[3] on the runway's line.
struct Airfield {
    int32_t Side;
    Waypoint Points[4];
    const char* Name = nullptr;  // the table's name, also the briefing texts' key

    // Side 2; Points[0] a take-off point with speed and altitude 0, Points[1]
    // at speed and altitude 300, the others default waypoints.
    Airfield();

    // The reference distance: the runway's length truncated to whole metres,
    // (length / 200) * 100 - 100 in integers (1,950 m gives 800, 150 m -100).
    int32_t HalfLength() const;
    // The point HalfLength metres from Points[0] towards Points[3]; with a
    // negative HalfLength it lies beyond Points[0], away from the runway.
    Vec2 CentrePoint() const;
};

struct RoadPoint {
    double X = 0.0;
    double Y = 0.0;
    char Text[80] = {};  // the mission line the point came from, without its line end
};

// A column, train, armour group or ship group with its road. Its position
// for the queries is its last road point; fleets use the first and second.
struct MovingGroup {
    static constexpr int kMaxRoadPoints = 500;

    char Name[50] = {};
    char Class[50] = {};
    int32_t Side = 1;
    int32_t RoadPointCount = 0;
    uint8_t Marked = 0;    // put into the mission being built
    uint8_t Targeted = 0;  // chosen as the mission's target
    SlotList<RoadPoint, kMaxRoadPoints, 16> RoadPoints;
};

// Copies a group's name, class, side and the road points in use into
// another slot; the slot keeps its own flags.
void MoveGroupBody(MovingGroup& to, const MovingGroup& from);

// The lists of moving groups of the records: storage for the groups written.
template <int32_t Capacity>
using GroupList = SlotList<MovingGroup, Capacity, 16>;

// A stationary unit or a building.
struct StaticObject {
    double X = 0.0;
    double Y = 0.0;
    char Name[40] = {};
    char Class[80] = {};
    char Country[12] = {};  // "us", "gb", "ja" or empty
    int32_t Side = 1;
    double Heading = 360.0;  // degrees
    uint8_t Marked = 0;      // put into the mission being built
    int32_t Dressing = 0;    // 1: placed around an airfield by the world builder
    int32_t Skill = 2;       // 0 to 3
    int32_t Delay = 0;       // 0 to 5,940
};

// The lists of stationary units and buildings of the records.
template <int32_t Capacity>
using ObjectList = SlotList<StaticObject, Capacity, 256>;

// A runway of a map table: its two ends and its name. A row whose End2X is
// 0.0 ends a table.
struct AirfieldRow {
    double End1X = 0.0;
    double End1Y = 0.0;
    double End2X = 0.0;
    double End2Y = 0.0;
    const char* Name = nullptr;
};

// A bridge of a map table ("Bridge" and its number on the map). A row whose
// X is 0.0 ends a table.
struct BridgeRow {
    const char* Name = nullptr;
    double X = 0.0;
    double Y = 0.0;
};

struct BridgeEntry {
    int32_t Side = 0;  // the side that holds the bridge
    const BridgeRow* Row = nullptr;
};

struct ShipEntry {
    int32_t Side = 0;
    const char* Name = nullptr;  // the Name of the group or object it was taken from
    double X = 0.0;
    double Y = 0.0;
};

// An isolated campfire's area, on the side of the front where it lies.
struct Zone {
    double X = 0.0;
    double Y = 0.0;
    int32_t Side = 0;
};

// A dangerous area: the centre of a group of anti-aircraft guns and the side
// that mans them (1 red, any other value blue). The route builders steer
// round these.
struct FlakArea {
    double X = 0.0;
    double Y = 0.0;
    int32_t Side = 0;
};

// What a cluster of stationary units is, as the target statistics count it.
namespace ClusterKind {
enum : int32_t { Rail = 0, Port = 1, Depot = 2, Artillery = 3, Headquarters = 4, Troops = 5, Landing = 6 };
}

struct Cluster {
    double X = 0.0;
    double Y = 0.0;
    int32_t Kind = 0;  // ClusterKind
    int32_t Side = 0;
};

namespace FleetKind {
enum : int32_t { Ships = 0, Carriers = 1, Landing = 2 };
}

// Ship groups of one side steaming together; entries are indices into the
// world model's MovingGroups.
struct Fleet {
    static constexpr int kMaxMembers = 20;

    int32_t Kind = 0;  // FleetKind
    int32_t Side = 0;
    int32_t MemberCount = 0;  // at least 3 in a built fleet
    int32_t CarrierCount = 0;
    int32_t Members[kMaxMembers] = {};
    int32_t CarrierMembers[kMaxMembers] = {};  // the members that are carriers, in member order
    int32_t Lead = 0;  // the first member, or the first carrier member when there is one
};

// A carrier of the fleet chosen for a side.
struct CarrierEntry {
    int32_t Side = 0;
    double X0 = 0.0;  // the carrier group's first road point
    double Y0 = 0.0;
    double X1 = 0.0;  // and its second
    double Y1 = 0.0;
    char Name[32] = {};
    int32_t Assigned = 0;
    int32_t Group = -1;  // index into MovingGroups; -1 once the carrier is gone
};

// A static camera of the front file.
struct CameraPoint {
    double X = 0.0;
    double Y = 0.0;
    uint8_t Flag = 0;
    int32_t Side = 0;
};
