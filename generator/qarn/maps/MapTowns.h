// The European and Eastern maps that a war database can name, and their town
// tables.
//
// Each map's town table is its built-in list of keys in table order; a key may
// stand more than once (a lookup by key finds the first). A table entry is a
// MapTown, a MapSite whose Town field holds the place's size class (0 a
// settlement, 1 a town, 2 a city); the table ends with a row at x 0.
//
// A few rows are built in with their positions. The others come from the map's
// place table "Qarn\Places\<map>.dat" (LoadPlaceTable: "name x y class" a
// line): the n-th entry of a key takes the n-th line of that name. An entry
// whose key the file does not give has no position and is left out of the
// table; a line whose name is not a key of the map stops the run.
#pragma once

#include "qarn/maps/MapSite.h"

#include <cstdint>

using MapTown = MapSite;

struct MapTownKeys {
    const char* map;          // the map name as a database's header line gives it
    const char* const* keys;  // in table order
    int32_t count;
};

// In the order in which a header line is tested: Balaton, Leningrad,
// Murmansk, Ardennes, Normandy, Moscow, Lvov, Berlin, Stalingrad, Smolensk,
// Kuban, Crimea, Kursk, Prokhorovka.
constexpr int kKnownMapCount = 14;
extern const MapTownKeys kKnownMaps[kKnownMapCount];

// The first known map whose name the line begins with (case counts); null
// when none.
const MapTownKeys* FindKnownMap(const char* line);

// A row whose position the map's keys do not leave to its place table.
struct BuiltinTown {
    const char* map;
    int32_t index;  // in the map's table
    double x;
    double y;
    int32_t sizeClass;
};
extern const BuiltinTown kBuiltinTowns[];
extern const int kBuiltinTownCount;

// The map's town table, built on first use and kept for the run.
const MapTown* MapTownTable(const MapTownKeys& map);
// The table is the one built for the named map ("Normandy"); false when that
// map's table has not been built (no context can hold it then).
bool IsMapTownTable(const void* table, const char* map);
// Drops the town tables built so far and the place tables they came from.
// For tests that give a map other places.
void ForgetMapTownTables();
