// A run's commit and files that another program holds for a moment: a file
// that is there but cannot be opened now is not a missing or a damaged one.
// (Root opens every file: these runs are made by another user, to whom the
// file is closed for a moment.)
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "qarn/records/Documents.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/InWorkFolder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const char kHeldJournal[] = "camp\\commit.journal";
constexpr int kNoOtherUser = 3;

class HeldFileCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        dir.Write("camp/a.dat", "old a\r\n");
        // The other user writes in the folders and owns the file.
        chmod(dir.Path().c_str(), 0777);
        chmod((dir / "camp").c_str(), 0777);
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
};

// The journal of an interrupted commit cannot be read at this start. The run
// goes on as a turn does after a damaged journal, and commits a change of its
// own; once the journal can be read again, the next start must not find the
// interrupted commit's half standing.
TEST_F(HeldFileCommitTest, AJournalThatCannotBeReadNowIsNotTakenForADamagedOne) {
    dir.Write("camp/commit.journal", "1\tcamp/a.dat.staged\tcamp/a.dat\ncommit\n");
    dir.Write("camp/a.dat.previous", "old a\r\n");
    dir.Write("camp/a.dat", "half-done a\r\n");  // the interrupted commit's version
    chmod((dir / "camp/a.dat").c_str(), 0666);
    chmod((dir / "camp/a.dat.previous").c_str(), 0666);
    chmod((dir / "camp/commit.journal").c_str(), 0);
    const int code = AsOtherUser([] {
        std::string file;
        if (RecoverFiles(kHeldJournal, {"camp\\"}, file) == Recovery::kUndoFailed) return 1;
        BeginFileCommit(kHeldJournal);
        StateFile a;
        a.OpenAppending("camp\\a.dat");
        a.Write("more\n");
        a.Commit();
        return CommitFiles(file) ? 0 : 1;
    });
    ASSERT_TRUE(code == 0 || code == 1) << code;
    if (dir.Exists("camp/commit.journal")) chmod((dir / "camp/commit.journal").c_str(), 0644);

    std::string file;
    RecoverFiles(kHeldJournal, {"camp\\"}, file);
    EXPECT_EQ(dir.Read("camp/a.dat").find("half-done"), std::string::npos)
        << "the interrupted commit stands half done: " << dir.Read("camp/a.dat");
}

// A finished commit's copy that cannot be removed now (its folder is closed
// to this user for a moment) keeps the journal, and the start says so: a
// copy is never left without the journal that says what it is (the next
// start would take it for what an interrupted commit left).
TEST_F(HeldFileCommitTest, ACopyThatCannotBeRemovedKeepsItsJournal) {
    dir.Write("camp/commit.journal", "1\tsub/b.dat.staged\tsub/b.dat\ndone\n");
    dir.Write("sub/b.dat", "new b\r\n");
    dir.Write("sub/b.dat.previous", "old b\r\n");
    chmod((dir / "sub").c_str(), 0755);
    const int code = AsOtherUser([] {
        std::string file;
        const Recovery recovery = RecoverFiles(kHeldJournal, {"camp\\", "sub\\"}, file);
        return recovery == Recovery::kTidyUpFailed && file.find("b.dat.previous") != std::string::npos ? 0 : 1;
    });
    ASSERT_NE(code, kNoOtherUser);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dir.Exists("camp/commit.journal"));
    EXPECT_TRUE(dir.Exists("sub/b.dat.previous"));

    std::string file;
    EXPECT_EQ(RecoverFiles(kHeldJournal, {"camp\\", "sub\\"}, file), Recovery::kFinished) << file;
    EXPECT_FALSE(dir.Exists("camp/commit.journal"));
    EXPECT_FALSE(dir.Exists("sub/b.dat.previous"));
    EXPECT_EQ(dir.Read("sub/b.dat"), "new b\r\n");
}

// The file an append reads cannot be opened for a moment, and is free again
// at the commit: it is never replaced by the appended lines alone.
TEST_F(HeldFileCommitTest, AnAppendToAFileHeldForAMomentKeepsItsLines) {
    const int code = AsOtherUser([] {
        BeginFileCommit(kHeldJournal);
        StateFile a;
        chmod("camp/a.dat", 0);
        const bool opened = a.OpenAppending("camp\\a.dat");
        chmod("camp/a.dat", 0644);
        if (opened) {
            a.Write("more\n");
            a.Commit();
        }
        std::string failed;
        return CommitFiles(failed) ? 0 : 1;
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
