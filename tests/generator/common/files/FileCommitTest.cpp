// The commit of a run's files: they wait until the commit, the journal in the
// campaign's own folder is the one commit point, and every start finishes a
// committed run's journal there, however the run was stopped, and however a
// journal was damaged since; another campaign reaches a shared file it
// changed through its notice alone.
#include "common/files/FileCommit.h"

#include "common/files/CommitJournal.h"
#include "common/files/Fnv1a.h"
#include "common/files/LineReader.h"
#include "common/files/PathKey.h"
#include "common/files/StateFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"
#include "fixtures/JournalRecord.h"

#include "platform/PathResolve.h"
#include "platform/Win32Test.h"

#include "TestEnv.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two campaigns whose runs share the folder "Qarn\": its hall of fame, which
// other campaigns read (reached through a notice), and "debrief.txt", which
// only the campaign's own runs put in place; then the files their runs write.
const CommitPlace kCamp{"camp\\", "Qarn\\", {"HallOfFame.txt", "debrief.txt"}, {"HallOfFame.txt"}, "",
                        {"a.dat", "b.dat", "gone.dat", "keep.dat"}};
const CommitPlace kOther{"other\\", "Qarn\\", {"HallOfFame.txt", "debrief.txt"}, {"HallOfFame.txt"}, "", {"o.dat"}};
const std::string kJournal = "camp/commit.journal";

const FileTree kBefore = {{"camp/a.dat", "old a\r\n"},       {"camp/gone.dat", "gone\r\n"},
                          {"camp/keep.dat", "kept\r\n"},     {"other/o.dat", "o\r\n"},
                          {"Qarn/HallOfFame.txt", "old\r\n"}, {"Qarn/debrief.txt", "old debriefing\r\n"}};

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

bool Write(const char* name, const char* text) {
    StateFile file;
    const bool opened = file.Open(name);
    file.Write(text);
    return file.Commit() && opened;
}

// A run's changes: "a.dat" appended to twice (the second append reads the
// first), "b.dat" new, "gone.dat" deleted; with 'shared' a line appended to
// the hall of fame and the debriefing rewritten too. False when a write
// failed.
bool Changes(bool shared) {
    bool ok = Append("camp\\a.dat", "more\n") && Append("camp\\a.dat", "again\n");
    ok = Write("camp\\b.dat", "new b\n") && ok;
    DeleteStateFile("camp\\gone.dat");
    if (!shared) return ok;
    return Append("Qarn\\HallOfFame.txt", "camp\n") && Write("Qarn\\debrief.txt", "camp's debriefing\n") && ok;
}

FileTree After(bool shared) {
    FileTree files = kBefore;
    files["camp/a.dat"] = "old a\r\nmore\r\nagain\r\n";
    files["camp/b.dat"] = "new b\r\n";
    files.erase("camp/gone.dat");
    if (shared) {
        files["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\n";
        files["Qarn/debrief.txt"] = "camp's debriefing\r\n";
    }
    return files;
}

// The notices in a tree.
[[maybe_unused]] std::vector<std::string> Notices(const FileTree& files) {
    std::vector<std::string> notices;
    for (const auto& file : files) {
        const std::string& name = file.first;
        if (name.rfind("Qarn/commit.", 0) == 0 && name.size() > 7 && name.compare(name.size() - 7, 7, ".notice") == 0) {
            notices.push_back(name);
        }
    }
    return notices;
}

class FileCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        Reset(kBefore);
    }
    void TearDown() override {
        AbandonFiles();
        // No notice held back (a settling finds none in an empty folder).
        Reset(FileTree());
        RecoveryReport report;
        SettleNotices(kCamp, report);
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
            EXPECT_TRUE(again == Recovery::kNothing || again == Recovery::kFinished || again == Recovery::kRecorded)
                << report.file;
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
    // Every change in place, the notice gone; the journal, in the campaign
    // folder, goes at the run's end, its last act: the same step run again
    // is a new step.
    FileTree withJournal = After(true);
    withJournal[kJournal] = Tree()[kJournal];
    ExpectSameFiles(withJournal, Tree());
    EXPECT_FALSE(IsJournalRecord(Tree()[kJournal]));
    std::string journal;
    EXPECT_EQ(EndRunJournal(journal), JournalEnd::kGone) << journal;
    ExpectSameFiles(After(true), Tree());
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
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

    // So does a file of no folder of the place (another campaign's).
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    ASSERT_TRUE(Append("other\\o.dat", "camp's\n"));
    EXPECT_EQ(CommitFiles(failed), CommitResult::kRefused);
    EXPECT_EQ(Slashed(failed), "other/o.dat");
    ExpectSameFiles(kBefore, Tree());
}

TEST_F(FileCommitTest, WithoutACommitFilesChangeAtOnce) {
    ASSERT_FALSE(FileCommitOpen());
    ASSERT_TRUE(Changes(true));
    ExpectSameFiles(After(true), Tree());
    std::string failed;
    EXPECT_EQ(CommitFiles(failed), CommitResult::kDone);
}

