// Test controls of the Linux display stand-in (Display.h).
#pragma once

#include "platform/Display.h"

#ifdef __cplusplus
extern "C" {
#endif

// One mode of the fake display. 'flags' is given back in dmDisplayFlags so
// that a test can tell records of the same size apart. 'testResult' answers
// a CDS_TEST of the mode at its own frequency, 'defaultRateResult' one at
// frequency 0 (the driver's default rate; the first mode of a size decides).
typedef struct W32_DisplayMode {
    DWORD width;
    DWORD height;
    DWORD bits;
    DWORD frequency;
    DWORD flags;
    LONG testResult;
    LONG defaultRateResult;
} W32_DisplayMode;

// The modes in enumeration order, and which one is current (also the
// registry mode). count 0 leaves no mode at all.
void W32_SetDisplayModes(const W32_DisplayMode* modes, int count, int current);
// Back to the built-in list: 640x480, 800x600, 1024x768 (32 bits; 1024x768
// at 60 and 85 Hz), the last at 60 Hz current.
void W32_ResetDisplay(void);
// Result of the next real (non-test) switches; DISP_CHANGE_SUCCESSFUL by
// default. A successful switch makes the record's size current.
void W32_SetDisplayChangeResult(LONG result);
// Real switches so far and the record of the last one (null mode: zeroed).
int W32_DisplayChangeCount(void);
DEVMODEA W32_LastDisplayChange(void);

#ifdef __cplusplus
}
#endif
