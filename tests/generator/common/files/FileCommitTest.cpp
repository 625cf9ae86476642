#include "common/files/FileCommit.h"

#include "common/files/LineReader.h"
#include "common/files/StateFile.h"

#include "fixtures/InWorkFolder.h"

#include "TestEnv.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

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
// next start undoes it (or, past the point of no return, tidies it up).
TEST_F(FileCommitTest, StoppedAtEveryStepTheNextStartUndoesOrFinishes) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#endif
    int undone = 0, finished = 0;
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
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), expected);
        if (code == filecommit::kStoppedExit) {
            EXPECT_EQ(Folder(), before_);
            ++undone;
        } else {
            EXPECT_EQ(Folder(), After());
            ++finished;
        }
    }
    EXPECT_GT(undone, 10);
    EXPECT_GT(finished, 2);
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
    dir.Write("camp/a.dat.previous", "stale");
    dir.Write("camp/a.dat.previous.staged", "half");
    dir.Write("c.dat.staged", "half");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\", ""}, file), Recovery::kNothing);
    EXPECT_EQ(Folder(), before_);
    EXPECT_FALSE(dir.Exists("c.dat.staged"));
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

// A journal names only files of its folders, each with its own new version:
// a damaged one removes and puts back nothing, and stays.
TEST_F(FileCommitTest, ADamagedJournalChangesNothing) {
    dir.Write("conf.ini", "eventlog=x\r\n");
    dir.Write("camp/a.dat.previous", "previous a\r\n");
    const char* const journals[] = {
        "0\tcamp/none.staged\tconf.ini\ncommit\n",            // outside the folders
        "0\tconf.ini.staged\tconf.ini\ncommit\n",
        "0\tcamp/none.staged\tcamp/keep.dat\ncommit\n",       // not the target's version
        "1\tcamp/a.dat.staged\tcamp/a.dat\ndone\n0\t\tcamp/keep.dat\n",  // lines past the end
        "2\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n",         // neither existed nor new
        "1\tcamp/a.dat.staged\tcamp/a.dat\n",                  // no end
    };
    for (const char* journal : journals) {
        SCOPED_TRACE(journal);
        dir.Write("camp/commit.journal", journal);
        dir.Write("camp/b.dat.staged", "half");
        std::string file;
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kDamaged);
        EXPECT_EQ(Slashed(file), "camp/commit.journal");
        EXPECT_EQ(dir.Read("conf.ini"), "eventlog=x\r\n");
        Files expected = before_;
        expected["a.dat.previous"] = "previous a\r\n";
        expected["b.dat.staged"] = "half";
        expected["commit.journal"] = journal;
        EXPECT_EQ(Folder(), expected);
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
// and runs a turn that changes the shared file or not; then "camp" starts
// again. What "other" wrote stays, and what "camp" changed alone is undone.
TEST_F(FileCommitTest, AnUndoKeepsWhatAnotherCampaignWroteInASharedFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const char kShared[] = "Qarn/HallOfFame.txt";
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
                BeginFileCommit(kJournal);
                Changes();
                StateFile shared;
                shared.OpenAppending("Qarn\\HallOfFame.txt");
                shared.Write("camp\n");
                shared.Commit();
                std::string failed;
                _exit(CommitFiles(failed) ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code == 0) break;
            ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
            const bool journal = dir.Exists("camp/commit.journal");
            const bool stands = code == filecommit::kStoppedAfterCommitExit;
            if (journal && !stands) ++interrupted;

            std::string file;
            EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, {"Qarn\\"}, file), Recovery::kNothing);
            BeginFileCommit("other\\commit.journal");
            StateFile own;
            own.OpenAppending("other\\o.dat");
            own.Write("more\n");
            own.Commit();
            if (c.otherWrites) {
                StateFile shared;
                shared.OpenAppending("Qarn\\HallOfFame.txt");
                shared.Write("other\n");
                shared.Commit();
            }
            ASSERT_TRUE(CommitFiles(file)) << file;
            const std::string written = dir.Exists(kShared) ? dir.Read(kShared) : "";

            const Recovery expected = !journal ? Recovery::kNothing : stands ? Recovery::kFinished : Recovery::kUndone;
            EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, {"Qarn\\"}, file), expected) << file;
            EXPECT_EQ(Folder(), stands ? After() : before_);
            const std::string now = dir.Exists(kShared) ? dir.Read(kShared) : "";
            if (c.otherWrites) {
                EXPECT_EQ(now, written) << "the other campaign's version stays";
            } else {
                EXPECT_EQ(now, stands ? original + "camp\r\n" : original);
            }
            EXPECT_EQ(dir.Exists(kShared), c.existed || stands || c.otherWrites);
            if (journal) {
                for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()) / "Qarn")) {
                    EXPECT_EQ(entry.path().filename().string(), "HallOfFame.txt") << "left beside it";
                }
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
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, {"Qarn\\"}, file), Recovery::kUndone) << file;
    EXPECT_EQ(Folder(), before_);
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "old\r\n");
    EXPECT_FALSE(dir.Exists("Qarn/debrifing.txt"));
    EXPECT_FALSE(dir.Exists("Qarn/HallOfFame.txt.previous"));
    EXPECT_EQ(dir.Read("Qarn/Other.txt.staged"), "another campaign's\r\n");
    EXPECT_EQ(dir.Read("Qarn/Other.txt.previous"), "another campaign's\r\n");
}

}  // namespace
