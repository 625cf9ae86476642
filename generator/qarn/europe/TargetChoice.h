// The target town of a European or Eastern mission and the statistics of its
// surroundings.
//
// The turn driver chooses the town (prefDistance from the player's airfield,
// InXY from the context's inXYPoint when he enters the map in the air); the
// mission builders then describe it with ComputeTargetStats. Both choosers
// compute the statistics of every town first, so afterwards the context's
// TargetStats describe the last town of the list, not the chosen one.
#pragma once

#include <cstdint>

struct CampaignContext;

// Counts the objects of the town's side around the named town into the
// context's TargetStats (strictly within 20,000 m, the "near" counts within
// 10,000 m) and logs them. Returns the town's ground-target count: artillery,
// HQ, troops, rail, special points, depots, ports, trains, columns and
// airfields. A name that is not one of the context's towns stops the run
// ("Target %s not found").
int32_t ComputeTargetStats(CampaignContext& context, const char* townName);

// A town at the preferred distance (MissionDistance, +-30 %; any distance up
// to twice 60,001 m when it is not set) from the first point of the player's
// airfield, drawn among up to seven or so candidates (one draw before the
// statistics, one at the end); the window widens towards 400 km when the
// preferred range holds none. A point-defence interceptor gets "Berlin". No
// town at all stops the run ("Can' find any target"). The name is the map
// table's, valid for the run.
const char* prefDistance(CampaignContext& context, int32_t airfield, const char* planeKey);

// The same from the context's inXYPoint, for every town with targets for the
// plane whatever its side (one draw at the end).
const char* InXY(CampaignContext& context, const char* planeKey);
