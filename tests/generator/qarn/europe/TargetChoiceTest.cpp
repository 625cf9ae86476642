/*
 * Tests the count of objects around a town and the choice of a target town. ComputeTargetStats
 * looks a town up by name and overwrites one shared record, which prefDistance fills anew for the
 * towns it weighs. prefDistance measures from an airfield and InXY from the context's entry point;
 * both gather towns in a distance window, widen the search when it is empty, and draw one at
 * random. The draws come from the CrtRand stream, so the tests seed it before a call and can
 * replay the same draws by hand.
 */
#include "qarn/europe/TargetChoice.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/database/WarDatabase.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char kFighter[] = "YAK_3";         // class 3: air-to-air
const char kStrike[] = "JU_87D3";        // class 28: ground attack, armour, bridges; no air-to-air
const char kInterceptor[] = "ME_163B1A"; // class 32

class TargetStatsTest : public EuropeTest {};

TEST_F(TargetStatsTest, CountsTheTownSidesObjectsStrictlyWithinTheirRadius) {
    const double x = 100000.0, y = 100000.0;
    AddTown("Elsewhere", 2, 300000.0, 300000.0);
    AddTown("Alpha", 1, x, y);
    // Each kind once inside (19,999 m) and once on the edge (20,000 m), and
    // once inside for the other side.
    for (double d : {19999.0, 20000.0}) {
        AddShip(1, x + d, y);
        // The second point is 2 km farther out, beyond 20,000 m in both rounds, so the airfield
        // can only have been counted by its first point.
        AddAirfield(1, {x, y + d}, {x, y + d + 2000.0});
        AddGroup("Armor", 1, {{0.0, 0.0}, {x - d, y}});
        AddGroup("Column", 1, {{x - d, y}});
        AddGroup("Train", 1, {{x, y - d}});
        // The factors 0.6 and 0.8 give a slanted offset of length d, since 0.36 + 0.64 = 1. For d
        // = 20,000 that is 12,000 and 16,000 m, still on the edge, which shows a round radius and
        // not a square one.
        for (int32_t kind : {0, 1, 2, 3, 4, 5, 6}) AddCluster(kind, 1, x + d * 0.6, y + d * 0.8);
        AddBridge(1, x - d * 0.6, y - d * 0.8);
        AddZone(1, x + d * 0.8, y - d * 0.6);
        AddFleet(0, 1, x - d * 0.8, y + d * 0.6);
    }
    AddShip(2, x, y);
    AddGroup("Armor", 2, {{x, y}});
    AddCluster(3, 2, x, y);
    AddFleet(1, 1, x, y);  // a carrier group, not counted
    // The near counts: 9,999 m counts, 10,000 m does not.
    for (double d : {9999.0, 10000.0}) {
        // Both distances are inside 20 km, so artillery, HQ, depots and zones each gain two on
        // their main count, 1 + 2 = 3, but one on their near count.
        AddCluster(2, 1, x + d, y);
        AddCluster(3, 1, x + d, y);
        AddCluster(4, 1, x + d, y);
        AddZone(1, x + d, y);
    }

    const int32_t ground = ComputeTargetStats(*context, "Alpha");
    const TargetStats& s = stats;
    EXPECT_EQ(s.side, 1);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
    const struct {
        const char* name;
        int32_t value;
        int32_t expected;
    } counts[] = {
        {"ships", s.ships, 1},         {"airfields", s.airfields, 1}, {"armor", s.armor, 1},
        {"columns", s.columns, 1},     {"trains", s.trains, 1},       {"artillery", s.artillery, 3},
        {"hq", s.hq, 3},               {"troops", s.troops, 1},       {"rail", s.rail, 1},
        {"special", s.special, 1},     {"depots", s.depots, 3},       {"ports", s.ports, 1},
        {"bridges", s.bridges, 1},     {"zones", s.zones, 3},         {"nearDepots", s.nearDepots, 1},
        {"nearArtillery", s.nearArtillery, 1}, {"nearHq", s.nearHq, 1}, {"nearZones", s.nearZones, 1},
        {"fleets", s.fleets, 1},
    };
    for (const auto& c : counts) EXPECT_EQ(c.value, c.expected) << c.name;
    // Artillery, HQ, troops, rail, special, depots, ports, trains, columns,
    // airfields: not armour, ships, bridges, zones or fleets.
    EXPECT_EQ(ground, 3 + 3 + 1 + 1 + 1 + 3 + 1 + 1 + 1 + 1);
    EXPECT_NE(Log().find("Alpha: Art:3 HQ:3 Rail:1 Dep:3 Prt:1 Trp:1 Car:1 Trn:1 Tnk:1 Bdg:1\n"), std::string::npos)
        << Log();
}

