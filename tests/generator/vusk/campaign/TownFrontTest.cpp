/*
 * Checks how losses at campaign towns become points, and how points decide which towns are Blue
 * and which Red. The early tests pin the two level tables and the buying of towns; the middle ones
 * place towns along a line and follow losses into town sums, day points and the pressure
 * correction. The last ones run the whole day change through CloseDayAndSetSides, with History.dat
 * and Losses.dat as its memory between runs. SetTowns has to come before Losses in a test, because
 * it replaces the town entries.
 */
#include "fixtures/VuskFixture.h"

#include "vusk/campaign/CampaignState.h"
#include "vusk/campaign/TownFront.h"
#include "vusk/conf/ServerConf.h"

#include "DeathTests.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// A town as a test writes it down; its place in the list becomes its index. side is 2 for Blue, 1
// for Red, and 0 where the call under test sets the side or does not need it.
struct TownRow {
    int32_t side;
    double x;
    int32_t value;
    std::vector<int32_t> neighbours;  // road entries after the town itself
};

class VuskTownFront : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        // With MPD at 1 points come out undivided, so expected values can be read straight off the
        // level table. Tests about the division set their own MPD.
        TheConf.MPD = 1;
        TheConf.campaignDir = "camp/";
        dir.Write("camp/conf.dat", "");
        state = std::make_unique<mp::CampaignState>();
    }
    // Towns along the x axis, named T0, T1, ...
    void SetTowns(std::initializer_list<TownRow> towns) {
        state->townCount = 0;
        state->blueTownCount = 0;
        for (const TownRow& t : towns) {
            const int32_t i = state->townCount++;
            state->townPoints[i] = mp::TownPoint{t.x, 0.0, 1, "T" + std::to_string(i)};
            mp::TownEntry& town = state->towns[i];
            // Replaces the whole entry, so losses, level and shot-down counts from an earlier list
            // in the same test do not carry over.
            town = mp::TownEntry();
            town.point = &state->townPoints[i];
            town.side = t.side;
            town.value = t.value;
            // The road starts with the town itself, so its own ratio counts in the average taken
            // along its road.
            town.road[0] = i;
            town.roadCount = 1;
            for (int32_t n : t.neighbours) town.road[town.roadCount++] = n;
            // Blue towns must come first in a list: the front lies between index blueTownCount - 1
            // and index blueTownCount.
            if (t.side == 2) ++state->blueTownCount;
        }
        // Blanks the entry behind the last town. Without this a short list set after a longer one
        // would be followed by a town of the old list.
        state->towns[state->townCount] = mp::TownEntry();
    }
    void Losses(int32_t i, int32_t plane, int32_t armour, int32_t rail, int32_t level = 0) {
        state->towns[i].planeLosses = plane;
        state->towns[i].armourLosses = armour;
        state->towns[i].railLosses = rail;
        state->towns[i].level = level;
    }
    std::unique_ptr<mp::CampaignState> state;
};

TEST(VuskTownPoints, PercentForLevel) {
    // The percentage climbs in ever smaller steps: 5 a level up to 12 (60), 3 up to 17 (75), 2 up
    // to 25 (91), then 1 until 100 is reached at 34, where it stays. Levels below 0 count as 0.
    const int32_t cases[][2] = {{-3, 0}, {0, 0},   {1, 5},   {12, 60}, {13, 63}, {16, 72},  {17, 75},
                                {25, 91}, {26, 92}, {33, 99}, {34, 100}, {35, 100}, {40, 100}};
    for (const auto& c : cases) EXPECT_EQ(mp::PercentForLevel(c[0]), c[1]) << c[0];
}

TEST_F(VuskTownFront, PointsForLevel) {
    // With MPD 1 the value is 10 * x up to 10, jumps to 5000 + 250 * (x - 10) up to 30, goes on at
    // 10 a level up to 70 and is 15000 at 71. The result is divided by MPD as an integer: 5250 / 4
    // = 1312. The rows sit on both sides of each jump.
    const struct {
        int32_t mpd, x, points;
    } cases[] = {
        {1, -2, -20}, {1, 10, 100},   {1, 11, 5250}, {1, 30, 10000}, {1, 31, 10010},
        {1, 70, 10400}, {1, 71, 15000}, {4, 11, 1312}, {4, 71, 3750},  {3, 10, 33},
    };
    for (const auto& c : cases) {
        TheConf.MPD = c.mpd;
        EXPECT_EQ(mp::PointsForLevel(c.x), c.points) << c.mpd << " " << c.x;
    }
    TheConf.MPD = 3;
    // PointsBetween(1, 10) is the gain from level 10 to 11: 5250 / 3 = 1750 less 100 / 3 = 33, so
    // 1717. Subtracting first would give 5150 / 3 = 1716.
    EXPECT_EQ(mp::PointsBetween(1, 10), 1750 - 33) << "each divided before the subtraction";
}

