// A run's commit and files that another program holds for a moment: a file
// that is there but cannot be opened now is not a missing or a damaged one.
// (Root opens every file: these runs are made by another user, to whom the
// file is closed for a moment.)
#include "common/files/CommitJournal.h"
#include "common/files/FileCommit.h"
#include "common/files/FolderListing.h"
#include "common/files/StateFile.h"
#include "qarn/records/Documents.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/InWorkFolder.h"
#include "fixtures/JournalRecord.h"

#include "FailingListings.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

namespace {

const CommitPlace kHeld{"camp\\", "Qarn\\", {"HallOfFame.txt"}, {}, "", {"a.dat"}};
constexpr int kNoOtherUser = 3;

class HeldFileCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        dir.Write("camp/a.dat", "old a\r\n");
        dir.Write("camp/sub/b.dat", "old b\r\n");
        // The other user writes in the folders and owns the file.
        for (const char* folder : {"", "camp", "camp/sub"}) chmod((dir / folder).c_str(), 0777);
        if (geteuid() == 0) {
            ASSERT_EQ(chown((dir / "camp/a.dat").c_str(), 65534, 65534), 0);
        }
    }
    void TearDown() override {
        AbandonFiles();
        InWorkFolder::TearDown();
    }

    // Runs 'run' in a process of its own as the other user; its exit code.
    template <typename Run>
    static int AsOtherUser(Run run) {
        return ExitCodeInChild(nullptr, 0, [&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kNoOtherUser;
            return static_cast<int>(run());
        });
    }

    // A run of "camp" that changes a.dat and camp/sub/b.dat, stopped past its
    // commit point with nothing put in place yet.
    static void Committed() {
        for (int k = 1; k < 20; ++k) {
            const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, kHeld, [] {
                StateFile a;
                a.Open("camp\\a.dat");
                a.Write("new a\n");
                a.Commit();
                StateFile b;
                b.Open("camp\\sub\\b.dat");
                b.Write("new b\n");
                b.Commit();
            });
            if (code == filecommit::kStoppedAfterCommitExit) return;
        }
        ADD_FAILURE() << "no step past the commit point";
    }
};

// The journal of a committed run cannot be read at this start: the start
// stops and changes nothing (the run must not go on and commit a change of
// its own over it), and so does a new campaign's over it (whether its
// notice stands is unknown); once it can be read, the next start finishes it.
TEST_F(HeldFileCommitTest, AJournalThatCannotBeReadNowStopsTheStart) {
    Committed();
    ASSERT_TRUE(dir.Exists("camp/commit.journal"));
    chmod((dir / "camp/commit.journal").c_str(), 0);
    const int code = AsOtherUser([] {
        for (const bool replacing : {false, true}) {
            RecoveryReport report;
            const Recovery recovery = replacing ? RecoverReplacedCampaign(kHeld, report) : RecoverFiles(kHeld, report);
            if (recovery != Recovery::kUnreadable || report.file.find("commit.journal") == std::string::npos) return 1;
        }
        return 0;
    });
    ASSERT_NE(code, kNoOtherUser);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("camp/a.dat"), "old a\r\n");
    chmod((dir / "camp/commit.journal").c_str(), 0644);
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kHeld, report), Recovery::kFinished);
    EXPECT_EQ(dir.Read("camp/a.dat"), "new a\r\n");
    EXPECT_EQ(dir.Read("camp/sub/b.dat"), "new b\r\n");
}

// A campaign folder that cannot be listed now (closed to this user for
// reading, its files still reachable: the platform's listing fails with
// EACCES, as the system's does then): the start cannot tell what runs
// stopped before their commit left there, and stops, nothing changed,
// naming the folder; once it can list it, it goes on. (The record of the
// campaign's last run there, read by its exact name.)
TEST_F(HeldFileCommitTest, AFolderThatCannotBeListedAtAStartIsAFailedRead) {
    Journal record;
    record.kind = "turn";
    record.runId = "0123456789abcdef";
    dir.Write("camp/commit.journal", EncodeJournal(record));
    dir.Write("camp/a.dat.staged", "left by a run stopped before its commit\r\n");
    {
        const testhost::FailingListings closed("camp", EACCES, 0);
        std::vector<FolderEntry> entries;
        EXPECT_FALSE(ListFolder("camp\\", "*.*", entries));
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kHeld, report), Recovery::kUnreadable);
        EXPECT_EQ(report.file, "camp\\");
    }
    EXPECT_TRUE(dir.Exists("camp/a.dat.staged"));
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kHeld, report), Recovery::kRecorded) << report.file;
    EXPECT_FALSE(dir.Exists("camp/a.dat.staged"));
}

// A file that cannot be put in place now (its folder is closed to this user
// for a moment) stops the start after its tries, the journal kept and the
// file named; the next start that can finishes the commit.
TEST_F(HeldFileCommitTest, AFileThatCannotBePutInPlaceNowKeepsTheJournal) {
    Committed();
    chmod((dir / "camp/sub").c_str(), 0755);
    const int code = AsOtherUser([] {
        RecoveryReport report;
        const Recovery recovery = RecoverFiles(kHeld, report);
        return recovery == Recovery::kUnfinished && report.file.find("b.dat") != std::string::npos ? 0 : 1;
    });
    ASSERT_NE(code, kNoOtherUser);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsJournalRecord(dir.Read("camp/commit.journal")));
    EXPECT_EQ(dir.Read("camp/sub/b.dat"), "old b\r\n");

    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kHeld, report), Recovery::kFinished) << report.file;
    EXPECT_TRUE(IsJournalRecord(dir.Read("camp/commit.journal")));
    EXPECT_EQ(dir.Read("camp/a.dat"), "new a\r\n");
    EXPECT_EQ(dir.Read("camp/sub/b.dat"), "new b\r\n");
}

// The file an append reads cannot be opened for a moment, and is free again
// at the commit: it is never replaced by the appended lines alone.
TEST_F(HeldFileCommitTest, AnAppendToAFileHeldForAMomentKeepsItsLines) {
    const int code = AsOtherUser([] {
        BeginFileCommit(kHeld);
        StateFile a;
        chmod("camp/a.dat", 0);
        const bool opened = a.OpenAppending("camp\\a.dat");
        chmod("camp/a.dat", 0644);
        if (opened) {
            a.Write("more\n");
            a.Commit();
        }
        std::string failed;
        return CommitFiles(failed) == CommitResult::kDone ? 0 : 1;
    });
    ASSERT_TRUE(code == 0 || code == 1) << code;
    EXPECT_EQ(dir.Read("camp/a.dat").rfind("old a\r\n", 0), 0u) << "lines lost: " << dir.Read("camp/a.dat");
}

// A document that cannot be opened for a moment is still in the index.
TEST_F(HeldFileCommitTest, ADocumentHeldForAMomentStaysInTheIndex) {
    dir.Write("camp/WarDiary.txt", "War diary\r\n");
    if (geteuid() == 0) {
        ASSERT_EQ(chown((dir / "camp/WarDiary.txt").c_str(), 65534, 65534), 0);
    }
    const int code = AsOtherUser([] {
        chmod("camp/WarDiary.txt", 0);
        WriteDocumentsList("camp\\");
        chmod("camp/WarDiary.txt", 0644);
        return 0;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(dir.Read("camp/Documents.dat").rfind("WarDiary.txt ", 0), 0u) << dir.Read("camp/Documents.dat");
}

}  // namespace
#endif
