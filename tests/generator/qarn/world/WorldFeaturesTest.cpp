/*
 * Fills a WarDB with statics, moving groups and airfields through the fixture, runs one builder
 * and checks the list it leaves: airfields, bridges, ships, zones, clusters, fleets, carriers or
 * dangerous areas. Distances sit just inside, on or just outside a limit, since the comparisons
 * are strict and list order decides which unit starts an entry. The builders start their lists
 * anew on each call, so a test can change the units and build again. Fleets have to be built
 * before carrier fleets are picked. The last test compares zones, clusters and dangerous areas
 * with plain loops over random worlds.
 */
#include "fixtures/WorldFixture.h"

#include "fixtures/RandomDraws.h"

#include "qarn/world/NameClassTables.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <cmath>
#include <cstring>
#include <random>

namespace {

using testdraws::DrawsMadeBy;

const char kGun[] = "vehicles.artillery.Artillery$Gun";
// Zenit in the name makes this flak, so it does not count as a gun of a cluster although it has
// the artillery prefix.
const char kFlak[] = "vehicles.artillery.Artillery$Zenit85mm_1939";
const char kStationary[] = "vehicles.stationary.Stationary$Tent";
const char kWagon[] = "vehicles.stationary.Wagon$Freight";
const char kShip[] = "ships.Ship$Transport";
// Counts both as a stationary unit and as radio, as its class holds both words.
const char kRadio[] = "vehicles.stationary.Stationary$radio";
const char kCampfire[] = "vehicles.stationary.Campfire$CampfireAirfield";
// Has the artillery prefix too, but IsTank takes it out of the gun count.
const char kTank[] = "vehicles.artillery.Artillery$T34";

class WorldFeaturesTest : public WorldTest {};

// --- Airfields and bridges ---

TEST_F(WorldFeaturesTest, AirfieldOfSide2StartsFromItsSecondEnd) {
    // A marker is a side and a position. The runway lies about 100 km from side 1 and 20 km from
    // side 2, so the airfield goes to side 2.
    const TestFront front({{1, -100000, 0}, {2, 20000, 0}});
    // The empty row at the end closes the table.
    const AirfieldRow table[] = {{0, 0, 1400, 0, "Katni"}, {}};
    world->BuildAirfields(table, front.Markers());
    ASSERT_EQ(world->AirfieldCount, 1);
    const Airfield& a = world->Airfields[0];
    EXPECT_EQ(a.Side, 2);
    EXPECT_STREQ(a.Name, "Katni");
    EXPECT_EQ(a.Points[0].x, 1400.0);
    EXPECT_EQ(a.Points[0].speed, 0.0);
    EXPECT_EQ(a.Points[0].altitude, 0.0);
    EXPECT_DOUBLE_EQ(a.Points[1].x, 5400.0) << "4,000 m beyond Points[0], away from the runway";
    // Points[2] lies 4,000 m beyond the other end of the runway, at 0 - 4,000, and Points[3] is
    // that other end itself.
    EXPECT_DOUBLE_EQ(a.Points[2].x, -4000.0);
    EXPECT_EQ(a.Points[1].altitude, 300.0);
    EXPECT_EQ(a.Points[2].speed, 300.0);
    EXPECT_EQ(a.Points[1].kind, NORMFLY);
    EXPECT_EQ(a.Points[3].x, 0.0);

    // The dressing stands 50 m beyond the runway ends, four objects at x = 1400 + 50 and six at x
    // = 0 - 50. Campfires get side 0, the searchlights and the siren the side of the airfield.
    ASSERT_EQ(world->StaticCount, 10);
    const struct {
        const char* classWord;
        double x, y;
        int32_t side;
    } dressing[] = {
        {"Campfire", 1450, -15, 0}, {"Searchlight", 1450, -30, 2}, {"Campfire", 1450, 20, 0},
        {"Searchlight", 1450, 30, 2}, {"Campfire", -50, 0, 0},       {"Campfire", -50, 15, 0},
        {"Searchlight", -50, 30, 2}, {"Campfire", -50, -15, 0},     {"Searchlight", -50, -30, 2},
        {"Siren$SirenCity", -50, 0, 2},
    };
    for (int i = 0; i < 10; ++i) {
        const StaticObject& s = world->Statics[i];
        EXPECT_NE(std::strstr(s.Class, dressing[i].classWord), nullptr) << i;
        EXPECT_NEAR(s.X, dressing[i].x, 1e-9) << i;
        EXPECT_NEAR(s.Y, dressing[i].y, 1e-9) << i;
        EXPECT_EQ(s.Side, dressing[i].side) << i;
        EXPECT_EQ(s.Name, std::to_string(i) + "_StaticL");
        EXPECT_EQ(s.Heading, 0.0);
        EXPECT_EQ(s.Dressing, 1);
        EXPECT_EQ(s.Skill, 2);
    }
}

TEST_F(WorldFeaturesTest, AirfieldOfSide1StartsFromItsFirstEnd) {
    const TestFront front({{2, 0, -150000}, {1, 0, 150000}});
    // The ends of A have different nearest markers: the first end at y = 1000 is nearer to side 1,
    // the second at y = -2000 nearer to side 2, and the second decides. B's second end at y =
    // 250000 gives side 1, so its points start from the first end, (5, 5).
    const AirfieldRow table[] = {{5, 1000, 5, -2000, "A"}, {5, 5, 5, 250000, "B"}, {}};
    // Pretends that three statics exist already, so the 20 dressing objects of two airfields take
    // the indexes 3 to 22.
    world->StaticCount = 3;
    world->BuildAirfields(table, front.Markers());
    ASSERT_EQ(world->AirfieldCount, 2);
    EXPECT_EQ(world->Airfields[0].Side, 2) << "the marker nearest to the second end";
    EXPECT_EQ(world->Airfields[1].Side, 1);
    EXPECT_EQ(world->Airfields[1].Points[0].x, 5.0);
    EXPECT_DOUBLE_EQ(world->Airfields[1].Points[1].y, 5 - 4000.0);
    EXPECT_STREQ(world->Statics[3].Name, "3_StaticL") << "dressing names take their index";
    EXPECT_EQ(world->StaticCount, 23);
}

TEST_F(WorldFeaturesTest, TablePointsFarFromEveryMarker) {
    const AirfieldRow table[] = {{0, 0, 1000, 0, "A"}, {}};
    world->BuildAirfields(table, TestFront({{2, 0, 900000}, {1, 0, -800000}}).Markers());
    EXPECT_EQ(world->Airfields[0].Side, 1) << "the nearest marker at any distance";
    // Each bridge of the world keeps a pointer to its table row, so the table must live as long as
    // the world; static sees to that.
    static const BridgeRow bridges[] = {{"Bridge3", 100, 100}, {"Bridge9", 100, -100}, {}};
    world->BuildBridges(bridges, TestFront().Markers());
    ASSERT_EQ(world->BridgeCount, 2);
    EXPECT_EQ(world->Bridges[0].Side, 2) << "no markers at all";
    // Building again replaces the two bridges instead of adding two more.
    world->BuildBridges(bridges, TestFront({{1, 0, 1000}, {2, 0, -1000}}).Markers());
    ASSERT_EQ(world->BridgeCount, 2);
    EXPECT_EQ(world->Bridges[0].Side, 1);
    EXPECT_EQ(world->Bridges[1].Side, 2);
    EXPECT_EQ(world->Bridges[1].Row, &bridges[1]);
}

// --- Ships ---

TEST_F(WorldFeaturesTest, ShipsOfGroupsFirstThenOfStatics) {
    // This static is added first but comes out second, because the groups are collected before the
    // statics.
    AddStatic(kShip, 5, 6, 2);
    AddGroup("Ships.Destroyer", 1, {{1, 2}, {3, 4}});
    AddGroup("Ships.Destroyer", 1, {});  // no position
    AddGroup("Column", 1, {{0, 0}});
    world->CollectShips();
    ASSERT_EQ(world->ShipCount, 2);
    EXPECT_STREQ(world->Ships[0].Name, "0_Chief");
    // The position comes from the road point (3, 4), not from the start of the road at (1, 2).
    EXPECT_EQ(world->Ships[0].X, 3.0);
    EXPECT_EQ(world->Ships[1].Name, world->Statics[0].Name);
    EXPECT_EQ(world->Ships[1].Side, 2);
}

TEST_F(WorldFeaturesTest, The301stShipStops) {
    for (int i = 0; i < 300; ++i) AddStatic(kShip, i, 0);
    world->CollectShips();
    EXPECT_EQ(world->ShipCount, 300);
    // The call before left a full list of 300, which is no error; it takes 301 ships in the world
    // to stop.
    AddStatic(kShip, 0, 0);
    UX7_EXPECT_EXIT(world->CollectShips(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Maximum 300 ships allowed\n");
}

// --- Zones ---

TEST_F(WorldFeaturesTest, ZonesAroundIsolatedCampfires) {
    // The zones take their side from the nearest marker, as the campfires themselves are of side
    // 0: x = -30000 is nearer to side 1, x = 20000 nearer to side 2.
    const TestFront front({{1, -50000, 0}, {2, 50000, 0}});
    AddStatic(kCampfire, 0, 0, 0);
    AddStatic(kGun, 4999, 0, 2);  // too near: no zone for the first campfire
    AddStatic(kCampfire, -30000, 0, 0);
    AddStatic(kGun, -30000, 5000, 1);  // 5,000 m: a zone
    AddStatic(kCampfire, -30000, -1999, 0);  // within 2,000 m of that zone
    AddStatic(kCampfire, -30000, 2000, 0);   // 2,000 m: a zone of its own? no, the gun is 3,000 m away
    AddStatic(kCampfire, 20000, -8000, 0);
    world->BuildZones(front.Markers());
    ASSERT_EQ(world->ZoneCount, 2);
    EXPECT_EQ(world->Zones[0].X, -30000.0);
    EXPECT_EQ(world->Zones[0].Side, 1);
    EXPECT_EQ(world->Zones[1].X, 20000.0);
    EXPECT_EQ(world->Zones[1].Side, 2);
}

TEST_F(WorldFeaturesTest, The201stZoneStops) {
    // Neighbours are exactly 2,000 m apart, just enough for each campfire to become a zone of its
    // own.
    for (int i = 0; i < 201; ++i) AddStatic(kCampfire, i * 2000.0, 0, 0);
    UX7_EXPECT_EXIT(world->BuildZones(TestFront().Markers()), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Too many zones\n");
    // Cutting the count drops the last campfire, and the 200 left fill the list without a stop.
    world->StaticCount = 200;
    world->BuildZones(TestFront().Markers());
    EXPECT_EQ(world->ZoneCount, 200);
}

// --- Clusters ---

// 'n' units of a side around (x, y), all within 1,000 m of each other.
void Clump(WorldTest& t, double x, double y, std::initializer_list<const char*> classes, int32_t side = 1) {
    int k = 0;
    for (const char* c : classes) {
        // The first unit stands exactly at (x, y), which lets tests compare a cluster's position
        // with the arguments. A ninth unit is 320 m further in x and 60 m in y, well within the
        // reach of 1,000 m.
        t.AddStatic(c, x + 40.0 * k, y + 30.0 * (k % 3), side);
        ++k;
    }
}

TEST_F(WorldFeaturesTest, NineUnitsMakeACluster) {
    // The first unit counts itself twice: nine make n = 10.
    Clump(*this, 0, 0, {kStationary, kStationary, kStationary, kStationary, kStationary, kStationary, kStationary,
                        kStationary, kStationary});
    // Eight units make n = 1 + 8 = 9, one short of the 10 that a cluster needs.
    Clump(*this, 50000, 0, {kStationary, kStationary, kStationary, kStationary, kStationary, kStationary, kStationary,
                            kStationary});
    // Nine units stand together here, but only those of the same side count: n = 1 + 5 = 6 for
    // side 1 and 1 + 4 = 5 for side 2.
    Clump(*this, 90000, 0, {kStationary, kStationary, kStationary, kStationary, kStationary}, 1);
    Clump(*this, 90000, 100, {kStationary, kStationary, kStationary, kStationary}, 2);  // other side
    world->BuildClusters();
    ASSERT_EQ(world->ClusterCount, 1);
    EXPECT_EQ(world->Clusters[0].X, 0.0);
    EXPECT_EQ(world->Clusters[0].Kind, ClusterKind::Depot);
    EXPECT_EQ(world->Clusters[0].Side, 1);
}

TEST_F(WorldFeaturesTest, ClusterKinds) {
    const struct {
        // The order matters, since the first unit starts the cluster and is counted twice. Moving
        // a gun to the front can turn 3 guns into 4 and so change the kind.
        std::vector<const char*> units;
        int32_t kind;
        const char* why;
    } cases[] = {
        {{kWagon, kGun, kGun, kGun, kGun, kShip, kStationary, kStationary, kStationary}, ClusterKind::Port,
         "ships are tested first"},
        {{kRadio, kWagon, kGun, kGun, kGun, kGun, kGun, kGun, kGun}, ClusterKind::Rail, "wagons before radio"},
        {{kRadio, kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun}, ClusterKind::Headquarters, ""},
        {{kGun, kGun, kGun, kStationary, kStationary, kStationary, kStationary, kStationary, kStationary},
         ClusterKind::Artillery, "the first gun counts twice: 4 guns"},
        {{kStationary, kGun, kGun, kGun, kStationary, kStationary, kStationary, kStationary, kStationary},
         ClusterKind::Depot, "3 guns; stationary 7"},
        {{kGun, kGun, kFlak, kFlak, kFlak, kTank, kTank, kStationary, kStationary}, ClusterKind::Troops,
         "flak and tanks are no guns; 3 guns, 2 stationary"},
    };
    for (const auto& c : cases) {
        // Setting the count to 0 drops the units of the case before.
        world->StaticCount = 0;
        int k = 0;
        for (const char* unit : c.units) AddStatic(unit, 10.0 * k++, 0, 2);
        world->BuildClusters();
        ASSERT_EQ(world->ClusterCount, 1) << c.why;
        EXPECT_EQ(world->Clusters[0].Kind, c.kind) << c.why;
        EXPECT_EQ(world->Clusters[0].Side, 2);
    }
}

TEST_F(WorldFeaturesTest, ClustersAvoidAirfieldsAndEachOther) {
    // The limit is measured from the airfield's first point. The unit at 2,999 m is too near, the
    // next one at x = 2999 + 40 is not, and it still finds all nine units around it.
    AddAirfield(1, {0, 0}, {0, 1000});
    Clump(*this, 2999, 0, {kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun});
    world->BuildClusters();
    EXPECT_EQ(world->Clusters[0].X, 3039.0) << "units within 3,000 m of an airfield start none";
    std::strcpy(world->MapName, "Hawaii");
    world->BuildClusters();
    EXPECT_EQ(world->Clusters[0].X, 2999.0) << "except on Hawaii";
    EXPECT_EQ(world->ClusterCount, 1) << "the other units lie within 2,000 m of the cluster";
}

TEST_F(WorldFeaturesTest, NormandyLandingPoints) {
    std::strcpy(world->MapName, "Normandy");
    // Both clumps hold nine guns, so only the position can make the first a landing point. They
    // are 4,001 m apart, too far for one cluster to swallow the other.
    Clump(*this, 10500, 94001, {kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun});
    Clump(*this, 10500, 90000, {kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun});
    world->BuildClusters();
    ASSERT_EQ(world->ClusterCount, 2);
    EXPECT_EQ(world->Clusters[0].Kind, ClusterKind::Landing);
    EXPECT_EQ(world->Clusters[1].Kind, ClusterKind::Artillery);
}

TEST_F(WorldFeaturesTest, The401stClusterStops) {
    // At 3,000 m between clumps neither the 1,000 m for counting units nor the 2,000 m kept
    // between clusters reaches the next one.
    for (int c = 0; c < 401; ++c) Clump(*this, c * 3000.0, 0, {kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun, kGun});
    UX7_EXPECT_EXIT(world->BuildClusters(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Too many clusters\n");
    // Nine statics belong to each clump, so this keeps exactly the first 400 clumps.
    world->StaticCount = 400 * 9;
    world->BuildClusters();
    EXPECT_EQ(world->ClusterCount, 400);
}

// --- Fleets and carriers ---

TEST_F(WorldFeaturesTest, FleetsGatherTheShipGroupsNearTheirFirst) {
    AddGroup("Ships.Destroyer", 1, {{0, 0}});
    // The start of the road counts: 10 km from the first lead is within the 15 km, while the
    // second road point at 20 km would not be.
    AddGroup("Ships.Destroyer", 1, {{10000, 0}, {20000, 0}});
    AddGroup("Ships.Destroyer", 1, {{-14000, 0}});
    AddGroup("Ships.Destroyer", 2, {{100, 0}});  // other side
    // This group and the second one both join the first fleet. The second, 10 km from the lead,
    // still starts a fleet; this one, 4 km away, does not, though it has two other ships within 15
    // km.
    AddGroup("Ships.Destroyer", 1, {{4000, 0}});
    AddGroup("Column", 1, {{0, 10}});
    world->BuildFleets();
    ASSERT_EQ(world->FleetCount, 2);
    const Fleet& f = world->Fleets[0];
    EXPECT_EQ(f.Kind, FleetKind::Ships);
    EXPECT_EQ(f.Lead, 0);
    ASSERT_EQ(f.MemberCount, 4);
    EXPECT_EQ(f.Members[3], 4) << "the fourth group joins the first fleet and starts none of its own";
    // The second group, 10 km from the first lead, gathers its own: itself,
    // the first and the fourth (6 km); the third lies 24 km away, and finds
    // only the first within 15 km.
    EXPECT_EQ(world->Fleets[1].Lead, 1);
    EXPECT_EQ(world->Fleets[1].MemberCount, 3);
}

TEST_F(WorldFeaturesTest, FleetKinds) {
    const struct {
        std::vector<const char*> classes;
        int32_t kind;
        int32_t lead;
        int32_t carriers;
    } cases[] = {
        {{"Ships.Destroyer", "Ships.USSEssexCV9", "Ships.LCVP", "Ships.USSLexingtonCV2"}, FleetKind::Carriers, 1, 2},
        {{"Ships.LCVP", "Ships.LCVP", "Ships.DUKW_WAT", "Ships.LCVP", "Ships.LVT_2WAT"}, FleetKind::Landing, 0, 0},
        {{"Ships.LCVP", "Ships.LCVP", "Ships.LCVP", "Ships.LCVP"}, FleetKind::Ships, 0, 0},
        {{"Ships.LCVP", "Ships.LCVP", "Ships.LCVP", "Ships.LCVP", "Ships.LCVP", "Ships.IJNAkagiCV"}, FleetKind::Carriers,
         5, 1},
    };
    for (const auto& c : cases) {
        world->MovingGroupCount = 0;
        for (const char* cls : c.classes) AddGroup(cls, 1, {{0, 0}});
        world->BuildFleets();
        ASSERT_EQ(world->FleetCount, 1);
        EXPECT_EQ(world->Fleets[0].Kind, c.kind) << c.classes[0];
        EXPECT_EQ(world->Fleets[0].Lead, c.lead);
        EXPECT_EQ(world->Fleets[0].CarrierCount, c.carriers);
    }
}

TEST_F(WorldFeaturesTest, The20thFleetStops) {
    // Three ships make a fleet, and 40 km between the groups keeps the fleets apart, so this fills
    // the list with 19.
    for (int f = 0; f < 19; ++f) {
        for (int m = 0; m < 3; ++m) AddGroup("Ships.Destroyer", 1, {{f * 40000.0 + m * 100.0, 0}});
    }
    world->BuildFleets();
    EXPECT_EQ(world->FleetCount, 19);
    // Three more ships, of the other side and 40 km off, make the fleet that no longer fits.
    for (int m = 0; m < 3; ++m) AddGroup("Ships.Destroyer", 2, {{-40000.0, m * 100.0}});
    UX7_EXPECT_EXIT(world->BuildFleets(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Too many fleets\n");
}

TEST_F(WorldFeaturesTest, AFleetOfMoreThanTwentyShipsStops) {
    // All 21 ships lie within 200 m, so the first one gathers them all and goes over the limit of
    // 20.
    for (int m = 0; m < 21; ++m) AddGroup("Ships.Destroyer", 1, {{m * 10.0, 0}});
    UX7_EXPECT_EXIT(world->BuildFleets(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Maximum 20 ships per fleet allowed\n");
}

TEST_F(WorldFeaturesTest, CarrierFleetsDrawSide2First) {
    // Two carrier fleets of side 1, one of side 2.
    for (double x : {0.0, 100000.0}) {
        // Each fleet of side 1 takes three groups with the carrier in front, so their leads are
        // groups 0 and 3.
        AddGroup("Ships.USSEssexCV9", 1, {{x, 0}, {x, 500}});
        AddGroup("Ships.USSLexingtonCV2", 1, {{x + 100, 0}});
        AddGroup("Ships.Destroyer", 1, {{x + 200, 0}});
    }
    AddGroup("Ships.IJNAkagiCV", 2, {{-90000, 0}, {-91000, 0}});
    AddGroup("Ships.Destroyer", 2, {{-90100, 0}});
    AddGroup("Ships.Destroyer", 2, {{-90200, 0}});
    world->BuildFleets();
    ASSERT_EQ(world->FleetCount, 3);
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // Repeats the draws outside the world to know the choice in advance: the first belongs to
        // side 2 and is used up even with a single fleet to choose from, the second picks one of
        // side 1's two fleets.
        CrtSrand(seed);
        CrtRand();  // a2 = r % 1
        const int a1 = CrtRand() % 2;
        EXPECT_EQ(DrawsMadeBy(seed, [&] { world->PickCarrierFleets(); }), 2);
        ASSERT_EQ(world->CarrierCount[0], 2);
        const CarrierEntry& c = world->Carriers[0][0];
        // The choice 0 or 1 becomes group 0 or 3 and a start at x = 0 or 100000.
        EXPECT_EQ(c.Group, a1 * 3);
        EXPECT_EQ(c.Side, 1);
        EXPECT_EQ(c.X0, a1 * 100000.0);
        // X0 and Y0 are the start of the road, X1 and Y1 its other point, here (x, 500).
        EXPECT_EQ(c.Y1, 500.0);
        EXPECT_STREQ(c.Name, world->MovingGroups[a1 * 3].Name);
        EXPECT_EQ(world->Carriers[0][1].Y1, 0.0) << "a group of one road point: its first again";
        ASSERT_EQ(world->CarrierCount[1], 1);
        EXPECT_EQ(world->Carriers[1][0].Side, 2);
        EXPECT_EQ(world->Carriers[1][0].X1, -91000.0);
    }
}

TEST_F(WorldFeaturesTest, CarrierFleetsOfOneSideOnly) {
    AddGroup("Ships.USSEssexCV9", 1, {{0, 0}});
    AddGroup("Ships.Destroyer", 1, {{100, 0}});
    AddGroup("Ships.Destroyer", 1, {{200, 0}});
    world->BuildFleets();
    // Only a side that has a carrier fleet draws, so this is one draw and not two; without fleets
    // there is none.
    EXPECT_EQ(DrawsMadeBy(3, [&] { world->PickCarrierFleets(); }), 1);
    EXPECT_EQ(world->CarrierCount[0], 1);
    EXPECT_EQ(world->CarrierCount[1], 0);
    world->FleetCount = 0;
    EXPECT_EQ(DrawsMadeBy(3, [&] { world->PickCarrierFleets(); }), 0);
}

// --- Dangerous areas ---

TEST_F(WorldFeaturesTest, DangerousAreas) {
    // This unit, the flak at 999 m and the ship at 999 m make the three that an area needs. Unlike
    // in clusters the starting unit counts once.
    AddStatic(kFlak, 0, 0, 1);
    AddStatic(kFlak, 999, 0, 1);
    AddStatic(kShip, 0, 999, 1);    // ships count as guns
    AddStatic(kFlak, 2999, 0, 1);   // within 3,000 m of the area: none of its own
    // Here only two units count, this one and the Flak38 500 m away, so side 2 gets no area.
    AddStatic(kFlak, 20000, 0, 2);
    AddStatic("vehicles.artillery.Artillery$Flak38", 20500, 0, 2);
    AddStatic(kFlak, 20000, 1000, 2);  // 1,000 m: not counted
    AddStatic(kFlak, 20000, 500, 1);   // other side
    world->BuildFlakAreas();
    ASSERT_EQ(world->FlakAreaCount, 1);
    EXPECT_EQ(world->FlakAreas[0].Side, 1);
    EXPECT_NE(Log().find("Dangerous areas\nRed:1 Blue:0\n"), std::string::npos);
}

TEST_F(WorldFeaturesTest, AtMostAHundredDangerousAreas) {
    for (int a = 0; a < 101; ++a) {
        // The triples start exactly 3,000 m apart, the smallest distance that still allows an area
        // each. Sides alternate, which gives 50 areas to each side among the first hundred.
        for (int k = 0; k < 3; ++k) AddStatic(kFlak, a * 3000.0 + k, 0, a == 100 ? 2 : 1 + a % 2);
    }
    world->BuildFlakAreas();
    // The 101st area is left out without a stop, unlike the overfull lists of the other builders.
    ASSERT_EQ(world->FlakAreaCount, 100);
    EXPECT_EQ(world->FlakAreas[99].X, 99 * 3000.0) << "the first hundred in list order";
    EXPECT_NE(Log().find("Red:50 Blue:50\n"), std::string::npos);
}

// --- The index of the builders against the plain loops ---

// The builders as plain loops over every pair of units.
std::vector<Cluster> PlainClusters(const WarDB& w) {
    // The results so far also decide what may follow, so units have to be visited in list order to
    // give the same clusters as the builder.
    std::vector<Cluster> out;
    auto has = [](const char* c, const char* word) { return std::strstr(c, word) != nullptr; };
    for (int32_t i = 0; i < w.StaticCount; ++i) {
        const StaticObject& p = w.Statics[i];
        bool skip = false;
        if (std::strcmp(w.MapName, "Hawaii") != 0) {
            for (int32_t a = 0; a < w.AirfieldCount; ++a) {
                skip = skip || Distance(w.Airfields[a].Points[0].x, w.Airfields[a].Points[0].y, p.X, p.Y) < 3000;
            }
        }
        for (const Cluster& c : out) skip = skip || Distance(c.X, c.Y, p.X, p.Y) < 2000;
        if (skip) continue;
        // The count starts at 1 and the loop below meets unit i again at distance 0, so the
        // starting unit is in n and in the kind counts twice.
        int n = 1, st = 0, guns = 0, wagons = 0, ships = 0, radio = 0;
        auto add = [&](const char* c) {
            st += has(c, "vehicles.stationary.Stationary");
            guns += has(c, "vehicles.artillery.Artillery") && !has(c, "Zenit") && !has(c, "Flak") && !IsTank(c);
            wagons += has(c, "Wagon");
            ships += has(c, "ships.Ship");
            radio += has(c, "radio");
        };
        add(p.Class);
        for (int32_t j = 0; j < w.StaticCount; ++j) {
            const StaticObject& q = w.Statics[j];
            if (q.Side == p.Side && Distance(q.X, q.Y, p.X, p.Y) < 1000) {
                ++n;
                add(q.Class);
            }
        }
        if (n <= 9) continue;
        // Numbers as in ClusterKind: 5 troops, 2 depot, 3 artillery. The lines below overwrite the
        // kind in rising rank, radio, then wagons, then ships, so the order of the lines must
        // stay.
        int kind = guns < 4 ? (st < 5 ? 5 : 2) : 3;
        if (radio > 0) kind = 4;
        if (wagons > 0) kind = 0;
        if (ships > 0) kind = 1;
        out.push_back(Cluster{p.X, p.Y, kind, p.Side});
    }
    return out;
}

std::vector<Zone> PlainZones(const WarDB& w, const FrontMarkers& markers) {
    std::vector<Zone> out;
    for (int32_t i = 0; i < w.StaticCount; ++i) {
        const StaticObject& p = w.Statics[i];
        if (!std::strstr(p.Class, "Campfire")) continue;
        bool skip = false;
        for (int32_t j = 0; j < w.StaticCount; ++j) {
            const StaticObject& q = w.Statics[j];
            // Any unit that is no campfire blocks a zone, whatever its side.
            skip = skip || (!std::strstr(q.Class, "Campfire") && Distance(q.X, q.Y, p.X, p.Y) < 5000);
        }
        for (const Zone& z : out) skip = skip || Distance(z.X, z.Y, p.X, p.Y) < 2000;
        if (!skip) out.push_back(Zone{p.X, p.Y, FrontSide(p.X, p.Y, markers)});
    }
    return out;
}

std::vector<FlakArea> PlainFlakAreas(const WarDB& w) {
    std::vector<FlakArea> out;
    auto flak = [](const char* c) { return std::strstr(c, "Zenit") || std::strstr(c, "Flak") || std::strstr(c, "ships.Ship"); };
    for (int32_t i = 0; i < w.StaticCount; ++i) {
        const StaticObject& p = w.Statics[i];
        if (!flak(p.Class)) continue;
        bool skip = false;
        for (const FlakArea& a : out) skip = skip || Distance(a.X, a.Y, p.X, p.Y) < 3000;
        if (skip) continue;
        int n = 0;
        for (int32_t j = 0; j < w.StaticCount; ++j) {
            const StaticObject& q = w.Statics[j];
            n += q.Side == p.Side && Distance(q.X, q.Y, p.X, p.Y) < 1000 && flak(q.Class);
        }
        // The loop goes on after the hundredth area, but nothing is added any more.
        if (n >= 3 && out.size() < 100) out.push_back(FlakArea{p.X, p.Y, p.Side});
    }
    return out;
}

TEST_F(WorldFeaturesTest, IndexedBuildersGiveThePlainLoopsResults) {
    const char* classes[] = {kGun, kFlak, kStationary, kWagon, kShip, kRadio, kCampfire, kTank,
                             "vehicles.artillery.Artillery$Flak38", "vehicles.stationary.Stationary$radio_HQ"};
    const char* maps[] = {"", "Normandy", "Hawaii", "Smolensk"};
    // Two pairs of markers at different y, so the side of a zone depends on both coordinates.
    const TestFront front({{1, -5000, 0}, {2, 5000, 0}, {1, -5000, 30000}, {2, 20000, 30000}});
    // The fixed seed makes a failing round repeatable with the same build.
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        // A new world drops units, airfields and built lists of the round before.
        world = std::make_unique<WarDB>();
        std::strcpy(world->MapName, maps[round % 4]);
        // The first six rounds crowd the units into 40 km, the last six spread more of them over
        // 120 km, so both dense and sparse surroundings are compared.
        const double spread = round < 6 ? 40000.0 : 120000.0;
        std::uniform_real_distribution<double> where(-spread / 2, spread / 2);
        std::uniform_real_distribution<double> near(-800.0, 800.0);
        // Airfields are needed so that the 3,000 m rule for clusters comes into play, and on
        // Hawaii its exception.
        for (int a = 0; a < 4; ++a) AddAirfield(1 + a % 2, {where(random), where(random)}, {where(random), where(random)});
        const int clumps = 60 + round * 20;
        for (int c = 0; c < clumps; ++c) {
            const double cx = where(random), cy = where(random);
            const int32_t side = static_cast<int32_t>(random() % 3);
            // Sizes run from 2 to 17, on both sides of the nine units that make a cluster.
            const int size = 2 + static_cast<int>(random() % 16);
            for (int k = 0; k < size; ++k) {
                double x = cx + near(random), y = cy + near(random);
                if (k % 4 == 0) {  // on the grid's cell edges
                    // Rounded positions also give distances of exactly 1,000 m or 2,000 m, where <
                    // and <= would differ.
                    x = std::round(x / 1000.0) * 1000.0;
                    y = std::round(y / 500.0) * 500.0;
                }
                // The 10 is the length of the class list above and must change with it. In clumps
                // of side 0 each unit draws side 1 or 2 for itself, which mixes the sides.
                AddStatic(classes[random() % 10], x, y, side == 0 ? 1 + static_cast<int32_t>(random() % 2) : side);
            }
        }
        // Scattered campfires give zones a chance outside the clumps, whose other units mostly
        // block them.
        for (int k = 0; k < 40; ++k) AddStatic(kCampfire, where(random), where(random), 0);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(world->StaticCount) + " units");

        world->BuildZones(front.Markers());
        const std::vector<Zone> zones = PlainZones(*world, front.Markers());
        // ASSERT stops the test on different counts, as the loop below would otherwise compare
        // entries that one list does not have.
        ASSERT_EQ(world->ZoneCount, static_cast<int32_t>(zones.size()));
        for (std::size_t i = 0; i < zones.size(); ++i) {
            EXPECT_EQ(world->Zones[i].X, zones[i].X);
            EXPECT_EQ(world->Zones[i].Side, zones[i].Side);
        }

        world->BuildClusters();
        const std::vector<Cluster> clusters = PlainClusters(*world);
        ASSERT_EQ(world->ClusterCount, static_cast<int32_t>(clusters.size()));
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            EXPECT_EQ(world->Clusters[i].X, clusters[i].X);
            EXPECT_EQ(world->Clusters[i].Y, clusters[i].Y);
            EXPECT_EQ(world->Clusters[i].Side, clusters[i].Side);
            // (The plain loop leaves the Normandy landing points out.)
            if (std::strcmp(world->MapName, "Normandy") != 0) {
                EXPECT_EQ(world->Clusters[i].Kind, clusters[i].Kind);
            }
        }

        world->BuildFlakAreas();
        const std::vector<FlakArea> areas = PlainFlakAreas(*world);
        ASSERT_EQ(world->FlakAreaCount, static_cast<int32_t>(areas.size()));
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(world->FlakAreas[i].X, areas[i].X);
            EXPECT_EQ(world->FlakAreas[i].Side, areas[i].Side);
        }
        // Two empty lists would agree as well, so each round must have built something.
        EXPECT_GT(world->ClusterCount, 0);
        EXPECT_GT(world->FlakAreaCount, 0);
    }
}

}  // namespace
