// The files a run can do without (StateFile::SetOptional): a step that
// fails for one of them after the commit point (its temporary, its rename)
// leaves that file out, its old version standing, the journal saying so
// first, and the commit goes on; the stand-in of a file left out
// (MakeStandIn) goes in in its place, and is deleted when the file goes in.
// A start that finishes such a commit follows its journal.
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"
#include "fixtures/JournalRecord.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const CommitPlace kCamp{"camp\\", "Qarn\\", {"HallOfFame.txt"}, {}, "", {"a.dat", "book.dat", "book.pending", "doc.txt"}};
const char kJournal[] = "camp/commit.journal";

// "doc.txt" and "book.dat" are optional, "book.pending" the stand-in of
// "book.dat" (what the logbook's lines left out would be), "a.dat" a state
// file.
const FileTree kBefore = {{"camp/a.dat", "old a\r\n"},
                          {"camp/doc.txt", "old doc\r\n"},
                          {"camp/book.dat", "book\r\n"},
                          {"camp/book.pending", "waiting\r\n"}};

// Exit codes of a run whose commit went through: 10, plus 1 when the
// document was left out and 2 when the book was; else those of
// CommitInChild.
constexpr int kCommitted = 10;

// A run of "camp" that writes every file, its exit code as above;
// 'beforeCommit' runs once every file waits, before the commit.
[[maybe_unused]] int CommitRunWith(const std::function<void()>& beforeCommit) {
    BeginFileCommit(kCamp);
    StateFile a;
    a.Open("camp\\a.dat");
    a.Write("new a\n");
    a.Commit();
    StateFile doc;
    doc.SetOptional();
    doc.OpenAppending("camp\\doc.txt");
    doc.Write("more\n");
    doc.Commit();
    StateFile book;
    book.SetOptional();
    book.OpenAppending("camp\\book.dat");
    book.Write("waiting\nlines\n");
    book.Commit();
    StateFile waiting;
    waiting.Open("camp\\book.pending");
    waiting.Write("waiting\nlines\n");
    waiting.Commit();
    MakeStandIn("camp\\book.pending", "camp\\book.dat");
    if (beforeCommit) beforeCommit();
    std::string failed;
    const CommitResult result = CommitFiles(failed);
    if (result != CommitResult::kDone) return result == CommitResult::kRefused ? kCommitRefused : kCommitUnfinished;
    // As a program ends: its journal goes last (found gone, it has ended
    // the run, though the flush after it failed).
    if (EndRunJournal(failed) == JournalEnd::kKept) return kCommitUnfinished;
    int code = kCommitted;
    // Named as the run names them.
    for (const std::string& file : LeftOutFiles()) {
        if (file == "camp\\doc.txt") code += 1;
        if (file == "camp\\book.dat") code += 2;
    }
    return code;
}

[[maybe_unused]] int CommitRun() { return CommitRunWith(nullptr); }

// The files a commit that went through leaves, with what it left out.
[[maybe_unused]] FileTree Committed(bool docLeftOut, bool bookLeftOut) {
    FileTree files = {{"camp/a.dat", "new a\r\n"},
                      {"camp/doc.txt", docLeftOut ? "old doc\r\n" : "old doc\r\nmore\r\n"},
                      {"camp/book.dat", bookLeftOut ? "book\r\n" : "book\r\nwaiting\r\nlines\r\n"}};
    if (bookLeftOut) files["camp/book.pending"] = "waiting\r\nlines\r\n";
    return files;
}

class OptionalFileCommitTest : public InWorkFolder {
protected:
    void TearDown() override {
        AbandonFiles();
        InWorkFolder::TearDown();
    }
    void Start() {
        std::filesystem::remove_all(dir / "camp");
        WriteFileTree(dir.Path(), kBefore);
    }
};

