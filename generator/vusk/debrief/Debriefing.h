// Debrief mode's work between reading the campaign and the end of the run:
// the mission just played turned into per-pilot results, statistics, report
// pages and the campaign's state files.
#pragma once

#include "vusk/campaign/CampaignState.h"
#include "vusk/debrief/EventLog.h"

#include <cstdint>

namespace mp {

// The whole debriefing, on the state the campaign database reader filled:
// the state files and Warriors.dat read, the played mission, the event log,
// the score (Parsed.dat), Warriors.dat and the seven report pages, the state
// files written (land: Losses.dat, Airfields.dat; carrier: Status.dat,
// Fleet.dat, Planes.dat). -1, logged, when the event log does not open
// (then nothing more is written, but a carrier battle's Status.dat with its
// convoy bonus); else 0. A played mission that is not there (missing, a
// folder in its place) or cut short ends the run with -102, logged, nothing
// changed.
// Every file is written whole or not at all. 'session', when given, gets the last session of the event log
// that it read (none when it read no log).
int32_t DebriefServerLog(CampaignState& state, const char* eventLogPath, const char* playedMissionPath,
                         EventLogSession* session = nullptr);

}  // namespace mp
