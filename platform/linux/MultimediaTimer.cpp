// Windows multimedia timers on Linux: the stand-ins' timers (StandInClock.h),
// one thread per timer.
#include "StandInClock.h"

#include "platform/Multimedia.h"
#include "platform/Win32Test.h"

#include <atomic>

namespace {

std::atomic<bool> timersAvailable{true};

}  // namespace

extern "C" {

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (!timersAvailable) return 0;
    return platform::StandInTimerSet(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId) {
    return platform::StandInTimerKill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

void W32_SetTimersAvailable(int available) { timersAvailable = available != 0; }

int W32_LiveTimers(void) { return platform::StandInTimerCount(); }

}  // extern "C"
