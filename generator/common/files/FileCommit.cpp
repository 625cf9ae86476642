// The commit, in the order it happens (FileCommit.h gives the interface).
// Each rule holds whenever the process is killed, a call fails or the disk
// is full.
//
//  1. Prepare. Each change waits beside its target ("<name>.staged"), and
//     the run reads it back; no file of any campaign changes.
//  2. Journal. Every change of the run, its kind, id, what it consumed, its
//     exit code and the version of the campaign's guard file it read, go into
//     one journal, written whole and flushed as "commit.journal.staged" in
//     the campaign's own folder. Its names are relative to that folder, or
//     marked as the shared folder's files: never whole.
//  3. Notice. A run that changes a noticed file (a shared file other
//     campaigns read) writes a notice in the shared folder, naming its
//     campaign and run id, and flushes the folder. One that cannot be
//     written refuses the commit.
//  4. Commit point. The journal is renamed to "commit.journal", over the
//     record the start left there and no other journal, and its folder is
//     flushed. A failure before changes nothing; one after leaves the run to
//     the next start, and ends it with its failure code. A rename that
//     failed is one after unless the journal is known not to stand in
//     place (its temporary still there, or other bytes or none under its
//     name).
//  5. Put in place. Each change goes through a temporary beside its target
//     and a rename: new versions, then the files that name the others, then
//     deletions; their folders are flushed; then the notice goes and the
//     shared folder is flushed. Doing it again changes nothing. A flush that
//     fails is the run's failure (4), never tried again: the file's before
//     its rename (an optional file is left out then, its old version
//     standing) and its folder's after it (an optional file's too).
//  6. Remove. The journal goes as the run's last act, and its folder is
//     flushed: the same step run again is a new step. The removal counts
//     only once the journal is known to be gone; when it fails (a check
//     included), the run's record (7) is put back for the retry its failure
//     brings. Once known to be gone, the run ends with its own code though
//     the flush fails (logged), no record put back: a journal a power cut
//     brings back is finished by the next start, changing nothing. A kill
//     after it cannot be told from a run that ended.
//  7. Start. Under the locks, all is read before anything changes: an
//     earlier version's journal, a damaged or unreadable one, a listing or
//     a look whether a file is there that fails, or a guard file that is
//     neither version the journal knows stops the run, nothing changed.
//     Then what runs stopped before their commit point left goes, by exact
//     names: the campaign's prefix, a name its runs write, ".staged" or
//     ".staged2" (another campaign's beside it, "land/my" beside "land/",
//     stays), and the shared files' own; no run is writing those, for every
//     run that stages a shared file holds the shared folder's lock from
//     before its first one to its end, as a start holds it. The notices
//     are settled (8), and the journal's changes go in place once (its
//     noticed files only through their notice): it is rewritten as a
//     record, with no changes, of the interrupted run (its kind, run id,
//     what it consumed, its exit code and the version it wrote of the guard
//     file). A record of version 2 (every run of that version left one at
//     its end) records no interrupted run: it matches nothing and stops
//     nothing.
//  8. Notices. A notice counts while its campaign's journal is whole, of its
//     run and not yet a record: its noticed files go in place from that
//     journal (whose folder is only read), then it goes. Any other is void,
//     removed and said, and stops nobody: a notice whose campaign is no
//     folder of the place's campaigns as runs name one among them. One that
//     cannot be read now, or whose journal cannot, or whose noticed files
//     cannot be put in place now, stays, and the run leaves the noticed
//     files alone: a run that would write one refuses its commit, nothing
//     changed; its own campaign's start stops, nothing finished.
//  9. A record goes only when the campaign's next commit replaces it (4),
//     or as the last act of a run of the same kind that matched what it
//     records, removed as a journal is (6).
// 10. Places. A journal is replayed only in the folder it lies in: a folder
//     deleted takes its journal along, one made again holds none, one
//     restored or copied holds its own. No start puts another campaign's
//     changes in place but a standing notice's.
#include "common/files/FileCommit.h"

#include "common/files/CommitJournal.h"
#include "common/files/FolderListing.h"
#include "common/files/Fnv1a.h"
#include "common/files/PathKey.h"
#include "common/files/ReadFault.h"
#include "common/files/StateFileRead.h"
#include "common/text/AsciiCase.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <utility>

namespace {

const char kStaged[] = ".staged";
const char kStagedAgain[] = ".staged2";
const char kNoticePattern[] = "commit.*.notice";
// A step that fails is tried again so often, after a short pause (a file
// another program holds for a moment, one being deleted on Windows).
constexpr int kTries = 3;
constexpr DWORD kPauseMilliseconds = 200;

// A file waiting in the open commit.
struct Waiting {
    std::string target;   // resolved path
    std::string version;  // resolved path of its new version; empty: the target goes
    std::string standInFor;
    // As a message names it when its name could not be looked up as it was
    // written (the folder whose listing failed), else "".
    std::string unread;
    bool failed = false;
    bool optional = false;
    // Left out while written: no part of the commit, but for a file the run
    // deleted before ('deleted'), which goes as any other it deletes.
    bool leftOut = false;
    bool deleted = false;
    bool last = false;
};

struct Commit {
    bool open = false;
    CommitPlace place;
    std::string kind;
    std::string consumed;
    int32_t code = 0;
    std::vector<Waiting> files;
    // The test hook (TestStep).
    bool committed = false;  // past the commit point (stays so once the commit closes)
    long step = 0;
    long stopAt = 0;
    long failAt = 0;
    // The journal that goes at the run's end (EndRunJournal): its path, and
    // as the run names it.
    std::string finished;
    std::string finishedNamed;
    // Its run's record (a journal with no changes), put back when the
    // removal fails.
    std::string finishedRecord;
};
Commit commit;

// The journal a start left in its campaign folder (its path's key and its
// bytes' signature, "-" for none): the one the campaign's next commit may
// replace.
struct Seen {
    std::string key;
    std::string path;
    std::string named;
    std::string signature;
    std::string record;  // the bytes of the record it is, or empty
};
Seen seen;

// The optional files the last commit or start left out.
std::vector<LeftOutFile> leftOutFiles;
// One more of them, as a message names it ('unread': one whose name could
// not be looked up; else the file).
void LeftOutOne(const std::string& file, const std::string& unread = std::string()) {
    leftOutFiles.push_back(LeftOutFile{file, unread.empty() ? file : unread});
}
// The noticed files (keys) of a notice whose journal cannot be read now.
std::vector<std::string> heldBack;
// The notices the last settling left standing (names), as held back.
std::vector<std::string> standing;
// What the first of them could not read (the notice or its journal), as
// the run names it.
std::string heldBackBy;

// The test hook of a start, on while it runs.
struct RecoveryHook {
    bool active = false;
    long step = 0;
    long stopAt = 0;
};
RecoveryHook recoveryHook;

long EnvNumber(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 10) : 0;
}