TEST_F(VuskTownFront, TownsBought) {
    SetTowns({{0, 0, 10, {}}, {0, 1, 10, {}}, {0, 2, 10, {}}});
    // Towns are bought in list order until the next one costs more than is left: 25 pays for two
    // towns at 10, and the remaining 5 buys nothing.
    EXPECT_EQ(mp::TownsBought(*state, 25), 2);
    EXPECT_EQ(mp::TownsBought(*state, 30), 3);
    EXPECT_EQ(mp::TownsBought(*state, 9), 0);
    EXPECT_EQ(mp::TownsBought(*state, -5), 0);
    SetTowns({{0, 0, 10, {}}, {0, 1, 30, {}}, {0, 2, 5, {}}});
    EXPECT_EQ(mp::TownsBought(*state, 15), 1) << "the cheap third town is not bought past the dear second";
}

TEST_F(VuskTownFront, UpdateTownPoints) {
    // F = 2: T0 and T1 Blue, the rest Red.
    SetTowns({
        {2, 0, 10, {}},
        {2, 20000, 10, {0, 3}},  // F - 1; T0 is its Blue neighbour, T3 a Red one (no case)
        {1, 30000, 10, {4}},     // F; T4 its Red neighbour
        {1, 45000, 10, {}},      // 25,000 off the front
        {1, 50000, 10, {}},
        {1, 26000, 10, {}},  // 6,000 off
        {1, 32000, 10, {}},  // 12,000 off
        {1, 37000, 10, {}},  // 17,000 off
    });
    // The same losses weigh less further from the front. Planes count 1 level per 20 at 6,000 off,
    // per 30 at 12,000, per 40 at 17,000 and per 50 beyond, so 200, 300 and 400 planes at T5, T6
    // and T7 all give level 10. Distances are measured from T1 at 20,000.
    Losses(0, 100, 40, 0);
    Losses(1, 0, 0, 200, 13);
    Losses(3, 400, 0, 0);
    Losses(4, 0, 8, 0);
    Losses(5, 200, 0, 0);
    Losses(6, 300, 0, 0);
    Losses(7, 400, 0, 0);
    mp::UpdateTownPoints(*state);
    const int32_t expected[][2] = {
        {7500, 150},   // Blue neighbour: PFL(10 + 10), PFL(45) - PFL(30)
        {163, 14099},  // front, level 13: 100 + 63, 8650 + 5449
        {0, 6250},     // front without losses: PFL(15) - PFL(0)
        {80, 5900},    // far: PFL(8), PFL(14) - PFL(10)
        {20, 7210},    // Red neighbour: PFL(2), PFL(19) - PFL(4)
        {100, 7400},   // below 10,000: PFL(10), PFL(20) - PFL(10)
        {100, 6650},   // below 15,000: PFL(10), PFL(17) - PFL(10)
        {100, 6150},   // below 20,000: PFL(10), PFL(15) - PFL(10)
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(state->towns[i].dailyPoints, expected[i][0]) << i;
        EXPECT_EQ(state->towns[i].levelPoints, expected[i][1]) << i;
    }
    // 7500 + 163 for the two Blue towns; 0 + 80 + 20 + 3 * 100 for the six Red ones. Day points
    // are these sums in thousands, rounded: 7663 gives 8 and 400 gives 0.
    EXPECT_EQ(state->blueTownSum, 7663);
    EXPECT_EQ(state->redTownSum, 400);
    EXPECT_EQ(state->blueDayPoints, 8);
    EXPECT_EQ(state->redDayPoints, 0);
}

