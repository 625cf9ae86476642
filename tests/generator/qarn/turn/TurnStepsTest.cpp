// The reading of a campaign's state that the turn and the debrief run share,
// on the sample installation's European campaign (its new campaign wrote
// status date 30706 and mission date 30705).
#include "qarn/turn/TurnSteps.h"

#include "fixtures/SampleCampaign.h"

#include "qarn/records/DamageDB.h"
#include "qarn/wings/Wings.h"

#include <gtest/gtest.h>

namespace {

class TurnStepsTest : public SampleCampaignTest {
protected:
    // The world entries of "Damage.dat" that the run keeps.
    int32_t DamageKept(StatusRun run) {
        Wings.ResetUsage();
        Wings.Clear();
        TurnState turn;
        turn.campaignDir = kCampaignDir;
        ReadStatus(kCampaignDir, run, "0", turn.status);
        turn.side = 2;
        turn.fighter = true;
        CreateTurnRecords(turn);
        ReadEuropeCampaign(turn, run);
        return turn.damage->worldCount;
    }
};

// A column destroyed on 3 July is kept two days: on the mission's date (5
// July) it still counts, on the status date (6 July) it is gone. The turn
// reads "Damage.dat" at the mission date, the debrief run at the status
// date its war database is read at.
TEST_F(TurnStepsTest, TheDebriefRunReadsDamageAtTheStatusDate) {
    ASSERT_EQ(CampaignFile("status.dat").substr(0, 6), "30706\n");
    DamageDB damage;
    damage.AddEntry("0_Chief", DamageKind::Vehicle, 30703, 1);
    damage.Write(kCampaignDir);
    EXPECT_EQ(DamageKept(StatusRun::Turn), 1);
    EXPECT_EQ(DamageKept(StatusRun::Debrief), 0);
}

}  // namespace
