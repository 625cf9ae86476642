// Qarn's world model of one theatre for one run: the airfields, moving
// groups, stationary units, buildings, bridges and ships of the campaign's
// map, and the features derived from them (zones, clusters, fleets, carrier
// lists, dangerous areas).
//
// One record of fixed-capacity lists, each with its count in front:
// entries 0 .. count-1 are in use, later ones hold stale or default data.
// Lists are compacted in place when entries go, so an index or pointer into a
// list goes stale then. The moving groups (with their roads), stationary
// units and buildings are SlotLists: every entry reads as constructed, and
// storage grows with what is read up to the capacities, which stay limits. The database reader creates one
// per run on the heap, ReadMapMission fills it, and mission generation asks
// it questions. Beyond the growth of those lists nothing allocates but the
// short-lived working lists of the feature builders (a grid of the
// stationary units) and of ApplyDamage (the sorted names of the damage).
//
// Queries: "within r" is a distance strictly below r; among equal distances
// the first entry in list order is nearest; the k-th entry counts from 0 in
// list order among the entries that pass, and -1 means none. Every count
// query applies exactly the test of its k-th query, so k = rand() % count
// always finds an entry. Random numbers come from the run's one sequence and
// only where an operation says so.
#pragma once

#include "qarn/campaign/Flight.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WorldRecords.h"

#include "common/campaign/CampaignDate.h"
#include "common/geometry/Geometry.h"

#include <cstdint>

struct DamageDB;

struct WarDB {
    static constexpr int kMaxLegs = 50;  // per side
    static constexpr int kMaxAirfields = 50;
    static constexpr int kMaxMovingGroups = 3000;
    static constexpr int kMaxStatics = 40000;
    static constexpr int kMaxBuildings = 40000;
    static constexpr int kMaxBridges = 850;
    static constexpr int kMaxShips = 300;
    static constexpr int kMaxZones = 200;
    static constexpr int kMaxMapPoints = 200;  // sea points and land points each
    static constexpr int kMaxFlakAreas = 100;
    static constexpr int kMaxClusters = 400;
    static constexpr int kMaxFleets = 20;  // the builder stops when the list holds 20
    static constexpr int kMaxCarriers = 20;  // per side
    static constexpr int kMaxBalloons = 200;
    static constexpr int kMaxCameras = 200;
    static constexpr int kMaxBridgeName = 31;

    char MapName[40] = {};  // the map's canonical name; empty for the multiplayer maps
    char MapFile[80] = {};  // the map missions' MAP value
    int32_t Winter = 0;     // the MAP value names a winter map
    Flight TemplateFlight;
    int32_t OtherLegCount[2] = {};  // [side - 1]
    FlightLeg OtherLegs[2][kMaxLegs];  // flights of the side's map mission that start elsewhere
    int32_t LandingLegCount[2] = {};
    FlightLeg LandingLegs[2][kMaxLegs];  // short hops from a take-off to a landing
    int32_t AirfieldCount = 0;
    Airfield Airfields[kMaxAirfields];
    int32_t MovingGroupCount = 0;
    GroupList<kMaxMovingGroups> MovingGroups;
    int32_t StaticCount = 0;
    ObjectList<kMaxStatics> Statics;  // stationary units, front statics, airfield dressing
    int32_t BuildingCount = 0;
    ObjectList<kMaxBuildings> Buildings;
    int32_t BridgeCount = 0;
    BridgeEntry Bridges[kMaxBridges];
    int32_t ShipCount = 0;
    ShipEntry Ships[kMaxShips];
    int32_t ZoneCount = 0;
    Zone Zones[kMaxZones];
    int32_t SeaPointCount = 0;
    MapPoint SeaPoints[kMaxMapPoints];  // ship positions of the Topo file
    int32_t LandPointCount = 0;
    MapPoint LandPoints[kMaxMapPoints];  // campfire positions of the Topo file
    int32_t FlakAreaCount = 0;
    FlakArea FlakAreas[kMaxFlakAreas];
    int32_t ClusterCount = 0;
    Cluster Clusters[kMaxClusters];
    int32_t FleetCount = 0;
    Fleet Fleets[kMaxFleets];
    int32_t CarrierCount[2] = {};  // [side - 1]
    CarrierEntry Carriers[2][kMaxCarriers];  // the carriers of the fleet chosen for each side
    int32_t BalloonCount = 0;
    MapPoint Balloons[kMaxBalloons];
    int32_t CameraCount = 0;
    CameraPoint Cameras[kMaxCameras];

