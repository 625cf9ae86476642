/*
 * Builds the town table of a European or Eastern map by joining its list of keys with the rows of
 * its place file and a few built-in positions. MapTownTable builds a table on first request and
 * returns the same array afterwards, so IsMapTownTable can recognise a table by its address alone.
 * A finished table copies the positions and points at the built-in keys, not at the place rows.
 */
#include "qarn/maps/MapTowns.h"

#include "common/run/RunLog.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

const BuiltinTown kBuiltinTowns[] = {
    {"Stalingrad", 0, 98696, 89724, 2},      // Stalingrad
    {"Stalingrad", 1, 87052, 85589, 0},      // Gorkovskiy
    {"Berlin", 28, 49259, 43095, 2},         // Berlin
    {"Crimea", 40, 274843, 110085, 2},       // Kerch
    {"Kuban", 41, 7073, 165792, 1},          // Kerch
    {"Moscow", 0, 179382, 159249, 1},        // Solnechnogorsk
    {"Balaton", 0, 174699, 159514, 2},       // Tata
};
const int kBuiltinTownCount = static_cast<int>(sizeof kBuiltinTowns / sizeof kBuiltinTowns[0]);

const MapTownKeys* FindKnownMap(const char* line) {
    if (!line) return nullptr;
    for (const MapTownKeys& map : kKnownMaps) {
        // The comparison covers only the length of the map's name, so further text on the header
        // line does not matter.
        if (std::strncmp(line, map.map, std::strlen(map.map)) == 0) return &map;
    }
    return nullptr;
}

namespace {

// Matches by index and not by key, since a key may stand more than once in a map. The index counts
// the entries of the key list; rows of the finished table move up when an earlier entry is left
// out.
const BuiltinTown* BuiltinRow(const MapTownKeys& map, int32_t index) {
    for (const BuiltinTown& row : kBuiltinTowns) {
        if (row.index == index && std::strcmp(row.map, map.map) == 0) return &row;
    }
    return nullptr;
}

// A key as a place table writes it: without the leading blanks a key may
// carry in the built-in list.
std::string FileName(const char* key) {
    while (*key == ' ') ++key;
    return key;
}

std::vector<MapTown> BuildTable(const MapTownKeys& map) {
    const MapSite* places = LoadPlaceTable(map.map);
    // The place rows by name, in file order, each taken once.
    std::map<std::string, std::vector<const MapSite*>> byName;
    for (const MapSite* place = places; place->Position.x != 0.0; ++place) byName[place->Name].push_back(place);
    std::map<std::string, std::size_t> taken;
    std::vector<MapTown> table;
    for (int32_t i = 0; i < map.count; ++i) {
        const char* key = map.keys[i];
        const std::string name = FileName(key);
        const auto found = byName.find(name);
        // Counts the entry even when a built-in row supplies its position or the file lacks the
        // name. If the first of two equal keys is built in, the second has nth 1 and takes the
        // second line of that name.
        const std::size_t nth = taken[name]++;
        if (const BuiltinTown* row = BuiltinRow(map, i)) {
            table.push_back(MapTown{Vec2{row->x, row->y}, row->sizeClass, key});
        } else if (found != byName.end() && nth < found->second.size()) {
            const MapSite* place = found->second[nth];
            table.push_back(MapTown{place->Position, place->Town, key});
        }
    }
    // By now taken holds every key of the map, so a name missing from it is one the map does not
    // know.
    for (const auto& entry : byName) {
        if (taken.count(entry.first)) continue;
        LogFormat("Place %s of Qarn\\Places\\%s.dat is not a town of the map\n", entry.first.c_str(), map.map);
        FatalError();
    }
    table.push_back(MapTown{});  // the end row, x 0.0
    return table;
}

}  // namespace

namespace {

std::map<std::string, std::vector<MapTown>>& TownTables() {
    static std::map<std::string, std::vector<MapTown>> tables;
    return tables;
}

}  // namespace

const MapTown* MapTownTable(const MapTownKeys& map) {
    auto known = TownTables().find(map.map);
    // The map keeps its elements in place as others are added, so the returned pointer holds until
    // ForgetMapTownTables.
    if (known == TownTables().end()) known = TownTables().emplace(map.map, BuildTable(map)).first;
    return known->second.data();
}

bool IsMapTownTable(const void* table, const char* map) {
    if (!table || !map) return false;
    const auto known = TownTables().find(map);
    return known != TownTables().end() && known->second.data() == table;
}

void ForgetMapTownTables() {
    TownTables().clear();
    ForgetPlaceTables();
}
