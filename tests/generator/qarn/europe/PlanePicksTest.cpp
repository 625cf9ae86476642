/*
 * Checks the choices that fill a mission with aircraft: the plane by stock, side and loadout code,
 * the skill of a flight, the wing of an AI flight, the stronger side and whether the mission is
 * flown at night. Many tests seed the C generator, work out the expected result from that seed's
 * first draw and compare; some also count the draws. Stock, squads, kills and losses come from the
 * context, while the nation and the wings are shared state. The last test covers the corridor
 * geometry and needs no fixture.
 */
#include "qarn/europe/PlanePicks.h"

#include "qarn/europe/Corridor.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/Wings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class PlanePicksTest : public EuropeTest {
protected:
    // A [Planes] line: the first record of the plane key and the count.
    void Stock(const char* plane, int32_t count) {
        // Entries keep the order of the calls, so a test can reach them later by index.
        PlaneStock& entry = context->planeStock[context->planeStockCount++];
        entry.planeClass = FindPlaneRecord(plane);
        ASSERT_NE(entry.planeClass, nullptr) << plane;
        entry.count = count;
    }
    // The context's town table becomes the map's built-in one.
    void OnMap(const char* map, const char* places) {
        // The place file is written and earlier tables are dropped before the table is asked for,
        // so that it can be built from this file.
        dir.Write(std::string("Qarn/Places/") + map + ".dat", places);
        ForgetMapTownTables();
        context->townTable = MapTownTable(*FindKnownMap(map));
    }
    void TearDown() override {
        // Tables built from this test's place files must not reach the next test.
        ForgetMapTownTables();
        EuropeTest::TearDown();
    }
};

TEST_F(PlanePicksTest, TheStockIsDrawnByWeight) {
    Stock("YAK_1", 3);
    Stock("SPITFIRE5B", 1);
    const LoadoutRecord* yak = LoadoutOf("YAK_1", 11);
    const LoadoutRecord* spitfire = LoadoutOf("SPITFIRE5B", 11);
    int yaks = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        CrtSrand(seed);
        const LoadoutRecord* picked = PickPlane(*context, 1, 11, 0, 0);
        // The weights are 3 and 1, so the draw is taken modulo 4: remainders 0, 1 and 2 give the
        // YAK_1, remainder 3 the SPITFIRE5B. The order of the stock decides which remainders
        // belong to which plane.
        const bool first = testdraws::FirstDraw(seed) % 4 < 3;
        EXPECT_EQ(picked, first ? yak : spitfire) << seed;
        yaks += picked == yak;
    }
    // Three quarters of 400 seeds is 300, with room for chance on both sides.
    EXPECT_GT(yaks, 250);
    EXPECT_LT(yaks, 350);
    EXPECT_EQ(testdraws::DrawsMadeBy(7, [&] { PickPlane(*context, 1, 11, 0, 0); }), 1);
}

TEST_F(PlanePicksTest, OnlyStockOfTheSideAndCodesCounts) {
    // The two counts of 50 would swamp the YAK_1's 2 if entries that do not match were part of the
    // total.
    Stock("HurricaneMkIa", 50);  // side 2 only
    Stock("PE_8", 50);           // no code-11 record
    Stock("LA_5", 0);            // never drawn
    Stock("YAK_1", 2);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CrtSrand(seed);
        EXPECT_EQ(PickPlane(*context, 1, 11, 0, 0), LoadoutOf("YAK_1", 11)) << seed;
    }
    // A second or third code matches too: the LA_5's code-16 record.
    context->planeStock[2].count = 5;
    // Index 3 is the YAK_1 and index 2 the LA_5, in the order of the Stock calls. With the YAK_1
    // at zero, only the LA_5 can be drawn.
    context->planeStock[3].count = 0;
    CrtSrand(1);
    EXPECT_EQ(PickPlane(*context, 1, 9, 16, 0), LoadoutOf("LA_5", 16));
}

TEST_F(PlanePicksTest, WithoutStockTheFirstMatchingRecordIsTaken) {
    Stock("LA_5", 0);
    const LoadoutRecord* first = nullptr;
    // The list ends with a null pointer. The first record in table order wins whichever of the two
    // codes it has, so the order of the codes in the call does not matter.
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r && !first; ++r) {
        if ((*r)->side == 1 && ((*r)->code == 11 || (*r)->code == 9)) first = *r;
    }
    // A count of 0 is the same as no stock. The fallback is a plain search and must not use up a
    // draw.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { EXPECT_EQ(PickPlane(*context, 1, 9, 11, 0), first); }), 0);
    EXPECT_NE(Log().find("Plane not found: 9,11,0\n"), std::string::npos);
    EXPECT_EQ(FindFirstPlane(1, 9, 11, 0), first);
}

