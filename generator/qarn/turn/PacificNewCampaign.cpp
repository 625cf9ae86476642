// The start of a Pacific career: the nation file, the first campaign's war
// database, the squadron, the first mission and the state files.
#include "qarn/turn/NewCampaign.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/PacificDatabase.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/loadout/AircraftRoles.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/pacific/PacificMission.h"
#include "qarn/pacific/SiteChoice.h"
#include "qarn/records/Documents.h"
#include "qarn/records/HallOfFame.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/InfoProperties.h"
#include "qarn/run/NationFile.h"
#include "qarn/run/Nations.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/run/StatusFile.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/PacificProgression.h"
#include "qarn/world/WarDB.h"

#include "common/files/DataName.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextScanner.h"

#include <memory>
#include <string>

namespace {

// Picks the unit introduction in the briefing: rank 3 still gets the "SQ" text with the name from
// roster row 1, rank 4 and up the "CO" text, which takes no name.
constexpr int32_t kCommanderRank = 4;

// Text in which the scanner finds no integer gives 0, so an unreadable rank word starts the career
// at rank 0.
int32_t AtoI(const char* text) {
    TextScanner s(text);
    int32_t value = 0;
    return s.Int(value) ? value : 0;
}

// Reads the globals Nation and Service, so it gives a true answer only after both are set from the
// nation code. The campaign name is matched as a case-sensitive substring.
bool IsJapanRaid(const std::string& campaign) {
    return campaign.find("Japan") != std::string::npos && Service == ServiceNo::AirArm &&
           Nation == NationNo::UnitedStates;
}

}  // namespace

void RunPacificNewCampaign(CommandVector& argv) {
    // The result is dereferenced at once, so argv[1] must already be a known Pacific nation code.
    const NationCode& code = *FindNationCode(argv[1], true);
    Nation = code.nation;
    Service = code.service;
    std::FILE* nationFile = OpenNationFile(code);
    PlayerRank = AtoI(argv[2]);
    LogFormat("Qarn initialization. Side: %s, Rank: %d\n", argv[1], static_cast<int>(PlayerRank));
    ReadSettings();
    ContextPtr context = NewCampaignContext();
    CampaignContext& c = *context;

    const NationFile nation = ReadNationFile(code, nationFile);
    TakeNationFile(nation);
    const char* plane = nation.planeKey.c_str();
    const bool carrierBorne = IsCarrierPlane(plane, nation.campaign.c_str(), CareerId, Service);
    const bool fighter = IsFighterPlane(plane);
    // Every value but 2 counts as side 1, so the side follows the aircraft and not the nation
    // code.
    const int32_t side = GetPlaneSide(plane) == 2 ? 2 : 1;

    const char* dir = nation.campaignDir.c_str();
    // Must come before the first campaign file is written: it locks the folder and opens the
    // commit that the writes below belong to.
    EmptyCampaignFolder(dir);
    SquadronNumber = 0;
    CopyText(c.campaignDir, dir);
    c.side = side;
    c.rank = PlayerRank;
    c.fighter = fighter;
    c.carrierBorne = carrierBorne;
    const bool raid = IsJapanRaid(nation.campaign);

    LogLine("34");
    const std::string database = "Qarn\\" + nation.campaign + ".DB";
    // The opening test runs first, so a missing file is never handed to the reader. This end skips
    // CommitTurn, so the old career's files, due to go only at the commit, stay.
    if (!WarDatabaseOpens(database) || !ReadPacificDB(c, database.c_str(), 0, 0, raid, carrierBorne, fighter)) {
        LogText("War DB not found or bad");
        EndTurn(QarnExit::Done);
    }
    if (Nation == NationNo::UnitedStates && Service == ServiceNo::Navy) c.world->UpgradeCarriers();
    SortiesPerDay = c.sorties;

    TheMessages.LoadPacific(UiLanguage);
    // The folder and the file name are joined as they are, so campaignDir has to end with its
    // separator.
    CopyFileOrDie(code.file, (nation.campaignDir + "conf.dat").c_str());
    BriefingNews = FormatText(TheMessages.Get((nation.campaign + "Br").c_str()), nation.campaign.c_str());
    // Adds a backslash and an "n" as two characters, not a real line break.
    BriefingNews += "\\n \\n";

    // About half a megabyte: on the heap.
    const std::unique_ptr<Roster> squadron = std::make_unique<Roster>(UiLanguage, side);
    Roster& roster = *squadron;
    TheRoster = &roster;
    roster.CreateSquadron(nation.firstName.c_str(), nation.lastName.c_str(), nation.birthplace.c_str(),
                          nation.birthDate.c_str(), c.date, fighter ? 1 : 0);
    // Row 0 is the player. His rank has to be in place before WriteSquadron saves the table.
    roster.rows[0].rank = PlayerRank;
    roster.WriteSquadron(dir);
    for (const char* macro : {"{POINTS}", "{SORTIES}", "{AKILLS}", "{GKILLS}"}) TheMessages.SetMacro(macro, "0");
    if (PlayerRank < kCommanderRank) {
        BriefingNews += FormatText(TheMessages.Get("SQ"), roster.RankAndName(1));
    } else {
        BriefingNews += TheMessages.Get("CO");
    }

    const int32_t base = PacificStartingBase(c, side, carrierBorne, raid);
    CopyText(c.planeKey, plane);
    CopyText(c.unitName, nation.unitName.c_str());
    const CampaignDate date = c.date;
    // The suffix is the sortie of the day, counted from 0: date 30705 gives "30705-0.mis".
    WriteCampaignList(dir, side, fighter, (std::to_string(date) + "-0.mis").c_str());
    WriteInfoProperties(dir, InfoForm::NewCampaign, true, side, fighter, c.mapName, c.planeKey, date);

    c.opCode = -1;
    c.lastOpCode = -1;
    SortieOfDay = 0;
    const int32_t site = PickNextSite(c, true);
    Zemt_Mission(c, base, site, 0.0, 0.0, "", false, false);

    // EmptyCampaignFolder let the data folder go, so it is taken again before the hall of fame is
    // read.
    HoldDataFolder();
    HallOfFame hall;
    hall.Read();
    hall.WriteCampaignCopy(dir);
    WriteDocumentsList(dir, hall.unreadable);
    ClearPlaneClassCache();
    CampaignStatus status;
    FillNewCampaignStatus(status, nation, base);
    // With one sortie a day the next turn moves to nextDate and sortie 0; with three it stays on
    // this date as sortie 1. missionDate keeps the date of the mission just built either way.
    const bool oneSortie = c.sorties <= 1;
    status.date = oneSortie ? c.nextDate : date;
    status.sortie = oneSortie ? 0 : 1;
    status.missionDate = date;
    status.objective = GetPacificOpName(c.opCode);
    status.target = c.targetPos;
    for (int i = 0; i < 3; ++i) status.flightSizes[i] = PlayerFlightSizes[i];
    WriteStatus(dir, status, StatusWrite::PacificNew);

    context.reset();
    TheRoster = nullptr;
    FreeMessageTables();
    // Comes after the last state file, since the new career replaces the old one as a whole here;
    // success is logged only once this returns.
    CommitTurn(QarnExit::Done);
    LogLine("\nNew Campaign OK\n");
    EndTurn(QarnExit::Done);
}
