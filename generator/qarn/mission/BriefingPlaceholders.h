// The placeholders of a Pacific briefing: the player, the date, the map
// sector of the objective and the player's route, set in the message table
// just before the Pacific writer expands the briefing texts.
#pragma once

#include "qarn/messages/Calendar.h"

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;
struct MissionRecord;

// The route of the player's group's leading flight as the last call found
// it: the whole kilometres from its first waypoint to its farthest, and its
// highest altitude in whole metres. The Pacific writer gives the briefing its
// route entry for a long low route.
extern int32_t RouteDistanceKm;
extern int32_t RouteMaxAltitude;

// The map's sector offsets in kilometres (CoralSea 1000/1000, Wake 400/200,
// ..., Guadal 339/380 before 1 October 1942; 0/0 for any other map).
Vec2 SectorOffset(const CampaignContext& context, CampaignDate date);

// "N", "NE", "E", "SE", "S", "SW", "W" or "NW" of a direction in metres of
// offset per kilometre of distance; a component below 0.2 counts as 0, and
// no direction at all is "S".
const char* CompassWord(double x, double y);

// Sets {PLANE}, {DATE}, {FIRSTNAME}, {LASTNAME}, {RANK}, {FULLRANK},
// {SECTOR}, {DIST_KM}, {ALT_M}, {DIST_NM}, {ALT_FT}, {ALT_FT.}, {FROM}, {TO}
// and {DIR} for the context's mission (its player's group) on the
// calendar's day, and the route figures above.
void SetBriefingPlaceholders(CampaignContext& context, const Calendar& calendar);
