// The built-in site tables of the thirteen Pacific maps.
#pragma once

#include "qarn/maps/MapSite.h"

struct PacificMap {
    const char* name;
    const MapSite* sites;
};

constexpr int kPacificMapCount = 13;
// In the order a database's header line is tested: Hawaii, Wake, CoralSea,
// Midway, NewGuinea, Guadal, Tarawa, Palau, Marianas, Iwo, Chichi, Okinawa,
// Japan1.
extern const PacificMap kPacificMaps[kPacificMapCount];

// The first map whose name the line begins with; null when none.
const PacificMap* FindPacificMap(const char* line);

// The table is the built-in site table of the named map ("Hawaii").
bool IsPacificSiteTable(const void* table, const char* map);
