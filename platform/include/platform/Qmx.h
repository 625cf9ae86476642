// The run-time library qmx as the engine core and the sound engine use it:
// the virtual file system, the 64-bit name hashes, the processor-feature word
// and the two clocks.
//
// This is our own implementation. Files live under one data root folder; names
// are Windows-style relative names ("MAPS\\Land.ini", "3do/plane.msh"),
// matched case-insensitively component by component. A name that would leave
// the root is refused like a missing file.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Open flags (the C run time's open flag values).
enum {
    KPX_O_RDONLY = 0x0000,
    KPX_O_RDWR = 0x0002,
    KPX_O_CREAT = 0x0100,
    KPX_O_TRUNC = 0x0200,
    KPX_O_BINARY = 0x8000
};

// Returns a handle >= 0, or -1 on failure. KPX_O_CREAT makes a missing file
// and keeps an existing one as it is unless KPX_O_TRUNC empties it.
int KPX_open(const char* name, int flags);
// Bytes read (0 at the end), or -1.
int KPX_read(int handle, void* buffer, unsigned int count);
// Bytes written, or -1.
int KPX_write(int handle, const void* buffer, unsigned int count);
// whence: 0 from the start, 1 from the current position, 2 from the end.
// Returns the new position or -1.
int32_t KPX_lseek(int handle, int32_t offset, int whence);
// 0 on success, -1 for a handle that is not open.
int KPX_close(int handle);

// Stable 64-bit hashes of a text, the second without regard to ASCII case.
int64_t Finger_StrLong(const char* text);
int64_t Finger_StrNoCaseLong(const char* text);

// Processor-feature word: bit 5 MMX, bit 6 PentiumPro (cmov), bit 7 3DNow,
// bit 10 SSE.
uint32_t GetCpuID(void);

// Clocks in milliseconds; neither runs backwards.
int64_t QMX_GetRealTime(void);
int64_t QMX_GetCurrentGameTime(void);

// ---- Set-up of the stand-in by the host or by tests ----

// Folder that holds the data files; the process's working folder by default,
// or the environment variable QMX_DATA_ROOT when it is set.
void QMX_SetDataRoot(const char* folder);
const char* QMX_GetDataRoot(void);

// Resolves a name as KPX_open does, into 'out' (size 'outSize'). forCreate
// allows the last component not to exist yet. Returns 1 on success, 0 when the
// name is refused or missing. Used for stat and remove on the same files.
int QMX_ResolveName(const char* name, int forCreate, char* out, unsigned int outSize);

// The processor as this machine reports it: the feature word above and
// CPUID leaf 1 EDX. A test can force both (enable 0 returns to the machine).
uint32_t QMX_CpuidLeaf1Edx(void);
void QMX_ForceCpu(int enable, uint32_t featureWord, uint32_t leaf1Edx);

// Game clock: follows the real clock until a caller sets or advances it; from
// then on it moves only when told. Real time: the monotonic clock unless
// frozen at a value (freeze 0 lets it run again).
void QMX_SetGameTime(int64_t ms);
void QMX_AdvanceGameTime(int64_t ms);
void QMX_FreezeRealTime(int freeze, int64_t ms);

// Number of files open through KPX_open now.
int QMX_OpenFileCount(void);

#ifdef __cplusplus
}
#endif
