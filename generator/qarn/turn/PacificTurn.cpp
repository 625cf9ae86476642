#include "qarn/turn/PacificTurn.h"

#include "qarn/database/PacificDatabase.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/TurnSteps.h"

#include "common/files/DataName.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <string>

namespace {

// A US Army campaign over Japan flies from no base of its own and goes on
// whatever sites it holds (JapanRaid).
bool JapanRaid(const TurnState& turn) {
    return turn.status.campaign.find("Japan") != std::string::npos && Service == ServiceNo::AirArm &&
           Nation == NationNo::UnitedStates;
}

// Step 11: the war database in which the last mission was flown (the second
// database of "status.dat" when it names one) at the status date (the
// mission date when the status date is 0) with the mission balance, then
// the damage database at the mission date and the kill summary.
void ReadCampaign(TurnState& turn) {
    turn.context = NewCampaignContext();
    CopyText(turn.context->campaignDir, turn.campaignDir.c_str());
    turn.context->side = turn.side;
    const std::string& name = turn.status.secondDb.empty() ? turn.status.campaign : turn.status.secondDb;
    const std::string database = "Qarn\\" + name + ".DB";
    RequireContainedName(database.c_str());
    LogLine("4");
    ReadPacificDB(*turn.context, database.c_str(), turn.ReadDate(), MissionBalance, JapanRaid(turn),
                  turn.carrierBorne, turn.fighter);
    LogLine("5");
    SortiesPerDay = turn.context->sorties;
    turn.damage->Read(turn.campaignDir.c_str(), turn.status.missionDate);
    turn.kills->Read(turn.campaignDir.c_str());
    LogLine("6");
}

}  // namespace

void RunPacificTurn(int32_t argc, CommandVector& argv) {
    StartRun(argc, argv);
    TurnState turn;
    ReadTurnState(turn, argc, argv);
    ReadCampaign(turn);

    // The message tables, the debriefing and the next mission continue from
    // here once they are built.
    LogText("Qarn: Pacific campaign turn stops after reading the campaign: the debriefing and the next mission are "
            "not built yet; no campaign file was changed\n");
    ClearPlaneClassCache();
    FreeMessageTables();
}
