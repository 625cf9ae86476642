// A look whether a file is there that fails (an I/O error at its stat, no
// right to look: the platform's stand-in fails it, W32_FailFileChecks) is
// never "not there": before the commit point the run stops, nothing changed
// ("Can't read"); after it the journal stays for the next start. A listing
// of the commit's own that fails is no empty folder.
#include "common/files/CommitJournal.h"
#include "common/files/FileCommit.h"
#include "common/files/Fnv1a.h"
#include "common/files/PathKey.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"
#include "fixtures/JournalRecord.h"

#include "FailingListings.h"
#include "TestEnv.h"

#include "platform/Win32Test.h"

#include <cerrno>
#include <string>

#ifndef _WIN32
namespace {
namespace looks {

const CommitPlace kPlace{"camp\\",   "Qarn\\", {"HallOfFame.txt"}, {"HallOfFame.txt"},
                         "",         {"a.dat", "b.dat", "gone.dat"}};
const FileTree kStart = {
    {"camp/a.dat", "old a\r\n"}, {"camp/gone.dat", "gone\r\n"}, {"Qarn/HallOfFame.txt", "old\r\n"}};

// Looks at a name whose last part is 'name' fail while it stands.
class FailingChecks {
public:
    explicit FailingChecks(const char* name) { W32_FailFileChecks(name, EIO); }
    ~FailingChecks() { W32_FailFileChecks(nullptr, 0); }
    FailingChecks(const FailingChecks&) = delete;
    FailingChecks& operator=(const FailingChecks&) = delete;
};

bool Change(const char* name, const char* text, bool append) {
    StateFile file;
    const bool opened = append ? file.OpenAppending(name) : file.Open(name);
    file.Write(text);
    return file.Commit() && opened;
}

// A run of "camp" in a process of its own, as a program runs: its start
// (stopped as a program stops), then a.dat appended to, b.dat new, gone.dat
// deleted, committed and ended. The looks at 'failing' fail from the start
// on, or only from its commit. Its exit code: 0 ended, 1 stopped (the fatal
// stop), 2 refused or unfinished.
int RunInChild(const char* failing, bool fromStart) {
    return ExitCodeInChild(nullptr, 0, [&] {
        if (fromStart) W32_FailFileChecks(failing, EIO);
        RecoveryReport report;
        const Recovery start = RecoverFiles(kPlace, report);
        if (start != Recovery::kNothing && start != Recovery::kRecorded) StopForRecovery(start, report.file);
        W32_FailFileChecks(failing, EIO);
        BeginFileCommit(kPlace);
        Change("camp\\a.dat", "more\n", true);
        Change("camp\\b.dat", "new b\n", false);
        DeleteStateFile("camp\\gone.dat");
        std::string failed;
        if (CommitFiles(failed) != CommitResult::kDone) return 2;
        return EndRunJournal(failed) == JournalEnd::kGone ? 0 : 2;
    });
}

class FailedLookCommitTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        Reset(kStart);
    }
    void TearDown() override {
        W32_FailFileChecks(nullptr, 0);
        AbandonFiles();
        // No notice held back.
        Reset(FileTree());
        RecoveryReport report;
        SettleNotices(kPlace, report);
        InWorkFolder::TearDown();
    }
    void Reset(const FileTree& files) const { ResetFileTree(dir.Path(), files); }
    FileTree Tree() const { return ReadFileTree(dir.Path()); }
    // The tree without the log of a fatal stop, whose last line goes to 'said'.
    FileTree WithoutStopLog(std::string& said) const {
        FileTree files = Tree();
        const std::string log = Lf(files["QarnERROR.log"]);
        files.erase("QarnERROR.log");
        const std::size_t start = log.rfind('\n', log.size() > 1 ? log.size() - 2 : 0);
        said = start == std::string::npos ? log : log.substr(start + 1);
        return files;
    }
    // A commit that would write the hall of fame that 'notice' holds back
    // stops, naming the notice, every file as in 'start'.
    void ExpectHeldBackCommitStops(const FileTree& start, const char* notice) const {
        const int code = ExitCodeInChild(nullptr, 0, [] {
            BeginFileCommit(kPlace);
            Change("camp\\a.dat", "more\n", true);
            Change("Qarn\\HallOfFame.txt", "camp\n", false);
            std::string failed;
            CommitFiles(failed);
            return 0;
        });
        EXPECT_EQ(code, 1);
        std::string said;
        ExpectSameFiles(start, WithoutStopLog(said));
        EXPECT_EQ(said, std::string("Can't read Qarn\\") + notice + ": nothing changed\n");
    }
};