// Stopped before any step, a run leaves each file as it was before its
// commit point; after it, the next start puts every change in place and
// leaves the journal as the run's record (stopped before the journal's
// removal too, its last step). So it is when that start is
// stopped itself before any file it changes, and started again. The journal
// lies in the campaign folder; a notice in the shared folder stands while
// the hall of fame waits.
TEST_F(FileCommitTest, StoppedAtEveryStepTheNextStartFinishesWhatWasCommitted) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "with shared files" : "its campaign's files only");
        int before = 0, after = 0, recoverySteps = 0, noticed = 0;
        for (int k = 1; k < 100; ++k) {
            SCOPED_TRACE("stopped before step " + std::to_string(k));
            Reset(kBefore);
            const int code = Run("UX7_TEST_COMMIT_STOP", k, shared);
            if (code == kCommitDone) break;
            const bool committed = code == filecommit::kStoppedAfterCommitExit;
            ASSERT_TRUE(committed || code == filecommit::kStoppedExit) << code;
            const FileTree stopped = Tree();
            EXPECT_EQ(stopped.count(kJournal), committed ? 1u : 0u);
            noticed += Notices(stopped).empty() ? 0 : 1;
            EXPECT_TRUE(shared || Notices(stopped).empty());
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), committed ? Recovery::kFinished : Recovery::kNothing);
            const FileTree end = Tree();
            ExpectSameFiles(committed ? After(shared) : kBefore, committed ? WithoutRecord(end, kJournal) : end);
            if (k % 3 == 1) recoverySteps = std::max(recoverySteps, ForEachRecoveryStep(stopped, kCamp, end));
            ++(committed ? after : before);
        }
        EXPECT_GE(before, shared ? 7 : 5) << "each new version, the journal's temporary, the notice, its rename";
        EXPECT_GE(after, 7) << "the flushes, each temporary and rename, the deletion, the journal's removal";
        EXPECT_GE(recoverySteps, 6);
        EXPECT_GE(noticed, shared ? 6 : 0) << "from before the commit point to the hall of fame's flush";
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
        ASSERT_TRUE(Tree().count(kJournal));
        // The record put back when the journal's removal failed.
        const bool recorded = IsJournalRecord(Tree().at(kJournal));
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), recorded ? Recovery::kRecorded : Recovery::kFinished);
        ExpectSameFiles(After(true), WithoutRecord(Tree(), kJournal));
    }
    EXPECT_GE(refused, 7);
    EXPECT_GE(unfinished, 12) << "the flushes and the journal's removal among them";
#endif
}

// The flushes at the commit point: one of the notice's folder that fails
// refuses the commit, nothing changed and no notice left; one of the
// journal's folder after its rename is a failure there: the run is
// unfinished, and the next start finishes it.
TEST_F(FileCommitTest, AFlushThatFailsAtTheCommitPointOrANoticeIsAFailureThere) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    // The step past the commit point: the journal's folder flushed.
    int flush = 0;
    for (int k = 1; k < 100 && !flush; ++k) {
        Reset(kBefore);
        if (Run("UX7_TEST_COMMIT_STOP", k, true) == filecommit::kStoppedAfterCommitExit) flush = k;
    }
    ASSERT_GT(flush, 4);
    const struct {
        int step;
        const char* what;
        int code;
    } cases[] = {
        {flush - 3, "the notice written", kCommitRefused},
        {flush - 2, "the notice's folder flushed", kCommitRefused},
        {flush - 1, "the journal renamed", kCommitRefused},
        {flush, "the journal's folder flushed", kCommitUnfinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(kBefore);
        ASSERT_EQ(Run("UX7_TEST_COMMIT_FAIL", c.step, true), c.code);
        if (c.code == kCommitRefused) {
            ExpectSameFiles(kBefore, Tree());
            continue;
        }
        ASSERT_TRUE(Tree().count(kJournal));
        EXPECT_EQ(Notices(Tree()).size(), 1u);
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
        ExpectSameFiles(After(true), WithoutRecord(Tree(), kJournal));
    }
#endif
}

// The journal's rename with write-through fails two ways: the flush of the
// journal before it, which moves nothing (refused, nothing changed, no
// notice left), or the flush of its folder after it, the journal in place:
// that is past the commit point (unfinished, the next start finishes it),
// never "nothing changed". The same when the journal's temporary cannot be
// looked at then: the journal not in place is no commit (a temporary left
// goes at the next start), the journal in place is one.
TEST_F(FileCommitTest, AJournalsRenameThatFailsAfterItIsPastTheCommitPoint) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seams: the Linux build";
#else
    // Past its rename, a journal that cannot be read back now is taken as in
    // place: the next start finishes it. Before it, no journal is there to
    // read: nothing changed.
    for (const bool after : {false, true}) {
        for (const int look : {0, 1, 2}) {
            const bool lookFails = look > 0;
            const bool readFails = look > 1;
            SCOPED_TRACE(std::string(after ? "its folder's flush" : "the journal's flush") +
                         (lookFails ? ", its temporary's look failing" : "") +
                         (readFails ? ", the journal's read failing" : ""));
            Reset(kBefore);
            BeginFileCommit(kCamp);
            ASSERT_TRUE(Changes(true));
            if (after) {
                W32_FailFolderFlushes("camp", EIO);
            } else {
                W32_FailFileFlushes("commit.journal.staged", EIO);
            }
            if (lookFails) W32_FailFileChecks("commit.journal.staged", EIO);
            if (readFails) testhost::SetEnv("UX7_TEST_READ_FAIL", "commit.journal");
            std::string failed;
            const CommitResult result = CommitFiles(failed);
            testhost::UnsetEnv("UX7_TEST_READ_FAIL");
            W32_FailFolderFlushes(nullptr, 0);
            W32_FailFileFlushes(nullptr, 0);
            W32_FailFileChecks(nullptr, 0);
            EXPECT_EQ(failed, "camp\\commit.journal");
            if (!after) {
                EXPECT_EQ(result, CommitResult::kRefused);
                FileTree left = Tree();
                if (lookFails) {
                    EXPECT_EQ(left.erase("camp/commit.journal.staged"), 1u) << "its temporary left";
                }
                ExpectSameFiles(kBefore, left);
                RecoveryReport report;
                EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing) << report.file;
                ExpectSameFiles(kBefore, Tree());
                continue;
            }
            EXPECT_EQ(result, CommitResult::kUnfinished);
            ASSERT_TRUE(Tree().count(kJournal));
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
            ExpectSameFiles(After(true), WithoutRecord(Tree(), kJournal));
        }
    }