    // The map's airfield and bridge tables as read from its data file; the
    // airfields and bridges point into them. Each ends with its end row.
    AirfieldRow AirfieldTable[kMaxAirfields + 1];
    BridgeRow BridgeTable[kMaxBridges + 1];
    char BridgeNames[kMaxBridges][kMaxBridgeName + 1] = {};

    // Every list empty and every entry as its record's constructor makes it.
    WarDB();
    WarDB(const WarDB&) = delete;
    WarDB& operator=(const WarDB&) = delete;

    // --- The map mission reader ---

    // Reads the map's Red, Blue and Front mission files (and the Topo file
    // when a path is given) into this fresh world model, keeps what stands on
    // its own side of the front, identifies the map, builds its airfields and
    // bridges from the map's data file and derives the features below.
    // 0 when read; -1 when the Red or the Blue file has no MAP line (the world
    // model stays as filled so far). Malformed files and full lists stop the
    // run through FatalError.
    int32_t ReadMapMission(const char* redPath, const char* bluePath, const char* frontPath,
                           const FrontMarkers& markers, const char* topoPath, CampaignDate date);

    // --- Features built from the map, in the reader's order ---

    // Airfields and their night dressing (ten objects appended to Statics),
    // for each row up to the end row; the side of each is that of the front
    // marker nearest to the runway's second end.
    void BuildAirfields(const AirfieldRow* table, const FrontMarkers& markers);
    void BuildBridges(const BridgeRow* table, const FrontMarkers& markers);
    void CollectShips();
    void BuildZones(const FrontMarkers& markers);
    void BuildClusters();
    void BuildFleets();
    // Draws one or two random numbers when there are carrier fleets.
    void PickCarrierFleets();
    void BuildFlakAreas();

    // --- Count and k-th queries ---

    int32_t CountAirfields(int32_t side) const;
    int32_t AirfieldOfSide(int32_t k, int32_t side) const;
    // By Points[0].
    int32_t CountAirfieldsNear(int32_t side, double x, double y, double r) const;
    int32_t AirfieldNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountClustersNear(int32_t side, double x, double y, double r, int32_t kind) const;
    int32_t ClusterNear(int32_t k, int32_t side, double x, double y, double r, int32_t kind) const;
    // By the first road point of the fleet's lead group.
    int32_t CountFleetsNear(int32_t side, double x, double y, double r, int32_t kind) const;
    // Fleets whose nearest front marker of their side stands at (px, py).
    int32_t CountFleetsOnRoute(int32_t side, double px, double py, const FrontMarkers& markers,
                               int32_t kind) const;
    int32_t FleetOnRoute(int32_t k, int32_t side, double px, double py, const FrontMarkers& markers,
                         int32_t kind) const;
    // Moving groups by class ("Train", "Column", "Armor") and last road point;
    // a group without road points has no position and never passes.
    int32_t CountTrainsNear(int32_t side, double x, double y, double r) const;
    int32_t TrainNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountColumnsNear(int32_t side, double x, double y, double r) const;
    int32_t ColumnNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountArmorNear(int32_t side, double x, double y, double r) const;
    int32_t ArmorNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountSeaPointsNear(double x, double y, double r) const;
    int32_t CountBridgesNear(int32_t side, double x, double y, double r) const;
    int32_t BridgeIndexNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountShipsNear(int32_t side, double x, double y, double r) const;
    int32_t ShipNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountZonesNear(int32_t side, double x, double y, double r) const;
    int32_t ZoneNear(int32_t k, int32_t side, double x, double y, double r) const;

