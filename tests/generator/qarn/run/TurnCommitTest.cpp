/*
 * Checks that StopForRecovery ends the process with code 1 for four Recovery values, and that
 * QarnERROR.log then closes with the message for that value and the file it concerns.
 */
#include "qarn/run/TurnCommit.h"

#include "common/run/RunLog.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <string>

namespace {

using TurnCommitTest = QarnTest;

// What a start that cannot go on says last in "QarnERROR.log", the file it
// is about at the end.
TEST_F(TurnCommitTest, AStartThatCannotGoOnSaysWhy) {
    const std::string journal = "Missions\\campaign\\de\\qarn_b_x\\commit.journal";
    const std::string file = "Missions\\campaign\\de\\qarn_b_x\\status.dat";
    const struct {
        Recovery what;
        std::string file;
        std::string end;
    } cases[] = {
        {Recovery::kOldFormat, journal,
         "Commit journal of an earlier version: run the step once with the version that wrote it, nothing changed: " +
             journal + "\n"},
        {Recovery::kDamaged, journal, "Damaged commit journal, nothing changed: " + journal + "\n"},
        {Recovery::kUnreadable, journal, "Can't read " + journal + ": nothing changed\n"},
        {Recovery::kUnfinished, file, "Can't write " + file + ": an interrupted run's commit, finished at the next start\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        UX7_EXPECT_EXIT(StopForRecovery(c.what, c.file), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadLf("QarnERROR.log");
        // The log may hold more before the message, so only its end is compared. A log shorter
        // than the message has to stop the test here, since the unsigned subtraction below would
        // wrap round and substr would throw.
        ASSERT_GE(log.size(), c.end.size()) << log;
        EXPECT_EQ(log.substr(log.size() - c.end.size()), c.end);
    }
}

}  // namespace