#endif
}

// What a run stopped before its commit left (its new versions, the shared
// files', a journal's temporary, a notice of no journal) goes at the next
// start; files of that kind elsewhere stay.
TEST_F(FileCommitTest, TheNextStartRemovesWhatRunsStoppedBeforeTheirCommitLeft) {
    FileTree left = kBefore;
    for (const char* file : {"camp/a.dat.staged", "camp/b.dat.staged2", "camp/commit.journal.staged",
                             "Qarn/HallOfFame.txt.staged", "Qarn/debrief.txt.staged2"}) {
        left[file] = "half";
    }
    left["Qarn/commit.0123456789abcdef.notice"] = EncodeNotice(Notice{"camp\\", "0123456789abcdef"});
    FileTree elsewhere = kBefore;
    elsewhere["other/o.dat.staged"] = "another campaign's";
    elsewhere["Qarn/confDe.ini.staged"] = "the data's own";
    for (const auto& file : elsewhere) left.insert(file);
    Reset(left);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
    ExpectSameFiles(elsewhere, Tree());
    ASSERT_EQ(report.voidNotices.size(), 1u);
    EXPECT_EQ(Slashed(report.voidNotices[0]), "Qarn/commit.0123456789abcdef.notice");
}

// A journal cut as the run writes it (the disk full, a kill) at every
// length is no commit: the next start changes nothing and leaves nothing
// beside the files.
TEST_F(FileCommitTest, AJournalCutAtEveryLengthBeforeItsCommitPointChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    // With the shared files: a journal of every kind of entry, and its notice.
    for (const bool shared : {true}) {
        const FileTree committed = Committed(shared);
        ASSERT_TRUE(committed.count(kJournal));
        const std::size_t size = committed.at(kJournal).size();
        // The run's changes wait (a commit open in this process, which each
        // run below takes over).
        Reset(kBefore);
        BeginFileCommit(kCamp);
        ASSERT_TRUE(Changes(shared));
        const FileTree waiting = Tree();
        for (std::size_t length = 0; length < size; ++length) {
            SCOPED_TRACE("cut to " + std::to_string(length));
            Reset(waiting);
            // No file may grow past 'length': the write that would is the
            // process's end.
            const int code = ExitCodeInChild(nullptr, 0, [&] {
                rlimit limit{};
                getrlimit(RLIMIT_CORE, &limit);
                limit.rlim_cur = 0;
                setrlimit(RLIMIT_CORE, &limit);
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = length;
                setrlimit(RLIMIT_FSIZE, &limit);
                std::string failed;
                return static_cast<int>(CommitFiles(failed)) + 10;
            });
            ASSERT_EQ(code, -1) << "not stopped as it wrote its journal";
            RecoveryReport report;
            ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing) << report.file;
            ASSERT_EQ(Tree(), kBefore);
        }
        AbandonFiles();
    }
#endif
}

// A journal that was altered since its commit (a byte changed, cut short,
// something appended) stops its own campaign's start, nothing changed.
// Another campaign's start takes its notice for void and goes on, its
// campaign folder untouched.
TEST_F(FileCommitTest, AJournalAlteredAfterItsCommitStopsItsOwnCampaignOnly) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    const std::string bytes = committed.at(kJournal);
    ASSERT_EQ(Notices(committed).size(), 1u);
    const std::string notice = Notices(committed)[0];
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
        altered[kJournal] = alteration.second;
        Reset(altered);
        RecoveryReport report;
        const Recovery own = RecoverFiles(kCamp, report);
        EXPECT_TRUE(own == Recovery::kDamaged || own == Recovery::kOldFormat);
        EXPECT_EQ(Slashed(report.file), kJournal);
        EXPECT_EQ(Tree(), altered);
        EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing) << report.file;
        ASSERT_EQ(report.voidNotices.size(), 1u);
        EXPECT_EQ(Slashed(report.voidNotices[0]), notice);
        altered.erase(notice);
        EXPECT_EQ(Tree(), altered);
    }
#endif
}

