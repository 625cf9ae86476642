#include "qarn/run/TurnCommit.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLog.h"

namespace {

const char kDataFolder[] = "Qarn\\";

}  // namespace

void RecoverTurnFiles(const char* campaignDir) {
    const std::string folder = campaignDir ? campaignDir : "";
    if (RecoverFiles(CommitJournalOf(folder), {folder, kDataFolder})) LogText("Interrupted turn undone\n");
}

void BeginTurnCommit(const std::string& campaignDir) { BeginFileCommit(CommitJournalOf(campaignDir)); }

void CommitTurn() {
    std::string failed;
    if (CommitFiles(failed)) return;
    LogText("Can't write ");
    LogLine(failed.c_str());
    FatalError();
}