TEST_F(PlanePicksTest, NoMatchingRecordAtAllStops) {
    UX7_EXPECT_EXIT(PickPlane(*context, 2, 34, 0, 0), ::testing::ExitedWithCode(1), "");
    // The first line reports the failed search of the stock, the second the failed search of the
    // whole table.
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Plane not found: 34,0,0\nCan't find any plane matching 34 0 0\n");
}

TEST_F(PlanePicksTest, ARomanianPlayerLooksForRomanianPlanesOnEitherSide) {
    Nation = NationNo::Romania;
    Stock("YAK_1", 1);
    Stock("IAR_80", 1);
    Stock("BF_109E4", 1);
    CrtSrand(1);
    // No Romanian plane is found for side 1, so the ordinary draw takes over and finds the only
    // plane of that side in stock.
    EXPECT_EQ(PickPlaneSpecial(*context, 1, Vec2{}, 11, 0, 0), LoadoutOf("YAK_1", 11));
    EXPECT_NE(Log().find("Looking for Romanian 11 0 0\nSpecial not found\n"), std::string::npos);
    // The BF_109E4 has the same side and stock as the IAR_80, so an ordinary draw would almost
    // surely pick it in 20 seeds.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        CrtSrand(seed);
        const LoadoutRecord* picked = PickPlaneSpecial(*context, 2, Vec2{}, 11, 0, 0);
        EXPECT_STREQ(picked->plane, "IAR_80") << seed;
        EXPECT_EQ(picked->nation, 7);
    }
}

TEST_F(PlanePicksTest, OnTheLeningradMapSideTwoFliesFinnishPlanesInTheNorth) {
    Nation = NationNo::Germany;
    OnMap("Leningrad", "Leningrad 10000 50000 2\n");
    Stock("F2A_B239", 1);
    Stock("BF_109E4", 1);
    // Both planes have a stock of 1, so the position alone decides. The boundary belongs to the
    // north: y = 100000.0 gives the Finnish plane, 99999.9 the other one.
    const struct {
        int32_t side;
        double y;
        const char* plane;
        const char* line;
    } cases[] = {
        {2, 100000.0, "F2A_B239", "Looking for Finnish 11 0 0\n"},
        {2, 99999.9, "BF_109E4", "Looking for Axis 11 0 0\n"},
    };
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            CrtSrand(seed);
            EXPECT_STREQ(PickPlaneSpecial(*context, c.side, Vec2{0.0, c.y}, 11, 0, 0)->plane, c.plane) << c.y;
        }
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.line;
    }
    // Side 1 is drawn as usual, without a line.
    Stock("YAK_1", 1);
    // The whole log is compared, so a line of any kind from the call for side 1 would fail the
    // test.
    const std::string before = Log();
    CrtSrand(2);
    EXPECT_EQ(PickPlaneSpecial(*context, 1, Vec2{0.0, 200000.0}, 11, 0, 0), LoadoutOf("YAK_1", 11));
    EXPECT_EQ(Log(), before);
}

TEST_F(PlanePicksTest, AVariantWithoutStockFallsBackOnTheOrdinaryChoice) {
    Nation = NationNo::Germany;
    OnMap("Leningrad", "Leningrad 10000 50000 2\n");
    Stock("BF_109E4", 1);
    CrtSrand(1);
    // The point lies in the Finnish north, but no Finnish plane is in stock.
    EXPECT_EQ(PickPlaneSpecial(*context, 2, Vec2{0.0, 150000.0}, 11, 0, 0), LoadoutOf("BF_109E4", 11));
    EXPECT_NE(Log().find("Looking for Finnish 11 0 0\nSpecial not found\n"), std::string::npos);
}

// The skill bands of side 1 and 2 for r = 0 .. 99: 3 from t3 on, 2 from t2,
// 1 from t1, else 0.
struct Bands {
    // The initialisers below follow this order. The thresholds must fall from t3 to t1, as the
    // highest is tested first: with 90, 70 and 40, a draw of 95 gives skill 3, 70 gives 2, 69
    // gives 1 and 39 gives 0.
    int32_t t3, t2, t1;
    int32_t Skill(int32_t r) const { return r >= t3 ? 3 : r >= t2 ? 2 : r >= t1 ? 1 : 0; }
};

