// The situation report: the sentence of a briefing that names the towns
// liberated or lost since the player's last mission.
//
// The front is not kept town by town: a war database lists the map's towns
// with their values ([Towns]) and the points side 2 gains or loses day by day
// ([Schedule]); on a date side 2 holds the leading towns that the points up
// to that date pay for (FrontSections.h). The report compares two dates.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>

// The report for the database at 'path' (its map line, [Towns] and
// [Schedule] only, read in lines of up to 1,023 characters) between the
// earlier and the later date, each with its base points added to the points
// of the schedule lines dated on or before it. Null when a date is 0, the
// later date comes before the earlier, or side 2 holds as many towns on both.
// Else the message "TOWNLIB" (the last town named is the player's side's on
// the later date) or "TOWNLOST" with the first three towns that changed hands
// as its "%s": "A", "A<AND>B" or "A,B<AND>C" (the display names' and "AND"'s
// message texts, escaped). In one buffer, overwritten by the next call. A
// file that does not open or does not parse stops the run.
const char* Sitrep(const char* path, int32_t playerSide, CampaignDate earlierDate, int32_t earlierPoints,
                   CampaignDate laterDate, int32_t laterPoints);
