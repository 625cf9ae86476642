#include "common/files/FileCommit.h"

#include "common/files/LineReader.h"
#include "common/files/StateFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"
#include "fixtures/JournalRemedy.h"

#include "TestEnv.h"

#include "platform/PathResolve.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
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
[[maybe_unused]] void PutBack(const std::string& folder, const FileTree& files) {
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
        const int code = ExitCodeInChild("UX7_TEST_RECOVERY_STOP", k, [&] {
            recover();
            return 0;
        });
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

// A turn of the campaign whose journal is 'journal' stopped with its line in
// "Qarn\HallOfFame.txt" in place and its journal still "commit" (and, with
// 'removeJournal', its journal then removed); false when no step left it so.
[[maybe_unused]] bool InterruptedWithItsLine(const std::string& journal, const char* own, bool removeJournal = false) {
#ifdef _WIN32
    (void)journal;
    (void)own;
    (void)removeJournal;
    return false;
#else
    const std::string journalPath = platform::ResolveName("", journal);
    const FileTree start = ReadFileTree(".");
    for (int k = 1; k < 100; ++k) {
        PutBack(".", start);
        fs::remove(journalPath);
        const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, journal, [&] {
            StateFile file;
            file.OpenAppending(own);
            file.Write("more\n");
            file.Commit();
            StateFile hall;
            hall.OpenAppending("Qarn\\HallOfFame.txt");
            hall.Write("camp\n");
            hall.Commit();
        });
        if (code != filecommit::kStoppedExit) return false;
        std::FILE* in = std::fopen(journalPath.c_str(), "rb");
        std::string text;
        for (int c; in && (c = std::fgetc(in)) != EOF;) text += static_cast<char>(c);
        if (in) std::fclose(in);
        std::FILE* hall = std::fopen("Qarn/HallOfFame.txt", "rb");
        std::string lines;
        for (int c; hall && (c = std::fgetc(hall)) != EOF;) lines += static_cast<char>(c);
        if (hall) std::fclose(hall);
        if (text.size() > 8 && text.compare(text.size() - 8, 8, "commit\r\n") == 0 &&
            lines.find("camp") != std::string::npos) {
            if (removeJournal) fs::remove(journalPath);
            return true;
        }
    }
    return false;
#endif
}

// The same beside another campaign ("other\"): the hall of fame held "old"
// before the turn of "camp\" stopped with its line in it.
[[maybe_unused]] bool InterruptedBesideAnotherCampaign(bool removeJournal = false) {
    for (const char* folder : {"other", "Qarn"}) fs::create_directories(folder);
    std::ofstream("other/o.dat", std::ios::binary) << "o\r\n";
    std::ofstream("Qarn/HallOfFame.txt", std::ios::binary) << "old\r\n";
    return InterruptedWithItsLine(kJournal, "camp\\a.dat", removeJournal);
}

class FileCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        // The default check of owner files' journals, whatever a program's
        // code run in this process before (a new campaign) put in its place.
        AcceptCampaignJournals(nullptr);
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
    static int Child(const char* hook, int k) { return CommitInChild(hook, k, kJournal, Changes); }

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
        const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, kJournal, [] {
            StateFile created;  // staged first
            created.Open("camp\\c.dat");
            created.Write("new c\n");
            created.Commit();
            StateFile a;
            a.Open("camp\\a.dat");
            a.Write("new a\n");
            a.Commit();
        });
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
        const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, kJournal, [] {
            StateFile line;  // staged first
            line.OpenAppending("Qarn\\HallOfFame.txt");
            line.Write("camp\n");
            line.Commit();
            StateFile a;
            a.Open("camp\\a.dat");
            a.Write("new a\n");
            a.Commit();
        });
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

