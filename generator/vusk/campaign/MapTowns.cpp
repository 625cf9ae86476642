/*
 * Matches a database's first line to a map and supplies that map's towns for lookup by key.
 * MapTownTable loads a table through ReadTownTable on the first request and keeps it in a cache
 * shared by the whole program, so later requests get the same rows. FindMapTown scans a table up
 * to its end row and therefore needs no length.
 */
#include "vusk/campaign/MapTowns.h"

#include "vusk/run/RunExit.h"
#include "vusk/world/DataFile.h"

#include "common/text/AsciiCase.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <map>
#include <vector>

namespace mp {

const MapRow kLandMaps[kLandMapCount] = {
    {"Pacific", 11, true},       {"Hawaii", 4, true},      {"Tarawa", 7, true},    {"CoralSea", 0, true},
    {"Midway", 11, true},        {"Guadal", 20, true},     {"Ardennes", 29, false}, {"Africa", 8, false},
    {"Normandy", 213, false},    {"Moscow", 70, false},    {"Balaton", 206, false}, {"Leningrad", 436, false},
    {"Murmansk", 35, false},     {"Lvov", 230, false},     {"Berlin", 29, false},   {"Stalingrad", 95, false},
    {"Smolensk", 196, false},    {"Kuban", 114, false},    {"Crimea", 62, false},   {"Kursk", 94, false},
    {"Prokhorovka", 65, false},  {"Netmountains", 32, false},
};

const MapRow kCarrierMaps[kCarrierMapCount] = {
    {"Hawaii", 4, true}, {"Tarawa", 7, true}, {"CoralSea", 0, true}, {"Midway", 11, true}, {"Guadal", 20, true},
};

namespace {

// The longest key a [Towns] line can name.
const std::size_t kMaxTownKey = 79;

std::map<std::string, std::vector<TownPoint>>& TownTableCache() {
    static std::map<std::string, std::vector<TownPoint>> cache;
    return cache;
}

// A line shorter than the name fails at its closing zero, so nothing behind it is read.
bool BeginsNoCase(const char* line, const char* name) {
    for (; *name; ++line, ++name) {
        if (ascii::Lower(*line) != ascii::Lower(*name)) return false;
    }
    return true;
}

std::vector<TownPoint> ReadTownTable(const MapRow& map) {
    std::vector<TownPoint> table;
    if (map.townCount == 0) return table;
    DataFile file(TownTablePath(map), exitcode::BadDatabase);
    while (file.Next()) {
        TextScanner s(file.Text().c_str());
        TownPoint town;
        if (!s.Word(town.name, kMaxTownKey) || !s.Real(town.x) || !s.Real(town.y) || !s.Int(town.kind) ||
            !s.AtEnd() || town.x == 0.0) {
            file.Refuse();  // a row at x 0 would end the table early
        }
        table.push_back(town);
    }
    if (static_cast<int32_t>(table.size()) != map.townCount) {
        file.RefuseCount("towns", static_cast<int32_t>(table.size()), map.townCount);
    }
    return table;
}

}  // namespace

const MapRow* FindMapOfLine(const char* line, const MapRow* maps, int count) {
    if (!line) return nullptr;
    for (int i = 0; i < count; ++i) {
        if (BeginsNoCase(line, maps[i].name)) return &maps[i];
    }
    return nullptr;
}

std::string TownTablePath(const MapRow& map) { return std::string("Vusk\\Towns\\") + map.name + ".dat"; }

const TownPoint* MapTownTable(const MapRow& map) {
    auto found = TownTableCache().find(map.name);
    if (found == TownTableCache().end()) {
        std::vector<TownPoint> table = ReadTownTable(map);
        // Added after the count check, so the end row is not counted: Moscow's 70 towns give 71
        // rows, and CoralSea's table is the end row alone.
        table.push_back(TownPoint{});
        // Adding to a std::map moves no other entry, so row pointers handed out for other maps
        // stay valid.
        found = TownTableCache().emplace(map.name, std::move(table)).first;
    }
    return found->second.data();
}

const TownPoint* FindMapTown(const TownPoint* table, const char* name) {
    for (const TownPoint* town = table; town && town->x != 0.0; ++town) {
        if (town->name == name) return town;
    }
    return nullptr;
}

// Pointers from MapTownTable are invalid after this, including the townTable of a land campaign
// state. The copies ReadTowns made are not affected.
void ForgetMapTownTables() { TownTableCache().clear(); }

}  // namespace mp
