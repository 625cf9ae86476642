/*
 * Checks the world model WarDB and the front functions against small worlds built by hand. A test
 * puts entries into the world, through the Add helpers or by writing to an array and raising its
 * count, then runs a query and compares the index, distance or text that comes back. Random picks
 * run inside DrawsMadeBy, which reports how many draws they took, and the expected pick is worked
 * out from the same seed's draws. The later tests change the world: removal moves the last entry
 * into the freed place, and ApplyDamage is checked against the order this leaves.
 */
#include "fixtures/WorldFixture.h"

#include "fixtures/RandomDraws.h"

#include "qarn/loadout/LoadoutTable.h"
#include "qarn/records/DamageDB.h"
#include "qarn/run/RunCodes.h"

#include "platform/CrtRand.h"

#include <cstring>
#include <functional>

namespace {

using testdraws::DrawsMadeBy;

TEST(WorldRecordsTest, NewWorldDefaults) {
    auto world = std::make_unique<WarDB>();
    EXPECT_EQ(world->AirfieldCount, 0);
    EXPECT_EQ(world->MovingGroupCount, 0);
    EXPECT_EQ(world->StaticCount, 0);
    EXPECT_EQ(world->BuildingCount, 0);
    EXPECT_EQ(world->BridgeCount + world->ShipCount + world->ZoneCount + world->SeaPointCount + world->LandPointCount, 0);
    EXPECT_EQ(world->FlakAreaCount + world->ClusterCount + world->FleetCount + world->BalloonCount + world->CameraCount, 0);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(world->OtherLegCount[s] + world->LandingLegCount[s] + world->CarrierCount[s], 0);
        // Index 0 is a real moving group, so an unused carrier place has to hold -1 and not zero.
        for (const CarrierEntry& c : world->Carriers[s]) EXPECT_EQ(c.Group, -1);
    }
    for (const Airfield& a : world->Airfields) {
        // ASSERT and not EXPECT inside these long loops: a wrong default would otherwise be
        // reported once per entry.
        ASSERT_EQ(a.Side, 2);
        ASSERT_EQ(a.Points[0].speed, 0.0);
        ASSERT_EQ(a.Points[0].kind, TAKEOFF);
        ASSERT_EQ(a.Points[1].altitude, 300.0);
        ASSERT_EQ(a.Points[2].altitude, 1000.0);
    }
    const WarDB& read = *world;
    for (int i = 0; i < WarDB::kMaxMovingGroups; ++i) ASSERT_EQ(read.MovingGroups[i].Side, 1);
    // Group 2999 and its road point 499 can be read although nothing was added: the places exist
    // from the start, and the counts alone say how many are in use.
    EXPECT_EQ(read.MovingGroups[2999].RoadPoints[499].Text[0], '\0');
    for (const auto* list : {&read.Statics, &read.Buildings}) {
        for (int i = 0; i < WarDB::kMaxStatics; ++i) {
            ASSERT_EQ((*list)[i].Heading, 360.0);
            ASSERT_EQ((*list)[i].Skill, 2);
            ASSERT_EQ((*list)[i].Side, 1);
        }
    }
    EXPECT_EQ(world->TemplateFlight.Planes, 4);
    EXPECT_EQ(world->TemplateFlight.Skill, 1);
    EXPECT_EQ(world->TemplateFlight.Plane, ActiveLoadoutTable().First());
    EXPECT_EQ(world->TemplateFlight.Route.count, 0);
}

// 1 gives 2, and the other values tried, 0 and 7 included, give 1. An unset side therefore comes
// out as side 1, not as an error.
TEST(WorldRecordsTest, OppositeSide) {
    EXPECT_EQ(OppositeSide(1), 2);
    EXPECT_EQ(OppositeSide(2), 1);
    EXPECT_EQ(OppositeSide(0), 1);
    EXPECT_EQ(OppositeSide(7), 1);
}

// The expected values fit 100 m for every whole 200 m between Points[0] and Points[3], less 100 m.
// 1,950 m holds nine such steps: 900 - 100 = 800, and the centre lies 800 m along, at x 1,800.
// Runways of 199 m and 150 m hold none, so the result is -100, and a caller must be ready for a
// negative length.
TEST(WorldRecordsTest, AirfieldHalfLengthAndCentre) {
    Airfield a;
    CopyPoint(a.Points[0], Vec2{1000, 0});
    CopyPoint(a.Points[3], Vec2{2950, 0});
    EXPECT_EQ(a.HalfLength(), 800);
    EXPECT_DOUBLE_EQ(a.CentrePoint().x, 1800.0);
    CopyPoint(a.Points[3], Vec2{1199, 0});
    EXPECT_EQ(a.HalfLength(), -100);
    EXPECT_DOUBLE_EQ(a.CentrePoint().x, 900.0) << "beyond Points[0], away from the runway";
    CopyPoint(a.Points[3], Vec2{1150, 0});
    EXPECT_EQ(a.HalfLength(), -100);
}

// The second argument gives only the direction, the third only the distance. In the second case
// the leg is 10 m long, yet the point lies 1200 / 6 = 200 m out, well past the leg's end.
TEST(WorldRecordsTest, LegPoint) {
    const Vec2 p = LegPoint({0, 0}, {600, 0}, {600, 0});
    EXPECT_DOUBLE_EQ(p.x, 100.0);
    const Vec2 q = LegPoint({0, 0}, {0, 10}, {0, 1200});
    EXPECT_DOUBLE_EQ(q.y, 200.0) << "a sixth of the distance to the reference, along the leg";
}