// The README's remedy by hand for a journal damaged beyond its last line, or
// gone, followed to the letter (MendByHand) in the campaign folder and the
// shared one. The next start then goes through, and the files are those of
// an undisturbed run, all old or all new, wherever the commit was stopped:
// past its "done" always new. Commits that delete a file after one they
// replace, that create none, and that change a shared file too.
TEST_F(FileCommitTest, TheRemedyByHandEndsAsAnUndisturbedRunWhereverTheCommitStopped) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    const RemedyCampaign campaign{"camp/", {"Qarn/HallOfFame.txt"}};
    const auto write = [](const char* name, const char* text) {
        StateFile file;
        file.Open(name);
        file.Write(text);
        return file.Commit();
    };
    const auto append = [](const char* name, const char* text) {
        StateFile file;
        file.OpenAppending(name);
        file.Write(text);
        return file.Commit();
    };
    struct Case {
        const char* name;
        std::function<bool()> changes;
    };
    const Case cases[] = {
        {"replaced, created and deleted", [] { return Changes(); }},
        {"replaced, then deleted, nothing created",
         [&] {
             const bool ok = write("camp\\a.dat", "new a\n");
             DeleteStateFile("camp\\gone.dat");
             return ok;
         }},
        {"with a shared file",
         [&] {
             return write("camp\\a.dat", "new a\n") && append("Qarn\\HallOfFame.txt", "camp\n") &&
                    write("camp\\b.dat", "new b\n");
         }},
    };
    const auto setUp = [&] {
        for (const char* folder : {"camp", "Qarn"}) fs::remove_all(fs::path(dir.Path()) / folder);
        for (const auto& file : before_) dir.Write("camp/" + file.first, file.second);
        dir.Write("Qarn/HallOfFame.txt", "old\r\n");
    };
    const auto run = [&](const Case& c, int k) { return CommitInChild("UX7_TEST_COMMIT_STOP", k, kJournal, c.changes); };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const Case& c : cases) {
        setUp();
        const FileTree before = Everything(dir.Path());
        ASSERT_EQ(run(c, 0), 0);
        const FileTree after = Everything(dir.Path());
        int mended = 0, finished = 0;
        for (int k = 1; k < 100; ++k) {
            setUp();
            const int code = run(c, k);
            if (code == 0) break;
            ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
            const FileTree stopped = Everything(dir.Path());
            for (const bool removed : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", stopped before step " + std::to_string(k) +
                             (removed ? ", journal removed" : ", journal damaged but its last line"));
                PutBack(dir.Path(), stopped);
                if (!stopped.count("camp/commit.journal")) continue;
                const std::string journal = stopped.at("camp/commit.journal");
                if (removed) {
                    fs::remove(fs::path(dir.Path()) / "camp/commit.journal");
                } else {
                    dir.Write("camp/commit.journal", "damaged" + journal.substr(journal.find('\n')));
                }
                std::string file;
                const Recovery found = RecoverFiles(kJournal, {"camp\\"}, shared, file);
                if (found != Recovery::kDamaged && found != Recovery::kJournalMissing) {
                    // Nothing to mend: only copies equal to their files (or,
                    // past its "done", none).
                    EXPECT_EQ(found, Recovery::kNothing) << file;
                    ExpectSameFiles(code == filecommit::kStoppedAfterCommitExit ? after : before,
                                    Everything(dir.Path()));
                    continue;
                }
                ++mended;
                const bool done = !removed && endsWith(journal, "\ndone\r\n");
                const bool finish = done || !NewVersionLeft(dir.Path(), campaign);
                MendByHand(dir.Path(), campaign, before);
                EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, shared, file),
                          finish ? Recovery::kFinished : Recovery::kNothing)
                    << file;
                if (code == filecommit::kStoppedAfterCommitExit) {
                    EXPECT_TRUE(finish) << "past its \"done\"";
                }
                ExpectSameFiles(finish ? after : before, Everything(dir.Path()));
                finished += finish ? 1 : 0;
            }
        }
        EXPECT_GT(mended, 10) << c.name;
        EXPECT_GT(finished, 3) << c.name;
    }
#endif
}

