// Vusk's picture of the theatre for one run: the airfields, moving groups,
// stationary units, bridges, fleets and target clusters of both sides.
//
// One record of fixed-capacity lists, each with its count: entries
// 0 .. count-1 are in use. The moving groups (with their roads) and the
// stationary units are SlotLists: every entry reads as constructed, and
// storage grows with what is read up to the capacities. The campaign database reader creates one per run on
// the heap, the map template reader fills it (MapTemplate.h) and ends by
// running the three collectors, and the mission builders and the debriefing
// ask it questions.
//
// Queries: "within r" is a distance strictly below r; the k-th entry counts
// from 0 in list order among the entries that pass, and -1 means none. A
// group's position is its last road point; a group without road points
// passes no test that needs a position. Queries never fail and draw no
// random numbers. The target texts live in a buffer per operation until its
// next call.
#pragma once

#include "vusk/campaign/CarrierForces.h"
#include "vusk/campaign/Towns.h"
#include "vusk/mission/Flight.h"
#include "vusk/world/WorldRecords.h"

#include "common/geometry/Geometry.h"

#include <cstdint>

namespace mp {

struct WarDB {
    static constexpr int kMaxAirfields = 50;
    static constexpr int kMaxCarriers = 20;
    static constexpr int kMaxConvoys = 200;
    static constexpr int kMaxGroups = 3000;
    // The templates give at most kMaxTemplateStatics; the airfield dressing
    // (six per airfield) always finds room after them.
    static constexpr int kMaxTemplateStatics = 30000;
    static constexpr int kDressingPerAirfield = 6;
    static constexpr int kMaxStatics = kMaxTemplateStatics + kDressingPerAirfield * kMaxAirfields;
    static constexpr int kMaxBridges = 1000;
    static constexpr int kMaxShips = 200;
    static constexpr int kMaxClusters = 500;

    char theatre[40] = {};  // "Moscow", "Pacific", ...; empty on three maps
    char mapPath[80] = {};  // the templates' MAP value (the Blue one's)
    int32_t winter = 0;     // the Red template's map is a winter map
    Flight templateFlight;  // not used by the queries
    int32_t airfieldCount = 0;
    Airfield airfields[kMaxAirfields];
    int32_t carrierCount = 0;
    FleetEntry carriers[kMaxCarriers];
    int32_t convoyCount = 0;
    FleetEntry convoys[kMaxConvoys];  // filled by the carrier battle builder
    int32_t groupCount = 0;
    GroupList<kMaxGroups> groups;
    int32_t staticCount = 0;
    ObjectList<kMaxStatics> statics;
    int32_t bridgeCount = 0;
    BridgeRef bridges[kMaxBridges];
    int32_t shipCount = 0;
    ShipRef ships[kMaxShips];
    int32_t clusterCount = 0;
    Cluster clusters[kMaxClusters];

    WarDB() = default;
    WarDB(const WarDB&) = delete;
    WarDB& operator=(const WarDB&) = delete;

    // ---- The template read (MapTemplate.cpp) ----

    // Reads the Red and then the Blue template mission into this empty
    // model, keeps what stands on its own side of the front (the town list),
    // builds the theatre's airfields with their dressing and its bridges,
    // adds the fleets' ship chiefs in a carrier battle (fleetRows, ended by a
    // row of side 0; null in the land war) and runs the collectors. 0 when
    // the read is complete; -1, with nothing more done, when a template has
    // no MAP line. Every other failure stops the run.
    int32_t ReadMapMission(const char* redPath, const char* bluePath, TownEntry* towns, const ShipEntry* fleetRows);
    // Sets the fleets' headings and course points (BattlePoints) and appends
    // a ship chief for every present fleet row.
    void AddShipChiefs(const ShipEntry* fleetRows);

    // ---- Collectors, run at the end of the template read in this order ----

    // Every ship group (by its last road point), then every static ship.
    // A 201st stops the run ("Maximum %d ships allowed", code -8).
    void CollectShips();
    // Every carrier group, marked used; a 21st stops the run ("Maximum %d
    // carriers allowed", code -8).
    void CollectCarriers();
    // Dense groups of one side's statics, classified by what they hold. The
    // 500th cluster stops the run ("Too many clusters", code -8).
    void BuildClusters();

    // ---- Fleets ----

    // The side's k-th carrier entry; its last when it has fewer; null when
    // it has none.
    FleetEntry* FindCarrier(int32_t side, int32_t k);
    // Convoy entry k; the last one for any other k; null when there is none.
    FleetEntry* GetConvoy(int32_t k);

    // ---- Counts and k-th entries ----

    int32_t CountAirfields(int32_t side) const;
    int32_t AirfieldOfSide(int32_t k, int32_t side) const;
    // By the take-off point, waypoint [0].
    int32_t CountAirfieldsNear(int32_t side, double x, double y, double r) const;
    int32_t AirfieldNear(int32_t k, int32_t side, double x, double y, double r) const;
    // Groups whose class contains "Train", "Column", "Armor".
    int32_t CountTrainsNear(int32_t side, double x, double y, double r) const;
    int32_t TrainNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountColumnsNear(int32_t side, double x, double y, double r) const;
    int32_t ColumnNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountArmorNear(int32_t side, double x, double y, double r) const;
    int32_t ArmorNear(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountClustersNear(int32_t side, double x, double y, double r, int32_t kind) const;
    int32_t ClusterNear(int32_t k, int32_t side, double x, double y, double r, int32_t kind) const;
    int32_t CountBridgesNear(int32_t side, double x, double y, double r) const;
    int32_t NearBridge(int32_t k, int32_t side, double x, double y, double r) const;
    int32_t CountShipsNear(int32_t side, double x, double y, double r) const;
    int32_t ShipNear(int32_t k, int32_t side, double x, double y, double r) const;

    // ---- Nearest airfields, by the climb-out point, waypoint [1] ----

    // The nearest airfield of the side below 300,000 m (the first of equals);
    // -1 when none.
    int32_t NearestAirfield(double x, double y, int32_t side) const;
    // The same among airfields at least 10,000 m off the front; when none
    // qualifies, NearestAirfield.
    int32_t NearestRearAirfield(double x, double y, int32_t side, const TownEntry* towns) const;
    // The same among those also at least minDistance from the point; when
    // none qualifies, NearestRearAirfield.
    int32_t NearestRearAirfieldBeyond(double x, double y, int32_t side, const TownEntry* towns,
                                      double minDistance) const;

    // ---- Target texts of the mission's [Target] lines ----

    // "%d %s": the road point count less one of the first ship group standing
    // exactly on ship entry k, and the entry's name ("0 %s" without one).
    const char* ShipTargetA(int32_t k) const;
    const char* ShipTargetB(int32_t k) const;  // "%s %d"
    const char* GroupTargetA(int32_t g) const;   // "1 %s"
    const char* GroupTargetB(int32_t g) const;   // "%s 1"
    const char* BridgeTargetA(int32_t b) const;  // "0 %s"
    const char* BridgeTargetB(int32_t b) const;  // "%s 0"

    // The position of the n-th static of the side (from 0, list order) less
    // than 2,000 m from the point but not on it, and not a campfire or a
    // "siren" (lower case); its index goes to 'index'. When there are fewer,
    // the point itself, and 'index' is left alone.
    Vec2 StaticNear(double x, double y, int32_t side, int32_t n, int32_t& index) const;
};

}  // namespace mp
