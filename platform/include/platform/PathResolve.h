// Windows-style names on a case-sensitive file system.
//
// A name uses '\\' or '/' between its components. Resolution walks the
// components from a root folder and matches each one that exists without regard
// to case (an exact match wins); components that do not exist yet keep their
// spelling, so a file can be created under the name it was asked for.
//
// Matching a component in another case lists its folder (Linux). A listing
// that fails leaves the name unknown, never missing, for it may be a file's
// in another case. OpenFile, in every mode, and the Win32 stand-ins fail on
// it with the listing's error (a name of unknown case is never created
// beside the file it may be); FolderGone, until it resolves, does not call a
// folder of that path gone.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// True when the name stays inside its root: not empty, not absolute ("/x",
// "\\x"), no drive letter ("C:"), and no ".." that climbs above the root.
// 'why' receives a short reason when it does not.
bool IsContainedName(const std::string& name, std::string* why = nullptr);

// Resolves a name below 'root' ("" is the working folder). An absolute POSIX
// name is resolved from "/". "." components are dropped and ".." steps back.
std::string ResolveName(const std::string& root, const std::string& name);
// The same, 'failure' set to 0, or to the error (errno) of a listing that
// failed on the way (the path then holds the unknown components as given).
std::string ResolveName(const std::string& root, const std::string& name, int& failure);

// IsContainedName, then ResolveName. Returns false (with 'why') when refused.
bool ResolveContained(const std::string& root, const std::string& name, std::string& out,
                      std::string* why = nullptr);

// fopen of a resolved name (relative names from the working folder). A
// folder is no file: opening one fails in every mode, as on Windows. A name
// that could not be resolved fails with the listing's error (errno).
std::FILE* OpenFile(const char* name, const char* mode);
// Opens the file of exactly that name (relative names from the working
// folder, either separator) to append to it ("ab"; "a+b" with 'read'),
// made when no file of that spelling is there. For a writer whose file
// keeps the name it was made with (a run's log) when a look on the way
// fails and OpenFile cannot match the name's case: the exact spelling is
// the one a resolution takes when it is there, and the one it makes when
// no name matches.
std::FILE* OpenExactToAppend(const char* name, bool read);
// The file of exactly that name written anew ("wb": emptied first, made
// when no file of that spelling is there), for a log that must be made
// when a look on the way fails: the spelling a resolution makes when no
// name matches (one in another case that the failed look could not see
// then stands beside it).
std::FILE* OpenExactToRewrite(const char* name);

// What is at a resolved path. A look that fails for any reason but "no
// such file or folder" (Linux: ENOENT, ENOTDIR; Windows:
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND) is kUnknown, never kNone: an
// I/O error, no right to look, a name whose case could not be matched (its
// folder's listing failed, ResolveName), the empty name. A file another
// program holds is there. The tests' W32_FailFileChecks (Win32Test.h) makes
// a look fail.
enum class Presence { kNone, kFile, kFolder, kUnknown };
Presence PresenceOf(const std::string& path);
// When the last resolution of 'name' (ResolveName from the working folder,
// the name as given or as resolved) failed at a folder's listing: true, with
// 'folder' the name up to that folder, as 'name' spells it and with its
// separator ("" for the working folder). False once a resolution of it has
// succeeded since, and on Windows, where names are not matched by listings.
bool UnlistedFolder(const std::string& name, std::string& folder);

// PresenceOf is kFile.
bool FileExists(const std::string& path);
// PresenceOf is kFolder.
bool FolderExists(const std::string& path);
// True only when no folder of that resolved path is there (nothing, or a
// file, in its place); false when one is or when that cannot be told now.
bool FolderGone(const std::string& path);

// True when the file at a resolved path is there and cannot be opened for
// writing for want of a right (a read-only file, no right to write it, a
// read-only disk); false for none, and for any other failure (a file
// another program holds, an I/O error). Nothing of it changes.
bool WriteDenied(const std::string& path);
// True for an error of an open for writing (errno) that is such a denial:
// EACCES, EPERM, EROFS.
bool IsWriteDenial(int error);

// Flushes a file written through stdio to the disk: the C library's buffer,
// then the system's (_commit on Windows, where a rename with write-through
// does not flush the file's data). False when either fails.
bool FlushFile(std::FILE* file);
// Flushes a folder's entries (the names a rename gave) to the disk; a
// resolved path, "" for the working folder. Windows needs nothing (its
// renames with write-through are on the disk). False when it failed, errno
// its error (Linux). A file system that keeps no folder flush (Linux: the
// folder's fsync answers EINVAL or EOPNOTSUPP) leaves nothing to do: true,
// and noted for TakeNoFolderFlush.
bool FlushFolder(const std::string& folder);
// True when a folder's flush was so taken as done since the last call (a
// move's with write-through included); the call takes the note.
bool TakeNoFolderFlush();
// True when this thread's last MoveFileExA with MOVEFILE_WRITE_THROUGH
// failed at the flush of its file before the rename, nothing moved (the
// Linux stand-in; Windows flushes after the rename: never). Such a flush is
// not to be tried again, where a rename refused (a file another program
// holds) may be: Linux reports a writeback error to one flush only.
bool MoveFailedAtItsFlush();

// The working folder's whole path with a separator at its end, a drive's
// or the system's root as it stands ("/srv/server/"; on Windows
// "C:\srv\server\" and "C:\"), spelt as the program's narrow names are
// (on Windows in the ANSI code page, as GetCurrentDirectoryA gives it); ""
// when it cannot be had (on Linux a working folder that was removed).
std::string WorkingFolder();

// True when the name (resolved as ResolveName does from the working folder)
// is a link to somewhere else: a symbolic link here, a reparse point (a
// symbolic link or a junction) on Windows. The link itself is looked at, not
// what it points to; a missing name is no link. 'unknown' turns true when
// that cannot be told (the look failed but for "no such file or folder").
bool IsLink(const std::string& name);
bool IsLink(const std::string& name, bool& unknown);

#ifndef _WIN32
// The names of a folder (a resolved path, "" for the working folder) as the
// system lists them, "." and ".." included: 0, or the error (errno) of a
// listing that failed, at its start or part way ('names' then holds what
// was read before). The tests' W32_FailFolderReads (Win32Test.h) makes one
// fail.
int ReadFolderNames(const std::string& folder, std::vector<std::string>& names);
// The error (errno) that the tests' W32_FailOneFlush (Win32Test.h) gives a
// flush of its kind naming 'path' (its last part), or 0; the seam's one
// failure is then spent.
int FaultOfOneFlush(int kind, const std::string& path);
// FlushFolder's answer to its folder's flush that ended with 'error' (0, or
// its errno; the test seams' included): true when done or when the file
// system keeps no folder flush (noted), else false with errno set to it.
bool FolderFlushAnswer(int error);
#endif

// Case-insensitive wildcard match of '*' and '?' (ASCII case).
bool WildcardMatch(const char* pattern, const char* text);

}  // namespace platform