TEST_F(TargetStatsTest, EveryCallOverwritesTheRecord) {
    AddTown("Alpha", 1, 0.0, 0.0);
    AddTown("Beta", 2, 500000.0, 0.0);
    AddCluster(3, 1, 100.0, 0.0);
    EXPECT_EQ(ComputeTargetStats(*context, "Alpha"), 1);
    // Beta is nearly 500 km from the cluster, so its 0 shows that Alpha's count was cleared and
    // not added to.
    EXPECT_EQ(ComputeTargetStats(*context, "Beta"), 0);
    EXPECT_EQ(stats.side, 2);
    EXPECT_EQ(stats.artillery, 0);
    EXPECT_EQ(stats.x, 500000.0);
}

TEST_F(TargetStatsTest, AnUnknownTownStops) {
    AddTown("Alpha", 1, 0.0, 0.0);
    UX7_EXPECT_EXIT(ComputeTargetStats(*context, "alpha"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Target alpha not found\n");
}

// The player's airfield at the origin; towns up the y axis.
class TargetChoiceTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        // This is airfield 0, the index that Chosen passes to prefDistance. With its first point
        // at the origin, a town at (0, d) is d metres away.
        AddAirfield(1, {0.0, 0.0}, {2000.0, 0.0});
    }
    // The town at distance d on the y axis.
    void Town(const std::string& name, int32_t side, double d) {
        names.push_back(name);
        AddTown(names.back().c_str(), side, 0.0, d);
    }
    // Ground targets around a town: an artillery cluster on it.
    void Targets(int32_t side, double d) { AddCluster(3, side, 0.0, d); }

    // The towns chosen over a run of seeds.
    std::set<std::string> Chosen(const char* plane, int seeds = 60) {
        std::set<std::string> chosen;
        for (int seed = 1; seed <= seeds; ++seed) {
            // Reseeding in each round makes the run repeatable, and the many seeds let the
            // candidates of a short list all turn up; a town missing from the set was then no
            // candidate.
            CrtSrand(static_cast<unsigned>(seed));
            chosen.insert(prefDistance(*context, 0, plane));
        }
        return chosen;
    }

    // A deque keeps its elements in place when it grows at the end, so the text pointers given to
    // AddTown stay good. In a vector, growth would move the strings and break the pointers of
    // short names.
    std::deque<std::string> names;
};

TEST_F(TargetChoiceTest, WithoutAPreferredDistanceAnyTownUpTo120KmIsTaken) {
    Town("Near", 2, 1000.0);
    Town("Far", 2, 110000.0);
    Town("Beyond", 2, 121000.0);
    EXPECT_EQ(Chosen(kFighter), (std::set<std::string>{"Near", "Far"}));
}

TEST_F(TargetChoiceTest, ThePreferredWindowIsThirtyPerCentEachWay) {
    Settings.MissionDistance = 100000.0;
    Town("TooNear", 2, 70000.0);  // the window's lower bound is excluded
    Town("Lower", 2, 70001.0);
    // The upper limit grows in steps of 1,000 m up to 130,000 m, so 129,500 m is within the last
    // step and 130,500 m beyond it.
    Town("Upper", 2, 129500.0);
    Town("TooFar", 2, 130500.0);
    EXPECT_EQ(Chosen(kFighter), (std::set<std::string>{"Lower", "Upper"}));
}

