// What the war database readers of both theatres read alike: the header
// line's parent database, the map mission paths, [Towns], [Schedule] and the
// division of the towns (Pacific: sites) between the sides.
//
// Each step is entered with the file at the line it says and leaves the
// current line where it says; every format error stops the run with its
// message.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <string>

class DatabaseFile;
struct CampaignContext;
struct MapSite;
struct TownEntry;

// The map missions "<folder><base>Red.mis", "...Blue.mis", "...Front.mis"
// and, with 'topo', "...Topo.mis". A path too long for its field stops the
// run ("Error - name too long: %s\n").
void SetMapPaths(CampaignContext& context, const std::string& folder, const std::string& baseName, bool topo);

// Reads line 1 and logs it. When it holds a parent ("<map>:<parent>", the
// parent up to the line end) logs "Inherits %s\n", refuses a parent that
// leaves the database's folder and takes the map paths from the parent.
void ReadHeaderLine(DatabaseFile& file, CampaignContext& context, const std::string& folder, bool topo);

// One line of [Towns], "%d %[^ \n]": its value (1 to 100) and the row of
// the place table its key names. 'prefix' leads the value and key messages
// ("" for the readers, "Sitrep -- " for the situation report): "Cannot parse
// %s\n", "<prefix>Wrong town value: %s\n", "<prefix>Cannot find town %s\n".
const MapSite* ReadTownLine(const DatabaseFile& file, const MapSite* table, const char* prefix, int32_t& value);

// Reads the next line, which must begin with "[Town", and the towns after it
// ("%d %[^ \n]": value 1 to 100 and a key of the context's town table) up to
// the next line that begins with "[", which is left current. At most 299
// towns; the entry after the last has no position and ends the front.
void ReadTowns(DatabaseFile& file, CampaignContext& context);

// What the theatres' schedules allow.
struct ScheduleRules {
    CampaignDate firstDate;  // the dates a line may carry
    CampaignDate lastDate;
    // Europe: sorties 1 when no line carries the campaign date; the Pacific
    // leaves them as they were.
    bool sortiesOneWithoutLine;
    // The points of every line lie in -2000 to 2000; a condensed copy's sums
    // were checked line by line when it was made and are not.
    bool pointsChecked;
};

// The [Schedule] section from its header (the current line, beginning with
// "[Schedul") to the next line that begins with "[", which is left current.
// Sets the context's date when it was 0 (a new campaign) to the first line's
// date, its next and last schedule dates, its sorties and the skill defaults
// of the date; logs "ReadDB sorties:%d\n". Returns the points of the lines
// dated on or before the campaign date.
int64_t ReadSchedule(DatabaseFile& file, CampaignContext& context, const ScheduleRules& rules);

// The towns side 2 holds with the points: it takes the leading towns whose
// values the points pay for, town by town, until one it cannot pay for; side
// 1 holds that one and all after it, even towns the rest would pay for.
int32_t Side2TownCount(const TownEntry* towns, int32_t count, int64_t points);
// Sets every town's side by that rule and both sides' counts.
void DivideTowns(CampaignContext& context, int64_t points);
