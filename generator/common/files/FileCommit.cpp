#include "common/files/FileCommit.h"

#include "common/files/CommitJournal.h"
#include "common/files/Fnv1a.h"
#include "common/files/PathKey.h"
#include "common/files/ReadFault.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

const char kStaged[] = ".staged";
const char kStagedAgain[] = ".staged2";
const char kJournalName[] = "commit.journal";
const char kPrefix[] = "commit.";
const char kSuffix[] = ".journal";
// A put-in-place that fails is tried again so often, after a short pause (a
// file another program holds for a moment).
constexpr int kTries = 3;
constexpr DWORD kPauseMilliseconds = 200;

// A file waiting in the open commit.
struct Waiting {
    std::string target;   // resolved path
    std::string version;  // resolved path of its new version; empty: the target goes
    std::string standInFor;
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
    std::string consumed;
    std::vector<Waiting> files;
    // The test hook (TestStep).
    bool committed = false;  // past the commit point (stays so once the commit closes)
    long step = 0;
    long stopAt = 0;
    long failAt = 0;
    // The journal of the last commit, every change in place: it goes at
    // the run's end (RemoveFinishedJournal).
    std::string finished;
};
Commit commit;

// The optional files the last commit or start left out.
std::vector<std::string> leftOutFiles;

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

// A step that changes a file: the start's while one runs, else the
// commit's; true when it must fail.
bool Step() {
    if (!recoveryHook.active) return filecommit::TestStep();
    if (++recoveryHook.step == recoveryHook.stopAt) std::_Exit(filecommit::kStoppedExit);
    return false;
}

bool Exists(const std::string& path) { return platform::FileExists(path); }

// The folder part of a path, with its separator ("" for the working folder).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A campaign folder known to be gone; one that cannot be looked at now is
// no deleted one.
bool FolderGone(const std::string& folder) {
    if (folder.empty()) return false;
    const std::string path = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    return platform::FolderGone(path);
}

// A campaign folder as the journal records it: resolved, with a separator
// at its end when it was given with one ("" for the working folder).
std::string ResolvedPrefix(const std::string& given) {
    const std::string path = platform::ResolveName("", given);
    if (path == ".") return std::string();
    if (given.empty() || (given.back() != '/' && given.back() != '\\')) return path;
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == path.size() - 1) return path;
    return path + (separator == std::string::npos ? given.back() : path[separator]);
}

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

// A new file with these bytes, on the disk.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = platform::FlushFile(file) && ok;
    return std::fclose(file) == 0 && ok;
}

// Renames in one step; the data is on the disk before it bears the name.
bool Move(const std::string& from, const std::string& to, bool replace) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExA(from.c_str(), to.c_str(), flags) != FALSE;
}

// Puts 'bytes' in place of 'target' through its temporary: the steps of the
// temporary and of the rename. A failure is tried again (but one the test
// hook makes); a target that holds these bytes already is in place.
bool PutFile(const std::string& target, const std::string& bytes) {
    const std::string temporary = target + kStaged;
    bool ok = false;
    bool hooked = false;
    for (int attempt = 0; attempt < kTries && !ok && !hooked; ++attempt) {
        if (attempt > 0) Sleep(kPauseMilliseconds);
        hooked = attempt == 0 && Step();
        ok = !hooked && WriteWhole(temporary, bytes);
        if (!ok) continue;
        hooked = attempt == 0 && Step();
        ok = !hooked && Move(temporary, target, true);
    }
    if (ok) return true;
    std::remove(temporary.c_str());
    std::string there;
    return !hooked && ReadWhole(target, there) && there == bytes;
}

// Deletes a file (a step when it is there); tried again as PutFile.
bool RemoveFile(const std::string& path) {
    if (!Exists(path)) return true;
    if (Step()) return false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) Sleep(kPauseMilliseconds);
        if (DeleteFileA(path.c_str()) || !Exists(path)) return true;
    }
    return false;
}

// Writes the journal whole under its temporary name, then renames it to
// 'path' (over the one there when 'replace'), and flushes its folder.
bool WriteJournal(const std::string& path, const Journal& journal, bool replace) {
    const std::string temporary = path + kStaged;
    bool ok = !Step() && WriteWhole(temporary, EncodeJournal(journal));
    ok = ok && !Step() && Move(temporary, path, replace);
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    platform::FlushFolder(FolderOf(path));
    return true;
}

