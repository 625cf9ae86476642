/*
 * Reads a campaign's database front to back through one DatabaseFile into the context, then loads
 * the map's missions as the world model. ReadDB fixes the order: the map name must be known before
 * the run flags are set, the flags before the towns are divided, and the division decides whether
 * the rest is read at all. The three run flags are globals that outlive the call and steer later
 * mission building. The world and target statistics created at the end are left in the context.
 */
#include "qarn/database/WarDatabase.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/CondensedDatabase.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/database/DatabaseSections.h"
#include "qarn/database/FrontSections.h"
#include "qarn/database/Operations.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/OrderOfBattle.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/files/PathParts.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <cstring>
#include <string>

bool UsWestCampaign = false;
bool WestCampaign = false;
bool BomberElementSet = false;

namespace {

constexpr CampaignDate kFirstScheduleDate = 10622;
constexpr CampaignDate kLastScheduleDate = 50814;
// Loadouts on the Crimea and Kuban maps cruise no lower.
constexpr double kCruiseFloor = 1500.0;

bool IsMap(const CampaignContext& context, const char* name) { return std::strcmp(context.mapName, name) == 0; }

// Needs context.mapName from ReadHeader. A US player on Berlin sets UsWestCampaign on any date,
// another player there sets WestCampaign before 50301, and Normandy up to 40607 sets both whoever
// plays.
void SetRunFlags(const CampaignContext& context, CampaignDate date) {
    const bool us = Nation == NationNo::UnitedStates;
    const bool balatonOrBerlin = IsMap(context, "Balaton") || IsMap(context, "Berlin");
    const bool dDay = IsMap(context, "Normandy") && date <= 40607;
    UsWestCampaign = (us && balatonOrBerlin) || dDay;
    WestCampaign = (!us && balatonOrBerlin && date < 50301) || dDay;
}

// Line 1: the map, and a parent database whose map missions are used.
void ReadHeader(DatabaseFile& file, CampaignContext& context, const std::string& folder) {
    ReadHeaderLine(file, context, folder, false);
    const MapTownKeys* map = FindKnownMap(file.Text());
    if (!map) DatabaseStop("Error - mapname was expected\n");
    CopyText(context.mapName, map->map);
    context.townTable = MapTownTable(*map);
}

// The schedule's points up to the campaign date. A condensed copy's points
// are sums of several days and are not range-checked (its original lines
// were).
int64_t ReadEuropeSchedule(DatabaseFile& file, CampaignContext& context, bool condensed) {
    const ScheduleRules rules{kFirstScheduleDate, kLastScheduleDate, true, !condensed};
    const int64_t sum = ReadSchedule(file, context, rules);
    // Tested on the file's own sum; ReadDB adds the adjustment afterwards.
    if (sum == 0) DatabaseStop("Cannot assign any towns to Germans, 0 points\n");
    return sum;
}

// Side 2 takes the leading towns whose values the budget covers, side 1 the
// rest. False, with the log line, when a side is left without towns.
bool AssignSides(CampaignContext& context, int64_t budget) {
    DivideTowns(context, budget);
    if (context.blueTownCount == 0) {
        LogText("No Axis cites left\n");
        return false;
    }
    // In the western campaigns side 1 fights from off the map, so having no towns there does not
    // end the war.
    if (context.redTownCount == 0 && !UsWestCampaign && !WestCampaign) {
        LogText("No Allied cites left\n");
        return false;
    }
    return true;
}

// Walks the null-ended record list and changes the active table's records in place, so later users
// of that table see the raised values.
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
    // Both objects are already in the context when a side proves to have no airfield, so a result
    // of 0 can still leave them allocated there.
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
    // The file opened is the one CondenseDB gives back, while the folder, the mission paths and
    // the error text come from the given path.
    const char* readPath = CondenseDB(given.c_str());
    const bool condensed = Settings.CondensingFactor != 0;

    const PathParts parts = SplitPath(given);
    SetMapPaths(context, parts.Folder(), parts.baseName, false);
    UsWestCampaign = false;
    WestCampaign = false;
    BomberElementSet = false;

    DatabaseFile file;
    if (!file.Open(readPath)) DatabaseStop("Error - can't open ", given, "\n");
    ReadHeader(file, context, parts.Folder());
    SetRunFlags(context, date);
    ReadTowns(file, context);
    const int64_t sum = ReadEuropeSchedule(file, context, condensed);
    // When a side is out of towns the rest of the file stays unread and no world model is created,
    // so a caller must check the result before using context.world.
    if (!AssignSides(context, sum + adjustment)) {
        context.nextDate = 0;
        return 0;
    }

    ReadOrderOfBattle(file, context);
    file.Next();
    ReadSquadronsSection(file, context);
    ReadPlanesSection(file, context);
    ReadSkillSection(file, context, false);
    ReadAcesSection(file, context);
    ReadLinksSection(file, context, GetOpCode, true);
    // Takes context.date, not the parameter, because a date of 0 stands for that of the first
    // schedule line.
    ReadOperations(file, context, parts.Folder(), context.date, Settings.MissionDifficulty);
    file.Close();

    const int32_t result = ReadWorld(context);
    if (result == 0) context.nextDate = 0;
    return result;
}
