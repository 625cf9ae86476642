// The readers' test hook: a file that is there but cannot be read now, as
// one another program holds (on Windows) or an I/O error makes it.
//
// UX7_TEST_READ_FAIL=<name> makes every open for reading of a file of that
// name (its last part, in any case) fail, the file standing;
// UX7_TEST_READ_FAIL=<name>:<k> only the k-th such open of the process.
// Without it, nothing changes. One process, one thread.
#pragma once

// Counts an open of the file 'name' (as the run names it); true when the
// hook makes it fail.
bool TestReadFails(const char* name);
