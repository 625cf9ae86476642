/*
 * Drives the game and real clocks by hand and checks the time read from them. A first argument of
 * 0 picks game time and 1 picks the real time stamped for the frame; TimeDelta also moves the
 * caller's stamp up to now.
 */
#include "foundation/sys/EngineTime.h"

#include "platform/Qmx.h"

#include <gtest/gtest.h>

TEST(EngineTime, DeltaMovesTheStampOnlyForward) {
    QMX_SetGameTime(1000);
    struct Case {
        int64_t stamp;
        int64_t delta;
        int64_t stampAfter;
    };
    const Case cases[] = {
        {400, 600, 1000},
        {-5, 1005, 1000},
        {999, 1, 1000},
        {1000, 0, 1000},  // equal to now: no time passed
        {1500, 0, 1500},  // in the future: kept
    };
    for (const Case& c : cases) {
        int64_t stamp = c.stamp;
        EXPECT_EQ(TimeDelta(0, &stamp), c.delta) << c.stamp;
        EXPECT_EQ(stamp, c.stampAfter) << c.stamp;
    }
}

TEST(EngineTime, RealTimeIsTheFramesStamp) {
    QMX_FreezeRealTime(1, 5000);
    // The clock must be frozen before stamping, because TimeNow(1) returns the stamped value, not
    // the running clock.
    StampFrameRealTime();
    QMX_FreezeRealTime(1, 6000);  // the clock moves on; the frame keeps its stamp
    EXPECT_EQ(FrameRealTime, 5000);
    EXPECT_EQ(TimeNow(1), 5000);
    int64_t stamp = 4200;
    EXPECT_EQ(TimeDelta(1, &stamp), 800);
    EXPECT_EQ(stamp, 5000);
    StampFrameRealTime();
    EXPECT_EQ(TimeNow(1), 6000);
    QMX_FreezeRealTime(0, 0);
}

TEST(EngineTime, GameTimeComesFromTheGameClock) {
    // Too big for 32 bits, so a narrowed time would fail here.
    QMX_SetGameTime(123456789012LL);
    EXPECT_EQ(TimeNow(0), 123456789012LL);
    QMX_AdvanceGameTime(10);
    int64_t stamp = 123456789012LL;
    EXPECT_EQ(TimeDelta(0, &stamp), 10);
}
