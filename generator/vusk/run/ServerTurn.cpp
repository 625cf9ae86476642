#include "vusk/run/ServerTurn.h"

#include "vusk/campaign/CampaignDatabase.h"
#include "vusk/campaign/CampaignState.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/debrief/Debriefing.h"
#include "vusk/debrief/EventLog.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/Calendar.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/Briefing.h"
#include "vusk/mission/CarrierMission.h"
#include "vusk/mission/LandMission.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/LastRun.h"
#include "vusk/run/RunExit.h"
#include "vusk/run/RunFolders.h"
#include "vusk/run/VuskLog.h"

#include "common/files/FileCommit.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunClock.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include "platform/PathResolve.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kConfNameLength = 8;  // "conf.dat"

// Opens conf.dat; a path that does not open ends the run with code 0, as a
// failure before any work; one too short or too long to give a folder, or a
// file that is there but cannot be opened now (StateFileRead.h), with the
// run's own failure code: 0 would tell the server that a mission is written
// or scored. The campaign folder comes from the path.
std::FILE* OpenConf(const char* path) {
    std::FILE* file = OpenStateFileOrStop(path);
    if (!file) {
        LogText("Can't open ");
        LogLine(path);
        EndRun(exitcode::Generated);
    }
    const std::size_t length = std::strlen(path);
    if (length < kConfNameLength || length > ServerConf::kMaxPath) {
        std::fclose(file);
        LogText(length < kConfNameLength ? "conf.dat path too short: " : "conf.dat path too long: ");
        LogLine(path);
        EndRun(OwnFailureCode());
    }
    TheConf.confPath = path;
    TheConf.campaignDir = CampaignDirOf(path);
    return file;
}

// A new campaign state filled by the database reader of the run's kind. The
// run's date must be a day of the campaign calendar (65 to 50806), the only
// dates that History.dat reads back: a conf.dat day outside it (a year
// written whole, 19420615) would be closed into a History.dat that stops
// every later run. Such a day is refused as conf.dat's faults are, with the
// run's own failure code.
std::unique_ptr<mp::CampaignState> ReadCampaign() {
    if (TheConf.currentDate < mp::kFirstDate || TheConf.currentDate > mp::kLastDate) {
        LogFormat("Wrong date in conf.dat: %d\n", static_cast<int>(TheConf.currentDate));
        EndRun(OwnFailureCode());
    }
    auto state = std::make_unique<mp::CampaignState>();
    if (TheConf.carrierBattle) {
        mp::ReadCarrierDB(*state, TheConf.databaseName.c_str(), TheConf.currentDate);
    } else {
        mp::ReadCampaignDB(*state, TheConf.databaseName.c_str(), TheConf.currentDate);
    }
    return state;
}

}  // namespace

