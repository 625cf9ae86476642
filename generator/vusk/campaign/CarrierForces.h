// The carrier battle's fleets: the ship rows of the carrier database and the
// positions both fleets share for the run.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mp {

// A ship of a fleet ([Ships]) or of a convoy ([Convoy]); a list ends at the
// first entry of side 0.
struct ShipEntry {
    static constexpr std::size_t kMaxClass = 43;

    int32_t side = 0;   // 1 Red, 2 Blue
    std::string className;  // the ship's type name
    double speed = 0.0;     // km/h
    double offsetAngle = 0.0;     // degrees, from the fleet's heading
    double offsetDistance = 0.0;  // metres from the fleet's point
    uint8_t present = 0;  // 1 when read; cleared for a ship lost (Fleet.dat)
};

// Where the fleets are and where they steer, for the run.
struct CarrierBattlePoints {
    Vec2 redBasePoint;  // (0, 0) when the side has no base
    Vec2 blueBasePoint;
    Vec2 redFleetPoint;
    Vec2 blueFleetPoint;
    double redFleetHeading = 0.0;  // degrees
    double blueFleetHeading = 0.0;
    Vec2 redCoursePoint;  // 50 km ahead of the fleet on its heading
    Vec2 blueCoursePoint;
};

// The run's record (carrier battle only).
extern CarrierBattlePoints BattlePoints;

}  // namespace mp
