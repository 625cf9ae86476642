/*
 * Pins the two routines that give a mission its hour and clouds: RandomizeWeather, steered by map,
 * season, night flag and op code, and SetMissionTime, steered by the sortie counters. Both draw
 * from a seeded random generator, so a test seeds it right before the call and then reads the
 * results off the mission record. Tables of fixed seeds pin exact values and the number of draws,
 * while loops over many seeds pin ranges and shares.
 */
#include "qarn/mission/Weather.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "fixtures/QarnFixture.h"
#include "fixtures/RandomDraws.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

class WeatherTest : public QarnTest {
protected:
    // The base class goes first here and last in TearDown, so the counters change only while its
    // set-up is in force. SortiesOverTheDay and EarliestAndLatestSorties overwrite them, and the
    // reset keeps their values out of the next test.
    void SetUp() override {
        QarnTest::SetUp();
        SortieOfDay = 0;
        SortiesPerDay = 1;
    }
    void TearDown() override {
        SortieOfDay = 0;
        SortiesPerDay = 1;
        QarnTest::TearDown();
    }
    // Fills only the inputs of RandomizeWeather. Time, cloud type and cloud height keep what the
    // previous call left, so a check is meaningful only after a new call. The map name is copied
    // with its terminator and has to fit mapName: "MoscowCrimea" takes 13 bytes.
    void Set(const char* map, int32_t winter, bool night, int32_t opCode) {
        std::strcpy(mission->mapName, map);
        mission->winter = winter;
        mission->night = night;
        mission->opCode = opCode;
    }
    // GoogleTest builds a new fixture object for each test, so no record is shared between tests,
    // but the loops inside one test reuse it.
    std::unique_ptr<MissionRecord> mission = std::make_unique<MissionRecord>();
};

TEST_F(WeatherTest, GoldenDraws) {
    const struct {
        unsigned seed;
        const char* map;
        int32_t winter;
        bool night;
        int32_t opCode;
        double time;
        int32_t cloudType;
        double cloudHeight;
        // The number of draws is part of the contract, since one draw more or less shifts every
        // later result of the same seed. Op code 88 takes a fifth draw, and Hawaii still takes
        // four although its clouds are fixed.
        int draws;
    } cases[] = {
        {2024, "Kursk", 0, false, 4, 5.5, 0, 900.0, 4},
        {31337, "Kursk", 0, false, 4, 5.5, 2, 700.0, 4},
        {90210, "Kursk", 0, false, 4, 15.75, 1, 800.0, 4},
        {4242, "Moscow", 1, false, 4, 10.75, 2, 1000.0, 4},
        {90210, "Kursk", 0, true, 4, 4.5, 1, 800.0, 4},
        {31337, "Stgrad", 0, false, 88, 6.75, 0, 1400.0, 5},
        {31337, "Crimea", 1, false, 4, 11.5, 1, 700.0, 4},
        {7, "Normandy", 0, false, 79, 21.0, 3, 1500.0, 4},
        {7, "Hawaii", 0, false, 100, 6.5, 0, 1500.0, 4},
        {12345, "Berlin", 0, false, 12, 5.0, 3, 900.0, 4},
        {12345, "Smolensk", 1, true, 12, 4.0, 3, 900.0, 4},
    };
    // Rows that share a seed show what one input changes: with 90210 over Kursk, night moves the
    // hour from 15.75 to 4.5 and leaves cloud type 1 at 800. Times are whole quarters, which a
    // double holds exactly, so plain equality works.
    for (const auto& c : cases) {
        const std::string where = std::string(c.map) + " seed " + std::to_string(c.seed);
        Set(c.map, c.winter, c.night, c.opCode);
        EXPECT_EQ(testdraws::DrawsMadeBy(c.seed, [&] { RandomizeWeather(*mission); }), c.draws) << where;
        EXPECT_EQ(mission->time, c.time) << where;
        EXPECT_EQ(mission->cloudType, c.cloudType) << where;
        EXPECT_EQ(mission->cloudHeight, c.cloudHeight) << where;
    }
}

