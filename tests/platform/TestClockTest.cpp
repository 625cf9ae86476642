// The test clock of the platform layer: the tick count and the multimedia
// timers made while it runs keep to it, on Linux's stand-ins as in the
// 64-bit Windows build's switches.
#include "platform/Multimedia.h"
#include "platform/Win32.h"
#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// What a timer's callbacks saw: the tick count, and whether they ran on
// another thread than the test's.
struct Calls {
    std::mutex lock;
    std::vector<DWORD> ticks;
    bool onTheTestThread = false;
    std::thread::id test = std::this_thread::get_id();

    std::vector<DWORD> seen() {
        std::lock_guard<std::mutex> guard(lock);
        return ticks;
    }
};

void CALLBACK record(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    Calls* calls = reinterpret_cast<Calls*>(user);
    std::lock_guard<std::mutex> guard(calls->lock);
    calls->ticks.push_back(GetTickCount());
    if (std::this_thread::get_id() == calls->test) calls->onTheTestThread = true;
}

class TestClock : public ::testing::Test {
protected:
    void SetUp() override { W32_SetTestClock(1, 5000); }
    void TearDown() override { W32_SetTestClock(0, 0); }
};

TEST_F(TestClock, TheTickCountMovesOnlyWithTheClock) {
    EXPECT_EQ(GetTickCount(), 5000u);
    Sleep(5);
    EXPECT_EQ(GetTickCount(), 5000u);
    W32_AdvanceTestClock(1234);
    EXPECT_EQ(GetTickCount(), 6234u);
    // A fixed tick count comes first while it is set.
    W32_SetTickCount(1, 42);
    EXPECT_EQ(GetTickCount(), 42u);
    W32_SetTickCount(0, 0);
    EXPECT_EQ(GetTickCount(), 6234u);
}

TEST_F(TestClock, APeriodicTimerCallsAtEachOfItsTimesAsTheClockPassesThem) {
    Calls calls;
    const int before = W32_LiveTimers();
    const UINT id = timeSetEvent(50, 0, record, reinterpret_cast<DWORD_PTR>(&calls),
                                 TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(W32_LiveTimers(), before + 1);
    Sleep(80);  // the system's time does not count
    EXPECT_TRUE(calls.seen().empty());
    W32_AdvanceTestClock(49);
    EXPECT_TRUE(calls.seen().empty());
    W32_AdvanceTestClock(1);
    EXPECT_EQ(calls.seen(), (std::vector<DWORD>{5050}));
    // Several times in one move: each at its own time, all before it returns.
    W32_AdvanceTestClock(170);
    EXPECT_EQ(calls.seen(), (std::vector<DWORD>{5050, 5100, 5150, 5200}));
    EXPECT_EQ(GetTickCount(), 5220u);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(W32_LiveTimers(), before);
    W32_AdvanceTestClock(100);
    EXPECT_EQ(calls.seen().size(), 4u);
    EXPECT_FALSE(calls.onTheTestThread);
}

TEST_F(TestClock, AOneShotTimerCallsOnce) {
    Calls calls;
    const UINT id = timeSetEvent(30, 0, record, reinterpret_cast<DWORD_PTR>(&calls), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    W32_AdvanceTestClock(100);
    EXPECT_EQ(calls.seen(), (std::vector<DWORD>{5030}));
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
}

TEST_F(TestClock, TwoTimersCallInTheOrderOfTheirTimes) {
    Calls calls;
    const UINT slow = timeSetEvent(30, 0, record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC);
    W32_AdvanceTestClock(5);
    const UINT fast = timeSetEvent(20, 0, record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC);
    ASSERT_NE(slow, 0u);
    ASSERT_NE(fast, 0u);
    W32_AdvanceTestClock(60);  // to 5065
    EXPECT_EQ(calls.seen(), (std::vector<DWORD>{5025, 5030, 5045, 5060, 5065}));
    timeKillEvent(slow);
    timeKillEvent(fast);
}

TEST_F(TestClock, ATimerGoesOnByTheSystemsClockOnceTheTestClockStops) {
    Calls calls;
    const UINT id = timeSetEvent(10, 0, record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    W32_SetTestClock(0, 0);
    bool called = false;
    for (int i = 0; i < 6000 && !called; ++i) {  // a minute at most on a loaded machine
        Sleep(10);
        called = !calls.seen().empty();
    }
    EXPECT_TRUE(called);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
}

}  // namespace