// A journal that passes its check but names a file no run of its place
// writes (a file of the shared folder that is none of its shared files; in
// a folder below a campaign given as a prefix of names) is damaged too.
TEST_F(FileCommitTest, AJournalThatNamesAFileNoRunWritesIsDamaged) {
    const struct {
        const char* what;
        CommitPlace place;
        const char* journal;
        const char* name;
        bool shared;
    } cases[] = {
        {"a file of the shared folder", kCamp, "camp/commit.journal", "confDe.ini", true},
        {"a folder below a prefix", CommitPlace{"camp\\my", "Qarn\\", {}}, "camp/mycommit.journal", "sub/x.dat",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        JournalEntry entry;
        entry.name = c.name;
        entry.shared = c.shared;
        entry.bytes = "new\r\n";
        journal.entries.push_back(entry);
        FileTree found = kBefore;
        found[c.journal] = EncodeJournal(journal);
        Reset(found);
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(c.place, report), Recovery::kDamaged);
        EXPECT_EQ(Tree(), found);
    }
}

// Another campaign's run finds "camp"'s committed journal's notice: it puts
// the hall of fame in place from that journal, which it leaves as it is, and
// removes the notice; "camp"'s own files and its debriefing wait for
// "camp"'s start, which finishes them and never puts the hall of fame in
// place again (a later line of another run stays). So it is when that start
// is stopped before any file it changes and started again.
TEST_F(FileCommitTest, AnotherCampaignsRunReachesASharedFileThroughItsNoticeAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    ASSERT_EQ(Notices(committed).size(), 1u);
    FileTree settled = committed;
    settled.erase(Notices(committed)[0]);
    settled["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\n";
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "another campaign's start" : "a settling of the notices");
        Reset(committed);
        RecoveryReport report;
        EXPECT_EQ(start ? RecoverFiles(kOther, report) : SettleNotices(kOther, report), Recovery::kNothing)
            << report.file;
        ExpectSameFiles(settled, Tree());
        EXPECT_TRUE(report.voidNotices.empty());
    }
    EXPECT_GE(ForEachRecoveryStep(committed, kOther, settled), 3);

    // "camp"'s start finishes the rest, after another line in the hall of
    // fame.
    FileTree later = settled;
    later["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\nother\r\n";
    Reset(later);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
    FileTree finished = After(true);
    finished["Qarn/HallOfFame.txt"] = later.at("Qarn/HallOfFame.txt");
    ExpectSameFiles(finished, WithoutRecord(Tree(), kJournal));
#endif
}

// A notice whose campaign folder is gone, made again, or holds another
// run's journal or a record is void: removed, said, and no file changed. One
// whose journal cannot be read now (a folder that cannot be looked at) stays,
// and the hall of fame is left alone in this run: it cannot be read, and a
// commit that would write it stops the run, nothing changed (left out, the
// other campaign's line would be lost for good).
TEST_F(FileCommitTest, ANoticeCountsOnlyWhileItsCampaignsJournalOfItsRunStands) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    ASSERT_EQ(Notices(committed).size(), 1u);
    const std::string notice = Notices(committed)[0];
    Journal journal;
    ASSERT_EQ(DecodeJournal(committed.at(kJournal), journal), JournalBytes::kWhole);
    Journal record = journal;
    record.entries.clear();
    Journal another = journal;
    another.runId = "0123456789abcdef";
    const auto without = [&](FileTree files) {
        for (auto file = files.begin(); file != files.end();) {
            file = file->first.rfind("camp/", 0) == 0 ? files.erase(file) : std::next(file);
        }
        return files;
    };
    const struct {
        const char* what;
        FileTree files;
    } cases[] = {
        {"the folder deleted", without(committed)},
        {"the folder made again", [&] {
             FileTree files = without(committed);
             files["camp/a.dat"] = "a new career\r\n";
             return files;
         }()},
        {"a record of its run", [&] {
             FileTree files = committed;
             files[kJournal] = EncodeJournal(record);
             return files;
         }()},
        {"another run's journal", [&] {
             FileTree files = committed;
             files[kJournal] = EncodeJournal(another);
             return files;
         }()},
        {"the notice damaged", [&] {
             FileTree files = committed;
             files[notice] = files[notice].substr(1);
             return files;
         }()},
        {"under another run's name", [&] {
             FileTree files = committed;
             files["Qarn/commit.0123456789abcdef.notice"] = files[notice];
             files.erase(notice);
             return files;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(c.files);
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing) << report.file;
        ASSERT_EQ(report.voidNotices.size(), 1u);
        FileTree expected = c.files;
        expected.erase(Slashed(report.voidNotices[0]));
        EXPECT_TRUE(Notices(expected).empty());
        ExpectSameFiles(expected, Tree());
    }

    // A folder there that cannot be looked at now (here a link to itself).
    Reset(without(committed));
    fs::create_symlink("camp", dir / "camp");
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing);
    EXPECT_TRUE(report.voidNotices.empty());
    EXPECT_TRUE(fs::exists(dir / notice));
    EXPECT_TRUE(StateFileExists("Qarn\\HallOfFame.txt"));
    EXPECT_EQ(OpenForReading("Qarn\\HallOfFame.txt"), nullptr) << "read as a file there but unreadable";
    const int code = ExitCodeInChild(nullptr, 0, [] {
        BeginFileCommit(kOther);
        Append("other\\o.dat", "more\n");
        Write("Qarn\\HallOfFame.txt", "other\n");
        std::string failed;
        CommitFiles(failed);
        return 0;
    });
    fs::remove(dir / "camp");
    EXPECT_EQ(code, 1);
    FileTree after = Tree();
    EXPECT_EQ(Lf(after["QarnERROR.log"]), "Can't read camp\\: nothing changed\n");
    after.erase("QarnERROR.log");
    ExpectSameFiles(without(committed), after);
