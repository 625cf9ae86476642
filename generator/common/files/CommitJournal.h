// The journal of a run's commit (FileCommit.h): all that is needed to put
// each of the run's changes in place and to know afterwards which run it
// was; and the notice that a run leaves in a shared folder beside a shared
// file it changes. Each with a check that tells it whole from one damaged
// since it was written.
//
// A journal's bytes: the line "UX7 commit journal 3" (CR LF), which names
// the format; then fields, each a 32-bit length (little-endian) and that
// many bytes: the run's kind, its id, what it consumed, its exit code (a
// 4-byte field), the campaign file whose version it read, that version and
// the version the run wrote of it (in a record; empty in a commit's
// journal), the number of entries (a 4-byte field), and per entry its kind
// (1 put, 2 delete) and flags (1 last, 2 optional, 4 left out, 8 a file of
// the shared folder) in a 2-byte field, its name, the name of the optional
// file it stands in for, and its new bytes; last the length of all that (64
// bits) and its FNV-1a hash (64 bits). Names are relative to the folder the
// journal lies in (or to the shared folder), never whole. A journal with no
// entries is a record: only a start that finishes an interrupted run's
// journal leaves one (a run that ends removes its journal). Version 2 ("UX7
// commit journal 2"), the same without the version written, is read too:
// its runs left a record at every end, so one of them records no
// interrupted run. A notice: the line "UX7 commit notice 1", the campaign
// folder and the run id, the same length and hash. Read as length-prefixed
// data, never by lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct JournalEntry {
    bool put = true;  // else the file is deleted
    bool last = false;      // it names the other files: put in place after them
    bool optional = false;  // a file the run can do without
    bool leftOut = false;   // an optional file that could not be put in place
    bool shared = false;    // a file of the shared folder, named there
    std::string name;        // relative to its folder: the campaign's (its prefix) or the shared one
    std::string standInFor;  // the optional file of the same folder it stands in for, or empty
    std::string bytes;       // the new version
};

struct Journal {
    std::string kind;      // the run's kind (the program's own word)
    std::string runId;     // 16 hex digits, the same through the journal's rewrites
    std::string consumed;  // what the run consumed (the program's own text), or empty
    int32_t code = 0;      // the exit code the run ends with
    std::string guard;         // a campaign file whose version the run read, or empty
    std::string guardVersion;  // that version's signature (FileSignature)
    // In a record: the version of the guard file the run wrote ("-" when it
    // deleted it), or empty when it did not write it.
    std::string guardWritten;
    // None: a record, the run's changes all in place.
    std::vector<JournalEntry> entries;
    // The format it was read in (2 or 3); EncodeJournal writes 3.
    int version = 3;
};

struct Notice {
    std::string campaign;  // the campaign folder as its run names it
    std::string runId;
};

enum class JournalBytes { kWhole, kOldFormat, kDamaged };

std::string EncodeJournal(const Journal& journal);
// kWhole: version 3, or version 2 (no guardWritten). kOldFormat: a journal
// of an earlier version: the first binary form
// ("UX7 commit journal 1"), or a text of lines (LF or CR LF; a byte-order
// mark before them) of tab-separated fields, "0" or "1" and two or four
// more, that ends with the line "commit" or "done"; kDamaged: anything else
// that is not a whole journal (one whose first line an editor rewrote among
// them), or one that names a file outside its folders (a whole name, a ".."
// part, a drive, the journal's own name).
JournalBytes DecodeJournal(const std::string& bytes, Journal& journal);

std::string EncodeNotice(const Notice& notice);
// False for anything but a whole notice.
bool DecodeNotice(const std::string& bytes, Notice& notice);

// The journal's name in its campaign folder (after the campaign's prefix),
// and of its temporary.
extern const char kJournalName[];
extern const char kJournalTemporary[];
