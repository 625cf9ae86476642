#include "common/files/FileCommit.h"

#include "common/files/LineReader.h"
#include "common/files/StateFile.h"

#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"

#include "TestEnv.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

const char kJournal[] = "camp\\commit.journal";

// A name the commit reports, with forward slashes (Windows keeps the
// backslashes it was given).
std::string Slashed(std::string name) {
    for (char& c : name) c = c == '\\' ? '/' : c;
    return name;
}

// Every file of the working folder, or of one below it, with its bytes.
FileTree Everything(const std::string& folder) { return ReadFileTree(folder); }

// Puts the files of a folder back as they were; its folders stay.
void PutBack(const std::string& folder, const FileTree& files) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) fs::remove(entry.path());
    }
    WriteFileTree(folder, files);
}

// A start's recovery stopped before each of its steps in turn (the test hook
// ends it there as a kill would), each time from the same folder, then run
// again to its end: 'check' after each, with what the run again gave.
// 'recover' gives the code of a whole recovery. The folder is left as it
// was found. Returns the number of steps the recovery takes.
int ForEachRecoveryStep(const std::string& folder, const std::function<Recovery()>& recover,
                        const std::function<void(Recovery)>& check) {
#ifdef _WIN32
    (void)folder;
    (void)recover;
    (void)check;
    return 0;
#else
    const FileTree start = Everything(folder);
    for (int k = 1; k < 200; ++k) {
        SCOPED_TRACE("recovery stopped before step " + std::to_string(k));
        PutBack(folder, start);
        const pid_t child = fork();
        if (child == 0) {
            setenv("UX7_TEST_RECOVERY_STOP", std::to_string(k).c_str(), 1);
            recover();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != 0) {
            EXPECT_EQ(code, filecommit::kStoppedExit);
            check(recover());
            if (!::testing::Test::HasFatalFailure()) continue;
        }
        PutBack(folder, start);
        return k - 1;
    }
    ADD_FAILURE() << "the recovery never went through";
    PutBack(folder, start);
    return 0;
#endif
}

class FileCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        dir.Write("camp/a.dat", "old a\r\n");
        dir.Write("camp/gone.dat", "gone\r\n");
        dir.Write("camp/keep.dat", "kept\r\n");
        before_ = Folder();
    }
    void TearDown() override {
        AbandonFiles();
        InWorkFolder::TearDown();
    }

    // Every file of "camp/" with its bytes.
    Files Folder() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()) / "camp")) {
            files[entry.path().filename().string()] = dir.Read("camp/" + entry.path().filename().string());
        }
        return files;
    }
    static Files After() {
        return {{"a.dat", "old a\r\nmore\r\nagain\r\n"}, {"b.dat", "new b\r\n"}, {"keep.dat", "kept\r\n"}};
    }

    // A run's changes: "a.dat" appended to twice (the second append reads
    // the first), "b.dat" new, "gone.dat" deleted. False when a write failed.
    static bool Changes() {
        bool ok = true;
        for (const char* line : {"more\n", "again\n"}) {
            StateFile a;
            ok = a.OpenAppending("camp\\a.dat") && ok;
            a.Write(line);
            ok = a.Commit() && ok;
        }
        StateFile b;
        ok = b.Open("camp\\b.dat") && ok;
        b.Write("new b\n");
        ok = b.Commit() && ok;
        DeleteStateFile("camp\\gone.dat");
        return ok;
    }

    // The run in a process of its own with the test hook set to step k:
    // its exit code (the hook's, or 0 for a commit made, 1 for one refused).
    // (Windows has no fork: there the program tests stop Qarn and Vusk at
    // every step instead.)
    static int Child(const char* hook, int k) {
#ifdef _WIN32
        (void)hook;
        (void)k;
        return -1;
#else
        const pid_t child = fork();
        if (child == 0) {
            setenv(hook, std::to_string(k).c_str(), 1);
            BeginFileCommit(kJournal);
            Changes();
            std::string failed;
            _exit(CommitFiles(failed) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

    Files before_;
};

TEST_F(FileCommitTest, FilesWaitForTheCommitAndTheRunReadsThemAsWritten) {
    BeginFileCommit(kJournal);
    ASSERT_TRUE(Changes());
    EXPECT_EQ(dir.Read("camp/a.dat"), "old a\r\n") << "nothing in place before the commit";
    EXPECT_FALSE(dir.Exists("camp/b.dat"));
    EXPECT_TRUE(dir.Exists("camp/gone.dat"));

    // The run's readers see what it wrote (closed before the commit, as a
    // file open for reading cannot be renamed on Windows).
    std::string text;
    {
        LineReader lines("Camp\\A.DAT");
        while (lines.Next()) text += lines.Raw();
    }
    EXPECT_EQ(text, "old a\nmore\nagain\n");
    EXPECT_EQ(OpenForReading("camp\\gone.dat"), nullptr) << "deleted for the run";
    std::FILE* kept = OpenForReading("camp\\keep.dat");
    ASSERT_NE(kept, nullptr);
    std::fclose(kept);

    std::string failed;
    EXPECT_TRUE(CommitFiles(failed)) << failed;
    EXPECT_EQ(Folder(), After()) << "all in place, nothing left beside them";
    EXPECT_FALSE(FileCommitOpen());
}

TEST_F(FileCommitTest, AnAbandonedOrRefusedCommitChangesNothing) {
    BeginFileCommit(kJournal);
    ASSERT_TRUE(Changes());
    AbandonFiles();
    EXPECT_EQ(Folder(), before_);

    // A file that cannot be written (its folder is missing) refuses them all.
    BeginFileCommit(kJournal);
    ASSERT_TRUE(Changes());
    StateFile lost;
    EXPECT_FALSE(lost.Open("camp\\missing\\c.dat"));
    std::string failed;
    EXPECT_FALSE(CommitFiles(failed));
    EXPECT_EQ(Slashed(failed), "camp/missing/c.dat");
    EXPECT_EQ(Folder(), before_);
    EXPECT_FALSE(FileCommitOpen());
}

TEST_F(FileCommitTest, WithoutACommitFilesChangeAtOnce) {
    ASSERT_FALSE(FileCommitOpen());
    ASSERT_TRUE(Changes());
    EXPECT_EQ(Folder(), After());
    std::string failed;
    EXPECT_TRUE(CommitFiles(failed));
}

// Stopped before any step, the run leaves each file whole, old or new; the
// next start undoes it (or, past the point of no return, tidies it up), and
// so does a start stopped itself before any step of that and run again.
TEST_F(FileCommitTest, StoppedAtEveryStepTheNextStartUndoesOrFinishes) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#endif
    int undone = 0, finished = 0, recoverySteps = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        fs::remove_all(fs::path(dir.Path()) / "camp");
        for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
        const int code = Child("UX7_TEST_COMMIT_STOP", k);
        if (code == 0) break;
        ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
        const Files now = Folder();
        const std::string a = now.count("a.dat") ? now.at("a.dat") : "";
        EXPECT_TRUE(a == before_.at("a.dat") || a == After().at("a.dat")) << a;
        if (now.count("b.dat")) {
            EXPECT_EQ(now.at("b.dat"), After().at("b.dat"));
        }

        std::string file;
        const Recovery expected = !now.count("commit.journal")           ? Recovery::kNothing
                                  : code == filecommit::kStoppedExit ? Recovery::kUndone
                                                                     : Recovery::kFinished;
        const Files end = code == filecommit::kStoppedExit ? before_ : After();
        recoverySteps = std::max(recoverySteps, ForEachRecoveryStep(
                                                    dir.Path(), [&] { return RecoverFiles(kJournal, {"camp\\"}, file); },
                                                    [&](Recovery) { EXPECT_EQ(Folder(), end); }));
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), expected);
        EXPECT_EQ(Folder(), end);
        ++(code == filecommit::kStoppedExit ? undone : finished);
    }
    EXPECT_GT(undone, 10);
    EXPECT_GT(finished, 2);
    EXPECT_GE(recoverySteps, 5) << "copies put back, new versions and the journal removed";
}

// A write or a rename that fails at any step (a full disk, a folder that
// refuses) changes nothing, and leaves nothing beside the files.
TEST_F(FileCommitTest, FailingAtEveryStepChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#endif
    int failures = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("failed at step " + std::to_string(k));
        const int code = Child("UX7_TEST_COMMIT_FAIL", k);
        if (code == 0) break;
        ASSERT_EQ(code, 1);
        EXPECT_EQ(Folder(), before_);
        ++failures;
    }
    EXPECT_GT(failures, 10);
    EXPECT_EQ(Folder(), After()) << "past the point of no return nothing fails";
}