#endif
}

// A campaign's own notice that cannot be read now (an I/O error at its
// read) stops the campaign's start, and a new campaign's over it, nothing
// changed: finished without its hall of fame, the journal made a record, the
// notice would be void and the hall of fame's line lost. Read again, the
// start finishes all.
TEST_F(FileCommitTest, ItsOwnNoticeThatCannotBeReadNowStopsACampaignsStart) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    ASSERT_EQ(Notices(committed).size(), 1u);
    const std::string notice = Notices(committed)[0];
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "a new campaign's start" : "the campaign's start");
        Reset(committed);
        RecoveryReport report;
        testhost::SetEnv("UX7_TEST_READ_FAIL", notice.substr(5).c_str());
        const Recovery stopped = replacing ? RecoverReplacedCampaign(kCamp, report) : RecoverFiles(kCamp, report);
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        EXPECT_EQ(stopped, Recovery::kUnreadable);
        EXPECT_EQ(Slashed(report.file), notice);
        ExpectSameFiles(committed, Tree());
    }
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
    ExpectSameFiles(After(true), WithoutRecord(Tree(), kJournal));
#endif
}

// A campaign folder copied with its journal finishes that journal in the
// copy alone: the original keeps its own, and the hall of fame its notice
// names goes in place from the original's journal.
TEST_F(FileCommitTest, ACopiedCampaignFolderFinishesItsOwnJournalInItself) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    FileTree copied = Committed(true);
    for (const auto& file : FileTree(copied)) {
        if (file.first.rfind("camp/", 0) == 0) copied["copy/" + file.first.substr(5)] = file.second;
    }
    Reset(copied);
    const CommitPlace copy{"copy\\", "Qarn\\", kCamp.sharedFiles, kCamp.noticedFiles, "", kCamp.campaignFiles};
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(copy, report), Recovery::kFinished) << report.file;
    FileTree expected = copied;
    const FileTree after = After(true);
    for (const char* name : {"a.dat", "b.dat"}) expected[std::string("copy/") + name] = after.at(std::string("camp/") + name);
    expected.erase("copy/gone.dat");
    expected.erase("copy/commit.journal");
    expected["Qarn/HallOfFame.txt"] = after.at("Qarn/HallOfFame.txt");
    expected["Qarn/debrief.txt"] = after.at("Qarn/debrief.txt");
    for (const std::string& notice : Notices(copied)) expected.erase(notice);
    ExpectSameFiles(expected, WithoutRecord(Tree(), "copy/commit.journal"));

    // The original finishes its own, the hall of fame no more.
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
    EXPECT_EQ(Tree().at("camp/a.dat"), after.at("camp/a.dat"));
    EXPECT_EQ(Tree().at("Qarn/HallOfFame.txt"), after.at("Qarn/HallOfFame.txt"));
#endif
}

// A new campaign over a career whose journal stands, whole or damaged: its
// start finishes none of the old run's files (they go), puts the hall of
// fame in place through a standing notice (a damaged journal's notice is
// void), and does not stop; its commit replaces that journal. One that
// cannot be read now stops it, as any start.
TEST_F(FileCommitTest, ANewCampaignOverACareerWithAJournalReplacesIt) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const FileTree committed = Committed(true);
    FileTree damaged = committed;
    damaged[kJournal][30] ^= 1;
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "a whole journal" : "a damaged journal");
        const FileTree& start = whole ? committed : damaged;
        Reset(start);
        RecoveryReport report;
        EXPECT_EQ(RecoverReplacedCampaign(kCamp, report), Recovery::kNothing) << report.file;
        EXPECT_EQ(report.voidNotices.size(), whole ? 0u : 1u);
        FileTree expected = start;
        for (const std::string& notice : Notices(start)) expected.erase(notice);
        if (whole) expected["Qarn/HallOfFame.txt"] = "old\r\ncamp\r\n";
        ExpectSameFiles(expected, Tree());
        // The new career's commit.
        BeginFileCommit(kCamp);
        DeleteStateFile("camp\\a.dat");
        DeleteStateFile("camp\\gone.dat");
        DeleteStateFile("camp\\keep.dat");
        ASSERT_TRUE(Write("camp\\status.dat", "new career\n"));
        std::string failed;
        ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
        ASSERT_EQ(EndRunJournal(failed), JournalEnd::kGone) << failed;
        FileTree now = Tree();
        EXPECT_EQ(now.count(kJournal), 0u);
        EXPECT_EQ(now.at("camp/status.dat"), "new career\r\n");
        EXPECT_EQ(now.count("camp/a.dat"), 0u);
        EXPECT_EQ(now.count("camp/b.dat"), 0u) << "the old run's file";
    }
#endif
}

