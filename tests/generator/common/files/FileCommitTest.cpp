// The commit of a run's files: they wait until the commit, its journal is the
// one commit point, and every start finishes a committed run's journal (and
// settles other campaigns' journals in the shared folder), however the run
// was stopped, and however a journal was damaged since.
#include "common/files/FileCommit.h"

#include "common/files/CommitJournal.h"
#include "common/files/LineReader.h"
#include "common/files/StateFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"

#include "platform/PathResolve.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two campaigns whose runs share the folder "Qarn\" and its hall of fame.
const CommitPlace kCamp{"camp\\", "Qarn\\", {"HallOfFame.txt"}};
const CommitPlace kOther{"other\\", "Qarn\\", {"HallOfFame.txt"}};

const FileTree kBefore = {{"camp/a.dat", "old a\r\n"},
                          {"camp/gone.dat", "gone\r\n"},
                          {"camp/keep.dat", "kept\r\n"},
                          {"other/o.dat", "o\r\n"},
                          {"Qarn/HallOfFame.txt", "old\r\n"}};

// A name the commit reports, with forward slashes (Windows keeps the
// backslashes it was given).
std::string Slashed(std::string name) {
    for (char& c : name) c = c == '\\' ? '/' : c;
    return name;
}

bool Append(const char* name, const char* text) {
    StateFile file;
    const bool opened = file.OpenAppending(name);
    file.Write(text);
    return file.Commit() && opened;
}

// A run's changes: "a.dat" appended to twice (the second append reads the
// first), "b.dat" new, "gone.dat" deleted; with 'shared' a line appended to
// the hall of fame too. False when a write failed.
bool Changes(bool shared) {
    bool ok = Append("camp\\a.dat", "more\n") && Append("camp\\a.dat", "again\n");
    StateFile b;
    ok = b.Open("camp\\b.dat") && ok;
    b.Write("new b\n");
    ok = b.Commit() && ok;
    DeleteStateFile("camp\\gone.dat");
    return (!shared || Append("Qarn\\HallOfFame.txt", "camp\n")) && ok;
}

FileTree After(bool shared) {
    FileTree files = kBefore;
    files["camp/a.dat"] = "old a\r\nmore\r\nagain\r\n";
    files["camp/b.dat"] = "new b\r\n";
    files.erase("camp/gone.dat");
    if (shared) files["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\n";
    return files;
}

// Where the journal of a run of "camp" lies: in the shared folder when it
// changes a shared file.
// (The one of the working folder's files, "" when there is none.)
[[maybe_unused]] std::string JournalOf(bool shared) {
    if (!shared) return "camp/commit.journal";
    const std::string end = ".journal";
    for (const auto& file : ReadFileTree(".")) {
        const std::string& name = file.first;
        if (name.rfind("Qarn/commit.", 0) == 0 && name.size() > end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0) {
            return name;
        }
    }
    return std::string();
}

class FileCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        Reset(kBefore);
    }
    void TearDown() override {
        AbandonFiles();
        InWorkFolder::TearDown();
    }

    // The working folder holds exactly these files.
    void Reset(const FileTree& files) const {
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
        WriteFileTree(dir.Path(), files);
    }
    FileTree Tree() const { return ReadFileTree(dir.Path()); }

    // The run of "camp" in a process of its own with the test hook at step k:
    // the hook's exit code, or CommitInChild's.
    static int Run(const char* hook, int k, bool shared) {
        return CommitInChild(hook, k, kCamp, [shared] { Changes(shared); });
    }

    // The files of "camp"'s run stopped just past its commit point, its
    // journal under its final name and nothing put in place yet.
    FileTree Committed(bool shared) {
        for (int k = 1; k < 100; ++k) {
            Reset(kBefore);
            if (Run("UX7_TEST_COMMIT_STOP", k, shared) == filecommit::kStoppedAfterCommitExit) return Tree();
        }
        ADD_FAILURE() << "no step past the commit point";
        return FileTree();
    }

    // A start stopped before each of the files it changes in turn (the test
    // hook ends it there as a kill would), each time from 'start', then run
    // again to its end: the files must be 'end'. Returns the number of steps
    // the start takes.
    int ForEachRecoveryStep(const FileTree& start, const CommitPlace& place, const FileTree& end) {
        for (int k = 1; k < 100; ++k) {
            SCOPED_TRACE("start stopped before step " + std::to_string(k));
            Reset(start);
            const int code = ExitCodeInChild("UX7_TEST_RECOVERY_STOP", k, [&] {
                RecoveryReport report;
                RecoverFiles(place, report);
                return 0;
            });
            RecoveryReport report;
            const Recovery again = RecoverFiles(place, report);
            EXPECT_TRUE(again == Recovery::kNothing || again == Recovery::kFinished) << report.file;
            ExpectSameFiles(end, Tree());
            if (code == 0) return k - 1;
            EXPECT_EQ(code, filecommit::kStoppedExit);
        }
        ADD_FAILURE() << "the start never went through";
        return 0;
    }
};

