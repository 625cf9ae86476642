// The commit journal's reader (common/files/CommitJournal.h) and the start
// that finishes a journal (FileCommit.h). Two parts: the journal, and a
// notice in the shared folder (written under the name its run id gives it
// when it reads as one, else under a name of its own; none when empty). A
// part that begins with its format's line gets its check (length and hash)
// made right first, so that what follows the line reaches the reader
// whatever it holds.
// Properties, beyond no crash:
// - a whole journal of this version encodes to the same bytes again (one of
//   the version before, read too, is written in this version's form);
// - a start on the journal, in a Qarn career's folder and in a Vusk
//   campaign given as a prefix of names (its conf.dat the guard), and a new
//   campaign's start, never change a file but the campaign's own (in its
//   folder, or beside its prefix) and the place's shared files and notices;
// - a start that refuses the journal changes nothing at all;
// - a journal the start finished is left as a record of this version.
#include "QarnRun.h"

#include "common/files/CommitJournal.h"
#include "common/files/FileCommit.h"
#include "common/files/Fnv1a.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// The files every input starts from: two campaigns, the shared folder of
// each kind, and files that no run of them may touch.
const Files kStart = {
    {"Camp/a.dat", "old a\r\n"},          {"Camp/sub/b.dat", "old b\r\n"},
    {"Other/o.dat", "other\r\n"},         {"Qarn/HallOfFame.txt", "500 Old Ace\r\n"},
    {"Qarn/debrifing.txt", "old\r\n"},    {"Qarn/confDe.ini", "data\r\n"},
    {"Srv/myconf.dat", "conf\r\n"},       {"Srv/myHistory.dat", "history\r\n"},
    {"Srv/yourconf.dat", "another's\r\n"}, {"Parsed.dat", "parsed\r\n"},
    {"outside.dat", "outside\r\n"},
};

struct Place {
    CommitPlace place;
    std::string journal;
    // Whether a file (its path from the folder) is one the place's runs may
    // change.
    bool (*owns)(const std::string& path);
};

bool HasPrefix(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool IsNotice(const std::string& path, const std::string& folder) {
    const std::string name = path.substr(folder.size());
    return HasPrefix(path, folder) && HasPrefix(name, "commit.") && name.size() > 14 &&
           name.compare(name.size() - 7, 7, ".notice") == 0 && name.find('/') == std::string::npos;
}

bool QarnOwns(const std::string& path) {
    return HasPrefix(path, "Camp/") || path == "Qarn/HallOfFame.txt" || path == "Qarn/debrifing.txt" ||
           IsNotice(path, "Qarn/");
}

bool VuskOwns(const std::string& path) {
    const bool beside = HasPrefix(path, "Srv/my") && path.find('/', 4) == std::string::npos;
    return beside || path == "Parsed.dat" || path == "NewConf.dat";
}

const Place kPlaces[] = {
    {CommitPlace{"Camp\\", "Qarn\\", {"HallOfFame.txt", "debrifing.txt"}, {"HallOfFame.txt"}}, "Camp/commit.journal",
     QarnOwns},
    {CommitPlace{"Srv\\my", "", {"Parsed.dat", "NewConf.dat"}, {}, "conf.dat"}, "Srv/mycommit.journal", VuskOwns},
};

Files Snapshot() {
    Files files;
    const fs::path root = fuzz::Folder();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Only the folder's own files: what is there besides "sound.log".
void Reset(const std::string& journal, const std::string& journalBytes, const std::string& notice) {
    const fs::path root = fuzz::Folder();
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename() != "sound.log") fs::remove_all(entry.path());
    }
    for (const auto& file : kStart) fuzz::WriteFile(file.first, file.second);
    fuzz::WriteFile(journal, journalBytes);
    if (notice.empty()) return;
    Notice read;
    const bool whole = DecodeNotice(notice, read) && read.runId.find_first_of("/\\.") == std::string::npos;
    fuzz::WriteFile("Qarn/commit." + (whole ? read.runId : std::string("0123456789abcdef")) + ".notice", notice);
}

[[noreturn]] void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "%s: %s\n", what, path.c_str());
    std::abort();
}

// Every file that changed, appeared or went is one the place owns; with
// 'refused' none did.
void CheckChanges(const Files& before, const Files& after, const Place& place, bool refused) {
    const auto check = [&](const std::string& path) {
        if (refused) Fail("a refused journal changed a file", path);
        if (!place.owns(path)) Fail("a start changed a file outside its campaign's and shared files", path);
    };
    for (const auto& file : before) {
        const auto now = after.find(file.first);
        if (now == after.end() || now->second != file.second) check(file.first);
    }
    for (const auto& file : after) {
        if (!before.count(file.first)) check(file.first);
    }
}

// The bytes with their last 16 replaced by the length and FNV-1a hash of
// the rest, when they begin with one of the formats' lines.
std::string Sealed(std::string bytes, const std::vector<std::string>& formats) {
    const auto begins = [&](const std::string& format) {
        return bytes.size() >= format.size() + 16 && bytes.compare(0, format.size(), format) == 0;
    };
    if (std::none_of(formats.begin(), formats.end(), begins)) return bytes;
    bytes.resize(bytes.size() - 16);
    const uint64_t size = bytes.size();
    const uint64_t hash = Fnv1a64(bytes.data(), bytes.size());
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((size >> (8 * i)) & 0xff);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((hash >> (8 * i)) & 0xff);
    return bytes;
}

bool Refused(Recovery result) {
    return result == Recovery::kOldFormat || result == Recovery::kDamaged || result == Recovery::kUnreadable ||
           result == Recovery::kReset;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    const std::string bytes = Sealed(parts[0], {"UX7 commit journal 3\r\n", "UX7 commit journal 2\r\n"});
    const std::string notice = Sealed(parts[1], {"UX7 commit notice 1\r\n"});
    Journal journal;
    const JournalBytes read = DecodeJournal(bytes, journal);
    if (read == JournalBytes::kWhole && journal.version == 3 && EncodeJournal(journal) != bytes) {
        Fail("whole, but encoded otherwise", "");
    }
    for (const Place& place : kPlaces) {
        for (const bool replacing : {false, true}) {
            Reset(place.journal, bytes, notice);
            const Files before = Snapshot();
            fuzz::StartQarnRun();
            Recovery result = Recovery::kUnfinished;
            RecoveryReport report;
            fuzz::RunToStop([&] {
                result = replacing ? RecoverReplacedCampaign(place.place, report) : RecoverFiles(place.place, report);
            });
            const Files after = Snapshot();
            CheckChanges(before, after, place, Refused(result));
            if (result == Recovery::kFinished) {
                const auto record = after.find(place.journal);
                Journal left;
                if (record == after.end() || DecodeJournal(record->second, left) != JournalBytes::kWhole ||
                    !left.entries.empty() || left.runId != journal.runId || left.version != 3) {
                    Fail("a finished journal left as no record of its run", place.journal);
                }
            }
        }
    }
    AbandonFiles();
    return 0;
}
