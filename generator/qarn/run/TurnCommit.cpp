#include "qarn/run/TurnCommit.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLock.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

namespace {

// Shared by every campaign: the hall of fame, the Pacific war's debriefing.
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
    recovered = RecoverFiles(CommitJournalOf(folder), {folder}, {kDataFolder}, recoveryFile);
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
    case Recovery::kUndoFailed:
        // The half-done turn stays for the next start to undo.
        LogText("Can't write ");
        LogLine(recoveryFile.c_str());
        FatalError();
    }
}

void BeginTurnCommit(const std::string& campaignDir) { BeginFileCommit(CommitJournalOf(campaignDir)); }

void CommitTurn() {
    std::string failed;
    if (CommitFiles(failed)) return;
    LogText("Can't write ");
    LogLine(failed.c_str());
    FatalError();
}
