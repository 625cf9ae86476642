#include "qarn/turn/TurnSteps.h"

#include "qarn/database/PacificDatabase.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/AircraftRoles.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/Nations.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/RunSeed.h"
#include "qarn/run/Settings.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/TurnDebriefing.h"
#include "qarn/world/WarDB.h"

#include "common/files/DataName.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include "platform/PathResolve.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kTurnWords = 6;
constexpr int32_t kFirstMission = 1;
constexpr int32_t kLastMission = 1000;

bool BeginsWithDebrief(const char* word) {
    static const char kDebrief[] = "debrief";
    for (std::size_t i = 0; i < sizeof kDebrief - 1; ++i) {
        if (!word[i] || ascii::Lower(word[i]) != kDebrief[i]) return false;
    }
    return true;
}

// atoi: white space, a sign and digits; 0 without digits.
int32_t AtoI(const char* text) {
    TextScanner s(text);
    int32_t value = 0;
    return s.Int(value) ? value : 0;
}

}  // namespace

RunMode ModeOf(int32_t argc, CommandVector& argv) {
    if (argc == 3 && FindNationCode(argv[1], PacificTheatre)) return RunMode::NewCampaign;
    if (argc == kTurnWords + 1 && BeginsWithDebrief(argv[1])) return RunMode::Debrief;
    return RunMode::Turn;
}

RunMode StartRun(int32_t argc, CommandVector& argv) {
    RotateLogs();
    SeedAndLogRun();
    LogRecoveredTurn();
    if (PacificTheatre) SelectLoadoutTable(true);
    return ModeOf(argc, argv);
}

namespace {

constexpr int32_t kMostSortiesFlown = 8;

// Step 6 in the Pacific: the day's sortie, and the war's end.
void CheckPacificStatus(TurnState& turn) {
    if (turn.status.sortie < 0 || turn.status.sortie > kMostSortiesFlown) {
        LogFormat("Wrong number of flown missions: %d\n", static_cast<int>(turn.status.sortie));
        FatalError();
    }
    if (turn.status.missionDate != 0) return;
    DropLastCampaignLine(turn.campaignDir.c_str());
    CommitTurn(QarnExit::WarOver);
    LogLine("\nCampaign Finalized OK\n");
    EndTurn(QarnExit::WarOver);
}

// Deliberately a quiet end when a European campaign's last turn has been run
// (its list no longer ends with "end.mis" while the status still names the
// last mission): a second run would debrief the same mission against a
// roster that has moved on, and cut the list further. (A list cut short or
// emptied is no ended campaign: reading it stops the run, CampaignFiles.h.)
void CheckCampaignGoesOn(const TurnState& turn) {
    if (!CampaignListEnded(turn.campaignDir.c_str())) return;
    LogText("It was the last mission\n");
    LogText("The campaign has ended already: nothing changed\n");
    EndTurn(QarnExit::Done);
}

}  // namespace

void ReadTurnState(TurnState& turn, int32_t argc, CommandVector& argv) {
    OpenEventLog(turn, false);
    CheckArgumentCount(argc, argv);
    TakeCommandWords(turn, argv);
    BeginTurnCommit(turn.campaignDir, kTurnRun);
    ReadTurnStatus(turn, argv[3], StatusRun::Turn);
    if (PacificTheatre) {
        CheckPacificStatus(turn);
    } else {
        CheckCampaignGoesOn(turn);
    }
    ClassifyPlayerPlane(turn);
    ReadTurnConf(turn, ConfRun::Turn);
    ReadTurnRoster(turn);
    CreateTurnRecords(turn);
}

namespace {

// The base of status line 6 indexes the airfields of the world just read: one
// it does not have is a damaged status (in the Pacific -1 for none and -2
// for a carrier stand for no airfield). A read that gave no world (the
// database ends the campaign at the status date) leaves nothing to check:
// the campaign then ends or switches.
void CheckBase(const TurnState& turn) {
    const int32_t base = turn.status.base;
    const bool none = base == -1 || (PacificTheatre && base == -2);
    const WarDB* world = turn.context->world;
    if (none || !world || (base >= 0 && base < world->AirfieldCount)) return;
    LogText("Wrong base airfield\n");
    LogFormat("%d %d\n", static_cast<int>(base), static_cast<int>(turn.status.squadron));
    FatalError();
}

}  // namespace

