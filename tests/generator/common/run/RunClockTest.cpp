/*
 * Checks where a run gets its random seed and its time: from the tick count and the system clock,
 * or from two environment variables that override them. The fixture clears both variables around a
 * test, and the tests then set the clock or a variable and compare the value returned with what
 * reached the log.
 */
#include "common/run/RunClock.h"
#include "common/run/RunLog.h"
#include "qarn/run/RunSeed.h"

#include "fixtures/QarnFixture.h"

#include "platform/CrtRand.h"
#include "platform/Win32Test.h"

#include "TestEnv.h"

#include <cstdlib>

namespace {

class RunClockTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        // Values set outside the test program would otherwise override the tick counts the tests
        // set.
        testhost::UnsetEnv("UX7_GEN_SEED");
        testhost::UnsetEnv("UX7_GEN_TIME");
    }
    void TearDown() override {
        testhost::UnsetEnv("UX7_GEN_SEED");
        testhost::UnsetEnv("UX7_GEN_TIME");
        W32_SetTickCount(0, 0);
        QarnTest::TearDown();
    }
};

TEST_F(RunClockTest, SeedIsTheTickCountAndIsLoggedAsTheTargetPrintsIt) {
    const struct {
        uint32_t ticks;
        const char* line;
    } cases[] = {
        {0u, "seed: 0\n"},
        {123456u, "seed: 123456\n"},
        {0x7fffffffu, "seed: 2147483647\n"},
        {0x80000000u, "seed: -2147483648\n"},  // a long of 32 bits, as on the target
        {0xffffffffu, "seed: -1\n"},
    };
    for (const auto& c : cases) {
        // Log() is compared as a whole, so the previous case's line has to go first.
        dir.Write("Qarn.log", "");
        W32_SetTickCount(1, c.ticks);
        EXPECT_EQ(SeedAndLogRun(), c.ticks);
        EXPECT_EQ(Log(), c.line);
        CrtSrand(c.ticks);
        const int expected = CrtRand();
        // The draw above moved the sequence on; only a new seeding with the same ticks can make
        // the next draw equal the first one.
        SeedAndLogRun();
        EXPECT_EQ(CrtRand(), expected) << "the sequence starts from the seed";
    }
}

TEST_F(RunClockTest, EnvironmentFixesTheSeed) {
    // The tick count differs from both variables' values, so the result shows which source was
    // used.
    W32_SetTickCount(1, 999);
    testhost::SetEnv("UX7_GEN_SEED", "4294967295");
    // The largest seed 32 bits can hold; one more is refused in the next test.
    EXPECT_EQ(RunSeed(), 4294967295u);
    testhost::SetEnv("UX7_GEN_SEED", "17");
    EXPECT_EQ(SeedRunRandom(), 17u);
    EXPECT_EQ(SeedRunRandom(), 17u) << "every seeding of the run uses it";
    // A valid override is not reported, and these two calls do not log the seed.
    EXPECT_EQ(Log(), "");
}

TEST_F(RunClockTest, UnreadableSeedIsReportedAndTheClockUsed) {
    W32_SetTickCount(1, 999);
    for (const char* bad : {"", "12a", "-5", "4294967296"}) {
#ifdef _WIN32
        if (!*bad) continue;  // Windows has no empty variable: setting one to "" removes it
#endif
        dir.Write("Qarn.log", "");
        testhost::SetEnv("UX7_GEN_SEED", bad);
        EXPECT_EQ(RunSeed(), 999u) << bad;
        EXPECT_EQ(Log(), std::string("Ignored UX7_GEN_SEED=") + bad + ": not a valid value\n");
    }
}

TEST_F(RunClockTest, UtcDatesFromSeconds) {
    const struct {
        int64_t seconds;
        UtcTime t;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2}},      // a leap day of a century
        {1103279405, {2004, 12, 17, 10, 30, 5, 5}},  // a Friday
        {-1, {1969, 12, 31, 23, 59, 59, 3}},
    };
    for (const auto& c : cases) {
        // Weekdays count from Sunday as 0. For 1103279405 the days are 12769 with 37805 seconds
        // left, which is 10:30:05; 12769 leaves 1 when divided by 7, and a day after Thursday is
        // Friday, 5.
        UtcTime t = UtcTimeFromSeconds(c.seconds);
        EXPECT_EQ(t.year, c.t.year) << c.seconds;
        EXPECT_EQ(t.month, c.t.month) << c.seconds;
        EXPECT_EQ(t.day, c.t.day) << c.seconds;
        EXPECT_EQ(t.hour, c.t.hour) << c.seconds;
        EXPECT_EQ(t.minute, c.t.minute) << c.seconds;
        EXPECT_EQ(t.second, c.t.second) << c.seconds;
        EXPECT_EQ(t.weekday, c.t.weekday) << c.seconds;
    }
}

TEST_F(RunClockTest, EnvironmentFixesTheClock) {
    // The same moment in the three accepted forms: seconds since 1970, and a date and time joined
    // by a T or a blank.
    for (const char* fixed : {"1103279405", "2004-12-17T10:30:05", "2004-12-17 10:30:05"}) {
        testhost::SetEnv("UX7_GEN_TIME", fixed);
        UtcTime t = RunUtcTime();
        EXPECT_EQ(t.year, 2004) << fixed;
        EXPECT_EQ(t.month, 12) << fixed;
        EXPECT_EQ(t.day, 17) << fixed;
        EXPECT_EQ(t.hour, 10) << fixed;
        EXPECT_EQ(t.minute, 30) << fixed;
        EXPECT_EQ(t.second, 5) << fixed;
    }
    testhost::SetEnv("UX7_GEN_TIME", "2004-02-30T10:00:00");
    UtcTime now = RunUtcTime();
    // The real clock has no fixed value to compare with, so a lower bound on the year has to tell
    // it from the 2004 of the refused text.
    EXPECT_GE(now.year, 2020) << "an impossible date falls back to the real clock";
    EXPECT_EQ(Log(), "Ignored UX7_GEN_TIME=2004-02-30T10:00:00: not a valid value\n");
}

}  // namespace