// The README's remedies for a damaged or removed journal, followed word for
// word: a commit stopped before each of its steps, its journal cut at every
// length (each cut stops the start, nothing changed), its last line written
// again, and where the start still stops (lines were lost with it) the
// campaign mended by hand; or its journal removed, then mended by hand. The
// start then gives the files all old (the run again then gives what an
// undisturbed run gives) or all new (always past its "done"). The commit
// replaces a file, deletes one, creates two (one appended to, as a count
// is) and appends to a shared file.
TEST_F(FileCommitTest, EveryRemedyForACutJournalEndsAsAnUndisturbedRun) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    const RemedyCampaign campaign{"camp/", {"Qarn/HallOfFame.txt"}};
    // The files it creates last, as a turn writes its new mission.
    const auto changes = [] {
        bool ok = true;
        const auto append = [&](const char* name, const char* line) {
            StateFile file;
            ok = file.OpenAppending(name) && ok;
            file.Write(line);
            ok = file.Commit() && ok;
        };
        append("camp\\a.dat", "more\n");
        append("Qarn\\HallOfFame.txt", "camp\n");
        DeleteStateFile("camp\\gone.dat");
        append("camp\\kills.dat", "kill\n");
        StateFile b;
        ok = b.Open("camp\\b.dat") && ok;
        b.Write("new b\n");
        ok = b.Commit() && ok;
        return ok;
    };
    dir.Write("Qarn/HallOfFame.txt", "old\r\n");
    const FileTree before = Everything(dir.Path());
    ASSERT_EQ(CommitInChild("", 0, kJournal, [&] { changes(); }), 0);
    const FileTree after = Everything(dir.Path());
    std::string file;
    const auto start = [&] { return RecoverFiles(kJournal, {"camp\\"}, shared, file); };
    // A start that goes through leaves the files of an undisturbed run, or
    // those before it (the run again is then an undisturbed one).
    const auto endsUndisturbed = [&](Recovery recovered, bool pastDone) {
        EXPECT_TRUE(recovered == Recovery::kNothing || recovered == Recovery::kUndone ||
                    recovered == Recovery::kFinished)
            << static_cast<int>(recovered) << " " << file;
        const FileTree now = Everything(dir.Path());
        if (now == after) return;
        ExpectSameFiles(before, now);
        EXPECT_FALSE(pastDone) << "a commit past its \"done\" is taken back";
    };
    // A start that stops changes nothing; the campaign is then mended by
    // hand, and the start goes through.
    const auto byHand = [&](bool pastDone) {
        const FileTree found = Everything(dir.Path());
        const Recovery stopped = start();
        if (stopped != Recovery::kDamaged && stopped != Recovery::kJournalMissing) {
            endsUndisturbed(stopped, pastDone);
            return false;
        }
        ExpectSameFiles(found, Everything(dir.Path()));
        MendByHand(dir.Path(), campaign, before);
        endsUndisturbed(start(), pastDone);
        return true;
    };
    int cuts = 0, mended = 0, byHandToo = 0;
    std::set<std::string> swept;
    for (int k = 1; k < 100; ++k) {
        PutBack(dir.Path(), before);
        const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, kJournal, [&] { changes(); });
        if (code == 0) break;
        ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
        const bool pastDone = code == filecommit::kStoppedAfterCommitExit;
        const FileTree stopped = Everything(dir.Path());
        const auto journal = stopped.find("camp/commit.journal");
        if (journal == stopped.end()) continue;
        const std::string& whole = journal->second;
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        // Cut anywhere before the end of its last line: damaged, and the
        // start changes nothing (what it reads of the folder before it finds
        // so is the same at every step: each journal is cut once).
        PutBack(dir.Path(), stopped);
        const bool newVersionLeft = NewVersionLeft(dir.Path(), campaign);
        const bool sweep = swept.insert(whole).second;
        for (std::size_t length = 0; sweep && length + 2 < whole.size(); ++length) {
            dir.Write("camp/commit.journal", whole.substr(0, length));
            ASSERT_EQ(start(), Recovery::kDamaged) << "cut to " << length << " bytes";
            ASSERT_EQ(Slashed(file), "camp/commit.journal");
            ++cuts;
        }
        FileTree found = Everything(dir.Path());
        found.erase("camp/commit.journal");
        FileTree expected = stopped;
        expected.erase("camp/commit.journal");
        ExpectSameFiles(expected, found);
        // Its last line written again (cuts that leave the same journal then
        // end the same way).
        std::set<std::string> tried;
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            const std::string again = LastLineWrittenAgain(whole.substr(0, length), newVersionLeft);
            if (!tried.insert(again).second) continue;
            SCOPED_TRACE("journal cut to " + std::to_string(length) + " bytes, its last line written again");
            PutBack(dir.Path(), stopped);
            dir.Write("camp/commit.journal", again);
            byHandToo += byHand(pastDone) ? 1 : 0;
            ++mended;
        }
        SCOPED_TRACE("stopped before step " + std::to_string(k) + ", journal removed");
        PutBack(dir.Path(), stopped);
        fs::remove(fs::path(dir.Path()) / "camp/commit.journal");
        byHand(pastDone);
    }
    EXPECT_GT(cuts, 500);
    EXPECT_GT(mended, 100);
    EXPECT_GT(byHandToo, 50) << "journals that lost lines, mended by hand";
#endif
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
        // A signature cut short, or empty.
        {"1\tcamp/a.dat.staged\tcamp/a.dat\t7:0123456789abcdef\t7:0123\ncommit\n", {}},
        {"1\tcamp/a.dat.staged\tcamp/a.dat\t\t-\ncommit\n", {}},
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

            const int code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k, [&] { return campTurn() ? 0 : 1; });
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