namespace {


// The optional files the last commit or start left out.
void LogLeftOut() {
    for (const LeftOutFile& file : LeftOutFilesNamed()) LogFormat("Can't write %s: left out\n", file.named.c_str());
}

// The kinds of run whose commit the journal records.
const char kGenerateRun[] = "generate";
const char kDebriefRun[] = "debriefing";

// What the run's start found: the record of the campaign's last run, when
// it found one (RecoveryReport).
bool recorded = false;
RecoveryReport started;

// A start that cannot go on stops with the run's own failure code (the
// fatal stop's).
void StopUnlessDone(Recovery what, const std::string& file) {
    if (what != Recovery::kNothing && what != Recovery::kFinished && what != Recovery::kRecorded) {
        StopForRecovery(what, file);
    }
}

// A run stopped after its commit (a debriefing or a generate run) is
// finished before the run reads the campaign, and new versions left by runs
// stopped before their commit are removed. A start that cannot do so stops
// with the run's own failure code.
void RecoverCampaignFiles() {
    const Recovery recovery = RecoverFiles(RunCommitPlace(), started);
    LogSettled(started);
    LogLeftOut();
    if (recovery == Recovery::kFinished) LogText("Interrupted run finished\n");
    StopUnlessDone(recovery, started.file);
    recorded = recovery == Recovery::kFinished || recovery == Recovery::kRecorded;
}

// The run's input was consumed already ('text' says so): it ends changing
// nothing, with 'code'; when the start found the record of a run of its
// kind that consumed the same ('consumed', "" for nothing this run could
// read), that run consumed it: the record goes last, and the run ends with
// the code recorded. Any other leaves the record.
[[noreturn]] void EndAsConsumed(const char* kind, const std::string& consumed, int32_t code, const char* text) {
    if (recorded && started.kind == kind && !consumed.empty() && started.consumed == consumed) {
        EndAsRecorded();
        code = started.code;
    }
    StopRun(code, "%s", text);
}

// The start of a run: its folders locked, a run of its campaign stopped
// after its commit finished (before conf.dat is read: a generate run commits it),
// then conf.dat opened. The caller lets go of the working folder once it has
// read conf.dat (HoldWorkingFolder takes it again).
std::FILE* StartRun(const char* confPath, int32_t failureCode) {
    const std::string campaignDir = CampaignDirOf(confPath);
    LockRunFolders(campaignDir, failureCode);
    // Checked before anything changes, opened again once the campaign is
    // recovered.
    std::fclose(OpenConf(confPath));
    mp::SetLogFolder(campaignDir);
    RecoverCampaignFiles();
    return OpenConf(confPath);
}

// What a run holds until its end: the campaign state with its world model,
// the wing registry, the loadout table and the message tables.
void FreeRun(std::unique_ptr<mp::CampaignState> state) {
    state.reset();
    mp::Wings.ResetUsage();
    mp::Wings.Clear();
    mp::FreeLoadoutTable();
    mp::FreeMessageTables();
}

// Commits the run's files, the working folder held when it writes files
// there; 'failed' names the file when it is not kDone. An optional file (a
// situation text) that could not go in is left out, its earlier version
// standing, and said so.
CommitResult CommitRun(std::string& failed) {
    if (CommitNamesSharedFiles()) HoldWorkingFolder();
    const CommitResult result = CommitFiles(failed);
    LogLeftOut();
    return result;
}

[[noreturn]] void GenerateMission(const char* confPath) {
    SetOwnFailureCode(exitcode::NotGenerated);
    TheConf.eventLogPath = mp::GetEventLogPath();
    ReadServerConf(StartRun(confPath, exitcode::NotGenerated), ConfForm::Generate);
    LetGoOfWorkingFolder();
    // A generate run stopped after its commit has appended its mission: the
    // server runs the stopped step again, and that is this run, whose start
    // found the run's record, while conf.dat is as that run wrote it (an
    // operator's edit since makes the next step). Without it, it cannot be
    // told from a run that ended: the next run appends the next mission, as
    // every generate run does. LastRun.dat is read by every run: one that is
    // no record stops it (LastRun.h).
    const LastRun last = LastRun::Read(TheConf.campaignDir);
    if (recorded && started.kind == kGenerateRun && last.Generated(TheConf.lastMissionLine) &&
        FileSignature(TheConf.confPath) == started.guardWritten) {
        EndAsConsumed(kGenerateRun, TheConf.lastMissionLine, exitcode::Generated,
                      "The mission is generated already: nothing changed\n");
    }
    // Only the "random" settings of conf.dat draw from the first seeding.
    SeedRunRandom();
    // Every file of the run (the new campaign's deletions, the state files,
    // the mission file with its briefings and situation texts, conf.dat) is
    // put in place together at its end, or none.
    BeginFileCommit(RunCommitPlace());
    if (TheConf.missionCount == 0) ResetCampaignFiles(TheConf.campaignDir);
    const int32_t number = TheConf.missionCount + 1;
    TheConf.missionCount = number;
    DeriveDates(number);
    TheConf.missionName = MakeMissionName(TheConf.campaignDir, number);
    std::unique_ptr<mp::CampaignState> state = ReadCampaign();
    if (TheConf.carrierBattle) {
        mp::BuildCarrierMission(*state, TheConf.missionKind, TheConf.currentDate, TheConf.missionName.c_str());
    } else {
        if (TheConf.quickSize != 0) mp::SetupQuickMission(*state, TheConf.quickSize);
        mp::BuildLandMission(*state, TheConf.redTownName.c_str(), TheConf.blueTownName.c_str(), TheConf.currentDate,
                             TheConf.missionName.c_str());
    }
    FreeRun(std::move(state));
    // The server is pointed at the new mission in the same commit (NewConf.dat
    // lies in the working folder, held since the situation texts).
    HoldWorkingFolder();
    RewriteServerConf(confPath, TheConf.missionName.c_str());
    LastRun{LastRun::kGenerated, TheConf.missionName + ".mis", std::string()}.Write(TheConf.campaignDir);
    RecordConsumed(kGenerateRun, TheConf.missionName + ".mis", exitcode::Generated);
    // Last: the commit.
    std::string failed;
    const CommitResult result = CommitRun(failed);
    if (result == CommitResult::kRefused) {
        StopRun(exitcode::NotGenerated, "Can't write %s: no mission generated, nothing changed\n", failed.c_str());
    }
    if (result == CommitResult::kUnfinished) {
        StopRun(exitcode::NotGenerated, "Can't write %s: committed, finished at the next start\n", failed.c_str());
    }
    EndRun(exitcode::Generated);
}

[[noreturn]] void DebriefMission(const char* confPath) {
    SetOwnFailureCode(exitcode::NotDebriefed);
    TheConf.eventLogPath = mp::GetEventLogPath();
    ReadServerConf(StartRun(confPath, exitcode::NotDebriefed), ConfForm::Debrief);
    LetGoOfWorkingFolder();
    if (TheConf.missionCount == 0) EndRun(exitcode::Debriefed);
    // The mission debriefed from this very session of the event log already
    // (the run that did it may have been stopped after its commit, or ended;
    // the server may have written more of the session since), or a mission
    // debriefed and no log there now to read another session of: it stands. A
    // log that is there but cannot be read now (the server still holds it)
    // stops the run: taken for none, the same debriefing again would score
    // the mission a second time.
    const LastRun last = LastRun::Read(TheConf.campaignDir);
    if (last.Debriefed(TheConf.lastMissionLine, TheConf.eventLogPath)) {
        // With no log to read, it consumed nothing. One whether there
        // cannot be told stops the run: taken for none, the record of the
        // run that consumed it would stay.
        const FileThere log = StateFileThere(TheConf.eventLogPath.c_str());
        if (log == FileThere::kUnknown) StopUnreadableStateFile(TheConf.eventLogPath.c_str());
        const bool read = log == FileThere::kYes;
        EndAsConsumed(kDebriefRun, read ? last.eventLog : std::string(), exitcode::Debriefed,
                      "The mission is debriefed already: nothing changed\n");
    }
    // The debriefing's files (the state files, Warriors.dat, the report
    // pages, Parsed.dat, what it consumed) are put in place together at its
    // end, or none.
    BeginFileCommit(RunCommitPlace());
    std::unique_ptr<mp::CampaignState> state = ReadCampaign();
    // The session it scored is recorded, and what it read of it. A
    // debriefing stopped early because the event log did not open has read
    // none: so that the mission is debriefed once it can be read, and not
    // again for a session debriefed before. (A played mission that is not
    // there stops the run, nothing changed: DebriefServerLog.)
    mp::EventLogSession session;
    LastRun record = LastRun::OfDebriefing(last, TheConf.lastMissionLine, nullptr);
    const bool read =
        mp::DebriefServerLog(*state, TheConf.eventLogPath.c_str(), TheConf.playedMissionPath.c_str(), &session) == 0;
    // A generate run stopped after its commit, finished by a start (this
    // one's, or an earlier one of another kind), appended the mission
    // conf.dat lists last, and no one was told: unless the log's last
    // session is of that mission, it was never played. Nothing is scored,
    // and the record stays for the generate run next, which then changes
    // nothing, and the server plays the mission.
    if (recorded && started.kind == kGenerateRun && started.consumed == TheConf.lastMissionLine &&
        !(read && mp::IsSessionOf(session, TheConf.playedMissionPath.c_str()))) {
        StopRun(exitcode::Debriefed, "The mission %s is not played yet: nothing changed\n",
                TheConf.lastMissionLine.c_str());
    }
    if (read) {
        // The check above knows a session's line by its words alone; the
        // debriefing reads a line of the played mission's section that holds
        // an event's words too (a player's chat) as that event, not as
        // another session. The session it scored was debriefed already: its
        // files are thrown away.
        if (last.Debriefed(TheConf.lastMissionLine, TheConf.eventLogPath, &session)) {
            EndAsConsumed(kDebriefRun, last.eventLog, exitcode::Debriefed,
                          "The mission is debriefed already: nothing changed\n");
        }
        record = LastRun::OfDebriefing(last, TheConf.lastMissionLine, &session);
    }
    record.Write(TheConf.campaignDir);
    RecordConsumed(kDebriefRun, record.eventLog, exitcode::Debriefed);
    // The copies in the log show the files as the run has written them (a
    // state file's new version while it waits). Deliberately before the
    // commit, the run's last act: after it, a kill while they were written
    // left a debriefing that stood with no journal, and the server's retry
    // scored the mission a second time.
    DumpFileToLog(TheConf.eventLogPath.c_str());
    DumpFileToLog(TheConf.playedMissionPath.c_str());
    DumpFileToLog("Parsed.dat");
    DumpFileToLog((TheConf.campaignDir + "Fleet.dat").c_str());
    FreeRun(std::move(state));
    std::string failed;
    const CommitResult result = CommitRun(failed);
    // Not scored yet: the server must not go on as if it were (run again,
    // the debriefing finishes the commit and ends as debriefed already).
    if (result == CommitResult::kRefused) {
        StopRun(exitcode::NotDebriefed, "Can't write %s: the debriefing changed nothing\n", failed.c_str());
    }
    if (result == CommitResult::kUnfinished) {
        StopRun(exitcode::NotDebriefed, "Can't write %s: committed, finished at the next start\n", failed.c_str());
    }
    EndRun(exitcode::Debriefed);
}

}  // namespace