// Every step failed in turn: before the commit point nothing changes; after
// it, a step of the document or the book leaves that file out (the book's
// stand-in then goes in), and a step of any other file leaves the commit
// unfinished, for the next start to finish.
TEST_F(OptionalFileCommitTest, AStepThatFailsLeavesAnOptionalFileOut) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    int leftOut[4] = {};
    int refused = 0, unfinished = 0;
    int k = 1;
    for (; k < 100; ++k) {
        SCOPED_TRACE("UX7_TEST_COMMIT_FAIL=" + std::to_string(k));
        Start();
        const int code = ExitCodeInChild("UX7_TEST_COMMIT_FAIL", k, CommitRun);
        if (code == kCommitRefused) {
            ++refused;
            ExpectSameFiles(kBefore, ReadFileTree(dir.Path()));
            continue;
        }
        if (code == kCommitUnfinished) {
            ++unfinished;
            // The record put back when the journal's removal failed.
            const bool recorded = IsJournalRecord(dir.Read(kJournal));
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), recorded ? Recovery::kRecorded : Recovery::kFinished);
            ExpectSameFiles(Committed(false, false), WithoutRecord(ReadFileTree(dir.Path()), kJournal));
            continue;
        }
        ASSERT_GE(code, kCommitted);
        ASSERT_LT(code, kCommitted + 4);
        ++leftOut[code - kCommitted];
        ExpectSameFiles(Committed((code - kCommitted) & 1, (code - kCommitted) & 2), ReadFileTree(dir.Path()));
        if (code == kCommitted) break;
    }
    EXPECT_GT(k, 10);
    EXPECT_EQ(refused, 4) << "the new versions of a.dat and book.pending, the journal's temporary and rename";
    // Each: its temporary, its rename.
    EXPECT_EQ(leftOut[1], 2) << "the document";
    EXPECT_EQ(leftOut[2], 2) << "the book";
    EXPECT_EQ(leftOut[3], 0) << "one step fails";
    EXPECT_GE(unfinished, 4) << "the journal's removal among them";
#endif
}

// A flush that fails as a file goes in, once (the platform's stand-in; Linux
// reports a writeback error to one flush only, so a flush tried again may
// pass with the bytes lost): the flush of its temporary, or the move's of
// its file before the rename, leaves the state file's commit unfinished for
// the next start, and leaves the document out, its old version standing;
// the folder's flush after the rename leaves either's commit unfinished, the
// document's new version standing under its name. The next start puts the
// journal's files in place.
TEST_F(OptionalFileCommitTest, AFlushThatFailsAsAFileGoesInIsNeverTriedAgain) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seam and fork: the Linux build";
#else
    const struct {
        const char* what;
        int flush;
        const char* name;
        int code;
    } cases[] = {
        {"the state file's temporary", W32_FLUSH_WRITTEN, "a.dat.staged", kCommitUnfinished},
        {"the state file's move, before its rename", W32_FLUSH_MOVED, "a.dat.staged", kCommitUnfinished},
        {"the state file's folder, after its rename", W32_FLUSH_RENAMED, "a.dat", kCommitUnfinished},
        {"the document's temporary", W32_FLUSH_WRITTEN, "doc.txt.staged", kCommitted + 1},
        {"the document's move, before its rename", W32_FLUSH_MOVED, "doc.txt.staged", kCommitted + 1},
        {"the document's folder, after its rename", W32_FLUSH_RENAMED, "doc.txt", kCommitUnfinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        const int code =
            ExitCodeInChild(nullptr, 0, [&] { return CommitRunWith([&] { W32_FailOneFlush(c.flush, c.name, EIO); }); });
        EXPECT_EQ(code, c.code);
        if (code != kCommitUnfinished) {
            ExpectSameFiles(Committed(true, false), ReadFileTree(dir.Path()));
            continue;
        }
        EXPECT_FALSE(IsJournalRecord(dir.Read(kJournal))) << "its changes kept";
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
        ExpectSameFiles(Committed(false, false), WithoutRecord(ReadFileTree(dir.Path()), kJournal));
    }
#endif
}

