// The debrief run: right after a mission the simulator runs Qarn with
// "debrief", the campaign folder, two numbers (the second the mission's
// score), the rank and an output file, to get the text it shows the player:
// the European debriefing or the Pacific after-action report.
//
// The run reads what a turn reads but changes no state of the campaign: it
// writes the output file (whole or not at all), the log and, in the
// Pacific, the campaign's "Summary.txt"; "status.dat", "campaign.ini",
// "Squadron.dat", "Damage.dat" and the rest stay as they were.
#pragma once

#include "common/run/CommandLine.h"

// Runs the debriefing of the command line's six words in the run's theatre
// and ends the process: exit code 0 when written, and in Europe also for a
// missing event log, a wrong nation folder and wrong dates (which are fatal
// in the Pacific); a missing "status.dat" or "conf.dat" is fatal.
[[noreturn]] void RunDebrief(CommandVector& argv);
