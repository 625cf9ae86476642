#include "qarn/database/WarDatabase.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/CondensedDatabase.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/database/DatabaseSections.h"
#include "qarn/database/Operations.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/OrderOfBattle.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/files/DataName.h"
#include "common/files/PathParts.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <string>

bool UsWestCampaign = false;
bool WestCampaign = false;
bool BomberElementSet = false;

namespace {

// The last town slot stays empty: it ends the front.
constexpr int32_t kMaxTowns = CampaignContext::kMaxTowns - 1;
constexpr int32_t kMaxTownValue = 100;
constexpr CampaignDate kFirstScheduleDate = 10622;
constexpr CampaignDate kLastScheduleDate = 50814;
constexpr int32_t kMaxDailyPoints = 2000;
constexpr int32_t kMaxSorties = 8;
// Loadouts on the Crimea and Kuban maps cruise no lower.
constexpr double kCruiseFloor = 1500.0;

template <std::size_t N>
void StorePath(char (&field)[N], const std::string& path) {
    if (path.size() >= N) DatabaseStop("Error - name too long: ", path, "\n");
    CopyText(field, path.c_str());
}

void SetMapPaths(CampaignContext& context, const std::string& folder, const std::string& baseName) {
    StorePath(context.redMisPath, folder + baseName + "Red.mis");
    StorePath(context.blueMisPath, folder + baseName + "Blue.mis");
    StorePath(context.frontMisPath, folder + baseName + "Front.mis");
}

bool IsMap(const CampaignContext& context, const char* name) { return std::strcmp(context.mapName, name) == 0; }

void SetRunFlags(const CampaignContext& context, CampaignDate date) {
    const bool us = Nation == NationNo::UnitedStates;
    const bool balatonOrBerlin = IsMap(context, "Balaton") || IsMap(context, "Berlin");
    const bool dDay = IsMap(context, "Normandy") && date <= 40607;
    UsWestCampaign = (us && balatonOrBerlin) || dDay;
    WestCampaign = (!us && balatonOrBerlin && date < 50301) || dDay;
}

// Line 1: the map, and a parent database whose map missions are used.
void ReadHeader(DatabaseFile& file, CampaignContext& context, const std::string& folder) {
    file.Next();
    LogText(file.Text());
    TextScanner s(file.Text());
    std::string name, parent;
    if (s.Until(name, ":") && s.Literal(":") && s.Until(parent, "\n")) {
        LogText("Inherits ");
        LogText(parent.c_str());
        LogText("\n");
        RequireContainedName(parent.c_str());
        SetMapPaths(context, folder, parent);
    }
    const MapTownKeys* map = FindKnownMap(file.Text());
    if (!map) DatabaseStop("Error - mapname was expected\n");
    CopyText(context.mapName, map->map);
    context.townTable = MapTownTable(*map);
}

void ReadTowns(DatabaseFile& file, CampaignContext& context) {
    file.Next();
    if (!file.Begins("[Town")) DatabaseStop("Error - [Towns] header was expected\n");
    const MapTown* table = static_cast<const MapTown*>(context.townTable);
    context.townCount = 0;
    for (file.Next(); !file.SectionOver(); file.Next()) {
        // "%d %[^ \n]"
        TextScanner s(file.Text());
        int32_t value = 0;
        std::string key;
        if (!s.Int(value) || !(s.Literal(" "), s.Until(key, " \n"))) DatabaseStop("Cannot parse ", file.Line(), "\n");
        if (value < 1 || value > kMaxTownValue) DatabaseStop("Wrong town value: ", file.Line(), "\n");
        const MapTown* town = FindSite(table, key.c_str());
        if (!town) DatabaseStop("Cannot find town ", key, "\n");
        if (context.townCount == kMaxTowns) DatabaseStop("Error - more than 299 towns\n");
        TownEntry& entry = context.towns[context.townCount++];
        entry.position = &town->Position;
        entry.points = value;
    }
    if (context.townCount == 0) DatabaseStop("No towns found\n");
    context.towns[context.townCount].position = nullptr;
}

// The schedule's points up to the campaign date. A condensed copy's points
// are sums of several days and are not range-checked (its original lines
// were).
int64_t ReadSchedule(DatabaseFile& file, CampaignContext& context, bool condensed) {
    if (!file.Begins("[Schedul")) DatabaseStop("Error - [Schedule] header was expected\n");
    context.nextDate = 0;
    context.sorties = 1;  // when no line carries the campaign date
    int64_t sum = 0;
    for (file.Next(); !file.SectionOver(); file.Next()) {
        // "%d %d %d"
        TextScanner s(file.Text());
        int32_t date = 0, points = 0, sorties = 0;
        if (!s.Int(date) || !s.Int(points)) DatabaseStop("Cannot parse point ", file.Line(), "\n");
        if (!s.Int(sorties)) sorties = 0;
        if (sorties == 0) sorties = 1;
        if (sorties > kMaxSorties) sorties = kMaxSorties;
        if (date < kFirstScheduleDate || date > kLastScheduleDate) DatabaseStop("Wrong date: ", file.Line(), "\n");
        if (!condensed && (points < -kMaxDailyPoints || points > kMaxDailyPoints)) {
            DatabaseStop("Wrong daily points: ", file.Line(), "\n");
        }
        if (context.date == 0) context.date = date;
        DefaultSkillDistribution(context, context.date);
        if (date == context.date) context.sorties = sorties;
        if (date <= context.date) {
            sum += points;
        } else if (context.nextDate == 0) {
            context.nextDate = date;
        }
        context.lastScheduleDate = date;
    }
    LogFormat("ReadDB sorties:%d\n", static_cast<int>(context.sorties));
    if (sum == 0) DatabaseStop("Cannot assign any towns to Germans, 0 points\n");
    return sum;
}

// Side 2 takes the leading towns whose values the budget covers, side 1 the
// rest. False, with the log line, when a side is left without towns.
bool AssignSides(CampaignContext& context, int64_t budget) {
    context.blueTownCount = 0;
    context.redTownCount = 0;
    for (int32_t i = 0; i < context.townCount; ++i) {
        TownEntry& town = context.towns[i];
        if (context.redTownCount == 0 && budget >= town.points) {
            budget -= town.points;
            town.side = 2;
            ++context.blueTownCount;
        } else {
            town.side = 1;
            ++context.redTownCount;
        }
    }
    if (context.blueTownCount == 0) {
        LogText("No Axis cites left\n");
        return false;
    }
    if (context.redTownCount == 0 && !UsWestCampaign && !WestCampaign) {
        LogText("No Allied cites left\n");
        return false;
    }
    return true;
}

void RaiseCruiseAltitudes() {
    for (LoadoutRecord* const* record = ActiveLoadoutTable().Records(); *record; ++record) {
        if ((*record)->cruiseAltitude < kCruiseFloor) (*record)->cruiseAltitude = kCruiseFloor;
    }
}

// The map's missions into a new world model; 0 when a side has no airfields.
int32_t ReadWorld(CampaignContext& context) {
    context.world = new WarDB();
    WarDB& world = *context.world;
    world.ReadMapMission(context.redMisPath, context.blueMisPath, context.frontMisPath, FrontMarkers::Of(context),
                         nullptr, 0);
    if (std::strcmp(world.MapName, "Crimea") == 0 || std::strcmp(world.MapName, "Kuban") == 0) {
        RaiseCruiseAltitudes();
    }
    context.targetStats = new TargetStats();
    if (world.CountAirfields(2) == 0) {
        LogText("No Axis airfields left\n");
        return 0;
    }
    if (world.CountAirfields(1) > 0 || UsWestCampaign || WestCampaign) return 1;
    LogText("No Allied airfields left\n");
    return 0;
}

}  // namespace