TEST_F(VuskTownFront, DayPointsRound) {
    TheConf.MPD = 5;
    SetTowns({{2, 0, 10, {}}, {1, 1000, 10, {}}});
    Losses(0, 0, 40, 0);  // front: PFL(20) / 5 = 1500
    Losses(1, 0, 38, 0);  // front: PFL(19) / 5 = 1450
    mp::UpdateTownPoints(*state);
    EXPECT_EQ(state->blueTownSum, 1500);
    EXPECT_EQ(state->blueDayPoints, 2);
    EXPECT_EQ(state->redTownSum, 1450);
    EXPECT_EQ(state->redDayPoints, 1);
}

TEST_F(VuskTownFront, AveragesAndPressure) {
    // F = 1: T1's road holds itself, a Red town, a Blue town and both rears.
    SetTowns({{2, 0, 10, {1, 2}}, {1, 1000, 10, {2, 0, 4, 5}}, {1, 2000, 10, {}}, {1, 3000, 10, {}}});
    // A town's ratio is (otherShotDown + 1) / (ownShotDown + 1) in percent, held at 100. The added
    // ones keep a town with no losses from dividing by zero.
    state->towns[1].ownShotDown = 3;
    state->towns[1].otherShotDown = 1;  // 2 / 4: 50
    state->towns[2].ownShotDown = 0;
    state->towns[2].otherShotDown = 5;  // 6 / 1, held at 1: 100
    state->towns[0].ownShotDown = 1;
    state->towns[0].otherShotDown = 0;  // 1 / 2: 50
    int32_t red = -1, blue = -1;
    mp::NeighbourTownAverages(*state, red, blue);
    // The mean of T1 (50) and T2 (100). T0 is on the same road but Blue, so it is left out.
    EXPECT_EQ(red, 75);
    EXPECT_EQ(blue, 50) << "T0 alone: its Red neighbours do not count";

    // Where the day's points fall short of today's, the part of the gap that the average leaves
    // open is added: 10 + (40 - 10) * (100 - 50) / 100 = 25. An average of 100 adds nothing, and
    // in the last row there is no gap to fill.
    const struct {
        int32_t today, day, average, after;
    } cases[] = {{40, 10, 50, 25}, {40, 10, 100, 10}, {40, 10, 0, 40}, {5, 10, 0, 10}};
    for (const auto& c : cases) {
        state->todayRedPoints = c.today;
        state->redDayPoints = c.day;
        // T1 alone on its road: its ratio is the Red average.
        state->towns[1].roadCount = 1;
        // Picks counts that yield the wanted ratio: 10 / 1 held at 100, 2 / 4 for 50, and -1 to
        // bring the numerator to 0.
        state->towns[1].otherShotDown = c.average == 100 ? 9 : c.average == 50 ? 1 : -1;
        state->towns[1].ownShotDown = c.average == 100 ? 0 : c.average == 50 ? 3 : 0;
        state->todayBluePoints = 0;
        mp::ApplyTownPressure(*state);
        EXPECT_EQ(state->redDayPoints, c.after) << c.today << " " << c.day << " " << c.average;
    }

    SetTowns({{1, 0, 10, {}}});
    mp::NeighbourTownAverages(*state, red, blue);
    EXPECT_EQ(blue, 0) << "no Blue town";
    EXPECT_EQ(red, 100);
    SetTowns({{2, 0, 10, {}}});
    mp::NeighbourTownAverages(*state, red, blue);
    EXPECT_EQ(red, 0) << "no Red town";
}

TEST_F(VuskTownFront, FirstRunOfACampaign) {
    SetTowns({{0, 0, 10, {}}, {0, 20000, 10, {}}, {0, 40000, 10, {}}});
    dir.Write("camp/Airfields.dat", "A:1\n");
    state->calendar.SetDate(10622);
    mp::SchedulePoints schedule;
    // At 10 a town, 25 points make T0 and T1 Blue, and the 10 of firstDay stand for one town.
    schedule.untilToday = 25;
    schedule.firstDay = 10;
    mp::CloseDayAndSetSides(*state, schedule);
    // With no History.dat there is no earlier day to close, so the new file has a date and a
    // header but no result line.
    EXPECT_EQ(dir.Read("camp/History.dat"), "10622\r\n[History]\r\n");
    EXPECT_EQ(ReadLf("camp/Losses.dat"), "T0 0 0 0 0 0 0\nT1 0 0 0 0 0 0\nT2 0 0 0 0 0 0\n");
    EXPECT_FALSE(dir.Exists("camp/Airfields.dat"));
    EXPECT_EQ(state->historyDate, 10622);
    EXPECT_EQ(state->blueTownCount, 2);
    EXPECT_EQ(state->redTownCount, 1);
    EXPECT_EQ(state->towns[1].side, 2);
    EXPECT_EQ(state->towns[2].side, 1);
    EXPECT_EQ(state->blueTownsFirstDay, 1);
    EXPECT_EQ(state->blueTownsBySchedule, 2);
}