struct RecoveryRun {
    RecoveryRun() {
        recoveryHook = RecoveryHook{true, 0, EnvNumber("UX7_TEST_RECOVERY_STOP")};
        leftOutFiles.clear();
    }
    ~RecoveryRun() { recoveryHook.active = false; }
};

// A step that changes a file or flushes a folder: the start's while one
// runs, else the commit's; true when it must fail.
bool Step() {
    if (!recoveryHook.active) return filecommit::TestStep();
    if (++recoveryHook.step == recoveryHook.stopAt) std::_Exit(filecommit::kStoppedExit);
    return false;
}

using platform::Presence;

// Known to hold no file (nothing there, or a folder): a look that fails
// is no "not there".
bool NoFile(const std::string& path) {
    const Presence there = platform::PresenceOf(path);
    return there == Presence::kNone || there == Presence::kFolder;
}

// The folder part of a name, with its separator ("" for the working folder).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string FileOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

// Flushes a folder's entries (a step); "" for the working folder.
bool Flush(const std::string& folder) { return !Step() && platform::FlushFolder(folder); }

bool ReadWhole(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

std::string SignatureOfBytes(const std::string& bytes) {
    return BytesText(bytes.size(), Fnv1a64(bytes.data(), bytes.size()));
}

// A file's signature ("-" when there is none); false when it is there but
// cannot be read, or whether it is there cannot be told.
bool SignatureNow(const std::string& path, std::string& signature) {
    signature = "-";
    const Presence there = platform::PresenceOf(path);
    if (there == Presence::kUnknown) return false;
    if (there != Presence::kFile) return true;
    std::string bytes;
    if (!ReadWhole(path, bytes)) return false;
    signature = SignatureOfBytes(bytes);
    return true;
}

// A new file with these bytes, on the disk. 'unflushed' turns true when
// they were written but the flush to the disk failed.
bool WriteWhole(const std::string& path, const std::string& bytes, bool* unflushed = nullptr) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
    if (ok && !platform::FlushFile(file)) {
        ok = false;
        if (unflushed) *unflushed = true;
    }
    return std::fclose(file) == 0 && ok;
}

// Renames in one step; the data is on the disk before it bears the name,
// and the name on the disk when it returns. A failure may come after the
// rename (its folder's flush): the temporary is gone then.
bool Move(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH | MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// False when 'path' is known not to hold these bytes: other bytes, or no
// file there (a folder is none); true when it holds them or cannot be read
// now.
bool MayHold(const std::string& path, const std::string& bytes) {
    std::string there;
    errno = 0;
    if (TestReadFails(path.c_str())) {
        // The hook fails the read of a file that is there, as a disk would.
        errno = platform::PresenceOf(path) == Presence::kNone ? ENOENT : EIO;
    } else if (ReadWhole(path, there)) {
        return there == bytes;
    }
    return errno != ENOENT && errno != ENOTDIR && errno != EISDIR;
}

// Throws away a file of the commit's own (a new version, a temporary, a
// notice of a refused commit), tried again as a removal is: none is left
// beside the files for want of a second try (the next start removes one
// that stays; so a look that fails ends the tries too).
void Discard(const std::string& path) {
    for (int attempt = 0; attempt < kTries && platform::FileExists(path); ++attempt) {
        if (attempt > 0) Sleep(kPauseMilliseconds);
        std::remove(path.c_str());
    }
}

// How a change went in.
enum class Put {
    kInPlace,    // its bytes under the target's name, on the disk
    kNotMoved,   // the target as it was
    kUnflushed,  // its bytes under the target's name, not known to be kept
};

// Puts 'bytes' in place of 'target' through its temporary: the steps of the
// temporary and of the rename. A write or a rename that fails is tried
// again (but one the test hook fails: a held file, one being deleted on
// Windows); a flush that failed never is (on Linux the error is reported to
// one flush only: one tried again may pass with the bytes lost). A rename
// whose folder's flush failed after it is kUnflushed. A target that holds
// these bytes already, no flush having failed, is in place.
Put PutFile(const std::string& target, const std::string& bytes) {
    const std::string temporary = target + kStaged;
    bool unflushed = false;
    bool hooked = false;
    for (int attempt = 0; attempt < kTries && !unflushed && !hooked; ++attempt) {
        if (attempt > 0) Sleep(kPauseMilliseconds);
        hooked = attempt == 0 && Step();
        if (hooked || !WriteWhole(temporary, bytes, &unflushed)) continue;
        hooked = attempt == 0 && Step();
        if (hooked) continue;
        if (Move(temporary, target)) return Put::kInPlace;
        unflushed = platform::MoveFailedAtItsFlush();
        // Gone from its name, or not known to stand there: renamed, and the
        // flush after the rename failed.
        if (platform::PresenceOf(temporary) != Presence::kFile) {
            Discard(temporary);
            return Put::kUnflushed;
        }
    }
    Discard(temporary);
    std::string there;
    if (!hooked && !unflushed && ReadWhole(target, there) && there == bytes) return Put::kInPlace;
    return Put::kNotMoved;
}

// Deletes a file (a step unless it is known to be gone); tried again as
// PutFile.
bool RemoveFile(const std::string& path) {
    if (NoFile(path)) return true;
    if (Step()) return false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) Sleep(kPauseMilliseconds);
        if (DeleteFileA(path.c_str()) || NoFile(path)) return true;
    }
    return false;
}

// Writes a journal whole under its temporary name, renames it to 'path' and
// flushes its folder.
bool WriteJournal(const std::string& path, const Journal& journal) {
    const std::string temporary = path + kStaged;
    if (Step() || !WriteWhole(temporary, EncodeJournal(journal)) || Step() || !Move(temporary, path)) {
        Discard(temporary);
        return false;
    }
    return Flush(FolderOf(path));
}

