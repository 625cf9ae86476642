#include "qarn/turn/PacificTurn.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/roster/PilotRecord.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/DebriefRun.h"
#include "qarn/turn/PacificProgression.h"
#include "qarn/turn/TurnDebriefing.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"

#include <string>

namespace {

// The builder of the next mission. The Pacific mission builder is not built
// yet: until it is, the turn stops after reading the campaign, before
// anything is written.
constexpr PacificBuilder kBuilder = nullptr;

// The message table of the Pacific and the placeholders of the player's
// record that the briefings and reports name.
void LoadMessages(const TurnState& turn) {
    TheMessages.LoadPacific(UiLanguage);
    const PilotRecord& player = turn.roster->rows[0];
    TheMessages.SetMacro("{POINTS}", std::to_string(turn.points).c_str());
    TheMessages.SetMacro("{SORTIES}", std::to_string(turn.missionNumber).c_str());
    TheMessages.SetMacro("{AKILLS}", std::to_string(player.kills).c_str());
    TheMessages.SetMacro("{GKILLS}", std::to_string(player.ground).c_str());
    TheMessages.SetMacro("{PLANE}", turn.status.planeKey.c_str());
    Calendar calendar;
    calendar.SetDate(turn.status.missionDate);
    TheMessages.SetMacro("{DATE}", calendar.DateText());
    TheMessages.SetMacro("{FIRSTNAME}", player.firstName);
    TheMessages.SetMacro("{LASTNAME}", player.lastName);
    TheMessages.SetMacro("{RANK}", RankKey(turn.side, player.rank).c_str());
    TheMessages.SetMacro("{FULLRANK}", FullRankKey(turn.side, player.rank).c_str());
}

}  // namespace

void RunPacificTurn(int32_t argc, CommandVector& argv) {
    if (StartRun(argc, argv) == RunMode::Debrief) RunDebrief(argv);
    TurnState turn;
    ReadTurnState(turn, argc, argv);
    ReadPacificCampaign(turn);
    if (!kBuilder) {
        LogText("Qarn: Pacific campaign turn stops after reading the campaign: the Pacific mission builder is not "
                "built yet; no campaign file was changed\n");
        ClearPlaneClassCache();
        FreeMessageTables();
        return;
    }
    LoadMessages(turn);
    TurnDebriefing(turn);
    PacificProgression(turn, kBuilder);
}