TEST_F(FileCommitTest, FilesWaitForTheCommitAndTheRunReadsThemAsWritten) {
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    ExpectSameFiles(kBefore, [&] {
        FileTree now = Tree();
        for (auto file = now.begin(); file != now.end();) {
            file = file->first.find(".staged") == std::string::npos ? std::next(file) : now.erase(file);
        }
        return now;
    }());

    // The run's readers see what it wrote (closed before the commit, as a
    // file open for reading cannot be renamed on Windows).
    std::string text;
    {
        LineReader lines("Camp\\A.DAT");
        while (lines.Next()) text += lines.Raw();
    }
    EXPECT_EQ(text, "old a\nmore\nagain\n");
    EXPECT_EQ(OpenForReading("camp\\gone.dat"), nullptr) << "deleted for the run";
    EXPECT_FALSE(StateFileExists("camp\\gone.dat"));
    EXPECT_TRUE(StateFileExists("camp\\b.dat"));
    std::FILE* kept = OpenForReading("camp\\keep.dat");
    ASSERT_NE(kept, nullptr);
    std::fclose(kept);

    std::string failed;
    EXPECT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    EXPECT_FALSE(FileCommitOpen());
    // Every change in place; the journal goes at the run's end, its last act.
    FileTree withJournal = After(true);
    withJournal[JournalOf(true)] = Tree()[JournalOf(true)];
    ExpectSameFiles(withJournal, Tree());
    std::string journal;
    EXPECT_TRUE(RemoveFinishedJournal(journal)) << journal;
    ExpectSameFiles(After(true), Tree());
}

TEST_F(FileCommitTest, AnAbandonedOrRefusedCommitChangesNothing) {
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    AbandonFiles();
    ExpectSameFiles(kBefore, Tree());

    // A file that cannot be written (its folder is missing) refuses them all.
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    StateFile lost;
    EXPECT_FALSE(lost.Open("camp\\missing\\c.dat"));
    std::string failed;
    EXPECT_EQ(CommitFiles(failed), CommitResult::kRefused);
    EXPECT_EQ(Slashed(failed), "camp/missing/c.dat");
    ExpectSameFiles(kBefore, Tree());
    EXPECT_FALSE(FileCommitOpen());
}

TEST_F(FileCommitTest, WithoutACommitFilesChangeAtOnce) {
    ASSERT_FALSE(FileCommitOpen());
    ASSERT_TRUE(Changes(true));
    ExpectSameFiles(After(true), Tree());
    std::string failed;
    EXPECT_EQ(CommitFiles(failed), CommitResult::kDone);
}

// Stopped before any step, a run leaves each file as it was before its
// commit point; after it, the next start puts every change in place. So it
// is when that start is stopped itself before any file it changes, and
// started again. The journal lies in the shared folder when the run changes
// a shared file, else in the campaign folder.
TEST_F(FileCommitTest, StoppedAtEveryStepTheNextStartFinishesWhatWasCommitted) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "with a shared file" : "its campaign's files only");
        int before = 0, after = 0, recoverySteps = 0;
        for (int k = 1; k < 100; ++k) {
            SCOPED_TRACE("stopped before step " + std::to_string(k));
            Reset(kBefore);
            const int code = Run("UX7_TEST_COMMIT_STOP", k, shared);
            if (code == kCommitDone) break;
            const bool committed = code == filecommit::kStoppedAfterCommitExit;
            ASSERT_TRUE(committed || code == filecommit::kStoppedExit) << code;
            const FileTree stopped = Tree();
            if (committed) {
                ASSERT_TRUE(stopped.count(JournalOf(shared)));
                EXPECT_EQ(shared ? stopped.count("camp/commit.journal") : JournalOf(true).size(), 0u);
            }
            const FileTree end = committed ? After(shared) : kBefore;
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), committed ? Recovery::kFinished : Recovery::kNothing);
            ExpectSameFiles(end, Tree());
            if (k % 3 == 1) {
                recoverySteps = std::max(recoverySteps, ForEachRecoveryStep(stopped, kCamp, end));
            }
            ++(committed ? after : before);
        }
        EXPECT_GE(before, 5) << "each new version, the journal's temporary and its rename";
        EXPECT_GE(after, 6) << "each temporary and rename, the deletion, the journal's removal";
        EXPECT_GE(recoverySteps, 6);
    }