// --- Count and k-th families ---

// Each family with one entry at exactly 5,000 m from the origin (3,000 and
// 4,000 m off): a radius of 5,000 m leaves it out, a hair more takes it.
struct Family {
    const char* name;
    // Puts one entry of the family into the test's world. The sea points have no side; the other
    // families use side 1, the side their queries ask for.
    std::function<void(WorldTest&, double x, double y)> place;
    std::function<int32_t(const WarDB&, double r)> count;
    // Zero-based k; gives an index into the list or -1. Null for the sea points, so the test has
    // to check it before the call.
    std::function<int32_t(const WarDB&, int32_t k, double r)> kth;
};

// Adds nothing to the fixture; it gives these tests a suite name of their own and serves as the
// base of ApplyDamageTest.
class WorldQueriesTest : public WorldTest {};

TEST_F(WorldQueriesTest, RadiusIsStrict) {
    // Static because BridgeEntry holds a pointer to the row, and because a lambda without captures
    // can name a static but not an ordinary local. The position is part of the row, which is why
    // the bridge's place function ignores x and y and the row repeats 3000, 4000.
    static const BridgeRow kBridge = {"Bridge7", 3000, 4000};
    // Trains, columns and armour get a first road point at the origin and the tested point last. A
    // query that measured from the first point would find them at a radius of 5,000 m and fail.
    // The airfield's other end is at (3000, 5000), about 5,831 m away, so the airfield can only be
    // found by its first point.
    const Family families[] = {
        {"airfields", [](WorldTest& t, double x, double y) { t.AddAirfield(1, {x, y}, {x, y + 1000}); },
         [](const WarDB& w, double r) { return w.CountAirfieldsNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.AirfieldNear(k, 1, 0, 0, r); }},
        {"clusters", [](WorldTest& t, double x, double y) { t.world->Clusters[t.world->ClusterCount++] = Cluster{x, y, 3, 1}; },
         [](const WarDB& w, double r) { return w.CountClustersNear(1, 0, 0, r, 3); },
         [](const WarDB& w, int32_t k, double r) { return w.ClusterNear(k, 1, 0, 0, r, 3); }},
        {"trains", [](WorldTest& t, double x, double y) { t.AddGroup("Trains.Wagon", 1, {{0, 0}, {x, y}}); },
         [](const WarDB& w, double r) { return w.CountTrainsNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.TrainNear(k, 1, 0, 0, r); }},
        {"columns", [](WorldTest& t, double x, double y) { t.AddGroup("Column", 1, {{0, 0}, {x, y}}); },
         [](const WarDB& w, double r) { return w.CountColumnsNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.ColumnNear(k, 1, 0, 0, r); }},
        {"armour", [](WorldTest& t, double x, double y) { t.AddGroup("Armor", 1, {{0, 0}, {x, y}}); },
         [](const WarDB& w, double r) { return w.CountArmorNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.ArmorNear(k, 1, 0, 0, r); }},
        {"bridges", [](WorldTest& t, double, double) { t.world->Bridges[t.world->BridgeCount++] = BridgeEntry{1, &kBridge}; },
         [](const WarDB& w, double r) { return w.CountBridgesNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.BridgeIndexNear(k, 1, 0, 0, r); }},
        {"ships", [](WorldTest& t, double x, double y) { t.world->Ships[t.world->ShipCount++] = ShipEntry{1, "s", x, y}; },
         [](const WarDB& w, double r) { return w.CountShipsNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.ShipNear(k, 1, 0, 0, r); }},
        {"zones", [](WorldTest& t, double x, double y) { t.world->Zones[t.world->ZoneCount++] = Zone{x, y, 1}; },
         [](const WarDB& w, double r) { return w.CountZonesNear(1, 0, 0, r); },
         [](const WarDB& w, int32_t k, double r) { return w.ZoneNear(k, 1, 0, 0, r); }},
        {"sea points", [](WorldTest& t, double x, double y) { t.world->SeaPoints[t.world->SeaPointCount++] = MapPoint{x, y}; },
         [](const WarDB& w, double r) { return w.CountSeaPointsNear(0, 0, r); }, nullptr},
    };
    for (const Family& f : families) {
        // A new world for each family: an entry left by an earlier one could satisfy the next
        // query and shift the expected index 0.
        world = std::make_unique<WarDB>();
        f.place(*this, 3000, 4000);
        EXPECT_EQ(f.count(*world, 5000.0), 0) << f.name << ": a point at the radius is outside";
        EXPECT_EQ(f.count(*world, 5000.000001), 1) << f.name;
        if (f.kth) {
            EXPECT_EQ(f.kth(*world, 0, 5000.0), -1) << f.name;
            EXPECT_EQ(f.kth(*world, 0, 5000.000001), 0) << f.name;
            // With one entry passing, k = 1 asks for a second one and gets -1.
            EXPECT_EQ(f.kth(*world, 1, 5000.000001), -1) << f.name;
        }
    }
}

