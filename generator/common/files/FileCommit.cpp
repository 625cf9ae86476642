#include "common/files/FileCommit.h"

#include "common/files/ReadFault.h"
#include "common/files/TextIo.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

const char kStaged[] = ".staged";
const char kStagedAgain[] = ".staged2";
const char kPrevious[] = ".previous";
const char kJournalName[] = "commit.journal";
// The journal's last line: "commit" while the files are being put in place,
// "done" once they all are (the commit's point of no return).
const char kCommitting[] = "commit";
const char kDone[] = "done";
// A commit that changes files outside its journal's folder (files that other
// campaigns' commits change too) leaves in each such folder, while it is under
// way, "commit.<key>.owner" (OwnerName): the path of its journal, so that
// another campaign's start can find it there.
const char kOwnerPrefix[] = "commit.";
const char kOwnerSuffix[] = ".owner";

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
    // A file the run can do without (StateFile::SetOptional): one whose new
    // version cannot be written, kept a copy of or put in place is left out
    // ('leftOut'), its old version standing, and the commit goes on. Left
    // out while the run wrote it, it is no part of the commit. A file the
    // run deleted before it wrote it ('deleted': a new campaign's folder
    // emptied) has no old version to stand: left out, it is deleted, and
    // its copy and rename are the commit's as any other file's.
    bool optional = false;
    bool leftOut = false;
    bool deleted = false;
    // The optional file (resolved) this one stands in for (MakeStandIn).
    std::string standInFor;
    // Put in place after every other file (PutInPlaceLast).
    bool last = false;
};

// What an entry does to its target (known once the journal is written).
enum class Change { kDelete, kReplace, kCreate };
Change ChangeOf(const Entry& entry) {
    if (!entry.existed) return Change::kCreate;
    return entry.version.empty() ? Change::kDelete : Change::kReplace;
}

struct Commit {
    bool open = false;
    std::string journal;  // resolved path
    std::vector<Entry> entries;
    // The optional files the last commit left out (resolved).
    std::vector<std::string> leftOut;
    // The test hook (TestStep).
    bool committed = false;  // past the point of no return (stays so once the commit closes)
    long step = 0;
    long stopAt = 0;
    long failAt = 0;
};

Commit commit;

// The test hook of a start's recovery: UX7_TEST_RECOVERY_STOP=k ends the
// process before the k-th file it changes, as a kill would.
struct RecoveryHook {
    bool active = false;
    long step = 0;
    long stopAt = 0;
};

RecoveryHook recoveryHook;

// The journals of the campaigns whose folder was gone that the last start
// settled (RemovedCampaignsSettled).
std::vector<std::string> removedCampaigns;

// A step that changes a file: counted by the commit's test hook while a
// commit is open (true when it must fail), else by the recovery's.
bool Step() {
    if (commit.open) return filecommit::TestStep();
    if (recoveryHook.active && ++recoveryHook.step == recoveryHook.stopAt) std::_Exit(filecommit::kStoppedExit);
    return false;
}

// The parts of a path in lower case, "." left out and ".." taking back the
// part before it; 'root' receives "/" or "c:/" for a whole (absolute) path,
// "" for one from the working folder.
std::vector<std::string> KeyParts(const std::string& path, std::string& root) {
    std::string rest;
    for (char c : path) rest += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    root.clear();
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        root = rest.substr(0, 2) + "/";
        rest.erase(0, 2);
    } else if (!rest.empty() && rest[0] == '/') {
        root = "/";
    }
    std::vector<std::string> parts;
    for (std::size_t from = 0; from <= rest.size();) {
        std::size_t end = rest.find('/', from);
        if (end == std::string::npos) end = rest.size();
        const std::string part = rest.substr(from, end - from);
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (part == ".." ? root.empty() : !part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = end + 1;
    }
    return parts;
}

