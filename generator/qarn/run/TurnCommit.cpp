#include "qarn/run/TurnCommit.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLog.h"

namespace {

// Shared by every campaign: the hall of fame, the Pacific war's debriefing.
const char kDataFolder[] = "Qarn\\";

// What the start found, until the run's log is opened.
Recovery recovered = Recovery::kNothing;
std::string recoveryFile;

}  // namespace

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