namespace {

// A turn reads "Damage.dat" at the mission date; a debrief run at the date
// its war database was read at.
CampaignDate DamageDate(const TurnState& turn, StatusRun run) {
    return run == StatusRun::Debrief ? turn.ReadDate() : turn.status.missionDate;
}

}  // namespace

void ReadEuropeCampaign(TurnState& turn, StatusRun run) {
    turn.context = NewCampaignContext();
    CopyText(turn.context->campaignDir, turn.campaignDir.c_str());
    const std::string database = "Qarn\\" + turn.status.campaign + ".DB";
    RequireContainedName(database.c_str());
    ReadDB(*turn.context, database.c_str(), turn.ReadDate(), MissionBalance);
    // The debriefing's places take the player's side from the context.
    turn.context->side = turn.side;
    turn.context->fighter = turn.fighter;
    CheckBase(turn);
    turn.damage->Read(turn.campaignDir.c_str(), DamageDate(turn, run));
    turn.kills->Read(turn.campaignDir.c_str());
}

bool JapanRaid(const TurnState& turn) {
    return turn.status.campaign.find("Japan") != std::string::npos && Service == ServiceNo::AirArm &&
           Nation == NationNo::UnitedStates;
}

std::string PacificDatabase(const TurnState& turn) {
    const std::string& name = turn.status.secondDb.empty() ? turn.status.campaign : turn.status.secondDb;
    return "Qarn\\" + name + ".DB";
}

void ReadPacificCampaign(TurnState& turn, StatusRun run) {
    turn.context = NewCampaignContext();
    CopyText(turn.context->campaignDir, turn.campaignDir.c_str());
    turn.context->side = turn.side;
    const std::string database = PacificDatabase(turn);
    RequireContainedName(database.c_str());
    LogLine("4");
    ReadPacificDB(*turn.context, database.c_str(), turn.ReadDate(), MissionBalance, JapanRaid(turn),
                  turn.carrierBorne, turn.fighter);
    LogLine("5");
    CheckBase(turn);
    SortiesPerDay = turn.context->sorties;
    turn.damage->Read(turn.campaignDir.c_str(), DamageDate(turn, run));
    turn.kills->Read(turn.campaignDir.c_str());
    LogLine("6");
}

TurnState::~TurnState() {
    if (eventLog) std::fclose(eventLog);
    if (TheRoster == roster.get()) TheRoster = nullptr;
}

CampaignDate TurnState::ReadDate() const { return status.date != 0 ? status.date : status.missionDate; }

void OpenEventLog(TurnState& turn, bool debrief) {
    const std::string path = GetEventLogPath();
    DumpFileToLog(path.c_str());
    ReadSettings();
    // The player's own setting: it may name a file anywhere, and is only read.
    // One that is there but cannot be read now stops the run: the turn would
    // end as one with no log, the mission flown never scored.
    turn.eventLog = OpenStateFileOrStop(path.c_str());
    if (!turn.eventLog) {
        LogText(debrief ? "Debrief:Can't open\n" : "Daemon: Can't open\n");
        LogLine(path.c_str());
        RejectTurn();
    }
    if (!debrief) ConsumeEventLog(path);
}

void CheckArgumentCount(int32_t argc, CommandVector& argv) {
    if (argc == kTurnWords + 1) return;
    LogFormat("Qarn: Not enough arguments: %d\n", static_cast<int>(argc));
    for (int32_t i = 0; i < argc && i <= kMaxCommandWords; ++i) LogFormat("%s\n", argv[i] ? argv[i] : "");
    RejectTurn();
}

