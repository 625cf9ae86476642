/*
 * Checks the steps that turn a generated world into mission files: copying chosen groups, statics
 * and buildings into the mission record, adding target areas and an objective's aircraft, setting
 * the home area, naming the files and saving. The selection tests share one layout of six
 * airfields, a target and a second point, and compare the names that reach the mission, in order,
 * with a table. The fixture owns world and mission, except in the SaveMission test, where they
 * pass to the context because saving frees them.
 */
#include "qarn/europe/MissionOutput.h"

#include "fixtures/EuropeFixture.h"

#include "qarn/europe/BuilderTexts.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/ScenarioTemplate.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kFlak88[] = "vehicles.artillery.Artillery$Flak18_88mm";
const char kZenit85[] = "vehicles.artillery.Artillery$Zenit85mm_1939";
const char kTruck[] = "vehicles.stationary.Stationary$Truck";
const char kParked[] = "vehicles.planes.Plane$YAK_1";

// Side 1's home (0) and second (1) airfields, side 2's home (2) and second
// (3), a further airfield of each side (4 side 1, 5 side 2); the target at
// (70 km, 40 km), the second point at (70 km, 60 km) on side 2's ground.
class MissionOutputTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        UseMission();
        // The order of these calls fixes the airfield numbers 0 to 5 used below. Fields 4 and 5
        // get no role, which lets the tests tell a side's mission airfields from its other ones.
        AddAirfield(1, {20000.0, 20000.0}, {22000.0, 20000.0});
        AddAirfield(1, {20000.0, 60000.0}, {22000.0, 60000.0});
        AddAirfield(2, {120000.0, 20000.0}, {122000.0, 20000.0});
        AddAirfield(2, {120000.0, 60000.0}, {122000.0, 60000.0});
        AddAirfield(1, {20000.0, 100000.0}, {22000.0, 100000.0});
        AddAirfield(2, {120000.0, 100000.0}, {122000.0, 100000.0});
        CampaignContext& c = *context;
        c.redHomeAirfield = 0, c.redSecondAirfield = 1, c.blueHomeAirfield = 2, c.blueSecondAirfield = 3;
        c.targetPos = Vec2{70000.0, 40000.0};
        c.secondPoint = Vec2{70000.0, 60000.0};
        c.side = 1;
        c.date = 30701;
        stats.side = 2;
    }
    Vec2 Point(int32_t airfield, int n) const {
        return Vec2{world->Airfields[airfield].Points[n].x, world->Airfields[airfield].Points[n].y};
    }
    // Joins the names in the order they entered the mission, so one string comparison catches a
    // missing, an extra or a misplaced object.
    std::string StaticNames() const {
        std::string names;
        for (int32_t i = 0; i < mission->staticCount; ++i) names += std::string(mission->statics[i].Name) + " ";
        return names;
    }
};

TEST_F(MissionOutputTest, OwnAirfieldsButTheHomeBecomeTargetAreas) {
    // The stale count of 7 shows that the list is rebuilt, not extended. Side 1 has fields 0, 1
    // and 4; without home field 0 that leaves 1 and 4. Each target lies midway between the field's
    // two points: (20000 + 22000) / 2 = 21000.
    mission->extraTargetCount = 7;
    AddOwnAirfieldTargets(*context);
    ASSERT_EQ(mission->extraTargetCount, 2);
    EXPECT_EQ(mission->extraTargets[0].x, 21000.0);
    EXPECT_EQ(mission->extraTargets[0].y, 60000.0);
    EXPECT_EQ(mission->extraTargets[1].y, 100000.0);

    context->side = 2;
    // The count is not reset in between: side 2's fields 3 and 5 must replace the two targets of
    // side 1.
    AddOwnAirfieldTargets(*context);
    ASSERT_EQ(mission->extraTargetCount, 2);
    EXPECT_EQ(mission->extraTargets[0].x, 121000.0);
    EXPECT_EQ(mission->extraTargets[0].y, 60000.0);
}

