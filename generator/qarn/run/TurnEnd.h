// How a Qarn turn ends on its own (the fatal stop is FatalError of
// common/run/RunLog.h).
#pragma once

#include <cstdint>

// Qarn's exit codes: 0 a finished step (and the European driver's rejected
// command lines, dates and files), 1 every fatal stop, 2 a Pacific turn run
// after the war has ended. A Linux shell sees the low 8 bits.
namespace QarnExit {
constexpr int32_t Done = 0;
constexpr int32_t Fatal = 1;
constexpr int32_t WarOver = 2;
}  // namespace QarnExit

// Ends the process with the code; the caller has logged why. Files of the
// turn not yet committed (TurnCommit.h) are thrown away.
[[noreturn]] void EndTurn(int32_t code);

// A program or a test can end the turn its own way (the handler must not
// return); null restores the process exit.
using EndTurnHandler = void (*)(int32_t code);
void SetEndTurnHandler(EndTurnHandler handler);

// A rejected command line, event log, nation directory or date: the European
// driver ends quietly with code 0, the Pacific driver takes the fatal stop.
[[noreturn]] void RejectTurn();