// Two careers with one pilot write the same bytes into the shared file. A
// turn of "camp" is stopped at every step of its commit (and, where it left
// a journal, its start at every step of its undo); then "other" starts and
// puts the same line in the shared file; then "camp" starts again and runs
// its turn again. What "other" wrote stays (a version with the bytes that
// "camp" would have written is not "camp"'s), and the file ends with the
// line twice, as when the two turns had run one after the other.
TEST_F(FileCommitTest, AnUndoKeepsAnotherCampaignsVersionWithTheSameBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const char kShared[] = "Qarn/HallOfFame.txt";
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    const auto turn = [](const char* journal, const char* own) {
        BeginFileCommit(journal);
        StateFile file;
        file.OpenAppending(own);
        file.Write("more\n");
        file.Commit();
        StateFile line;
        line.OpenAppending("Qarn\\HallOfFame.txt");
        line.Write("Smith\n");
        line.Commit();
        std::string failed;
        return CommitFiles(failed);
    };
    std::string file;
    const auto campStart = [&] { return static_cast<int>(RecoverFiles(kJournal, {"camp\\"}, shared, file)); };
    for (const bool existed : {false, true}) {
        const std::string original = existed ? "old\r\n" : "";
        int cases = 0;
        for (int k = 1; k < 100; ++k) {
            int code = 0;
            for (int j = 0; j < 100; ++j) {
                SCOPED_TRACE(std::string(existed ? "changed" : "created") + ", stopped before step " +
                             std::to_string(k) + (j ? ", its start before step " + std::to_string(j) : ""));
                for (const char* folder : {"camp", "other", "Qarn"}) fs::remove_all(fs::path(dir.Path()) / folder);
                dir.Write("camp/a.dat", "a\r\n");
                dir.Write("other/o.dat", "o\r\n");
                fs::create_directories(fs::path(dir.Path()) / "Qarn");
                if (existed) dir.Write(kShared, original);
                code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k, [&] { return turn(kJournal, "camp\\a.dat") ? 0 : 1; });
                if (code == 0) break;
                ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
                if (j > 0 && (!dir.Exists("camp/commit.journal") ||
                              ExitCodeInChild("UX7_TEST_RECOVERY_STOP", j, campStart) != filecommit::kStoppedExit)) {
                    break;
                }
                ++cases;

                EXPECT_NE(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kUndoFailed);
                ASSERT_TRUE(turn("other\\commit.journal", "other\\o.dat"));
                const std::string written = dir.Read(kShared);
                EXPECT_NE(static_cast<Recovery>(campStart()), Recovery::kUndoFailed) << file;
                ASSERT_TRUE(dir.Exists(kShared)) << "the other campaign's version stays";
                EXPECT_EQ(dir.Read(kShared), written) << "the other campaign's version stays";
                if (dir.Read("camp/a.dat") == "a\r\n") {
                    ASSERT_TRUE(turn(kJournal, "camp\\a.dat"));
                }
                EXPECT_EQ(dir.Read(kShared), original + "Smith\r\nSmith\r\n");
            }
            if (code == 0) break;
        }
        EXPECT_GT(cases, 10);
    }
#endif
}