TEST_F(MissionOutputTest, TenColumnsAtTheAirfieldJoinSixUnlessHigh) {
    const struct {
        int32_t intensity;
        bool limit;
        int parked;
    } cases[] = {{0, true, 6}, {1, true, 6}, {2, true, 10}, {1, false, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.intensity) + (c.limit ? " limit" : " no limit"));
        world->MovingGroupCount = 0;
        mission->movingGroupCount = 0;
        Settings.GroundIntensity = c.intensity;
        // Just the last road point lies at side 1's home field, from (20000, 21000) to (20900,
        // 21000), so the groups are placed by where their route ends.
        for (int i = 0; i < 10; ++i) AddGroup("Column", 1, {{0.0, 0.0}, {20000.0 + 100.0 * i, 21000.0}});
        // After them, whatever the count: the target's side near the target,
        // a "_ChiefS" group.
        AddGroup("Column", 2, {{0.0, 0.0}, {71000.0, 41000.0}});
        std::snprintf(AddGroup("Column", 1, {{500000.0, 500000.0}}).Name, 50, "12_ChiefS");
        // Kept groups join under the same limit.
        AddGroup("Column", 1, {}).Marked = 1;
        SelectMissionGroups(*context, c.limit, true);
        const int expectedKept = !c.limit || c.intensity == 2 ? 1 : 0;
        // The two extra groups join outside the limit, while the kept one is subject to it: 6 + 2
        // + 0 = 8 in the limited cases, 10 + 2 + 1 = 13 in the others.
        EXPECT_EQ(mission->movingGroupCount, c.parked + 2 + expectedKept);
    }
}

TEST_F(MissionOutputTest, GroupRules) {
    Settings.GroundIntensity = 1;
    const struct {
        const char* why;
        int32_t side;
        double x, y;
        bool marked;
        const char* name;
        bool joins;
    } cases[] = {
        {"side 1 at side 1's second airfield", 1, 21000.0, 61000.0, false, nullptr, true},
        {"side 2 at side 1's airfield", 2, 21000.0, 21000.0, false, nullptr, false},
        {"side 2 at side 2's home", 2, 121000.0, 21000.0, false, nullptr, true},
        {"side 2 at a field of no mission role", 2, 120500.0, 100000.0, false, nullptr, false},
        {"2,499 m from the target, target side", 2, 72499.0, 40000.0, false, nullptr, true},
        {"2,500 m from the target", 2, 72500.0, 40000.0, false, nullptr, false},
        {"near the target, not its side", 1, 70000.0, 40000.0, false, nullptr, false},
        {"kept", 1, 300000.0, 300000.0, true, nullptr, true},
        {"a _ChiefS name", 2, 300000.0, 300000.0, false, "3_ChiefS", true},
        {"without the rule", 2, 300000.0, 300000.0, false, "3_ChiefSX", false},
    };
    for (const auto& c : cases) {
        MovingGroup& g = AddGroup("Armor", c.side, {{1.0, 2.0}, {c.x, c.y}});
        g.Marked = c.marked;
        // Set in the world so that the 0 expected in the copy shows that the flag is not carried
        // over.
        g.Targeted = 1;
        std::snprintf(g.RoadPoints[1].Text, sizeof g.RoadPoints[1].Text, "  %s line", g.Name);
        if (c.name) std::snprintf(g.Name, sizeof g.Name, "%s", c.name);
    }
    // Group 9 gets a name ending in _ChiefS before either selection runs, so it stays out while
    // the rule is off and joins once it is on.
    std::snprintf(world->MovingGroups[9].Name, 50, "x_ChiefS");
    SelectMissionGroups(*context, true, false);
    std::string joined;
    for (int32_t i = 0; i < mission->movingGroupCount; ++i) joined += std::string(mission->movingGroups[i].Name) + " ";
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        if (cases[i].joins && i != 8) expected += std::string(world->MovingGroups[i].Name) + " ";
    }
    EXPECT_EQ(joined, expected) << "without the _ChiefS rule";

    mission->movingGroupCount = 0;
    SelectMissionGroups(*context, true, true);
    // Groups 0, 2, 4, 7 and 8 join, and group 9 under its new name makes six.
    ASSERT_EQ(mission->movingGroupCount, 6);
    const MovingGroup& copy = mission->movingGroups[0];
    EXPECT_STREQ(copy.Class, "Armor");
    EXPECT_EQ(copy.Side, 1);
    ASSERT_EQ(copy.RoadPointCount, 2);
    EXPECT_EQ(copy.RoadPoints[1].X, 21000.0);
    EXPECT_STREQ(copy.RoadPoints[1].Text, "  0_Chief line");
    EXPECT_EQ(copy.Marked, 0);
    EXPECT_EQ(copy.Targeted, 0);
}

