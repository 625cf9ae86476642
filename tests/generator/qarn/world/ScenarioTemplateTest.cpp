/*
 * Builds small mission texts, reads them into a ScenarioTemplate and checks which groups, statics,
 * buildings and target points come out. Read takes the whole file and ends the program with exit
 * code 1 and a logged message on a missing, malformed or overfull file. ReadNear keeps what
 * belongs to one side around a point and leaves the template as it was when the file is missing.
 * The remaining test fills the points by hand and checks the random and the nearest choice among
 * them.
 */
#include "fixtures/QarnFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/world/ScenarioTemplate.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using testdraws::DrawsMadeBy;

class ScenarioTemplateTest : public QarnTest {
protected:
    std::unique_ptr<ScenarioTemplate> t = std::make_unique<ScenarioTemplate>();

    // Puts the sections together in one fixed order: main, wing, chiefs, roads, statics,
    // buildings, tail. The roads and the tail bring their own section headers, while chiefs,
    // statics and buildings are bare lines. Without building lines the [Buildings] header is left
    // out too.
    static std::string File(const std::string& chiefs, const std::string& roads, const std::string& statics,
                            const std::string& buildings = "", const std::string& tail = "") {
        return "[MAIN]\n  MAP Moscow/load.ini\n[Wing]\n  r0100\n[Chiefs]\n" + chiefs + roads + "[NStationary]\n" +
               statics + (buildings.empty() ? "" : "[Buildings]\n" + buildings) + tail;
    }
    // Writes the text as the scenario, expects Read to exit with code 1 and compares the whole
    // error log with the message.
    void ExpectStop(const std::string& text, const std::string& message) {
        // One test calls this several times in a row, so the log of the stop before is removed
        // first.
        std::remove((dir / "Qarn.log").c_str());
        dir.Write("Qarn/Scenario.mis", text);
        // A new template keeps the counts of earlier reads out of the capacity checks.
        t = std::make_unique<ScenarioTemplate>();
        // The empty pattern accepts any error output; the message itself is checked through the
        // log file.
        UX7_EXPECT_EXIT(t->Read("Qarn\\Scenario.mis"), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(ReadLf("QarnERROR.log"), message);
    }
};

// The last number of a chief is its side. Idle has no road section, and Supply's road ends at (0,
// 2001), just outside the 2,000 m that the ReadNear test asks for.
const char kChiefs[] = "  Raid Armor.1-PzVA 2\n  Supply Trains.Wagon 1\n  Idle Armor.1-PzIVF 1\n";
const char kRoads[] = "[Raid_Road]\n  1000 0 120\n  2000 0 120\n[Supply_Road]\n  0 1000\n  0 2001\n";
// The number after the class is the side. Gun1 and Gun2 lie 2,000 m and 2,001 m from the origin,
// on both sides of the radius limit; Fire and Gun3 are near it but belong to sides 0 and 2.
const char kStatics[] =
    "  Gun1 vehicles.artillery.Artillery$Gun 1 0 2000 90\n"
    "  Gun2 vehicles.artillery.Artillery$Gun 1 0 2001 90\n"
    "  Fire vehicles.stationary.Campfire$A 0 10 10 0\n"
    "  Gun3 vehicles.artillery.Artillery$Gun 2 10 10 0\n";

TEST_F(ScenarioTemplateTest, ReadsEverythingAsWritten) {
    // The lines under [Bridge] must not end up among the target points: exactly the two [Target]
    // lines are counted.
    dir.Write("Qarn/Scenario.mis",
              File(kChiefs, kRoads, kStatics, "  x buildings.House$A 7 5 6 45\n",
                   "[Bridge]\n  noise\n[Target]\n  3 0 1 0 500 1234.5 6789 0\n  3 0 1 0 500 10 20 0\n"));
    t->Read("Qarn\\Scenario.mis");
    ASSERT_EQ(t->MovingGroupCount, 3);
    EXPECT_STREQ(t->MovingGroups[0].Name, "Raid") << "names stay as written";
    EXPECT_EQ(t->MovingGroups[0].RoadPointCount, 2);
    // A road point keeps its line with the leading blanks.
    EXPECT_STREQ(t->MovingGroups[0].RoadPoints[1].Text, "  2000 0 120");
    EXPECT_EQ(t->MovingGroups[2].RoadPointCount, 0);
    ASSERT_EQ(t->StaticCount, 4);
    EXPECT_STREQ(t->Statics[0].Name, "Gun1");
    EXPECT_EQ(t->Statics[2].Side, 0) << "side 0 is kept";
    ASSERT_EQ(t->BuildingCount, 1);
    // The name x of the file is replaced by one made from the index, and the side is 1 although
    // the line has a 7 after the class.
    EXPECT_STREQ(t->Buildings[0].Name, "0_bld");
    EXPECT_EQ(t->Buildings[0].Side, 1);
    ASSERT_EQ(t->PointCount, 2);
    // X and Y are the sixth and seventh fields of a target line.
    EXPECT_EQ(t->Points[0].X, 1234.5);
    EXPECT_EQ(t->Points[1].Y, 20.0);
}

TEST_F(ScenarioTemplateTest, ReadNearKeepsOneSideAroundThePoint) {
    dir.Write("Qarn/Scenario.mis", File(kChiefs, kRoads, kStatics, "", "[Target]\n  3 0 1 0 500 1 2 0\n"));
    // Asks for side 1 within 2,000 m of (0, 0). Raid and Gun3 are of side 2, and Fire is of side
    // 0, so they drop out whatever their distance.
    t->ReadNear("Qarn\\Scenario.mis", 0, 0, 1, 2000);
    ASSERT_EQ(t->MovingGroupCount, 1) << "a road ending 1 m outside drops the group; a group without a road stays";
    EXPECT_STREQ(t->MovingGroups[0].Name, "Idle");
    ASSERT_EQ(t->StaticCount, 1) << "a unit exactly at the radius stays";
    EXPECT_STREQ(t->Statics[0].Name, "Gun1");
    EXPECT_EQ(t->PointCount, 0) << "no special points";

    t = std::make_unique<ScenarioTemplate>();
    t->ReadNear("Qarn\\Scenario.mis", 0, 0, 0, 5000);
    ASSERT_EQ(t->StaticCount, 1);
    EXPECT_STREQ(t->Statics[0].Name, "Fire");
    // No chief in the file is of side 0, yet one group is left, which fits the group without a
    // road staying whatever side is asked for.
    EXPECT_EQ(t->MovingGroupCount, 1);

    // Here a missing file lets the program go on, while Read stops on one. The count of 1 is the
    // Fire from the call before.
    t->ReadNear("Qarn\\NoSuch.mis", 0, 0, 1, 5000);
    EXPECT_EQ(t->StaticCount, 1) << "a missing file changes nothing";
}

TEST_F(ScenarioTemplateTest, SpecialPoints) {
    // Starts off the origin, so that the (0, 0) returned for an empty list shows as a change. No
    // random number is used up in that case.
    Vec2 p{-1, -1};
    EXPECT_EQ(DrawsMadeBy(4, [&] { p = t->RandomPoint(); }), 0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(t->NearestPoint(5, 5).x, 0.0);
    // Both points are 20,000 km away, beyond the search limit, so the fallback to the first point
    // is what gets tested.
    t->Points[t->PointCount++] = MapPoint{2e7, 0};
    t->Points[t->PointCount++] = MapPoint{-2e7, 0};
    EXPECT_EQ(t->NearestPoint(0, 0).x, 2e7) << "none nearer than 10,000 km: the first";
    // These two are both 100 m from the origin, so a later point has to be truly nearer to win.
    t->Points[t->PointCount++] = MapPoint{100, 0};
    t->Points[t->PointCount++] = MapPoint{-100, 0};
    EXPECT_EQ(t->NearestPoint(0, 0).x, 100.0) << "the first of equals";
    for (unsigned seed : {4u, 5u}) {
        EXPECT_EQ(DrawsMadeBy(seed, [&] { p = t->RandomPoint(); }), 1);
        // One draw modulo the four points gives the index. The caller's random sequence therefore
        // moves on by exactly one step.
        EXPECT_EQ(p.x, t->Points[testdraws::FirstDraw(seed) % 4].X);
    }
}

TEST_F(ScenarioTemplateTest, Capacities) {
    std::string chiefs, statics, buildings;
    // Every list is filled exactly to its capacity, which must still be read in full; the stops
    // below each add one line more.
    for (int i = 0; i < 100; ++i) chiefs += "  g" + std::to_string(i) + " Armor.A 1\n";
    for (int i = 0; i < 400; ++i) statics += "  s vehicles.artillery.Artillery$Gun 1 0 0 0\n";
    for (int i = 0; i < 200; ++i) buildings += "  b buildings.House$A 1 0 0 0\n";
    std::string targets = "[Target]\n";
    for (int i = 0; i < 10; ++i) targets += "  1 1 1 1 1 5 5 1\n";
    dir.Write("Qarn/Scenario.mis", File(chiefs, "", statics, buildings, targets));
    t->Read("Qarn\\Scenario.mis");
    EXPECT_EQ(t->MovingGroupCount, 100);
    EXPECT_EQ(t->StaticCount, 400);
    EXPECT_EQ(t->BuildingCount, 200);
    EXPECT_EQ(t->PointCount, 10);

    ExpectStop(File(chiefs + "  one Armor.A 1\n", "", ""), "Maximum 100 moving groups allowed\n");
    ExpectStop(File("", "", statics + "  s x 1 0 0 0\n"), "Maximum 400 stationary units allowed\n");
    ExpectStop(File("", "", "", buildings + "  b x 1 0 0 0\n"), "Maximum 200 buildings allowed\n");
    ExpectStop(File("", "", "", "", targets + "  1 1 1 1 1 5 5 1\n"), "Maximum 10 target points allowed\n");
}

TEST_F(ScenarioTemplateTest, MalformedFilesStop) {
    // Each text breaks one rule: no [MAIN] at the top, side 3 for a group, side 4 for a static,
    // seven fields instead of eight in a target line, and a name of 40 characters.
    ExpectStop("[MISSION]\n", "Error - [MAIN] was expected\n");
    ExpectStop(File("  a Armor.A 3\n", "", ""), "Can't assign faction to moving group\n");
    ExpectStop(File("", "", "  s x 4 0 0 0\n"), "Can't assign faction to stationary target\n");
    ExpectStop(File("", "", "", "", "[Target]\n  1 1 1 1 1 5 5\n"),
               "Can't parse Target description\n  1 1 1 1 1 5 5\n");
    ExpectStop(File("", "", "  " + std::string(40, 'n') + " x 1 0 0 0\n"),
               "Word too long for its field in line:\n  " + std::string(40, 'n') + " x 1 0 0 0\n");
    std::remove((dir / "Qarn.log").c_str());
    UX7_EXPECT_EXIT(t->Read("Qarn\\Missing.mis"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Error - can't open Qarn\\Missing.mis\n");
    // There but not opened now (another program holds it): no missing file.
    std::remove((dir / "Qarn.log").c_str());
    dir.Write("Qarn/Held.mis", "[MAIN]\n");
    // The variable makes reading Held.mis fail although the file exists. It is set around this one
    // stop only, so that other reads are not affected.
    testhost::SetEnv("UX7_TEST_READ_FAIL", "Held.mis");
    UX7_EXPECT_EXIT(t->Read("Qarn\\Held.mis"), ::testing::ExitedWithCode(1), "");
    testhost::UnsetEnv("UX7_TEST_READ_FAIL");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't read Qarn\\Held.mis: nothing changed\n");
}

}  // namespace
