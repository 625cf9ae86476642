/*
 * Compares how far along a front's ordered town list side 2 reaches on two dates, and turns the
 * difference into a sentence naming up to three towns. Sitrep picks the place table from the map
 * line, then has ReadTowns and ReadSchedule consume the sections in file order through one shared
 * DatabaseFile. The two point totals that come back each become a town count, and the counts alone
 * decide whether there is a report and whose gain it tells.
 */
#include "qarn/database/Sitrep.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/database/FrontSections.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/maps/PacificSites.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"

#include "common/run/RunLog.h"
#include "common/text/SafeFormat.h"
#include "common/text/TextScanner.h"

#include <string>
#include <vector>

namespace {

// The report reads lines as its own 1,024-byte buffer takes them.
constexpr int kLineBuffer = 1024;
// The last town slot stays empty.
constexpr int32_t kMaxTowns = CampaignContext::kMaxTowns - 1;
constexpr CampaignDate kFirstDate = 10622;
constexpr CampaignDate kLastDate = 50509;
constexpr int32_t kMaxDailyPoints = 2000;
constexpr int kMaxTownsNamed = 3;

// The place table of the map the line begins with; null when none.
const MapSite* PlaceTable(const char* line) {
    if (const MapTownKeys* map = FindKnownMap(line)) return MapTownTable(*map);
    if (const PacificMap* map = FindPacificMap(line)) return map->sites;
    return nullptr;
}

struct Front {
    std::vector<TownEntry> towns;
    // Entry i belongs to towns[i]; ReadTowns fills both lists together so that a town index taken
    // from the counts finds its name.
    std::vector<const char*> keys;  // the place table's keys
};

// Expects the map line to be current and leaves the file on the line that ended the town list,
// where ReadSchedule begins.
void ReadTowns(DatabaseFile& file, const MapSite* table, Front& front) {
    file.Next();
    if (!file.Begins("[Towns]")) DatabaseStop("Sitrep - [Towns] header was expected\n");
    file.Next();
    if (file.Begins("[")) DatabaseStop("No towns found\n");
    for (; !file.SectionOver(); file.Next()) {
        int32_t value = 0;
        const MapSite* place = ReadTownLine(file, table, "Sitrep -- ", value);
        // Tested before the entry is added, so 299 towns pass and a 300th line stops the run.
        if (static_cast<int32_t>(front.towns.size()) == kMaxTowns) DatabaseStop("Sitrep -- more than 299 towns\n");
        TownEntry town;
        town.position = &place->Position;
        town.points = value;
        front.towns.push_back(town);
        front.keys.push_back(place->Name);
    }
}

// Adds the points of the schedule's lines to each date's points.
void ReadSchedule(DatabaseFile& file, CampaignDate earlierDate, int64_t& earlier, CampaignDate laterDate,
                  int64_t& later) {
    if (!file.Begins("[Schedule]")) DatabaseStop("Sitrep - [Schedule] header was expected\n");
    for (file.Next(); !file.SectionOver(); file.Next()) {
        // "%d %d"
        TextScanner s(file.Text());
        int32_t date = 0, points = 0;
        if (!s.Int(date) || !s.Int(points)) DatabaseStop("Cannot parse point ", QuotedLine(file.Line()), "\n");
        if (date < kFirstDate || date > kLastDate) DatabaseStop("Wrong date: ", QuotedLine(file.Line()), "\n");
        if (points < -kMaxDailyPoints || points > kMaxDailyPoints) {
            DatabaseStop("Wrong daily points: ", QuotedLine(file.Line()), "\n");
        }
        // The earlier date is never after the later one here, so a line counted for the first
        // total counts for the second too. With dates 10701 and 10705, a line for 10630 goes to
        // both, one for 10703 to the later alone and one for 10706 to neither.
        if (date <= earlierDate) earlier += points;
        if (date <= laterDate) later += points;
    }
}

}  // namespace

const char* Sitrep(const char* path, int32_t playerSide, CampaignDate earlierDate, int32_t earlierPoints,
                   CampaignDate laterDate, int32_t laterPoints) {
    static std::string report;
    LogFormat("Sitrep: 4%d(%d)->4%d(%d)\n", static_cast<int>(earlierDate), static_cast<int>(earlierPoints),
              static_cast<int>(laterDate), static_cast<int>(laterPoints));
    // Settled before the file is opened. Equal dates go on, since different base points can still
    // give different counts.
    if (earlierDate == 0 || laterDate == 0 || laterDate < earlierDate) return nullptr;

    const std::string given = path ? path : "";
    DatabaseFile file(kLineBuffer);
    if (!file.Open(given.c_str())) DatabaseStop("Sitrep - can't open ", given, "\n");
    file.Next();
    const MapSite* table = PlaceTable(file.Text());
    if (!table) DatabaseStop("Sitrep - mapname was expected\n", QuotedLine(file.Line()), "");
    Front front;
    ReadTowns(file, table, front);
    int64_t earlier = earlierPoints;
    int64_t later = laterPoints;
    ReadSchedule(file, earlierDate, earlier, laterDate, later);
    file.Close();

    const int32_t count = static_cast<int32_t>(front.towns.size());
    const int32_t heldBefore = Side2TownCount(front.towns.data(), count, earlier);
    const int32_t heldAfter = Side2TownCount(front.towns.data(), count, later);
    LogFormat("Sitrep: De:%d(%d) Ru:%d(%d)\n", static_cast<int>(heldAfter), static_cast<int>(heldBefore),
              static_cast<int>(count - heldAfter), static_cast<int>(count - heldBefore));
    if (heldAfter == heldBefore) return nullptr;

    // Side 2 holds a leading run on each date: the towns between the two
    // runs' ends changed hands.
    const int32_t first = heldBefore < heldAfter ? heldBefore : heldAfter;
    // Going from 5 towns to 3 gives first 3 and changed 2, so entries 3 and 4 are named; going
    // from 3 to 5 names the same two.
    const int32_t changed = (heldBefore < heldAfter ? heldAfter : heldBefore) - first;
    const int32_t named = changed < kMaxTownsNamed ? changed : kMaxTownsNamed;
    std::vector<std::string> texts;
    for (int32_t i = first; i < first + named; ++i) {
        texts.push_back(TheMessages.Get(TownDisplayName(front.keys[static_cast<std::size_t>(i)])));
    }
    LogFormat("Sitrep: n=%d\n", static_cast<int>(named));

    const int32_t last = first + named - 1;
    // Side 2 holds the indexes below heldAfter, so index 4 is its own when heldAfter is 5 and side
    // 1's when it is 3. The named towns all changed hands in the same direction, so testing one
    // settles the message.
    const int32_t lastHolder = last < heldAfter ? 2 : 1;
    const char* key = lastHolder == playerSide ? "TOWNLIB" : "TOWNLOST";
    // The counts differ here, so at least one town was named and texts[0] exists.
    std::string list = texts[0];
    if (named == 2) list += TheMessages.Get("AND") + texts[1];
    if (named == 3) list += "," + texts[1] + TheMessages.Get("AND") + texts[2];
    report = FormatText(TheMessages.Get(key), list);
    return report.c_str();
}