// k counts the entries that pass, but the result is an index into the whole list. Of the six
// groups, 0 and 5 pass, so k = 0 gives 0, k = 1 gives 5 and k = 2 gives -1. The four between them
// each fail for a different reason.
TEST_F(WorldQueriesTest, KthCountsAmongThePassingEntriesInListOrder) {
    AddGroup("Trains.Wagon", 1, {{100, 0}});
    AddGroup("Trains.Wagon", 2, {{100, 0}});   // other side
    AddGroup("Column", 1, {{100, 0}});         // other class
    AddGroup("Trains.Wagon", 1, {{90000, 0}}); // far
    AddGroup("Trains.Wagon", 1, {});           // no position
    AddGroup("Trains.Wagon", 1, {{90000, 0}, {200, 0}});
    EXPECT_EQ(world->CountTrainsNear(1, 0, 0, 1000), 2);
    EXPECT_EQ(world->TrainNear(0, 1, 0, 0, 1000), 0);
    EXPECT_EQ(world->TrainNear(1, 1, 0, 0, 1000), 5) << "by the last road point";
    EXPECT_EQ(world->TrainNear(2, 1, 0, 0, 1000), -1);
}

TEST_F(WorldQueriesTest, FleetQueries) {
    AddGroup("Ships.USSEssexCV9", 1, {{1000, 0}, {5000, 0}});
    // The fleet has no position of its own here; the queries take it from moving group 0, so that
    // group has to be added first.
    world->Fleets[world->FleetCount++] = Fleet{FleetKind::Carriers, 1, 3, 1, {0}, {0}, 0};
    // The route queries compare markers. The lead at (1000, 0) is 9,000 m from side 1's marker at
    // (10000, 0) and 11,000 m from the one at (-10000, 0), so the fleet belongs to the first and
    // is found only when that marker's point is asked for. The side-2 marker, a mere 500 m away,
    // must not be taken.
    const TestFront front({{1, 10000, 0}, {1, -10000, 0}, {2, 1500, 0}});
    EXPECT_EQ(world->CountFleetsNear(1, 0, 0, 1000.0, FleetKind::Carriers), 0) << "the lead's first road point";
    EXPECT_EQ(world->CountFleetsNear(1, 0, 0, 1000.1, FleetKind::Carriers), 1);
    EXPECT_EQ(world->CountFleetsNear(1, 0, 0, 2000, FleetKind::Ships), 0);
    // The fleet's nearest side-1 marker is (10000, 0), 9,000 m away.
    EXPECT_EQ(world->CountFleetsOnRoute(1, 10000, 0, front.Markers(), FleetKind::Carriers), 1);
    EXPECT_EQ(world->FleetOnRoute(0, 1, 10000, 0, front.Markers(), FleetKind::Carriers), 0);
    EXPECT_EQ(world->CountFleetsOnRoute(1, -10000, 0, front.Markers(), FleetKind::Carriers), 0);
    EXPECT_EQ(world->FleetOnRoute(0, 1, -10000, 0, front.Markers(), FleetKind::Carriers), -1);
}

// The first pair of coordinates is the fleet, the last pair the route point. The function finds
// the marker of the side nearest to the fleet and asks whether it is the route point. With no such
// marker the nearest point stays at (0, 0), so a route point at the origin matches.
TEST_F(WorldQueriesTest, FleetNearRouteWithoutMarkersOfTheSide) {
    const TestFront front({{2, 500, 0}});
    EXPECT_TRUE(FleetNearRoute(1, front.Markers(), 100, 100, 0, 0)) << "compared with (0, 0)";
    EXPECT_FALSE(FleetNearRoute(1, front.Markers(), 100, 100, 500, 0));
    EXPECT_TRUE(FleetNearRoute(2, front.Markers(), 100, 100, 500, 0));
}

// --- Nearest queries ---

TEST_F(WorldQueriesTest, NearestAirfieldsKeepTheFirstOfEquals) {
    // Points[1] lies 4,000 m before Points[0], on the side away from the runway: 10,000 - 4,000 =
    // 6,000. NearestAirfield measures to this point, NearestAnyAirfield to Points[0].
    AddAirfield(1, {0, 10000}, {0, 12000});   // Points[1] at (0, 6000)
    AddAirfield(1, {0, -10000}, {0, -12000}); // Points[1] at (0, -6000)
    AddAirfield(2, {0, 1000}, {0, 3000});
    EXPECT_EQ(world->NearestAirfield(0, 0, 1), 0);
    // One metre south of the origin the distances are 6,001 m and 5,999 m.
    EXPECT_EQ(world->NearestAirfield(0, -1, 1), 1) << "a later one wins only when strictly nearer";
    EXPECT_EQ(world->NearestAnyAirfield(0, 0), 2) << "by Points[0], either side";
    // Another tie: from y 5,500 both Points[0], at 10,000 and at 1,000, are 4,500 m away, and the
    // lower index wins.
    EXPECT_EQ(world->NearestAnyAirfield(0, 5500), 0);
    EXPECT_EQ(world->NearestAirfield(0, 0, 0), -1) << "no airfield of side 0";
    // Measured to Points[1] at y 6,000: 306,000 is exactly 300 km away and is left out, 305,999 is
    // a metre inside.
    EXPECT_EQ(world->NearestAirfield(0, 306000, 1), -1) << "300 km and beyond are not looked at";
    EXPECT_EQ(world->NearestAirfield(0, 305999, 1), 0);
}

