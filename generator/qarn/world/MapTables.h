// The maps Qarn knows and their airfield and bridge tables.
//
// A map is recognised by a word of its MAP value ("Stgrad/load.ini" is
// Stalingrad). Its airfield names are built in (they are also the briefing
// texts' keys); the runway ends and the bridges are map data, read from the
// installation's file "Qarn\Maps\<word>.dat":
//
//   [Airfields]
//   <end 1 x> <end 1 y> <end 2 x> <end 2 y> [name]
//   [Bridges]
//   <name> <x> <y>
//
// one line per airfield in the order of the built-in names (a name given
// after the numbers must be that name) and one per bridge ("Bridge" and its
// number on the map). Empty lines and lines beginning with ";" are skipped.
// Each table must hold exactly the map's number of rows. A map without
// airfields and bridges needs no file. For Guadal the file gives the runway
// as it is before 1 October 1942; from then on its ends swap.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <string>

struct WarDB;

struct MapTableRow {
    const char* word;     // searched in the MAP value
    const char* mapName;  // the canonical name; empty for the multiplayer maps
    const char* const* airfieldNames;
    int32_t airfieldCount;
    int32_t bridgeCount;  // -1: the map has no bridge table at all
};

// The first map in table order whose word the MAP value contains; null when
// none does.
const MapTableRow* FindMapRow(const char* mapFile);

// "Qarn\Maps\<word>.dat"
std::string MapDataPath(const MapTableRow& row);

// Fills the world model's AirfieldTable and BridgeTable for the map on the
// date, each ended by its end row. A missing or malformed file stops the run.
void LoadMapTables(const MapTableRow& row, CampaignDate date, WarDB& world);
