#include "qarn/run/TurnCommit.h"

#include "qarn/records/Logbook.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLock.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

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

}  // namespace

void LockCampaignFolder(const std::string& campaignDir, bool logOpen) {
    // The data folder too: its files are every campaign's.
    std::string text;
    if (LockRunFolder(campaignDir, kLockName) == RunLock::kInUse) {
        text = "Campaign directory in use by another run, nothing changed:\n" + campaignDir + "\n";
    } else if (LockRunFolder(kDataFolder, kLockName) == RunLock::kInUse) {
        text = std::string("Data directory in use by another run, nothing changed:\n") + kDataFolder + "\n";
    }
    if (!text.empty()) {
        if (!logOpen) FatalErrorBeforeLog(text.c_str());
        LogText(text.c_str());
        FatalError();
    }
    TestHoldRunLocks();
}

bool IsCampaignLockName(const char* name) { return name && ascii::EqualNoCase(name, kLockName); }

void RecoverTurnFiles(const char* campaignDir) {
    const std::string folder = campaignDir ? campaignDir : "";
    recovered = RecoverFiles(CommitJournalOf(folder), {folder}, {kHallOfFame, kDebriefing}, recoveryFile);
}

void LogRecoveredTurn() {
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
        // Left as found: a commit of this run would remove the copies it
        // names and write over it.
        LogText("Damaged commit journal, nothing undone: ");
        LogLine(recoveryFile.c_str());
        FatalError();
    case Recovery::kJournalMissing:
        // Perhaps a turn interrupted while it put its files in place, whose
        // journal was removed: removing the copy would keep half of it, and
        // the turn would count the mission again over it.
        LogText("Copy of an earlier version without its commit journal, nothing undone: ");
        LogLine(recoveryFile.c_str());
        LogText("Put the journal back, or put every such copy back over its file and remove the files the "
                "interrupted turn created, then run the turn again\n");
        FatalError();
    case Recovery::kUndoFailed:
        // The half-done turn stays for the next start to undo.
        LogText("Can't write ");
        LogLine(recoveryFile.c_str());
        FatalError();
    }
}

void BeginTurnCommit(const std::string& campaignDir) {
    Logbook::DropTurnLines();
    BeginFileCommit(CommitJournalOf(campaignDir));
}

void CommitTurn() {
    if (FileCommitOpen()) Logbook::StageTurnLines();
    std::string failed;
    if (CommitFiles(failed)) return;
    LogText("Can't write ");
    LogLine(failed.c_str());
    FatalError();
}