TEST_F(FileCommitTest, TheNextStartRemovesVersionsAndCopiesLeftWithoutAJournal) {
    dir.Write("camp/a.dat.staged", "half");
    dir.Write("camp/b.dat.staged2", "half");
    dir.Write("camp/a.dat.previous", "old a\r\n");  // what a.dat holds
    dir.Write("camp/a.dat.previous.staged", "half");
    dir.Write("c.dat.staged", "half");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\", ""}, file), Recovery::kNothing);
    EXPECT_EQ(Folder(), before_);
    EXPECT_FALSE(dir.Exists("c.dat.staged"));
}

// Without a journal, a copy that differs from its file (or whose file is
// missing) may be all that is left of an interrupted commit whose journal
// was removed: the start removes nothing and says so.
TEST_F(FileCommitTest, WithoutAJournalACopyThatDiffersStopsTheStart) {
    struct Case {
        const char* copy;
        const char* bytes;
    };
    const Case cases[] = {
        {"a.dat.previous", "older a\r\n"},   // a.dat is the commit's new version
        {"lost.dat.previous", "lost\r\n"},   // the commit deleted lost.dat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        fs::remove_all(fs::path(dir.Path()) / "camp");
        for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
        dir.Write("camp/keep.dat.previous", "kept\r\n");
        dir.Write(std::string("camp/") + c.copy, c.bytes);
        dir.Write("camp/b.dat.staged", "new b\r\n");
        const Files found = Folder();
        std::string file;
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kJournalMissing);
        EXPECT_EQ(Slashed(file), std::string("camp/") + c.copy);
        EXPECT_EQ(Folder(), found) << "nothing removed or put back";
    }
}

// A commit puts the files it creates in place after those it replaces: a
// turn stopped once it created one, its journal removed, leaves a copy that
// differs from its file, and the next start stops instead of running the
// turn again over it.
TEST_F(FileCommitTest, ACommitPutsTheFilesItCreatesInPlaceLast) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    int created = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        fs::remove_all(fs::path(dir.Path()) / "camp");
        for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
        const pid_t child = fork();
        if (child == 0) {
            setenv("UX7_TEST_COMMIT_STOP", std::to_string(k).c_str(), 1);
            BeginFileCommit(kJournal);
            StateFile created;  // staged first
            created.Open("camp\\c.dat");
            created.Write("new c\n");
            created.Commit();
            StateFile a;
            a.Open("camp\\a.dat");
            a.Write("new a\n");
            a.Commit();
            std::string failed;
            _exit(CommitFiles(failed) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != filecommit::kStoppedExit) break;
        if (!dir.Exists("camp/c.dat")) continue;
        ++created;
        EXPECT_EQ(dir.Read("camp/a.dat"), "new a\r\n") << "replaced before c.dat was created";
        fs::remove(fs::path(dir.Path()) / "camp/commit.journal");
        std::string file;
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kJournalMissing);
        EXPECT_TRUE(dir.Exists("camp/c.dat"));
    }
    EXPECT_GT(created, 0);
#endif
}

// So it does when a turn stopped once it replaced a shared file, its own
// files not yet: the copy of the shared file is the campaign's while its
// owner file is beside it. Another campaign's copy there is left alone.
TEST_F(FileCommitTest, WithoutAJournalACopyOfASharedFileItReplacedStopsTheStart) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    int replaced = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        for (const char* folder : {"camp", "Qarn"}) fs::remove_all(fs::path(dir.Path()) / folder);
        for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
        dir.Write("Qarn/HallOfFame.txt", "old\r\n");
        const pid_t child = fork();
        if (child == 0) {
            setenv("UX7_TEST_COMMIT_STOP", std::to_string(k).c_str(), 1);
            BeginFileCommit(kJournal);
            StateFile line;  // staged first
            line.OpenAppending("Qarn\\HallOfFame.txt");
            line.Write("camp\n");
            line.Commit();
            StateFile a;
            a.Open("camp\\a.dat");
            a.Write("new a\n");
            a.Commit();
            std::string failed;
            _exit(CommitFiles(failed) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != filecommit::kStoppedExit) break;
        if (dir.Read("Qarn/HallOfFame.txt") == "old\r\n" || dir.Read("camp/a.dat") != "old a\r\n") continue;
        ++replaced;
        fs::remove(fs::path(dir.Path()) / "camp/commit.journal");
        const FileTree found = Everything(dir.Path());
        std::string file;
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, shared, file), Recovery::kJournalMissing);
        EXPECT_EQ(Slashed(file), "Qarn/HallOfFame.txt.previous");
        ExpectSameFiles(found, Everything(dir.Path()));
    }
    EXPECT_GT(replaced, 0);

    // A copy of the shared file without the campaign's owner file.
    for (const char* folder : {"camp", "Qarn"}) fs::remove_all(fs::path(dir.Path()) / folder);
    for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
    dir.Write("Qarn/HallOfFame.txt", "new\r\n");
    dir.Write("Qarn/HallOfFame.txt.previous", "another campaign's\r\n");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, shared, file), Recovery::kNothing) << file;
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt.previous"), "another campaign's\r\n");
#endif
}

