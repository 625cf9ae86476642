#include "vusk/run/ServerTurn.h"

#include "vusk/campaign/CampaignDatabase.h"
#include "vusk/campaign/CampaignState.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/debrief/Debriefing.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/Calendar.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/CarrierMission.h"
#include "vusk/mission/LandMission.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/RunExit.h"
#include "vusk/run/VuskLog.h"

#include "common/files/FileCommit.h"
#include "common/files/TextIo.h"
#include "common/run/RunClock.h"
#include "common/run/RunLock.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr std::size_t kConfNameLength = 8;  // "conf.dat"
const char kLockName[] = "Vusk.lock";

// One run at a time on a campaign (RunLock.h): the campaign folder, and the
// working folder, whose "Parsed.dat" and "NewConf.dat" every campaign of the
// server writes. Taken before conf.dat is read; a run that finds one held
// stops as before any work, with code 0 (1 would tell the server that a
// mission is debriefed), and changes nothing.
void LockCampaign(const char* confPath) {
    const std::string campaignDir = CampaignDirOf(confPath);
    const bool campaignInUse = LockRunFolder(campaignDir, kLockName) == RunLock::kInUse;
    if (campaignInUse || LockRunFolder("", kLockName) == RunLock::kInUse) {
        mp::SetLogFolder(campaignDir);
        std::error_code error;
        const std::string working = std::filesystem::current_path(error).string();
        if (campaignInUse) {
            // A campaign in the working folder itself is named by that folder.
            StopRun(exitcode::Generated, "Campaign directory in use by another run, nothing changed: %s\n",
                    campaignDir.empty() ? working.c_str() : campaignDir.c_str());
        }
        StopRun(exitcode::Generated, "Working directory in use by another run, nothing changed: %s\n", working.c_str());
    }
    TestHoldRunLocks();
}

// Opens conf.dat and takes the campaign folder from its path; a path that
// does not open, or one too short or too long to give a folder, ends the run
// with code 0.
std::FILE* OpenConf(const char* path) {
    LockCampaign(path);
    std::FILE* file = OpenTextFile(path);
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
        EndRun(exitcode::Generated);
    }
    TheConf.confPath = path;
    TheConf.campaignDir = CampaignDirOf(path);
    mp::SetLogFolder(TheConf.campaignDir);
    return file;
}