// Each look of the commit before its commit point (the journal's at the
// start and at the commit, the first version's journal in the shared folder,
// a deleted file's, a written file's target) that fails stops the run with
// the code of a failure, every file as it was. (Taken for "not there", the
// deletion was dropped and the run ended as done, the old file kept: the
// stale Warriors.dat of a campaign started anew.)
TEST_F(FailedLookCommitTest, BeforeTheCommitPointALookThatFailsStopsTheRun) {
    const std::string key = PathKey(kPlace.campaign);
    const std::string firstVersion = "commit." + Hex16(Fnv1a64(key.data(), key.size())) + ".journal";
    const struct {
        const char* what;
        std::string failing;
        bool fromStart;
        std::string said;
    } cases[] = {
        {"a file the run deletes", "gone.dat", false, "Can't read camp\\gone.dat: nothing changed\n"},
        {"a file the run writes", "b.dat", false, "Can't read camp\\b.dat: nothing changed\n"},
        {"the journal, at the start", "commit.journal", true, "Can't read camp\\commit.journal: nothing changed\n"},
        {"the journal, at the commit", "commit.journal", false, "Can't read camp\\commit.journal: nothing changed\n"},
        {"an earlier version's journal", firstVersion, true, "Can't read Qarn\\" + firstVersion + ": nothing changed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(kStart);
        EXPECT_EQ(RunInChild(c.failing.c_str(), c.fromStart), 1);
        std::string said;
        ExpectSameFiles(kStart, WithoutStopLog(said));
        EXPECT_EQ(said, c.said);
    }
    // Undisturbed, the run ends.
    Reset(kStart);
    EXPECT_EQ(RunInChild("none", true), 0);
    EXPECT_FALSE(dir.Exists("camp/gone.dat"));
}

// Past the commit point a deletion whose look fails is no deletion done
// already: the start that finishes the journal deletes the file. (Taken for
// "not there", the deletion was dropped and the journal became a record
// with the file kept.)
TEST_F(FailedLookCommitTest, AfterTheCommitPointADeletionWhoseLookFailsIsMade) {
    FileTree committed;
    for (int k = 1; k < 40 && committed.empty(); ++k) {
        Reset(kStart);
        const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, kPlace, [] {
            Change("camp\\b.dat", "new b\n", false);
            DeleteStateFile("camp\\gone.dat");
        });
        if (code == filecommit::kStoppedAfterCommitExit) committed = Tree();
    }
    ASSERT_FALSE(committed.empty());
    ASSERT_EQ(committed.count("camp/gone.dat"), 1u);
    {
        const FailingChecks failing("gone.dat");
        RecoveryReport report;
        EXPECT_EQ(RecoverFiles(kPlace, report), Recovery::kFinished) << report.file;
    }
    EXPECT_FALSE(dir.Exists("camp/gone.dat"));
    EXPECT_EQ(dir.Read("camp/b.dat"), "new b\r\n");
    EXPECT_TRUE(IsJournalRecord(dir.Read("camp/commit.journal")));
}

// A state file whether there cannot be told is there as far as a run can
// tell: it cannot be read (OpenStateFile), and its signature stops the run.
TEST_F(FailedLookCommitTest, AFileWhetherThereCannotBeToldIsNoMissingFile) {
    for (const char* name : {"camp\\a.dat", "camp\\none.dat"}) {
        SCOPED_TRACE(name);
        const bool there = std::string(name) == "camp\\a.dat";
        EXPECT_EQ(StateFileThere(name), there ? FileThere::kYes : FileThere::kNo);
        {
            const FailingChecks failing(there ? "a.dat" : "none.dat");
            EXPECT_EQ(StateFileThere(name), FileThere::kUnknown);
            EXPECT_TRUE(StateFileExists(name));
            if (!there) {
                std::FILE* file = nullptr;
                EXPECT_EQ(OpenStateFile(name, file), StateRead::kUnreadable);
            }
        }
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            W32_FailFileChecks(there ? "a.dat" : "none.dat", EIO);
            FileSignature(name);
            return 0;
        });
        EXPECT_EQ(code, 1);
        std::string said;
        ExpectSameFiles(kStart, WithoutStopLog(said));
        EXPECT_EQ(said, "Can't read " + std::string(name) + ": nothing changed\n");
    }
}