// The remedies that the README gives for a damaged journal, and for copies
// left without one, end as an undisturbed run: a commit stopped before each
// of its steps, its journal cut short (or removed), mended as the README says
// and run again.
TEST_F(FileCommitTest, TheRemediesForADamagedOrMissingJournalEndAsAnUndisturbedRun) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#endif
    int mended = 0, byHand = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        fs::remove_all(fs::path(dir.Path()) / "camp");
        for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
        const int code = Child("UX7_TEST_COMMIT_STOP", k);
        if (code == 0) break;
        if (!dir.Exists("camp/commit.journal")) continue;
        const std::string journal = dir.Read("camp/commit.journal");
        const bool done = journal.find("\ndone\r\n") != std::string::npos;
        const Files end = done ? After() : before_;
        const FileTree stopped = Everything(dir.Path());

        // Cut short, or without its last line: damaged, and nothing changes.
        // Its last line mended: "done" when what is left of it begins with
        // "d" or a file of a line that begins with 1 has no copy, else
        // "commit". (A commit stopped before it replaced a file ends as it
        // was either way; one whose copies are all there is undone whole.)
        const std::size_t last = journal.rfind('\n', journal.size() - 3) + 1;
        bool copyMissing = false;
        for (const char* name : {"a.dat", "gone.dat"}) {
            copyMissing = copyMissing || !dir.Exists(std::string("camp/") + name + ".previous");
        }
        std::string file;
        for (const std::size_t cut : {journal.size() - 3, last}) {
            SCOPED_TRACE(cut == last ? "without its last line" : "cut short");
            PutBack(dir.Path(), stopped);
            dir.Write("camp/commit.journal", journal.substr(0, cut));
            Files found = Folder();
            EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kDamaged);
            EXPECT_EQ(Folder(), found);
            const bool asDone = (cut > last && journal[last] == 'd') || copyMissing;
            dir.Write("camp/commit.journal", journal.substr(0, last) + (asDone ? "done\n" : "commit\n"));
            EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), asDone ? Recovery::kFinished : Recovery::kUndone)
                << file;
            EXPECT_EQ(Folder(), asDone ? end : before_);
        }
        ++mended;

        // Removed: the start stops while a copy differs from its file; by
        // hand, with the journal's lines, every copy goes back over its
        // file, each file it marks "0" whose new version is gone goes, and
        // so do the new versions and the journal.
        PutBack(dir.Path(), stopped);
        if (done) continue;
        fs::remove(fs::path(dir.Path()) / "camp/commit.journal");
        const Files found = Folder();
        const Recovery withoutJournal = RecoverFiles(kJournal, {"camp\\"}, file);
        if (withoutJournal == Recovery::kJournalMissing) {
            EXPECT_EQ(Folder(), found);
        } else {
            EXPECT_EQ(withoutJournal, Recovery::kNothing);
            EXPECT_EQ(Folder(), before_) << "only copies equal to their files were there";
            continue;
        }
        std::istringstream lines(journal);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string existed, version, target;
            if (!std::getline(fields, existed, '\t') || !std::getline(fields, version, '\t') ||
                !std::getline(fields, target, '\t')) {
                continue;
            }
            const fs::path path = fs::path(dir.Path()) / target;
            const fs::path copy = fs::path(dir.Path()) / (target + ".previous");
            if (fs::exists(copy)) fs::rename(copy, path);
            if (existed == "0" && !version.empty() && !fs::exists(fs::path(dir.Path()) / version)) fs::remove(path);
            if (!version.empty()) fs::remove(fs::path(dir.Path()) / version);
        }
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kNothing) << file;
        EXPECT_EQ(Folder(), before_);
        ++byHand;
    }
    EXPECT_GT(mended, 10);
    EXPECT_GT(byHand, 3);
}