TEST_F(WeatherTest, HoursAndCloudsForEverySeed) {
    for (unsigned seed = 0; seed < 3000; ++seed) {
        for (int32_t winter = 0; winter <= 1; ++winter) {
            Set("Kursk", winter, false, 4);
            CrtSrand(seed);
            RandomizeWeather(*mission);
            const double earliest = winter ? 7.0 : 5.0;
            const double latest = winter ? 14.75 : 16.75;
            ASSERT_GE(mission->time, earliest) << seed;
            ASSERT_LE(mission->time, latest) << seed;
            ASSERT_GE(mission->cloudHeight, 500.0);
            ASSERT_LE(mission->cloudHeight, 1500.0);
            ASSERT_EQ(static_cast<int>(mission->cloudHeight) % 100, 0);
        }
        Set("Kursk", 0, true, 4);
        CrtSrand(seed);
        RandomizeWeather(*mission);
        ASSERT_GE(mission->time, 0.0);
        ASSERT_LE(mission->time, 4.75);
        // The ice road codes override the season: these missions are set in winter, yet may start
        // at 6.0, an hour before the winter minimum of 7.0 checked above.
        for (int32_t ice : {87, 88}) {
            Set("Leningrad", 1, false, ice);
            CrtSrand(seed);
            RandomizeWeather(*mission);
            ASSERT_GE(mission->time, 6.0);
            ASSERT_LE(mission->time, 7.75);
        }
    }
}

TEST_F(WeatherTest, TablesByMapAndSeason) {
    // The share of each class over many seeds follows its table's counts out
    // of 40.
    const struct {
        const char* map;
        int32_t winter;
        int counts[kCloudClasses];
    } tables[] = {
        {"Kursk", 0, {12, 15, 8, 2, 1, 1, 1}},
        {"Kuban", 0, {12, 16, 8, 1, 1, 1, 1}},
        {"Crimea", 1, {12, 16, 8, 1, 1, 1, 1}},
        {"Kursk", 1, {12, 15, 8, 2, 1, 2, 0}},
        {"Moscow", 1, {12, 14, 8, 2, 2, 2, 0}},
        {"Berlin", 0, {12, 14, 8, 2, 2, 1, 1}},
        {"MoscowCrimea", 0, {12, 14, 8, 2, 2, 1, 1}},  // the central front is tested first
    };
    // One count out of 40 is a share of 0.025, or 1000 of these runs. The tolerance of 0.01 is
    // less than half of that, so a table that is off by a single count fails.
    const int runs = 40000;
    for (const auto& t : tables) {
        int seen[kCloudClasses] = {};
        Set(t.map, t.winter, false, 4);
        for (int seed = 0; seed < runs; ++seed) {
            CrtSrand(static_cast<unsigned>(seed) * 7919u);
            RandomizeWeather(*mission);
            ++seen[mission->cloudType];
        }
        for (int k = 0; k < kCloudClasses; ++k) {
            const double share = static_cast<double>(seen[k]) / runs;
            EXPECT_NEAR(share, t.counts[k] / 40.0, 0.01) << t.map << " winter " << t.winter << " class " << k;
            // The tolerance alone would let up to 400 hits pass for a class with count 0, so such
            // a class is checked exactly.
            if (t.counts[k] == 0) {
                EXPECT_EQ(seen[k], 0) << t.map << " class " << k;
            }
        }
    }
}

