// The theatres Vusk knows and their airfield and bridge tables.
//
// A theatre is recognised by a keyword of the templates' MAP value, searched
// in table order (case counts): "Smolensk", "Lviv", "FinsGulf", ... The
// airfield and bridge rows are map data. Tarawa's single airfield is built
// in; every other theatre with rows reads them from the installation's file
// "Vusk\Maps\<keyword>.dat" in the working folder:
//
//   [Airfields]
//   <end 1 x> <end 1 y> <end 2 x> <end 2 y> [name]
//   [Bridges]
//   <name> <x> <y>
//
// one line per runway (end 2 is the end the Blue side takes off from; a
// name is one word without ':') and one per bridge ("Bridge" and its
// number). Empty lines and lines beginning with ";" are skipped. Each table
// must hold exactly the theatre's number of rows; a theatre without rows
// needs no file. A missing or malformed file stops the run with code -103.
#pragma once

#include "vusk/world/WorldRecords.h"

#include <cstdint>
#include <string>

namespace mp {

struct TheatreRow {
    const char* keyword;  // searched in the MAP value
    const char* theatre;  // the theatre name; empty on three maps
    int32_t airfieldCount;
    int32_t bridgeCount;  // -1: the theatre has no bridge table at all
};

constexpr int kTheatreCount = 25;
extern const TheatreRow kTheatres[kTheatreCount];

// The first theatre whose keyword the MAP value contains; null when none.
const TheatreRow* FindTheatre(const char* mapPath);

// "Vusk\Maps\<keyword>.dat"
std::string TheatreDataPath(const TheatreRow& row);

// A theatre's tables, each ended by its end row (x2, respectively x, 0.0);
// kept for the rest of the run.
struct TheatreTables {
    const AirfieldRow* airfields;
    const BridgeRow* bridges;  // null without a bridge table
};
TheatreTables LoadTheatreTables(const TheatreRow& row);

// Drops the tables read so far (tests give theatres other rows).
void ForgetTheatreTables();

}  // namespace mp
