/*
 * Checks AddCorridorFlak through the flags it leaves in the world: Marked on guns and other
 * statics, on moving groups and on buildings, and Flag on cameras. The fixture lays one route for
 * the player's flight, and the tests vary the units, date and settings around it. Flags are often
 * preset to the opposite of the expected value, so a pass shows that the call wrote them. Some
 * tests call it repeatedly on the same statics, which also shows that the flags of an earlier run
 * are replaced.
 */
#include "qarn/europe/CorridorFlak.h"

#include "fixtures/EuropeFixture.h"

#include "qarn/database/WarDatabase.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/run/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kFlak88[] = "vehicles.artillery.Artillery$Flak18_88mm";
const char kZenit85[] = "vehicles.artillery.Artillery$Zenit85mm_1939";
const char kWirbelwind[] = "vehicles.artillery.Artillery$Wirbelwind";
const char kFlak20[] = "vehicles.artillery.Artillery$Flak30_20mm";
const char kZenit25[] = "vehicles.artillery.Artillery$Zenit25mm_1940";
const char kTruck[] = "vehicles.stationary.Stationary$Truck";

// The player (side 1) leads flight 0 from (0, 0) to its objective waypoint
// (100 km, 0): the corridor is the strip |y| < 15 km, -15 km < x < 115 km.
class CorridorFlakTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        UseMission();
        context->side = 1;
        context->date = 30701;
        Flight& lead = mission->flights[mission->flightCount++];
        lead.Route.count = 4;
        lead.Route.points[0].x = 0.0;
        lead.Route.points[2].x = 100000.0;
        lead.Route.points[3].x = 200000.0;
        // mark indexes points, so the objective is points[2] at 100 km. Point 3, at 200 km, lies
        // beyond it to show that the corridor ends with the objective and not with the route.
        lead.Route.mark = 2;
        mission->playerGroup = 0;
        Settings.MaxFLAK = 10;
        Settings.GroundIntensity = 1;
    }
    void UseNormandy() {
        dir.Write("Qarn/Places/Normandy.dat", "Carpiquet 10000 50000 1\n");
        ForgetMapTownTables();
        context->townTable = MapTownTable(*FindKnownMap("Normandy"));
    }
};

TEST_F(CorridorFlakTest, EnemyHeavyGunsUpToMaxFlak) {
    // The guns stand 1 km apart, all enemy and all inside the corridor. The three classes share
    // one count: indices 0 to 9 fill MaxFLAK 10, so 10 (a Zenit85) and 11 (a Wirbelwind) are left
    // out.
    for (int i = 0; i < 12; ++i) AddStatic(i % 3 == 0 ? kFlak88 : i % 3 == 1 ? kZenit85 : kWirbelwind, 1000.0 * i, 0.0, 2);
    AddCorridorFlak(*context);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(world->Statics[i].Marked, i < 10 ? 1 : 0) << i;
    std::string expected;
    // A gun over the limit still logs its corridor line, with the exclusion directly after it.
    for (int i = 0; i < 12; ++i) {
        expected += std::string("In corridor: ") + world->Statics[i].Class + "\n";
        if (i >= 10) expected += "Extra FLAK excluded\n";
    }
    EXPECT_EQ(Log(), expected);
}

TEST_F(CorridorFlakTest, NormandyKeepsEveryGunUpToTheEveOfTheLandings) {
    UseNormandy();
    for (int i = 0; i < 12; ++i) AddStatic(kFlak88, 1000.0 * i, 0.0, 2);
    const struct {
        CampaignDate date;
        int kept;
    } cases[] = {{40604, 12}, {40605, 12}, {40606, 10}};
    // The limit of 10 from SetUp does not apply up to 40605. On 40606 the same twelve guns, all
    // marked by the run before, must come down to 10, so the surplus flags have to be cleared and
    // not merely left unset.
    for (const auto& c : cases) {
        context->date = c.date;
        AddCorridorFlak(*context);
        int kept = 0;
        for (int i = 0; i < 12; ++i) kept += world->Statics[i].Marked;
        EXPECT_EQ(kept, c.kept) << c.date;
    }
}

TEST_F(CorridorFlakTest, LightGunsNeverAndFriendlyHeavyGunsUncounted) {
    Settings.MaxFLAK = 0;
    StaticObject& light = AddStatic(kFlak20, 5000.0, 0.0, 2);
    light.Marked = 1;
    StaticObject& zenit25 = AddStatic(kZenit25, 6000.0, 0.0, 1);
    zenit25.Marked = 1;
    StaticObject& friendly = AddStatic(kFlak88, 7000.0, 0.0, 1);
    StaticObject& enemy = AddStatic(kFlak88, 8000.0, 0.0, 2);
    StaticObject& far = AddStatic(kTruck, 8000.0, 40000.0, 2);
    far.Marked = 1;
    StaticObject& truck = AddStatic(kTruck, 9000.0, 0.0, 2);
    AddCorridorFlak(*context);
    EXPECT_EQ(light.Marked, 0) << "a light gun is cleared however near";
    EXPECT_EQ(zenit25.Marked, 0);
    EXPECT_EQ(friendly.Marked, 1) << "a friendly heavy gun is kept and not counted";
    EXPECT_EQ(enemy.Marked, 0) << "MaxFLAK 0 drops the first enemy heavy gun";
    EXPECT_EQ(far.Marked, 0) << "a unit's flag becomes the corridor test";
    EXPECT_EQ(truck.Marked, 1);
    // The light guns and the friendly 88 leave no corridor line in the log.
    EXPECT_EQ(Log(), std::string("In corridor: ") + kFlak88 + "\nExtra FLAK excluded\n");
}