TEST_F(WorldQueriesTest, NearestOtherAirfieldSkipsTheOneOnThePoint) {
    AddAirfield(1, {0, 0}, {0, 2000});
    AddAirfield(1, {0, 50000}, {0, 52000});
    AddAirfield(1, {0, -50000}, {0, -52000});
    EXPECT_EQ(world->NearestOtherAirfield(0, 0, 1), 1);
    EXPECT_EQ(world->NearestOtherAirfield(0, 0, 2), -1);
    // AirfieldPosition takes an airfield's index, returns the index of the farthest airfield of
    // the same side and writes the distance through the reference. From airfield 0 both others are
    // 50 km away; from airfield 1 the farthest is airfield 2, 100 km off.
    double distance = -1;
    EXPECT_EQ(world->AirfieldPosition(0, distance), 1) << "farthest, the first of equals";
    EXPECT_DOUBLE_EQ(distance, 50000.0);
    EXPECT_EQ(world->AirfieldPosition(1, distance), 2);
    EXPECT_DOUBLE_EQ(distance, 100000.0);
}

// The second airfield is of the other side and does not count. With no partner the distance is
// still written, as 0, in place of the -1 set before the call.
TEST_F(WorldQueriesTest, AirfieldPositionAlone) {
    AddAirfield(1, {0, 0}, {0, 2000});
    AddAirfield(2, {0, 9000}, {0, 12000});
    double distance = -1;
    EXPECT_EQ(world->AirfieldPosition(0, distance), -1);
    EXPECT_EQ(distance, 0.0);
}

TEST_F(WorldQueriesTest, LeningradSplitsSide2ByTheNorthernAirfields) {
    // The split depends on the map's name and on the global Nation. Finland gets side 2's northern
    // airfields and Germany the southern ones, even when one across the divide is nearer: from y
    // 95,000 Finland passes over the airfield 1,000 m away. The Soviet Union gets the plain
    // nearest, and side 1 is asked without a split.
    std::strcpy(world->MapName, "Leningrad");
    AddAirfield(2, {0, 90000}, {0, 89000});    // Points[1] y 94,000: south
    AddAirfield(2, {0, 120000}, {0, 122000});  // Points[1] y 116,000: north
    AddAirfield(1, {0, 100000}, {0, 101000});
    Nation = NationNo::Finland;
    EXPECT_EQ(world->NearestAirfield(0, 95000, 2), 1);
    Nation = NationNo::Germany;
    EXPECT_EQ(world->NearestAirfield(0, 115000, 2), 0);
    Nation = NationNo::SovietUnion;
    EXPECT_EQ(world->NearestAirfield(0, 115000, 2), 1);
    EXPECT_EQ(world->NearestAirfield(0, 95000, 1), 2);
}

TEST_F(WorldQueriesTest, SeaPoints) {
    EXPECT_EQ(world->NearestSeaPoint(0, 0), 0) << "an empty list";
    world->SeaPoints[world->SeaPointCount++] = MapPoint{600000, 0};
    world->SeaPoints[world->SeaPointCount++] = MapPoint{400000, 0};
    world->SeaPoints[world->SeaPointCount++] = MapPoint{-400000, 0};
    // The points at 400,000 and -400,000 are equally far, so the earlier one, index 1, is kept.
    EXPECT_EQ(world->NearestSeaPoint(0, 0), 1);
    EXPECT_EQ(world->NearestSeaPoint(1e6, 0), 0) << "none within 500 km";

    int32_t got = -1;
    EXPECT_EQ(DrawsMadeBy(5, [&] { got = world->RandomSeaPointNear(0, 0, 1000); }), 0);
    EXPECT_EQ(got, 1) << "none within r: the nearest, without a draw";
    // Within 500 km lie points 1 and 2, while the one at 600,000 is outside. The draw modulo 2
    // chooses between them, so remainder 0 means index 1.
    for (unsigned seed : {1u, 2u, 3u}) {
        const int n = testdraws::FirstDraw(seed) % 2;
        EXPECT_EQ(DrawsMadeBy(seed, [&] { got = world->RandomSeaPointNear(0, 0, 500000); }), 1);
        EXPECT_EQ(got, n == 0 ? 1 : 2);
    }
}

// --- Picks and their draws ---

TEST_F(WorldQueriesTest, PickAirfieldDraws) {
    // Starts at -2, which no pick returns, so an untouched variable cannot pass for the -1 of an
    // empty side. The number of draws is checked as well as the result: an extra or missing draw
    // would shift each later random choice made from the same seed.
    int32_t got = -2;
    EXPECT_EQ(DrawsMadeBy(3, [&] { got = world->PickAirfield(1); }), 0);
    EXPECT_EQ(got, -1);
    AddAirfield(2, {0, 0}, {0, 1000});
    EXPECT_EQ(DrawsMadeBy(3, [&] { got = world->PickAirfield(2); }), 0);
    EXPECT_EQ(got, 0) << "the side's only airfield";
    AddAirfield(2, {0, 50000}, {0, 51000});
    EXPECT_EQ(DrawsMadeBy(3, [&] { got = world->PickAirfield(2); }), 1) << "no enemy airfield: one draw, thrown away";
    EXPECT_EQ(got, 0);
}