void TakeCampaignFolder(TurnState& turn, const char* word) {
    turn.campaignDir = word;
    std::vector<char> careerPath(turn.campaignDir.begin(), turn.campaignDir.end());
    careerPath.push_back('\0');
    GetCareerId(careerPath.data());

    // A folder that leaves the working folder is refused before anything
    // is read from it; one too long for the context's field as well.
    std::string why;
    if (!platform::IsContainedName(turn.campaignDir, &why)) {
        LogText("Refused file name ");
        LogText(turn.campaignDir.c_str());
        LogText(": ");
        LogLine(why.c_str());
        RejectTurn();
    }
    if (turn.campaignDir.size() >= sizeof(CampaignContext::campaignDir)) {
        LogText("Campaign directory too long:\n");
        LogLine(turn.campaignDir.c_str());
        RejectTurn();
    }
    int32_t nation = 0;
    int32_t service = 0;
    if (!NationOfFolder(turn.campaignDir.c_str(), PacificTheatre, nation, service)) {
        LogText("Wrong nation\n");
        LogLine(turn.campaignDir.c_str());
        RejectTurn();
    }
    Nation = nation;
    Service = PacificTheatre ? service : ServiceNo::AirArm;
}

void TakeCommandWords(TurnState& turn, CommandVector& argv) {
    turn.word1 = argv[1];
    TakeCampaignFolder(turn, argv[2]);
    turn.missionNumber = AtoI(argv[3]);
    if (turn.missionNumber < kFirstMission || turn.missionNumber > kLastMission) {
        LogFormat("Wrong parameter: %s\n", argv[3]);
        RejectTurn();
    }
    turn.word4 = AtoI(argv[4]);
    turn.points = AtoI(argv[5]);
    PlayerRank = AtoI(argv[6]);
    LogFormat("%s %s %d %d %d %d\n", argv[1], argv[2], static_cast<int>(turn.missionNumber),
              static_cast<int>(turn.word4), static_cast<int>(turn.points), static_cast<int>(PlayerRank));
}

void ReadTurnStatus(TurnState& turn, const char* missionWord, StatusRun run) {
    DumpFileToLog((turn.campaignDir + "status.dat").c_str());
    ReadStatus(turn.campaignDir.c_str(), run, missionWord, turn.status);
    const CampaignStatus& status = turn.status;
    CopyText(UnitName, status.unitName.c_str());
    SquadronNumber = status.squadron;
    MissionBalance = status.balance;
    WarPoints = status.warPoints;
    PlayerLastName = status.lastName;
    PlayerFirstName = status.firstName;
    PlayerBirthplace = status.birthplace;
    PlayerBirthDate = status.birthDate;
    SortieOfDay = status.sortie;
}

void ClassifyPlayerPlane(TurnState& turn) {
    const char* plane = turn.status.planeKey.c_str();
    if (!PacificTheatre) {
        ClassifyEuropePlane(plane, turn.side, turn.fighter);
        return;
    }
    turn.side = GetPlaneSide(plane);
    if (turn.side == 0) {
        // A key the Pacific table does not know has no side to fly for.
        LogText("Cannot find plane ");
        LogLine(plane);
        FatalError();
    }
    turn.fighter = IsFighterPlane(plane);
    turn.carrierBorne = IsCarrierPlane(plane, turn.status.campaign.c_str(), CareerId, Service);
}

void ReadTurnConf(TurnState& turn, ConfRun run) {
    turn.conf = ReadCampaignConf(turn.campaignDir.c_str(), turn.status.campaign.c_str(), run);
}

void ReadTurnRoster(TurnState& turn) {
    turn.roster = std::make_unique<Roster>(UiLanguage, turn.side);
    TheRoster = turn.roster.get();
    turn.roster->ReadSquadron(turn.campaignDir.c_str());
    turn.roster->victoryScoring = turn.fighter ? 1 : 0;
    PlayerRank = turn.roster->rows[0].rank;
}

void CreateTurnRecords(TurnState& turn) {
    turn.damage = std::make_unique<DamageDB>();
    turn.kills = std::make_unique<KillSummary>();
}