// A notice that cannot be read, and whose look fails too, stands: the hall
// of fame is held back (another career's line may wait in its journal), and
// a commit that would write it stops, nothing changed.
TEST_F(FailedLookCommitTest, ANoticeThatCannotBeReadNorLookedAtHoldsItsFileBack) {
    const char kNotice[] = "commit.0123456789abcdef.notice";
    FileTree start = kStart;
    start[std::string("Qarn/") + kNotice] = "another career's";
    Reset(start);
    testhost::SetEnv("UX7_TEST_READ_FAIL", kNotice);
    {
        const FailingChecks failing(kNotice);
        RecoveryReport report;
        EXPECT_EQ(SettleNotices(kPlace, report), Recovery::kNothing);
        EXPECT_TRUE(report.voidNotices.empty());
    }
    testhost::UnsetEnv("UX7_TEST_READ_FAIL");
    EXPECT_EQ(OpenForReading("Qarn\\HallOfFame.txt"), nullptr) << "held back";
    EXPECT_EQ(HeldBackBy("Qarn\\HallOfFame.txt"), std::string("Qarn\\") + kNotice);
    ExpectHeldBackCommitStops(start, kNotice);
}

// A noticed file whose name is found only by a listing (its case differs
// on the disk), that listing failing where the notice holds it back or where
// a run asks about it: the name as given has the key of the file found, so
// the file stays held back, never taken for one that is not held back.
TEST_F(FailedLookCommitTest, AHeldBackFileIsHeldBackWhenItsListingFails) {
    const char kNotice[] = "commit.0123456789abcdef.notice";
    FileTree start = kStart;
    start.erase("Qarn/HallOfFame.txt");
    start["Qarn/halloffame.txt"] = "old\r\n";
    start[std::string("Qarn/") + kNotice] = "another career's";
    const struct {
        const char* what;
        int atSettling;  // the listing of Qarn that fails as the notices settle (from 1); 0: none
        bool asked;      // every listing of Qarn fails as the run asks
    } cases[] = {
        {"the listing as it is held back", 2, false},
        {"the listings as the run asks", 0, true},
        {"both", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(start);
        testhost::SetEnv("UX7_TEST_READ_FAIL", kNotice);
        if (c.atSettling > 0) W32_FailFolderRead("Qarn", EIO, 0, c.atSettling);
        RecoveryReport report;
        EXPECT_EQ(SettleNotices(kPlace, report), Recovery::kNothing);
        EXPECT_GE(W32_FolderListings(), c.atSettling) << "the failing listing was begun";
        W32_FailFolderReads(nullptr, 0, 0);
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        const testhost::FailingListings failing(c.asked ? "Qarn" : nullptr, EIO, 0);
        EXPECT_EQ(HeldBackBy("Qarn\\HallOfFame.txt"), std::string("Qarn\\") + kNotice);
        if (c.asked) {
            EXPECT_GT(W32_FolderListings(), 0) << "the name was looked up by a listing";
        }
        EXPECT_EQ(OpenForReading("Qarn\\HallOfFame.txt"), nullptr);
        EXPECT_EQ(StateFileThere("Qarn\\HallOfFame.txt"), FileThere::kUnknown);
        ExpectHeldBackCommitStops(start, kNotice);
    }
}

// Outside a commit, a state file whose name is found only by a listing,
// that listing failing as it is opened: its new version goes in place of
// the file found when the name is looked up again, and while that lookup
// fails too, it goes nowhere (the file is kept); never a second file beside
// it. In a commit the run stops, naming the folder, nothing changed, and so
// it does when the run writes the file again and that lookup succeeds (the
// first failure names it).
TEST_F(FailedLookCommitTest, AFileOpenedOnAFailedListingIsNoSecondFile) {
    FileTree start = kStart;
    start.erase("Qarn/HallOfFame.txt");
    start["Qarn/halloffame.txt"] = "old\r\n";
    FileTree rewritten = start;
    rewritten["Qarn/halloffame.txt"] = "new\r\n";
    const struct {
        const char* what;
        bool inCommit;
        int listing;  // the listing of Qarn that fails (from 1); 0: every one
        bool twice;   // written again after the first version
        bool committed;
        const FileTree& after;
    } cases[] = {
        {"only as it is opened", false, 1, false, true, rewritten},
        {"every time", false, 0, false, false, start},
        {"in a commit, only as it is opened", true, 1, false, false, start},
        {"in a commit, every time", true, 0, false, false, start},
        {"in a commit, written again", true, 1, true, false, start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(start);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            W32_FailFolderRead("Qarn", EIO, 0, c.listing);
            if (c.inCommit) BeginFileCommit(kPlace);
            StateFile file;
            const bool opened = file.Open("Qarn\\HallOfFame.txt");
            // The lookup failed at the listing.
            if (file.Named("Qarn\\HallOfFame.txt") != "Qarn\\") return 3;
            file.Write("new\n");
            bool done = file.Commit() && opened;
            if (c.twice) {
                done = file.Open("Qarn\\HallOfFame.txt") && done;
                file.Write("newer\n");
                done = file.Commit() && done;
            }
            if (!c.inCommit) return done ? 0 : 2;
            std::string failed;
            return CommitFiles(failed) == CommitResult::kDone && EndRunJournal(failed) == JournalEnd::kGone ? 0 : 2;
        });
        std::string said;
        if (c.inCommit) {
            EXPECT_EQ(code, 1);
            ExpectSameFiles(c.after, WithoutStopLog(said));
            EXPECT_EQ(said, "Can't read Qarn\\: nothing changed\n");
        } else {
            EXPECT_EQ(code, c.committed ? 0 : 2);
            ExpectSameFiles(c.after, Tree());
        }
    }
}

