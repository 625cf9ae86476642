/*
 * Runs one European campaign step: StartRun's answer chooses a new campaign, a debriefing or a
 * full turn, and the turn's steps then work in sequence on one TurnState.
 */
#include "qarn/turn/EuropeTurn.h"

#include "qarn/database/WarDatabase.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/CampaignStart.h"
#include "qarn/turn/DebriefRun.h"
#include "qarn/turn/NewCampaign.h"
#include "qarn/turn/Progression.h"
#include "qarn/turn/TurnDebriefing.h"
#include "qarn/turn/TurnSteps.h"

#include "common/text/FixedText.h"

#include <string>

void RunEuropeTurn(int32_t argc, CommandVector& argv) {
    switch (StartRun(argc, argv)) {
    // No break follows this call or the next: both roads end the process, so neither runs on into
    // the turn below.
    case RunMode::NewCampaign: RunEuropeNewCampaign(argv);
    case RunMode::Debrief: RunDebrief(argv);
    case RunMode::Turn: break;
    }
    TurnState turn;
    ReadTurnState(turn, argc, argv);
    ReadEuropeCampaign(turn, StatusRun::Turn);

    ChooseSpecialStart(*turn.context);
    LoadCampaignMessages(*turn.context, UiLanguage);
    TurnDebriefing(turn);
    EuropeProgression(turn);
    CommitTurn(QarnExit::Done);
}