// A turn of "camp" is stopped while it puts its files in place (its journal
// still "commit"), and the journal's last line is then cut short. Another
// campaign, "other", starts and runs a turn that writes its line into the
// shared file: a start that refuses (the shared file may still be taken
// back) runs again once "camp" is mended. "camp"'s journal is mended as the
// README says (its last line written again), and "camp" starts and runs its
// turn again. The shared file holds each campaign's line once.
TEST_F(FileCommitTest, AnotherCampaignsDamagedJournalLeavesEachLineOnceInASharedFile) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const char kShared[] = "Qarn/HallOfFame.txt";
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    const auto turn = [](const char* journal, const char* own, const char* line) {
        BeginFileCommit(journal);
        StateFile file;
        file.OpenAppending(own);
        file.Write("more\n");
        file.Commit();
        StateFile hall;
        hall.OpenAppending("Qarn\\HallOfFame.txt");
        hall.Write(line);
        hall.Commit();
        std::string failed;
        return CommitFiles(failed);
    };
    const auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
        return n;
    };
    for (const bool existed : {false, true}) {
        int cases = 0;
        for (int k = 1; k < 100; ++k) {
            SCOPED_TRACE(std::string(existed ? "changed" : "created") + ", stopped before step " + std::to_string(k));
            for (const char* folder : {"camp", "other", "Qarn"}) fs::remove_all(fs::path(dir.Path()) / folder);
            dir.Write("camp/a.dat", "a\r\n");
            dir.Write("other/o.dat", "o\r\n");
            fs::create_directories(fs::path(dir.Path()) / "Qarn");
            if (existed) dir.Write(kShared, "old\r\n");
            const int code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k,
                                             [&] { return turn(kJournal, "camp\\a.dat", "camp\n") ? 0 : 1; });
            if (code == 0) break;
            if (code != filecommit::kStoppedExit || !dir.Exists("camp/commit.journal")) continue;
            ++cases;
            const std::string journal = dir.Read("camp/commit.journal");
            dir.Write("camp/commit.journal", journal.substr(0, journal.size() - 3));

            // The README's mend: its last line written again.
            const auto mendCamp = [&] {
                const RemedyCampaign campaign{"camp/", {"Qarn/HallOfFame.txt"}};
                dir.Write("camp/commit.journal", LastLineWrittenAgain(journal.substr(0, journal.size() - 3),
                                                                      NewVersionLeft(dir.Path(), campaign)));
                std::string file;
                EXPECT_NE(RecoverFiles(kJournal, {"camp\\"}, shared, file), Recovery::kUndoFailed) << file;
                if (dir.Read("camp/a.dat") == "a\r\n") {
                    EXPECT_TRUE(turn(kJournal, "camp\\a.dat", "camp\n"));
                }
            };
            std::string file;
            const FileTree found = Everything(dir.Path());
            const Recovery otherStart = RecoverFiles("other\\commit.journal", {"other\\"}, shared, file);
            if (otherStart == Recovery::kNothing) {
                ASSERT_TRUE(turn("other\\commit.journal", "other\\o.dat", "other\n"));
                mendCamp();
            } else {
                // Every campaign stops while the journal is damaged, nothing changed.
                EXPECT_EQ(otherStart, Recovery::kDamaged);
                EXPECT_EQ(Slashed(file), "camp/commit.journal");
                ExpectSameFiles(found, Everything(dir.Path()));
                mendCamp();
                ASSERT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kNothing);
                ASSERT_TRUE(turn("other\\commit.journal", "other\\o.dat", "other\n"));
            }
            const std::string hall = dir.Read(kShared);
            EXPECT_EQ(count(hall, "camp\r\n"), 1u) << hall;
            EXPECT_EQ(count(hall, "other\r\n"), 1u) << hall;
            EXPECT_EQ(count(hall, "old\r\n"), existed ? 1u : 0u) << hall;
        }
        EXPECT_GT(cases, 5);
    }
#endif
}

// A server campaign may lie in the working folder itself (conf.dat there),
// where "Parsed.dat", every campaign's, lies too. A debriefing of campaign
// "land" is stopped at every step of its commit; the working folder's
// campaign then starts: it settles "land"'s change of the shared file
// rather than take "land"'s copy for one of its own, and debriefs; "land"
// starts again. What the working folder's campaign wrote stays.
TEST_F(FileCommitTest, ACampaignInTheWorkingFolderSettlesAnotherCampaignsSharedFile) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Parsed.dat"};
    const auto debrief = [](const char* journal, const char* own) {
        BeginFileCommit(journal);
        StateFile file;
        file.OpenAppending(own);
        file.Write("more\n");
        file.Commit();
        StateFile parsed;
        parsed.Open("Parsed.dat");
        parsed.Write(own);
        parsed.Write("\n");
        parsed.Commit();
        std::string failed;
        return CommitFiles(failed);
    };
    int interrupted = 0;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("stopped before step " + std::to_string(k));
        fs::remove_all(fs::path(dir.Path()) / "land");
        for (const char* name : {"Parsed.dat", "w.dat", "commit.journal"}) fs::remove(fs::path(dir.Path()) / name);
        dir.Write("land/l.dat", "l\r\n");
        dir.Write("w.dat", "w\r\n");
        dir.Write("Parsed.dat", "old\r\n");
        const int code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k,
                                         [&] { return debrief("land\\commit.journal", "land\\l.dat") ? 0 : 1; });
        if (code == 0) break;
        ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
        const bool stands = code == filecommit::kStoppedAfterCommitExit;
        interrupted += dir.Exists("land/commit.journal") && !stands ? 1 : 0;

        std::string file;
        ASSERT_EQ(RecoverFiles("commit.journal", {""}, shared, file), Recovery::kNothing) << file;
        EXPECT_EQ(dir.Read("Parsed.dat"), stands ? "land\\l.dat\r\n" : "old\r\n");
        ASSERT_TRUE(debrief("commit.journal", "w.dat"));
        EXPECT_NE(RecoverFiles("land\\commit.journal", {"land\\"}, shared, file), Recovery::kUndoFailed) << file;
        EXPECT_EQ(dir.Read("Parsed.dat"), "w.dat\r\n");
        EXPECT_EQ(dir.Read("w.dat"), "w\r\nmore\r\n");
        EXPECT_EQ(dir.Read("land/l.dat"), stands ? "l\r\nmore\r\n" : "l\r\n");
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Parsed.dat" || name == "w.dat" || entry.is_directory()) << name << " left";
        }
    }
    EXPECT_GT(interrupted, 5);
