#include "qarn/run/TurnEnd.h"

#include "qarn/run/RunCodes.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLog.h"

#include <cstdlib>

namespace {

EndTurnHandler endTurnHandler = nullptr;

}  // namespace

void SetEndTurnHandler(EndTurnHandler handler) { endTurnHandler = handler; }

void EndTurn(int32_t code) {
    // What the turn has not committed (CommitTurn) stays as it was.
    AbandonFiles();
    // The last act: a run stopped before it is known by its journal.
    if (!EndRunLogged()) FatalError();
    if (endTurnHandler) endTurnHandler(code);
    std::exit(code);
}

void RejectTurn() {
    if (PacificTheatre) FatalError();
    EndTurn(QarnExit::Done);
}
