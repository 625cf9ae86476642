// The 64-bit Windows build, which is not a deliverable but runs the tests
// under Wine, takes the Win32 calls below through switches of its own
// (platform/windows/TestSeams.cpp), so that a test can put the Linux build's
// stand-ins in the system's place with the same controls
// (platform/Win32Test.h, MultimediaTest.h, DirectSoundTest.h):
// - LoadLibraryA, GetProcAddress, FreeLibrary: "dsound.dll" and "eax.dll"
//   are the system's until a test chooses the DirectSound stand-in
//   (dsx::UseMemoryDevice); then they are the stand-in's simulated modules,
//   until dsx::ResetMemoryDevice. Every other name is the system's. The
//   references taken on the two names are counted either way.
// - GetTickCount: the system's, or the count a test fixed.
// - timeSetEvent, timeKillEvent: the system's timers, refused while a test
//   says so; the live ones are counted.
// - Beep: recorded, then the system's.
// - The wave-input and mixer calls: always the stand-in's memory mixer,
//   which has no device until a test gives it a script.
// The calls are renamed by the macros at the end; the i686 build, the
// deliverable, has none of this and calls the system directly.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

#ifdef __cplusplus
extern "C" {
#endif

HMODULE ux7seam_LoadLibraryA(LPCSTR name);
FARPROC ux7seam_GetProcAddress(HMODULE module, LPCSTR name);
BOOL ux7seam_FreeLibrary(HMODULE module);
DWORD ux7seam_GetTickCount(void);
BOOL ux7seam_Beep(DWORD frequency, DWORD durationMs);
MMRESULT ux7seam_timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
MMRESULT ux7seam_timeKillEvent(UINT timerId);

MMRESULT ux7seam_waveInOpen(LPHWAVEIN waveIn, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags);
MMRESULT ux7seam_waveInClose(HWAVEIN waveIn);
UINT ux7seam_mixerGetNumDevs(void);
MMRESULT ux7seam_mixerGetID(HMIXEROBJ object, UINT* mixerId, DWORD flags);
MMRESULT ux7seam_mixerOpen(LPHMIXER mixer, UINT mixerId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT ux7seam_mixerClose(HMIXER mixer);
MMRESULT ux7seam_mixerGetDevCapsA(UINT_PTR mixerId, LPMIXERCAPSA caps, UINT size);
MMRESULT ux7seam_mixerGetLineInfoA(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags);
MMRESULT ux7seam_mixerGetLineControlsA(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags);
MMRESULT ux7seam_mixerGetControlDetailsA(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
MMRESULT ux7seam_mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);

#ifdef __cplusplus
}
#endif

// The seams' own file calls the system. (Variadic, so that a definition
// with (void) is renamed too.)
#ifndef UX7_SEAMS_CALL_THE_SYSTEM
#define LoadLibraryA(...) ux7seam_LoadLibraryA(__VA_ARGS__)
#define GetProcAddress(...) ux7seam_GetProcAddress(__VA_ARGS__)
#define FreeLibrary(...) ux7seam_FreeLibrary(__VA_ARGS__)
#define GetTickCount(...) ux7seam_GetTickCount(__VA_ARGS__)
#define Beep(...) ux7seam_Beep(__VA_ARGS__)
#define timeSetEvent(...) ux7seam_timeSetEvent(__VA_ARGS__)
#define timeKillEvent(...) ux7seam_timeKillEvent(__VA_ARGS__)
#define waveInOpen(...) ux7seam_waveInOpen(__VA_ARGS__)
#define waveInClose(...) ux7seam_waveInClose(__VA_ARGS__)
#define mixerGetNumDevs(...) ux7seam_mixerGetNumDevs(__VA_ARGS__)
#define mixerGetID(...) ux7seam_mixerGetID(__VA_ARGS__)
#define mixerOpen(...) ux7seam_mixerOpen(__VA_ARGS__)
#define mixerClose(...) ux7seam_mixerClose(__VA_ARGS__)
#define mixerGetDevCapsA(...) ux7seam_mixerGetDevCapsA(__VA_ARGS__)
#define mixerGetLineInfoA(...) ux7seam_mixerGetLineInfoA(__VA_ARGS__)
#define mixerGetLineControlsA(...) ux7seam_mixerGetLineControlsA(__VA_ARGS__)
#define mixerGetControlDetailsA(...) ux7seam_mixerGetControlDetailsA(__VA_ARGS__)
#define mixerSetControlDetails(...) ux7seam_mixerSetControlDetails(__VA_ARGS__)
#endif
