#include "common/files/FileCommit.h"

#include "common/files/TextIo.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

const char kStaged[] = ".staged";
const char kStagedAgain[] = ".staged2";
const char kPrevious[] = ".previous";
const char kJournalName[] = "commit.journal";
// The journal's last line: "commit" while the files are being put in place,
// "done" once they all are (the commit's point of no return).
const char kCommitting[] = "commit";
const char kDone[] = "done";

struct Entry {
    std::string target;   // resolved path
    std::string version;  // resolved path of the new version; empty: the target goes
    bool failed = false;
    bool existed = false;  // known once the journal is written
    // What the commit puts in place and what it keeps a copy of (Signature),
    // known once the journal is written; empty in a journal written without
    // them.
    std::string wrote;
    std::string was;
};

struct Commit {
    bool open = false;
    std::string journal;  // resolved path
    std::vector<Entry> entries;
    // The test hook (TestStep).
    bool committed = false;  // past the point of no return (stays so once the commit closes)
    long step = 0;
    long stopAt = 0;
    long failAt = 0;
};

Commit commit;

std::string Key(const std::string& path) {
    std::string key = path;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

Entry* Find(const std::string& target) {
    const std::string key = Key(target);
    for (Entry& entry : commit.entries) {
        if (Key(entry.target) == key) return &entry;
    }
    return nullptr;
}

Entry& EntryOf(const std::string& target) {
    if (Entry* entry = Find(target)) return *entry;
    commit.entries.push_back(Entry{target, std::string(), false, false, std::string(), std::string()});
    return commit.entries.back();
}

bool Exists(const std::string& path) { return platform::FileExists(path); }

// Removes a file; true when it is gone (or was never there).
bool Remove(const std::string& path) { return std::remove(path.c_str()) == 0 || !Exists(path); }

// Flushes a new file to the disk and closes it; false when that failed.
bool FlushAndClose(std::FILE* file) {
    bool ok = platform::FlushFile(file);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// Replaces 'to' in one step; the data is on the disk before it bears the name.
bool Move(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// Copies a target to "<target>.previous" (written beside it, then renamed),
// so that the target itself is replaced in one step later and is never
// missing, and a copy the commit can go back to is whole.
bool KeepPrevious(const std::string& target) {
    const std::string previous = target + kPrevious;
    const std::string temporary = previous + kStaged;
    bool ok = !filecommit::TestStep();
    std::FILE* in = ok ? std::fopen(target.c_str(), "rb") : nullptr;
    std::FILE* out = in ? std::fopen(temporary.c_str(), "wb") : nullptr;
    ok = out != nullptr;
    char chunk[4096];
    std::size_t got;
    while (ok && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) ok = std::fwrite(chunk, 1, got, out) == got;
    if (in && std::ferror(in)) ok = false;
    if (in) std::fclose(in);
    if (out && !FlushAndClose(out)) ok = false;
    ok = ok && !filecommit::TestStep() && Move(temporary, previous);
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// A file's size and a hash of its bytes (FNV-1a, 64 bits), "size:hash";
// "-" when there is no such file, "?" when it cannot be read.
std::string Signature(const std::string& path) {
    if (path.empty() || !Exists(path)) return "-";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "?";
    std::uint64_t hash = 14695981039346656037ull;
    std::uint64_t size = 0;
    unsigned char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        size += got;
        for (std::size_t i = 0; i < got; ++i) hash = (hash ^ chunk[i]) * 1099511628211ull;
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) return "?";
    std::string text = std::to_string(size) + ":";
    for (int shift = 60; shift >= 0; shift -= 4) text += "0123456789abcdef"[(hash >> shift) & 0xf];
    return text;
}

// True when 'path' is the file a signature describes (one known and read).
bool IsVersion(const std::string& path, const std::string& signature) {
    return !signature.empty() && signature != "?" && Signature(path) == signature;
}

long EnvNumber(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 10) : 0;
}

void RemoveVersions(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (!entry.version.empty()) std::remove(entry.version.c_str());
    }
}

void Close() {
    commit.open = false;
    commit.entries.clear();
}

// Writes the journal whole beside its place, then puts it there.
bool WriteJournal(const std::string& journal, const std::vector<Entry>& entries, const char* state) {
    const std::string temporary = journal + kStaged;
    bool ok = !filecommit::TestStep();
    std::FILE* file = ok ? std::fopen(temporary.c_str(), "wb") : nullptr;
    ok = file != nullptr;
    for (const Entry& entry : entries) {
        if (!ok) break;
        const std::string line = std::string(entry.existed ? "1" : "0") + "\t" + entry.version + "\t" + entry.target +
                                 "\t" + entry.wrote + "\t" + entry.was + "\n";
        ok = WriteText(file, line.c_str());
    }
    ok = ok && WriteText(file, (std::string(state) + "\n").c_str());
    if (file && !FlushAndClose(file)) ok = false;
    ok = ok && !filecommit::TestStep() && Move(temporary, journal);
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// The folder part of a resolved path ("" for the working folder).
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An entry the commit could have written: its target lies in one of the
// folders (resolved, without their separator), and its new version is the
// target's own staged name, or none.
bool Plausible(const Entry& entry, const std::vector<std::string>& folders) {
    if (entry.target.empty()) return false;
    const std::string version = Key(entry.version);
    const std::string target = Key(entry.target);
    if (!version.empty() && version != target + kStaged && version != target + kStagedAgain) return false;
    const std::string folder = Key(FolderPart(entry.target));
    for (const std::string& allowed : folders) {
        if (Key(allowed) == folder) return true;
    }
    return false;
}

// Folders that other campaigns' commits change too (resolved, without their
// separator): there a commit's undo and tidy-up touch only what is still
// its own, and only when its journal says what that is.
using SharedFolders = std::vector<std::string>;

bool InShared(const Entry& entry, const SharedFolders& shared) {
    if (entry.wrote.empty()) return false;
    const std::string folder = Key(FolderPart(entry.target));
    for (const std::string& other : shared) {
        if (Key(other) == folder) return true;
    }
    return false;
}

enum class JournalRead { kNone, kWhole, kDamaged, kUnreadable };

// Reads a journal: its entries and its last line. Damaged when it does not
// end as a journal ends, or names a file the commit could not have written;
// unreadable when it is there but cannot be opened or read now (another
// program holds it): what it says is not known yet.
JournalRead ReadJournal(const std::string& journal, const std::vector<std::string>& folders,
                        std::vector<Entry>& entries, std::string& state) {
    if (!Exists(journal)) return JournalRead::kNone;
    std::FILE* file = std::fopen(journal.c_str(), "rb");
    if (!file) return JournalRead::kUnreadable;
    std::string line;
    state.clear();
    bool plausible = true;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) {
            state = line;
            break;
        }
        Entry entry;
        const std::string existed = line.substr(0, first);
        entry.existed = existed == "1";
        entry.version = line.substr(first + 1, second - first - 1);
        entry.target = line.substr(second + 1);
        // Written since commits record what they put in place: two more
        // fields, the signatures of the new and the old version.
        bool fields = true;
        const std::size_t third = entry.target.find('\t');
        if (third != std::string::npos) {
            const std::size_t fourth = entry.target.find('\t', third + 1);
            fields = fourth != std::string::npos && entry.target.find('\t', fourth + 1) == std::string::npos;
            if (fields) {
                entry.wrote = entry.target.substr(third + 1, fourth - third - 1);
                entry.was = entry.target.substr(fourth + 1);
                fields = !entry.wrote.empty() && !entry.was.empty();
            }
            entry.target.erase(third);
        }
        if ((existed != "0" && existed != "1") || !fields || !Plausible(entry, folders)) plausible = false;
        entries.push_back(entry);
    }
    const bool ended = !ReadLine(file, line);
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return JournalRead::kUnreadable;
    return plausible && ended && (state == kCommitting || state == kDone) ? JournalRead::kWhole
                                                                          : JournalRead::kDamaged;
}