// Each pass draws r modulo the side's three airfields and flags those within reach of an enemy
// airfield. The pick ends when the number flagged reaches r; otherwise the reach grows and a new r
// is drawn. What is returned is r itself as an index, not the airfield at which the count got
// there, and r = 0 never ends a pass here.
TEST_F(WorldQueriesTest, PickAirfieldWidensTheReachAndReturnsTheRthAirfield) {
    AddAirfield(1, {0, 40000}, {0, 41000});   // 40 km from the enemy: flagged from the first pass
    AddAirfield(1, {0, 55000}, {0, 56000});   // flagged from the second pass (60 km)
    AddAirfield(1, {0, 200000}, {0, 201000}); // far
    AddAirfield(2, {0, 0}, {0, -1000});
    // First pass: flags {1, 0, 0}; r = 1 returns at once the 1st airfield (not a flagged one).
    unsigned seed = 1;
    while (testdraws::FirstDraw(seed) % 3 != 1) ++seed;
    int32_t got = -2;
    EXPECT_EQ(DrawsMadeBy(seed, [&] { got = world->PickAirfield(1); }), 1);
    EXPECT_EQ(got, 1);
    // r = 0 then r = 2: nothing in the first pass; in the second the flags
    // are {1, 1, 0} and the count reaches 2 at the second airfield.
    auto draws = [](unsigned s, int i) {
        // Seeds the generator and returns its draw number i, counted from 0, so the search below
        // can look at the second draw of a seed as well as the first.
        CrtSrand(s);
        int v = 0;
        for (int k = 0; k <= i; ++k) v = CrtRand();
        return v;
    };
    // Starts over, since this search needs a different seed: remainder 0 on the first draw and 2
    // on the second.
    seed = 1;
    while (!(draws(seed, 0) % 3 == 0 && draws(seed, 1) % 3 == 2)) ++seed;
    EXPECT_EQ(DrawsMadeBy(seed, [&] { got = world->PickAirfield(1); }), 2);
    EXPECT_EQ(got, 2);
}

TEST_F(WorldQueriesTest, PickStartAirfieldTakesTheAirfieldsOfParkedPlanes) {
    UseTestPlanes({});
    // The plane and its side come from the loadout table in use, so the test does not depend on
    // which plane stands first there.
    const char* key = ActiveLoadoutTable().First()->plane;
    const int32_t side = ActiveLoadoutTable().First()->side;
    AddAirfield(side, {0, 0}, {0, 1000});
    AddAirfield(side, {100000, 0}, {100000, 1000});
    AddAirfield(side, {0, 250000}, {0, 251000});
    // A parked plane is a static object whose class ends in the plane's key. For each one the
    // nearest airfield of the plane's side is looked up, and an airfield already in the list is
    // not added again.
    AddStatic((std::string("vehicles.planes.Plane$") + key).c_str(), 99000, 0, side);
    AddStatic((std::string("vehicles.planes.Plane$") + key).c_str(), 101000, 0, side);  // the same airfield
    AddStatic((std::string("vehicles.planes.Plane$") + key).c_str(), 0, 6000, side);
    AddStatic((std::string("vehicles.planes.Plane$") + key).c_str(), 0, 900000, side); // no airfield: -1
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The choices in the order they were met. The plane at y 900,000 is more than 300 km from
        // the airfields, and its -1 takes a place in the draw like a real airfield, so -1 can come
        // back even though the side has airfields.
        const int32_t expected[] = {1, 0, -1};
        int32_t got = -5;
        EXPECT_EQ(DrawsMadeBy(seed, [&] { got = world->PickStartAirfield(key); }), 1);
        EXPECT_EQ(got, expected[testdraws::FirstDraw(seed) % 3]);
    }
    int32_t got = -5;
    EXPECT_EQ(DrawsMadeBy(1, [&] { got = world->PickStartAirfield("NO_SUCH_PLANE"); }), 0);
    EXPECT_EQ(got, -1) << "no parked plane: PickAirfield of side 0";
}

TEST_F(WorldQueriesTest, RandomStatic) {
    int32_t got = -2;
    AddStatic("vehicles.artillery.Artillery$Gun", 0, 0, 1);  // not marked
    EXPECT_EQ(DrawsMadeBy(7, [&] { got = world->RandomStatic(1); }), 0);
    EXPECT_EQ(got, -1);
    // Only marked objects count, but the marked campfire and siren are passed over, as is the gun
    // of side 2. That leaves entries 4 and 5, hence 4 plus the draw modulo 2.
    AddStatic("vehicles.stationary.Campfire$CampfireAirfield", 0, 0, 1).Marked = 1;
    AddStatic("vehicles.stationary.Siren$siren", 0, 0, 1).Marked = 1;
    AddStatic("vehicles.artillery.Artillery$Gun", 0, 0, 2).Marked = 1;
    AddStatic("vehicles.artillery.Artillery$Gun", 0, 0, 1).Marked = 1;
    AddStatic("vehicles.artillery.Artillery$Gun", 0, 0, 1).Marked = 1;
    for (unsigned seed : {7u, 8u, 9u}) {
        EXPECT_EQ(DrawsMadeBy(seed, [&] { got = world->RandomStatic(1); }), 1);
        EXPECT_EQ(got, 4 + testdraws::FirstDraw(seed) % 2);
    }
}

