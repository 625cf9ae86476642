// The records of Vusk's world model (WarDB.h holds the lists).
//
// Positions are map metres, x first, as doubles. A side is 1 (Red) or 2
// (Blue); 0 marks neutral objects (the campfires that dress an airfield).
// A pointer text is owned elsewhere (a theatre table or another record).
#pragma once

#include "common/campaign/SlotList.h"
#include "common/geometry/Geometry.h"
#include "common/geometry/Route.h"

#include <cstdint>

namespace mp {

// A runway with its approach. waypoints[0] is the runway end the side's
// aircraft take off from, [3] the end they land at, [1] the climb-out point
// 4,000 m beyond [0] and [2] the approach point 4,000 m beyond [3], both on
// the runway's line.
struct Airfield {
    int32_t side = 2;
    Waypoint waypoints[4];
    const char* name = nullptr;  // the theatre table's name
    int32_t points = 0;          // kept in "Airfields.dat"

    // [0] a take-off point at speed and altitude 0, [1] at speed and altitude
    // 300, the others default waypoints.
    Airfield();
};

struct RoadPoint {
    double x = 0.0;
    double y = 0.0;
    char text[80] = {};  // the template's road line as read, leading blanks kept
};

// A column, train, armour group or ship group ("chief") with its road. Its
// position is its last road point; a group without road points has none
// and fails every test that needs one.
struct MovingGroup {
    static constexpr int kMaxRoadPoints = 200;

    char name[50] = {};
    char className[50] = {};
    int32_t side = 1;
    int32_t roadPointCount = 0;
    SlotList<RoadPoint, kMaxRoadPoints, 16> roadPoints;
    uint8_t used = 0;  // joined the carrier list

    bool HasPosition() const { return roadPointCount > 0; }
    // The last road point (call only when HasPosition).
    Vec2 Position() const;
};

// Copies a group's name, class, side and the road points in use into another
// slot; the slot keeps its own `used` flag.
void MoveGroupBody(MovingGroup& to, const MovingGroup& from);

// The lists of moving groups of the records: storage for the groups written.
template <int32_t Capacity>
using GroupList = SlotList<MovingGroup, Capacity, 16>;

// A stationary unit of a template, or a campfire or siren by an airfield.
struct StaticObject {
    double x = 0.0;
    double y = 0.0;
    char name[40] = {};
    char className[80] = {};
    int32_t side = 1;
    double heading = 360.0;
    int32_t isDressing = 0;  // 1: placed around an airfield by the template reader
};

// The lists of stationary units of the records.
template <int32_t Capacity>
using ObjectList = SlotList<StaticObject, Capacity, 256>;

// A carrier among the moving groups, or a convoy group of the carrier
// battle.
struct FleetEntry {
    int32_t side = 0;
    MovingGroup* group = nullptr;
    const char* typeName = nullptr;  // a carrier's class; a convoy's ship type
    int32_t groupIndex = 0;
    double x0 = 0.0;  // first road point
    double y0 = 0.0;
    double x1 = 0.0;  // last road point
    double y1 = 0.0;
};

// A bridge of a theatre table ("Bridge" and its number). A row whose x is 0.0
// ends a table.
struct BridgeRow {
    const char* name = nullptr;
    double x = 0.0;
    double y = 0.0;
};

struct BridgeRef {
    int32_t side = 0;  // the side of the nearest town
    const BridgeRow* row = nullptr;
};

// A runway of a theatre table: its two ends and its name. A row whose x2 is
// 0.0 ends a table.
struct AirfieldRow {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    const char* name = nullptr;
};

struct ShipRef {
    int32_t side = 0;
    const char* name = nullptr;  // of the ship group or static ship
    double x = 0.0;
    double y = 0.0;
};

// What a cluster of one side's stationary units is.
namespace ClusterKind {
enum : int32_t { RailYard = 0, Port = 1, Depot = 2, Artillery = 3, Headquarters = 4, Troops = 5, Crossing = 6 };
}

struct Cluster {
    double x = 0.0;
    double y = 0.0;
    int32_t kind = 0;  // ClusterKind
    int32_t side = 0;
};

// Kill category of an object class name (ObjectKindOfName).
namespace ObjectKind {
enum : int32_t { Train = 0, Vehicle = 1, Armour = 2, Artillery = 3, Ship = 4, Plane = 5, Bridge = 6, Other = 7 };
}

}  // namespace mp
