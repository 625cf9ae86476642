#include "qarn/run/TurnCommit.h"

#include "qarn/records/Documents.h"
#include "qarn/records/Logbook.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"

#include "common/files/FileCommit.h"
#include "common/run/RunLock.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The data folder, whose files every campaign's turns write: the hall of
// fame, the Pacific war's last debriefing. It is locked too.
const char kDataFolder[] = "Qarn\\";
const char kLockName[] = "Qarn.lock";

CommitPlace PlaceOf(const std::string& campaignDir) {
    return CommitPlace{campaignDir, kDataFolder, {"HallOfFame.txt", "debrifing.txt"}};
}

// What the start found, until the run's log is opened.
Recovery recovered = Recovery::kNothing;
RecoveryReport report;
bool said = true;
std::vector<std::string> leftAtStart;
// What the turn consumes, for its journal; the code it ends with follows
// this mark there.
std::string consumed;
const char kExitMark[] = " exit ";

void LogLeftOutFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) LogLeftOut(file);
}

// SettleDataFolder as a run of that campaign folder ("" for none) does it.
void SettleDataFolderFor(const std::string& campaignDir) {
    RecoveryReport settled;
    const Recovery what = SettleSharedFolder(PlaceOf(campaignDir), settled);
    LogSettled(settled);
    LogLeftOutFiles(LeftOutFiles());
    if (what != Recovery::kNothing) StopForRecovery(what, settled.file);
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

void SettleDataFolderFirst(const std::string& campaignDir) {
    LockDataFolder();
    SettleDataFolderFor(campaignDir);
    // Let go before the campaign folder is locked: always that one first.
    UnlockRunFolder(kDataFolder, kLockName);
}

void HoldDataFolder() {
    LockDataFolder();
    // Other careers' runs may have committed changes of its files since the
    // start: they are put in place before this run reads them.
    SettleDataFolder();
}

bool IsCampaignLockName(const char* name) { return name && ascii::EqualNoCase(name, kLockName); }

void RecoverTurnFiles(const char* campaignDir) {
    recovered = RecoverFiles(PlaceOf(campaignDir ? campaignDir : ""), report);
    leftAtStart = LeftOutFiles();
    said = false;
}

void LogRecoveredTurn() {
    if (said) return;
    said = true;
    LogSettled(report);
    LogLeftOutFiles(leftAtStart);
    leftAtStart.clear();
    switch (recovered) {
    case Recovery::kNothing:
        return;
    case Recovery::kFinished:
        LogText("Interrupted run finished\n");
        return;
    default:
        StopForRecovery(recovered, report.file);
    }
}

void ConsumeEventLog(const std::string& path) {
    const std::string signature = FileSignature(path);
    // One that cannot be read now tells nothing.
    consumed = signature == "?" ? std::string() : "event log " + signature;
    if (recovered != Recovery::kFinished || consumed.empty()) return;
    // The turn's record: the log, then the code it ended with.
    const std::string& record = report.consumed;
    const std::string codeMark = consumed + kExitMark;
    if (record.compare(0, codeMark.size(), codeMark) != 0) return;
    const int32_t code = static_cast<int32_t>(std::strtol(record.c_str() + codeMark.size(), nullptr, 10));
    LogText("The event log is debriefed already: nothing changed\n");
    EndTurn(code);
}

void SettleDataFolder() { SettleDataFolderFor(""); }

void BeginTurnCommit(const std::string& campaignDir) {
    Logbook::DropTurnLines();
    BeginFileCommit(PlaceOf(campaignDir));
}

void CommitTurn(int32_t code) {
    if (!FileCommitOpen()) return;
    if (!consumed.empty()) RecordConsumed(consumed + kExitMark + std::to_string(code));
    Logbook::StageTurnLines();
    if (CommitNamesSharedFiles()) HoldDataFolder();
    std::string failed;
    const CommitResult result = CommitFiles(failed);
    LogLeftOutFiles(LeftOutFiles());
    if (result == CommitResult::kDone) {
        Logbook::SayPendingPutIn();
        return;
    }
    LogText("Can't write ");
    LogText(failed.c_str());
    LogText(result == CommitResult::kUnfinished ? ": committed, finished at the next start\n" : "\n");
    FatalError();
}
