// The mission file (".mis") that the game's dedicated server loads: the
// map, start hour and weather, both armies' flights with their waypoints,
// the moving groups with their roads, the stationary units, the target
// lines, the template mission's sections from [House] on and the front
// markers. Every line is read by the server, so each format is exact; lines
// end in CR LF.
#pragma once

#include "vusk/campaign/Towns.h"
#include "vusk/messages/Calendar.h"
#include "vusk/mission/MissionRecord.h"

namespace mp {

// Writes the whole file at missionPath from the record (which it changes:
// the winter flag for the five maps it knows, and TIME, CloudType and
// CloudHeight through SetMissionTime). The calendar's current date is the
// mission's; the town list ends with the first entry without a point. A
// template that does not open ("Can't open %s", code -1104) ends the run,
// nothing written. A mission file that cannot be created or written ends it
// as MissionOutput.h says ("Can't write %s").
void WriteServerMission(MissionRecord& mission, const char* missionPath, const char* templatePath,
                        Calendar calendar, const TownEntry* towns);

}  // namespace mp
