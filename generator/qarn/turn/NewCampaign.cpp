#include "qarn/turn/NewCampaign.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/TargetChoice.h"
#include "qarn/europe/TargetMission.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/EuropeObjectives.h"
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
#include "qarn/turn/CampaignStart.h"

#include "common/files/FileCommit.h"
#include "common/files/FolderListing.h"
#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/FixedText.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextScanner.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int32_t AtoI(const char* text) {
    TextScanner s(text);
    int32_t value = 0;
    return s.Int(value) ? value : 0;
}

// The war database "Qarn\<campaign>.DB" read at its first date; a missing
// file or one that leaves a side without towns or airfields ends the run
// quietly.
void ReadFirstCampaign(CampaignContext& context, const std::string& campaign) {
    const std::string path = "Qarn\\" + campaign + ".DB";
    if (!WarDatabaseOpens(path) || !ReadDB(context, path.c_str(), 0, 0)) {
        LogText("War DB not found or bad");
        EndTurn(QarnExit::Done);
    }
}

// The unit's introduction after the campaign's: the squadron's text with the
// rank and name of the pilot of row 1, or the commander's text for a player
// of rank 6.
std::string UnitIntroduction(const Roster& roster, int32_t side) {
    const char* nation = side == 1 ? "Ru" : "De";
    char key[16];
    if (PlayerRank != 6) {
        std::snprintf(key, sizeof key, "%sSQ%d", nation, static_cast<int>(SquadronNumber + 1));
        const std::string text = TheMessages.Get(key);
        return FormatText(text.c_str(), roster.RankAndName(1));
    }
    std::snprintf(key, sizeof key, "%sCO%d", nation, static_cast<int>(SquadronNumber + 1));
    return TheMessages.Get(key);
}

// The first mission's target town: from the special start's points for a
// player starting in the air, else at the preferred distance from the base.
const char* FirstTarget(CampaignContext& context, int32_t base) {
    const char* town;
    if (SpecialStart) {
        context.inXYPoint = SpecialStart->first;
        context.inXYPoint2 = SpecialStart->second;
        town = InXY(context, context.planeKey);
    } else {
        if (SpecialStartOther) {
            context.inXYPoint = SpecialStartOther->first;
            context.inXYPoint2 = SpecialStartOther->second;
        }
        town = prefDistance(context, base, context.planeKey);
    }
    if (!town) {
        LogText("Cannot pick up target randomly\n");
        FatalError();
    }
    return town;
}

}  // namespace

void TakeNationFile(const NationFile& nation) {
    PlayerLastName = nation.lastName;
    PlayerFirstName = nation.firstName;
    PlayerBirthplace = nation.birthplace;
    PlayerBirthDate = nation.birthDate;
    CopyText(UnitName, nation.unitName.c_str());
    UiLanguage = nation.language;
    InstantSuccess = nation.instantSuccess;
}

void FillNewCampaignStatus(CampaignStatus& status, const NationFile& nation, int32_t base) {
    status.campaign = nation.campaign;
    status.planeKey = nation.planeKey;
    status.unitName = nation.unitName;
    status.base = base;
    status.lastName = nation.lastName;
    status.firstName = nation.firstName;
    status.birthplace = nation.birthplace;
    status.birthDate = nation.birthDate;
}

bool WarDatabaseOpens(const std::string& path) {
    std::FILE* file = platform::IsContainedName(path) ? OpenStateFileOrStop(path.c_str()) : nullptr;
    if (file) std::fclose(file);
    return file != nullptr;
}

namespace {

// A folder of the campaign's path (no separator at its end) that cannot be
// looked at now, as a stop names it: the folder whose listing failed on the
// way to it, else itself.
std::string UnreadFolder(const std::string& path) {
    const std::string named = UnreadName(path);
    return named == path ? path + "\\" : named;
}

}  // namespace

bool IsCampaignFolder(const std::string& folder) {
    if (!platform::IsContainedName(folder)) return false;
    std::vector<std::string> parts;
    for (std::size_t from = 0; from <= folder.size();) {
        std::size_t end = folder.find_first_of("\\/", from);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(from, end - from);
        if (part == "..") {
            parts.pop_back();  // a contained name never climbs above its root
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = end + 1;
    }
    if (parts.size() < 3 || !ascii::EqualNoCase(parts[0].c_str(), "Missions") ||
        !ascii::EqualNoCase(parts[1].c_str(), "campaign")) {
        return false;
    }
    // A link below the campaigns may lead anywhere; "Missions" and its
    // "campaign" may live elsewhere.
    std::string path = parts[0] + "\\" + parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i) {
        path += "\\" + parts[i];
        bool unknown = false;
        if (platform::IsLink(path, unknown)) return false;
        // Whether it is one cannot be told: nothing is emptied.
        if (unknown) StopUnreadableStateFile(UnreadFolder(path).c_str());
    }
    return true;
}

