#include "common/files/StateFile.h"

#include "fixtures/InWorkFolder.h"

#include "DeathTests.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using StateFileTest = InWorkFolder;

TEST_F(StateFileTest, CommitReplacesTheOldFileWhole) {
    dir.Write("Camp/Damage.dat", "old contents\r\n");
    StateFile out;
    ASSERT_TRUE(out.Open("camp\\DAMAGE.dat"));  // the existing file, whatever its case
    out.Write("[World]\n");
    out.Format("%s %d %d %d\n", "12_Chief", 1, 2, 10715);
    EXPECT_EQ(dir.Read("Camp/Damage.dat"), "old contents\r\n");  // untouched until the commit
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(dir.Read("Camp/Damage.dat"), "[World]\r\n12_Chief 1 2 10715\r\n");
    EXPECT_FALSE(dir.Exists("Camp/Damage.dat.tmp"));
}

// A file of records a line, its last line's end taken away by hand or cut:
// the next record starts a line of its own, not glued onto the last.
TEST_F(StateFileTest, AppendedLinesStartOnALineOfTheirOwn) {
    const struct {
        const char* before;  // nullptr: no file
        const char* after;
    } cases[] = {
        {nullptr, "30706 YAK_1\r\n"},
        {"", "30706 YAK_1\r\n"},
        {"30705 LA_5\r\n", "30705 LA_5\r\n30706 YAK_1\r\n"},
        {"30705 LA_5", "30705 LA_5\r\n30706 YAK_1\r\n"},
        {"30705 LA_5\n", "30705 LA_5\n30706 YAK_1\r\n"},
        // Cut between its CR and LF: the LF alone ends it.
        {"30705 LA_5\r", "30705 LA_5\r\n30706 YAK_1\r\n"},
    };
    std::filesystem::create_directories(dir / "Camp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(none)");
        std::filesystem::remove(dir / "Camp/kills.dat");
        if (c.before) dir.Write("Camp/kills.dat", c.before);
        StateFile out;
        ASSERT_TRUE(out.OpenAppendingLines("Camp\\kills.dat"));
        out.Write("30706 YAK_1\n");
        ASSERT_TRUE(out.Commit());
        EXPECT_EQ(dir.Read("Camp/kills.dat"), c.after);
    }
}

TEST_F(StateFileTest, AnUnfinishedFileLeavesTheOldOne) {
    dir.Write("status.dat", "turn 7\r\n");
    {
        StateFile out;
        ASSERT_TRUE(out.Open("status.dat"));
        out.Write("turn 8 half");
        EXPECT_TRUE(dir.Exists("status.dat.tmp"));
    }  // never committed: the run stopped on the way
    EXPECT_EQ(dir.Read("status.dat"), "turn 7\r\n");
    EXPECT_FALSE(dir.Exists("status.dat.tmp"));
}

// A run that stops while it writes a file ends the process with exit (a
// fatal stop), which unwinds no stack: the half-written temporary file goes
// all the same, and the file stays as it was.
TEST_F(StateFileTest, ARunThatEndsWhileItWritesLeavesNoTemporaryFile) {
    dir.Write("debrief.txt", "the last one\r\n");
    UX7_EXPECT_EXIT(
        {
            StateFile out;
            out.Open("debrief.txt");
            out.Write("half of a debriefing");
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.Read("debrief.txt"), "the last one\r\n");
    EXPECT_FALSE(dir.Exists("debrief.txt.tmp"));
}

TEST_F(StateFileTest, NewFileAndBytesAsTheyStand) {
    StateFile out;
    ASSERT_TRUE(out.Open("campaign.ini"));
    out.WriteBytes("a\r\nb\n");
    out.Write("c\n");
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(dir.Read("campaign.ini"), "a\r\nb\nc\r\n");
    EXPECT_FALSE(out.Commit());  // nothing open any more
}

TEST_F(StateFileTest, MissingFolderFailsToOpen) {
    StateFile out;
    EXPECT_FALSE(out.Open("NoSuchFolder\\conf.dat"));
    EXPECT_FALSE(out.Open(""));
    EXPECT_FALSE(out.Commit());
}

TEST_F(StateFileTest, FailedRenameKeepsTheOldFile) {
    dir.Write("Camp/Summary.dat", "1 2 3 4 5 6 7 8\r\n");
    StateFile out;
    ASSERT_TRUE(out.Open("Camp\\Summary.dat"));
    out.Write("9 9 9 9 9 9 9 9\n");
#ifdef _WIN32
    // The old file is held open without delete sharing: the temporary
    // cannot be renamed over it.
    const HANDLE held = CreateFileA((dir / "Camp/Summary.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const bool committed = out.Commit();
    CloseHandle(held);
    EXPECT_FALSE(committed);
    EXPECT_EQ(dir.Read("Camp/Summary.dat"), "1 2 3 4 5 6 7 8\r\n");
#else
    // The folder loses its write permission: the temporary cannot be
    // renamed. Root, whom that does not stop, finds the temporary gone
    // (another program took it) instead.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(std::remove((dir / "Camp/Summary.dat.tmp").c_str()), 0);
    } else {
        ASSERT_EQ(chmod((dir / "Camp").c_str(), 0555), 0);
    }
    const bool committed = out.Commit();
    chmod((dir / "Camp").c_str(), 0755);
    EXPECT_FALSE(committed);
    EXPECT_EQ(dir.Read("Camp/Summary.dat"), "1 2 3 4 5 6 7 8\r\n");
#endif
}

// A folder where an optional file belongs (a document, the log book): the
// file is left out from the start, the folder as it was; a state file
// still finds out at its commit.
TEST_F(StateFileTest, AFolderWhereAnOptionalFileBelongsLeavesItOut) {
    dir.Write("Camp/logbook.dat/x", "x");
    StateFile optional;
    optional.SetOptional();
    EXPECT_FALSE(optional.Open("Camp\\logbook.dat"));
    EXPECT_FALSE(optional.OpenAppending("Camp\\logbook.dat"));
    EXPECT_FALSE(optional.Commit());
    StateFile state;
    ASSERT_TRUE(state.Open("Camp\\logbook.dat"));
    state.Write("x\n");
    EXPECT_FALSE(state.Commit());
    EXPECT_EQ(dir.Read("Camp/logbook.dat/x"), "x");
    EXPECT_FALSE(dir.Exists("Camp/logbook.dat.tmp"));
}