#endif
}

// A step that fails before the commit point (a full disk, a folder that
// refuses) changes nothing and leaves nothing beside the files. One that
// fails after it (through its retries) leaves the journal: the run is
// unfinished, and the next start finishes it.
TEST_F(FileCommitTest, FailingAtEveryStep) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    int refused = 0, unfinished = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("failed at step " + std::to_string(k));
        Reset(kBefore);
        const int code = Run("UX7_TEST_COMMIT_FAIL", k, true);
        if (code == kCommitDone) {
            ExpectSameFiles(After(true), Tree());
            break;
        }
        if (code == kCommitRefused) {
            ExpectSameFiles(kBefore, Tree());
            ++refused;
            continue;
        }
        ASSERT_EQ(code, kCommitUnfinished);
        ++unfinished;
        EXPECT_TRUE(Tree().count(JournalOf(true)));
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
        ExpectSameFiles(After(true), Tree());
    }
    EXPECT_GE(refused, 5);
    EXPECT_GE(unfinished, 8) << "the journal's removal among them";
#endif
}

// What a run stopped before its commit leaves (its new versions, the shared
// file's, a journal's temporary in the shared folder) goes at the next
// start; files of that kind elsewhere stay.
TEST_F(FileCommitTest, TheNextStartRemovesWhatRunsStoppedBeforeTheirCommitLeft) {
    FileTree left = kBefore;
    for (const char* file : {"camp/a.dat.staged", "camp/b.dat.staged2", "camp/commit.journal.staged",
                             "Qarn/HallOfFame.txt.staged", "Qarn/commit.0123456789abcdef.journal.staged"}) {
        left[file] = "half";
    }
    FileTree elsewhere = kBefore;
    elsewhere["other/o.dat.staged"] = "another campaign's";
    elsewhere["Qarn/confDe.ini.staged"] = "the data's own";
    for (const auto& file : elsewhere) left.insert(file);
    Reset(left);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
    ExpectSameFiles(elsewhere, Tree());
}

// A journal under its temporary name is no commit: cut at every length (or
// whole), the next start removes it and changes nothing else.
TEST_F(FileCommitTest, AJournalCutAtEveryLengthBeforeItsCommitPointChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "in the shared folder" : "in the campaign folder");
        FileTree committed = Committed(shared);
        const std::string journal = JournalOf(shared);
        ASSERT_TRUE(committed.count(journal));
        const std::string bytes = committed.at(journal);
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            SCOPED_TRACE("cut to " + std::to_string(length));
            FileTree cut = kBefore;
            cut[journal + ".staged"] = bytes.substr(0, length);
            Reset(cut);
            RecoveryReport report;
            ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
            ASSERT_EQ(Tree(), kBefore);
        }
    }
#endif
}

// A journal under its final name that was altered since its commit (a byte
// changed, cut short, something appended) stops its own campaign's start,
// nothing changed; another campaign that shares the folder passes over it
// and goes on.
TEST_F(FileCommitTest, AJournalAlteredAfterItsCommitStopsItsOwnCampaignOnly) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    const std::string journal = JournalOf(true);
    const std::string bytes = committed.at(journal);
    std::vector<std::pair<std::string, std::string>> alterations;
    for (std::size_t at = 0; at < bytes.size(); at += 5) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        alterations.emplace_back("byte " + std::to_string(at) + " changed", changed);
    }
    for (std::size_t length : {std::size_t(0), std::size_t(10), bytes.size() / 2, bytes.size() - 1}) {
        alterations.emplace_back("cut to " + std::to_string(length), bytes.substr(0, length));
    }
    alterations.emplace_back("appended to", bytes + "\r\n");
    for (const auto& alteration : alterations) {
        SCOPED_TRACE(alteration.first);
        FileTree altered = committed;
        altered[journal] = alteration.second;
        Reset(altered);
        RecoveryReport report;
        const Recovery own = RecoverFiles(kCamp, report);
        EXPECT_TRUE(own == Recovery::kDamaged || own == Recovery::kOldFormat);
        EXPECT_EQ(Slashed(report.file), journal);
        EXPECT_EQ(Tree(), altered);
        EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing) << report.file;
        ASSERT_EQ(report.passedOver.size(), 1u);
        EXPECT_EQ(Slashed(report.passedOver[0]), journal);
        EXPECT_EQ(Tree(), altered);
    }