TEST_F(TargetChoiceTest, TheDrawIsUniformOverTheCandidatesInListOrder) {
    Settings.MissionDistance = 100000.0;
    // Ten towns enter at the first step: the list stops growing with all ten.
    for (int i = 0; i < 10; ++i) Town("T" + std::to_string(i), 2, 71000.0 + i);
    Town("Later", 2, 101500.0);
    for (unsigned seed : {3u, 4u, 5u, 6u, 7u}) {
        CrtSrand(seed);
        const char* chosen = prefDistance(*context, 0, kFighter);
        CrtSrand(seed);
        CrtRand();  // the enemy-only draw
        EXPECT_EQ(std::string(chosen), "T" + std::to_string(CrtRand() % 10)) << seed;
    }
    // One draw for the restriction to enemy towns and one for the town. A change in their number
    // would shift every later draw of a seeded run.
    EXPECT_EQ(testdraws::DrawsMadeBy(9, [&] { prefDistance(*context, 0, kFighter); }), 2);
}

TEST_F(TargetChoiceTest, EveryPassLogsItsLine) {
    Settings.MissionDistance = 100000.0;
    Town("Only", 2, 110000.0);
    prefDistance(*context, 0, kFighter);
    const std::string line = "prefDistance: 100000.000000 variation: 30000.000000 numSites: 1 caps: 3\n";
    std::size_t lines = 0;
    for (std::size_t at = Log().find(line); at != std::string::npos; at = Log().find(line, at + 1)) ++lines;
    // Limits 100,000 .. 110,000 m build lists of no town; 111,000 finds it,
    // and the loop goes on to 130,000 m; then the line of the pass that stops.
    EXPECT_EQ(lines, 32u);
    EXPECT_EQ(Log().find("Can't find in preferred range"), std::string::npos);
}

TEST_F(TargetChoiceTest, TheFallBackWidensTowardsTwiceThePreferredDistance) {
    Settings.MissionDistance = 100000.0;
    // None of the three lies between 70 and 130 km, so the fall-back runs. It has no such lower
    // bound, which lets in the town at 50 km, and reaches 200 km here, which takes 199,500 m and
    // leaves out 201,500 m.
    Town("Close", 2, 50000.0);
    Town("Twice", 2, 199500.0);
    Town("Farther", 2, 201500.0);
    EXPECT_EQ(Chosen(kFighter), (std::set<std::string>{"Close", "Twice"}));
    EXPECT_NE(Log().find("Can't find in preferred range, looking for any target\n"), std::string::npos);
}

TEST_F(TargetChoiceTest, ALoneFarTownIsFoundUpTo400Km) {
    Settings.MissionDistance = 100000.0;
    Town("Remote", 2, 399999.0);
    EXPECT_EQ(Chosen(kFighter, 3), (std::set<std::string>{"Remote"}));
}