CommitPlace RunCommitPlace() {
    // The files of the working folder that every campaign's runs write: a
    // debriefing's Parsed.dat, a generate run's NewConf.dat and situation
    // texts.
    CommitPlace place{TheConf.campaignDir, "", {"Parsed.dat", "NewConf.dat"}};
    for (const mp::LanguagePass& pass : mp::kLanguagePasses) place.sharedFiles.push_back(pass.situationFile);
    // conf.dat as the run read it: a campaign reset in place since is no
    // place for its journal.
    const std::string& conf = TheConf.confPath;
    if (conf.size() >= kConfNameLength) place.guardFile = conf.substr(conf.size() - kConfNameLength);
    // The files its runs write after its prefix ('#': digits): the state
    // files, the pilots, the report pages, the record of the last run, and
    // its missions ("VK(<its number>)<digits>") with their briefings.
    place.campaignFiles = {"History.dat", "Losses.dat", "Casualties.dat", "Airfields.dat", "Warriors.dat",
                           "Fleet.dat",   "Status.dat", "Planes.dat",     "LastRun.dat"};
    const std::string stem = MissionNameStem(TheConf.campaignDir);
    place.campaignFiles.push_back(stem + "#.mis");
    for (const mp::LanguagePass& pass : mp::kLanguagePasses) {
        place.campaignFiles.push_back(pass.reportPage);
        place.campaignFiles.push_back(stem + "#" + pass.briefingSuffix);
    }
    return place;
}


