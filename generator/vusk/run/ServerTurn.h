// One run of Vusk between two missions of the server: generate mode (one
// argument, the path of the server's conf.dat) builds the next mission and
// appends it to conf.dat; debrief mode (two arguments, the second the path)
// turns the event log of the mission just played into statistics and
// campaign state. Every run ends the process (RunExit.h).
//
// Either run changes its files all together or none (FileCommit.h of
// generator/common): a debrief run its state files, Warriors.dat, the report
// pages and Parsed.dat; a generate run a new campaign's deletions, the state
// files, the mission file with its briefings and situation texts, and
// conf.dat. Its journal lies in the campaign folder (the working folder's
// files among its entries); both modes first finish a run that was stopped
// after its commit, and only then read conf.dat. The commit is the run's
// last act, and records what the run consumed (LastRun.h): a debrief run on
// the mission and event log debriefed last changes nothing; so does a
// generate run whose mission a run stopped after its commit has appended
// already. Such a run removes the record of the stopped run its start found
// (a journal) as its last act.
//
// One run at a time (RunFolders.h): a run locks the campaign folder, and the
// working folder while it needs it; it waits for a lock another run holds.
// A run that fails or is refused on its own account (a lock held past the
// wait, a journal that cannot be finished, a commit that cannot be written)
// changes nothing and ends with NotGenerated or NotDebriefed (RunExit.h),
// never with the code of a finished run; so does one whose commit cannot be
// put in place ("committed, finished at the next start": the step run again
// finishes it and ends as one that ran).
//
// The working folder holds "conf.ini" and the message files "Vusk\..."; the
// campaign folder, conf.dat's path less its last 8 characters, holds every
// campaign file and "Vusk.log".
#pragma once

#include "common/files/FileCommit.h"
#include "common/run/CommandLine.h"

#include <cstdint>
#include <string>

// The run: argc counts entry 0 of the vector. Never returns.
[[noreturn]] void RunServerTurn(int32_t argc, CommandVector& argv);

namespace mp {
// The text after "eventlog=" in the first line of "conf.ini" that holds it.
// No file or no such line is logged and ends the run with code 0; a path
// too long for the record, with the run's own failure code.
std::string GetEventLogPath();
}  // namespace mp

// conf.dat's path less its last 8 characters (the length of "conf.dat"),
// whatever they are: "camp/myconf.dat" gives "camp/my".
std::string CampaignDirOf(const std::string& confPath);

// "VK(%03.3d)%02.2d" with the byte sum of the campaign folder (each byte a
// signed 8-bit value) modulo 1000 and the mission number.
std::string MakeMissionName(const std::string& campaignDir, int32_t missionNumber);
// Its first part, "VK(%03.3d)".
std::string MissionNameStem(const std::string& campaignDir);

// Where the run's commit keeps its files (FileCommit.h): the campaign folder
// of conf.dat, the working folder with the files every campaign's runs
// write there (Parsed.dat, NewConf.dat, the situation texts), and conf.dat
// as the guard of a campaign reset in place.
CommitPlace RunCommitPlace();

// Deletes History.dat, Losses.dat, Casualties.dat, Airfields.dat and
// Warriors.dat of the campaign folder (at the commit while one is open);
// missing files are passed over.
void ResetCampaignFiles(const std::string& campaignDir);