TEST_F(MissionOutputTest, StaticRules) {
    const struct {
        const char* why;
        const char* className;
        int32_t side;
        double x, y;
        bool marked;
        bool joins;
    } cases[] = {
        {"kept", kTruck, 1, 300000.0, 300000.0, true, true},
        {"a campfire anywhere", "vehicles.stationary.Campfire$CampfireAirfield", 0, 300000.0, 300000.0, false, true},
        {"at its side's mission airfield", kTruck, 1, 20000.0, 61000.0, false, true},
        {"at the other side's", kTruck, 2, 20000.0, 21000.0, false, false},
        {"near the target on its side", kTruck, 2, 74999.0, 40000.0, false, true},
        {"5,000 m from the target", kTruck, 2, 75000.0, 40000.0, false, false},
        {"near the second point", kTruck, 2, 70000.0, 61000.0, false, true},
        {"88 mm at an airfield of its side", kFlak88, 2, 120000.0, 101000.0, false, true},
        {"85 mm likewise", kZenit85, 1, 20000.0, 101000.0, false, true},
        {"88 mm of side 2 beside a side-1 airfield", kFlak88, 2, 20000.0, 101000.0, false, false},
        {"another gun is no highlight", "vehicles.artillery.Artillery$Flak36_37mm", 2, 120000.0, 101000.0, false, false},
        {"a parked aircraft at its airfield", kParked, 1, 20000.0, 21000.0, true, true},
    };
    for (const auto& c : cases) AddStatic(c.className, c.x, c.y, c.side).Marked = c.marked;
    // Starts from the table and takes out what a setting removes: rows 7 and 8 are the heavy guns
    // at fields without a role, row 6 is the truck that joins through the second point alone, and
    // row 11 is the parked aircraft. World indices must therefore match the table's rows.
    const auto expected = [&](bool highlight, bool second, bool dDay) {
        std::string names;
        for (int i = 0; i < world->StaticCount; ++i) {
            bool joins = cases[i].joins;
            if (!highlight && (i == 7 || i == 8)) joins = false;
            if (!second && i == 6) joins = false;
            if (dDay && i == 11) joins = false;
            if (joins) names += std::string(world->Statics[i].Name) + " ";
        }
        return names;
    };
    SelectMissionStatics(*context, true, true);
    EXPECT_EQ(StaticNames(), expected(true, true, false));

    mission->staticCount = 0;
    Settings.NoAirfieldHighlight = true;
    SelectMissionStatics(*context, true, false);
    EXPECT_EQ(StaticNames(), expected(false, false, false));

    mission->staticCount = 0;
    Settings.NoAirfieldHighlight = false;
    context->date = 40606;
    SelectMissionStatics(*context, true, true);
    EXPECT_EQ(StaticNames(), expected(true, true, true)) << "no aircraft on D-Day, kept or not";
    mission->staticCount = 0;
    // With the date still 40606, a false first flag lets the parked aircraft in again, so the date
    // alone does not remove it.
    SelectMissionStatics(*context, false, true);
    EXPECT_EQ(StaticNames(), expected(true, true, false));
    EXPECT_EQ(mission->statics[0].Marked, 0);
}

