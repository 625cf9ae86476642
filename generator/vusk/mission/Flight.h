// One flight of a Vusk mission, written as one entry of the mission file's
// [Wing] section. The world model keeps one as its template flight.
#pragma once

#include "vusk/loadout/LoadoutTable.h"
#include "vusk/mission/Route.h"

#include <cstdint>

namespace mp {

struct Flight {
    char name[32] = {};         // the wing name; also names its sections
    int32_t escort = 0;         // 1: flies with the side's first flight
    int32_t fuel = 100;         // per cent
    uint8_t onlyAI = 0;         // written with "OnlyAI 1"
    char targetName[40] = {};   // written after the attack waypoint
    char homeShipName[40] = {}; // the carrier group it starts from and lands on
    const LoadoutRecord* loadout;
    int32_t planes = 4;  // a flight of 0 planes is not written
    int32_t skill = 1;
    Route route;

    // The first row of the active loadout table (none when it is empty).
    Flight();
};

}  // namespace mp