// The working folder as KeyParts gives it; false when it cannot be told
// (or not in the program's narrow characters).
bool WorkingFolder(std::vector<std::string>& parts, std::string& root) {
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    if (error) return false;
    try {
        parts = KeyParts(working.string(), root);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// A path as compared: the file the platform resolves it to, whatever its
// case, its separators, and whether it is given whole or from the working
// folder: from the working folder when it lies inside it, else whole. A
// folder's separator at its end stays.
std::string Key(const std::string& path) {
    std::string root;
    std::vector<std::string> parts = KeyParts(path, root);
    std::vector<std::string> working;
    std::string here;
    if ((!root.empty() || (!parts.empty() && parts.front() == "..")) && WorkingFolder(working, here)) {
        if (root.empty()) {
            std::vector<std::string> whole = working;
            for (const std::string& part : parts) {
                if (part != "..") {
                    whole.push_back(part);
                } else if (!whole.empty()) {
                    whole.pop_back();
                }
            }
            parts = whole;
            root = here;
        } else if (root == "/" && here.size() > 1) {
            root = here;  // the working folder's drive
        }
        if (root == here && parts.size() >= working.size() &&
            std::equal(working.begin(), working.end(), parts.begin())) {
            parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(working.size()));
            root.clear();
        }
    }
    std::string key = root;
    for (std::size_t i = 0; i < parts.size(); ++i) key += (i ? "/" : "") + parts[i];
    if (!parts.empty() && !path.empty() && (path.back() == '/' || path.back() == '\\')) key += '/';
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
    Entry entry;
    entry.target = target;
    commit.entries.push_back(entry);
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

// A step of an undo or a tidy-up: a file moved over another, or one removed
// (a step only when it is there); true when it is done.
bool MoveStep(const std::string& from, const std::string& to) {
    Step();
    return Move(from, to);
}
bool RemoveStep(const std::string& path) {
    if (!Exists(path)) return true;
    Step();
    return Remove(path);
}

// Copies a target to "<target>.previous" (written beside it, then renamed),
// so that the target itself is replaced in one step later and is never
// missing, and a copy the commit can go back to is whole.
bool KeepPrevious(const std::string& target) {
    const std::string previous = target + kPrevious;
    const std::string temporary = previous + kStaged;
    bool ok = !Step();
    std::FILE* in = ok ? std::fopen(target.c_str(), "rb") : nullptr;
    std::FILE* out = in ? std::fopen(temporary.c_str(), "wb") : nullptr;
    ok = out != nullptr;
    char chunk[4096];
    std::size_t got;
    while (ok && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) ok = std::fwrite(chunk, 1, got, out) == got;
    if (in && std::ferror(in)) ok = false;
    if (in) std::fclose(in);
    if (out && !FlushAndClose(out)) ok = false;
    ok = ok && !Step() && Move(temporary, previous);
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

// True when both files are there, can be read, and hold the same bytes.
bool SameBytes(const std::string& one, const std::string& other) {
    if (!Exists(one) || !Exists(other)) return false;
    std::FILE* a = std::fopen(one.c_str(), "rb");
    std::FILE* b = a ? std::fopen(other.c_str(), "rb") : nullptr;
    bool same = b != nullptr;
    char chunkA[4096], chunkB[4096];
    while (same) {
        const std::size_t gotA = std::fread(chunkA, 1, sizeof chunkA, a);
        const std::size_t gotB = std::fread(chunkB, 1, sizeof chunkB, b);
        same = gotA == gotB && std::memcmp(chunkA, chunkB, gotA) == 0;
        if (gotA == 0) break;
    }
    if (a && std::ferror(a)) same = false;
    if (b && std::ferror(b)) same = false;
    if (a) std::fclose(a);
    if (b) std::fclose(b);
    return same;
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

// The folder part of a resolved path, without its separator ("" for the
// working folder), and with it.
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
std::string FolderWithSeparator(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string NamePart(const std::string& path) { return path.substr(FolderWithSeparator(path).size()); }

// The file that names a journal in a folder outside its own: "commit.", a
// hash of the journal's path (FNV-1a, 32 bits, eight hex digits), ".owner".
std::string OwnerName(const std::string& folder, const std::string& journal) {
    std::uint32_t hash = 2166136261u;
    for (char c : Key(journal)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::string key;
    for (int shift = 28; shift >= 0; shift -= 4) key += "0123456789abcdef"[(hash >> shift) & 0xf];
    return folder + kOwnerPrefix + key + kOwnerSuffix;
}

// The owner files of a commit: one in each folder (with its separator) other
// than the journal's that holds one of its targets.
std::vector<std::string> OwnerFiles(const std::vector<Entry>& entries, const std::string& journal) {
    std::vector<std::string> owners;
    const std::string own = Key(FolderWithSeparator(journal));
    for (const Entry& entry : entries) {
        const std::string folder = FolderWithSeparator(entry.target);
        if (Key(folder) == own) continue;
        const std::string owner = OwnerName(folder, journal);
        bool known = false;
        for (const std::string& other : owners) known = known || Key(other) == Key(owner);
        if (!known) owners.push_back(owner);
    }
    return owners;
}

// Writes a small file whole beside its place, then puts it there.
bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + kStaged;
    bool ok = !Step();
    std::FILE* file = ok ? std::fopen(temporary.c_str(), "wb") : nullptr;
    ok = file != nullptr && WriteText(file, text.c_str());
    if (file && !FlushAndClose(file)) ok = false;
    ok = ok && !Step() && Move(temporary, path);
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// The journal: a line per file, then the state. A line without signatures
// (an entry read from an older journal) keeps its older form.
bool WriteJournal(const std::string& journal, const std::vector<Entry>& entries, const char* state) {
    std::string text;
    for (const Entry& entry : entries) {
        text += std::string(entry.existed ? "1" : "0") + "\t" + entry.version + "\t" + entry.target;
        if (!entry.wrote.empty()) text += "\t" + entry.wrote + "\t" + entry.was;
        text += "\n";
    }
    return WriteWhole(journal, text + state + "\n");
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

// The files that other campaigns' commits change too (their keys), and the
// folders that hold them (resolved, without their separator, as given with
// it), but for folders of the campaign's own; 'all' and 'allGiven' are every
// folder that holds one, the campaign's own included (where other campaigns'
// owner files are looked for).
struct Shared {
    std::vector<std::string> keys;
    std::vector<std::string> folders;
    std::vector<std::string> given;
    std::vector<std::string> all;
    std::vector<std::string> allGiven;
    std::vector<std::string> files;  // resolved
};

bool IsShared(const std::string& target, const Shared& shared) {
    const std::string key = Key(target);
    for (const std::string& file : shared.keys) {
        if (file == key) return true;
    }
    return false;
}

// Whether 'target' lies in a folder that holds a shared file, the
// campaign's own among them (a campaign in the working folder).
bool InSharedFolder(const std::string& target, const Shared& shared) {
    const std::string folder = Key(FolderPart(target));
    for (const std::string& other : shared.all) {
        if (Key(other) == folder) return true;
    }
    return false;
}

// A file whose undo and tidy-up touch only what is still the commit's own
// (the journal's signatures say what that is): a shared file, and any file
// of a folder that holds one, where every campaign's and the server's own
// files lie side by side.
bool InShared(const Entry& entry, const Shared& shared) {
    return !entry.wrote.empty() && (IsShared(entry.target, shared) || InSharedFolder(entry.target, shared));
}

enum class JournalRead { kNone, kWhole, kDamaged, kUnreadable };

// A signature as Signature writes it: "-", "?", or the size, ":" and
// sixteen hex digits.
bool WellFormed(const std::string& signature) {
    if (signature == "-" || signature == "?") return true;
    const std::size_t colon = signature.find(':');
    if (colon == 0 || colon == std::string::npos || signature.size() - colon - 1 != 16) return false;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        const bool digit = c >= '0' && c <= '9';
        if (i < colon ? !digit : i > colon && !digit && !(c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

// Reads a journal: its entries and its last line. Damaged when it does not
// end as a journal ends, names a file the commit could not have written (out
// of 'folders'), or names a file of a shared folder that no commit writes
// there; unreadable when it is there but cannot be opened or read now
// (another program holds it): what it says is not known yet.
JournalRead ReadJournal(const std::string& journal, const std::vector<std::string>& folders, const Shared& shared,
                        std::vector<Entry>& entries, std::string& state) {
    entries.clear();
    state.clear();
    if (!Exists(journal)) return JournalRead::kNone;
    std::FILE* file = std::fopen(journal.c_str(), "rb");
    if (!file) return JournalRead::kUnreadable;
    // One mended by hand in an editor that writes a byte-order mark.
    SkipByteOrderMark(file);
    std::string line;
    bool plausible = true;
    while (TryReadLine(file, line) == TextRead::kText) {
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
                fields = WellFormed(entry.wrote) && WellFormed(entry.was);
            }
            entry.target.erase(third);
        }
        if ((existed != "0" && existed != "1") || !fields || !Plausible(entry, folders)) plausible = false;
        // A shared folder holds every campaign's files: a journal (one
        // written without signatures, a hand-made one) that names any other
        // file there is none of a commit. Where the folder is the campaign's
        // own too, its other files need the signatures.
        const std::string folder = Key(FolderPart(entry.target));
        for (const std::string& other : shared.folders) {
            if (Key(other) == folder && !IsShared(entry.target, shared)) plausible = false;
        }
        if (entry.wrote.empty() && InSharedFolder(entry.target, shared) && !IsShared(entry.target, shared)) {
            plausible = false;
        }
        entries.push_back(entry);
    }
    const bool ended = TryReadLine(file, line) != TextRead::kText;
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return JournalRead::kUnreadable;
    return plausible && ended && (state == kCommitting || state == kDone) ? JournalRead::kWhole
                                                                          : JournalRead::kDamaged;
}

// Takes back a commit's change of a shared file while it is still the
// commit's: the target goes back (or goes) only while it is the version the
// commit put in place, and only the commit's own copy is put back or
// removed; a newer target stays as it is. False when a file could not be
// put back or removed.
bool UndoShared(const Entry& entry) {
    const std::string previous = entry.target + kPrevious;
    const bool ours = IsVersion(entry.target, entry.wrote);
    const bool ownCopy = entry.existed && IsVersion(previous, entry.was);
    if (ours && ownCopy) return MoveStep(previous, entry.target);
    if (ours && !entry.existed) return RemoveStep(entry.target);
    if (ownCopy) return RemoveStep(previous);
    return true;
}

// Takes back what a commit did: every target it kept a copy of gets it back
// (no target is replaced before every copy is kept, and a copy found there
// is this commit's: the commit removed older ones before its journal), every
// file it created goes, the new versions, the owner files and the journal
// go. When a file cannot be put back or removed, the journal, the copies and
// the new versions stay, so that the next start tries again (what was put
// back has no copy left, and is left alone then); false, with 'failed'
// naming it. A shared file goes back only while it is still the commit's
// (UndoShared).
bool Undo(const std::vector<Entry>& entries, const std::string& journal, const Shared& shared,
          std::string& failed) {
    failed.clear();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string previous = entry->target + kPrevious;
        bool ok = true;
        if (InShared(*entry, shared)) {
            ok = UndoShared(*entry);
        } else if (entry->existed && Exists(previous)) {
            // A target whose new version still waits was never replaced:
            // it stays as it is, and only the copy goes.
            const bool replaced = entry->version.empty() || !Exists(entry->version);
            ok = replaced ? MoveStep(previous, entry->target) : RemoveStep(previous);
        } else if (!entry->existed && !entry->version.empty() && !Exists(entry->version)) {
            ok = RemoveStep(entry->target);
        }
        if (!ok && failed.empty()) failed = entry->target;
    }
    if (!failed.empty()) return false;
    for (const Entry& entry : entries) {
        const std::string temporary = entry.target + kPrevious + kStaged;
        if (!RemoveStep(temporary) && failed.empty()) failed = temporary;
        if (!entry.version.empty() && !RemoveStep(entry.version) && failed.empty()) failed = entry.version;
    }
    // The journal before the owner files: an owner file without its journal
    // is a left-over, a journal without its owner file names no shared file
    // its commit changed.
    if (failed.empty() && !RemoveStep(journal)) failed = journal;
    if (!failed.empty()) return false;
    for (const std::string& owner : OwnerFiles(entries, journal)) {
        for (const std::string& file : {owner + kStaged, owner}) {
            if (!RemoveStep(file) && failed.empty()) failed = file;
        }
    }
    return failed.empty();
}

// Undo within a commit that failed; 'failed' keeps naming the file that made
// it fail.
void UndoFailed(const std::vector<Entry>& entries, const std::string& journal) {
    std::string notUndone;
    Undo(entries, journal, Shared(), notUndone);
}

// The commit stands: the old versions, the owner files and the journal go
// (of a shared file, only a copy that is still the commit's own). A copy
// that cannot be removed keeps the journal for the next start: a copy is
// never left without the journal that says what it is. False, with 'failed'
// naming the file, when something stays.
bool Finish(const std::vector<Entry>& entries, const std::string& journal, const Shared& shared,
            std::string& failed) {
    failed.clear();
    for (const Entry& entry : entries) {
        if (!entry.existed) continue;
        Step();
        const std::string previous = entry.target + kPrevious;
        if (InShared(entry, shared) && !IsVersion(previous, entry.was)) continue;
        if (!Remove(previous) && failed.empty()) failed = previous;
    }
    if (!failed.empty()) return false;
    for (const std::string& owner : OwnerFiles(entries, journal)) {
        if (!RemoveStep(owner)) {
            failed = owner;
            return false;
        }
    }
    Step();
    if (!Remove(journal)) failed = journal;
    return failed.empty();
}

// Removes the files of a folder (Windows-style, with its separator) that
// match a pattern.
void RemoveMatching(const std::string& folder, const char* pattern) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        Step();
        DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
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

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && Key(text.substr(text.size() - end.size())) == Key(end);
}

// Another campaign's commit found through its owner file in a folder of
// shared files: the journal it names (resolved), and what that journal
// says; without the journal ('whole' false) the owner file is a left-over,
// and so it is of a campaign whose folder is gone ('gone').
struct OtherCommit {
    std::string owner;
    std::string journal;
    bool whole = false;
    bool gone = false;
    std::vector<Entry> entries;
    std::string state;
};

// The file that a copy of an old version ("<file>.previous") or a new version
// ("<file>.staged", "<file>.staged2") stands for.
std::string TargetOf(const std::string& file) {
    for (const char* suffix : {kPrevious, kStaged, kStagedAgain}) {
        if (EndsWith(file, suffix)) return file.substr(0, file.size() - std::strlen(suffix));
    }
    return file;
}

// What the commits of a campaign may have left beside its files (resolved):
// the copies of old versions and the new versions in its folders (Windows-
// style or resolved, with their separator), and those of a shared file where
// its owner file lies beside it ('journal' names it). Neither the journal's
// or an owner file's own new version nor a copy's is among them, nor a
// shared file's in a folder where another campaign's owner file lies (that
// campaign's: SettleOthers), nor a new version of a shared file in the
// campaign's folders.
struct Leftovers {
    std::vector<std::string> copies;
    std::vector<std::string> versions;
};
Leftovers LeftoversOf(const std::vector<std::string>& folders, const std::string& journal, const Shared& shared,
                      const std::vector<OtherCommit>& others) {
    Leftovers left;
    std::vector<std::string> keys;
    for (const std::string& folder : folders) {
        keys.push_back(Key(folder));
        for (const std::string& name : FilesMatching(folder, "*")) {
            if (TargetOf(name) == name) continue;
            const std::string file = platform::ResolveName("", folder + name);
            const std::string target = TargetOf(file);
            const bool copy = EndsWith(file, kPrevious);
            if (EndsWith(target, kPrevious) || Key(target) == Key(journal)) continue;
            if (EndsWith(target, kOwnerSuffix) && Key(NamePart(target)).rfind(kOwnerPrefix, 0) == 0) continue;
            // A shared file's new version here may be another campaign's
            // run's, stopped before its commit; its undo needs none.
            if (IsShared(target, shared) && !copy) continue;
            bool another = false;
            for (const OtherCommit& other : others) {
                another = another || Key(FolderWithSeparator(other.owner)) == Key(FolderWithSeparator(target));
            }
            if (another && IsShared(target, shared)) continue;
            (copy ? left.copies : left.versions).push_back(file);
        }
    }
    for (const std::string& target : shared.files) {
        const std::string folder = FolderWithSeparator(target);
        if (std::find(keys.begin(), keys.end(), Key(folder)) != keys.end()) continue;
        if (!Exists(OwnerName(folder, journal))) continue;
        if (Exists(target + kPrevious)) left.copies.push_back(target + kPrevious);
        for (const char* suffix : {kStaged, kStagedAgain}) {
            if (Exists(target + suffix)) left.versions.push_back(target + suffix);
        }
    }
    return left;
}

// Whether a journal's entries name a copy (of a target that existed) or a
// new version.
bool Named(const std::string& file, const std::vector<Entry>& entries) {
    const std::string key = Key(file);
    for (const Entry& entry : entries) {
        if (entry.existed && Key(entry.target + kPrevious) == key) return true;
        if (!entry.version.empty() && Key(entry.version) == key) return true;
    }
    return false;
}

// The first of the left-overs that the journal's entries do not name and
// that does not hold what its file holds (or whose file is missing); empty
// when there is none. Without a journal ('whole' false) a new version is a
// run's that stopped before its commit, and only the copies count: one that
// differs may be all that is left of an interrupted commit whose journal was
// removed or lost. With one, such a file is what a line lost from it named
// (the journal cut, then mended by hand): a file the commit replaced or
// deleted, or one it had yet to put in place.
std::string Unaccounted(const Leftovers& left, const std::vector<Entry>& entries, bool whole) {
    for (const std::string& copy : left.copies) {
        if (!Named(copy, entries) && !SameBytes(copy, TargetOf(copy))) return copy;
    }
    for (const std::string& version : whole ? left.versions : std::vector<std::string>()) {
        if (!Named(version, entries) && !SameBytes(version, TargetOf(version))) return version;
    }
    return std::string();
}

// The default journals an owner file may name: "commit.journal" in a folder
// inside the working folder, with no link among its parts.
bool ContainedJournal(const std::string& journal) {
    const std::string folder = FolderWithSeparator(journal);
    if (Key(NamePart(journal)) != kJournalName || !platform::IsContainedName(folder)) return false;
    std::string path;
    for (std::size_t from = 0; from < folder.size();) {
        std::size_t end = folder.find_first_of("\\/", from);
        if (end == std::string::npos) end = folder.size();
        if (end > from) {
            path += (path.empty() ? "" : "\\") + folder.substr(from, end - from);
            if (platform::IsLink(path)) return false;
        }
        from = end + 1;
    }
    return true;
}
CampaignJournalCheck campaignJournalCheck = ContainedJournal;

// The path of the journal that an owner file names, when it names one as a
// commit writes it: one line, the resolved path of a campaign's journal
// (campaignJournalCheck: never a file outside the installation, through
// "..", a link or an absolute path), whose key is the owner file's name.
// Anything else (one edited by hand, or damaged) names nothing a start may
// rewrite: kDamaged. kUnreadable when it is there but cannot be read now.
JournalRead ReadOwner(const std::string& owner, std::string& journal) {
    journal.clear();
    std::FILE* file = std::fopen(owner.c_str(), "rb");
    if (!file) return JournalRead::kUnreadable;
    SkipByteOrderMark(file);
    std::string line;
    const bool got = TryReadLine(file, line) == TextRead::kText;
    std::string more;
    const bool ended = TryReadLine(file, more) != TextRead::kText;
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return JournalRead::kUnreadable;
    // A last line without its end (one mended by hand) counts: the name is
    // whole when it gives the owner file's own key.
    if (!got || !ended || line.empty()) return JournalRead::kDamaged;
    const std::string path = WithoutLineEnd(line.c_str());
    if (path.empty() || Key(platform::ResolveName("", path)) != Key(path) ||
        Key(OwnerName(FolderWithSeparator(owner), path)) != Key(owner) || !campaignJournalCheck(path)) {
        return JournalRead::kDamaged;
    }
    // As the platform resolves it: a path mended by hand with the other
    // separator names the same journal.
    journal = platform::ResolveName("", path);
    return JournalRead::kWhole;
}

// Reads, changing nothing, the other campaigns' commits found through their
// owner files in the folders of shared files (the campaign's own owner files,
// named after 'ownJournal', are its own recovery's). A journal or an owner
// file that is damaged stops the start (kDamaged, 'failed' names it): what
// that commit did to a shared file is not known, and a run that built on the
// file could have its change taken back, or make it twice, once the journal
// is mended. So does one whose journal is gone while a copy of an old version
// in its campaign's folder, or beside a shared file here, differs from its
// file, or one whose journal does not name such a copy or a new version that
// differs (Unaccounted: kJournalMissing, 'failed' names the file): its
// journal was removed, or cut, while its commit was under way. One whose
// campaign folder is gone (a career deleted) stops nobody. kUndoFailed when
// a journal or an owner file cannot be read now.
Recovery FindOthers(const Shared& shared, const std::string& ownJournal, std::vector<OtherCommit>& others,
                    std::string& failed) {
    others.clear();
    for (std::size_t i = 0; i < shared.allGiven.size(); ++i) {
        for (const std::string& name : FilesMatching(shared.allGiven[i], "commit.*.owner")) {
            const std::string owner = platform::ResolveName("", shared.allGiven[i] + name);
            if (!ownJournal.empty() && Key(owner) == Key(OwnerName(FolderWithSeparator(owner), ownJournal))) continue;
            OtherCommit other;
            other.owner = owner;
            switch (ReadOwner(owner, other.journal)) {
            case JournalRead::kWhole:
                break;
            case JournalRead::kUnreadable:
                failed = owner;
                return Recovery::kUndoFailed;
            default:
                failed = owner;
                return Recovery::kDamaged;
            }
            const std::string folder = FolderPart(other.journal);
            std::vector<std::string> folders = shared.all;
            folders.push_back(folder);
            Shared there = shared;
            there.folders.clear();
            for (const std::string& any : shared.all) {
                if (Key(any) != Key(folder)) there.folders.push_back(any);
            }
            const JournalRead read = ReadJournal(other.journal, folders, there, other.entries, other.state);
            if (read == JournalRead::kUnreadable) {
                failed = other.journal;
                return Recovery::kUndoFailed;
            }
            if (read == JournalRead::kDamaged) {
                failed = other.journal;
                return Recovery::kDamaged;
            }
            other.whole = read == JournalRead::kWhole;
            other.gone = !other.whole && !platform::FolderExists(folder.empty() ? "." : folder);
            if (!other.gone) {
                const Leftovers left = LeftoversOf({FolderWithSeparator(other.journal)}, other.journal, shared, {});
                failed = Unaccounted(left, other.entries, other.whole);
                if (!failed.empty()) return Recovery::kJournalMissing;
            }
            others.push_back(other);
        }
    }
    return Recovery::kNothing;
}

// Settles the shared files of another campaign's commit (its journal whole,
// and found through its owner file): one under way is undone there now,
// while its change is still in place, and one that stands is tidied up;
// then the journal names them no more, and the owner files go. Its own
// folder stays for its own start. The next run reads what was there before
// an interrupted commit, never a version that commit's undo would take
// back, so no change of a shared file is made twice. False, with 'failed'
// naming the file, when one could not be put back or removed.
bool SettleOther(const std::vector<Entry>& entries, const std::string& state, const std::string& journal,
                 const std::string& foundOwner, const Shared& shared, std::string& failed) {
    std::vector<Entry> own, settled;
    for (const Entry& entry : entries) (IsShared(entry.target, shared) ? settled : own).push_back(entry);
    // Entries without signatures: its owner's undo takes them back.
    for (const Entry& entry : settled) {
        if (entry.wrote.empty()) return true;
    }
    for (auto entry = settled.rbegin(); entry != settled.rend(); ++entry) {
        const std::string previous = entry->target + kPrevious;
        bool ok = true;
        if (state == kCommitting) {
            ok = UndoShared(*entry) && RemoveStep(previous + kStaged) &&
                 (entry->version.empty() || RemoveStep(entry->version));
        } else if (entry->existed && IsVersion(previous, entry->was)) {
            ok = RemoveStep(previous);
        }
        if (!ok) {
            failed = entry->target;
            return false;
        }
    }
    if (!settled.empty() && !WriteJournal(journal, own, state.c_str())) {
        failed = journal;
        return false;
    }
    std::vector<std::string> owners = OwnerFiles(settled, journal);
    owners.push_back(foundOwner);
    for (const std::string& owner : owners) {
        if (RemoveStep(owner)) continue;
        failed = owner;
        return false;
    }
    return true;
}

// Settles the other campaigns' commits that FindOthers found (SettleOther);
// an owner file whose journal is gone is a left-over and goes. So does one
// of a campaign whose folder is gone, with the copies of the shared files
// beside it: their versions now stay as they stand, as no start of that
// campaign will come to undo or finish its commit (removedCampaigns names
// its journal). False, with 'failed' naming the file, when a file could not
// be put back or removed.
bool SettleOthers(const std::vector<OtherCommit>& others, const Shared& shared, std::string& failed) {
    for (const OtherCommit& other : others) {
        if (!other.whole) {
            for (const std::string& file : other.gone ? shared.files : std::vector<std::string>()) {
                if (Key(FolderWithSeparator(file)) != Key(FolderWithSeparator(other.owner))) continue;
                for (const std::string& copy : {file + kPrevious, file + kPrevious + kStaged}) {
                    if (RemoveStep(copy)) continue;
                    failed = copy;
                    return false;
                }
            }
            if (!RemoveStep(other.owner)) {
                failed = other.owner;
                return false;
            }
            if (other.gone) removedCampaigns.push_back(other.journal);
            continue;
        }
        // One found through an owner file of another folder is settled already.
        if (!Exists(other.owner)) continue;
        if (!SettleOther(other.entries, other.state, other.journal, other.owner, shared, failed)) return false;
    }
    return true;
}

// A folder as the journal's targets name it: resolved, without its separator.
std::string ResolvedFolder(const std::string& folder) {
    const std::string path = platform::ResolveName("", folder);
    return path == "." ? std::string() : path;
}

// The shared files and their folders (Shared); 'own' are the campaign's own
// folders (resolved).
Shared SharedOf(const std::vector<std::string>& own, const std::vector<std::string>& sharedFiles) {
    Shared shared;
    for (const std::string& file : sharedFiles) {
        shared.files.push_back(platform::ResolveName("", file));
        shared.keys.push_back(Key(shared.files.back()));
        const std::string given = FolderWithSeparator(file);
        const std::string name = ResolvedFolder(given);
        bool seen = false;
        for (const std::string& other : shared.all) seen = seen || Key(other) == Key(name);
        if (seen) continue;
        shared.all.push_back(name);
        shared.allGiven.push_back(given);
        // A folder of the campaign's own stays its own.
        bool known = false;
        for (const std::string& other : own) known = known || Key(other) == Key(name);
        if (known) continue;
        shared.folders.push_back(name);
        shared.given.push_back(given);
    }
    return shared;
}

// The recovery's test hook, on while a start recovers.
struct RecoveryRun {
    RecoveryRun() {
        recoveryHook.active = true;
        recoveryHook.step = 0;
        recoveryHook.stopAt = EnvNumber("UX7_TEST_RECOVERY_STOP");
    }
    ~RecoveryRun() { recoveryHook.active = false; }
};

// An optional file left out at the commit: its new version goes, and its
// target stays as it is (the journal's line for it is undone or tidied up
// as any other).
void LeaveOutAtCommit(Entry& entry) {
    entry.leftOut = true;
    if (!entry.version.empty()) std::remove(entry.version.c_str());
    commit.leftOut.push_back(entry.target);
}

// Puts one entry's new version in place (or deletes its target); true when
// done.
bool PutInPlace(const Entry& entry) {
    if (Step()) return false;
    if (entry.version.empty()) return std::remove(entry.target.c_str()) == 0;
    return Move(entry.version, entry.target);
}

// The stand-ins of an optional file, right after it: each goes in when the
// file was left out, and its target goes when the file went in. False, with
// 'failed' naming it, when one could not be put in place or removed.
bool PutStandIns(const std::vector<Entry>& entries, const Entry& optional, std::string& failed) {
    for (const Entry& standIn : entries) {
        if (standIn.standInFor.empty() || Key(standIn.standInFor) != Key(optional.target)) continue;
        bool done = true;
        if (optional.leftOut) {
            done = PutInPlace(standIn);
        } else {
            std::remove(standIn.version.c_str());
            if (Exists(standIn.target)) done = !Step() && std::remove(standIn.target.c_str()) == 0;
        }
        if (done) continue;
        failed = standIn.target;
        return false;
    }
    return true;
}

}  // namespace

std::string CommitJournalOf(const std::string& campaignFolder) { return campaignFolder + kJournalName; }

void BeginFileCommit(const std::string& journal) {
    AbandonFiles();
    commit.open = true;
    commit.journal = platform::ResolveName("", journal);
    commit.leftOut.clear();
    commit.committed = false;
    commit.step = 0;
    commit.stopAt = EnvNumber("UX7_TEST_COMMIT_STOP");
    commit.failAt = EnvNumber("UX7_TEST_COMMIT_FAIL");
}

bool FileCommitOpen() { return commit.open; }

bool CommitFiles(std::string& failed) {
    failed.clear();
    commit.leftOut.clear();
    if (!commit.open) return true;
    std::vector<Entry> entries;
    for (const Entry& entry : commit.entries) {
        if (entry.failed) {
            failed = entry.target;
            AbandonFiles();
            return false;
        }
        // Left out while written: no part of the commit, but for a file
        // the run deleted first, which goes as any other it deletes.
        if (entry.leftOut && !entry.deleted) continue;
        // A removal of a file that is not there changes nothing.
        if (!entry.version.empty() || Exists(entry.target)) {
            entries.push_back(entry);
            entries.back().leftOut = false;
        }
    }
    // A stand-in whose optional file is no part of the commit goes in.
    for (Entry& entry : entries) {
        if (entry.standInFor.empty()) continue;
        bool optional = false;
        for (const Entry& other : entries) optional = optional || Key(other.target) == Key(entry.standInFor);
        if (!optional) entry.standInFor.clear();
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
    // Before the journal names a file outside its folder, that folder names
    // the journal (other campaigns' starts settle it: SettleOthers); an owner
    // file without its journal is a left-over.
    const std::vector<std::string> owners = OwnerFiles(entries, journal);
    for (const std::string& owner : owners) {
        if (WriteWhole(owner, journal + "\n")) continue;
        failed = owner;
        for (const std::string& written : owners) std::remove(written.c_str());
        AbandonFiles();
        return false;
    }
    if (!WriteJournal(journal, entries, kCommitting)) {
        failed = journal;
        for (const std::string& written : owners) std::remove(written.c_str());
        AbandonFiles();
        return false;
    }
    for (Entry& entry : entries) {
        if (!entry.existed || KeepPrevious(entry.target)) continue;
        if (entry.optional) {
            LeaveOutAtCommit(entry);
            continue;
        }
        failed = entry.target;
        UndoFailed(entries, journal);
        Close();
        return false;
    }
    // The targets it deletes first, then those it replaces, then the files
    // it creates: without its journal (removed or damaged by hand), a commit
    // that created one has replaced the files it had copies of (a copy that
    // differs from its file tells: Unaccounted), and once no new version is
    // left beside its target, every target is in place (the commit is to be
    // finished, not undone: the README's remedy by hand).
    // An optional file that cannot be put in place is left out (its
    // stand-ins go in right after it).
    // Last of all the files that name the others (PutInPlaceLast): until
    // they are in place, the simulator or the server is pointed at the old
    // ones.
    for (const bool last : {false, true}) {
        for (const Change change : {Change::kDelete, Change::kReplace, Change::kCreate}) {
            for (Entry& entry : entries) {
                if (entry.last != last || ChangeOf(entry) != change || !entry.standInFor.empty()) continue;
                bool done = entry.leftOut || PutInPlace(entry);
                if (!done && entry.optional) {
                    LeaveOutAtCommit(entry);
                    done = true;
                } else if (!done) {
                    failed = entry.target;
                }
                if (!done || !PutStandIns(entries, entry, failed)) {
                    UndoFailed(entries, journal);
                    Close();
                    return false;
                }
            }
        }
    }
    // Once the journal says so, the commit stands; what follows only tidies
    // up, and a run stopped on the way (or a copy that cannot be removed now)
    // is tidied at the next start.
    if (!WriteJournal(journal, entries, kDone)) {
        failed = journal;
        UndoFailed(entries, journal);
        Close();
        return false;
    }
    commit.committed = true;
    std::string notFinished;
    Finish(entries, journal, Shared(), notFinished);
    Close();
    return true;
}

void AbandonFiles() {
    RemoveVersions(commit.entries);
    Close();
}

std::vector<std::string> LeftOutFiles() { return commit.leftOut; }

void MakeStandIn(const char* standIn, const char* optional) {
    if (!commit.open || !standIn || !optional) return;
    if (Entry* entry = Find(platform::ResolveName("", standIn))) {
        entry->standInFor = platform::ResolveName("", optional);
    }
}

Recovery RecoverFiles(const std::string& journal, const std::vector<std::string>& folders,
                      const std::vector<std::string>& sharedFiles, std::string& failed) {
    failed.clear();
    removedCampaigns.clear();
    const RecoveryRun hook;
    const std::string path = platform::ResolveName("", journal);
    std::vector<std::string> resolved;
    for (const std::string& folder : folders) resolved.push_back(ResolvedFolder(folder));
    const Shared shared = SharedOf(resolved, sharedFiles);
    std::vector<std::string> readable = resolved;
    readable.insert(readable.end(), shared.folders.begin(), shared.folders.end());
    std::vector<Entry> entries;
    std::string state;
    const JournalRead read = ReadJournal(path, readable, shared, entries, state);
    if (read == JournalRead::kDamaged) {
        // Not written by a commit: nothing it names is trusted, nothing goes.
        failed = path;
        return Recovery::kDamaged;
    }
    if (read == JournalRead::kUnreadable) {
        // Perhaps an interrupted commit's: tried again at the next start.
        failed = path;
        return Recovery::kUndoFailed;
    }
    // Before anything changes: other campaigns' commits in the shared folders.
    std::vector<OtherCommit> others;
    const Recovery found = FindOthers(shared, path, others, failed);
    if (found != Recovery::kNothing) return found;
    // The journal (or, without one, no journal) accounts for every copy and
    // new version of the campaign's commit that differs from its file.
    const Leftovers left = LeftoversOf(folders, path, shared, others);
    failed = Unaccounted(left, entries, read == JournalRead::kWhole);
    if (!failed.empty()) return Recovery::kJournalMissing;
    Recovery result = Recovery::kNothing;
    if (read == JournalRead::kWhole && state == kDone) {
        if (!Finish(entries, path, shared, failed)) return Recovery::kTidyUpFailed;
        result = Recovery::kFinished;
    } else if (read == JournalRead::kWhole) {
        if (!Undo(entries, path, shared, failed)) return Recovery::kUndoFailed;
        result = Recovery::kUndone;
    }
    // The copies it does not name hold what their files hold: left-overs.
    for (const std::string& copy : left.copies) {
        if (!Named(copy, entries)) RemoveStep(copy);
    }
    if (!SettleOthers(others, shared, failed)) return Recovery::kUndoFailed;
    for (const std::string& folder : folders) {
        RemoveMatching(folder, "*.staged");
        RemoveMatching(folder, "*.staged2");
    }
    // No commit is under way in the shared folders now: what a run that
    // stopped before its journal (or its undo) left there goes too.
    for (const std::string& file : shared.files) {
        RemoveStep(file + kStaged);
        RemoveStep(file + kStagedAgain);
        RemoveStep(file + kPrevious + kStaged);
        RemoveStep(OwnerName(FolderWithSeparator(file), path) + kStaged);
        RemoveStep(OwnerName(FolderWithSeparator(file), path));
    }
    return result;
}

Recovery SettleSharedFiles(const std::vector<std::string>& sharedFiles, std::string& failed) {
    failed.clear();
    removedCampaigns.clear();
    const RecoveryRun hook;
    const Shared shared = SharedOf({}, sharedFiles);
    std::vector<OtherCommit> others;
    const Recovery found = FindOthers(shared, std::string(), others, failed);
    if (found != Recovery::kNothing) return found;
    return SettleOthers(others, shared, failed) ? Recovery::kNothing : Recovery::kUndoFailed;
}

const std::vector<std::string>& RemovedCampaignsSettled() { return removedCampaigns; }

void AcceptCampaignJournals(CampaignJournalCheck check) { campaignJournalCheck = check ? check : ContainedJournal; }

std::FILE* OpenForReading(const char* name) {
    if (!name) return nullptr;
    if (TestReadFails(name)) return nullptr;
    if (!commit.open) return platform::OpenFile(name, "rb");
    const std::string path = platform::ResolveName("", name);
    const Entry* entry = Find(path);
    if (entry && (!entry->leftOut || entry->deleted)) {
        if (entry->version.empty()) return nullptr;
        return platform::OpenFile(entry->version.c_str(), "rb");
    }
    return platform::OpenFile(path.c_str(), "rb");
}

bool StateFileExists(const char* name) {
    if (!name || !*name) return false;
    const std::string path = platform::ResolveName("", name);
    if (commit.open) {
        const Entry* entry = Find(path);
        if (entry && (!entry->leftOut || entry->deleted)) return !entry->version.empty() && Exists(entry->version);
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
    entry.deleted = true;
}

std::string FileSignature(const std::string& name) {
    const std::string path = platform::ResolveName("", name);
    if (TestReadFails(name.c_str())) return Exists(path) ? "?" : "-";
    return Signature(path);
}

namespace filecommit {

std::string StagingName(const std::string& target) {
    const Entry* entry = Find(target);
    if (entry && Key(entry->version) == Key(target + kStaged)) return target + kStagedAgain;
    return target + kStaged;
}

void Stage(const std::string& target, const std::string& version, bool optional) {
    if (!commit.open) return;
    Entry& entry = EntryOf(target);
    if (entry.leftOut) {
        // Left out for the rest of the run: no part of it goes in.
        std::remove(version.c_str());
        return;
    }
    if (!entry.version.empty() && Key(entry.version) != Key(version)) std::remove(entry.version.c_str());
    entry.version = version;
    entry.optional = optional && !entry.deleted;
}

void LeaveOut(const std::string& target) {
    if (!commit.open) return;
    Entry& entry = EntryOf(target);
    if (!entry.version.empty()) std::remove(entry.version.c_str());
    entry.version.clear();
    entry.leftOut = true;
}

void PutInPlaceLast(const std::string& target) {
    if (commit.open) EntryOf(target).last = true;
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