#endif
}

// An owner file in a shared folder names the journal of another campaign's
// commit, which a start settles (rewrites it, and writes its new version
// beside it). One that names anything but a campaign's "commit.journal" as
// a commit writes it (an absolute path, one that leaves the working folder,
// one through a link, another file), that is not the one its name is the key
// of, or that is not one line, is damaged: every campaign's start stops
// ("failed" names it), and nothing changes, the file it names least of all.
TEST_F(FileCommitTest, AnOwnerFileThatNamesNoCampaignsJournalStopsEveryStart) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    // The campaigns work below "work"; "outside" is no part of the installation.
    fs::create_directories(fs::path(dir.Path()) / "work");
    fs::current_path(fs::path(dir.Path()) / "work");
    const std::string outside = dir.Path() + "/outside/";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, "link");
    const auto setUp = [&] {
        for (const char* folder : {"camp", "other", "Qarn"}) fs::remove_all(folder);
        for (const auto& entry : fs::directory_iterator(outside)) fs::remove(entry.path());
        fs::create_directories("camp");
        fs::create_directories("other");
        fs::create_directories("Qarn");
        std::ofstream("camp/a.dat", std::ios::binary) << "a\r\n";
        std::ofstream(outside + "a.dat", std::ios::binary) << "a\r\n";
        std::ofstream("Qarn/HallOfFame.txt", std::ios::binary) << "old\r\n";
    };
    struct Case {
        const char* name;
        std::string journal;  // the commit's journal, as it is begun
        const char* own;
        std::function<void()> edit;  // then done to the owner file
    };
    const std::string owner = OwnerFileOf("Qarn/", "camp/commit.journal");
    const std::string absolute = outside + "a.dat";
    const Case cases[] = {
        {"an absolute path", outside + "commit.journal", absolute.c_str(), nullptr},
        {"a path that leaves the working folder", "..\\outside\\commit.journal", "..\\outside\\a.dat", nullptr},
        {"a path through a link", "link\\commit.journal", "link\\a.dat", nullptr},
        {"another file", "camp\\turn.journal", "camp\\a.dat", nullptr},
        {"a path not as a commit writes it", "camp\\commit.journal", "camp\\a.dat",
         [&] {
             fs::remove(owner);
             std::ofstream(OwnerFileOf("Qarn/", "camp/./commit.journal"), std::ios::binary)
                 << "camp/./commit.journal\r\n";
         }},
        {"another campaign's journal than its key's", "camp\\commit.journal", "camp\\a.dat",
         [&] { std::ofstream(owner, std::ios::binary) << "other/commit.journal\r\n"; }},
        {"a name that is not its journal's key", "camp\\commit.journal", "camp\\a.dat",
         [&] { fs::rename(owner, "Qarn/commit.00000000.owner"); }},
        {"two lines", "camp\\commit.journal", "camp\\a.dat",
         [&] { std::ofstream(owner, std::ios::binary) << "camp/commit.journal\r\ncamp/commit.journal\r\n"; }},
        {"nothing", "camp\\commit.journal", "camp\\a.dat", [&] { std::ofstream(owner, std::ios::binary); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp();
        ASSERT_TRUE(InterruptedWithItsLine(c.journal, c.own));
        if (c.edit) c.edit();
        std::string ownerFile;
        for (const auto& entry : fs::directory_iterator("Qarn")) {
            if (entry.path().extension() == ".owner") ownerFile = entry.path().generic_string();
        }
        ASSERT_FALSE(ownerFile.empty());
        const FileTree found = Everything(dir.Path());
        std::string file;
        EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kDamaged);
        EXPECT_EQ(Slashed(file), ownerFile);
        ExpectSameFiles(found, Everything(dir.Path()));
    }

    // Named as a commit writes it, the start settles it.
    setUp();
    ASSERT_TRUE(InterruptedWithItsLine("camp\\commit.journal", "camp\\a.dat"));
    std::string file;
    EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kNothing) << file;
    EXPECT_EQ(dir.Read("work/Qarn/HallOfFame.txt"), "old\r\n");
    EXPECT_FALSE(fs::exists(owner));
#endif
}

