// Whether the file a run would write cannot be written at all: there, and
// no right to write it (a read-only file or disk), as opposed to a write
// that fails (a full disk, an I/O error).
//
// The test hook UX7_TEST_WRITE_DENIED=<name> makes every file of that name
// (its last part, in any case) one that cannot be written so, whether it
// is there or not: tests run as root, whom no file refuses. Without it,
// nothing changes.
#pragma once

#include <string>

// 'target' is a resolved path.
bool WriteDenied(const std::string& target);
