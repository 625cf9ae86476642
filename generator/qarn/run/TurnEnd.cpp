#include "qarn/run/TurnEnd.h"

#include "qarn/run/RunCodes.h"

#include "common/run/RunLog.h"

#include <cstdlib>

namespace {

EndTurnHandler endTurnHandler = nullptr;

}  // namespace

void SetEndTurnHandler(EndTurnHandler handler) { endTurnHandler = handler; }

void EndTurn(int32_t code) {
    if (endTurnHandler) endTurnHandler(code);
    std::exit(code);
}

void RejectTurn() {
    if (PacificTheatre) FatalError();
    EndTurn(QarnExit::Done);
}
