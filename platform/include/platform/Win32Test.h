// Controls of the Win32 stand-ins for tests (the Linux build; in the 64-bit
// Windows build, the switches of platform/WindowsTestSeams.h).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Answer of the next message boxes (IDABORT, IDRETRY, IDIGNORE, ...);
// 0 returns to the default (Abort).
void W32_SetMessageBoxAnswer(int answer);
// Boxes shown so far, and the text and caption of the last one.
int W32_MessageBoxCount(void);
const char* W32_LastMessageBoxText(void);
const char* W32_LastMessageBoxCaption(void);

// A fixed tick count (enable 0 returns to the clock).
void W32_SetTickCount(int enable, uint32_t ticks);

// A test clock, which moves only when the test moves it (enable 0: the
// system's clock again). While it runs, GetTickCount reads it (from 'ticks'
// on) unless a fixed tick count is set, the multimedia timers made meanwhile
// fall due by it, and the DirectSound stand-in's wave-file device and capture
// play and record by it.
void W32_SetTestClock(int enable, uint32_t ticks);
// Moves the test clock on by 'ms'. Each timer call that falls due on the way
// runs at its time, on its timer's thread, and the call returns once they
// have all run.
void W32_AdvanceTestClock(uint32_t ms);

// Folder listings that fail (the Linux build: the stand-ins' FindFirstFileA
// and FindNextFileA and the case-insensitive names of PathResolve.h): every
// listing of a folder whose last name part is 'folder' (in any case) fails
// with the errno value 'error' once it has read 'afterNames' names (0: at its
// start). A null folder ends it.
void W32_FailFolderReads(const char* folder, int error, int afterNames);
// The same for the 'listing'-th listing of such a folder alone (from 1, as
// counted from this call on; 0: every one), as a failure that comes once.
void W32_FailFolderRead(const char* folder, int error, int afterNames, int listing);
// The listings of that folder begun since (each one counted, whether it
// fails or not).
int W32_FolderListings(void);
// Flushes of a folder whose last name part is 'folder' (any case; "*" every
// folder) answer with the errno value 'error' (the Linux build's FlushFolder
// of PathResolve.h, and so MoveFileExA's with MOVEFILE_WRITE_THROUGH after
// its rename), as the system's answer would be taken: EINVAL or EOPNOTSUPP
// as a file system without folder flushes. A null folder ends it.
void W32_FailFolderFlushes(const char* folder, int error);
// The flush of a file whose last name part is 'name' (any case) that
// MoveFileExA with MOVEFILE_WRITE_THROUGH makes before its rename fails
// with the errno value 'error' (the Linux build). A null name ends it.
void W32_FailFileFlushes(const char* name, int error);
// One flush fails: the next one of a kind that names a file whose last name
// part is 'name' (any case) fails with the errno value 'error', once; every
// other passes, the later flushes of the same file or folder among them (as
// Linux reports a writeback error to one flush only). The kinds: the flush
// of a file written through stdio (FlushFile of PathResolve.h, the file as
// it is named then); the flush of its file that a move with
// MOVEFILE_WRITE_THROUGH makes before its rename (the file by its name then:
// the move fails, nothing moved); the flush of its folders that such a move
// makes after its rename (the file by its new name: the move fails, the
// file moved; EINVAL or EOPNOTSUPP taken as W32_FailFolderFlushes takes
// them). The Linux build; a null name ends it.
enum { W32_FLUSH_WRITTEN = 1, W32_FLUSH_MOVED = 2, W32_FLUSH_RENAMED = 3 };
void W32_FailOneFlush(int kind, const char* name, int error);
// Looks whether a file or folder is there (PresenceOf of PathResolve.h, and
// what goes through it) at a name whose last part is 'name' (any case) fail
// with the errno value 'error', as an I/O error fails a stat. A null name
// ends it.
void W32_FailFileChecks(const char* name, int error);
// DeleteFileA of a file whose last name part is 'name' (any case) succeeds
// but leaves the file in place, as on Windows a file another program holds
// open with delete sharing keeps its name until it is closed (the Linux
// build). A null name ends it.
void W32_KeepDeletedFiles(const char* name);

// Beeps so far, and the last one's frequency and length.
int W32_BeepCount(void);
uint32_t W32_LastBeepFrequency(void);
uint32_t W32_LastBeepDuration(void);

// Simulated modules (LoadLibraryA): a module made unavailable fails to
// load; a hidden procedure is not found by GetProcAddress. Names match
// without regard to case.
void W32_SetModuleAvailable(const char* module, int available);
void W32_HideProcedure(const char* module, const char* procedure, int hidden);
// References taken by LoadLibraryA and not yet given back.
int W32_ModuleReferences(const char* module);
// Back to the start: "dsound.dll" available, "eax.dll" not (a card without
// EAX), every procedure shown.
void W32_ResetModules(void);

// Multimedia timers: with 0, timeSetEvent fails until it is allowed again.
void W32_SetTimersAvailable(int available);
// Timers made and not yet killed.
int W32_LiveTimers(void);

#ifdef __cplusplus
}
#endif