#endif
}

// A journal that passes its check but names a file no run of its campaign
// writes (another campaign's, one of the shared folder that is none of the
// shared files, one above the working folder) is damaged too; so is one
// whose stand-in stands for no file of it, or one in the campaign folder
// that names another campaign.
TEST_F(FileCommitTest, AJournalThatNamesAFileNoRunWritesIsDamaged) {
    const struct {
        const char* what;
        const char* campaign;
        const char* target;
        const char* standInFor;
    } cases[] = {
        {"another campaign's file", "camp/", "other/o.dat", ""},
        {"a file of the shared folder", "camp/", "Qarn/confDe.ini", ""},
        {"a file above the working folder", "camp/", "../x.dat", ""},
        {"a stand-in of no file", "camp/", "camp/a.dat", "camp/none.dat"},
        {"another campaign's journal", "other/", "other/o.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        journal.campaign = c.campaign;
        JournalEntry entry;
        entry.target = c.target;
        entry.standInFor = c.standInFor;
        entry.bytes = "new\r\n";
        journal.entries.push_back(entry);
        FileTree found = kBefore;
        found["camp/commit.journal"] = EncodeJournal(journal);
        Reset(found);
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kDamaged);
        EXPECT_EQ(Tree(), found);
    }
}

// Another campaign's start finds "camp"'s committed journal in the shared
// folder: it puts the hall of fame in place and takes it out of the journal,
// and leaves "camp"'s own files to "camp"'s start, which finishes them; so
// it is when that start is stopped before any file it changes and started
// again. A journal left with no entry stays all the same: "camp"'s start
// must find its run finished.
TEST_F(FileCommitTest, AnotherCampaignsStartFinishesOnlyTheSharedFilesOfAJournal) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    const std::string journal = JournalOf(true);
    FileTree settled = committed;
    settled["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\n";
    RecoveryReport report;
    ASSERT_EQ(RecoverFiles(kOther, report), Recovery::kNothing) << report.file;
    FileTree now = Tree();
    ASSERT_TRUE(now.count(journal)) << "never removed while its campaign folder stands";
    EXPECT_LT(now.at(journal).size(), committed.at(journal).size()) << "the hall of fame taken out";
    settled[journal] = now.at(journal);
    ExpectSameFiles(settled, now);
    EXPECT_GE(ForEachRecoveryStep(committed, kOther, settled), 3);

    // "camp"'s start finishes the rest.
    Reset(settled);
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
    ExpectSameFiles(After(true), Tree());

    // A settling (a run that takes the shared folder again) does the same.
    Reset(committed);
    EXPECT_EQ(SettleSharedFolder(kOther, report), Recovery::kNothing);
    ExpectSameFiles(settled, Tree());

    // A run of "camp" that changed the hall of fame alone: its journal,
    // with no entry left, stays for "camp"'s start, which finds it finished.
    int code = filecommit::kStoppedExit;
    for (int k = 1; k < 20 && code == filecommit::kStoppedExit; ++k) {
        Reset(kBefore);
        code = CommitInChild("UX7_TEST_COMMIT_STOP", k, kCamp, [] { Append("Qarn\\HallOfFame.txt", "camp\n"); });
    }
    ASSERT_EQ(code, filecommit::kStoppedAfterCommitExit);
    EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing);
    EXPECT_TRUE(Tree().count(journal));
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
    EXPECT_EQ(Tree().count(journal), 0u);
    EXPECT_EQ(Tree().at("Qarn/HallOfFame.txt"), "old\r\ncamp\r\n");
#endif
}

