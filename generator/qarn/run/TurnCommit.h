// A campaign turn changes its files all together or not at all (FileCommit.h
// of generator/common): every file it writes waits beside its target until
// the turn's end commits them, and a turn interrupted on the way is undone at
// the next start. The journal lies in the campaign folder; the files of the
// data folder "Qarn\" that a turn writes (the hall of fame, the war's last
// debriefing) go with the rest.
//
// One run at a time on a campaign (RunLock.h of generator/common): a turn,
// a debrief run and a new campaign lock the campaign folder before they read
// or empty the campaign, until the process ends; the data folder "Qarn\",
// whose files every campaign shares, only while they recover or settle its
// files at their start, and from their first read of a shared file (the
// hall of fame, the war's last debriefing) to the end (HoldDataFolder). The
// campaign folder is always locked first.
#pragma once

#include "common/files/FileCommit.h"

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
// (waiting as LockCampaignFolder does, and stopping as it does)
// for the rest of the run, and settles other careers' interrupted changes
// of its files (SettleDataFolder; a run that holds it already only
// settles).
void HoldDataFolder();
// True for the name of the lock file, which a new campaign does not delete.
bool IsCampaignLockName(const char* name);
// True when 'journal' (a path as an owner file in the data folder names it)
// is a campaign's journal: "commit.journal" in a folder IsCampaignFolder
// takes (under "Missions\campaign\", inside the working folder, no link
// below it).
bool IsCampaignJournal(const std::string& journal);

// At the start of a run on a campaign folder (a contained name, with its
// trailing backslash): an interrupted turn is undone, and new versions left
// by a turn that stopped are removed.
void RecoverTurnFiles(const char* campaignDir);
// Once the run's log is open: "Interrupted turn undone" when there was one,
// and the fatal stop (StopForRecovery) when the start found a damaged
// journal or a copy without its journal, or the undo or the tidy-up could
// not finish.
void LogRecoveredTurn();
// The fatal stop of a start that changed nothing, or could not finish its
// undo: "Damaged commit journal, nothing undone: " and the journal (or
// another campaign's journal or owner file in the data folder); "Put the
// journal back, or mend the campaign by hand as the README says, then run
// the turn again", then "Copy of an earlier version without its commit
// journal, nothing undone: " and the copy as the last line; for a finished
// turn whose tidy-up cannot remove a file, "Interrupted turn finished, its
// tidy-up not: can't remove " and the file; else "Can't write " and the
// path.
[[noreturn]] void StopForRecovery(Recovery what, const std::string& file);
// Other campaigns' interrupted changes of the data folder's files are
// settled (SettleSharedFiles of FileCommit.h), or the fatal stop as at a
// turn's start (StopForRecovery).
void SettleDataFolder();
// For a new campaign whose folder is not there yet (perhaps a deleted
// career's, whose interrupted commit left a change of the data folder's
// files): the data folder's files settled first, as SettleDataFolder does,
// while that folder is still a deleted campaign's. The data folder is held
// only meanwhile.
void SettleDataFolderFirst();
// From here on the turn's files wait for CommitTurn.
void BeginTurnCommit(const std::string& campaignDir);
// Puts the turn's files in place, the logbook's lines of the turn among
// them (Logbook::StageTurnLines). A file that could not be written, or a
// commit that failed, changes nothing: "Can't write " and the path, and the
// fatal stop. A document or the logbook that the commit left out is said
// (LogLeftOut of Documents.h). Does nothing when no commit is open.
void CommitTurn();