// The version of its guard file that a journal's run wrote ("-": deleted),
// or "" when it wrote none.
std::string GuardWritten(const Journal& journal) {
    std::string written;
    for (const JournalEntry& entry : journal.entries) {
        if (journal.guard.empty() || entry.shared || !ascii::EqualNoCase(entry.name.c_str(), journal.guard.c_str())) {
            continue;
        }
        written = entry.put ? SignatureOfBytes(entry.bytes) : std::string("-");
    }
    return written;
}

// A journal made its run's record (rule 7).
void MakeRecord(Journal& journal) {
    journal.guardWritten = GuardWritten(journal);
    journal.entries.clear();
}

// A new run's id: 16 hex digits that no other run of the campaign had
// (not drawn from the run's own random numbers, which a seed may fix).
std::string NewRunId() {
    std::uint64_t mix[3] = {static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
                            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                            0};
    try {
        std::random_device device;
        mix[2] = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // The clocks alone.
    }
    return Hex16(Fnv1a64(mix, sizeof mix));
}

// ---- Names ----

// A campaign folder resolved, with a separator at its end when it was given
// with one ("" for the working folder).
std::string ResolvedPrefix(const std::string& given) {
    const std::string path = platform::ResolveName("", given);
    if (path == ".") return std::string();
    if (given.empty() || (given.back() != '/' && given.back() != '\\')) return path;
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == path.size() - 1) return path;
    return path + (separator == std::string::npos ? given.back() : path[separator]);
}

bool IsNamed(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& one) { return ascii::EqualNoCase(one.c_str(), name.c_str()); });
}

// A file of a place: resolved, and as the run names it.
std::string Resolved(const CommitPlace& place, bool shared, const std::string& name) {
    return platform::ResolveName("", (shared ? place.shared : place.campaign) + name);
}
std::string Named(const CommitPlace& place, bool shared, const std::string& name) {
    return (shared ? place.shared : place.campaign) + name;
}
std::string JournalPath(const CommitPlace& place) { return Resolved(place, false, kJournalName); }
std::string NoticeName(const std::string& runId) { return "commit." + runId + ".notice"; }

// The name of a file the run writes (a resolved path) in its journal: a
// shared file's in the shared folder, else after the campaign's prefix
// (inside its folder; with a prefix of names, beside them). False for any
// other.
bool JournalName(const CommitPlace& place, const std::string& target, bool& shared, std::string& name) {
    const std::string key = PathKey(target);
    shared = PathKey(FolderOf(target)) == PathKey(place.shared) && IsNamed(place.sharedFiles, FileOf(target));
    if (shared) {
        name = FileOf(target);
        return true;
    }
    const std::string campaign = PathKey(ResolvedPrefix(place.campaign));
    if (key.size() <= campaign.size() || key.compare(0, campaign.size(), campaign) != 0) return false;
    if (campaign.empty()) {
        if (key[0] == '/' || key.find(':') != std::string::npos || key.compare(0, 3, "../") == 0) return false;
    } else if (campaign.back() != '/' && key.find('/', campaign.size()) != std::string::npos) {
        return false;
    }
    // The key's rest after the campaign's is the path's own end, but for
    // its case and separators.
    name = target.substr(target.size() - (key.size() - campaign.size()));
    return true;
}

// A file the module names (resolved) as the run names it.
std::string AsGiven(const CommitPlace& place, const std::string& path) {
    bool shared = false;
    std::string name;
    return JournalName(place, path, shared, name) ? Named(place, shared, name) : path;
}

// A journal whose names fit its place: its shared files are the place's,
// and the files of a campaign given as a prefix of names lie beside them.
bool Fits(const Journal& journal, const CommitPlace& place) {
    const bool prefix = !place.campaign.empty() && place.campaign.back() != '/' && place.campaign.back() != '\\';
    return std::all_of(journal.entries.begin(), journal.entries.end(), [&](const JournalEntry& entry) {
        if (entry.shared) return IsNamed(place.sharedFiles, entry.name);
        return !prefix || entry.name.find_first_of("/\\") == std::string::npos;
    });
}

bool Noticed(const CommitPlace& place, const JournalEntry& entry) {
    return entry.shared && IsNamed(place.noticedFiles, entry.name);
}

// A campaign a notice may name: a folder below the place's campaigns
// ('noticeCampaigns', its parts in any case) as the runs name it, with a
// separator at its end; no control byte, no "." or ".." part, no drive or
// whole path. (A NUL would end the name part way, at another folder.)
bool NoticeCampaign(const CommitPlace& place, const std::string& campaign) {
    if (campaign.empty() || (campaign.back() != '\\' && campaign.back() != '/')) return false;
    if (!platform::IsContainedName(campaign)) return false;
    for (const char c : campaign) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    std::vector<std::string> parts;
    std::string part;
    for (const char c : campaign) {
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (part == "." || part == "..") return false;
        if (!part.empty()) parts.push_back(part);
        part.clear();
    }
    std::vector<std::string> root;
    for (const char c : place.noticeCampaigns) {
        if (c != '\\' && c != '/') {
            part += c;
        } else if (!part.empty()) {
            root.push_back(part);
            part.clear();
        }
    }
    if (parts.size() <= root.size()) return false;
    for (std::size_t i = 0; i < root.size(); ++i) {
        if (!ascii::EqualNoCase(parts[i].c_str(), root[i].c_str())) return false;
    }
    return true;
}

// A name of the campaign's files: 'pattern' with each '#' one or more
// digits, in any case.
bool NameMatches(const char* pattern, const char* name) {
    for (; *pattern; ++pattern) {
        if (*pattern == '#') {
            if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
            while (std::isdigit(static_cast<unsigned char>(*name))) ++name;
        } else if (std::tolower(static_cast<unsigned char>(*pattern)) ==
                   std::tolower(static_cast<unsigned char>(*name))) {
            ++name;
        } else {
            return false;
        }
    }
    return *name == '\0';
}

