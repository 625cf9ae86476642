/*
 * Checks how a mission gets its start time, cloud type and cloud base from the slot of the day,
 * the weather code and the random generator. The order and number of draws matter as much as the
 * results, since whatever draws later depends on them. Seeds are therefore chosen so that the
 * first draw has a wanted remainder, and the draws made are counted. SetMissionTime is tried
 * through its effect on the record, PickWeather directly with a code and an hour.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskFixture.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/MissionTime.h"

#include "platform/CrtRand.h"

#include <memory>

namespace {

// Adds a new record to the common set-up, so each case starts from the record's default values.
class VuskMissionTime : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        mission = std::make_unique<mp::MissionRecord>();
    }
    std::unique_ptr<mp::MissionRecord> mission;
};

TEST_F(VuskMissionTime, NewRecord) {
    EXPECT_EQ(mission->TIME, 12.0);
    EXPECT_EQ(mission->CloudType, 1);
    EXPECT_EQ(mission->CloudHeight, 1000.0);
    EXPECT_EQ(mission->winter, 0);
    EXPECT_EQ(mission->redFlightCount + mission->blueFlightCount + mission->chiefCount + mission->staticCount, 0);
    // High indexes are read on purpose: defaults must reach far into the arrays, not just the
    // first elements.
    EXPECT_EQ(mission->redFlights[19].planes, 4);
    EXPECT_EQ(mission->chiefs[2999].side, 1);
    EXPECT_EQ(mission->statics[29999].heading, 360.0);
}

// The quarter from the first draw, the hour from the second, the weather
// from the third, the cloud base from the fourth.
TEST_F(VuskMissionTime, Draws) {
    // Time is counted in quarter hours: b is the first quarter of the slot and c their number, 40
    // divided by the missions a day but at least 1. Slot 2 of 3 has c 13 and b 28 + 2 x 13 = 54.
    // With more than 40 missions b stops at 67, which is 16:45.
    const struct {
        int32_t mpd, slot;
        int32_t b, c;
    } cases[] = {
        {1, 0, 28, 40}, {4, 0, 28, 10}, {4, 3, 58, 10}, {3, 2, 54, 13}, {41, 0, 28, 1}, {41, 40, 67, 1}, {50, 49, 67, 1},
    };
    for (const auto& c : cases) {
        for (unsigned seed : {1u, 2u, 3u, 77u}) {
            TheConf.MPD = c.mpd;
            TheConf.slot = c.slot;
            TheConf.dayWeather = 3;
            CrtSrand(seed);
            // The same seed is drawn by hand first, to know the values SetMissionTime is going to
            // see.
            const int32_t r1 = CrtRand(), r2 = CrtRand();
            // The third draw goes to the weather; it is passed over here to reach the fourth.
            CrtRand();
            const int32_t r4 = CrtRand();
            EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { EXPECT_EQ(mp::SetMissionTime(*mission), 1); }), 4);
            // Integer division gives the hour. For slot 0 of 4, remainders 7 and 5 give (5 + 28) /
            // 4 = 8 and (7 + 28) % 4 = 3, so 8.75. As hour and quarter come from separate draws, a
            // time can lie before the slot's first quarter: slot 2 of 3 starts at 13.50 but can
            // give 13.00.
            const double expected = (r2 % c.c + c.b) / 4 + 0.25 * ((r1 % c.c + c.b) % 4);
            EXPECT_EQ(mission->TIME, expected) << c.mpd << " " << c.slot;
            EXPECT_GE(mission->TIME, 7.0);
            EXPECT_LE(mission->TIME, 16.75);
            // Steps of 100 from 500 to 1500.
            EXPECT_EQ(mission->CloudHeight, 500.0 + 100.0 * (r4 % 11));
        }
    }
}

// Slot 0 of 4 covers quarters 28 to 37, whose hours are 7 to 9; slot 3 covers 58 to 67, hours 14
// to 16. With the quarter added, 9.75 and 16.75 are the latest times.
TEST_F(VuskMissionTime, TimeBandsOfTheSlots) {
    TheConf.MPD = 4;
    for (unsigned seed = 1; seed < 200; ++seed) {
        TheConf.slot = 0;
        CrtSrand(seed);
        mp::SetMissionTime(*mission);
        EXPECT_GE(mission->TIME, 7.0);
        EXPECT_LE(mission->TIME, 9.75);
        TheConf.slot = 3;
        mp::SetMissionTime(*mission);
        EXPECT_GE(mission->TIME, 14.0);
        EXPECT_LE(mission->TIME, 16.75);
    }
    TheConf.MPD = 41;
    TheConf.slot = 0;
    mp::SetMissionTime(*mission);
    EXPECT_EQ(mission->TIME, 7.0) << "more than 40 a day: the slot alone fixes the time";
}

// Each distribution's ranges of the draw r = rand() % 40, tried at every r;
// the weather code and hour pick the distribution.
TEST_F(VuskMissionTime, PickWeatherDistributions) {
    const struct {
        int32_t code;
        double time;
        int distribution;
        // The cloud type expected for each r. Distributions 7 and 8 differ at r = 39 alone, 5
        // against 6, so a smaller sample of draws could miss a mix-up.
        int types[40];
    } cases[] = {
        {0, 12.0, 0, {}},
        {1, 12.0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {2, 12.0, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {3, 12.0, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {4, 12.0, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {5, 12.0, 5, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                      1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3}},
        {8, 8.0, 6, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                     1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3}},
        {6, 9.5, 7, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                     1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 5, 5, 5, 5}},
        {6, 16.0, 8, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                      1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 5, 5, 5, 6}},
    };
    for (const auto& c : cases) {
        for (int r = 0; r < 40; ++r) {
            int32_t type = -1;
            // The seed makes the first draw leave remainder r. One draw is expected even for
            // distribution 0, which gives 0 whatever is drawn.
            EXPECT_EQ(testdraws::DrawsMadeBy(testdraws::SeedForFirstDraw(r, 40), [&] { type = mp::PickWeather(c.code, c.time); }), 1);
            EXPECT_EQ(type, c.types[r]) << "distribution " << c.distribution << ", r " << r;
        }
    }
}

// The bands of the hours, on weather code 6 (distributions 5, 7, 3, 5, 8)
// at the draw r = 39: distribution 5 gives 3, 7 gives 5, 3 gives 2, 8 gives 6.
TEST_F(VuskMissionTime, PickWeatherBands) {
    // Times on both sides of each limit: a band includes its first hour and stops short of the
    // next, so 8.99 still belongs to the first and 9.0 to the second.
    const struct {
        double time;
        int32_t type;
    } cases[] = {{7.0, 3}, {8.99, 3}, {9.0, 5}, {10.99, 5}, {11.0, 2}, {12.99, 2}, {13.0, 3}, {15.99, 3}, {16.0, 6}};
    for (const auto& c : cases) {
        CrtSrand(testdraws::SeedForFirstDraw(39, 40));
        EXPECT_EQ(mp::PickWeather(6, c.time), c.type) << c.time;
    }
}

TEST_F(VuskMissionTime, WeatherCodeOutsideTheTable) {
    // The draw 39 gives a type above 0 in each distribution but 0, so the result 0 shows that no
    // other one was used. The draw is still made, which keeps the cloud base on the fourth.
    for (int32_t code : {-1, 19, 1000}) {
        int32_t type = -1;
        EXPECT_EQ(testdraws::DrawsMadeBy(testdraws::SeedForFirstDraw(39, 40), [&] { type = mp::PickWeather(code, 12.0); }), 1);
        EXPECT_EQ(type, 0) << code;
    }
}

}  // namespace
