// One run at a time on a campaign: a run holds an exclusive lock on each
// folder whose files it reads and changes, from before it reads them (before
// an interrupted commit is finished or undone) until the process ends.
//
// The lock is a file of the folder, named after the program ("Qarn.lock",
// "Vusk.lock"): empty, created by the first run and left there, locked while
// a run holds it (platform/FileLock.h). A second run finds it locked and
// stops at once, changing nothing.
#pragma once

#include <string>

enum class RunLock {
    kHeld,       // this run holds the folder now (or held it already)
    kInUse,      // another run holds it
    kNotLocked,  // no lock file can be made there (no such folder, no right)
};

// Locks 'folder' (a Windows-style name with its separator, "" for the
// working folder) for the rest of the process with the lock file 'lockName'.
// A folder that cannot hold the lock file (a missing one) is not locked: a
// run there meets what it always met.
RunLock LockRunFolder(const std::string& folder, const char* lockName);

// For tests, once a run holds its locks: with UX7_TEST_LOCK_HELD=<name> it
// says so by writing a byte there, and with UX7_TEST_LOCK_GO=<name> it waits
// for a byte (or the end) from there before it goes on; the names are pipes
// the test made. Without them, nothing.
void TestHoldRunLocks();