// A leftover of the campaign's own in its folder ('entry' as listed): its
// prefix, a name its runs write (its journal's and guard file's among
// them), then ".staged" or ".staged2"; never another campaign's.
bool OwnLeftover(const CommitPlace& place, const std::string& entry) {
    const std::string prefix = FileOf(place.campaign);
    if (entry.size() <= prefix.size() || !ascii::EqualNoCase(entry.substr(0, prefix.size()).c_str(), prefix.c_str())) {
        return false;
    }
    std::string name = entry.substr(prefix.size());
    bool staged = false;
    for (const char* suffix : {kStagedAgain, kStaged}) {
        const std::size_t length = std::strlen(suffix);
        if (staged || name.size() <= length ||
            !ascii::EqualNoCase(name.c_str() + name.size() - length, suffix)) {
            continue;
        }
        name.resize(name.size() - length);
        staged = true;
    }
    if (!staged) return false;
    if (ascii::EqualNoCase(name.c_str(), kJournalName) ||
        (!place.guardFile.empty() && ascii::EqualNoCase(name.c_str(), place.guardFile.c_str()))) {
        return true;
    }
    return std::any_of(place.campaignFiles.begin(), place.campaignFiles.end(),
                       [&](const std::string& own) { return NameMatches(own.c_str(), name.c_str()); });
}

// ---- Reading journals ----

enum class Found { kNone, kWhole, kOldFormat, kDamaged, kUnreadable };

// 'signature' receives that of its bytes ("-" for none). Read so many times
// before it counts as unreadable; so does one whose folder cannot be looked
// at now.
Found ReadJournal(const std::string& path, Journal& journal, std::string& signature, int tries) {
    signature = "-";
    std::string bytes;
    for (int attempt = 0;; ++attempt) {
        const Presence there = platform::PresenceOf(path);
        if (there == Presence::kNone) return Found::kNone;
        if (there == Presence::kFile && ReadWhole(path, bytes)) break;
        if (attempt + 1 >= tries) return Found::kUnreadable;
        Sleep(kPauseMilliseconds);
    }
    signature = SignatureOfBytes(bytes);
    switch (DecodeJournal(bytes, journal)) {
    case JournalBytes::kOldFormat:
        return Found::kOldFormat;
    case JournalBytes::kDamaged:
        return Found::kDamaged;
    case JournalBytes::kWhole:
        break;
    }
    return Found::kWhole;
}

// ---- Putting in place ----

// Which entries of a journal go: all (the run's own commit), all but the
// noticed files (a start), the noticed files alone (a notice's).
enum class Which { kAll, kOwn, kNoticed };

// What an entry does: a stand-in goes in while its optional file is left
// out, else its file goes.
bool Puts(const Journal& journal, const JournalEntry& entry) {
    if (entry.standInFor.empty()) return entry.put;
    for (const JournalEntry& other : journal.entries) {
        if (other.shared == entry.shared && ascii::EqualNoCase(other.name.c_str(), entry.standInFor.c_str())) {
            return other.leftOut;
        }
    }
    return entry.put;
}

// Puts a journal's changes of a place in place, in three passes: the new
// versions, those that name the others, the deletions; then flushes their
// folders. An optional file that cannot be put in place, its old version
// standing, is left out, the journal at 'path' rewritten to say so before
// anything else changes (a notice's journal is never written: 'path'
// empty). False, with 'failed' naming the file, when a change or a flush
// failed.
bool PutInPlace(const CommitPlace& place, Journal& journal, const std::string& path, Which which,
                std::string& failed) {
    const auto goes = [&](const JournalEntry& entry) {
        return which == Which::kAll || (which == Which::kNoticed) == Noticed(place, entry);
    };
    // Left out by the run that wrote the journal (which may have been
    // stopped before it said so): said as that run says it.
    for (const JournalEntry& entry : journal.entries) {
        if (entry.leftOut && goes(entry)) LeftOutOne(Named(place, entry.shared, entry.name));
    }
    // Each folder changed: resolved, and as the run names it.
    std::vector<std::pair<std::string, std::string>> folders;
    for (int pass = 0; pass < 3; ++pass) {
        for (JournalEntry& entry : journal.entries) {
            if (entry.leftOut || !goes(entry)) continue;
            const bool put = Puts(journal, entry);
            if ((put ? (entry.last ? 1 : 0) : 2) != pass) continue;
            const std::string target = Resolved(place, entry.shared, entry.name);
            const auto folder = std::make_pair(FolderOf(target), FolderOf(Named(place, entry.shared, entry.name)));
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
            const Put done = put ? PutFile(target, entry.bytes)
                                 : (RemoveFile(target) ? Put::kInPlace : Put::kNotMoved);
            if (done == Put::kInPlace) continue;
            // An optional file is left out only while its old version
            // stands: the new one under its name, not known to be kept,
            // is a failure as a required file's.
            if (!entry.optional || done == Put::kUnflushed) {
                failed = Named(place, entry.shared, entry.name);
                return false;
            }
            entry.leftOut = true;
            LeftOutOne(Named(place, entry.shared, entry.name));
            if (!path.empty() && !WriteJournal(path, journal)) {
                failed = Named(place, false, kJournalName);
                return false;
            }
        }
    }
    for (const auto& folder : folders) {
        if (Flush(folder.first)) continue;
        failed = FolderNamed(folder.second);
        return false;
    }
    return true;
}

// Removes a notice and flushes its folder.
bool RemoveNotice(const std::string& path) { return RemoveFile(path) && Flush(FolderOf(path)); }

// The notices in the shared folder; false when it cannot be listed.
bool ListNotices(const CommitPlace& place, std::vector<std::string>& names) {
    std::vector<FolderEntry> entries;
    names.clear();
    if (!ListFolder(place.shared, kNoticePattern, entries)) return false;
    for (const FolderEntry& entry : entries) {
        if (!entry.folder) names.push_back(entry.name);
    }
    return true;
}

// A notice stands, 'unread' (as the run names it) not read now.
void HoldBack(const CommitPlace& place, const std::string& notice, const std::string& unread) {
    for (const std::string& name : place.noticedFiles) heldBack.push_back(PathKey(Resolved(place, true, name)));
    standing.push_back(notice);
    if (heldBackBy.empty()) heldBackBy = unread;
}

bool IsHeldBack(const std::string& path) {
    return std::find(heldBack.begin(), heldBack.end(), PathKey(path)) != heldBack.end();
}