// A journal of an earlier version in the campaign folder (its text of
// tab-separated lines, the first binary form) stops the start, nothing
// changed, naming it; an empty one is damaged (CommitJournalTest has the
// others). So does the first binary form's journal of the campaign in the
// shared folder, which never stops another campaign.
TEST_F(FileCommitTest, AJournalOfAnEarlierVersionStopsItsCampaignAlone) {
    const struct {
        const char* file;
        std::string bytes;
        Recovery found;
    } cases[] = {
        {"camp/commit.journal", "1\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n", Recovery::kOldFormat},
        {"camp/commit.journal", "UX7 commit journal 1\r\n\x05", Recovery::kOldFormat},
        {"camp/commit.journal", "", Recovery::kDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FileTree found = kBefore;
        found[c.file] = c.bytes;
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
    // The first binary form in the shared folder, under the name the
    // campaign's key gave it there: its campaign's start alone stops.
    const std::string key = PathKey(kCamp.campaign);
    const std::string name = "commit." + Hex16(Fnv1a64(key.data(), key.size())) + ".journal";
    FileTree found = kBefore;
    found["Qarn/" + name] = "UX7 commit journal 1\r\n\x05";
    Reset(found);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kOldFormat);
    EXPECT_EQ(report.file, "Qarn\\" + name);
    EXPECT_EQ(RecoverFiles(kOther, report), Recovery::kNothing) << report.file;
    EXPECT_EQ(Tree(), found);
}

// No commit over a journal its start did not leave: one there without a
// start, or a record changed since its start. A record the start left goes
// with the next commit, which replaces it.
TEST_F(FileCommitTest, TheNextCommitReplacesTheRecordItsStartLeftAndNoOtherJournal) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    FileTree taken = kBefore;
    taken[kJournal] = "taken";
    Reset(taken);
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Changes(true));
    std::string failed;
    EXPECT_EQ(CommitFiles(failed), CommitResult::kRefused);
    EXPECT_EQ(Slashed(failed), kJournal);
    EXPECT_EQ(Tree(), taken);

    // A record left by a start.
    const FileTree committed = Committed(true);
    RecoveryReport report;
    ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
    const FileTree recorded = Tree();
    ASSERT_TRUE(IsJournalRecord(recorded.at(kJournal)));
    // The same record found by a later start: nothing put in place again.
    WriteFileTree(dir.Path(), {{"camp/a.dat", "changed since\r\n"}});
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kRecorded);
    EXPECT_EQ(Tree().at("camp/a.dat"), "changed since\r\n");
    Reset(recorded);
    ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kRecorded);
    // Changed since: no commit over it.
    FileTree changed = recorded;
    changed[kJournal] = EncodeJournal(Journal());
    Reset(changed);
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Append("camp\\a.dat", "next\n"));
    EXPECT_EQ(CommitFiles(failed), CommitResult::kRefused);
    EXPECT_EQ(Tree(), changed);
    // As the start left it: the next commit replaces it.
    Reset(recorded);
    ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kRecorded);
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Append("camp\\a.dat", "next\n"));
    EXPECT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    Journal journal;
    ASSERT_EQ(DecodeJournal(Tree().at(kJournal), journal), JournalBytes::kWhole);
    EXPECT_EQ(journal.entries.size(), 1u) << "the next run's";
    EXPECT_EQ(EndRunJournal(failed), JournalEnd::kGone) << failed;
    EXPECT_EQ(Tree().count(kJournal), 0u);
    EXPECT_EQ(Tree().at("camp/a.dat"), recorded.at("camp/a.dat") + "next\r\n");
#endif
}

// A start finds its journal however its campaign folder is spelled: in
// capitals, with the other separator, through ".", or whole.
TEST_F(FileCommitTest, AStartFindsItsJournalHoweverItsFolderIsSpelled) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::string whole = fs::current_path().string() + "/camp/";
    for (const bool shared : {false, true}) {
        const FileTree committed = Committed(shared);
        for (const std::string& spelling : {std::string("CAMP/"), std::string(".\\camp\\"), whole}) {
            SCOPED_TRACE(spelling + (shared ? ", with shared files" : ""));
            Reset(committed);
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(CommitPlace{spelling, kCamp.shared, kCamp.sharedFiles, kCamp.noticedFiles, "",
                                                   kCamp.campaignFiles},
                                       report),
                      Recovery::kFinished);
            ExpectSameFiles(After(shared), WithoutRecord(Tree(), kJournal));
        }
    }
#endif
}

// What the run consumed goes with its journal to the start that finishes
// it, and to every later start while the record stands; a run that matched
// it removes it as its last act. A run that ended left no journal: nothing
// to match.
TEST_F(FileCommitTest, WhatTheRunConsumedComesBackWithItsRecordUntilARunMatchesIt) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const auto run = [](int stopAt) {
        return ExitCodeInChild("UX7_TEST_COMMIT_STOP", stopAt, [] {
            BeginFileCommit(kCamp);
            RecordConsumed("turn", "event log 12:34", 2);
            Changes(false);
            std::string failed;
            if (CommitFiles(failed) != CommitResult::kDone) return 1;
            return EndRunJournal(failed) == JournalEnd::kGone ? 0 : 1;
        });
    };
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "the run ended" : "stopped past its commit point");
        Reset(kBefore);
        int k = ended ? 0 : 1;
        int code = run(k);
        while (!ended && code != filecommit::kStoppedAfterCommitExit && k < 100) {
            Reset(kBefore);
            code = run(++k);
        }
        ASSERT_EQ(code, ended ? 0 : filecommit::kStoppedAfterCommitExit);
        if (ended) {
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
            EXPECT_EQ(report.kind, "");
            ExpectSameFiles(After(false), Tree());
            continue;
        }
        for (const Recovery found : {Recovery::kFinished, Recovery::kRecorded, Recovery::kRecorded}) {
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), found);
            EXPECT_EQ(std::make_tuple(report.kind, report.consumed, report.code),
                      std::make_tuple(std::string("turn"), std::string("event log 12:34"), 2));
        }
        EndAsRecorded();
        std::string journal;
        EXPECT_EQ(EndRunJournal(journal), JournalEnd::kGone) << journal;
        ExpectSameFiles(After(false), Tree());
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
    }