// Takes back what a commit did: every target it kept a copy of gets it back
// (no target is replaced before every copy is kept, and a copy found there
// is this commit's: the commit removed older ones before its journal), every
// file it created goes, the new versions and the journal go. When a file
// cannot be put back or removed, the journal, the copies and the new
// versions stay, so that the next start tries again (what was put back has
// no copy left, and is left alone then); false, with 'failed' naming it.
//
// In a shared folder another campaign may have changed the target since, or
// put its own copy there: a target goes back (or goes) only while it is still
// what the commit put there, and only the commit's own copy is put back or
// removed; a newer target stays as it is.
bool Undo(const std::vector<Entry>& entries, const std::string& journal, const SharedFolders& shared,
          std::string& failed) {
    failed.clear();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string previous = entry->target + kPrevious;
        bool ok = true;
        if (InShared(*entry, shared)) {
            const bool ours = IsVersion(entry->target, entry->wrote);
            const bool ownCopy = entry->existed && IsVersion(previous, entry->was);
            if (ours && ownCopy) {
                ok = Move(previous, entry->target);
            } else if (ours && !entry->existed) {
                ok = Remove(entry->target);
            } else if (ownCopy) {
                ok = Remove(previous);
            }
        } else if (entry->existed && Exists(previous)) {
            // A target whose new version still waits was never replaced:
            // it stays as it is, and only the copy goes.
            const bool replaced = entry->version.empty() || !Exists(entry->version);
            ok = replaced ? Move(previous, entry->target) : Remove(previous);
        } else if (!entry->existed && !entry->version.empty() && !Exists(entry->version)) {
            ok = Remove(entry->target);
        }
        if (!ok && failed.empty()) failed = entry->target;
    }
    if (!failed.empty()) return false;
    for (const Entry& entry : entries) {
        if (!Remove(entry.target + kPrevious + kStaged) && failed.empty()) failed = entry.target + kPrevious + kStaged;
        if (!entry.version.empty() && !Remove(entry.version) && failed.empty()) failed = entry.version;
    }
    if (failed.empty() && !Remove(journal)) failed = journal;
    return failed.empty();
}

