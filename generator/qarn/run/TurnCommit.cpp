#include "qarn/run/TurnCommit.h"

#include "qarn/records/Documents.h"
#include "qarn/records/Logbook.h"
#include "qarn/turn/NewCampaign.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLock.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include <vector>

namespace {

// The files of the data folder that a turn commits, every campaign's: the
// hall of fame, the Pacific war's last debriefing.
const char kHallOfFame[] = "Qarn\\HallOfFame.txt";
const char kDebriefing[] = "Qarn\\debrifing.txt";
// The data folder is locked too, as its files are every campaign's.
const char kDataFolder[] = "Qarn\\";
const char kLockName[] = "Qarn.lock";

// What the start found, until the run's log is opened.
Recovery recovered = Recovery::kNothing;
std::string recoveryFile;

// Other campaigns whose folder was gone: their changes of the data folder's
// files stay as they stood (RemovedCampaignsSettled).
std::vector<std::string> removedCampaigns;
void LogRemovedCampaigns() {
    for (const std::string& journal : removedCampaigns) {
        LogText("Interrupted run of a deleted campaign left as it stands: ");
        LogLine(journal.c_str());
    }
    removedCampaigns.clear();
}

}  // namespace

namespace {

// Why the run cannot go on with the lock of a folder ("Campaign" or "Data"):
// another run holds it past the wait, or its lock file cannot be opened
// (the file on the next line); "" when it can (held, or no such folder).
std::string LockStop(RunLock lock, const char* which, const std::string& folder) {
    switch (lock) {
    case RunLock::kHeld:
    case RunLock::kNoFolder:
        return std::string();
    case RunLock::kInUse:
        return std::string(which) + " directory in use by another run, nothing changed:\n" + folder + "\n";
    case RunLock::kFailed:
        return std::string(which) + " directory's lock file cannot be opened, nothing changed:\n" + folder + kLockName +
               "\n";
    }
    return std::string();
}

// Takes the data folder for the rest of the run, or the fatal stop.
void LockDataFolder() {
    const std::string text = LockStop(LockRunFolder(kDataFolder, kLockName), "Data", kDataFolder);
    if (text.empty()) return;
    LogText(text.c_str());
    FatalError();
}

}  // namespace

void LockCampaignFolder(const std::string& campaignDir, bool logOpen) {
    // The data folder too, for the start: its files are every campaign's.
    std::string text = LockStop(LockRunFolder(campaignDir, kLockName), "Campaign", campaignDir);
    if (text.empty()) text = LockStop(LockRunFolder(kDataFolder, kLockName), "Data", kDataFolder);
    if (!text.empty()) {
        if (!logOpen) FatalErrorBeforeLog(text.c_str());
        LogText(text.c_str());
        FatalError();
    }
}

void ReleaseDataFolder() {
    UnlockRunFolder(kDataFolder, kLockName);
    TestHoldRunLocks();
}

void SettleDataFolderFirst() {
    LockDataFolder();
    SettleDataFolder();
    // Let go before the campaign folder is locked: always that one first.
    UnlockRunFolder(kDataFolder, kLockName);
}

void HoldDataFolder() {
    LockDataFolder();
    // Other careers' commits may have changed its files since the start:
    // one interrupted there is taken back before this run reads them.
    SettleDataFolder();
}

bool IsCampaignJournal(const std::string& journal) {
    const std::size_t slash = journal.find_last_of("\\/");
    if (slash == std::string::npos || !ascii::EqualNoCase(journal.c_str() + slash + 1, "commit.journal")) {
        return false;
    }
    const std::string folder = journal.substr(0, slash + 1);
    for (std::size_t from = 0; from < folder.size();) {
        std::size_t end = folder.find_first_of("\\/", from);
        if (end == std::string::npos) end = folder.size();
        if (end - from == 2 && folder.compare(from, 2, "..") == 0) return false;
        from = end + 1;
    }
    return IsCampaignFolder(folder);
}

bool IsCampaignLockName(const char* name) { return name && ascii::EqualNoCase(name, kLockName); }

void RecoverTurnFiles(const char* campaignDir) {
    const std::string folder = campaignDir ? campaignDir : "";
    AcceptCampaignJournals(IsCampaignJournal);
    recovered = RecoverFiles(CommitJournalOf(folder), {folder}, {kHallOfFame, kDebriefing}, recoveryFile);
    removedCampaigns = RemovedCampaignsSettled();
}

void LogRecoveredTurn() {
    LogRemovedCampaigns();
    const Recovery what = recovered;
    recovered = Recovery::kNothing;
    switch (what) {
    case Recovery::kNothing:
    case Recovery::kFinished:
        return;
    case Recovery::kUndone:
        LogText("Interrupted turn undone\n");
        return;
    case Recovery::kDamaged:
    case Recovery::kJournalMissing:
    case Recovery::kUndoFailed:
    case Recovery::kTidyUpFailed:
        StopForRecovery(what, recoveryFile);
    }
}

void StopForRecovery(Recovery what, const std::string& file) {
    switch (what) {
    case Recovery::kDamaged:
        // Left as found: a commit of this run would remove the copies it
        // names and write over it (or, another campaign's, build on a shared
        // file its undo may take back).
        LogText("Damaged commit journal, nothing undone: ");
        LogLine(file.c_str());
        break;
    case Recovery::kJournalMissing:
        // Perhaps a turn interrupted while it put its files in place, whose
        // journal was removed: removing the copy would keep half of it, and
        // the turn would count the mission again over it. The copy's name
        // last, where the stop's reason is read.
        LogText("Put the journal back, or mend the campaign by hand as the README says, then run the turn again\n");
        LogText("Copy of an earlier version without its commit journal, nothing undone: ");
        LogLine(file.c_str());
        break;
    case Recovery::kTidyUpFailed:
        // The last turn stands; what is left of its copies and its journal
        // stays for the next start, and no turn builds on them meanwhile (a
        // commit of its own would leave the other copies without a journal).
        LogText("Interrupted turn finished, its tidy-up not: can't remove ");
        LogLine(file.c_str());
        break;
    default:
        // The half-done turn stays for the next start to undo.
        LogText("Can't write ");
        LogLine(file.c_str());
        break;
    }
    FatalError();
}

void SettleDataFolder() {
    AcceptCampaignJournals(IsCampaignJournal);
    std::string file;
    const Recovery settled = SettleSharedFiles({kHallOfFame, kDebriefing}, file);
    removedCampaigns = RemovedCampaignsSettled();
    LogRemovedCampaigns();
    if (settled != Recovery::kNothing) StopForRecovery(settled, file);
}

void BeginTurnCommit(const std::string& campaignDir) {
    Logbook::DropTurnLines();
    BeginFileCommit(CommitJournalOf(campaignDir));
}

void CommitTurn() {
    if (FileCommitOpen()) Logbook::StageTurnLines();
    std::string failed;
    if (CommitFiles(failed)) {
        // As the run names them: with backslashes.
        for (std::string file : LeftOutFiles()) {
            for (char& c : file) c = c == '/' ? '\\' : c;
            LogLeftOut(file);
        }
        Logbook::SayPendingPutIn();
        return;
    }
    LogText("Can't write ");
    LogLine(failed.c_str());
    FatalError();
}