// The numbers in the trailing comments are values of k, not indices: k = 0, 1, 2 stand for entries
// 2, 4 and 5. The campfire, 10 m away, gets no number, and neither does the gun of the other side.
TEST_F(WorldQueriesTest, StaticPicks) {
    AddStatic("vehicles.artillery.Artillery$Gun", 0, 0, 1);              // at the point: never
    AddStatic("vehicles.artillery.Artillery$Gun", 2000, 0, 1);           // at 2,000 m: outside
    AddStatic("vehicles.artillery.Artillery$Zenit85mm", 500, 0, 1);      // 0
    AddStatic("vehicles.stationary.Campfire$CampfireAirfield", 10, 0, 1);
    AddStatic("ships.Ship$Boat", 1500, 0, 1);                            // 1
    AddStatic("vehicles.artillery.Artillery$Gun", 900, 0, 1);            // 2
    AddStatic("vehicles.artillery.Artillery$Gun", 100, 0, 2);
    int32_t index = -7;
    Vec2 p = world->StaticNear(0, 0, 1, 0, index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(p.x, 500.0);
    world->StaticNear(0, 0, 1, 2, index);
    EXPECT_EQ(index, 5);
    // Reset to a value no query gives, so that the next call shows whether it writes to the index.
    // When nothing is found the point returned is (0, 0), which could be a real position, so a
    // caller has to judge by the index.
    index = -7;
    p = world->StaticNear(0, 0, 1, 3, index);
    EXPECT_EQ(index, -7) << "none: the index stays";
    EXPECT_EQ(p.x, 0.0);
    world->ShipStaticNear(0, 0, 1, 0, index);
    EXPECT_EQ(index, 4);
    world->GroundStaticNear(0, 0, 1, 0, index);
    EXPECT_EQ(index, 5) << "no flak, no ship beyond 1,000 m";
    index = -7;
    world->GroundStaticNear(0, 0, 1, 1, index);
    EXPECT_EQ(index, -7);
}

// --- The front ---

TEST(FrontTest, FrontSide) {
    // With no marker at all the answer is side 2. Side 1 has to be strictly nearer to win, which
    // also settles the tie further down.
    EXPECT_EQ(FrontSide(0, 0, TestFront().Markers()), 2);
    EXPECT_EQ(FrontSide(0, 0, TestFront({{1, 1000, 0}}).Markers()), 1) << "side 2 stays at the bound";
    EXPECT_EQ(FrontSide(0, 0, TestFront({{1, 700000, 0}}).Markers()), 2) << "beyond the bound";
    const TestFront front({{1, -1000, 0}, {2, 1000, 0}, {3, 0, 0}});
    EXPECT_EQ(FrontSide(-1, 0, front.Markers()), 1);
    EXPECT_EQ(FrontSide(0, 0, front.Markers()), 2) << "a tie; side 3 is ignored";
    EXPECT_EQ(FrontSide(1, 0, front.Markers()), 2);
}

TEST(FrontTest, TheListEndsAtTheFirstTownWithoutAPosition) {
    // The town entries point at these two, so they must live as long as the entries do.
    const Vec2 a{-1000, 0}, b{1000, 0};
    // towns[1] keeps its null position and so ends the list. towns[2], of side 1, is only 100 m
    // from the point asked about, but it is not reached, and the answer is side 2.
    TownEntry towns[3];
    towns[0].side = 2;
    towns[0].position = &b;
    towns[2].side = 1;
    towns[2].position = &a;
    EXPECT_EQ(FrontMarkers(towns, 3).Size(), 1);
    EXPECT_EQ(FrontSide(-900, 0, FrontMarkers(towns, 3)), 2);
    EXPECT_EQ(FrontMarkers(towns, 0).Size(), 0);
}

TEST(FrontTest, IsOnSideWithinSixKilometresOfTheMidpoint) {
    // The midpoint between the nearest marker of each side is the origin. IsOnSide needs the point
    // to be less than 6,000 m from it and the side's own marker to be no farther than the other
    // side's.
    const TestFront front({{1, -10000, 0}, {2, 10000, 0}});
    const struct {
        double x, y;
        int32_t side;
        bool on;
    } cases[] = {
        {-5999, 0, 1, true},
        {-6000, 0, 1, false},
        {-5999, 0, 2, false},  // the side-2 marker is farther
        {5999, 0, 2, true},
        {5999, 0, 1, false},
        {0, 5999, 1, true},    // equal distances pass for both sides
        {0, 5999, 2, true},
        {0, 6000, 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOnSide(c.x, c.y, c.side, front.Markers()), c.on) << c.x << " " << c.y << " side " << c.side;
    }
    // OnFrontLine takes no side and tests the distance to the midpoint alone. Like IsOnSide it
    // needs a marker of both sides, since without one there is no midpoint.
    EXPECT_TRUE(WarDB::OnFrontLine(-5999, 0, front.Markers()));
    EXPECT_FALSE(WarDB::OnFrontLine(6000, 0, front.Markers()));
    EXPECT_FALSE(IsOnSide(0, 0, 1, TestFront({{1, 0, 0}}).Markers())) << "no marker of side 2";
    EXPECT_FALSE(WarDB::OnFrontLine(0, 0, TestFront({{2, 0, 0}}).Markers()));
    EXPECT_FALSE(IsOnSide(0, 0, 1, TestFront().Markers()));
}

TEST(FrontTest, NearFront) {
    const TestFront front({{1, 0, 0}, {2, 100000, 0}});
    // The bound lies between these two whole numbers, where the squared distance passes
    // 1,000,000,000: 31,622 squared is 999,950,884 and 31,623 squared is 1,000,014,129. A marker
    // of either side will do.
    EXPECT_TRUE(WarDB::NearFront(31622, 0, front.Markers()));
    EXPECT_FALSE(WarDB::NearFront(31623, 0, front.Markers()));
    EXPECT_TRUE(WarDB::NearFront(100000, 31622, front.Markers()));
    EXPECT_FALSE(WarDB::NearFront(0, 0, TestFront().Markers()));
}

// --- Target texts ---

TEST_F(WorldQueriesTest, TargetTexts) {
    AddGroup("Ships.Destroyer", 1, {{0, 0}, {10, 10}, {500, 700}});
    AddStatic("ships.Ship$Boat", 900, 900, 2);
    // Fills the ship list from the moving groups first and then the stationary objects, so ship 0
    // is the group and ship 1 the boat. The group's text carries the index of its last road point,
    // 2; a stationary ship has no road and gets 0.
    world->CollectShips();
    ASSERT_EQ(world->ShipCount, 2);
    EXPECT_STREQ(world->ShipTargetA(0), "2 0_Chief");
    EXPECT_STREQ(world->ShipTargetB(0), "0_Chief 2");
    EXPECT_STREQ(world->ShipTargetA(1), "0 0_RedStatic") << "a ship of a stationary object";
    EXPECT_STREQ(world->ShipTargetB(1), "0_RedStatic 0");
    EXPECT_STREQ(world->GroupTargetA(0), "1 0_Chief");
    // Has to come before GroupTargetB. The A text leaves the group as it was, while the B text
    // also sets Marked and Targeted.
    EXPECT_EQ(world->MovingGroups[0].Marked, 0);
    EXPECT_STREQ(world->GroupTargetB(0), "0_Chief 1");
    EXPECT_EQ(world->MovingGroups[0].Marked, 1);
    EXPECT_EQ(world->MovingGroups[0].Targeted, 1);
    static const BridgeRow kBridge = {"Bridge41", 1, 1};
    world->Bridges[world->BridgeCount++] = BridgeEntry{1, &kBridge};
    EXPECT_STREQ(world->BridgeTargetA(0), "0 Bridge41");
    EXPECT_STREQ(world->BridgeTargetB(0), "Bridge41 0");
}

// --- Changes ---

TEST_F(WorldQueriesTest, RemoveMovesTheLastEntryIn) {
    // The order of the list is not kept: c, the last entry, takes a's place with its class, name
    // and skill, while Marked stays with the slot and is now read as c's. An index held across a
    // removal may mean another object afterwards.
    AddStatic("a", 1, 1).Marked = 1;
    AddStatic("b", 2, 2).Dressing = 1;
    AddStatic("c", 3, 3).Skill = 0;
    world->RemoveStatic(0);
    ASSERT_EQ(world->StaticCount, 2);
    EXPECT_STREQ(world->Statics[0].Class, "c");
    EXPECT_STREQ(world->Statics[0].Name, "2_RedStatic");
    EXPECT_EQ(world->Statics[0].Skill, 0);
    EXPECT_EQ(world->Statics[0].Marked, 1) << "the slot keeps its own flags";
    world->RemoveStatic(1);
    EXPECT_EQ(world->StaticCount, 1);

    // The road points move with the group, but Targeted belongs to the slot, as Marked does for
    // the static objects.
    AddGroup("g0", 1, {{1, 1}}).Targeted = 1;
    AddGroup("g1", 2, {{5, 5}, {6, 6}});
    world->RemoveMovingGroup(0);
    ASSERT_EQ(world->MovingGroupCount, 1);
    EXPECT_STREQ(world->MovingGroups[0].Class, "g1");
    EXPECT_EQ(world->MovingGroups[0].RoadPointCount, 2);
    EXPECT_EQ(world->MovingGroups[0].RoadPoints[1].X, 6.0);
    EXPECT_EQ(world->MovingGroups[0].Targeted, 1);
}

class ApplyDamageTest : public WorldQueriesTest {
protected:
    std::unique_ptr<DamageDB> damage = std::make_unique<DamageDB>();
    // Adds one line to the damage list. The third value is the same for all of them, so the tests
    // differ only in name, kind and side.
    void Destroyed(const char* name, int32_t kind, int32_t side = 1) { damage->AddEntry(name, kind, 10701, side); }
};

TEST_F(ApplyDamageTest, RemovesEveryListedObject) {
    // Named 0_RedStatic to 5_RedStatic in the order added. Once 4 and 5 are gone, 3 is the last
    // entry and takes the place of 1, which gives the order 0, 3, 2 checked below. Removing from
    // the end of the list and filling a freed place must not make the walk skip an entry.
    for (int i = 0; i < 6; ++i) AddStatic("vehicles.artillery.Artillery$Gun", i, 0);
    AddGroup("Column", 1, {{0, 0}});
    AddGroup("Ships.USSEssexCV9", 1, {{0, 0}});
    static const BridgeRow kBridges[] = {{"Bridge1", 1, 1}, {"Bridge2", 2, 2}};
    world->Bridges[world->BridgeCount++] = BridgeEntry{1, &kBridges[0]};
    world->Bridges[world->BridgeCount++] = BridgeEntry{2, &kBridges[1]};
    Destroyed("4_RedStatic", DamageKind::Artillery);
    Destroyed("5_RedStatic", DamageKind::Artillery);  // the last two of the list
    // A longer damage name matches too, as long as it starts with the object's name.
    Destroyed("1_RedStatic_gun2", DamageKind::Artillery);  // begins with the object's name
    Destroyed("0_Chief", DamageKind::Vehicle);
    Destroyed("1_Chief", DamageKind::Carrier);  // a carrier entry never removes a group
    Destroyed("Bridge2", DamageKind::Bridge);
    world->ApplyDamage(*damage);
    ASSERT_EQ(world->StaticCount, 3);
    EXPECT_STREQ(world->Statics[0].Name, "0_RedStatic");
    EXPECT_STREQ(world->Statics[1].Name, "3_RedStatic");
    EXPECT_STREQ(world->Statics[2].Name, "2_RedStatic");
    ASSERT_EQ(world->MovingGroupCount, 1);
    EXPECT_STREQ(world->MovingGroups[0].Name, "1_Chief");
    ASSERT_EQ(world->BridgeCount, 1);
    EXPECT_STREQ(world->Bridges[0].Row->Name, "Bridge1");
    EXPECT_NE(Log().find("Gone\n"), std::string::npos);
}

TEST_F(ApplyDamageTest, PacificGroupsStayAndCarriersBecomeDestroyers) {
    // In this theatre the vehicle entry for 0_Chief removes nothing. A carrier entry names a class
    // instead of an object and turns one matching ship into a destroyer, so its group stays in the
    // list and the indices held by the carrier entries stay valid.
    PacificTheatre = true;
    AddGroup("Ships.USSEssexCV9", 1, {{0, 0}});
    AddGroup("Ships.USSEssexCV9", 1, {{0, 0}});
    AddGroup("Ships.USSLexingtonCV2", 1, {{0, 0}});
    AddGroup("IJNAkagiCV", 2, {{0, 0}});
    // The lists are indexed by side - 1, so Carriers[0] is side 1's. Losing entry 0 moves the last
    // one, group 2, into its place and leaves the groups in the order 2, 1.
    for (int g = 0; g < 3; ++g) {
        CarrierEntry& c = world->Carriers[0][world->CarrierCount[0]++];
        c.Group = g;
        c.Side = 1;
        std::snprintf(c.Name, sizeof c.Name, "%d_Chief", g);
    }
    world->Carriers[1][world->CarrierCount[1]++].Group = 3;
    Destroyed("0_Chief", DamageKind::Vehicle);
    Destroyed("Ships.USSEssexCV9", DamageKind::Carrier, 1);
    Destroyed("IJNAkagiCV", DamageKind::Carrier, 1);  // looked for in list 1 only
    world->ApplyDamage(*damage);
    EXPECT_EQ(world->MovingGroupCount, 4);
    EXPECT_STREQ(world->MovingGroups[0].Class, "Ships.USSFletcherDD445") << "the first carrier of that class";
    EXPECT_STREQ(world->MovingGroups[1].Class, "Ships.USSEssexCV9");
    ASSERT_EQ(world->CarrierCount[0], 2);
    EXPECT_EQ(world->Carriers[0][0].Group, 2) << "the last entry moved into the freed place";
    EXPECT_EQ(world->Carriers[0][1].Group, 1);
    EXPECT_EQ(world->CarrierCount[1], 1);
    EXPECT_STREQ(world->MovingGroups[3].Class, "IJNAkagiCV");
}

TEST_F(WorldQueriesTest, CarrierOperations) {
    AddGroup("Ships.USSCasablancaCVE55", 1, {{0, 0}});
    AddGroup("IJNShokakuCV", 2, {{0, 0}});
    AddGroup("Ships.Destroyer", 2, {{0, 0}});
    // The result is -1 when the side's list is empty and 0 when it holds a carrier, so it must not
    // be read as a count.
    EXPECT_EQ(world->NoCarriers(1), -1);
    EXPECT_TRUE(world->CarrierFree(0));
    EXPECT_FALSE(world->CarrierFree(2)) << "no carrier";
    // Once a carrier entry refers to group 1, that group is no longer free. CarrierFree needs both
    // a carrier class and no entry that uses the group.
    world->Carriers[1][world->CarrierCount[1]++].Group = 1;
    EXPECT_FALSE(world->CarrierFree(1));
    EXPECT_EQ(world->NoCarriers(2), 0);
    EXPECT_EQ(world->NoCarriers(0), 0) << "any other side asks list 2";
    // The Casablanca becomes an Essex, while the Shokaku keeps its class. SetDestroyerClass then
    // replaces both with a destroyer, a different one for the group of each side.
    world->UpgradeCarriers();
    EXPECT_STREQ(world->MovingGroups[0].Class, "Ships.USSEssexCV9");
    EXPECT_STREQ(world->MovingGroups[1].Class, "IJNShokakuCV");
    world->SetDestroyerClass(0);
    world->SetDestroyerClass(1);
    EXPECT_STREQ(world->MovingGroups[0].Class, "Ships.USSFletcherDD445");
    EXPECT_STREQ(world->MovingGroups[1].Class, "IJNAmatsukazeDD41");
}

}  // namespace
