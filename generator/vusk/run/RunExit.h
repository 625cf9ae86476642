// How a Vusk run ends: always through the process exit, with a code that
// names the outcome. The server reads the code; the reason is in "Vusk.log".
// The codes are signed 32-bit values; a Linux shell sees their low 8 bits.
#pragma once

#include "platform/PrintfFormat.h"

#include <cstdint>

namespace exitcode {
constexpr int32_t Generated = 0;    // generate mode done, or any failure before work began
constexpr int32_t Debriefed = 1;    // debrief mode done (also with an empty mission list)
constexpr int32_t NoBlueTown = -1;
constexpr int32_t NoRedTown = -2;
constexpr int32_t NoBlueAirfield = -3;
constexpr int32_t NoRedAirfield = -4;
constexpr int32_t WrongTargetSide = -5;
constexpr int32_t TargetNotFound = -6;
constexpr int32_t CapacityExceeded = -8;
constexpr int32_t BadEventLog = -100;
constexpr int32_t BadStateFile = -101;
constexpr int32_t BadPlayedMission = -102;
constexpr int32_t BadTemplate = -103;   // also: no target left
constexpr int32_t BadDatabase = -105;   // also: unparsable plane list
constexpr int32_t NoPlane = -1000;
constexpr int32_t NoHomeAirfield = -1001;
constexpr int32_t NoDatabase = -1103;
constexpr int32_t NoRedTemplate = -1104;
constexpr int32_t NoBlueTemplate = -1105;

// A run that fails or is refused on the program's own account (another run
// holds its campaign past the wait or a lock file does not open, a journal
// that cannot be finished now, a commit that cannot be written or put in
// place, the program's own checks of conf.dat, a failure once the mission
// is built) changes nothing, and never ends with the code of a finished
// run. (The refusals at the start that end with Generated stay so: the
// command line, conf.ini, a conf.dat that does not open or is not of the
// form, the message file of its language.) A generate run ends with
// the code of campaign state that cannot be used: 0 would tell the server
// that the next mission is written, and it would play the old one again. A
// debrief run ends as any failure before the work: 1 would tell the server
// that the mission is scored.
constexpr int32_t NotGenerated = BadStateFile;
constexpr int32_t NotDebriefed = Generated;
}  // namespace exitcode

// The code of a failure on the program's own account in the run's mode
// (exitcode::NotGenerated or NotDebriefed), set as the mode begins; until
// then exitcode::Generated, as for any failure before the work. The shared
// fatal stop (FatalError of RunLog.h: a state file that is there but cannot
// be read, StateFileRead.h) ends the run with it.
void SetOwnFailureCode(int32_t code);
int32_t OwnFailureCode();

// Ends the process with the code; the caller has logged the reason. Files
// of a commit still open are thrown away (FileCommit.h).
[[noreturn]] void EndRun(int32_t code);

// Logs a printf-style text of the program's own (texts from files go in as
// arguments), then ends the process with the code.
[[noreturn]] void StopRun(int32_t code, const char* format, ...) UX7_PRINTF(2, 3);

// A program or a test can end the run its own way (the handler must not
// return); null restores the process exit.
using EndRunHandler = void (*)(int32_t code);
void SetEndRunHandler(EndRunHandler handler);
