#include "qarn/turn/PacificTurn.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"

void RunPacificTurn(int32_t argc, CommandVector& argv) {
    StartRun(argc, argv);
    TurnState turn;
    ReadTurnState(turn, argc, argv);

    // The Pacific war database and everything after it continue from here
    // once they are built.
    LogText("Qarn: Pacific campaign turn stops before reading the war database: the Pacific war database is not "
            "built yet; no campaign file was changed\n");
    ClearPlaneClassCache();
    FreeMessageTables();
}