// A new campaign state filled by the database reader of the run's kind. The
// run's date must be a day of the campaign calendar (65 to 50806), the only
// dates that History.dat reads back: a conf.dat day outside it (a year
// written whole, 19420615) would be closed into a History.dat that stops
// every later run. Such a day is refused as conf.dat's faults are, code 0.
std::unique_ptr<mp::CampaignState> ReadCampaign() {
    if (TheConf.currentDate < mp::kFirstDate || TheConf.currentDate > mp::kLastDate) {
        LogFormat("Wrong date in conf.dat: %d\n", static_cast<int>(TheConf.currentDate));
        EndRun(exitcode::Generated);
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

bool IsServerCampaignJournal(const std::string& journal) {
    static const char kJournal[] = "commit.journal";
    constexpr std::size_t kLength = sizeof kJournal - 1;
    if (journal.size() <= kLength || !ascii::EqualNoCase(journal.c_str() + journal.size() - kLength, kJournal)) {
        return false;
    }
    const std::string folder = journal.substr(0, journal.size() - kLength);
    for (std::size_t from = 0; from <= folder.size();) {
        std::size_t end = folder.find_first_of("\\/", from);
        if (end == std::string::npos) end = folder.size();
        if (folder.compare(from, end - from, "..") == 0 && end - from == 2) return false;
        from = end + 1;
    }
    const bool absolute = folder[0] == '/' || folder[0] == '\\' || (folder.size() >= 2 && folder[1] == ':');
    return absolute || platform::IsContainedName(folder);
}

namespace {

// A debriefing interrupted on the way is undone before the run reads the
// campaign, and new versions left by one that stopped are removed from the
// campaign folder. The working folder, where "Parsed.dat" lies, is every
// campaign's: there only "Parsed.dat" is undone or removed. Returns what
// was found.
Recovery RecoverCampaignFiles() {
    std::string file;
    AcceptCampaignJournals(IsServerCampaignJournal);
    const Recovery recovery =
        RecoverFiles(CommitJournalOf(TheConf.campaignDir), {TheConf.campaignDir}, {"Parsed.dat"}, file);
    // Other campaigns whose folder was gone: their Parsed.dat stays as it stood.
    for (const std::string& journal : RemovedCampaignsSettled()) {
        LogFormat("Interrupted run of a deleted campaign left as it stands: %s\n", journal.c_str());
    }
    switch (recovery) {
    case Recovery::kNothing:
        break;
    case Recovery::kUndone:
        LogText("Interrupted debriefing undone\n");
        break;
    case Recovery::kFinished:
        LogText("Interrupted debriefing finished\n");
        break;
    case Recovery::kDamaged:
        // Left as found: a commit of this run would remove the copies it
        // names and write over it.
        StopRun(exitcode::Generated, "Damaged commit journal, nothing undone: %s\n", file.c_str());
    case Recovery::kJournalMissing:
        // Perhaps a debriefing interrupted while it put its files in place,
        // whose journal was removed: removing the copy would keep half of
        // it, and the debriefing would score the mission again over it.
        // The copy's name last, where the stop's reason is read.
        StopRun(exitcode::Generated,
                "Put the journal back, or mend the campaign by hand as the README says, then run it again\n"
                "Copy of an earlier version without its commit journal, nothing undone: %s\n",
                file.c_str());
    case Recovery::kUndoFailed:
        // The half-done debriefing stays for the next start to undo; the
        // run stops as before any work.
        StopRun(exitcode::Generated, "Can't write %s: the interrupted debriefing is not undone yet\n", file.c_str());
    }
    return recovery;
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

[[noreturn]] void GenerateMission(const char* confPath) {
    TheConf.eventLogPath = mp::GetEventLogPath();
    ReadServerConf(OpenConf(confPath), ConfForm::Generate);
    RecoverCampaignFiles();
    // Only the "random" settings of conf.dat draw from the first seeding.
    SeedRunRandom();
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
    // Last: the server is pointed at the new mission only once it is written.
    RewriteServerConf(confPath, TheConf.missionName.c_str());
    EndRun(exitcode::Generated);
}

[[noreturn]] void DebriefMission(const char* confPath) {
    TheConf.eventLogPath = mp::GetEventLogPath();
    ReadServerConf(OpenConf(confPath), ConfForm::Debrief);
    const Recovery recovered = RecoverCampaignFiles();
    if (TheConf.missionCount == 0) EndRun(exitcode::Debriefed);
    // Deliberately not scored again: the last debriefing of this campaign
    // was put in place whole, and its run was stopped only in the tidy-up
    // after it. The server runs a stopped step again, and no generate run
    // (which finishes that tidy-up too) has come between: this is that step.
    if (recovered == Recovery::kFinished) {
        StopRun(exitcode::Debriefed, "The mission is debriefed already: nothing changed\n");
    }
    // The debriefing's files (the state files, Warriors.dat, the report
    // pages, Parsed.dat) are put in place together at its end, or none.
    BeginFileCommit(CommitJournalOf(TheConf.campaignDir));
    std::unique_ptr<mp::CampaignState> state = ReadCampaign();
    mp::DebriefServerLog(*state, TheConf.eventLogPath.c_str(), TheConf.playedMissionPath.c_str());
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
    if (!CommitFiles(failed)) LogFormat("Can't write %s: the debriefing changed nothing\n", failed.c_str());
    EndRun(exitcode::Debriefed);
}

}  // namespace

void RunServerTurn(int32_t argc, CommandVector& argv) {
    SeedRunRandom();
    if (argc == 2) GenerateMission(argv[1]);
    if (argc == 3) DebriefMission(argv[2]);
    LogText("Vusk: Wrong number of arguments\n");
    EndRun(exitcode::Generated);
}

namespace mp {

std::string GetEventLogPath() {
    std::FILE* file = OpenTextFile("conf.ini");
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
            EndRun(exitcode::Generated);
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

std::string MakeMissionName(const std::string& campaignDir, int32_t missionNumber) {
    int32_t sum = 0;
    for (char c : campaignDir) sum += static_cast<int8_t>(c);
    char name[48];
    // "VK(%03.3d)%02.2d": the 0 flag does nothing next to a precision.
    std::snprintf(name, sizeof name, "VK(%.3d)%.2d", static_cast<int>(sum % 1000), static_cast<int>(missionNumber));
    return name;
}

void ResetCampaignFiles(const std::string& campaignDir) {
    static const char* const kFiles[] = {"History.dat", "Losses.dat", "Casualties.dat", "Airfields.dat",
                                         "Warriors.dat"};
    for (const char* name : kFiles) DeleteFileA((campaignDir + name).c_str());
}
