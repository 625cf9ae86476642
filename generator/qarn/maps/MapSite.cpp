/*
 * Reads the place file of a map into an array of rows, keeps the array under the map's name, and
 * searches such arrays by name. LoadPlaceTable parses a file on the first request and answers
 * later ones from the kept tables. The end row at x 0.0 is the only mark of an array's length, so
 * the loader refuses a real place there.
 */
#include "qarn/maps/MapSite.h"

#include "common/files/DataName.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

const MapSite* FindSite(const MapSite* table, const char* name) {
    for (const MapSite* row = table; row->Position.x != 0.0; ++row) {
        if (std::strcmp(row->Name, name) == 0) return row;
    }
    return nullptr;
}

namespace {

// Longest place key a table line may carry.
const std::size_t kMaxPlaceKey = 255;

// The names sit in a list because its strings stay put as more are added and when the table is
// moved. In a vector, growth could move short strings and leave the Name pointers dangling.
struct PlaceTable {
    std::list<std::string> names;  // the rows point into these
    std::vector<MapSite> rows;
};

std::map<std::string, PlaceTable>& Tables() {
    static std::map<std::string, PlaceTable> tables;
    return tables;
}

[[noreturn]] void StopAtLine(const char* what, const std::string& path, const std::string& line) {
    LogText(what);
    LogText(" ");
    LogText(path.c_str());
    LogText(". Line:\n");
    LogLine(QuotedLine(line).c_str());
    FatalError();
}

}  // namespace

const MapSite* LoadPlaceTable(const char* mapName) {
    const std::string map = mapName ? mapName : "";
    auto known = Tables().find(map);
    if (known != Tables().end()) return known->second.rows.data();

    const std::string path = "Qarn\\Places\\" + map + ".dat";
    RequireContainedName(path.c_str());
    std::FILE* file = map.empty() ? nullptr : OpenStateFileOrStop(path.c_str());
    if (!file) {
        LogText("Can't open place table:\n");
        LogLine(path.c_str());
        FatalError();
    }
    PlaceTable table;
    std::string line;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        TextScanner s(line.c_str());
        std::string name;
        MapSite row{};
        bool tooLong = false;
        // The result of Literal is dropped by the comma, so a blank after the flag is optional;
        // AtEnd then decides whether anything else follows the four values.
        if (!(s.Word(name, kMaxPlaceKey, &tooLong) && s.Real(row.Position.x) && s.Real(row.Position.y) &&
              s.Int(row.Town) && (s.Literal(" "), s.AtEnd()))) {
            std::fclose(file);
            StopAtLine(tooLong ? "Place name too long in" : "Can't parse place table", path, line);
        }
        if (row.Position.x == 0.0) {
            std::fclose(file);
            StopAtLine("A place at x 0 would end the table", path, line);
        }
        table.names.push_back(name);
        row.Name = table.names.back().c_str();
        table.rows.push_back(row);
    }
    std::fclose(file);
    table.rows.push_back(MapSite{});  // the end row, x 0.0
    // Only a finished table is kept, end row included. The move hands over the row array and the
    // list nodes, so the Name pointers stay valid.
    PlaceTable& kept = Tables()[map] = std::move(table);
    return kept.rows.data();
}

void ForgetPlaceTables() { Tables().clear(); }
