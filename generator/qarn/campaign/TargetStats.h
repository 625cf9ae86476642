// The campaign context's counts of one town's surroundings: the objects of
// the town's side nearer than 20,000 m (the "near" counts: 10,000 m) to its
// position. The war database reader creates the record with every field 0;
// the target choice fills it for one town at a time. The Pacific site scorer
// fills the counts it knows and the three fleet and sea counts below, and
// leaves the others 0.
#pragma once

#include <cstdint>

struct TargetStats {
    int32_t side = 0;
    double x = 0.0;
    double y = 0.0;
    int32_t ships = 0;
    int32_t airfields = 0;
    int32_t armor = 0;
    int32_t columns = 0;
    int32_t trains = 0;
    int32_t artillery = 0;
    int32_t hq = 0;
    int32_t troops = 0;
    int32_t rail = 0;
    int32_t special = 0;
    int32_t depots = 0;
    int32_t ports = 0;
    int32_t bridges = 0;
    int32_t zones = 0;
    int32_t nearDepots = 0;
    int32_t nearArtillery = 0;
    int32_t nearHq = 0;
    int32_t nearZones = 0;
    int32_t fleets = 0;         // the Pacific: convoys on their way to the site
    int32_t seaPoints = 0;      // the Pacific: sea points within 40,000 m
    int32_t carrierFleets = 0;  // the Pacific: carrier groups on their way to the site
    int32_t amphibFleets = 0;   // the Pacific: landing groups on their way to the site
};

// The Pacific reader's name for the record: the statistics of one site.
using SiteStats = TargetStats;