int32_t ReadDB(CampaignContext& context, const char* path, CampaignDate date, int32_t adjustment) {
    const std::string given = path ? path : "";
    context.date = date;
    const char* readPath = CondenseDB(given.c_str());
    const bool condensed = Settings.CondensingFactor != 0;

    const PathParts parts = SplitPath(given);
    SetMapPaths(context, parts.Folder(), parts.baseName);
    UsWestCampaign = false;
    WestCampaign = false;
    BomberElementSet = false;

    DatabaseFile file;
    if (!file.Open(readPath)) DatabaseStop("Error - can't open ", given, "\n");
    ReadHeader(file, context, parts.Folder());
    SetRunFlags(context, date);
    ReadTowns(file, context);
    const int64_t sum = ReadSchedule(file, context, condensed);
    if (!AssignSides(context, sum + adjustment)) {
        context.nextDate = 0;
        return 0;
    }

    ReadOrderOfBattle(file, context);
    file.Next();
    ReadSquadrons(file, context);
    ReadPlanes(file, context);
    ReadSkill(file, context);
    ReadAces(file, context);
    ReadLinks(file, context);
    ReadOperations(file, context, parts.Folder(), context.date, Settings.MissionDifficulty);
    file.Close();

    const int32_t result = ReadWorld(context);
    if (result == 0) context.nextDate = 0;
    return result;
}