TEST_F(CorridorFlakTest, ColumnsNearTheCorridor) {
    const struct {
        int32_t intensity;
        int enemyKept;
        bool friendlyKept;
    } cases[] = {{0, 5, false}, {1, 5, false}, {2, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        // Emptying the list keeps the indices the same in each case: 0 friendly, 1 far away, 2
        // without road points, 3 to 9 the enemy columns.
        world->MovingGroupCount = 0;
        Settings.GroundIntensity = c.intensity;
        MovingGroup& friendly = AddGroup("Column", 1, {{500000.0, 0.0}, {1000.0, 100.0}});
        MovingGroup& farAway = AddGroup("Column", 2, {{5000.0, 0.0}, {5000.0, 20000.0}});
        farAway.Marked = 1;
        // This group has no last road point to test, so the call must cope with an empty route.
        AddGroup("Column", 2, {});
        for (int i = 0; i < 7; ++i) AddGroup("Column", 2, {{0.0, 0.0}, {10000.0 * i, 14000.0}});
        for (int i = 0; i < world->MovingGroupCount; ++i) {
            // The columns under test start at 0, so a flag found later was set by the call.
            // farAway keeps its 1 to show that failing the corridor test leaves a group's flag
            // alone, unlike a static's.
            if (world->MovingGroups[i].RoadPointCount > 0 && &world->MovingGroups[i] != &farAway)
                world->MovingGroups[i].Marked = 0;
        }
        AddCorridorFlak(*context);
        int enemy = 0;
        for (int i = 3; i < world->MovingGroupCount; ++i) enemy += world->MovingGroups[i].Marked;
        EXPECT_EQ(enemy, c.enemyKept);
        EXPECT_EQ(friendly.Marked != 0, c.friendlyKept) << "tested by its last road point";
        EXPECT_EQ(farAway.Marked, 1) << "a group is never cleared";
    }
}

TEST_F(CorridorFlakTest, BuildingsAndCamerasByTheStrictTest) {
    const struct {
        double x, y;
        bool near;
    } cases[] = {
        {50000.0, 14999.0, true},   {50000.0, 15000.0, false},  {50000.0, -14999.0, true},
        {-14999.0, 0.0, true},      {-15000.0, 0.0, false},     {114999.0, 0.0, true},
        {115000.0, 0.0, false},     {150000.0, 0.0, false},
    };
    for (const auto& c : cases) {
        StaticObject& b = world->Buildings[world->BuildingCount++];
        b.X = c.x, b.Y = c.y, b.Marked = c.near ? 0 : 1;
        CameraPoint& camera = world->Cameras[world->CameraCount++];
        camera.X = c.x, camera.Y = c.y, camera.Flag = c.near ? 0 : 1;
    }
    AddCorridorFlak(*context);
    // One index serves cases, buildings and cameras because the loop above adds them in step,
    // starting from empty lists.
    for (int i = 0; i < world->BuildingCount; ++i) {
        EXPECT_EQ(world->Buildings[i].Marked, cases[i].near ? 1 : 0) << cases[i].x << " " << cases[i].y;
        EXPECT_EQ(world->Cameras[i].Flag, cases[i].near ? 1 : 0) << cases[i].x << " " << cases[i].y;
    }
}

TEST_F(CorridorFlakTest, NothingWithoutAnObjectiveWaypoint) {
    StaticObject& light = AddStatic(kFlak20, 5000.0, 0.0, 2);
    light.Marked = 1;
    StaticObject& far = AddStatic(kTruck, 5000.0, 90000.0, 2);
    far.Marked = 1;
    // The variants are no player flight, a mark of 0, and a mark of 7 on a route of four points. A
    // normal run would clear both flags, so the call has to give up before it changes them.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        mission->playerGroup = variant == 0 ? -1 : 0;
        mission->flights[0].Route.mark = variant == 1 ? 0 : 7;  // 7: past the route's end
        AddCorridorFlak(*context);
        EXPECT_EQ(light.Marked, 1);
        EXPECT_EQ(far.Marked, 1);
    }
}

TEST_F(CorridorFlakTest, HighIntensityKeepsWhatStandsOnItsOwnSide) {
    AddTown("Red", 1, 50000.0, 50000.0);
    AddTown("Blue", 2, 50000.0, 60000.0);
    Settings.GroundIntensity = 2;
    // All far from the corridor, beside the front's midpoint (50 km, 55 km).
    const struct {
        const char* why;
        const char* className;
        int32_t side;
        double y;
        bool kept;
    } cases[] = {
        {"side 1 on its side", kTruck, 1, 53000.0, true},
        {"side 2 on its side", kTruck, 2, 57000.0, true},
        {"side 1 across the front", kTruck, 1, 57000.0, false},
        {"too far behind the front", kTruck, 2, 61500.0, false},
        {"no Flak class", "vehicles.artillery.Artillery$FlakTest", 1, 53000.0, false},
        {"no Zenit class", "vehicles.artillery.Artillery$ZenitTest", 1, 53000.0, false},
    };
    // The last two rows share side and position with the first, so the class name alone must
    // exclude them.
    for (const auto& c : cases) AddStatic(c.className, 50000.0, c.y, c.side);
    const struct {
        bool noFront;
        bool bombers;
    } variants[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& v : variants) {
        Settings.NoActiveFrontline = v.noFront;
        BomberElementSet = v.bombers;
        AddCorridorFlak(*context);
        for (int i = 0; i < world->StaticCount; ++i) {
            // The two kept trucks are marked in the first variant and must fall back to 0 in the
            // next two: either NoActiveFrontline or BomberElementSet is enough to switch the rule
            // off.
            EXPECT_EQ(world->Statics[i].Marked, cases[i].kept && !v.noFront && !v.bombers ? 1 : 0)
                << cases[i].why << " " << v.noFront << v.bombers;
        }
    }
}

}  // namespace