// Settles the notices of the listing (rule 8).
Recovery Settle(const CommitPlace& place, const std::vector<std::string>& notices, RecoveryReport& report) {
    heldBack.clear();
    standing.clear();
    heldBackBy.clear();
    for (const std::string& name : notices) {
        const std::string path = Resolved(place, true, name);
        std::string bytes;
        if (TestReadFails(name.c_str()) || !ReadWhole(path, bytes)) {
            if (!NoFile(path)) HoldBack(place, name, UnreadName(Named(place, true, name)));
            continue;
        }
        Notice notice;
        Journal journal;
        std::string signature;
        Found found = Found::kDamaged;
        std::string journalPath;
        if (DecodeNotice(bytes, notice) && ascii::EqualNoCase(name.c_str(), NoticeName(notice.runId).c_str()) &&
            NoticeCampaign(place, notice.campaign)) {
            journalPath = platform::ResolveName("", notice.campaign + kJournalName);
            found = ReadJournal(journalPath, journal, signature, kTries);
        }
        if (found == Found::kUnreadable) {
            HoldBack(place, name, UnreadName(notice.campaign + kJournalName));
            continue;
        }
        const bool counts = found == Found::kWhole && journal.runId == notice.runId && !journal.entries.empty();
        if (counts && !PutInPlace(place, journal, std::string(), Which::kNoticed, report.file)) {
            // Its own campaign's start stops: its retry puts them in place.
            if (PathKey(journalPath) == PathKey(JournalPath(place))) return Recovery::kUnfinished;
            // Another campaign's that cannot go in now (another program
            // holds one): it stands, as one that cannot be read, and a run
            // that does not need them goes on.
            HoldBack(place, name, report.file);
            report.file.clear();
            continue;
        }
        if (!RemoveNotice(path)) {
            report.file = Named(place, true, name);
            return Recovery::kUnfinished;
        }
        if (!counts) report.voidNotices.push_back(Named(place, true, name));
    }
    return Recovery::kNothing;
}

// ---- The commit ----

void RemoveVersions() {
    for (const Waiting& file : commit.files) {
        if (!file.version.empty()) Discard(file.version);
    }
}

void Close() {
    commit.open = false;
    commit.files.clear();
    commit.kind.clear();
    commit.consumed.clear();
    commit.code = 0;
}

CommitResult Refuse(const std::string& file, std::string& failed) {
    failed = file;
    AbandonFiles();
    // Not written because its name could not be looked up (its folder's
    // listing failed): a failed read, as any other.
    std::string folder;
    if (platform::UnlistedFolder(file, folder)) StopUnreadableStateFile(file.c_str());
    return CommitResult::kRefused;
}

Waiting* Find(const std::string& target) {
    const std::string key = PathKey(target);
    for (Waiting& file : commit.files) {
        if (PathKey(file.target) == key) return &file;
    }
    return nullptr;
}

Waiting& WaitingOf(const std::string& target) {
    if (Waiting* file = Find(target)) return *file;
    commit.files.push_back(Waiting());
    commit.files.back().target = target;
    return commit.files.back();
}

// The journal of what waits in the open commit: each new version read
// whole. False, with 'failed' naming the file, when a version the run needs
// cannot be read, or lies in no folder of the place; an optional one is left
// out, and so is a noticed file held back.
bool JournalOfCommit(Journal& journal, std::string& failed) {
    const CommitPlace& place = commit.place;
    journal.kind = commit.kind;
    journal.runId = NewRunId();
    journal.consumed = commit.consumed;
    journal.code = commit.code;
    if (!place.guardFile.empty()) {
        journal.guard = place.guardFile;
        journal.guardVersion = FileSignature(place.campaign + place.guardFile);
    }
    for (const Waiting& file : commit.files) {
        JournalEntry entry;
        // Not written because its name could not be looked up: a failed
        // read, as any other.
        if (file.failed && !file.unread.empty()) StopUnreadable(file.unread);
        if (file.failed || !JournalName(place, file.target, entry.shared, entry.name)) {
            failed = AsGiven(place, file.target);
            return false;
        }
        if (file.leftOut && !file.deleted) continue;
        // A shared file another campaign's notice holds back: its new
        // version would lose that campaign's change. Refused, not left out.
        if (IsHeldBack(file.target)) StopUnreadableStateFile(heldBackBy.c_str());
        // No notice of this campaign would count (another campaign's start
        // voids it): the file would lose its change there. As a file that
        // cannot be written.
        if (Noticed(place, entry) && !NoticeCampaign(place, place.campaign)) {
            if (!file.optional) {
                failed = AsGiven(place, file.target);
                return false;
            }
            LeftOutOne(AsGiven(place, file.target));
            continue;
        }
        const Presence there = platform::PresenceOf(file.target);
        // A look that fails is no "not there": stopped before the commit
        // point, nothing changed. Its name as the failure names it: the
        // folder whose listing failed as the run wrote it, or since.
        const std::string unread =
            file.unread.empty() ? UnreadName(AsGiven(place, file.target)) : file.unread;
        if (there == Presence::kUnknown && (file.version.empty() || !file.optional)) StopUnreadable(unread);
        if (file.version.empty()) {
            // A removal of a file that is not there changes nothing.
            if (there != Presence::kFile) continue;
            entry.put = false;
        } else if (there == Presence::kFolder || there == Presence::kUnknown || !ReadWhole(file.version, entry.bytes)) {
            // No version could take a folder's place: found here, before
            // the commit point, failing changes nothing.
            if (!file.optional) {
                failed = AsGiven(place, file.target);
                return false;
            }
            LeftOutOne(AsGiven(place, file.target), there == Presence::kUnknown ? unread : std::string());
            continue;
        } else {
            entry.last = file.last;
            entry.optional = file.optional;
            bool shared = false;
            if (!file.standInFor.empty() && JournalName(place, file.standInFor, shared, entry.standInFor) &&
                shared != entry.shared) {
                entry.standInFor.clear();
            }
        }
        journal.entries.push_back(entry);
    }
    // A stand-in whose optional file is no part of the commit goes in; the
    // others come after their optional files.
    for (JournalEntry& entry : journal.entries) {
        const bool there = std::any_of(journal.entries.begin(), journal.entries.end(), [&](const JournalEntry& e) {
            return !entry.standInFor.empty() && e.shared == entry.shared &&
                   ascii::EqualNoCase(e.name.c_str(), entry.standInFor.c_str());
        });
        if (!there) entry.standInFor.clear();
    }
    std::stable_partition(journal.entries.begin(), journal.entries.end(),
                          [](const JournalEntry& entry) { return entry.standInFor.empty(); });
    return true;
}

