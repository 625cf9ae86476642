// Named places of a map: the towns, beaches, airfields, jungles, sea areas
// and fleet positions that a war database lists as the campaign's sites.
//
// A table is an array of rows ended by a row whose x is 0.0 (so no real row
// stands at x 0; some sea areas stand at x 1). The campaign context's towns
// point at rows by their position.
#pragma once

#include "common/geometry/Geometry.h"

#include <cstdint>
#include <type_traits>

struct MapSite {
    Vec2 Position;       // map metres
    int32_t Town;        // not 0 for a town, 0 for a smaller settlement
    const char* Name;    // the key the database names the place by
};

// The first row whose name equals 'name' exactly (case counts); null when
// the table has none.
const MapSite* FindSite(const MapSite* table, const char* name);

// The row whose Position a town or site entry of the campaign context points
// at (the position is the row's first field).
inline const MapSite& SiteOfPosition(const Vec2* position) {
    static_assert(std::is_standard_layout<MapSite>::value, "a row's address is its position's");
    return *reinterpret_cast<const MapSite*>(position);
}

// The place table of a European or Eastern map, read once per run from
// "Qarn\Places\<map>.dat": one place per line, "name x y flag" (the name
// without blanks, x and y in map metres, the town flag). A file that cannot be
// opened, a line that does not give the four values and a place at x 0 are
// fatal. The rows live until the end of the run.
const MapSite* LoadPlaceTable(const char* mapName);
// Drops the tables read so far (their rows go with them); the next load reads
// the file again. For tests that give a map other places.
void ForgetPlaceTables();
