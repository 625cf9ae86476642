// One flight of a Vusk mission, written as one entry of the mission file's
// [Wing] section. The world model keeps one as its template flight.
//
// The texts hold whatever the registry and the world model hand them whole:
// a wing name is a squad name of up to 31 characters and its two-digit
// suffix, a target name one of the army's target texts, the home ship the
// name of a carrier's group. A cut name would name another wing or object in
// the mission file.
#pragma once

#include "common/campaign/WingRegistry.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/mission/Route.h"

#include <cstdint>

namespace mp {

struct Flight {
    static constexpr int kMaxTargetName = 79;

    char name[SquadRecord::kMaxName + 3] = {};  // the wing name; also names its sections
    int32_t escort = 0;                          // 1: flies with the side's first flight
    int32_t fuel = 100;                          // per cent
    uint8_t onlyAI = 0;                          // written with "OnlyAI 1"
    char targetName[kMaxTargetName + 1] = {};    // written after the attack waypoint
    char homeShipName[50] = {};                  // the carrier group it starts from and lands on
    const LoadoutRecord* loadout;
    int32_t planes = 4;  // a flight of 0 planes is not written
    int32_t skill = 1;
    Route route;

    // The first row of the active loadout table (none when it is empty).
    Flight();
};

}  // namespace mp