// CommitFiles with a commit open (rules 2 to 5).
CommitResult Commit(std::string& failed) {
    const CommitPlace place = commit.place;
    Journal journal;
    if (!JournalOfCommit(journal, failed)) return Refuse(failed, failed);
    if (journal.entries.empty()) {
        AbandonFiles();
        return CommitResult::kDone;
    }
    const std::string path = JournalPath(place);
    const std::string named = Named(place, false, kJournalName);
    // Over none, or over the record its start left: never over a journal
    // that no start of this run has seen.
    std::string there;
    if (!SignatureNow(path, there)) StopUnreadableStateFile(named.c_str());
    if (there != "-" && (seen.key != PathKey(path) || there != seen.signature)) return Refuse(named, failed);
    const std::string temporary = path + kStaged;
    const std::string bytes = EncodeJournal(journal);
    if (Step() || !WriteWhole(temporary, bytes)) {
        Discard(temporary);
        return Refuse(named, failed);
    }
    const bool noticed = std::any_of(journal.entries.begin(), journal.entries.end(),
                                     [&](const JournalEntry& entry) { return Noticed(place, entry); });
    const std::string notice = noticed ? Resolved(place, true, NoticeName(journal.runId)) : std::string();
    if (noticed && (Step() || !WriteWhole(notice, EncodeNotice(Notice{place.campaign, journal.runId})) ||
                    !Flush(FolderOf(notice)))) {
        Discard(notice);
        Discard(temporary);
        return Refuse(Named(place, true, NoticeName(journal.runId)), failed);
    }
    const bool hooked = Step();
    const bool moved = !hooked && Move(temporary, path);
    // A move that failed after its rename (the flush of its folder) has
    // passed the commit point: the next start finishes the journal. So has
    // one that cannot be told from it now, but not one whose temporary is
    // still there or whose journal is not in place.
    if (hooked || (!moved && (platform::PresenceOf(temporary) == Presence::kFile || !MayHold(path, bytes)))) {
        Discard(temporary);
        if (noticed) Discard(notice);
        return Refuse(named, failed);
    }
    commit.committed = true;
    seen = Seen();
    RemoveVersions();
    // The journal stays until the run's end: a run stopped before it is
    // finished by the next start, which knows then that it ran.
    bool finished = moved && Flush(FolderOf(path));
    if (!finished) failed = named;
    finished = finished && PutInPlace(place, journal, path, Which::kAll, failed);
    if (finished && noticed && !RemoveNotice(notice)) {
        failed = Named(place, true, NoticeName(journal.runId));
        finished = false;
    }
    if (finished) {
        commit.finished = path;
        commit.finishedNamed = named;
        MakeRecord(journal);
        commit.finishedRecord = EncodeJournal(journal);
    }
    Close();
    return finished ? CommitResult::kDone : CommitResult::kUnfinished;
}

// ---- The start ----

// Removes what runs stopped before their commit point left (a step each).
void RemoveLeftovers(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        Step();
        DeleteFileA(path.c_str());
    }
}

// Adds the files of a folder that match a pattern (a Windows-style name: a
// folder, or a prefix of names, and a pattern) and, with a place, are
// leftovers of its campaign's own (OwnLeftover); false when the folder
// cannot be listed, with 'failed' naming it.
bool AddMatching(const std::string& prefix, const std::string& pattern, std::vector<std::string>& paths,
                 std::string& failed, const CommitPlace* own = nullptr) {
    const std::string folder = FolderOf(prefix);
    std::vector<FolderEntry> entries;
    if (!ListFolder(folder, (FileOf(prefix) + pattern).c_str(), entries)) {
        failed = FolderNamed(folder);
        return false;
    }
    for (const FolderEntry& entry : entries) {
        if (entry.folder || (own && !OwnLeftover(*own, entry.name))) continue;
        paths.push_back(platform::ResolveName("", folder + entry.name));
    }
    return true;
}

// The campaign's guard file is the version its journal's run read, or the
// one that run wrote (gone, when it deleted it): else the campaign was reset
// in place since. kNothing, kReset, or kUnreadable naming the file.
Recovery CheckGuard(const CommitPlace& place, const Journal& journal, RecoveryReport& report) {
    if (journal.guard.empty() || journal.entries.empty()) return Recovery::kNothing;
    std::string now;
    if (!SignatureNow(Resolved(place, false, journal.guard), now)) {
        report.file = UnreadName(Named(place, false, journal.guard));
        return Recovery::kUnreadable;
    }
    if (now == journal.guardVersion || now == GuardWritten(journal)) return Recovery::kNothing;
    return Recovery::kReset;
}

// A journal of the first binary version under the campaign's name in the
// shared folder ("commit.<hash of its key>.journal"): kOldFormat, or
// kUnreadable when whether one is there cannot be told (naming it), else
// kNothing.
Recovery FirstVersionSharedJournal(const CommitPlace& place, RecoveryReport& report) {
    const std::string key = PathKey(place.campaign);
    const std::string name = "commit." + Hex16(Fnv1a64(key.data(), key.size())) + ".journal";
    const Presence there = platform::PresenceOf(Resolved(place, true, name));
    if (there == Presence::kNone || there == Presence::kFolder) return Recovery::kNothing;
    report.file = UnreadName(Named(place, true, name));
    return there == Presence::kFile ? Recovery::kOldFormat : Recovery::kUnreadable;
}

