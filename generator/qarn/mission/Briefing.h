// The European briefing of a written mission (".properties"): the date
// line, the weather report, the narrative, the route, the player's group and
// his victories.
#pragma once

#include "qarn/messages/Calendar.h"

#include <cstdint>
#include <string>

struct MissionRecord;

// Writes the briefing at 'path' after the mission file (MissionCrew is
// filled). Sets the record's
// weatherKey; for the D-Day eve the record's time becomes 23:45. A kill list
// that does not open is left out; a briefing that cannot be written stops the
// run naming its path.
void WriteEuropeBriefing(MissionRecord& mission, const char* path, const char* killListPath, Calendar calendar);

// The Pacific briefing: the date line, then message texts that the table
// expands with the weather, date and time placeholders set here and those of
// SetBriefingPlaceholders: the news, "Time&Weather", the first of the
// description's three keys that has a text, the player's place, the route
// for a long low flight, and the player's squadron grouped by its flights
// (PlayerFlightSizes).
void WritePacificBriefing(MissionRecord& mission, const char* path, Calendar calendar);

// "Name GMT hh:mm, Www, d Mmm" of the machine's clock in UTC (with its line
// end): the briefing's first line.
std::string BriefingDateLine();