#endif
}

// One rule for the record: the one a run's end puts back when the journal's
// removal fails and the one a start leaves when it finishes the journal
// (the run stopped before its end) are the same bytes; each keeps the
// version of the guard file the run wrote, and reads as a record of this
// version, not the version before's.
TEST_F(FileCommitTest, ARecordPutBackAndTheOneAStartLeavesAreTheSame) {
#ifdef _WIN32
    GTEST_SKIP() << "the deletions' test seam: the Linux build";
#else
    CommitPlace place = kCamp;
    place.guardFile = "a.dat";
    BeginFileCommit(place);
    RecordConsumed("turn", "event log 12:34", 2);
    ASSERT_TRUE(Changes(false));
    std::string failed;
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    const std::string journal = Tree().at(kJournal);
    W32_KeepDeletedFiles("commit.journal");
    const JournalEnd end = EndRunJournal(failed);
    W32_KeepDeletedFiles(nullptr);
    ASSERT_EQ(end, JournalEnd::kKept);
    ASSERT_EQ(Tree().count(kJournal), 1u) << "the run's record, put back";
    const std::string ended = Tree().at(kJournal);
    Journal record;
    ASSERT_EQ(DecodeJournal(ended, record), JournalBytes::kWhole);
    EXPECT_TRUE(record.entries.empty());
    EXPECT_EQ(record.version, 3);
    EXPECT_EQ(record.guardWritten, "20:" + Hex16(Fnv1a64("old a\r\nmore\r\nagain\r\n", 20)));

    FileTree stopped = kBefore;
    stopped[kJournal] = journal;
    Reset(stopped);
    RecoveryReport report;
    ASSERT_EQ(RecoverFiles(place, report), Recovery::kFinished) << report.file;
    ExpectSameFiles(After(false), WithoutRecord(Tree(), kJournal));
    EXPECT_EQ(Tree().at(kJournal), ended);
    EXPECT_EQ(report.guardWritten, record.guardWritten);
    EXPECT_EQ(RecoverFiles(place, report), Recovery::kRecorded);
    EXPECT_EQ(report.guardWritten, record.guardWritten);
#endif
}

// The version before left a record (version 2) at the end of every run that
// committed: it tells of no interrupted run. It matches nothing and stops
// nothing, and the campaign's next commit replaces it. A journal of that
// version with changes (its run interrupted) is finished as any, and leaves
// a record of this version, which a run of its kind then matches.
TEST_F(FileCommitTest, AJournalOfTheVersionBeforeIsARecordOfARunThatEndedOrAJournalToFinish) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    Journal ended;
    ended.kind = "turn";
    ended.runId = "0123456789abcdef";
    ended.consumed = "event log 12:34";
    ended.code = 2;
    FileTree recorded = After(false);
    recorded[kJournal] = AsVersion2(ended);
    Reset(recorded);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing) << report.file;
    EXPECT_EQ(report.kind, "");
    EXPECT_EQ(Tree(), recorded);
    BeginFileCommit(kCamp);
    ASSERT_TRUE(Append("camp\\a.dat", "next\n"));
    std::string failed;
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    ASSERT_EQ(EndRunJournal(failed), JournalEnd::kGone) << failed;
    EXPECT_EQ(Tree().count(kJournal), 0u) << "replaced, then removed";
    EXPECT_EQ(Tree().at("camp/a.dat"), recorded.at("camp/a.dat") + "next\r\n");

    // Interrupted past its commit point.
    Journal interrupted;
    ASSERT_EQ(DecodeJournal(Committed(false).at(kJournal), interrupted), JournalBytes::kWhole);
    interrupted.kind = "turn";
    interrupted.consumed = "event log 12:34";
    interrupted.code = 2;
    FileTree stopped = kBefore;
    stopped[kJournal] = AsVersion2(interrupted);
    Reset(stopped);
    ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
    ExpectSameFiles(After(false), WithoutRecord(Tree(), kJournal));
    Journal record;
    ASSERT_EQ(DecodeJournal(Tree().at(kJournal), record), JournalBytes::kWhole);
    EXPECT_EQ(std::make_tuple(record.version, record.runId, record.kind, record.consumed, record.code),
              std::make_tuple(3, interrupted.runId, std::string("turn"), std::string("event log 12:34"), 2));
    EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kRecorded);
    EXPECT_EQ(std::make_tuple(report.kind, report.consumed, report.code),
              std::make_tuple(std::string("turn"), std::string("event log 12:34"), 2));
#endif
}

