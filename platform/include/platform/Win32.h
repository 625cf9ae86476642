// The Win32 calls of the libraries and the generators.
//
// On Windows this is <windows.h>. Elsewhere it declares our own stand-ins with
// the same names, types and values, for the calls this project makes; other
// areas (display, multimedia, sound) have headers of their own beside this one.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The 64-bit Windows build, which runs the tests, takes some of these calls
// through switches the tests control.
#ifdef UX7_TEST_SEAMS
#include "platform/WindowsTestSeams.h"
#endif

#else

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
typedef unsigned int UINT;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef void* HANDLE;
typedef void* HWND;
typedef void* HINSTANCE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef uintptr_t DWORD_PTR;

#define TRUE 1
#define FALSE 0
#define WINAPI
#define CALLBACK
#define MAX_PATH 260
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// ---- Message boxes ----
#define MB_OK 0x0u
#define MB_ABORTRETRYIGNORE 0x2u
#define MB_ICONERROR 0x10u
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5

// Without a desktop the text goes to standard error and the answer is Abort,
// unless a test has set another (W32_SetMessageBoxAnswer).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Time and sound ----
DWORD GetTickCount(void);
BOOL Beep(DWORD frequency, DWORD durationMs);
void Sleep(DWORD ms);

// ---- Critical sections ----
typedef struct CRITICAL_SECTION {
    void* impl;
} CRITICAL_SECTION;
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

// ---- Files ----
#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_NORMAL 0x80u

typedef struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA;

// Patterns are Windows-style ("Qarn\\*.DB"); the folder part is resolved
// case-insensitively from the working folder, '*' and '?' match without
// regard to case ("*.*" matches every name, with a dot or without, as on
// Windows), and entries come in name order as NTFS gives them. The Linux
// stand-ins fail as Windows does (GetLastError): ERROR_PATH_NOT_FOUND only for
// a folder not there, ERROR_FILE_NOT_FOUND when nothing matches, every other
// failure with its own code, also part way (then not ERROR_NO_MORE_FILES).
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);
BOOL DeleteFileA(LPCSTR name);
// Creates one folder whose parent exists; FALSE when the name exists already
// or the parent is missing. The security argument is taken as null.
BOOL CreateDirectoryA(LPCSTR name, LPVOID security);
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_WRITE_THROUGH 0x8u
// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing target is
// replaced in one step, with MOVEFILE_WRITE_THROUGH the move is on the disk
// before the call returns. The Linux stand-in then flushes the file before
// the rename (a failure: FALSE, nothing moved) and its folders after it (a
// failure: FALSE, the file moved but not known to be kept), GetLastError
// giving the failure.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

DWORD GetLastError(void);

// ---- Code pages ----
// Windows' wide characters are UTF-16 units.
typedef uint16_t WCHAR;
typedef WCHAR* LPWSTR;
#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u
// The system's ANSI and OEM code pages: 1252 and 437 here (a Western
// European Windows).
UINT GetACP(void);
UINT GetOEMCP(void);
// Converts 'count' bytes (-1: up to and including the terminating zero) of
// code page 'codePage' to UTF-16 through iconv ("CP<number>", UTF-8 for
// CP_UTF8). Writes at most 'wideCount' units and returns how many were
// written, or with wideCount 0 how many are needed; 0 when the bytes are not
// text of that page (a byte the page leaves undefined, a lead byte alone),
// the page is unknown or the output does not fit. 'flags' is not looked at.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int count, LPWSTR wide, int wideCount);

// ---- Libraries loaded by name ----
// There are no DLLs here: the modules the libraries load ("dsound.dll",
// "eax.dll") are simulated by the platform, and tests can take a module or
// one of its procedures away (Win32Test.h). Names match without regard to
// case; each successful LoadLibraryA takes one reference that FreeLibrary
// gives back.
typedef struct SimulatedModule* HMODULE;
typedef intptr_t (*FARPROC)(void);
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// The generators' entry point; on Linux the platform's main calls it with the
// program's arguments joined by blanks.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

#ifdef __cplusplus
}
#endif

#endif

#ifdef __cplusplus
// A procedure found by GetProcAddress as the function type it has.
template <class Function>
Function ProcAs(FARPROC procedure) {
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(procedure));
}
#endif
