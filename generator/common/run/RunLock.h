// One run at a time on a campaign: a run holds an exclusive lock on each
// folder whose files it reads and changes, from before it reads them (before
// a committed run's journal is finished) until the process ends, or,
// for a folder every campaign shares, only while it must (UnlockRunFolder).
//
// The lock is a file of the folder, named after the program ("Qarn.lock",
// "Vusk.lock"): empty, created by the first run and left there, locked while
// a run holds it (platform/FileLock.h). A second run finds it locked and
// waits for it (kLockWaitSeconds), then runs; only a lock held past that
// stops it, changing nothing. A lock file that cannot be made or opened in a
// folder that is there (a folder in its place, no right, an I/O error, a
// full disk) is no lock: it stops the run too, changing nothing.
#pragma once

#include <string>

enum class RunLock {
    kHeld,      // this run holds the folder now (or held it already)
    kInUse,     // another run held it for longer than a run waits
    kFailed,    // the lock file's folder is there (or that cannot be told), the file cannot be made or opened
    kNoFolder,  // the lock file's folder is known not to be there: nothing to lock
};

// How long a run waits for a lock another run holds: long enough for any
// run on a slow machine. UX7_TEST_LOCK_WAIT=<seconds> sets it for tests.
constexpr long kLockWaitSeconds = 120;

// Locks 'folder' (a Windows-style name with its separator, "" for the
// working folder; or a folder's name with the first part of its files'
// names, "land\my") with the lock file 'folder' + 'lockName', until the
// process ends or UnlockRunFolder. The folder the lock file lies in decides
// between kFailed and kNoFolder: one that is not there is not locked, and a
// run there meets what it always met (a campaign that is not there).
RunLock LockRunFolder(const std::string& folder, const char* lockName);
// Lets go of a folder this run holds; nothing when it holds none there.
void UnlockRunFolder(const std::string& folder, const char* lockName);

// For tests, once a run holds its locks: with UX7_TEST_LOCK_HELD=<name> it
// says so by writing a byte there, and with UX7_TEST_LOCK_GO=<name> it waits
// for a byte (or the end) from there before it goes on; the names are pipes
// the test made. Without them, nothing. A run that finds a lock held and
// begins to wait for it writes a byte to UX7_TEST_LOCK_WAITING=<name> first
// (each time it begins to wait).
void TestHoldRunLocks();
