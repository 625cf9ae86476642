// The linked mission: when the player's last mission lies less than five
// days back, the next one continues its story. One of the war database's
// operation links from the objective just flown leads, by the mission's
// outcome, to the next objective, fought either at the last mission's town
// or at the town the driver chose; the briefing opens with a paragraph that
// joins the two missions. Without a usable link the target mission is built
// instead.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>
#include <string>

struct CampaignContext;

// The last mission's town in the briefing language, escaped and raw (the
// message text of its display name).
extern std::string lastTownText;
extern std::string lastTownTextRaw;

// Builds and writes the linked mission from the player's airfield
// ('homeAirfield', -1 for none) and returns 1; falls back to
// TargetMission(homeAirfield, targetTown) and returns its result when no
// link of 'lastObjective' leads to an objective that fits. 'lastPos' is the
// last mission's target point, 'success' its outcome.
int32_t LinkedMission(CampaignContext& context, int32_t homeAirfield, const char* targetTown, Vec2 lastPos,
                      const char* lastObjective, bool success);
