#include "qarn/database/PacificDatabase.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/CondensedDatabase.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/database/DatabaseSections.h"
#include "qarn/database/FrontSections.h"
#include "qarn/database/PacificOperations.h"
#include "qarn/maps/PacificSites.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/PacificOrderOfBattle.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "common/files/DataName.h"
#include "common/files/PathParts.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <string>

namespace {

constexpr CampaignDate kFirstScheduleDate = 0;
constexpr CampaignDate kLastScheduleDate = 51001;
constexpr std::size_t kMaxSuccessor = sizeof CampaignContext::secondDbName - 1;

// "->%s": the campaign that follows this one, or none.
void ReadSuccessor(const DatabaseFile& file, CampaignContext& context) {
    context.secondDbName[0] = '\0';
    const std::size_t arrow = file.Line().find("->");
    if (arrow == std::string::npos) return;
    TextScanner s(file.Text() + arrow + 2);
    std::string successor;
    bool tooLong = false;
    if (!s.Word(successor, kMaxSuccessor, &tooLong)) {
        if (tooLong) DatabaseStop("Error - name too long: ", QuotedLine(file.Line()), "\n");
        return;
    }
    RequireContainedName(successor.c_str());
    CopyText(context.secondDbName, successor.c_str());
}

// Line 1: the map, a parent database whose map missions are used, and the
// campaign that follows.
void ReadHeader(DatabaseFile& file, CampaignContext& context, const std::string& folder) {
    ReadHeaderLine(file, context, folder, true);
    ReadSuccessor(file, context);
    const PacificMap* map = FindPacificMap(file.Text());
    if (!map) DatabaseStop("Error - mapname was expected\n");
    CopyText(context.mapName, map->name);
    context.townTable = map->sites;
    if (context.side == 1) {
        context.enemyNation = NationNo::Japan;
    } else {
        context.enemyNation = std::strcmp(map->name, "NewGuinea") == 0 ? NationNo::Australia : NationNo::UnitedStates;
    }
}

// A Japanese player without sites, or a US player without them, has lost the
// war here; players of other nations go on.
bool WarGoesOn(const CampaignContext& context, bool ignoreLoss) {
    if (ignoreLoss) return true;
    if (context.blueTownCount == 0 && Nation == NationNo::Japan) {
        LogText("No Japanese cites left\n");
        return false;
    }
    if (context.redTownCount == 0 && Nation == NationNo::UnitedStates) {
        LogText("No Allied cites left\n");
        return false;
    }
    return true;
}

}  // namespace

int32_t ReadPacificDB(CampaignContext& context, const char* path, CampaignDate date, int32_t adjustment,
                      bool ignoreLoss, bool carrierPlayer, bool fighterPlayer) {
    const std::string given = path ? path : "";
    context.date = date;
    const PathParts parts = SplitPath(given);
    SetMapPaths(context, parts.Folder(), parts.baseName, true);
    const char* readPath = CondenseDB(given.c_str());
    const bool condensed = Settings.CondensingFactor != 0;

    DatabaseFile file;
    if (!file.Open(readPath)) DatabaseStop("Error - can't open ", given, "\n");
    ReadHeader(file, context, parts.Folder());
    ReadTowns(file, context);
    const ScheduleRules rules{kFirstScheduleDate, kLastScheduleDate, false, !condensed};
    const int64_t sum = ReadSchedule(file, context, rules);
    // The turn drivers hand the mission balance along with the date; it moves
    // the front as the schedule's points do (0 for a new campaign).
    DivideTowns(context, sum + adjustment);
    if (!WarGoesOn(context, ignoreLoss)) {
        context.nextDate = 0;
        return 0;
    }

    ReadOobSection(file, carrierPlayer, fighterPlayer);
    ReadSquadronsSection(file, context);
    ReadPlanesSection(file, context);
    ReadSkillSection(file, context, true);
    ReadAcesSection(file, context);
    ReadLinksSection(file, context, GetPacificOpCode, false);
    const PacificOperationsRead operations{parts.Folder(), date == 0, carrierPlayer, Settings.MissionDifficulty};
    ReadOperationsSection(file, context, operations);
    file.Close();

    context.world = new WarDB();
    // A map file without a MAP line does not stop the Pacific reader.
    context.world->ReadMapMission(context.redMisPath, context.blueMisPath, context.frontMisPath,
                                  FrontMarkers::Of(context), context.topoMisPath, context.date);
    context.targetStats = new SiteStats();
    LogLine("2");
    return 1;
}
