/*
 * Drives one Pacific turn from the command line to the end of the process. StartRun decides
 * whether this is a new campaign, a debriefing or a turn; for a turn, each step fills the
 * TurnState that the following ones read, and PacificProgression finishes the run.
 */
#include "qarn/turn/PacificTurn.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/roster/PilotRecord.h"
#include "qarn/run/RunCodes.h"
#include "qarn/pacific/PacificMission.h"
#include "qarn/turn/DebriefRun.h"
#include "qarn/turn/NewCampaign.h"
#include "qarn/turn/PacificProgression.h"
#include "qarn/turn/TurnDebriefing.h"
#include "qarn/turn/TurnSteps.h"

#include "common/run/RunLog.h"

#include <string>

void LoadPacificTurnMessages(const TurnState& turn) {
    TheMessages.LoadPacific(UiLanguage);
    const PilotRecord& player = turn.roster->rows[0];
    TheMessages.SetMacro("{POINTS}", std::to_string(turn.points).c_str());
    // The mission number serves as the sortie count here; PacificProgression later replaces it
    // with the count in the player's record.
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

void RunPacificTurn(int32_t argc, CommandVector& argv) {
    switch (StartRun(argc, argv)) {
    case RunMode::NewCampaign: RunPacificNewCampaign(argv);
    case RunMode::Debrief: RunDebrief(argv);
    case RunMode::Turn: break;
    }
    TurnState turn;
    ReadTurnState(turn, argc, argv);
    ReadPacificCampaign(turn, StatusRun::Turn);
    // Needs the roster and status already read, and must precede the debriefing, whose texts use
    // these placeholders.
    LoadPacificTurnMessages(turn);
    TurnDebriefing(turn);
    // Does not return, so nothing placed after it would run.
    PacificProgression(turn, Zemt_Mission);
}