TEST_F(MissionOutputTest, ObjectiveAircraft) {
    std::snprintf(context->planeKey, sizeof context->planeKey, "YAK_1");
    context->secondPoint = Vec2{1234.5, 6789.25};
    // Codes 86 and 84 give aircraft types of their own, while 83 and 85 take the planeKey set
    // above. Code 84 writes side 2 although context->side is 1.
    const struct {
        int32_t opCode;
        int32_t side;
        const char* text;
    } cases[] = {
        {86, 1, "vehicles.planes.Plane$PE_2SERIES1 1 1234.50 6789.25 360.0 0.0"},
        {84, 1, "vehicles.planes.Plane$JU_88A4 2 1234.50 6789.25 360.0 0.0"},
        {83, 1, "vehicles.planes.Plane$YAK_1 1 1234.50 6789.25 360.0 0.0"},
        {85, 2, "vehicles.planes.Plane$YAK_1 2 1234.50 6789.25 360.0 0.0"},
        {73, 1, nullptr},
        {-1, 1, nullptr},
    };
    for (const auto& c : cases) {
        mission->staticCount = 3;
        context->opCode = c.opCode;
        context->side = c.side;
        AddObjectiveAircraft(*context);
        if (!c.text) {
            EXPECT_EQ(mission->staticCount, 3) << c.opCode;
            continue;
        }
        ASSERT_EQ(mission->staticCount, 4) << c.opCode;
        const StaticObject& entry = mission->statics[3];
        EXPECT_STREQ(entry.Name, "2000_Static");
        // Class carries the rest of the static's line, side and position included. The entry's own
        // X is therefore 0.0 and its Side 1, even where the text says side 2.
        EXPECT_STREQ(entry.Class, c.text);
        EXPECT_EQ(entry.X, 0.0);
        EXPECT_EQ(entry.Side, 1);
        EXPECT_EQ(entry.Heading, 360.0);
    }
    mission->staticCount = MissionRecord::kMaxStatics;
    AddObjectiveAircraft(*context);
    EXPECT_EQ(mission->staticCount, MissionRecord::kMaxStatics) << "only while there is room";

    // Room has to be made first, or the full list would keep the call from adding an aircraft at
    // all.
    mission->staticCount = 0;
    context->opCode = 83;
    // Each 1e30 prints with 31 digits before the decimal point, which makes the text too long. The
    // call must then exit with code 1 instead of storing a shortened line.
    context->secondPoint = Vec2{1e30, 1e30};
    UX7_EXPECT_EXIT(AddObjectiveAircraft(*context), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log").substr(0, 32), "Objective aircraft text too long");
}

TEST_F(MissionOutputTest, BuildingsOfEitherSide) {
    const struct {
        double x, y;
        bool marked;
        bool joins;
    } cases[] = {
        {300000.0, 300000.0, true, true},   {121000.0, 21000.0, false, true},  {20000.0, 62499.0, false, true},
        {20000.0, 62500.0, false, false},   {120000.0, 101000.0, false, false}, {74999.0, 40000.0, false, true},
        {70000.0, 64999.0, false, true},    {70000.0, 65000.0, false, false},
    };
    for (const auto& c : cases) {
        StaticObject& b = world->Buildings[world->BuildingCount];
        // Side 0 matches neither side, yet buildings join by place alone. At y = 62499 one is
        // 2,499 m from field 1 and joins, and a metre more leaves it out; around the target and
        // the second point the limit is 5,000 m.
        b.X = c.x, b.Y = c.y, b.Marked = c.marked, b.Side = 0;
        std::snprintf(b.Name, sizeof b.Name, "%d_Building", static_cast<int>(world->BuildingCount++));
    }
    SelectMissionBuildings(*context);
    std::string joined, expected;
    for (int32_t i = 0; i < mission->buildingCount; ++i) joined += std::string(mission->buildings[i].Name) + " ";
    for (int i = 0; i < world->BuildingCount; ++i) {
        if (cases[i].joins) expected += std::string(world->Buildings[i].Name) + " ";
    }
    EXPECT_EQ(joined, expected);
}

// SaveMission frees what the context holds: the test hands it heap objects
// of its own.
class SaveMissionTest : public MissionOutputTest {
protected:
    void SetUp() override {
        MissionOutputTest::SetUp();
        std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
        std::snprintf(context->planeKey, sizeof context->planeKey, "YAK_1");
        std::snprintf(world->MapFile, sizeof world->MapFile, "Kursk/load.ini");
        context->inXYPoint2 = Vec2{5000.0, 6000.0};
        context->opCode = 45;
        std::snprintf(context->targetName, sizeof context->targetName, "0 Bridge7");
        logbookText = "Free hunt";
        // Writing a file here makes the Camp folder exist before SaveMission writes its own files
        // there.
        dir.Write("Camp/.keep", "");
        Flight& lead = mission->flights[mission->flightCount++];
        std::snprintf(lead.Name, sizeof lead.Name, "r0100");
        lead.Plane = LoadoutOf("YAK_1", 11);
        lead.Planes = 2;
        lead.Route.count = 2;
        lead.Route.points[0] = Waypoint::Set(0.0, 0.0, TAKEOFF);
        lead.Route.points[1] = Waypoint::Set(300.0, 800.0, LANDING);
        mission->playerGroup = 0;
        Squad& squad = context->squads[context->squadCount++];
        std::snprintf(squad.name, sizeof squad.name, "r01");
        std::snprintf(squad.skin, sizeof squad.skin, "red.bmp");
        AddSquad("r01", 1, 0);
        // The fixture lets go of both objects only now, because the lines above still reach them
        // through its own pointers. From here the context holds them, so SaveMission can free them
        // without a second delete by the fixture.
        context->world = world.release();
        context->mission = mission.release();
        context->targetStats = new TargetStats();
        context->scenarioTemplate = new ScenarioTemplate();
    }
    void TearDown() override {
        // Takes back whatever SaveMission did not free. After a full run these pointers are null,
        // which both reset and delete accept.
        world.reset(context->world);
        mission.reset(context->mission);
        delete context->targetStats;
        delete context->scenarioTemplate;
        context->scenarioTemplate = nullptr;
        logbookText.clear();
        PacificTheatre = false;
        SortieOfDay = 0;
        MissionOutputTest::TearDown();
    }
};

TEST_F(SaveMissionTest, WritesTheMissionAndFreesTheWorld) {
    SaveMission(*context, -1);
    EXPECT_EQ(context->world, nullptr);
    EXPECT_EQ(context->mission, nullptr);
    EXPECT_EQ(context->targetStats, nullptr);
    EXPECT_EQ(context->scenarioTemplate, nullptr);
    EXPECT_EQ(Wings.Count(), 0);

    const std::string mis = ReadLf("Camp/30701.mis");
    EXPECT_NE(mis.find("  MAP Kursk/load.ini\n"), std::string::npos) << mis;
    EXPECT_NE(mis.find("skin0 red.bmp"), std::string::npos) << "the squadron's skin";
    EXPECT_NE(ReadLf("Camp/30701.properties").size(), 0u);
    EXPECT_EQ(ReadLf("Camp/logbook.dat"), "DATE: 1 July 1943\nPLANE: YAK_1\nMISSION: Free hunt\n");
    const std::string log = Log();
    // Pins the order of the log: map name and file names, the logbook header, then the file names
    // again before writing. The paths carry the backslash of campaignDir, while the test opens the
    // same files with a forward slash.
    EXPECT_NE(log.find("Before saving mission\nmapname:\nKursk/load.ini\nKursk/load.ini\nmisfile:\n"
                       "Camp\\30701.mis\nCamp\\30701.properties\nCamp\\kills.dat\nbefore lb.WriteHeader\n"
                       "Ready to write mission\ncampDir:\nCamp\\\nCamp\\30701.mis\nCamp\\30701.properties\n"
                       "Camp\\kills.dat\n\nSetting Squadron and Generic skins\n"),
              std::string::npos)
        << log;
}

TEST_F(MissionOutputTest, HomeAreaAndFileNames) {
    // A runway of 2,000 m: half length (2000 / 200) * 100 - 100 = 900 m.
    SetHomeArea(*context, 2);
    EXPECT_EQ(mission->targetRadius, 900);
    // The centre lies one radius along the runway from its first point: 120000 + 900.
    EXPECT_EQ(mission->targetPoint.x, 120900.0);
    EXPECT_EQ(mission->targetPoint.y, 20000.0);
    context->inXYPoint2 = Vec2{5000.0, 6000.0};
    // An index of -1 names no airfield, so the centre comes from inXYPoint2 and the radius is a
    // fixed 5,555.
    SetHomeArea(*context, -1);
    EXPECT_EQ(mission->targetRadius, 5555);
    EXPECT_EQ(mission->targetPoint.x, 5000.0);
    EXPECT_EQ(mission->targetPoint.y, 6000.0);

    std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
    context->date = 30315;
    SortieOfDay = 2;
    EXPECT_EQ(MissionFileStem(*context), "Camp\\30315");
    PacificTheatre = true;
    EXPECT_EQ(MissionFileStem(*context), "Camp\\30315-2");
    // Both are globals that outlive the test, and MissionOutputTest adds no TearDown of its own to
    // put them back.
    PacificTheatre = false;
    SortieOfDay = 0;
}

}  // namespace
