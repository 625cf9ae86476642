// The readers' test hook: a file that is there but cannot be read now, as
// one another program holds (on Windows) or an I/O error makes it, at its
// open, part way or at a seek.
//
// UX7_TEST_READ_FAIL=<name> makes every open for reading of a file of that
// name (its last part, in any case) fail, the file standing;
// UX7_TEST_READ_FAIL=<name>:<k> only the k-th such open of the process.
// UX7_TEST_READ_FAIL=<name>@<bytes> lets every open of it through
// OpenTextFile (TextIo.h) succeed, but its reads fail from byte <bytes> of
// the file on as an I/O error does (ferror set; the bytes before it read as
// usual, a rewind or a seek back read them again); <name>@<bytes>:<k> only
// the k-th such open's. UX7_TEST_READ_FAIL=<name>@seek (:<k>) lets its
// reads through but fails every seek of such a stream (a rewind included)
// as an I/O error does. These forms need streams of the program's own, which
// the C run time has on Linux only: on Windows the file reads whole and
// seeks as usual.
// UX7_TEST_READ_FAIL=<folder>\ (or <folder>/) makes every listing of a
// folder of that name (ListFolder of FolderListing.h) fail at its start, as
// an I/O error does; <folder>\@<n> after its n-th entry; :<k> only the k-th
// such listing.
// Without it, nothing changes. One process, one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Counts an open of the file 'name' (as the run names it); true when the
// hook makes it fail.
bool TestReadFails(const char* name);

// The stream of an open of the file 'name' that has succeeded: one whose
// reads fail part way when the hook says so (counted as an open), else
// 'file' itself.
std::FILE* WithTestReadFault(const char* name, std::FILE* file);

// Counts a listing of the folder 'folder' (as the run names it); -1 when
// the hook lets it be, else the entries it gives before it fails (0: it
// fails at its start).
int64_t TestListingFailsAfter(const std::string& folder);