// The names of the files in a folder (Windows-style, with its separator)
// that match a pattern.
std::vector<std::string> FilesMatching(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// Removes what runs stopped before their commit left (a step each).
void RemoveLeftovers(const std::string& folder, const char* pattern) {
    for (const std::string& name : FilesMatching(folder, pattern)) {
        Step();
        DeleteFileA((folder + name).c_str());
    }
}

// The shared folder of a place and the keys of its files.
struct Shared {
    std::string folder;  // as given, with its separator
    std::vector<std::string> keys;
};

Shared SharedOf(const CommitPlace& place) {
    Shared shared{place.shared, {}};
    for (const std::string& name : place.sharedFiles) shared.keys.push_back(PathKey(place.shared + name));
    return shared;
}

bool IsShared(const std::string& target, const Shared& shared) {
    return std::find(shared.keys.begin(), shared.keys.end(), PathKey(target)) != shared.keys.end();
}

// The journal's name in the shared folder: the hash of the campaign
// folder's key in 16 hex digits.
std::string SharedJournalName(const std::string& campaign) {
    const std::string key = PathKey(campaign);
    return kPrefix + Hex16(Fnv1a64(key.data(), key.size())) + kSuffix;
}

std::string CampaignJournal(const CommitPlace& place) {
    return platform::ResolveName("", place.campaign + kJournalName);
}
std::string SharedJournal(const CommitPlace& place) {
    return platform::ResolveName("", place.shared + SharedJournalName(place.campaign));
}

// The journals in the shared folder ("commit.<key>.journal"), resolved.
std::vector<std::string> SharedJournals(const Shared& shared) {
    std::vector<std::string> paths;
    for (const std::string& name : FilesMatching(shared.folder, "commit.*.journal")) {
        // (Not the campaign journal of a campaign in the working folder.)
        if (PathKey(name) != kJournalName) paths.push_back(platform::ResolveName("", shared.folder + name));
    }
    return paths;
}

// Whether 'key' names a file of the campaign folder whose key is 'campaign'
// (a folder with its separator, or the prefix of the campaign's names; ""
// for the working folder, where only names from it count).
bool InCampaign(const std::string& key, const std::string& campaign) {
    if (key.size() <= campaign.size() || key.compare(0, campaign.size(), campaign) != 0) return false;
    if (!campaign.empty()) return campaign.back() == '/' || key.find('/', campaign.size()) == std::string::npos;
    return key[0] != '/' && key.find(':') == std::string::npos && key.compare(0, 3, "../") != 0;
}

// A journal a run could have written: each file it names lies in its
// campaign folder or is a shared file, and a stand-in's file is one of its
// entries, shared as the stand-in is or not.
bool Plausible(const Journal& journal, const Shared& shared) {
    const std::string campaign = PathKey(journal.campaign);
    for (const JournalEntry& entry : journal.entries) {
        const bool isShared = IsShared(entry.target, shared);
        if (!isShared && !InCampaign(PathKey(entry.target), campaign)) return false;
        if (entry.standInFor.empty()) continue;
        const auto optional = std::find_if(journal.entries.begin(), journal.entries.end(), [&](const JournalEntry& e) {
            return PathKey(e.target) == PathKey(entry.standInFor);
        });
        if (optional == journal.entries.end() || IsShared(optional->target, shared) != isShared) return false;
    }
    return true;
}

enum class Found { kNone, kWhole, kOldFormat, kDamaged, kUnreadable };

// 'read', when given, receives the journal's key and a hash of its bytes.
Found ReadJournal(const std::string& path, const Shared& shared, Journal& journal, std::string* read = nullptr) {
    if (!Exists(path)) return Found::kNone;
    std::string bytes;
    if (!ReadWhole(path, bytes)) return Found::kUnreadable;
    if (read) *read = PathKey(path) + ":" + std::to_string(Fnv1a64(bytes.data(), bytes.size()));
    switch (DecodeJournal(bytes, journal)) {
    case JournalBytes::kOldFormat:
        return Found::kOldFormat;
    case JournalBytes::kDamaged:
        return Found::kDamaged;
    case JournalBytes::kWhole:
        break;
    }
    return Plausible(journal, shared) ? Found::kWhole : Found::kDamaged;
}

// What an entry does: a stand-in goes in while its optional file is left
// out, else its target goes.
bool Puts(const Journal& journal, const JournalEntry& entry) {
    if (entry.standInFor.empty()) return entry.put;
    for (const JournalEntry& other : journal.entries) {
        if (PathKey(other.target) == PathKey(entry.standInFor)) return other.leftOut;
    }
    return entry.put;
}

// Puts a journal's changes in place ('sharedOnly': those of shared files),
// in three passes: the new versions, those that name the others, the
// deletions. An optional file that cannot be put in place is left out, the
// journal rewritten to say so before anything else changes. False, with
// 'failed' naming the file, when a change could not be made.
bool PutInPlace(const std::string& path, Journal& journal, bool sharedOnly, const Shared& shared,
                std::string& failed) {
    // Left out by the run that wrote the journal (which may have been
    // stopped before it said so): said as that run says it.
    for (const JournalEntry& entry : journal.entries) {
        if (entry.leftOut && !(sharedOnly && !IsShared(entry.target, shared))) leftOutFiles.push_back(entry.target);
    }
    std::vector<std::string> folders;
    for (int pass = 0; pass < 3; ++pass) {
        for (JournalEntry& entry : journal.entries) {
            if (entry.leftOut || (sharedOnly && !IsShared(entry.target, shared))) continue;
            const bool put = Puts(journal, entry);
            if ((put ? (entry.last ? 1 : 0) : 2) != pass) continue;
            if (std::find(folders.begin(), folders.end(), FolderOf(entry.target)) == folders.end()) {
                folders.push_back(FolderOf(entry.target));
            }
            if (put ? PutFile(entry.target, entry.bytes) : RemoveFile(entry.target)) continue;
            if (!entry.optional) {
                failed = entry.target;
                return false;
            }
            entry.leftOut = true;
            leftOutFiles.push_back(entry.target);
            if (!WriteJournal(path, journal, true)) {
                failed = path;
                return false;
            }
        }
    }
    for (const std::string& folder : folders) platform::FlushFolder(folder);
    return true;
}

// Puts every change in place, then removes the journal.
bool Finish(const std::string& path, Journal& journal, const Shared& shared, std::string& failed) {
    if (!PutInPlace(path, journal, false, shared, failed)) return false;
    if (RemoveFile(path)) return true;
    failed = path;
    return false;
}

// Another campaign's journal in the shared folder: its shared files put in
// place and taken out of it; the journal removed when its campaign folder
// is gone, else kept for its own start, entries or none.
bool SettleOther(const std::string& path, Journal& journal, const Shared& shared, RecoveryReport& report) {
    const bool gone = FolderGone(FolderOf(journal.campaign));
    std::vector<JournalEntry> own;
    for (const JournalEntry& entry : journal.entries) {
        if (!IsShared(entry.target, shared)) own.push_back(entry);
    }
    if (own.size() == journal.entries.size() && !gone) return true;
    if (!PutInPlace(path, journal, true, shared, report.file)) return false;
    if (gone) {
        if (!RemoveFile(path)) {
            report.file = path;
            return false;
        }
        report.deletedCampaigns.push_back(path);
        return true;
    }
    journal.entries = own;
    if (WriteJournal(path, journal, true)) return true;
    report.file = path;
    return false;
}

// An owner file that an earlier version's commit left in the shared folder.
Recovery OldOwnerFile(const Shared& shared, RecoveryReport& report) {
    const std::vector<std::string> owners = FilesMatching(shared.folder, "commit.*.owner");
    if (owners.empty()) return Recovery::kNothing;
    report.file = platform::ResolveName("", shared.folder + owners.front());
    return Recovery::kOldFormat;
}

using Others = std::vector<std::pair<std::string, Journal>>;

// Another campaign's journal in the shared folder is one under the name its
// campaign gives it: a copy under another name is none (kDamaged), whole or
// not.
Found ReadOther(const std::string& path, const Shared& shared, Journal& journal, std::string* read = nullptr) {
    const Found found = ReadJournal(path, shared, journal, read);
    if (found != Found::kWhole) return found;
    const std::string name = platform::ResolveName("", shared.folder + SharedJournalName(journal.campaign));
    return PathKey(path) == PathKey(name) ? Found::kWhole : Found::kDamaged;
}

// The damaged journals passed over in this process (ReadJournal's 'read'):
// each is said once, unless it changes.
std::vector<std::string> passedOverSaid;

// Reads the other campaigns' journals in the shared folder ('own' aside); a
// damaged one (or one under another campaign's name: a copy) is passed
// over.
Recovery ReadOthers(const Shared& shared, const std::string& own, Others& others, RecoveryReport& report) {
    for (const std::string& path : SharedJournals(shared)) {
        if (!own.empty() && PathKey(path) == PathKey(own)) continue;
        Journal journal;
        std::string read;
        const Found found = ReadOther(path, shared, journal, &read);
        if (found == Found::kUnreadable) {
            report.file = path;
            return Recovery::kUnreadable;
        }
        if (found == Found::kWhole) {
            others.emplace_back(path, journal);
        } else if (found != Found::kNone &&
                   std::find(passedOverSaid.begin(), passedOverSaid.end(), read) == passedOverSaid.end()) {
            passedOverSaid.push_back(read);
            report.passedOver.push_back(path);
        }
    }
    return Recovery::kNothing;
}

// The journal in the shared folder under the name of a campaign whose
// folder is not there (a new one in a deleted career's folder), when it is
// damaged: that career's, set aside (SetAside) before the folder is made
// again, so that it stops no run of the new one. Else "".
std::string DamagedJournalOfDeletedFolder(const CommitPlace& place, const Shared& shared) {
    if (!FolderGone(FolderOf(ResolvedPrefix(place.campaign)))) return std::string();
    const std::string path = SharedJournal(place);
    Journal journal;
    return ReadJournal(path, shared, journal) == Found::kDamaged ? path : std::string();
}

// Renames a damaged journal to "<journal>.damaged" (or ".damaged.2", ".3",
// ... when that name is taken): kept, never deleted, and no journal any
// more.
bool SetAside(const std::string& path, RecoveryReport& report) {
    if (path.empty()) return true;
    std::string name = path + ".damaged";
    for (int n = 2; Exists(name); ++n) name = path + ".damaged." + std::to_string(n);
    if (Step() || !Move(path, name, false)) {
        report.file = path;
        return false;
    }
    platform::FlushFolder(FolderOf(path));
    report.setAside.push_back(name);
    return true;
}

// A file the module names (resolved) as the run names it: a shared file or
// a file of the shared folder after the shared folder as given, a file of
// the campaign after the campaign folder as given; any other as it is.
std::string AsGiven(const CommitPlace& place, const std::string& path) {
    const std::string key = PathKey(path);
    for (const std::string& name : place.sharedFiles) {
        if (PathKey(place.shared + name) == key) return place.shared + name;
    }
    const std::size_t slash = path.find_last_of("/\\");
    if (PathKey(FolderOf(path)) == PathKey(place.shared)) return place.shared + path.substr(slash + 1);
    const std::string campaign = PathKey(ResolvedPrefix(place.campaign));
    if (!InCampaign(key, campaign)) return path;
    // The key's rest after the campaign's is the path's own end, but for
    // its case and separators.
    return place.campaign + path.substr(path.size() - (key.size() - campaign.size()));
}

void NameAsGiven(const CommitPlace& place, std::vector<std::string>& paths) {
    for (std::string& path : paths) path = AsGiven(place, path);
}

void NameAsGiven(const CommitPlace& place, RecoveryReport& report) {
    if (!report.file.empty()) report.file = AsGiven(place, report.file);
    NameAsGiven(place, report.deletedCampaigns);
    NameAsGiven(place, report.passedOver);
    NameAsGiven(place, report.setAside);
    NameAsGiven(place, leftOutFiles);
}

Recovery SettleOthers(Others& others, const Shared& shared, RecoveryReport& report) {
    for (auto& other : others) {
        if (!SettleOther(other.first, other.second, shared, report)) return Recovery::kUnfinished;
    }
    return Recovery::kNothing;
}

void RemoveVersions() {
    for (const Waiting& file : commit.files) {
        if (!file.version.empty()) std::remove(file.version.c_str());
    }
}

void Close() {
    commit.open = false;
    commit.files.clear();
    commit.consumed.clear();
}

CommitResult Refuse(const std::string& file, std::string& failed) {
    failed = file;
    AbandonFiles();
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
// cannot be read; an optional one is left out.
bool JournalOfCommit(Journal& journal, std::string& failed) {
    journal.campaign = ResolvedPrefix(commit.place.campaign);
    journal.consumed = commit.consumed;
    for (const Waiting& file : commit.files) {
        if (file.failed) {
            failed = file.target;
            return false;
        }
        if (file.leftOut && !file.deleted) continue;
        JournalEntry entry;
        entry.target = file.target;
        if (file.version.empty()) {
            // A removal of a file that is not there changes nothing.
            if (!Exists(file.target)) continue;
            entry.put = false;
        } else if (platform::FolderExists(file.target) || !ReadWhole(file.version, entry.bytes)) {
            // No version could take a folder's place: found here, before
            // the commit point, failing changes nothing.
            if (!file.optional) {
                failed = file.target;
                return false;
            }
            leftOutFiles.push_back(file.target);
            continue;
        } else {
            entry.last = file.last;
            entry.optional = file.optional;
            entry.standInFor = file.standInFor;
        }
        journal.entries.push_back(entry);
    }
    // A stand-in whose optional file is no part of the commit goes in; the
    // others come after their optional files.
    for (JournalEntry& entry : journal.entries) {
        const auto optional = std::find_if(journal.entries.begin(), journal.entries.end(), [&](const JournalEntry& e) {
            return !entry.standInFor.empty() && PathKey(e.target) == PathKey(entry.standInFor);
        });
        if (optional == journal.entries.end()) entry.standInFor.clear();
    }
    std::stable_partition(journal.entries.begin(), journal.entries.end(),
                          [](const JournalEntry& entry) { return entry.standInFor.empty(); });
    return true;
}

// Another campaign's journal in the shared folder (ReadOther) that names
// one of the shared files 'journal' names, or "".
std::string OtherJournalNaming(const Shared& shared, const std::string& own, const Journal& journal) {
    for (const std::string& path : SharedJournals(shared)) {
        Journal other;
        if (PathKey(path) == PathKey(own) || ReadOther(path, shared, other) != Found::kWhole) continue;
        for (const JournalEntry& mine : journal.entries) {
            for (const JournalEntry& theirs : other.entries) {
                if (IsShared(mine.target, shared) && PathKey(mine.target) == PathKey(theirs.target)) return path;
            }
        }
    }
    return std::string();
}

// CommitFiles with a commit open; names resolved.
CommitResult Commit(std::string& failed) {
    Journal journal;
    if (!JournalOfCommit(journal, failed)) return Refuse(failed, failed);
    if (journal.entries.empty()) {
        AbandonFiles();
        return CommitResult::kDone;
    }
    const Shared shared = SharedOf(commit.place);
    const bool names = std::any_of(journal.entries.begin(), journal.entries.end(),
                                   [&](const JournalEntry& entry) { return IsShared(entry.target, shared); });
    const std::string path = names ? SharedJournal(commit.place) : CampaignJournal(commit.place);
    // No commit while an older one that names its files stands.
    if (Exists(path)) return Refuse(path, failed);
    const std::string older = names ? OtherJournalNaming(shared, path, journal) : std::string();
    if (!older.empty()) return Refuse(older, failed);
    if (!WriteJournal(path, journal, false)) return Refuse(path, failed);
    commit.committed = true;
    RemoveVersions();
    // The journal stays until the run's end: a run stopped before it is
    // finished by the next start, which knows then that it ran.
    const bool finished = PutInPlace(path, journal, false, shared, failed);
    if (finished) commit.finished = path;
    Close();
    return finished ? CommitResult::kDone : CommitResult::kUnfinished;
}

}  // namespace

void BeginFileCommit(const CommitPlace& place) {
    AbandonFiles();
    // The run of the commit before has ended (a program that runs several
    // in one process, as tests do).
    if (!commit.finished.empty()) DeleteFileA(commit.finished.c_str());
    commit.finished.clear();
    commit.open = true;
    commit.place = place;
    commit.committed = false;
    commit.step = 0;
    commit.stopAt = EnvNumber("UX7_TEST_COMMIT_STOP");
    commit.failAt = EnvNumber("UX7_TEST_COMMIT_FAIL");
    leftOutFiles.clear();
}

bool FileCommitOpen() { return commit.open; }

void RecordConsumed(const std::string& consumed) {
    if (commit.open) commit.consumed = consumed;
}

bool CommitNamesSharedFiles() {
    if (!commit.open) return false;
    const Shared shared = SharedOf(commit.place);
    for (const Waiting& file : commit.files) {
        if ((!file.leftOut || file.deleted) && IsShared(file.target, shared)) return true;
    }
    return false;
}

CommitResult CommitFiles(std::string& failed) {
    failed.clear();
    leftOutFiles.clear();
    if (!commit.open) return CommitResult::kDone;
    const CommitPlace place = commit.place;
    const CommitResult result = Commit(failed);
    if (!failed.empty()) failed = AsGiven(place, failed);
    NameAsGiven(place, leftOutFiles);
    return result;
}

std::vector<std::string> LeftOutFiles() { return leftOutFiles; }

bool RemoveFinishedJournal(std::string& journal) {
    journal.clear();
    if (commit.finished.empty()) return true;
    const std::string path = commit.finished;
    commit.finished.clear();
    if (RemoveFile(path)) return true;
    journal = AsGiven(commit.place, path);
    return false;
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

namespace {

// Before anything changes: an earlier version's owner file stops; the other
// campaigns' journals in the shared folder are read (the campaign's own
// aside when 'ownThere', else the damaged one a deleted campaign left under
// its name), and that damaged one is set aside.
Recovery ReadOthersSettingAside(const CommitPlace& place, const Shared& shared, bool ownThere, Others& others,
                                RecoveryReport& report) {
    Recovery found = OldOwnerFile(shared, report);
    const std::string damaged = DamagedJournalOfDeletedFolder(place, shared);
    const std::string own = ownThere ? SharedJournal(place) : damaged;
    if (found == Recovery::kNothing) found = ReadOthers(shared, own, others, report);
    if (found != Recovery::kNothing) return found;
    return SetAside(damaged, report) ? Recovery::kNothing : Recovery::kUnfinished;
}

Recovery Recover(const CommitPlace& place, RecoveryReport& report) {
    const Shared shared = SharedOf(place);
    const std::string campaign = ResolvedPrefix(place.campaign);
    // Its own journals, read (and checked) before anything changes. One in
    // the shared folder whose campaign folder is gone is a deleted
    // campaign's (Settle), or set aside when damaged.
    const bool there = !FolderGone(FolderOf(campaign));
    std::vector<std::pair<std::string, Journal>> own;
    for (const std::string& path : {CampaignJournal(place), SharedJournal(place)}) {
        if (!there && PathKey(path) == PathKey(SharedJournal(place))) continue;
        Journal journal;
        const Found found = ReadJournal(path, shared, journal);
        if (found == Found::kNone) continue;
        report.file = path;
        if (found == Found::kOldFormat) return Recovery::kOldFormat;
        if (found == Found::kUnreadable) return Recovery::kUnreadable;
        if (found == Found::kDamaged || PathKey(journal.campaign) != PathKey(campaign)) return Recovery::kDamaged;
        own.emplace_back(path, journal);
    }
    report.file.clear();
    Others others;
    const Recovery found = ReadOthersSettingAside(place, shared, there, others, report);
    if (found != Recovery::kNothing) return found;
    // No run of the campaign is under way, and none that writes the shared
    // folder: what stopped runs left there goes (a committed one's new
    // versions too: its journal holds their bytes).
    RemoveLeftovers(place.campaign, "*.staged");
    RemoveLeftovers(place.campaign, "*.staged2");
    for (const std::string& name : place.sharedFiles) {
        RemoveLeftovers(place.shared, (name + kStaged).c_str());
        RemoveLeftovers(place.shared, (name + kStagedAgain).c_str());
    }
    RemoveLeftovers(place.shared, "commit.*.journal.staged");
    const Recovery settled = SettleOthers(others, shared, report);
    if (settled != Recovery::kNothing) return settled;
    // Its own journal last: its removal is the start's last change, so that
    // a start stopped before it leaves what tells the next one that the run
    // had ended (RecoveryReport::consumed, kFinished).
    Recovery result = Recovery::kNothing;
    for (auto& journal : own) {
        if (!Finish(journal.first, journal.second, shared, report.file)) return Recovery::kUnfinished;
        report.consumed = journal.second.consumed;
        result = Recovery::kFinished;
    }
    return result;
}

Recovery Settle(const CommitPlace& place, RecoveryReport& report) {
    const Shared shared = SharedOf(place);
    Others others;
    const Recovery found = ReadOthersSettingAside(place, shared, false, others, report);
    if (found != Recovery::kNothing) return found;
    return SettleOthers(others, shared, report);
}

// A start's work ('step'), its test hook on, its report naming files as
// the run names them.
Recovery Reported(Recovery (*step)(const CommitPlace&, RecoveryReport&), const CommitPlace& place,
                  RecoveryReport& report) {
    report = RecoveryReport();
    const RecoveryRun hook;
    const Recovery result = step(place, report);
    NameAsGiven(place, report);
    return result;
}

}  // namespace

Recovery RecoverFiles(const CommitPlace& place, RecoveryReport& report) { return Reported(Recover, place, report); }

Recovery SettleSharedFolder(const CommitPlace& place, RecoveryReport& report) {
    return Reported(Settle, place, report);
}

std::FILE* OpenForReading(const char* name) {
    if (!name) return nullptr;
    if (TestReadFails(name)) return nullptr;
    if (!commit.open) return platform::OpenFile(name, "rb");
    const std::string path = platform::ResolveName("", name);
    const Waiting* file = Find(path);
    if (file && (!file->leftOut || file->deleted)) {
        if (file->version.empty()) return nullptr;
        return platform::OpenFile(file->version.c_str(), "rb");
    }
    return platform::OpenFile(path.c_str(), "rb");
}

bool StateFileExists(const char* name) {
    if (!name || !*name) return false;
    const std::string path = platform::ResolveName("", name);
    if (commit.open) {
        const Waiting* file = Find(path);
        if (file && (!file->leftOut || file->deleted)) return !file->version.empty() && Exists(file->version);
    }
    return Exists(path);
}

void DeleteStateFile(const char* name) {
    if (!name || !*name) return;
    if (!commit.open) {
        DeleteFileA(name);
        return;
    }
    Waiting& file = WaitingOf(platform::ResolveName("", name));
    if (!file.version.empty()) std::remove(file.version.c_str());
    file.version.clear();
    file.deleted = true;
}

std::string FileSignature(const std::string& name) {
    const std::string path = platform::ResolveName("", name);
    const bool fails = TestReadFails(name.c_str());
    if (!Exists(path)) return "-";
    std::FILE* file = fails ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) return "?";
    Fnv1a hash;
    std::uint64_t size = 0;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        size += got;
        hash.Add(chunk, got);
    }
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return "?";
    return BytesText(size, hash.value);
}