// A copy of an old version that an earlier commit left (its tidy-up failed)
// is never put back over a file by a later commit's undo.
TEST_F(FileCommitTest, AnUndoPutsBackOnlyCopiesItsCommitMade) {
    dir.Write("camp/gone.dat.previous", "stale\r\n");
    // Steps: 1-3 the new versions, 4-5 the journal, 6-7 a's copy, 8 fails
    // at gone's copy.
    testhost::SetEnv("UX7_TEST_COMMIT_FAIL", "8");
    BeginFileCommit(kJournal);
    const bool written = Changes();
    testhost::UnsetEnv("UX7_TEST_COMMIT_FAIL");
    ASSERT_TRUE(written);
    std::string failed;
    EXPECT_FALSE(CommitFiles(failed));
    EXPECT_EQ(Slashed(failed), "camp/gone.dat");
    EXPECT_EQ(Folder(), before_) << "a failed commit changes nothing";
}

// An undo that cannot put a file back keeps what it needs, and the next start
// finishes it; what it did put back is left alone then.
TEST_F(FileCommitTest, AnUndoThatFailsIsTriedAgainAtTheNextStart) {
    const std::string journal = "1\tcamp/a.dat.staged\tcamp/a.dat\n1\tcamp/keep.dat.staged\tcamp/keep.dat\ncommit\n";
    dir.Write("camp/commit.journal", journal);
    dir.Write("camp/keep.dat.previous", "kept\r\n");
    dir.Write("camp/a.dat.previous", "old a\r\n");
    // a.dat cannot be replaced: a folder with a file in it stands there.
    fs::remove(fs::path(dir.Path()) / "camp/a.dat");
    dir.Write("camp/a.dat/x", "x");
    dir.Write("camp/keep.dat", "new keep\r\n");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kUndoFailed);
    EXPECT_EQ(Slashed(file), "camp/a.dat");
    EXPECT_EQ(dir.Read("camp/commit.journal"), journal);
    EXPECT_EQ(dir.Read("camp/a.dat.previous"), "old a\r\n");

    fs::remove_all(fs::path(dir.Path()) / "camp/a.dat");
    dir.Write("camp/a.dat", "new a\r\n");
    dir.Write("camp/keep.dat", "kept\r\n");  // what the simulator reads meanwhile stays
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kUndone);
    EXPECT_EQ(Folder(), before_);
}

// A journal names only files of its folders, each with its own new version,
// and of a shared folder only the files a commit writes there: a damaged one
// removes and puts back nothing, and stays.
TEST_F(FileCommitTest, ADamagedJournalChangesNothing) {
    dir.Write("conf.ini", "eventlog=x\r\n");
    dir.Write("Qarn/Prokhorovka1.DB", "a database\r\n");
    dir.Write("Qarn/HallOfFame.txt.previous", "another campaign's\r\n");
    dir.Write("camp/a.dat.previous", "previous a\r\n");
    struct Case {
        const char* journal;
        std::vector<std::string> shared;
    };
    const Case cases[] = {
        {"0\tcamp/none.staged\tconf.ini\ncommit\n", {}},  // outside the folders
        {"0\tconf.ini.staged\tconf.ini\ncommit\n", {}},
        {"0\tcamp/none.staged\tcamp/keep.dat\ncommit\n", {}},  // not the target's version
        {"1\tcamp/a.dat.staged\tcamp/a.dat\ndone\n0\t\tcamp/keep.dat\n", {}},  // lines past the end
        {"2\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n", {}},  // neither existed nor new
        {"1\tcamp/a.dat.staged\tcamp/a.dat\n", {}},  // no end
        // A file of a shared folder that no commit writes there, in the
        // older form or with signatures.
        {"0\tconf.ini.staged\tconf.ini\ncommit\n", {"Parsed.dat"}},
        {"1\tcamp/a.dat.staged\tcamp/a.dat\n0\tconf.ini.staged\tconf.ini\ncommit\n", {"Parsed.dat"}},
        {"0\tconf.ini.staged\tconf.ini\t11:0123456789abcdef\t-\ncommit\n", {"Parsed.dat"}},
        {"1\tQarn/Prokhorovka1.DB.staged\tQarn/Prokhorovka1.DB\ncommit\n", {"Qarn\\HallOfFame.txt"}},
        {"1\t\tQarn/Prokhorovka1.DB\ndone\n", {"Qarn\\HallOfFame.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        dir.Write("camp/commit.journal", c.journal);
        dir.Write("camp/b.dat.staged", "half");
        const FileTree found = Everything(dir.Path());
        std::string file;
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, c.shared, file), Recovery::kDamaged);
        EXPECT_EQ(Slashed(file), "camp/commit.journal");
        ExpectSameFiles(found, Everything(dir.Path()));
    }
}