    // --- Nearest and pick queries ---

    // The side's airfield nearest by Points[1], below 300,000 m. On a
    // Leningrad map, side 2 of a player whose Nation is not the Soviet Union
    // asks NearestAirfieldFinnish.
    int32_t NearestAirfield(double x, double y, int32_t side) const;
    // Side 2 by Points[1], below 300,000 m: the northern airfields (y above
    // 100,000 m) for the Finnish air force, the others for the rest.
    int32_t NearestAirfieldFinnish(double x, double y, bool finnish) const;
    // Either side by Points[0], below 300,000 m.
    int32_t NearestAnyAirfield(double x, double y) const;
    // The side's airfield by Points[0] farther than 0 and below 1,000,000 m.
    int32_t NearestOtherAirfield(double x, double y, int32_t side) const;
    // The airfield of a's side farthest from a (by Points[0]) and the
    // distance; -1 and 0.0 when the side has no other.
    int32_t AirfieldPosition(int32_t a, double& distance) const;
    // Below 500,000 m; 0 when none.
    int32_t NearestSeaPoint(double x, double y) const;
    // One draw among the sea points within r; without any (no draw) the
    // nearest sea point.
    int32_t RandomSeaPointNear(double x, double y, double r) const;
    // An airfield where the plane stands parked (one draw among the nearest
    // airfields of its parked aircraft), else PickAirfield of its side.
    int32_t PickStartAirfield(const char* planeKey) const;
    // A starting airfield of the side, preferring those near the enemy's
    // first airfield.
    int32_t PickAirfield(int32_t side) const;
    // A marked stationary unit of the side, neither campfire nor siren; one
    // draw, -1 (no draw) when none.
    int32_t RandomStatic(int32_t side) const;
    // The n-th stationary unit of the side at a distance above 0 and below
    // 2,000 m (1,000 m for the ground pick) of a kind: its position, with
    // 'index' set; without one the given point, 'index' unchanged.
    Vec2 StaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const;
    Vec2 ShipStaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const;
    Vec2 GroundStaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const;

    // --- The front ---

    // The point lies less than 6,000 m from the midpoint of the two sides'
    // nearest markers (false without a marker of each side).
    static bool OnFrontLine(double x, double y, const FrontMarkers& markers);
    // A marker of either side lies within about 31.6 km (squared 1e9).
    static bool NearFront(double x, double y, const FrontMarkers& markers);

    // --- Target texts of a mission's [Target] lines ---
    // Each returns its own buffer, which its next call overwrites.

    // "%d %s": the road point count - 1 of the ship group standing at the
    // ship's position (or 0) and the ship's name; B gives "%s %d".
    const char* ShipTargetA(int32_t i) const;
    const char* ShipTargetB(int32_t i) const;
    const char* GroupTargetA(int32_t i) const;  // "1 %s"
    const char* GroupTargetB(int32_t i);        // "%s 1"; marks and targets the group
    const char* BridgeTargetA(int32_t i) const; // "0 %s"
    const char* BridgeTargetB(int32_t i) const; // "%s 0"

    // --- Changes of the world ---

    // The last entry moves into slot i. A static's slot keeps its own Marked
    // and Dressing, a group's slot its own Marked and Targeted.
    void RemoveMovingGroup(int32_t i);
    void RemoveStatic(int32_t i);
    void RemoveBridge(int32_t i);
    // Removes what the damage database lists as destroyed: statics, moving
    // groups (not in the Pacific), bridges and carriers (made destroyers).
    void ApplyDamage(const DamageDB& damage);
    void SetDestroyerClass(int32_t g);
    void UpgradeCarriers();
    bool CarrierFree(int32_t g) const;
    int32_t NoCarriers(int32_t side) const;

};

// The point one sixth of the distance from 'from' to 'reference' along the
// way from 'from' to 'towards'.
Vec2 LegPoint(Vec2 from, Vec2 towards, Vec2 reference);
