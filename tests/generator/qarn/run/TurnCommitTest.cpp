#include "qarn/run/TurnCommit.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <string>

namespace {

using TurnCommitTest = QarnTest;

// What a start that cannot go on says last in "QarnERROR.log": a finished
// turn whose tidy-up cannot finish is not an undo that failed.
TEST_F(TurnCommitTest, AStartThatCannotGoOnSaysWhy) {
    const std::string copy = "Missions\\campaign\\de\\qarn_b_x\\status.dat.previous";
    const struct {
        Recovery what;
        std::string end;
    } cases[] = {
        {Recovery::kTidyUpFailed, "Interrupted turn finished, its tidy-up not: can't remove " + copy + "\n"},
        {Recovery::kUndoFailed, "Can't write " + copy + "\n"},
        {Recovery::kDamaged, "Damaged commit journal, nothing undone: " + copy + "\n"},
        {Recovery::kJournalMissing, "Copy of an earlier version without its commit journal, nothing undone: " + copy + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        UX7_EXPECT_EXIT(StopForRecovery(c.what, copy), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadLf("QarnERROR.log");
        ASSERT_GE(log.size(), c.end.size()) << log;
        EXPECT_EQ(log.substr(log.size() - c.end.size()), c.end);
    }
}

}  // namespace