// The commit's own listings (what runs stopped before their commit left in
// the campaign folder and beside the shared files, the notices) that fail,
// at their start or part way, on the platform or in the test hook of
// ListFolder: the start or the settling stops, naming the folder, nothing
// changed. (Taken for an empty folder, a start went on: a notice that holds
// a career's hall of fame line unsettled, leftovers beside the files.)
TEST_F(FailedLookCommitTest, ACommitsListingThatFailsIsNoEmptyFolder) {
    Journal record;
    record.kind = "turn";
    record.runId = "0123456789abcdef";
    FileTree start = kStart;
    start["camp/commit.journal"] = EncodeJournal(record);  // read by its exact name: no listing
    start["camp/a.dat.staged"] = "left by a run stopped before its commit";
    start["Qarn/HallOfFame.txt.staged"] = "the same";
    start["Qarn/commit.fedcba9876543210.notice"] = "damaged: void";
    const struct {
        const char* what;
        bool settling;         // SettleNotices, else the start
        const char* failing;   // the platform's listings of the folder fail
        int after;             // after so many names
        const char* hook;      // UX7_TEST_READ_FAIL
        const char* folder;
    } cases[] = {
        {"the campaign's leftovers", false, "camp", 0, "", "camp\\"},
        {"the campaign's leftovers, part way", false, "camp", 3, "", "camp\\"},
        {"the campaign's leftovers, the second pattern", false, nullptr, 0, "camp\\:2", "camp\\"},
        {"the shared files' leftovers", false, nullptr, 0, "Qarn\\:1", "Qarn\\"},
        {"the notices at a start", false, nullptr, 0, "Qarn\\:3", "Qarn\\"},
        {"the notices at a settling", true, "Qarn", 0, "", "Qarn\\"},
        {"the notices at a settling, part way", true, "Qarn", 3, "", "Qarn\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(start);
        // (The hook counts the listings of its process.)
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            testhost::SetEnv("UX7_TEST_READ_FAIL", c.hook);
            const testhost::FailingListings fault(c.failing, EIO, c.after);
            RecoveryReport report;
            const Recovery result = c.settling ? SettleNotices(kPlace, report) : RecoverFiles(kPlace, report);
            return result == Recovery::kUnreadable && report.file == c.folder ? 0 : 1;
        });
        EXPECT_EQ(code, 0);
        ExpectSameFiles(start, Tree());
    }
    RecoveryReport report;
    EXPECT_EQ(RecoverFiles(kPlace, report), Recovery::kRecorded) << report.file;
    FileTree expected = start;
    for (const char* gone : {"camp/a.dat.staged", "Qarn/HallOfFame.txt.staged", "Qarn/commit.fedcba9876543210.notice"}) {
        expected.erase(gone);
    }
    ExpectSameFiles(expected, Tree());
}

}  // namespace looks
}  // namespace
#endif
