// A campaign turn (and a new campaign) changes its files all together or
// not at all (FileCommit.h of generator/common): every file it writes waits
// beside its target until the turn's end commits them, and a turn stopped
// after its commit is finished at the next start. The journal lies in the
// campaign folder; a turn that changes the hall of fame, which other careers
// read, leaves a notice beside it in the data folder "Qarn\" until it is in
// place. The war's last debriefing "Qarn\debrifing.txt" is a file of the
// journal that only the campaign's own runs put in place.
//
// One run at a time on a campaign (RunLock.h of generator/common): a turn,
// a debrief run and a new campaign lock the campaign folder before they read
// or empty the campaign, until the process ends; the data folder "Qarn\",
// whose files every campaign shares, only while they recover at their start,
// and from their first read of a shared file (the hall of fame, the war's
// last debriefing) to the end (HoldDataFolder). The campaign folder is
// always locked first.
#pragma once

#include "common/files/FileCommit.h"

#include <cstdint>
#include <string>

// Locks the campaign folder (a contained name with its trailing backslash)
// for the rest of the run, then the data folder for the start (until
// ReleaseDataFolder). A lock another run holds is waited for (RunLock.h);
// one held past the wait stops this run, nothing changed: "Campaign
// directory in use by another run, nothing changed:" and the folder (or
// "Data directory ..." and "Qarn\"), and the fatal stop (before the run's
// log is opened, 'logOpen' false, the one that leaves the running run's
// logs alone: FatalErrorBeforeLog). So does a lock file that cannot be
// opened in a folder that is there: "Campaign directory's lock file cannot
// be opened, nothing changed:" (or "Data directory's ...") and the lock
// file. A folder that is not there is not locked: the run meets what it
// always met there.
void LockCampaignFolder(const std::string& campaignDir, bool logOpen);
// The start has recovered the campaign and settled the data folder: the
// data folder goes for other campaigns' runs (the test hook of RunLock.h
// holds the run here, its campaign folder held).
void ReleaseDataFolder();
// Before the run's first read of a file of the data folder: locks it again
// (waiting as LockCampaignFolder does, and stopping as it does) for the rest
// of the run, and settles the notices there (SettleNotices of FileCommit.h:
// a hall of fame that a career's run committed goes in place first). A run
// that holds it already does nothing.
void HoldDataFolder();
// For a new campaign whose folder is not there yet: the data folder's lock
// is taken and let go (stopping as LockCampaignFolder does), so that a run
// that cannot take it stops before it makes the folder.
void TryDataFolder();
// True for the name of the lock file, which a new campaign does not delete.
bool IsCampaignLockName(const char* name);
// At the start of a run on a campaign folder (a contained name, with its
// trailing backslash): the campaign's journal is finished (RecoverFiles of
// FileCommit.h), the data folder's notices settled, and new versions left by
// a run stopped before its commit removed.
void RecoverTurnFiles(const char* campaignDir);
// The same for a new campaign over a career (RecoverReplacedCampaign): the
// old career's journal is not finished (its files go), only its notice
// settled; a damaged one does not stop the run.
void RecoverReplacedCareer(const char* campaignDir);
// Once the run's log is open: what the start did ("Interrupted run
// finished"; void notices removed, files left out by the journal it
// finished, said as the run that wrote it says them: LogLeftOut of
// Documents.h), and the fatal stop (StopForRecovery of RunLog.h) when it
// could not go on.
void LogRecoveredTurn();
// The turn consumes the event log 'path': when the start found the record
// of a turn on the same log (one stopped after its commit, or whose end
// failed), the run ends as that turn ended, "The event log is debriefed already:
// nothing changed" and the turn's exit code, the record removed last
// (EndAsRecorded); else the log's signature goes into the turn's journal. A
// log that cannot be read for its signature stops the run, nothing changed.
void ConsumeEventLog(const std::string& path);
// The kinds of run whose commit the journal records.
extern const char kTurnRun[];
extern const char kNewCampaignRun[];
// From here on the run's files wait for CommitTurn ('kind': kTurnRun or
// kNewCampaignRun).
void BeginTurnCommit(const std::string& campaignDir, const char* kind);
// Commits the turn's files, the logbook's lines of the turn among them
// (Logbook::StageTurnLines), the data folder held when it writes its files.
// A file that could not be written, or a commit refused, changes nothing:
// "Can't write " and the path, and the fatal stop; one that could not be put
// in place after the commit: "Can't write " and the path, ": committed,
// finished at the next start", and the fatal stop. A document or the
// logbook that the commit left out is said (LogLeftOut of Documents.h). Does
// nothing when no commit is open. 'code' is the exit code the run ends with
// once committed (EndTurn, which removes the turn's journal last): the
// journal keeps it with the event log consumed, for a retry.
void CommitTurn(int32_t code);
// The same at a career's last turn (the European last mission, the Pacific
// war's end), whose logbook lines no later turn would put in: the logbook
// is left out only when it cannot be written at all (Logbook::
// StageTurnLines).
void CommitCareerEnd(int32_t code);