namespace filecommit {

std::string StagingName(const std::string& target) {
    const Waiting* file = Find(target);
    if (file && PathKey(file->version) == PathKey(target + kStaged)) return target + kStagedAgain;
    return target + kStaged;
}

void Stage(const std::string& target, const std::string& version, bool optional) {
    if (!commit.open) return;
    Waiting& file = WaitingOf(target);
    if (file.leftOut) {
        // Left out for the rest of the run: no part of it goes in.
        std::remove(version.c_str());
        return;
    }
    if (!file.version.empty() && PathKey(file.version) != PathKey(version)) std::remove(file.version.c_str());
    file.version = version;
    file.optional = optional && !file.deleted;
}

void StageFailed(const std::string& target) {
    if (commit.open) WaitingOf(target).failed = true;
}

void PutInPlaceLast(const std::string& target) {
    if (commit.open) WaitingOf(target).last = true;
}

void LeaveOut(const std::string& target) {
    if (!commit.open) return;
    Waiting& file = WaitingOf(target);
    if (!file.version.empty()) std::remove(file.version.c_str());
    file.version.clear();
    file.leftOut = true;
}

bool TestStep() {
    // Past the commit point the steps go on after it closes (the journal's
    // removal at the run's end).
    if (!commit.open && !commit.committed) return false;
    ++commit.step;
    if (commit.step == commit.stopAt) std::_Exit(commit.committed ? kStoppedAfterCommitExit : kStoppedExit);
    return commit.step == commit.failAt;
}

void WroteAfterCommit() {
    if (!commit.committed) return;
    if (++commit.step == commit.stopAt) std::_Exit(kStoppedAfterCommitExit);
}

}  // namespace filecommit
