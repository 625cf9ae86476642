#include "qarn/turn/EuropeTurn.h"

#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/NewCampaign.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <string>

namespace {

// Step 11: the campaign's war database at the status date (the mission date
// when the status date is 0) with the mission balance, then the damage
// database at the mission date and the kill summary.
void ReadCampaign(TurnState& turn) {
    turn.context = NewCampaignContext();
    CopyText(turn.context->campaignDir, turn.campaignDir.c_str());
    const std::string database = "Qarn\\" + turn.status.campaign + ".DB";
    ReadDB(*turn.context, database.c_str(), turn.ReadDate(), MissionBalance);
    turn.damage->Read(turn.campaignDir.c_str(), turn.status.missionDate);
    turn.kills->Read(turn.campaignDir.c_str());
}

}  // namespace

void RunEuropeTurn(int32_t argc, CommandVector& argv) {
    if (StartRun(argc, argv) == RunMode::NewCampaign) RunEuropeNewCampaign(argv);
    TurnState turn;
    ReadTurnState(turn, argc, argv);
    ReadCampaign(turn);

    // The special start, the message tables, the debriefing and the next
    // mission continue from here once they are built.
    LogText("Qarn: campaign turn stops after reading the campaign: the debriefing and the next mission are not "
            "built yet; no campaign file was changed\n");
    ClearPlaneClassCache();
    FreeMessageTables();
}