// Another campaign's turn stopped with its line in the shared file, its
// journal then removed: every start stops while a copy of that turn (in its
// folder, or beside the shared file) differs from its file, as that
// campaign's own start does, nothing changed; the next turn would build on a
// line that the remedy by hand takes back. An owner file whose journal is
// gone while every copy holds what its file holds is a left-over.
TEST_F(FileCommitTest, AnotherCampaignsRemovedJournalStopsEveryStartWhileItsCopiesDiffer) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    ASSERT_TRUE(InterruptedBesideAnotherCampaign(true));
    const FileTree found = Everything(dir.Path());
    std::string file;
    EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kJournalMissing);
    EXPECT_TRUE(Slashed(file) == "camp/a.dat.previous" || Slashed(file) == "Qarn/HallOfFame.txt.previous") << file;
    ExpectSameFiles(found, Everything(dir.Path()));
    EXPECT_EQ(SettleSharedFiles(shared, file), Recovery::kJournalMissing);
    ExpectSameFiles(found, Everything(dir.Path()));

    // Every copy as its file: the owner file goes.
    const std::string owner = OwnerFileOf("Qarn/", "camp/commit.journal");
    ASSERT_TRUE(dir.Exists(owner));
    dir.Write("camp/a.dat", dir.Read("camp/a.dat.previous"));
    dir.Write("Qarn/HallOfFame.txt", dir.Read("Qarn/HallOfFame.txt.previous"));
    EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kNothing) << file;
    EXPECT_FALSE(dir.Exists(owner));
#endif
}

// An owner file whose campaign folder is gone (a career deleted with its
// interrupted turn) stops nobody: the shared file keeps the version that
// stands, its copy and the owner file go, and the start says whose they were.
TEST_F(FileCommitTest, AnOwnerFileOfARemovedCampaignFolderStopsNobody) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    ASSERT_TRUE(InterruptedBesideAnotherCampaign());
    ASSERT_TRUE(dir.Exists("Qarn/HallOfFame.txt.previous"));
    fs::remove_all(fs::path(dir.Path()) / "camp");
    const FileTree deleted = Everything(dir.Path());
    for (const bool newCampaign : {false, true}) {
        SCOPED_TRACE(newCampaign ? "a new campaign" : "another campaign's start");
        PutBack(dir.Path(), deleted);
        std::string file;
        EXPECT_EQ(newCampaign ? SettleSharedFiles(shared, file)
                              : RecoverFiles("other\\commit.journal", {"other\\"}, shared, file),
                  Recovery::kNothing)
            << file;
        EXPECT_EQ(RemovedCampaignsSettled(), std::vector<std::string>{"camp/commit.journal"});
        EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "old\r\ncamp\r\n");
        for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()) / "Qarn")) {
            EXPECT_EQ(entry.path().filename().string(), "HallOfFame.txt") << "left beside it";
        }
        EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kNothing);
        EXPECT_TRUE(RemovedCampaignsSettled().empty());
    }
#endif
}

// An owner file names its journal as the platform resolves it: mended by
// hand with backslashes and in other letters (the README's remedy for a
// damaged one, here cut at every length first), it names the same journal,
// and another campaign's start settles that commit's line.
TEST_F(FileCommitTest, AnOwnerFileNamesItsJournalInAnySpelling) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    ASSERT_TRUE(InterruptedBesideAnotherCampaign());
    const std::string owner = OwnerFileOf("Qarn/", "camp/commit.journal");
    const std::string written = dir.Read(owner);
    ASSERT_EQ(written, "camp/commit.journal\r\n");
    const FileTree stopped = Everything(dir.Path());
    std::string file;
    // Cut within the name, or within its line end: damaged. (Cut before its
    // line end, the name is whole: a mend without a line end, below.)
    for (std::size_t length = 0; length < written.size(); ++length) {
        if (length == written.size() - 2) continue;
        dir.Write(owner, written.substr(0, length));
        ASSERT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kDamaged) << length;
        EXPECT_EQ(Slashed(file), owner);
    }
    for (const char* mended : {"camp\\commit.journal\r\n", "CAMP\\Commit.Journal\n", "Camp/commit.JOURNAL\r\n",
                               "camp\\commit.journal"}) {
        SCOPED_TRACE(mended);
        PutBack(dir.Path(), stopped);
        dir.Write(owner, mended);
        EXPECT_EQ(RecoverFiles("other\\commit.journal", {"other\\"}, shared, file), Recovery::kNothing) << file;
        EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "old\r\n");
        EXPECT_FALSE(dir.Exists(owner));
        EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, shared, file), Recovery::kUndone) << file;
        EXPECT_EQ(Folder(), before_);
    }
#endif
}