// A journal in the shared folder whose campaign folder is gone (a career
// deleted): another campaign's start puts its shared files in place, says
// so, and removes it; so does a new campaign in that folder before it makes
// the folder again (SettleSharedFolder).
TEST_F(FileCommitTest, AJournalOfADeletedCampaignFolderIsSettledAndRemoved) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    FileTree deleted = Committed(true);
    const std::string journal = JournalOf(true);
    for (auto file = deleted.begin(); file != deleted.end();) {
        file = file->first.rfind("camp/", 0) == 0 ? deleted.erase(file) : std::next(file);
    }
    FileTree settled = deleted;
    settled.erase(journal);
    settled["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\n";
    for (const CommitPlace& place : {kOther, kCamp}) {
        SCOPED_TRACE(place.campaign);
        Reset(deleted);
        RecoveryReport report;
        EXPECT_EQ(place.campaign == kCamp.campaign ? SettleSharedFolder(place, report) : RecoverFiles(place, report),
                  Recovery::kNothing);
        ExpectSameFiles(settled, Tree());
        ASSERT_EQ(report.deletedCampaigns.size(), 1u);
        EXPECT_EQ(Slashed(report.deletedCampaigns[0]), journal);
    }
    // A campaign folder that is there but cannot be looked at now (here a
    // link to itself) is no deleted one: its journal stays for its start,
    // the shared files settled all the same.
    Reset(deleted);
    fs::create_symlink("camp", dir / "camp");
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing);
    EXPECT_TRUE(report.deletedCampaigns.empty());
    EXPECT_TRUE(fs::exists(dir / journal));
    fs::remove(dir / "camp");
    EXPECT_EQ(Tree().at("Qarn/HallOfFame.txt"), "old\r\ncamp\r\n");
#endif
}

// A deleted campaign's journal in the shared folder, damaged: a start (or a
// settling) of a campaign in that folder, not there yet, sets it aside under
// a name of its own, never deleted, and goes on; the folder made, its
// starts go on too. Another campaign passes over it.
TEST_F(FileCommitTest, ADamagedJournalOfADeletedFolderIsSetAsideByTheFoldersNextCampaign) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    FileTree damaged = Committed(true);
    const std::string journal = JournalOf(true);
    for (auto file = damaged.begin(); file != damaged.end();) {
        file = file->first.rfind("camp/", 0) == 0 ? damaged.erase(file) : std::next(file);
    }
    damaged[journal][30] ^= 1;
    const std::string named = "Qarn\\" + journal.substr(journal.find('/') + 1);
    for (const bool settling : {true, false}) {
        SCOPED_TRACE(settling ? "settling" : "start");
        Reset(damaged);
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing);
        EXPECT_EQ(Tree(), damaged) << "another campaign's start";
        for (const std::string& aside : {named + ".damaged", named + ".damaged.2"}) {
            SCOPED_TRACE(aside);
            WriteFileTree(dir.Path(), {{journal, damaged.at(journal)}});
            EXPECT_EQ(settling ? SettleSharedFolder(kCamp, report) : RecoverFiles(kCamp, report), Recovery::kNothing)
                << report.file;
            ASSERT_EQ(report.setAside.size(), 1u);
            EXPECT_EQ(report.setAside[0], aside);
            EXPECT_TRUE(report.passedOver.empty());
            const FileTree now = Tree();
            EXPECT_EQ(now.count(journal), 0u);
            EXPECT_EQ(now.count(Slashed(aside)) ? now.at(Slashed(aside)) : "", damaged.at(journal));
        }
        fs::create_directory(dir / "camp");
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
        EXPECT_EQ(Tree().at("Qarn/HallOfFame.txt"), kBefore.at("Qarn/HallOfFame.txt"));
    }
#endif
}

// A journal of an earlier version (its text of tab-separated lines, an owner
// file beside the shared files) stops the start, nothing changed, naming
// it; an empty one is damaged (CommitJournalTest has the others).
TEST_F(FileCommitTest, AJournalOfAnEarlierVersionStopsTheStart) {
    const struct {
        const char* file;
        const char* bytes;
        Recovery found;
    } cases[] = {
        {"camp/commit.journal", "1\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n", Recovery::kOldFormat},
        {"camp/commit.journal", "", Recovery::kDamaged},
        {"Qarn/commit.1234abcd.owner", "camp/commit.journal\n", Recovery::kOldFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FileTree found = kBefore;
        found[c.file] = c.bytes;
        found["camp/a.dat.previous"] = "older a\r\n";
        found["camp/a.dat.staged"] = "new a\r\n";
        Reset(found);
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), c.found);
        // As the run names it.
        std::string named = c.file;
        named.replace(named.find('/'), 1, "\\");
        EXPECT_EQ(report.file, named);
        EXPECT_EQ(Tree(), found);
    }
    FileTree owner = kBefore;
    owner["Qarn/commit.1234abcd.owner"] = "camp/commit.journal\n";
    Reset(owner);
    RecoveryReport report;
    EXPECT_EQ(SettleSharedFolder(kOther, report), Recovery::kOldFormat);
}

