#include "qarn/turn/PacificTurn.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"

namespace {

constexpr int32_t kMostSortiesFlown = 8;

// Step 6 in the Pacific: the day's sortie must lie in 0..8, and the status
// written at the war's end (mission "last.mis") ends the turn at once.
void CheckPacificStatus(TurnState& turn) {
    if (turn.status.sortie < 0 || turn.status.sortie > kMostSortiesFlown) {
        LogFormat("Wrong number of flown missions: %d\n", static_cast<int>(turn.status.sortie));
        FatalError();
    }
    if (turn.status.missionDate != 0) return;
    DropLastCampaignLine(turn.campaignDir.c_str());
    LogLine("\nCampaign Finalized OK\n");
    EndTurn(QarnExit::WarOver);
}

}  // namespace

void RunPacificTurn(int32_t argc, CommandVector& argv) {
    StartRun();
    switch (ModeOf(argc, argv)) {
    case RunMode::NewCampaign:
        LogFormat("Qarn: new Pacific campaign (%s %s) not started: the new campaign is not built yet\n", argv[1], argv[2]);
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
    CheckPacificStatus(turn);
    ClassifyPlayerPlane(turn);
    ReadTurnConf(turn);
    ReadTurnRoster(turn);
    CreateTurnRecords(turn);

    // The Pacific war database and everything after it continue from here
    // once they are built.
    LogText("Qarn: Pacific campaign turn stops before reading the war database: the Pacific war database is not "
            "built yet; no campaign file was changed\n");
    ClearPlaneClassCache();
    FreeMessageTables();
}