// A journal and its entries name their files as the platform resolves them:
// a commit whose names were given whole (an absolute path) is recovered by a
// start that gives them from the working folder, and the reverse (a server
// campaign's conf.dat named either way), undone or finished wherever it
// stopped (every third step); its change of a shared file in the working
// folder with it.
TEST_F(FileCommitTest, AStartNamingTheFoldersOtherwiseRecoversTheCommit) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::string whole = fs::current_path().string() + "/";
    const std::vector<std::string> shared = {"Parsed.dat"};
    const auto folderNamed = [&](bool absolute) { return absolute ? whole + "land/" : std::string("land\\"); };
    const auto debrief = [&](bool absolute, int k) {
        return CommitInChild("UX7_TEST_COMMIT_STOP", k, folderNamed(absolute) + "commit.journal", [&] {
            StateFile own;
            own.OpenAppending((folderNamed(absolute) + "l.dat").c_str());
            own.Write("more\n");
            own.Commit();
            StateFile parsed;
            parsed.Open("Parsed.dat");
            parsed.Write("land\n");
            parsed.Commit();
        });
    };
    const auto setUp = [&] {
        fs::remove_all("land");
        fs::remove("Parsed.dat");
        dir.Write("land/l.dat", "l\r\n");
        dir.Write("Parsed.dat", "old\r\n");
    };
    setUp();
    const FileTree before = Everything(dir.Path());
    ASSERT_EQ(debrief(true, 0), 0);
    const FileTree after = Everything(dir.Path());
    for (const bool absolute : {true, false}) {
        std::set<Recovery> seen;
        for (int k = 1; k < 100; k += 3) {
            SCOPED_TRACE(std::string(absolute ? "whole names" : "names from the working folder") +
                         ", stopped before step " + std::to_string(k));
            setUp();
            const int code = debrief(absolute, k);
            if (code == 0) break;
            std::string file;
            const Recovery recovered =
                RecoverFiles(folderNamed(!absolute) + "commit.journal", {folderNamed(!absolute)}, shared, file);
            seen.insert(recovered);
            EXPECT_TRUE(recovered != Recovery::kDamaged && recovered != Recovery::kJournalMissing &&
                        recovered != Recovery::kUndoFailed)
                << file;
            ExpectSameFiles(code == filecommit::kStoppedExit ? before : after, Everything(dir.Path()));
        }
        EXPECT_TRUE(seen.count(Recovery::kUndone) && seen.count(Recovery::kFinished));
    }
#endif
}

// A run with no campaign folder of its own to recover yet (a new campaign)
// settles the other campaigns' changes of the shared files before it reads
// them: an interrupted turn's line goes, and that campaign's own start then
// undoes the rest. A damaged journal stops it, nothing changed.
TEST_F(FileCommitTest, SettlingTheSharedFilesUndoesAnotherCampaignsLine) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::vector<std::string> shared = {"Qarn\\HallOfFame.txt"};
    dir.Write("Qarn/HallOfFame.txt", "old\r\n");
    ASSERT_TRUE(InterruptedWithItsLine(kJournal, "camp\\a.dat"));
    const std::string journal = dir.Read("camp/commit.journal");

    dir.Write("camp/commit.journal", journal.substr(0, journal.size() - 3));
    const FileTree found = Everything(dir.Path());
    std::string file;
    EXPECT_EQ(SettleSharedFiles(shared, file), Recovery::kDamaged);
    EXPECT_EQ(Slashed(file), "camp/commit.journal");
    ExpectSameFiles(found, Everything(dir.Path()));

    dir.Write("camp/commit.journal", journal);
    EXPECT_EQ(SettleSharedFiles(shared, file), Recovery::kNothing) << file;
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "old\r\n");
    for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()) / "Qarn")) {
        EXPECT_EQ(entry.path().filename().string(), "HallOfFame.txt") << "left beside it";
    }
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, shared, file), Recovery::kUndone) << file;
    EXPECT_EQ(Folder(), before_);
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "old\r\n");
#endif
}

// A journal mended by hand in an editor that writes a byte-order mark is
// read as the journal it is.
TEST_F(FileCommitTest, AJournalWithAByteOrderMarkIsRead) {
    dir.Write("camp/commit.journal", std::string(kByteOrderMark) + "1\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n");
    dir.Write("camp/a.dat", "new a\r\n");
    dir.Write("camp/a.dat.previous", "old a\r\n");
    std::string file;
    EXPECT_EQ(RecoverFiles(kJournal, {"camp\\"}, file), Recovery::kUndone) << file;
    EXPECT_EQ(Folder(), before_);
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