TEST_F(PlanePicksTest, SkillBandsFollowTheDistributionKillsAndLosses) {
    // Each factor moves two thresholds. An ace factor of 10 lowers t3 and t2 by 10, so skill 3
    // grows from 10 to 20 per cent and skill 1 shrinks from 30 to 20. A loss factor of 10 raises
    // t2 and t1 by 10, so skill 2 shrinks from 20 to 10 per cent and skill 0 grows from 40 to 50.
    const struct {
        int32_t killsRed, killsBlue, lossesRed, lossesBlue;
        Bands red, blue;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, {90, 70, 40}, {90, 70, 40}, "10, 20, 30 and 40 per cent"},
        {60, 0, 0, 0, {80, 60, 40}, {90, 70, 40}, "ace factor 10 (the limit) for side 1 only"},
        {0, 12, 0, 0, {90, 70, 40}, {88, 68, 40}, "side 2 ace factor 2"},
        {0, 0, 100, 0, {90, 80, 50}, {90, 70, 40}, "loss factor 10 for side 1"},
        {0, 0, 0, 39, {90, 70, 40}, {90, 73, 43}, "loss factor 3 for side 2"},
    };
    UseMission();
    for (const auto& c : cases) {
        context->killsRed = c.killsRed;
        context->killsBlue = c.killsBlue;
        context->lossesRed = c.lossesRed;
        context->lossesBlue = c.lossesBlue;
        for (unsigned seed = 1; seed <= 300; ++seed) {
            const int32_t r = testdraws::FirstDraw(seed) % 100;
            CrtSrand(seed);
            EXPECT_EQ(PickSkill(*context, 1), c.red.Skill(r)) << c.why << " r = " << r;
            // Seeded again so that side 2 is judged by the same r as side 1.
            CrtSrand(seed);
            EXPECT_EQ(PickSkill(*context, 2), c.blue.Skill(r)) << c.why << " r = " << r;
        }
    }
}

TEST_F(PlanePicksTest, AtNightEveryFlightHasSkillZeroWithoutADraw) {
    UseMission().night = true;
    EXPECT_EQ(testdraws::DrawsMadeBy(4, [&] { EXPECT_EQ(PickSkill(*context, 1), 0); }), 0);
    EXPECT_EQ(Log().find("Default skill"), std::string::npos) << "a night call logs nothing";
}

TEST_F(PlanePicksTest, TheFirstSkillOfTheRunLogsTheDistribution) {
    // Only side 1 gets its own distribution; side 2 shows the default 10 20 30. The three figures
    // are the shares of skills 3, 2 and 1, and skill 0 takes the rest.
    context->redSkill[0] = 5, context->redSkill[1] = 15, context->redSkill[2] = 25;
    context->killsRed = 12, context->lossesBlue = 25;
    PickSkill(*context, 1);
    PickSkill(*context, 2);
    const std::string lines = "Default skill distribution Ru:5 15 25 De:10 20 30\n"
                              "Losses Ru:0 De:25 Kills Ru:12 De:0 AceFactor Ru:2 De:0 LossFactor Ru:0 De:2\n";
    EXPECT_NE(Log().find(lines), std::string::npos) << Log();
    // The search starts one character after the first report, so it would find a second one from
    // the call for side 2.
    EXPECT_EQ(Log().find("Default skill", Log().find(lines) + 1), std::string::npos) << "once a run";
}

TEST_F(PlanePicksTest, AiWingsComeFromTheSquadsThatFlyThePlane) {
    std::snprintf(context->unitName, sizeof context->unitName, "Player");
    const struct {
        const char* name;
        const char* plane;
    } squads[] = {{"Player", "YAK_1"}, {"First", "YAK_1"}, {"Other", "LA_5"}, {"Second", "YAK_1"}};
    for (const auto& s : squads) {
        // A squad is entered twice: in the context with the plane it flies, and through AddSquad
        // for its wings.
        Squad& squad = context->squads[context->squadCount++];
        std::snprintf(squad.name, sizeof squad.name, "%s", s.name);
        squad.planeClass = FindPlaneRecord(s.plane);
        AddSquad(s.name, 1, 4);
    }
    const LoadoutRecord& yak = *LoadoutOf("YAK_1", 11);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Clears the usage left by the previous seed, so that the expected names can end in 00
        // each time.
        Wings.ResetUsage();
        CrtSrand(seed);
        const std::string wing = PickAiWing(*context, yak, 4);
        // Three squads fly the YAK_1, but the player's own is left out. The draw is therefore
        // modulo 2, between First and Second.
        EXPECT_EQ(wing, testdraws::FirstDraw(seed) % 2 == 0 ? "First00" : "Second00") << seed;
    }
    EXPECT_EQ(testdraws::DrawsMadeBy(5, [&] { PickAiWing(*context, yak, 4); }), 1);
}