void RunServerTurn(int32_t argc, CommandVector& argv) {
    SeedRunRandom();
    if (argc == 2) GenerateMission(argv[1]);
    if (argc == 3) DebriefMission(argv[2]);
    LogText("Vusk: Wrong number of arguments\n");
    EndRun(exitcode::Generated);
}

namespace mp {

// conf.ini that is there but cannot be opened now stops the run as conf.dat
// does (OpenConf).
std::string GetEventLogPath() {
    std::FILE* file = OpenStateFileOrStop("conf.ini");
    if (!file) {
        LogText("Can't open conf.ini\n");
        EndRun(exitcode::Generated);
    }
    static const char kKey[] = "eventlog=";
    std::string line;
    while (ReadLine(file, line)) {
        const std::size_t at = line.find(kKey);
        if (at == std::string::npos) continue;
        std::fclose(file);
        std::string path = WithoutLineEnd(line.c_str() + at + sizeof kKey - 1);
        if (!path.empty() && path.back() == '\r') path.pop_back();
        if (path.size() > ServerConf::kMaxPath) {
            LogText("eventlog= path too long in conf.ini\n");
            EndRun(OwnFailureCode());
        }
        return path;
    }
    std::fclose(file);
    LogText("Can't find eventlog= line in conf.ini\n");
    EndRun(exitcode::Generated);
}

}  // namespace mp

std::string CampaignDirOf(const std::string& confPath) {
    if (confPath.size() < kConfNameLength) return std::string();
    return confPath.substr(0, confPath.size() - kConfNameLength);
}

std::string MissionNameStem(const std::string& campaignDir) {
    int32_t sum = 0;
    for (char c : campaignDir) sum += static_cast<int8_t>(c);
    char name[24];
    // "VK(%03.3d)": the 0 flag does nothing next to a precision.
    std::snprintf(name, sizeof name, "VK(%.3d)", static_cast<int>(sum % 1000));
    return name;
}

std::string MakeMissionName(const std::string& campaignDir, int32_t missionNumber) {
    char number[16];
    std::snprintf(number, sizeof number, "%.2d", static_cast<int>(missionNumber));
    return MissionNameStem(campaignDir) + number;
}

void ResetCampaignFiles(const std::string& campaignDir) {
    static const char* const kFiles[] = {"History.dat", "Losses.dat", "Casualties.dat", "Airfields.dat",
                                         "Warriors.dat"};
    for (const char* name : kFiles) DeleteStateFile((campaignDir + name).c_str());
}
