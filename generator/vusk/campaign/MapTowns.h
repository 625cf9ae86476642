// The maps a campaign database can name and their town tables.
//
// A database's first line begins with a map name (case does not count),
// tried in list order. Each map has a town table: its towns' keys (the names
// of [Towns] lines and of the town display names) with their positions and
// a small kind number of the theatre data. The tables are map data, read
// from the installation's file "Vusk\Towns\<map>.dat" in the working folder:
//
//   <key> <x> <y> <kind>
//
// one line per town in table order (a key may stand twice; a lookup finds
// the first); empty lines and lines beginning with ";" are skipped. A table
// must hold exactly the map's number of towns; CoralSea's is empty and needs
// no file. A missing or malformed file stops the run with code -105.
#pragma once

#include "vusk/campaign/Towns.h"

#include <cstdint>
#include <string>

namespace mp {

struct MapRow {
    const char* name;  // as the list writes it
    int32_t townCount;
    bool pacific;  // a Pacific theatre: messages prefer their Japanese-side variants
};

// The land database's maps, in the order a map line is tested.
constexpr int kLandMapCount = 22;
extern const MapRow kLandMaps[kLandMapCount];
// The carrier database's maps (Hawaii, Tarawa, CoralSea, Midway, Guadal).
constexpr int kCarrierMapCount = 5;
extern const MapRow kCarrierMaps[kCarrierMapCount];

// The first map of the list whose name the line begins with, case aside;
// null when none.
const MapRow* FindMapOfLine(const char* line, const MapRow* maps, int count);

// "Vusk\Towns\<map>.dat"
std::string TownTablePath(const MapRow& map);

// The map's town table, ended by a row at x 0.0; read on first use and kept
// for the run.
const TownPoint* MapTownTable(const MapRow& map);
// The first row of the table whose key is the name (case counts); null when
// none.
const TownPoint* FindMapTown(const TownPoint* table, const char* name);

// Drops the tables read so far (tests give maps other towns).
void ForgetMapTownTables();

}  // namespace mp
