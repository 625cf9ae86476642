// The time of the stand-ins: the system's steady clock, or while a test runs
// its test clock (W32_SetTestClock, platform/Win32Test.h) a clock that moves
// only when the test moves it. The DirectSound stand-in's run-time devices
// read it for their play and capture cursors, and the multimedia timers made
// here fall due by it: Linux's timeSetEvent, and the 64-bit Windows test
// build's while the test clock runs.
//
// A timer is a thread of its own that calls its callback every 'delay'
// milliseconds (once for a one-shot timer) until it is killed; killing waits
// for a callback that is running, unless the callback kills its own timer.
// On the system's clock the next call is due one period after the previous
// one was due, and a late callback is not repeated to catch up. On the test
// clock every call falls due at its time as the clock passes it, and
// W32_AdvanceTestClock returns once those calls have run.
#pragma once

#include "platform/Multimedia.h"

#include <chrono>
#include <cstdint>

namespace platform {

// Never runs back, also when a test clock ends.
std::chrono::steady_clock::time_point StandInNow();

// The test clock's tick count when it runs (GetTickCount's answer).
bool TestClockTicks(uint32_t& ticks);
bool TestClockRunning();

// A timer on the stand-ins' clock: its identifier (never 0, and above the
// small numbers Windows gives its own timers), or 0 without a callback or a
// delay.
UINT StandInTimerSet(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic);
// False when no such timer lives.
bool StandInTimerKill(UINT timerId);
int StandInTimerCount();

}  // namespace platform
