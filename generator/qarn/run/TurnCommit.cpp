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
// fame (which other careers read: through a notice), the Pacific war's last
// debriefing. It is locked too.
const char kDataFolder[] = "Qarn\\";
const char kLockName[] = "Qarn.lock";

CommitPlace PlaceOf(const std::string& campaignDir) {
    CommitPlace place{campaignDir, kDataFolder, {"HallOfFame.txt", "debrifing.txt"}, {"HallOfFame.txt"}};
    // The files a campaign's runs write in its folder ('#': digits): the
    // missions ("<date>.mis", Pacific "<date>-<sortie>.mis") and their
    // briefings, the state files, the roster, the records and documents.
    place.campaignFiles = {"#.mis", "#.properties", "#-#.mis", "#-#.properties", "last.mis", "last.properties",
                           "status.dat", "campaign.ini", "info.properties", "conf.dat", "Squadron.dat",
                           "Archive.dat", "DeadAces.dat", "kills.dat", "Damage.dat", "Summary.dat", "logbook.dat",
                           "logbook.pending", "Documents.dat", "WarDiary.txt", "AirKills.txt", "Summary.txt",
                           "Personnel.txt", "HallOfFame.txt"};
    place.noticeCampaigns = "Missions\\campaign\\";
    return place;
}

// What the start found, until the run's log is opened.
Recovery recovered = Recovery::kNothing;
RecoveryReport report;
bool said = true;
std::vector<LeftOutFile> leftAtStart;
// The run's kind and what it consumes, for its journal.
const char* runKind = kTurnRun;
std::string consumed;
// The data folder is held from HoldDataFolder to the run's end.
bool dataFolderHeld = false;

void LogLeftOutFiles(const std::vector<LeftOutFile>& files) {
    for (const LeftOutFile& file : files) LogLeftOut(file.file, LeftOutBy::kWrite, file.named);
}

void Recovered(Recovery result) {
    recovered = result;
    leftAtStart = LeftOutFilesNamed();
    said = false;
}

}  // namespace

const char kTurnRun[] = "turn";
const char kNewCampaignRun[] = "new campaign";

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
    RunLock lock = LockRunFolder(campaignDir, kLockName);
    std::string text = LockStop(lock, "Campaign", campaignDir);
    if (text.empty()) {
        lock = LockRunFolder(kDataFolder, kLockName);
        text = LockStop(lock, "Data", kDataFolder);
    }
    if (!text.empty()) {
        // Another run that holds a folder may be writing "Qarn.log".
        if (!logOpen) FatalErrorBeforeLog(text.c_str(), lock == RunLock::kInUse);
        LogText(text.c_str());
        FatalError();
    }
}

void ReleaseDataFolder() {
    UnlockRunFolder(kDataFolder, kLockName);
    dataFolderHeld = false;
    TestHoldRunLocks();
}

void HoldDataFolder() {
    if (dataFolderHeld) return;
    LockDataFolder();
    dataFolderHeld = true;
    // Other careers' runs may have committed a hall of fame since the start:
    // it goes in place before this run reads it.
    RecoveryReport settled;
    const Recovery what = SettleNotices(PlaceOf(""), settled);
    LogSettled(settled);
    LogLeftOutFiles(LeftOutFilesNamed());
    if (what != Recovery::kNothing) StopForRecovery(what, settled.file);
}

void TryDataFolder() {
    LockDataFolder();
    // Let go before the campaign folder is locked: always that one first.
    UnlockRunFolder(kDataFolder, kLockName);
}

bool IsCampaignLockName(const char* name) { return name && ascii::EqualNoCase(name, kLockName); }

void RecoverTurnFiles(const char* campaignDir) {
    Recovered(RecoverFiles(PlaceOf(campaignDir ? campaignDir : ""), report));
}

void RecoverReplacedCareer(const char* campaignDir) {
    Recovered(RecoverReplacedCampaign(PlaceOf(campaignDir ? campaignDir : ""), report));
}

void LogRecoveredTurn() {
    if (said) return;
    said = true;
    LogSettled(report);
    LogLeftOutFiles(leftAtStart);
    leftAtStart.clear();
    switch (recovered) {
    case Recovery::kNothing:
    case Recovery::kRecorded:
        return;
    case Recovery::kFinished:
        LogText("Interrupted run finished\n");
        return;
    default:
        StopForRecovery(recovered, report.file);
    }
}

void ConsumeEventLog(const std::string& path) {
    consumed = "event log " + FileSignature(path);
    const bool record = recovered == Recovery::kFinished || recovered == Recovery::kRecorded;
    if (!record || report.kind != kTurnRun || report.consumed != consumed) return;
    LogText("The event log is debriefed already: nothing changed\n");
    EndAsRecorded();
    EndTurn(report.code);
}

void BeginTurnCommit(const std::string& campaignDir, const char* kind) {
    Logbook::DropTurnLines();
    runKind = kind;
    BeginFileCommit(PlaceOf(campaignDir));
}

namespace {

void Commit(int32_t code, bool careerEnds) {
    if (!FileCommitOpen()) return;
    RecordConsumed(runKind, consumed, code);
    Logbook::StageTurnLines(careerEnds);
    if (CommitNamesSharedFiles()) HoldDataFolder();
    std::string failed;
    const CommitResult result = CommitFiles(failed);
    LogLeftOutFiles(LeftOutFilesNamed());
    if (result == CommitResult::kDone) {
        Logbook::SayPendingPutIn();
        return;
    }
    LogText("Can't write ");
    LogText(failed.c_str());
    LogText(result == CommitResult::kUnfinished ? ": committed, finished at the next start\n" : "\n");
    FatalError();
}

}  // namespace

void CommitTurn(int32_t code) { Commit(code, false); }

void CommitCareerEnd(int32_t code) { Commit(code, true); }
