// One loadout: a plane, its weapons and what its flights fly. The route
// builders read the side, the flag, the plane key, the speed and the two
// altitudes; the constructors and the tables live with the loadout tables.
#pragma once

#include <cstdint>

struct LoadoutRecord {
    int32_t side;  // 1 or 2
    int32_t nation;
    int32_t code;           // what the loadout is for, 1 to 35
    const char* plane;      // plane key, constant text not owned
    double speed;           // route speed, km/h
    double cruiseAltitude;  // route altitude, m
    double attackAltitude;  // altitude of the route's ground-attack point, m
    int32_t serviceFrom;    // CampaignDate
    int32_t serviceTo;      // CampaignDate
    char weapons[40];
    int32_t flag;  // above 0: flights start on the runway
};