TEST_F(PlanePicksTest, WithoutSuchASquadAWingOfTheSideClassAndNationIsTaken) {
    std::snprintf(context->unitName, sizeof context->unitName, "Player");
    // The context lists no squads here, so the wings themselves are searched. Player and Germans
    // have equal values, and only the unit name keeps the player's squad out. Both calls use the
    // same seed, so the plane makes the difference.
    AddSquad("Player", 2, 4, 1);
    AddSquad("Finns", 2, 4, 2);
    AddSquad("Germans", 2, 4, 1);
    CrtSrand(3);
    EXPECT_STREQ(PickAiWing(*context, *LoadoutOf("BF_109E4", 11), 4), "Germans00");
    CrtSrand(3);
    EXPECT_STREQ(PickAiWing(*context, *LoadoutOf("F2A_B239", 11), 4), "Finns00");
}

TEST_F(PlanePicksTest, TheStrongerSideCountsAircraft) {
    MissionRecord& m = UseMission();
    const LoadoutRecord* red = LoadoutOf("YAK_1", 11);
    const LoadoutRecord* blue = LoadoutOf("BF_109E4", 11);
    EXPECT_EQ(StrongerSide(m), 0) << "no flights";
    const struct {
        const LoadoutRecord* plane;
        int32_t planes;
        // The running totals are 4:0, 4:2, 4:4 and 4:5. At the tie side 2 has two flights against
        // one, which shows that flights are not what is counted.
        int32_t stronger;
    } steps[] = {{red, 4, 1}, {blue, 2, 1}, {blue, 2, 0}, {blue, 1, 2}};
    for (const auto& s : steps) {
        m.flights[m.flightCount].Plane = s.plane;
        m.flights[m.flightCount++].Planes = s.planes;
        EXPECT_EQ(StrongerSide(m), s.stronger) << m.flightCount;
    }
}

TEST_F(PlanePicksTest, NightMissionsByThePlayersPlane) {
    dir.Write("Qarn/Places/Normandy.dat", "Caen 20000 50000 2\n");
    ForgetMapTownTables();
    const void* normandy = MapTownTable(*FindKnownMap("Normandy"));
    const struct {
        const char* plane;
        int32_t date;
        bool western;
        // Only the HE_111H2 row leaves the answer to chance. A row with a fixed answer must not
        // use up a draw.
        int draws;
        int expected;  // -1: the draw's parity decides
    } cases[] = {
        {"TB_3_4M_17", 10622, false, 0, 1},
        {"HE_111H6", 30101, false, 0, 1},
        {"HE_111H2", 21231, false, 1, -1},
        {"JU_87D5", 40601, true, 0, 1},
        {"JU_87D5", 40601, false, 0, 0},
        {"JU_87D3", 40601, true, 0, 0},
        {"YAK_1", 40601, true, 0, 0},
    };
    for (const auto& c : cases) {
        std::snprintf(context->planeKey, sizeof context->planeKey, "%s", c.plane);
        context->date = c.date;
        // The map is known by its town table. For the JU_87D5 this alone turns the answer from
        // night to day.
        context->townTable = c.western ? normandy : nullptr;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const bool expected = c.expected < 0 ? testdraws::FirstDraw(seed) % 2 == 1 : c.expected == 1;
            CrtSrand(seed);
            EXPECT_EQ(ChooseNightMission(*context), expected) << c.plane << " " << seed;
        }
        EXPECT_EQ(testdraws::DrawsMadeBy(1, [&] { ChooseNightMission(*context); }), c.draws) << c.plane;
    }
    ForgetMapTownTables();
}

TEST(Corridor, EdgesAreStrict) {
    // The corridor is a box that reaches past both ends by its half width. The point (-2999, -100)
    // is about 3000.7 from p1 and still inside, because the distances along and across the line
    // are tested separately.
    const Vec2 p1{0.0, 0.0}, p2{10000.0, 0.0};
    const struct {
        Vec2 q;
        bool inside;
    } cases[] = {
        {{5000.0, 2999.0}, true},   {{5000.0, 3000.0}, false},  {{13000.0, 0.0}, false},
        {{12999.0, 0.0}, true},     {{-2999.0, -100.0}, true},  {{-3000.0, 0.0}, false},
        {{5000.0, -2999.9}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(InCorridor(p1, p2, c.q, 3000.0), c.inside) << c.q.x << "," << c.q.y;
    // Worked by hand: the cross product of (3, 4) and (4, -3) is -25; without its sign and divided
    // by the line's length 5 it gives 5.
    EXPECT_DOUBLE_EQ(PointLineDistance({0.0, 0.0}, {3.0, 4.0}, {4.0, -3.0}), 5.0);
    // Two equal points give a length of zero, which could not be divided by, so the distance is
    // defined as 0.
    EXPECT_EQ(PointLineDistance({1.0, 1.0}, {1.0, 1.0}, {50.0, 9.0}), 0.0) << "no line";
}

}  // namespace