TEST_F(VuskTownFront, NextDayClosesTheLastOne) {
    SetTowns({{0, 0, 10, {}}, {0, 20000, 10, {}}, {0, 40000, 10, {}}});
    dir.Write("camp/History.dat", "10624\r\n[History]\r\n");
    dir.Write("camp/Losses.dat", "T0 3 1 20 200 0 0\r\nT1 0 0 0 0 0 0\r\n");
    dir.Write("camp/Airfields.dat", "A:1\n");
    state->calendar.SetDate(10625);
    state->todayRedPoints = 5;
    mp::SchedulePoints schedule;
    // The closed day needs its own split of the towns before its losses can be turned into points,
    // so 15 buys T0 alone for that pass.
    schedule.untilHistory = 15;  // Blue holds T0 on the day closed
    schedule.untilToday = 25;
    schedule.firstDay = 10;
    mp::CloseDayAndSetSides(*state, schedule);
    // The closed day: T0 (Blue, at the front) produced PFL(200/20 + 20/2) =
    // 7,500, which is 8 day points; Red's shortfall is covered by its
    // average of 100.
    EXPECT_EQ(dir.Read("camp/History.dat"), "10625\r\n[History]\r\n10624 8 0\r\n");
    EXPECT_EQ(ReadLf("camp/Losses.dat"), "T0 0 0 0 0 0 0\nT1 0 0 0 0 0 0\nT2 0 0 0 0 0 0\n");
    EXPECT_FALSE(dir.Exists("camp/Airfields.dat"));
    EXPECT_EQ(state->towns[0].planeLosses, 0) << "the second pass read the new Losses.dat";
    EXPECT_EQ(state->blueHistorySum, 8);
    // Blue's 25 points less the 8 its towns produced buy one town.
    EXPECT_EQ(state->blueTownCount, 1);
    EXPECT_EQ(state->redTownCount, 2);
    EXPECT_EQ(state->blueTownsBySchedule, 2);
    EXPECT_EQ(state->blueTownsFirstDay, 1);

    // Again on the same day: one pass, nothing written.
    dir.Write("camp/Losses.dat", "T0 1 1 1 1 1 1\r\n");
    dir.Write("camp/Airfields.dat", "A:1\n");
    mp::CloseDayAndSetSides(*state, schedule);
    EXPECT_EQ(dir.Read("camp/Losses.dat"), "T0 1 1 1 1 1 1\r\n");
    EXPECT_TRUE(dir.Exists("camp/Airfields.dat"));
    EXPECT_EQ(dir.Read("camp/History.dat"), "10625\r\n[History]\r\n10624 8 0\r\n");
    EXPECT_EQ(state->blueTownCount, 1);
}

TEST_F(VuskTownFront, Failures) {
    SetTowns({{0, 0, 10, {}}, {0, 20000, 10, {}}});
    state->calendar.SetDate(10622);
    const struct {
        const char* why;
        // Each side must keep at least one town: 9 is below the price of the first, and 20 pays
        // for both.
        int32_t untilToday;
        std::string log;
        int code;
    } cases[] = {
        {"Blue's points buy no town", 9, "No Blue cites left\n", -1},
        {"Blue's points buy every town", 20, "No Red cites left\n", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptied per case so that the comparison below sees just this case's message.
        dir.Write("Vusk.log", "");
        mp::SchedulePoints schedule;
        schedule.untilToday = c.untilToday;
        UX7_EXPECT_EXIT(mp::CloseDayAndSetSides(*state, schedule), ExitCode(c.code), "");
        EXPECT_EQ(Log(), c.log);
    }

    // A History.dat that cannot be written would leave the day open for
    // every later run.
    dir.Write("Vusk.log", "");
    TheConf.campaignDir = "missing/";
    UX7_EXPECT_EXIT(mp::CloseDayAndSetSides(*state, mp::SchedulePoints{0, 15, 10}), ExitCode(-101), "");
    EXPECT_EQ(Log(), "Can't write missing/History.dat\nHistory.dat: the day could not be closed\n");
}

}  // namespace
