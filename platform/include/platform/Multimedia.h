// Windows multimedia calls: the periodic timer of the sound engine's stream
// service.
//
// On Windows this is <mmsystem.h> (winmm). Elsewhere a timer is a thread of
// its own that calls the callback every 'delay' milliseconds until
// timeKillEvent, which stops it and waits for a callback that is running to
// finish; the next call is due one period after the previous one was due (a
// late callback is not repeated to catch up).
#pragma once

#include "platform/Win32.h"

#ifdef _WIN32

#include <mmsystem.h>

#else

#ifdef __cplusplus
extern "C" {
#endif

typedef UINT MMRESULT;
typedef void (*LPTIMECALLBACK)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                               DWORD_PTR reserved2);

#define TIMERR_NOERROR 0
#define MMSYSERR_INVALPARAM 11
#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000

// The timer's identifier, or 0 when it cannot be made.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
MMRESULT timeKillEvent(UINT timerId);

#ifdef __cplusplus
}
#endif

#endif
