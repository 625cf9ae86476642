#include "qarn/turn/PacificTurn.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/DebriefRun.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"

void RunPacificTurn(int32_t argc, CommandVector& argv) {
    if (StartRun(argc, argv) == RunMode::Debrief) RunDebrief(argv);
    TurnState turn;
    ReadTurnState(turn, argc, argv);
    ReadPacificCampaign(turn);

    // The message tables, the debriefing and the next mission continue from
    // here once the Pacific mission builder is built.
    LogText("Qarn: Pacific campaign turn stops after reading the campaign: the debriefing and the next mission are "
            "not built yet; no campaign file was changed\n");
    ClearPlaneClassCache();
    FreeMessageTables();
}