// No run commits while an older journal that names its files stands: its
// journal's name taken (in the campaign folder, or in the shared folder), or
// another campaign's whole journal naming the shared file it changes.
// Nothing changes.  A copy of a journal under another name stands in no
// run's way.
TEST_F(FileCommitTest, NoCommitWhileAnOlderJournalNamesItsFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    FileTree own = kBefore;
    own["camp/commit.journal"] = "taken";
    Committed(true);
    FileTree ownShared = kBefore;
    ownShared[JournalOf(true)] = "taken";
    // "other"'s journal with a line in the hall of fame.
    Reset(kBefore);
    ASSERT_EQ(CommitInChild("UX7_TEST_COMMIT_STOP", 5, kOther,
                            [] {
                                Append("other\\o.dat", "more\n");
                                Append("Qarn\\HallOfFame.txt", "other\n");
                            }),
              filecommit::kStoppedAfterCommitExit);
    const FileTree others = Tree();
    for (const auto& c : {std::make_pair(own, false), std::make_pair(ownShared, true), std::make_pair(others, true)}) {
        Reset(c.first);
        BeginFileCommit(kCamp);
        ASSERT_TRUE(Changes(c.second));
        std::string failed;
        EXPECT_EQ(CommitFiles(failed), CommitResult::kRefused);
        EXPECT_NE(Slashed(failed).find(".journal"), std::string::npos) << failed;
        EXPECT_EQ(Tree(), c.first);
    }
    // The refusal names the journal that stands in the way.
    std::string othersJournal;
    for (const auto& file : others) {
        if (file.first.rfind("Qarn/commit.", 0) == 0) othersJournal = file.first;
    }
    Reset(others);
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    std::string failed;
    EXPECT_EQ(CommitFiles(failed), CommitResult::kRefused);
    EXPECT_EQ(Slashed(failed), othersJournal);
    // A copy of it under another name (as a file manager makes one) is no
    // campaign's journal: passed over, said, and in nobody's way.
    FileTree copied = others;
    copied["Qarn/commit.0123456789abcdef.journal"] = copied.at(othersJournal);
    copied.erase(othersJournal);
    Reset(copied);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
    ASSERT_EQ(report.passedOver.size(), 1u);
    EXPECT_EQ(Slashed(report.passedOver[0]), "Qarn/commit.0123456789abcdef.journal");
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    EXPECT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    EXPECT_TRUE(RemoveFinishedJournal(failed)) << failed;
#endif
}

// A start finds its journals however its campaign folder is spelled: in
// capitals, with the other separator, through ".", or whole.
TEST_F(FileCommitTest, AStartFindsItsJournalHoweverItsFolderIsSpelled) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::string whole = fs::current_path().string() + "/camp/";
    for (const bool shared : {false, true}) {
        const FileTree committed = Committed(shared);
        for (const std::string& spelling : {std::string("CAMP/"), std::string(".\\camp\\"), whole}) {
            SCOPED_TRACE(spelling + (shared ? ", in the shared folder" : ""));
            Reset(committed);
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(CommitPlace{spelling, kCamp.shared, kCamp.sharedFiles}, report),
                      Recovery::kFinished);
            ExpectSameFiles(After(shared), Tree());
        }
    }
#endif
}

// What the run consumed goes with its journal to the start that finishes it.
TEST_F(FileCommitTest, WhatTheRunConsumedComesBackWithItsJournal) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    for (int k = 1; k < 100; ++k) {
        Reset(kBefore);
        const int code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k, [] {
            BeginFileCommit(kCamp);
            RecordConsumed("event log 12:34");
            Changes(false);
            std::string failed;
            return static_cast<int>(CommitFiles(failed));
        });
        if (code != filecommit::kStoppedAfterCommitExit) continue;
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
        EXPECT_EQ(report.consumed, "event log 12:34");
        return;
    }
    ADD_FAILURE() << "no step past the commit point";
#endif
}

}  // namespace