void EmptyCampaignFolder(const char* campaignDir) {
    const std::string folder = campaignDir ? campaignDir : "";
    // A new campaign deletes the folder's files: never those of the
    // installation, whatever the nation file names.
    if (!IsCampaignFolder(folder)) {
        LogText("Campaign directory must be a folder under Missions\\campaign\\:\n");
        LogLine(folder.c_str());
        FatalError();
    }
    // A run that cannot take the data folder changes nothing, the folder
    // not made.
    if (!platform::FolderExists(platform::ResolveName("", folder))) TryDataFolder();
    // The folders first: the lock file of the run lies in the last one, and
    // is no file of the campaign that goes.
    // A folder made is flushed in its parent before the commit point: the
    // journal that will lie in it must not be lost with it.
    for (std::size_t at = folder.find_first_of("\\/"); at != std::string::npos;
         at = folder.find_first_of("\\/", at + 1)) {
        const std::string made = folder.substr(0, at);
        if (at == 0) continue;
        if (!CreateDirectoryA(made.c_str(), nullptr)) {
            // There already, or not made. Whether it is there cannot be told
            // when its folder cannot be listed or it cannot be looked at: no
            // "not there". (A listing that failed as it was to be made, and
            // not since, is one whether it is there cannot be told.)
            std::string unlisted;
            if (platform::UnlistedFolder(made, unlisted)) StopUnreadableStateFile(made.c_str());
            const platform::Presence there = platform::PresenceOf(platform::ResolveName("", made));
            if (there == platform::Presence::kFolder) continue;
            if (there == platform::Presence::kUnknown) StopUnreadableStateFile(UnreadFolder(made).c_str());
            LogText("Can't write ");
            LogLine(made.c_str());
            FatalError();
        }
        const std::size_t parent = made.find_last_of("\\/");
        if (platform::FlushFolder(platform::ResolveName("", parent == std::string::npos ? "" : made.substr(0, parent)))) {
            continue;
        }
        LogText("Can't write ");
        LogLine(made.c_str());
        FatalError();
    }
    LockCampaignFolder(folder, true);
    // The old career's journal is not finished (its files go), only its
    // hall of fame's notice settled; what runs stopped before their commit
    // left goes.
    RecoverReplacedCareer(folder.c_str());
    LogRecoveredTurn();
    ReleaseDataFolder();
    // The old career stays whole until the new one is in place: its files
    // go at the new campaign's commit (CommitTurn), all together with it,
    // and its journal is replaced then.
    BeginTurnCommit(folder, kNewCampaignRun);
    // A listing that fails is no empty folder: the old career's files would
    // stay under the new one.
    std::vector<FolderEntry> entries;
    if (!ListFolder(folder, "*.*", entries)) StopUnreadableStateFile(folder.c_str());
    for (const FolderEntry& entry : entries) {
        if (entry.folder) continue;
        if (IsCampaignLockName(entry.name.c_str()) || IsJournalName(entry.name)) continue;
        const std::string path = folder + entry.name;
        if (platform::IsLink(path)) {
            // No file of a career (the program writes none): it goes at
            // once, never copied through (what it points to may be
            // anything).
            DeleteFileA(path.c_str());
            continue;
        }
        DeleteStateFile(path.c_str());
    }
}

void RunEuropeNewCampaign(CommandVector& argv) {
    NewEuropeCampaign(argv);
    EndTurn(QarnExit::Done);
}

void NewEuropeCampaign(CommandVector& argv) {
    const NationCode& code = *FindNationCode(argv[1], false);
    Nation = code.nation;
    Service = ServiceNo::AirArm;
    const int32_t side = code.side;
    std::FILE* nationFile = OpenNationFile(code);

    PlayerRank = AtoI(argv[2]);
    LogFormat("Qarn initialization. Side: %s, Rank: %d\n", argv[1], static_cast<int>(PlayerRank));
    ReadSettings();
    ContextPtr context = NewCampaignContext();

    const NationFile nation = ReadNationFile(code, nationFile);
    TakeNationFile(nation);

    int32_t planeSide = 0;
    bool fighter = false;
    ClassifyEuropePlane(nation.planeKey.c_str(), planeSide, fighter);
    if (planeSide != side) {
        LogFormat(planeSide == 2 ? "German plane (%s) selected for Russian campaign\n"
                                 : "Russian plane (%s) selected for German campaign\n",
                  nation.planeKey.c_str());
        FatalError();
    }

    const char* dir = nation.campaignDir.c_str();
    EmptyCampaignFolder(dir);
    SquadronNumber = 0;
    CopyText(context->campaignDir, dir);
    ReadFirstCampaign(*context, nation.campaign);

    ChooseSpecialStart(*context);
    LoadCampaignMessages(*context, UiLanguage);
    CopyFileOrDie(code.file, (nation.campaignDir + "conf.dat").c_str());
    BriefingNews = FormatText(TheMessages.Get(CampaignIntroKey(nation.campaign.c_str())), nation.campaign.c_str());
    BriefingNews += "\\n \\n";

    // About half a megabyte: on the heap.
    const std::unique_ptr<Roster> squadron = std::make_unique<Roster>(UiLanguage, side);
    Roster& roster = *squadron;
    TheRoster = &roster;
    roster.CreateSquadron(nation.firstName.c_str(), nation.lastName.c_str(), nation.birthplace.c_str(),
                          nation.birthDate.c_str(), context->date, fighter ? 1 : 0);
    roster.rows[0].rank = PlayerRank;
    roster.WriteSquadron(dir);
    BriefingNews += UnitIntroduction(roster, side);

    CopyText(context->planeKey, nation.planeKey.c_str());
    CopyText(context->unitName, nation.unitName.c_str());
    context->side = side;
    context->rank = PlayerRank;
    context->fighter = fighter;
    const int32_t base = PickStartingBase(*context);

    const CampaignDate date = context->date;
    WriteCampaignList(dir, side, fighter, (std::to_string(date) + ".mis").c_str());
    WriteInfoProperties(dir, InfoForm::NewCampaign, false, side, fighter, context->mapName, context->planeKey, date);

    const char* target = FirstTarget(*context, base);
    TargetMission(*context, base, target);

    ClearPlaneClassCache();
    CampaignStatus status;
    FillNewCampaignStatus(status, nation, base);
    status.date = context->nextDate;
    status.missionDate = date;
    status.objective = GetOpName(context->opCode);
    status.target = context->targetPos;
    WriteStatus(dir, status, StatusWrite::EuropeNew);
    CommitTurn(QarnExit::Done);

    context.reset();
    TheRoster = nullptr;
    FreeMessageTables();
}