// Undo within a commit that failed; 'failed' keeps naming the file that made
// it fail.
void UndoFailed(const std::vector<Entry>& entries, const std::string& journal) {
    std::string notUndone;
    Undo(entries, journal, {}, notUndone);
}

// The commit stands: the old versions and the journal go (in a shared
// folder, only a copy that is still the commit's own).
void Finish(const std::vector<Entry>& entries, const std::string& journal, const SharedFolders& shared) {
    for (const Entry& entry : entries) {
        if (!entry.existed) continue;
        filecommit::TestStep();
        const std::string previous = entry.target + kPrevious;
        if (InShared(entry, shared) && !IsVersion(previous, entry.was)) continue;
        std::remove(previous.c_str());
    }
    filecommit::TestStep();
    std::remove(journal.c_str());
}

void RemoveMatching(const std::string& folder, const char* pattern) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// A folder as the journal's targets name it: resolved, without its separator.
std::string ResolvedFolder(const std::string& folder) {
    const std::string path = platform::ResolveName("", folder);
    return path == "." ? std::string() : path;
}

}  // namespace

std::string CommitJournalOf(const std::string& campaignFolder) { return campaignFolder + kJournalName; }

void BeginFileCommit(const std::string& journal) {
    AbandonFiles();
    commit.open = true;
    commit.journal = platform::ResolveName("", journal);
    commit.committed = false;
    commit.step = 0;
    commit.stopAt = EnvNumber("UX7_TEST_COMMIT_STOP");
    commit.failAt = EnvNumber("UX7_TEST_COMMIT_FAIL");
}

bool FileCommitOpen() { return commit.open; }

bool CommitFiles(std::string& failed) {
    failed.clear();
    if (!commit.open) return true;
    std::vector<Entry> entries;
    for (const Entry& entry : commit.entries) {
        if (entry.failed) {
            failed = entry.target;
            AbandonFiles();
            return false;
        }
        // A removal of a file that is not there changes nothing.
        if (!entry.version.empty() || Exists(entry.target)) entries.push_back(entry);
    }
    for (Entry& entry : entries) {
        entry.existed = Exists(entry.target);
        entry.wrote = Signature(entry.version);
        entry.was = Signature(entry.existed ? entry.target : std::string());
    }
    const std::string journal = commit.journal;
    if (entries.empty()) {
        Close();
        return true;
    }
    // A copy left by an earlier commit (one whose tidy-up failed) must not be
    // taken for this commit's: the journal's undo puts back what it finds.
    for (const Entry& entry : entries) {
        for (const std::string& stale : {entry.target + kPrevious, entry.target + kPrevious + kStaged}) {
            if (Remove(stale)) continue;
            failed = stale;
            AbandonFiles();
            return false;
        }
    }
    if (!WriteJournal(journal, entries, kCommitting)) {
        failed = journal;
        AbandonFiles();
        return false;
    }
    for (const Entry& entry : entries) {
        if (!entry.existed || KeepPrevious(entry.target)) continue;
        failed = entry.target;
        UndoFailed(entries, journal);
        Close();
        return false;
    }
    for (const Entry& entry : entries) {
        bool done = !filecommit::TestStep();
        if (done && entry.version.empty()) {
            done = std::remove(entry.target.c_str()) == 0;
        } else if (done) {
            done = Move(entry.version, entry.target);
        }
        if (!done) {
            failed = entry.target;
            UndoFailed(entries, journal);
            Close();
            return false;
        }
    }
    // Once the journal says so, the commit stands; what follows only tidies
    // up, and a run stopped on the way is tidied at the next start.
    if (!WriteJournal(journal, entries, kDone)) {
        failed = journal;
        UndoFailed(entries, journal);
        Close();
        return false;
    }
    commit.committed = true;
    Finish(entries, journal, {});
    Close();
    return true;
}

