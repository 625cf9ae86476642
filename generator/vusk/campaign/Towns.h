// The campaign's towns: the list of the land war's towns (or the carrier
// battle's forces) with the side that holds each. The list defines the
// front: a point belongs to the side whose nearest town is nearer.
//
// A list is consecutive TownEntry records ended by the first entry whose
// `point` is null. In the land war the towns keep the order of the
// database's [Towns] section, Blue's run of towns first.
#pragma once

#include <cstdint>
#include <string>

namespace mp {

// A position in map metres with its name: a row of a map's town table, or a
// force of the carrier battle.
struct TownPoint {
    double x = 0.0;
    double y = 0.0;
    int32_t kind = 0;  // theatre data (-1 to 2); 50 a base, 99 a fleet of the carrier battle
    std::string name;
};

// Kinds of the carrier battle's forces.
constexpr int32_t kBaseForce = 50;
constexpr int32_t kFleetForce = 99;

struct TownEntry {
    static constexpr int kMaxRoads = 10;

    int32_t side = 0;                   // 1 Red, 2 Blue
    TownPoint* point = nullptr;         // null ends a list
    int32_t value = 0;                  // the town's worth, 1 to 100
    // [0] the town's own index, then its road neighbours; the index equal to
    // the town count stands for the Blue rear, the one above it the Red rear.
    int32_t road[kMaxRoads] = {};
    int32_t roadCount = 0;              // words of its [Roads] line
    int32_t otherShotDown = 0;          // aircraft of the other side shot down nearest to it
    int32_t ownShotDown = 0;            // and of its own side
    int32_t otherShotDownNew = 0;       // the same during the mission being debriefed
    int32_t ownShotDownNew = 0;
    int32_t planeLosses = 0;            // planes, vehicles and ships (10 each) lost near it
    int32_t planeLossesNew = 0;
    int32_t armourLosses = 0;           // armour and artillery
    int32_t armourLossesNew = 0;
    int32_t railLosses = 0;             // wagons and trains
    int32_t railLossesNew = 0;
    int32_t level = 0;                  // the town's pressure level
    int32_t dailyPoints = 0;
    int32_t levelPoints = 0;
};

}  // namespace mp
