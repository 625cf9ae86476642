// Reading a run's state files (and the files it consumes, such as a
// debriefing's event log, its settings and data files, or data files it can
// do without): the file as the run sees it, none, or a stop.
//
// A state file that is there (StateFileExists of FileCommit.h: the new
// version waiting in the run's commit, or the file) but cannot be opened, or
// read to its end, now (an I/O error; on Windows another program that holds
// it for a moment) is no missing file: read as one, the run would start
// that state afresh and commit it. Nor is one whose name cannot be looked up
// now (its folder could not be listed, PathResolve.h). A file that is not
// there (a folder in its place included) is none, and its reader does what
// it does without it. The same holds for every file a reader stops on when
// it is missing: its own message is for a file that is not there, and one
// that is there but cannot be opened stops the run as unreadable ("Can't
// read <file>: nothing changed"), so that no one restores a file that is
// only held.
#pragma once

#include <cstdio>
#include <string>

enum class StateRead { kRead, kMissing, kUnreadable };

// Opens the file as OpenTextFile does (past a byte-order mark): kRead with
// 'file' set, else 'file' null. With kUnreadable, 'named' (when given) is
// the file as a message of the failure names it: UnreadName as the failed
// lookup left it (a later lookup of the name that succeeds forgets the
// folder whose listing failed).
StateRead OpenStateFile(const char* name, std::FILE*& file, std::string* named = nullptr);
// The file's bytes, past a byte-order mark: kRead when it was read whole,
// else 'bytes' empty. 'named' as OpenStateFile's (the file itself for a
// read that fails part way).
StateRead ReadStateFile(const char* name, std::string& bytes, std::string* named = nullptr);

// For readers that stop: the open file, or null when there is none; one that
// is there but cannot be opened stops the run (StopUnreadableStateFile).
std::FILE* OpenStateFileOrStop(const char* name);
// A state file that is there cannot be read: logs "Can't read <name>:
// nothing changed" and stops the run through the program's fatal stop
// (FatalError of RunLog.h), its commit abandoned. The name as UnreadName
// gives it.
[[noreturn]] void StopUnreadableStateFile(const char* name);
// The same for a file named as a message names it already (UnreadName, or
// the 'named' of OpenStateFile).
[[noreturn]] void StopUnreadable(const std::string& named);

// A file or folder that could not be read or looked at, as a message names
// it: the folder whose listing failed on the way to its name (UnlistedFolder
// of PathResolve.h: "Missions\campaign\de\qarn_b_x\" for any name looked up
// there, FolderNamed's for the working folder), else the name as given.
std::string UnreadName(const std::string& name);
// A folder as a message names it, with its separator: as given, the working
// folder ("") by its whole path (WorkingFolder of PathResolve.h), for "."
// would not tell the reader which folder it is; "." only when that path
// cannot be had.
std::string FolderNamed(const std::string& folder);
