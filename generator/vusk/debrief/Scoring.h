// The mission's score and what it feeds back into the campaign.
//
// Parsed.dat (working folder, anew every debrief run), the server
// operator's record of the mission:
//   RED PILOTS / BLUE PILOTS   a line per player's sortie: name, state, the
//                              twelve kill counters, the plane
//   SUMMARY                    each side's planes and crews lost
//   POINTS                     both sides' points and the verdict
//   ROLE POINTS:               each player's points for his role
//
// Side points weigh every sortie's kills and losses; the side with more
// players has its points scaled by the ratio of the two numbers of players.
// Players lost in action raise their home airfield's points counter, landed
// computer transports lower it, and computer reconnaissance raises the
// pressure level of an enemy town.
#pragma once

#include "vusk/campaign/Towns.h"
#include "vusk/world/WorldRecords.h"

#include <cstdint>

namespace mp {

// Adds the points to the level of the nearest town not held by 'side' (the
// first of equals); nothing without one.
void CreditNearestEnemyTown(double x, double y, int32_t side, TownEntry* towns, int32_t points);
// Adds the points (which may be negative) to the points counter of the
// airfield of any side whose landing end is nearest; the counter stays at
// 0 or above. Nothing without an airfield.
void CreditNearestAirfield(double x, double y, Airfield* airfields, int32_t count, int32_t points);

// 0 to 6 from a pilot's points: above 100, 250, 500, 1000, 2000, 4000.
int32_t RankOfPoints(int32_t points);
// "Disconnected", "Landed", ..., "Emergency landing"; "?" for another value.
const char* PilotStateWord(int32_t state);

}  // namespace mp