// A start (rule 7); 'replacing' for a run that replaces its campaign.
Recovery Recover(const CommitPlace& place, RecoveryReport& report, bool replacing) {
    const std::string path = JournalPath(place);
    seen = Seen{PathKey(path), path, Named(place, false, kJournalName), "-", ""};
    // Read first.
    const Recovery first = FirstVersionSharedJournal(place, report);
    if (first != Recovery::kNothing) return first;
    report.file = seen.named;
    Journal journal;
    std::string signature;
    Found found = ReadJournal(path, journal, signature, 1);
    if (found == Found::kWhole && !Fits(journal, place)) found = Found::kDamaged;
    if (found == Found::kUnreadable) {
        // A journal's name that cannot be looked up: its folder cannot be listed.
        report.file = UnreadName(seen.named);
        return Recovery::kUnreadable;
    }
    if (found == Found::kOldFormat) return Recovery::kOldFormat;
    if (found == Found::kDamaged && !replacing) return Recovery::kDamaged;
    if (found == Found::kWhole && !replacing) {
        const Recovery guard = CheckGuard(place, journal, report);
        if (guard != Recovery::kNothing) return guard;
    }
    std::vector<std::string> leftovers;
    std::vector<std::string> notices;
    // The campaign's own alone, by exact names (OwnLeftover): another
    // campaign's run in the same folder may be writing its own.
    for (const char* pattern : {"*.staged", "*.staged2"}) {
        if (!AddMatching(place.campaign, pattern, leftovers, report.file, &place)) return Recovery::kUnreadable;
    }
    for (const std::string& name : place.sharedFiles) {
        for (const char* suffix : {kStaged, kStagedAgain}) {
            if (!AddMatching(place.shared + name, suffix, leftovers, report.file)) return Recovery::kUnreadable;
        }
    }
    if (!place.noticedFiles.empty() && !ListNotices(place, notices)) {
        report.file = FolderNamed(place.shared);
        return Recovery::kUnreadable;
    }
    report.file.clear();
    // Then change.
    RemoveLeftovers(leftovers);
    const Recovery settled = Settle(place, notices, report);
    if (settled != Recovery::kNothing) return settled;
    // Its own notice standing, unread: the journal finished or replaced
    // would void it, and its noticed files' change would be lost.
    if (found == Found::kWhole && !journal.entries.empty() && IsNamed(standing, NoticeName(journal.runId))) {
        report.file = Named(place, true, NoticeName(journal.runId));
        return Recovery::kUnreadable;
    }
    seen.signature = signature;
    if (replacing || found != Found::kWhole) return Recovery::kNothing;
    // Every run of version 2 left its record at its end: it tells of no
    // interrupted run (the next commit replaces it).
    if (journal.entries.empty() && journal.version < 3) return Recovery::kNothing;
    report.kind = journal.kind;
    report.consumed = journal.consumed;
    report.code = journal.code;
    if (journal.entries.empty()) {
        report.guardWritten = journal.guardWritten;
        seen.record = EncodeJournal(journal);
        return Recovery::kRecorded;
    }
    if (!PutInPlace(place, journal, path, Which::kOwn, report.file)) return Recovery::kUnfinished;
    MakeRecord(journal);
    report.guardWritten = journal.guardWritten;
    if (!WriteJournal(path, journal)) {
        report.file = seen.named;
        return Recovery::kUnfinished;
    }
    seen.record = EncodeJournal(journal);
    seen.signature = SignatureOfBytes(seen.record);
    return Recovery::kFinished;
}

// The flush of the folder after the journal's removal: a step that the test
// hook fails but never stops at (a kill there is one after the run's last
// act, which no retry can tell from its end).
bool FlushAfterEnd(const std::string& folder) {
    const bool hooked = ++commit.step == commit.failAt;
    return !hooked && platform::FlushFolder(folder);
}

// The run's last act (rule 6, or 9 for a record it matched): its journal
// goes.
JournalEnd EndJournal() {
    if (commit.finished.empty()) return JournalEnd::kGone;
    const std::string path = commit.finished;
    const std::string named = commit.finishedNamed;
    const std::string record = commit.finishedRecord;
    // A journal no longer there (its folder deleted) leaves nothing to do.
    JournalEnd ended = NoFile(path) ? JournalEnd::kGone : JournalEnd::kKept;
    // The removal is the test hook's last step. Done once a check finds the
    // journal gone: its files are in place, their folders flushed, so the
    // run has ended, and says so with its own code, even when the flush of
    // its folder fails (a journal a power cut brings back is finished by the
    // next start, changing nothing). Ended as a failure, it would be run
    // again as a new step wherever its record could not be written back
    // either (a disk that fails or fills).
    if (ended == JournalEnd::kKept && RemoveFile(path) && NoFile(path)) {
        ended = FlushAfterEnd(FolderOf(path)) ? JournalEnd::kGone : JournalEnd::kUnflushed;
    }
    // There still, perhaps: the run ends as a failure, and its retry must
    // find the record that it ran (best effort: the removal has just
    // failed).
    if (ended == JournalEnd::kKept && !record.empty()) {
        const std::string temporary = path + kStaged;
        if (!WriteWhole(temporary, record) || !Move(temporary, path)) Discard(temporary);
    }
    // Its steps counted (TestStep), it is done with.
    commit.finished.clear();
    commit.finishedRecord.clear();
    // What lies there now, which the campaign's next commit may replace
    // (never in place of what a start of another campaign has seen since).
    if (!seen.key.empty() && seen.key != PathKey(path)) return ended;
    std::string there;
    if (!SignatureNow(path, there)) return ended;
    seen = Seen{PathKey(path), path, named, there, there == SignatureOfBytes(record) ? record : std::string()};
    return ended;
}

// A start's work, its test hook on.
Recovery Started(const CommitPlace& place, RecoveryReport& report, bool replacing) {
    report = RecoveryReport();
    const RecoveryRun hook;
    return Recover(place, report, replacing);
}

}  // namespace

void BeginFileCommit(const CommitPlace& place) {
    AbandonFiles();
    // The run of the commit before has ended (a program that runs several
    // in one process, as tests do): its journal goes.
    EndJournal();
    commit.open = true;
    commit.place = place;
    commit.committed = false;
    commit.step = 0;
    commit.stopAt = EnvNumber("UX7_TEST_COMMIT_STOP");
    commit.failAt = EnvNumber("UX7_TEST_COMMIT_FAIL");
    leftOutFiles.clear();
}

bool FileCommitOpen() { return commit.open; }

void RecordConsumed(const std::string& kind, const std::string& consumed, int32_t code) {
    if (!commit.open) return;
    commit.kind = kind;
    commit.consumed = consumed;
    commit.code = code;
}

bool CommitNamesSharedFiles() {
    if (!commit.open) return false;
    for (const Waiting& file : commit.files) {
        bool shared = false;
        std::string name;
        if ((!file.leftOut || file.deleted) && JournalName(commit.place, file.target, shared, name) && shared) {
            return true;
        }
    }
    return false;
}

CommitResult CommitFiles(std::string& failed) {
    failed.clear();
    leftOutFiles.clear();
    if (!commit.open) return CommitResult::kDone;
    return Commit(failed);
}

std::vector<std::string> LeftOutFiles() {
    std::vector<std::string> files;
    for (const LeftOutFile& file : leftOutFiles) files.push_back(file.file);
    return files;
}

std::vector<LeftOutFile> LeftOutFilesNamed() { return leftOutFiles; }