TEST_F(WeatherTest, NoBadWeatherAndHawaii) {
    for (unsigned seed = 0; seed < 2000; ++seed) {
        // The Moscow winter table gives classes 4 and 5 two counts each, so about one seed in ten
        // would break the limit of 3 without this setting. It is switched off again before Hawaii,
        // whose clear sky must not depend on it.
        Settings.NoBadWeather = true;
        Set("Moscow", 1, false, 4);
        CrtSrand(seed);
        RandomizeWeather(*mission);
        ASSERT_LE(mission->cloudType, 3) << seed;
        Settings.NoBadWeather = false;
        Set("Hawaii", 0, false, 100);
        CrtSrand(seed);
        RandomizeWeather(*mission);
        ASSERT_EQ(mission->cloudType, 0) << seed;
        ASSERT_EQ(mission->cloudHeight, 1500.0) << seed;
    }
}

// The first hour is 7 plus flown * 10 / perDay in whole numbers: 4 of 8 gives 7 + 5 = 12, where
// four steps of the logged interval 1 would give only 11. Cloud types above 2 come back as 2,
// lower ones stay. Op codes 264 and 262 end at fixed times, yet the log shows 8.75, the drawn time
// before it is replaced.
TEST_F(WeatherTest, SortiesOverTheDay) {
    const struct {
        int32_t flown, perDay;
        unsigned seed;
        int32_t opCode;
        double time;
        int32_t cloudIn, cloudOut;
        const char* log;
    } cases[] = {
        {0, 3, 7, 100, 8.5, 5, 2, "flown:0 (3) mintime:7 interval: 3 thetime; 8.500000\n"},
        {1, 3, 7, 100, 11.5, 1, 1, "flown:1 (3) mintime:10 interval: 3 thetime; 11.500000\n"},
        {2, 3, 7, 100, 14.5, 2, 2, "flown:2 (3) mintime:13 interval: 3 thetime; 14.500000\n"},
        {4, 8, 7, 100, 12.5, 6, 2, "flown:4 (8) mintime:12 interval: 1 thetime; 12.500000\n"},
        {0, 1, 99, 264, 8.0, 3, 2, "flown:0 (1) mintime:7 interval: 10 thetime; 8.750000\n"},
        {0, 1, 99, 262, 5.9, 0, 0, "flown:0 (1) mintime:7 interval: 10 thetime; 8.750000\n"},
        {0, 0, 99, 100, 8.75, 0, 0, "flown:0 (0) mintime:7 interval: 10 thetime; 8.750000\n"},  // no day of 0
    };
    for (const auto& c : cases) {
        // The expected text is a single line, so the log of the previous case has to go first.
        std::remove("Qarn.log");
        SortieOfDay = c.flown;
        SortiesPerDay = c.perDay;
        mission->opCode = c.opCode;
        mission->cloudType = c.cloudIn;
        int32_t result = 0;
        EXPECT_EQ(testdraws::DrawsMadeBy(c.seed, [&] { result = SetMissionTime(*mission); }), 2);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(mission->time, c.time) << c.flown << "/" << c.perDay;
        EXPECT_EQ(mission->cloudType, c.cloudOut);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(WeatherTest, EarliestAndLatestSorties) {
    SortiesPerDay = 3;
    for (int32_t flown = 0; flown < 3; ++flown) {
        SortieOfDay = flown;
        double low = 99.0, high = 0.0;
        for (unsigned seed = 0; seed < 500; ++seed) {
            CrtSrand(seed);
            SetMissionTime(*mission);
            low = std::min(low, mission->time);
            high = std::max(high, mission->time);
        }
        // The seeds must reach both ends exactly. With interval 3 the second sortie runs from 10.0
        // to 12.75, a quarter short of the third one's start at 13.0, so the windows never
        // overlap.
        EXPECT_EQ(low, 7.0 + 3 * flown);
        EXPECT_EQ(high, 7.0 + 3 * flown + 2.75) << "0 to 2 whole hours and a quarter";
    }
    SortiesPerDay = 8;
    SortieOfDay = 0;
    for (unsigned seed = 0; seed < 200; ++seed) {
        CrtSrand(seed);
        SetMissionTime(*mission);
        ASSERT_LE(mission->time, 7.75) << "interval 1: a random quarter only";
    }
}

}  // namespace
