// The theatre's campaign database and everything read with it into the
// campaign state of a run.
//
// The land database (ReadCampaignDB), sections in this order, each running to
// the next line that begins with "[":
//   <map name> ...            the first line, e.g. "Moscow" (case aside)
//   [Towns]      "value key"  the towns in the order of the front, Blue's end first
//   [Roads]      "key neighbour ..." one line per town in [Towns] order (read
//                by count); a neighbour is a key, "BLUE" or "RED" (the rears)
//   [Schedule]   "date weather bluePoints redPoints" one line per day
//   [Planes]     "count flags key" (flags in hexadecimal)
//   [Operations] operation codes, one a line, to the end of the file
//
// The carrier database (ReadCarrierDB):
//   <map name>
//   [Forces]     "code side name x y": code B... a base, F... a fleet
//   [Ships]      "Red: x y heading Blue: x y heading", then
//                "type side speed offsetAngle offsetDistance" per ship
//   [Convoy]     ship lines (only in a carrier raid)
//   [Schedule]   "date weather"
//   [Planes]     as above, to the next "[" line or the end of the file
//
// Beside the database "<database>Red.mis" and "<database>Blue.mis" (the
// template missions), "<database>Planes.dat" (the plane catalogue) and
// "<database>Wings.dat" (the wings). Every failure is logged and stops the
// run with its code: -1103 a database that does not open, -105 one that does
// not parse, -1 and -2 a side without towns; the state-file and template
// readers with theirs.
#pragma once

#include "vusk/campaign/CampaignState.h"

#include "common/campaign/CampaignDate.h"

namespace mp {

// Reads the land database at 'path' for the run's date into the state (in
// its initial state): calendar, towns with their sides (closing the last
// open day, TownFront.h), schedule values, planes, operations, the world
// model with the templates, the airfields' points and the wings.
void ReadCampaignDB(CampaignState& state, const char* path, CampaignDate date);
// The same for a carrier battle: forces, fleets, ships, schedule, planes,
// the fleet and status files, the world model and the wings.
void ReadCarrierDB(CampaignState& state, const char* path, CampaignDate date);

// The weather codes a mission can fly in.
constexpr int32_t kMaxWeather = 18;

}  // namespace mp