// A commit stopped before it replaced a target leaves the target as it
// stands, its copy and its waiting version beside it: the undo only removes
// those, and a target changed since (or held by another program, so that
// nothing can be moved over it) stays as it is.
TEST_F(FileCommitTest, AnUndoLeavesATargetTheCommitNeverReplaced) {
    dir.Write("camp/commit.journal", "1\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n");
    dir.Write("camp/a.dat.staged", "new a\r\n");
    dir.Write("camp/a.dat.previous", "old a\r\n");
    dir.Write("camp/a.dat", "changed since\r\n");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kUndone) << file;
    Files expected = before_;
    expected["a.dat"] = "changed since\r\n";
    EXPECT_EQ(Folder(), expected);
}

// The data folder "Qarn\" is shared by every campaign. A turn of campaign
// "camp" is stopped at every step of its commit; then campaign "other" starts
// and runs a turn that changes the shared file (built on what it reads
// there) or not; then "camp" starts again and, when its turn was undone,
// runs it again. What "other" wrote stays, what "camp" changed alone is
// undone, and the shared file holds each campaign's line once: "other" never
// builds on a version that "camp"'s undo takes back. Each start is also
// stopped before every step of its recovery and run again, with the same end.
TEST_F(FileCommitTest, AnUndoKeepsWhatAnotherCampaignWroteInASharedFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const char kShared[] = "Qarn/HallOfFame.txt";
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    struct Case {
        const char* name;
        bool existed;     // the shared file is there before the turn
        bool otherWrites; // the other campaign's turn changes it
    };
    const Case cases[] = {
        {"created, then written by the other campaign", false, true},
        {"created, left alone by the other campaign", false, false},
        {"changed, then written by the other campaign", true, true},
        {"changed, left alone by the other campaign", true, false},
    };
    // The turn of "camp": its own files and a line of the shared file.
    const auto campTurn = [] {
        BeginFileCommit(kJournal);
        Changes();
        StateFile line;
        line.OpenAppending("Qarn\\HallOfFame.txt");
        line.Write("camp\n");
        line.Commit();
        std::string failed;
        return CommitFiles(failed);
    };
    // A start (with 'stops': its recovery stopped before each of its steps
    // and run again, which ends as one that was not stopped); the folder is
    // then as it left it.
    const auto start = [&](const char* journal, const char* folder, bool stops) {
        std::string file;
        const auto recover = [&] { return RecoverFiles(journal, {folder}, shared, file); };
        const FileTree found = Everything(dir.Path());
        const Recovery expected = recover();
        EXPECT_NE(expected, Recovery::kUndoFailed) << file;
        const FileTree settled = Everything(dir.Path());
        if (stops) {
            PutBack(dir.Path(), found);
            ForEachRecoveryStep(dir.Path(), recover, [&](Recovery) { ExpectSameFiles(settled, Everything(dir.Path())); });
            PutBack(dir.Path(), settled);
        }
        return expected;
    };
    for (const Case& c : cases) {
        int interrupted = 0;
        for (int k = 1; k < 100; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", stopped before step " + std::to_string(k));
            for (const char* folder : {"camp", "other", "Qarn"}) fs::remove_all(fs::path(dir.Path()) / folder);
            for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
            dir.Write("other/o.dat", "o\r\n");
            fs::create_directories(fs::path(dir.Path()) / "Qarn");
            if (c.existed) dir.Write(kShared, "old\r\n");
            const std::string original = c.existed ? "old\r\n" : "";

            const pid_t child = fork();
            if (child == 0) {
                setenv("UX7_TEST_COMMIT_STOP", std::to_string(k).c_str(), 1);
                _exit(campTurn() ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code == 0) break;
            ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
            const bool journal = dir.Exists("camp/commit.journal");
            const bool stands = code == filecommit::kStoppedAfterCommitExit;
            if (journal && !stands) ++interrupted;
            // (The starts stopped on the way where it matters most: a shared
            // file there before, written by both, "camp"'s turn interrupted.)
            const bool stops = c.existed && c.otherWrites && journal && !stands;

            EXPECT_EQ(start("other\\commit.journal", "other\\", stops), Recovery::kNothing);
            BeginFileCommit("other\\commit.journal");
            StateFile own;
            own.OpenAppending("other\\o.dat");
            own.Write("more\n");
            own.Commit();
            if (c.otherWrites) {
                StateFile line;
                line.OpenAppending("Qarn\\HallOfFame.txt");
                line.Write("other\n");
                line.Commit();
            }
            std::string file;
            ASSERT_TRUE(CommitFiles(file)) << file;
            const std::string written = dir.Exists(kShared) ? dir.Read(kShared) : "";

            const Recovery expected = !journal ? Recovery::kNothing : stands ? Recovery::kFinished : Recovery::kUndone;
            EXPECT_EQ(start(kJournal, "camp\\", stops), expected);
            EXPECT_EQ(Folder(), stands ? After() : before_);
            const std::string now = dir.Exists(kShared) ? dir.Read(kShared) : "";
            if (c.otherWrites) {
                EXPECT_EQ(now, written) << "the other campaign's version stays";
            } else {
                EXPECT_EQ(now, stands ? original + "camp\r\n" : original);
            }
            EXPECT_EQ(dir.Exists(kShared), c.existed || stands || c.otherWrites);

            // The turn run again after its undo: each line once.
            if (!stands) {
                ASSERT_TRUE(campTurn());
            }
            EXPECT_EQ(Folder(), After());
            const std::string other = c.otherWrites ? "other\r\n" : "";
            EXPECT_EQ(dir.Read(kShared), stands ? original + "camp\r\n" + other : original + other + "camp\r\n");
            EXPECT_EQ(dir.Read("other/o.dat"), "o\r\nmore\r\n");
            for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()) / "Qarn")) {
                EXPECT_EQ(entry.path().filename().string(), "HallOfFame.txt") << "left beside it";
            }
        }
        EXPECT_GT(interrupted, 5) << c.name;
    }