// A journal a check finds gone at the run's end (the run's own, or the
// record a run matched) has ended the run, its files in place: the run ends
// with its own code, no record put back, though the flush of its folder
// fails (the disk fails or fills as it ends). A removal not known to be
// done ends the run as a failure, and its retry must still find the record
// that the run ended: one that succeeds while the journal keeps its name
// (held by another program with delete sharing, on Windows), or whose check
// fails (never "not there"). A file system that keeps no folder flush
// leaves none to fail: the journal is gone.
TEST_F(FileCommitTest, AJournalFoundGoneEndsTheRunOneNotKnownGoneLeavesTheRecord) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes', deletions' and checks' test seams: the Linux build";
#else
    enum class Fault { kFlush, kFlushFullDisk, kNoFolderFlush, kNameStays, kCheck };
    const struct {
        const char* what;
        Fault fault;
        bool matched;  // the record a run matched, else the run's own journal
        JournalEnd ended;
    } cases[] = {
        {"the flush fails, the run's own journal", Fault::kFlush, false, JournalEnd::kUnflushed},
        {"the flush fails, the record a run matched", Fault::kFlush, true, JournalEnd::kUnflushed},
        {"the disk full, the run's own journal", Fault::kFlushFullDisk, false, JournalEnd::kUnflushed},
        {"no folder flush kept, the run's own journal", Fault::kNoFolderFlush, false, JournalEnd::kGone},
        {"no folder flush kept, the record a run matched", Fault::kNoFolderFlush, true, JournalEnd::kGone},
        {"the name stays, the run's own journal", Fault::kNameStays, false, JournalEnd::kKept},
        {"the name stays, the record a run matched", Fault::kNameStays, true, JournalEnd::kKept},
        {"the check fails, the run's own journal", Fault::kCheck, false, JournalEnd::kKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(kBefore);
        BeginFileCommit(kCamp);
        RecordConsumed("turn", "event log 12:34", 2);
        Changes(false);
        std::string failed;
        ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
        if (c.matched) {
            // Stopped before its end: a start finishes its journal, the next
            // finds the record and matches it.
            RecoveryReport report;
            ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished);
            ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kRecorded);
            EndAsRecorded();
        }
        switch (c.fault) {
        case Fault::kFlush:
            W32_FailFolderFlushes("camp", EIO);
            break;
        case Fault::kFlushFullDisk:
            // Every flush from the removal's on, the record's too.
            W32_FailFolderFlushes("camp", ENOSPC);
            W32_FailFileFlushes("commit.journal.staged", ENOSPC);
            break;
        case Fault::kNoFolderFlush:
            W32_FailFolderFlushes("camp", EINVAL);
            break;
        case Fault::kNameStays:
            W32_KeepDeletedFiles("commit.journal");
            break;
        case Fault::kCheck:
            W32_FailFileChecks("commit.journal", EIO);
            break;
        }
        std::string journal;
        const JournalEnd ended = EndRunJournal(journal);
        W32_FailFolderFlushes(nullptr, 0);
        W32_FailFileFlushes(nullptr, 0);
        W32_KeepDeletedFiles(nullptr);
        W32_FailFileChecks(nullptr, 0);
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(platform::TakeNoFolderFlush(), c.fault == Fault::kNoFolderFlush);
        if (c.ended != JournalEnd::kGone) {
            EXPECT_EQ(journal, "camp\\commit.journal");
        }
        RecoveryReport report;
        if (c.ended != JournalEnd::kKept) {
            EXPECT_EQ(Tree().count(kJournal), 0u) << "no record put back";
            EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kNothing);
            ExpectSameFiles(After(false), Tree());
            continue;
        }
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kRecorded);
        EXPECT_EQ(std::make_tuple(report.kind, report.consumed, report.code),
                  std::make_tuple(std::string("turn"), std::string("event log 12:34"), 2));
        ExpectSameFiles(After(false), WithoutRecord(Tree(), kJournal));
    }
#endif
}

// The journal's removal lost in a power cut after the run ended so (its
// folder's flush failed): the journal back, the next start finishes it,
// changing nothing, and leaves its record; a run of another input replaces
// it with its commit.
TEST_F(FileCommitTest, AJournalBackAfterItsRunEndedIsFinishedChangingNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seam: the Linux build";
#else
    BeginFileCommit(kCamp);
    RecordConsumed("turn", "event log 12:34", 2);
    Changes(false);
    std::string failed;
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    const std::string journal = Tree().at(kJournal);
    W32_FailFolderFlushes("camp", EIO);
    const JournalEnd ended = EndRunJournal(failed);
    W32_FailFolderFlushes(nullptr, 0);
    ASSERT_EQ(ended, JournalEnd::kUnflushed);
    const FileTree after = Tree();
    ExpectSameFiles(After(false), after);

    FileTree cut = after;
    cut[kJournal] = journal;
    Reset(cut);
    RecoveryReport report;
    ASSERT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
    ExpectSameFiles(after, WithoutRecord(Tree(), kJournal));
    EXPECT_EQ(std::make_tuple(report.kind, report.consumed, report.code),
              std::make_tuple(std::string("turn"), std::string("event log 12:34"), 2));
    BeginFileCommit(kCamp);
    RecordConsumed("turn", "event log 56:78", 0);
    ASSERT_TRUE(Append("camp\\a.dat", "next\n"));
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    ASSERT_EQ(EndRunJournal(failed), JournalEnd::kGone) << failed;
    EXPECT_EQ(Tree().count(kJournal), 0u) << "replaced, then removed";
    EXPECT_EQ(Tree().at("camp/a.dat"), after.at("camp/a.dat") + "next\r\n");
#endif
}

}  // namespace
