#include "qarn/run/TurnEnd.h"

#include "qarn/run/RunCodes.h"

#include "common/run/RunLog.h"

#include <cstdlib>

void EndTurn(int32_t code) { std::exit(code); }

void RejectTurn() {
    if (PacificTheatre) FatalError();
    EndTurn(QarnExit::Done);
}
