#include "qarn/turn/EuropeTurn.h"

#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"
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
    StartRun();
    switch (ModeOf(argc, argv)) {
    case RunMode::NewCampaign:
        LogFormat("Qarn: new European campaign (%s %s) not started: the new campaign is not built yet\n", argv[1], argv[2]);
        EndTurn(QarnExit::Done);
    case RunMode::Debrief:
        LogText("Qarn: debrief run not done: the debriefing is not built yet\n");
        EndTurn(QarnExit::Done);
    case RunMode::Turn: break;
    }

    TurnState turn;
    OpenEventLog(turn);
    CheckArgumentCount(argc, argv);
    TakeCommandWords(turn, argv);
    ReadTurnStatus(turn, argv[3]);
    ClassifyPlayerPlane(turn);
    ReadTurnConf(turn);
    ReadTurnRoster(turn);
    CreateTurnRecords(turn);
    ReadCampaign(turn);

    // The special start, the message tables, the debriefing and the next
    // mission continue from here once they are built.
    LogText("Qarn: campaign turn stops after reading the campaign: the debriefing and the next mission are not "
            "built yet; no campaign file was changed\n");
    ClearPlaneClassCache();
    FreeMessageTables();
}
