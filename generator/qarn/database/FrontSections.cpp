/*
 * Builds the front from the opening part of a database. ReadHeaderLine, ReadTowns and ReadSchedule
 * must run in that order, since each goes on from the line the one before left current.
 * ReadSchedule returns a sum of points, and DivideTowns spends it along the town list from its
 * start, so the order of the towns in the file is the order in which side 2 takes them.
 */
#include "qarn/database/FrontSections.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/CondensedDatabase.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/maps/MapSite.h"

#include "common/files/DataName.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

namespace {

// The last town slot stays empty: it ends the front.
constexpr int32_t kMaxTowns = CampaignContext::kMaxTowns - 1;
constexpr int32_t kMaxTownValue = 100;
constexpr int32_t kMaxDailyPoints = 2000;
constexpr int32_t kMaxSorties = 8;

template <std::size_t N>
void StorePath(char (&field)[N], const std::string& path) {
    // N includes the terminating zero, so the longest path that fits has N - 1 characters.
    if (path.size() >= N) DatabaseStop("Error - name too long: ", path, "\n");
    CopyText(field, path.c_str());
}

}  // namespace

void SetMapPaths(CampaignContext& context, const std::string& folder, const std::string& baseName, bool topo) {
    StorePath(context.redMisPath, folder + baseName + "Red.mis");
    StorePath(context.blueMisPath, folder + baseName + "Blue.mis");
    StorePath(context.frontMisPath, folder + baseName + "Front.mis");
    if (topo) StorePath(context.topoMisPath, folder + baseName + "Topo.mis");
}

void ReadHeaderLine(DatabaseFile& file, CampaignContext& context, const std::string& folder, bool topo) {
    file.Next();
    LogText(file.Text());
    // "%[^:]:%[^\n]"
    TextScanner s(file.Text());
    std::string name, parent;
    if (s.Until(name, ":") && s.Literal(":") && s.Until(parent, "\n")) {
        LogText("Inherits ");
        LogText(parent.c_str());
        LogText("\n");
        // Must come before SetMapPaths, because the parent is text from the file that becomes part
        // of four paths at most.
        RequireContainedName(parent.c_str());
        SetMapPaths(context, folder, parent, topo);
    }
}

const MapSite* ReadTownLine(const DatabaseFile& file, const MapSite* table, const char* prefix, int32_t& value) {
    TextScanner s(file.Text());
    std::string key;
    if (!s.Int(value) || !(s.Literal(" "), s.Until(key, " \n"))) DatabaseStop("Cannot parse ", QuotedLine(file.Line()), "\n");
    if (value < 1 || value > kMaxTownValue) {
        DatabaseStop((std::string(prefix) + "Wrong town value: ").c_str(), QuotedLine(file.Line()), "\n");
    }
    const MapSite* town = FindSite(table, key.c_str());
    if (!town) DatabaseStop((std::string(prefix) + "Cannot find town ").c_str(), key, "\n");
    return town;
}

void ReadTowns(DatabaseFile& file, CampaignContext& context) {
    file.Next();
    if (!file.Begins("[Town")) DatabaseStop("Error - [Towns] header was expected\n");
    const MapSite* table = static_cast<const MapSite*>(context.townTable);
    context.townCount = 0;
    for (file.Next(); !file.SectionOver(); file.Next()) {
        int32_t value = 0;
        const MapSite* town = ReadTownLine(file, table, "", value);
        if (context.townCount == kMaxTowns) DatabaseStop("Error - more than 299 towns\n");
        TownEntry& entry = context.towns[context.townCount++];
        // Points into the place table instead of copying, so the table must outlive the front.
        entry.position = &town->Position;
        entry.points = value;
    }
    if (context.townCount == 0) DatabaseStop("No towns found\n");
    context.towns[context.townCount].position = nullptr;
}

int64_t ReadSchedule(DatabaseFile& file, CampaignContext& context, const ScheduleRules& rules) {
    if (!file.Begins("[Schedul")) DatabaseStop("Error - [Schedule] header was expected\n");
    // Noted before the loop, because the first line sets the date and it is then no longer 0.
    const bool newCampaign = context.date == 0;
    context.nextDate = 0;
    if (rules.sortiesOneWithoutLine) context.sorties = 1;
    int64_t sum = 0;
    bool first = true;
    for (file.Next(); !file.SectionOver(); file.Next()) {
        // "%d %d %d"
        TextScanner s(file.Text());
        int32_t date = 0, points = 0, sorties = 0;
        if (!s.Int(date) || !s.Int(points)) DatabaseStop("Cannot parse point ", QuotedLine(file.Line()), "\n");
        if (!s.Int(sorties)) sorties = 0;
        if (sorties == 0) sorties = 1;
        if (sorties > kMaxSorties) sorties = kMaxSorties;
        if (date < rules.firstDate || date > rules.lastDate) DatabaseStop("Wrong date: ", QuotedLine(file.Line()), "\n");
        // Mend: a condensed copy's sums are not range-checked here; the condenser checked its original lines.
        if (rules.pointsChecked && (points < -kMaxDailyPoints || points > kMaxDailyPoints)) {
            DatabaseStop("Wrong daily points: ", QuotedLine(file.Line()), "\n");
        }
        if (newCampaign && first) context.date = date;
        first = false;
        // Overwrites both sides' skill triples, so a [Skill] section takes effect only when it is
        // read after the schedule.
        DefaultSkillDistribution(context, context.date);
        if (date == context.date) context.sorties = sorties;
        // With campaign date 10110 and the lines "10101 5", "10110 -2", "10120 7" and "10130 4",
        // the sum is 3 and nextDate is 10120. It is the first later date in file order, not the
        // smallest.
        if (date <= context.date) {
            sum += points;
        } else if (context.nextDate == 0) {
            context.nextDate = date;
        }
        context.lastScheduleDate = date;
    }
    LogFormat("ReadDB sorties:%d\n", static_cast<int>(context.sorties));
    return sum;
}

int32_t Side2TownCount(const TownEntry* towns, int32_t count, int64_t points) {
    // Towns worth 10, 20 and 5 with 32 points: 32 - 10 = 22, 22 - 20 = 2, and 2 does not pay 5, so
    // two are held. An exact payment takes the town; a sum below the first value, negative ones
    // included, holds none.
    int32_t held = 0;
    while (held < count && points >= towns[held].points) points -= towns[held++].points;
    return held;
}

void DivideTowns(CampaignContext& context, int64_t points) {
    context.blueTownCount = Side2TownCount(context.towns, context.townCount, points);
    context.redTownCount = context.townCount - context.blueTownCount;
    // Side 2's towns are one leading block, so its count alone settles every side: with 2 of 5
    // held, indexes 0 and 1 get side 2.
    for (int32_t i = 0; i < context.townCount; ++i) context.towns[i].side = i < context.blueTownCount ? 2 : 1;
}
