// The journal of a run's commit (FileCommit.h): all that is needed to put
// each of the run's changes in place, and a check that tells a whole journal
// from one damaged since it was written.
//
// Its bytes: the line "UX7 commit journal 1" (CR LF), which names the
// format; then fields, each a 32-bit length (little-endian) and that many
// bytes: the campaign folder, what the run consumed, the number of entries
// (a 4-byte field), and per entry its kind (1 put, 2 delete) and flags (1
// last, 2 optional, 4 left out) in a 2-byte field, its target, the optional
// file it stands in for, and its new bytes; last the length of all that
// (64 bits) and its FNV-1a hash (64 bits). Read as length-prefixed data,
// never by lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct JournalEntry {
    bool put = true;  // else the target is deleted
    bool last = false;      // it names the other files: put in place after them
    bool optional = false;  // a file the run can do without
    bool leftOut = false;   // an optional file that could not be put in place
    std::string target;      // resolved path
    std::string standInFor;  // the optional file it stands in for (resolved), or empty
    std::string bytes;       // the new version
};

struct Journal {
    std::string campaign;  // the campaign folder, resolved
    std::string consumed;  // what the run consumed (the program's own text), or empty
    std::vector<JournalEntry> entries;
};

std::string EncodeJournal(const Journal& journal);

enum class JournalBytes { kWhole, kOldFormat, kDamaged };
// kOldFormat: a journal of an earlier version, a text of lines (LF or CR
// LF; a byte-order mark before them) of tab-separated fields, "0" or "1"
// and two or four more, that ends with the line "commit" or "done";
// kDamaged: anything else that is not a whole journal (one whose first line
// an editor rewrote among them).
JournalBytes DecodeJournal(const std::string& bytes, Journal& journal);