bool LeftOutNow(const char* name) {
    if (!commit.open || !name || !*name) return false;
    const Waiting* file = Find(platform::ResolveName("", name));
    return file && file->leftOut && !file->deleted;
}

JournalEnd EndRunJournal(std::string& journal) {
    journal = commit.finishedNamed;
    const JournalEnd ended = EndJournal();
    if (ended == JournalEnd::kGone) journal.clear();
    return ended;
}

void EndAsRecorded() {
    if (seen.signature == "-" || seen.path.empty()) return;
    commit.finished = seen.path;
    commit.finishedNamed = seen.named;
    commit.finishedRecord = seen.record;
    if (commit.open) return;
    // Its removal the run's steps for the test hook.
    commit.step = 0;
    commit.stopAt = EnvNumber("UX7_TEST_COMMIT_STOP");
    commit.failAt = EnvNumber("UX7_TEST_COMMIT_FAIL");
}

bool IsJournalName(const std::string& name) {
    return ascii::EqualNoCase(name.c_str(), kJournalName) || ascii::EqualNoCase(name.c_str(), kJournalTemporary);
}

void MakeStandIn(const char* standIn, const char* optional) {
    if (!commit.open || !standIn || !optional) return;
    if (Waiting* file = Find(platform::ResolveName("", standIn))) {
        file->standInFor = platform::ResolveName("", optional);
    }
}

void AbandonFiles() {
    RemoveVersions();
    Close();
}

Recovery RecoverFiles(const CommitPlace& place, RecoveryReport& report) { return Started(place, report, false); }

Recovery RecoverReplacedCampaign(const CommitPlace& place, RecoveryReport& report) {
    return Started(place, report, true);
}

Recovery SettleNotices(const CommitPlace& place, RecoveryReport& report) {
    report = RecoveryReport();
    const RecoveryRun hook;
    std::vector<std::string> notices;
    if (place.noticedFiles.empty()) return Recovery::kNothing;
    if (!ListNotices(place, notices)) {
        report.file = FolderNamed(place.shared);
        return Recovery::kUnreadable;
    }
    return Settle(place, notices, report);
}

std::FILE* OpenForReading(const char* name) {
    if (!name) return nullptr;
    // Looked up first, as a file another program holds is: what is said of
    // a failed open comes from this lookup, not an earlier one.
    const std::string path = platform::ResolveName("", name);
    if (TestReadFails(name)) return nullptr;
    if (IsHeldBack(path)) return nullptr;
    if (!commit.open) return platform::OpenFile(name, "rb");
    const Waiting* file = Find(path);
    if (file && (!file->leftOut || file->deleted)) {
        if (file->version.empty()) return nullptr;
        return platform::OpenFile(file->version.c_str(), "rb");
    }
    return platform::OpenFile(path.c_str(), "rb");
}

FileThere StateFileThere(const char* name) {
    if (!name || !*name) return FileThere::kNo;
    const std::string path = platform::ResolveName("", name);
    if (IsHeldBack(path)) return FileThere::kUnknown;
    std::string look = path;
    if (commit.open) {
        const Waiting* file = Find(path);
        if (file && (!file->leftOut || file->deleted)) {
            if (file->version.empty()) return FileThere::kNo;
            look = file->version;
        }
    }
    switch (platform::PresenceOf(look)) {
    case Presence::kFile:
        return FileThere::kYes;
    case Presence::kUnknown:
        return FileThere::kUnknown;
    case Presence::kNone:
    case Presence::kFolder:
        break;
    }
    return FileThere::kNo;
}

bool StateFileExists(const char* name) { return StateFileThere(name) != FileThere::kNo; }

std::string HeldBackBy(const char* name) {
    if (!name || !IsHeldBack(platform::ResolveName("", name))) return std::string();
    return heldBackBy;
}

void DeleteStateFile(const char* name) {
    if (!name || !*name) return;
    if (!commit.open) {
        DeleteFileA(name);
        return;
    }
    Waiting& file = WaitingOf(platform::ResolveName("", name));
    if (!file.version.empty()) Discard(file.version);
    file.version.clear();
    file.deleted = true;
}

std::string FileSignature(const std::string& name) {
    const std::string path = platform::ResolveName("", name);
    std::string signature;
    // Read part way, it would tell another file.
    if ((TestReadFails(name.c_str()) && !NoFile(path)) || !SignatureNow(path, signature)) {
        StopUnreadableStateFile(name.c_str());
    }
    return signature;
}

namespace filecommit {

std::string StagingName(const std::string& target) {
    const Waiting* file = Find(target);
    if (file && PathKey(file->version) == PathKey(target + kStaged)) return target + kStagedAgain;
    return target + kStaged;
}

void Stage(const std::string& target, const std::string& version, bool optional, const std::string& unread) {
    if (!commit.open) return;
    Waiting& file = WaitingOf(target);
    // A version written after one whose name could not be looked up keeps
    // that failure's name: the file waits under the name as then given.
    if (!unread.empty()) file.unread = unread;
    if (file.leftOut) {
        // Left out for the rest of the run: no part of it goes in.
        Discard(version);
        return;
    }
    if (!file.version.empty() && PathKey(file.version) != PathKey(version)) Discard(file.version);
    file.version = version;
    file.optional = optional && !file.deleted;
}

void StageFailed(const std::string& target, const std::string& unread) {
    if (!commit.open) return;
    Waiting& file = WaitingOf(target);
    file.failed = true;
    file.unread = unread;
}

void PutInPlaceLast(const std::string& target) {
    if (commit.open) WaitingOf(target).last = true;
}

void LeaveOut(const std::string& target) {
    if (!commit.open) return;
    Waiting& file = WaitingOf(target);
    if (!file.version.empty()) Discard(file.version);
    file.version.clear();
    file.leftOut = true;
}

bool TestStep() {
    // Past the commit point the steps go on after it closes, and so do they
    // for a record the run removes at its end.
    if (!commit.open && !commit.committed && commit.finished.empty()) return false;
    ++commit.step;
    if (commit.step == commit.stopAt) std::_Exit(commit.committed ? kStoppedAfterCommitExit : kStoppedExit);
    return commit.step == commit.failAt;
}

void WroteAfterCommit() {
    if (!commit.committed) return;
    if (++commit.step == commit.stopAt) std::_Exit(kStoppedAfterCommitExit);
}

}  // namespace filecommit