void AbandonFiles() {
    RemoveVersions(commit.entries);
    Close();
}

Recovery RecoverFiles(const std::string& journal, const std::vector<std::string>& folders,
                      const std::vector<std::string>& shared, std::string& failed) {
    failed.clear();
    const std::string path = platform::ResolveName("", journal);
    std::vector<std::string> resolved;
    for (const std::string& folder : folders) resolved.push_back(ResolvedFolder(folder));
    SharedFolders others;
    for (const std::string& folder : shared) {
        const std::string name = ResolvedFolder(folder);
        resolved.push_back(name);
        // A folder of the campaign's own stays its own.
        bool own = false;
        for (std::size_t i = 0; i < folders.size(); ++i) own = own || Key(resolved[i]) == Key(name);
        if (!own) others.push_back(name);
    }
    std::vector<Entry> entries;
    std::string state;
    Recovery recovery = Recovery::kNothing;
    switch (ReadJournal(path, resolved, entries, state)) {
    case JournalRead::kDamaged:
        // Not written by a commit: nothing it names is trusted, nothing goes.
        failed = path;
        return Recovery::kDamaged;
    case JournalRead::kUnreadable:
        // Perhaps an interrupted commit's: tried again at the next start.
        failed = path;
        return Recovery::kUndoFailed;
    case JournalRead::kWhole:
        if (state == kDone) {
            Finish(entries, path, others);
            recovery = Recovery::kFinished;
        } else if (Undo(entries, path, others, failed)) {
            recovery = Recovery::kUndone;
        } else {
            return Recovery::kUndoFailed;
        }
        break;
    case JournalRead::kNone:
        // No commit under way: copies of old versions are left-overs.
        for (const std::string& folder : folders) RemoveMatching(folder, "*.previous");
        break;
    }
    for (const std::string& folder : folders) {
        RemoveMatching(folder, "*.staged");
        RemoveMatching(folder, "*.staged2");
    }
    return recovery;
}

std::FILE* OpenForReading(const char* name) {
    if (!name) return nullptr;
    if (!commit.open) return platform::OpenFile(name, "rb");
    const std::string path = platform::ResolveName("", name);
    if (const Entry* entry = Find(path)) {
        if (entry->version.empty()) return nullptr;
        return platform::OpenFile(entry->version.c_str(), "rb");
    }
    return platform::OpenFile(path.c_str(), "rb");
}

bool StateFileExists(const char* name) {
    if (!name || !*name) return false;
    const std::string path = platform::ResolveName("", name);
    if (commit.open) {
        if (const Entry* entry = Find(path)) return !entry->version.empty() && Exists(entry->version);
    }
    return Exists(path);
}

void DeleteStateFile(const char* name) {
    if (!name || !*name) return;
    if (!commit.open) {
        DeleteFileA(name);
        return;
    }
    Entry& entry = EntryOf(platform::ResolveName("", name));
    if (!entry.version.empty()) std::remove(entry.version.c_str());
    entry.version.clear();
}

namespace filecommit {

std::string StagingName(const std::string& target) {
    const Entry* entry = Find(target);
    if (entry && Key(entry->version) == Key(target + kStaged)) return target + kStagedAgain;
    return target + kStaged;
}

void Stage(const std::string& target, const std::string& version) {
    if (!commit.open) return;
    Entry& entry = EntryOf(target);
    if (!entry.version.empty() && Key(entry.version) != Key(version)) std::remove(entry.version.c_str());
    entry.version = version;
}

void StageFailed(const std::string& target) {
    if (commit.open) EntryOf(target).failed = true;
}

bool TestStep() {
    if (!commit.open) return false;
    ++commit.step;
    if (commit.step == commit.stopAt) std::_Exit(commit.committed ? kStoppedAfterCommitExit : kStoppedExit);
    return !commit.committed && commit.step == commit.failAt;
}

void WroteAfterCommit() {
    if (!commit.committed) return;
    if (++commit.step == commit.stopAt) std::_Exit(kStoppedAfterCommitExit);
}

}  // namespace filecommit