#endif
}

// A journal written before commits recorded what they put in place is still
// undone in full, shared files included; what another campaign left in the
// shared folder is not its to remove.
TEST_F(FileCommitTest, AJournalWithoutSignaturesIsStillUndone) {
    dir.Write("camp/commit.journal",
              "1\tcamp/a.dat.staged\tcamp/a.dat\n1\tQarn/HallOfFame.txt.staged\tQarn/HallOfFame.txt\n"
              "0\tQarn/debrifing.txt.staged\tQarn/debrifing.txt\ncommit\n");
    dir.Write("camp/a.dat", "new a\r\n");
    dir.Write("camp/a.dat.previous", "old a\r\n");
    dir.Write("Qarn/HallOfFame.txt", "new\r\n");
    dir.Write("Qarn/HallOfFame.txt.previous", "old\r\n");
    dir.Write("Qarn/debrifing.txt", "new\r\n");
    dir.Write("Qarn/Other.txt.staged", "another campaign's\r\n");
    dir.Write("Qarn/Other.txt.previous", "another campaign's\r\n");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, {"Qarn\\HallOfFame.txt", "Qarn\\debrifing.txt"}, file),
              Recovery::kUndone)
        << file;
    EXPECT_EQ(Folder(), before_);
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "old\r\n");
    EXPECT_FALSE(dir.Exists("Qarn/debrifing.txt"));
    EXPECT_FALSE(dir.Exists("Qarn/HallOfFame.txt.previous"));
    EXPECT_EQ(dir.Read("Qarn/Other.txt.staged"), "another campaign's\r\n");
    EXPECT_EQ(dir.Read("Qarn/Other.txt.previous"), "another campaign's\r\n");
}

}  // namespace
