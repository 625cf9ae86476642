// The Win32 display-settings calls (listing and switching screen modes).
//
// On Windows this is <windows.h>. On Linux the stand-in lists a fake set of
// modes (DisplayTest.h) and never changes the real display.
#pragma once

#include "platform/Win32.h"

#ifndef _WIN32

#ifdef __cplusplus
extern "C" {
#endif

// The fields of DEVMODEA that display switching uses, with their names.
typedef struct DEVMODEA {
    CHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmDisplayOrientation;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
} DEVMODEA;

#define DM_DISPLAYORIENTATION 0x00000080u
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFLAGS 0x00200000u
#define DM_DISPLAYFREQUENCY 0x00400000u

#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)

#define CDS_UPDATEREGISTRY 0x00000001u
#define CDS_TEST 0x00000002u
#define CDS_FULLSCREEN 0x00000004u

#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

// Mode number n of the display (null device: the default display), or the
// current (ENUM_CURRENT_SETTINGS) or registry (ENUM_REGISTRY_SETTINGS) mode.
// FALSE past the last mode.
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeNumber, DEVMODEA* mode);
// With CDS_TEST only tests the mode; with a null mode returns to the
// registry mode.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

#ifdef __cplusplus
}
#endif

#endif