TEST_F(TargetChoiceTest, NoTownWithin400KmStops) {
    Settings.MissionDistance = 100000.0;
    Town("Remote", 2, 400000.0);
    UX7_EXPECT_EXIT(prefDistance(*context, 0, kFighter), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    EXPECT_EQ(log.substr(log.size() - 21), "Can' find any target\n");
}

TEST_F(TargetChoiceTest, APointDefenceInterceptorGetsBerlinAfterTheStatistics) {
    Town("Alpha", 2, 50000.0);
    Town("Beta", 1, 60000.0);
    EXPECT_STREQ(prefDistance(*context, 0, kInterceptor), "Berlin");
    EXPECT_NE(Log().find("Alpha: Art:0"), std::string::npos);
    EXPECT_NE(Log().find("Beta: Art:0"), std::string::npos);
    EXPECT_EQ(stats.side, 1) << "the statistics describe the last town";
}

TEST_F(TargetChoiceTest, AStrikePlaneOnlyGetsEnemyTownsWithGroundTargets) {
    Town("Own", 1, 30000.0);
    Targets(1, 30000.0);
    Town("Empty", 2, 55000.0);
    Town("Target", 2, 80000.0);
    Targets(2, 80000.0);
    // Own falls out by its side and Empty for want of targets, though both are in range. The
    // fighter then gets all three, so it is the plane that brings in these conditions.
    EXPECT_EQ(Chosen(kStrike), (std::set<std::string>{"Target"}));
    EXPECT_EQ(Chosen(kFighter), (std::set<std::string>{"Own", "Empty", "Target"}));
}

TEST_F(TargetChoiceTest, OneDrawInThreeKeepsAFighterToEnemyTowns) {
    // North of 100 km, where a Finnish player may fly too.
    AddAirfield(1, {0.0, 100000.0}, {2000.0, 100000.0});
    Town("Own", 1, 130000.0);
    // From airfield 1 the own town is 30 km away and the enemy one 300 km. Without the restriction
    // the search ends at Own; with it, only the fall-back reaches Enemy, so the answer shows which
    // way the first draw went.
    Town("Enemy", 2, 400000.0);
    const struct {
        int32_t nation;
        bool west;
        bool enemyOnly;
    } cases[] = {
        {NationNo::SovietUnion, false, true},
        {NationNo::Finland, false, false},  // Finland never restricts
        {NationNo::SovietUnion, true, false},  // nor does an off-map Allied campaign
    };
    for (const auto& c : cases) {
        Nation = c.nation;
        WestCampaign = c.west;
        for (unsigned seed = 1; seed <= 30; ++seed) {
            const bool drawn = testdraws::FirstDraw(seed) % 3 == 1;
            CrtSrand(seed);
            const std::string town = prefDistance(*context, 1, kFighter);
            EXPECT_EQ(town, drawn && c.enemyOnly ? "Enemy" : "Own") << seed << " " << c.nation;
        }
    }
}

TEST_F(TargetChoiceTest, AFinnishCampaignNeverTakesTownsSouthOf100Km) {
    Nation = NationNo::Finland;
    Town("South", 2, 99999.0);
    Town("North", 2, 100000.0);
    EXPECT_EQ(Chosen(kFighter), (std::set<std::string>{"North"}));

    // InXY does not apply that limit. Both towns are also beyond its window, which ends near 78
    // km, so it has to widen the search to find them.
    context->inXYPoint = Vec2{0.0, 0.0};
    std::set<std::string> inXY;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CrtSrand(seed);
        inXY.insert(InXY(*context, kFighter));
    }
    EXPECT_EQ(inXY, (std::set<std::string>{"South", "North"}));
}

TEST_F(TargetChoiceTest, InXYMeasuresFromTheEntryPointWithAWindowOfThirtyPerCent) {
    // 60,001 m +- 18,000.3 m: the "any distance" value is a distance here.
    context->inXYPoint = Vec2{0.0, -500000.0};
    // The window runs from 42,000.7 to 78,001.3 m. So 42,000 and 78,500 m fall outside, 43,000 and
    // 78,000 m inside.
    Town("TooNear", 1, -500000.0 + 42000.0);
    Town("Lower", 1, -500000.0 + 43000.0);
    Town("Upper", 2, -500000.0 + 78000.0);
    Town("TooFar", 2, -500000.0 + 78500.0);
    std::set<std::string> chosen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CrtSrand(seed);
        chosen.insert(InXY(*context, kFighter));
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"Lower", "Upper"}));
    // numSites is 4 although two towns qualify: it counts the towns of the list, not the
    // candidates.
    EXPECT_NE(Log().find("InXY:(      0,-500000) prefDistance: 60001.000000 variation: 18000.300000 numSites: 4 "
                         "caps: 3\n"),
              std::string::npos);
    EXPECT_EQ(Log().find("prefDistance: 60001.000000 variation: 60001"), std::string::npos);
    EXPECT_EQ(testdraws::DrawsMadeBy(5, [&] { InXY(*context, kFighter); }), 1);
}

TEST_F(TargetChoiceTest, InXYTakesTownsOfEitherSideWithTargetsForAStrikePlane) {
    context->inXYPoint = Vec2{0.0, 0.0};
    Town("Own", 1, 45000.0);
    Targets(1, 45000.0);
    Town("Enemy", 2, 50000.0);
    Targets(2, 50000.0);
    // At 77 km the town is within the window, so it is the lack of ground targets that keeps it
    // out.
    Town("Empty", 2, 77000.0);
    std::set<std::string> chosen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CrtSrand(seed);
        chosen.insert(InXY(*context, kStrike));
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"Own", "Enemy"}));
}

}  // namespace