// A step that leaves the book out (its stand-in then goes in), then the run
// stopped at each later step: the next start finishes the commit as its
// journal says, the book left out once the journal says so, though the book
// could be written now.
TEST_F(OptionalFileCommitTest, AStartFinishesACommitThatLeftAFileOutAsItsJournalSays) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    int finished = 0;
    bool tried = false;
    for (int failAt = 1; failAt < 100 && !tried; ++failAt) {
        Start();
        const int code = ExitCodeInChild("UX7_TEST_COMMIT_FAIL", failAt, CommitRun);
        if (code == kCommitted) break;
        if (code - kCommitted != 2) continue;
        tried = true;
        for (int stopAt = failAt + 1; stopAt < 100; ++stopAt) {
            SCOPED_TRACE("failed at " + std::to_string(failAt) + ", stopped at " + std::to_string(stopAt));
            Start();
            const int stopped = ExitCodeInChild("UX7_TEST_COMMIT_STOP", stopAt, [&] {
                setenv("UX7_TEST_COMMIT_FAIL", std::to_string(failAt).c_str(), 1);
                return CommitRun();
            });
            if (stopped != filecommit::kStoppedAfterCommitExit) break;
            RecoveryReport report;
            EXPECT_EQ(RecoverFiles(kCamp, report), Recovery::kFinished) << report.file;
            ++finished;
            // Stopped before the journal's rewrite is in place (its temporary,
            // its rename), it says nothing of the book, which then goes in;
            // after, the start says the book left out, as the run would have.
            const bool leftOut = stopAt > failAt + 2;
            ExpectSameFiles(Committed(false, leftOut), WithoutRecord(ReadFileTree(dir.Path()), kJournal));
            EXPECT_EQ(LeftOutFiles(), leftOut ? std::vector<std::string>{"camp\\book.dat"} : std::vector<std::string>{});
        }
    }
    EXPECT_TRUE(tried);
    EXPECT_GT(finished, 4);
#endif
}

// A document written in several appends whose second cannot be written is
// left out whole for the rest of the run: no append after it goes in
// either, and the run reads the old version.
TEST_F(OptionalFileCommitTest, AnOptionalFileLeftOutOnceStaysOut) {
    Start();
    BeginFileCommit(kCamp);
    const auto append = [](const char* line) {
        StateFile doc;
        doc.SetOptional();
        const bool opened = doc.OpenAppending("camp\\doc.txt");
        doc.Write(line);
        return opened && doc.Commit();
    };
    ASSERT_TRUE(append("first\n"));
    dir.Write("camp/doc.txt.staged2/x", "x");  // no second version can be made
    EXPECT_FALSE(append("second\n"));
    std::filesystem::remove_all(dir / "camp/doc.txt.staged2");
    append("third\n");
    std::FILE* in = OpenForReading("camp\\doc.txt");
    ASSERT_NE(in, nullptr);
    char text[32] = {};
    std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    EXPECT_STREQ(text, "old doc\r\n");
    std::string failed;
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    EXPECT_TRUE(LeftOutFiles().empty()) << "said when it could not be written";
    ExpectSameFiles(kBefore, ReadFileTree(dir.Path()));
}

// A file the run deleted before it wrote it (a new campaign empties its
// folder first) has no old version to stand: left out, it stays deleted.
TEST_F(OptionalFileCommitTest, AFileDeletedFirstAndLeftOutStaysDeleted) {
    Start();
    BeginFileCommit(kCamp);
    DeleteStateFile("camp\\doc.txt");
    dir.Write("camp/doc.txt.staged/x", "x");  // no new version can be made
    StateFile doc;
    doc.SetOptional();
    EXPECT_FALSE(doc.Open("camp\\doc.txt"));
    EXPECT_EQ(OpenForReading("camp\\doc.txt"), nullptr);
    std::filesystem::remove_all(dir / "camp/doc.txt.staged");
    std::string failed;
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    EXPECT_EQ(EndRunJournal(failed), JournalEnd::kGone) << failed;
    FileTree expected = kBefore;
    expected.erase("camp/doc.txt");
    ExpectSameFiles(expected, ReadFileTree(dir.Path()));
}

}  // namespace
