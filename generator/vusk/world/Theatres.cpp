/*
 * Finds the theatre a MAP path belongs to and hands out its airfield and bridge rows.
 * LoadTheatreTables looks the theatre's keyword up in a cache; on the first request it fills a
 * StoredTables, from the built-in rows or through TheatreReader, and later requests get the same
 * one. The pointers it returns lead into that cache entry, so they hold only until
 * ForgetTheatreTables.
 */
#include "vusk/world/Theatres.h"

#include "vusk/run/RunExit.h"
#include "vusk/world/DataFile.h"

#include "common/text/TextScanner.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace mp {

// The two numbers are the row counts the data file must match exactly, so table and file have to
// change together. A bridge count of 0 gives an empty table, -1 none at all.
const TheatreRow kTheatres[kTheatreCount] = {
    {"Smolensk", "Smolensk", 20, 202},
    {"Lviv", "Lvov", 5, 515},
    {"FinsGulf", "Leningrad", 47, 0},
    {"murmansk", "Murmasnk", 18, 0},
    {"Balaton", "Balaton", 14, 795},
    {"Moscow", "Moscow", 20, 192},
    {"Stgrad", "Stalingrad", 20, 174},
    {"Kursk", "Kursk", 23, 193},
    {"Prokhorovka", "Prokhorovka", 9, 57},
    {"Kuban", "Kuban", 37, 85},
    {"Crimea", "Crimea", 30, 149},
    {"Berlin", "Berlin", 27, 164},
    {"Net1", "", 16, 11},
    {"Net2", "", 16, 24},
    {"NetIslands", "", 12, -1},
    {"Ardennes", "Ardennes", 8, 0},
    {"Normandy", "Normandy", 11, 0},
    {"Net8Islands", "Pacific", 2, 0},
    {"Hawaii", "Hawaii", 7, 0},
    {"Tarawa", "Tarawa", 1, 0},
    {"CoralSea", "CoralSea", 0, 0},
    {"Midway", "Midway", 1, 0},
    {"Guadal", "Guadal", 1, 0},
    {"SandsOfTime", "Africa", 6, 0},
    {"Netmountains", "Netmountains", 12, 11},
};

namespace {

// The one theatre whose rows are built in.
const AirfieldRow kTarawaAirfields[] = {
    {30706.95, 29354.86, 32470.05, 29470.94, "Tarawa"},
    {},
};

// Owns the rows and the text their name pointers lead to, so both must live equally long.
struct StoredTables {
    std::vector<AirfieldRow> airfields;
    std::vector<BridgeRow> bridges;
    bool hasBridges = false;
    std::deque<std::string> names;  // the rows' names; a deque keeps them in place

    // Adding to the end of a deque leaves its earlier strings where they are; in a vector, growth
    // could move them and leave earlier rows with dangling names.
    const char* Keep(const std::string& name) {
        names.push_back(name);
        return names.back().c_str();
    }
};

std::map<std::string, std::unique_ptr<StoredTables>>& TheatreCache() {
    static std::map<std::string, std::unique_ptr<StoredTables>> cache;
    return cache;
}

class TheatreReader {
public:
    TheatreReader(const TheatreRow& row, StoredTables& tables) : row_(row), tables_(tables) {}

    // A header only switches the section, so the two may come in either order; a row before the
    // first header is refused. The counts can be checked only once the file is read to its end.
    void Read() {
        DataFile file(TheatreDataPath(row_), exitcode::BadTemplate);
        Section section = Section::None;
        while (file.Next()) {
            if (file.Text() == "[Airfields]") {
                section = Section::Airfields;
            } else if (file.Text() == "[Bridges]") {
                section = Section::Bridges;
            } else if (section == Section::Airfields) {
                AddAirfield(file);
            } else if (section == Section::Bridges) {
                AddBridge(file);
            } else {
                file.Refuse();
            }
        }
        CheckCount(file, "airfields", static_cast<int32_t>(tables_.airfields.size()), row_.airfieldCount);
        CheckCount(file, "bridges", static_cast<int32_t>(tables_.bridges.size()),
                   row_.bridgeCount < 0 ? 0 : row_.bridgeCount);
    }

private:
    enum class Section { None, Airfields, Bridges };

    static void CheckCount(const DataFile& file, const char* what, int32_t found, int32_t expected) {
        if (found != expected) file.RefuseCount(what, found, expected);
    }

    // A row at x 0 would end its table early; a name with ':' could not be
    // read back from "Airfields.dat".
    void AddAirfield(const DataFile& file) {
        TextScanner s(file.Text().c_str());
        AirfieldRow row;
        std::string name;
        if (!s.Real(row.x1) || !s.Real(row.y1) || !s.Real(row.x2) || !s.Real(row.y2) || row.x2 == 0.0) {
            file.Refuse();
        }
        // The name is optional here: a row that ends after four numbers keeps an empty one.
        if (!s.AtEnd() && (!s.Word(name, 63) || !s.AtEnd() || name.find(':') != std::string::npos)) {
            file.Refuse();
        }
        row.name = tables_.Keep(name);
        tables_.airfields.push_back(row);
    }

    void AddBridge(const DataFile& file) {
        TextScanner s(file.Text().c_str());
        BridgeRow row;
        std::string name;
        // A theatre with bridge count -1 may have a "[Bridges]" header but no row under it.
        if (row_.bridgeCount < 0 || !s.Word(name, 63) || !s.Real(row.x) || !s.Real(row.y) || !s.AtEnd() ||
            row.x == 0.0) {
            file.Refuse();
        }
        row.name = tables_.Keep(name);
        tables_.bridges.push_back(row);
    }

    const TheatreRow& row_;
    StoredTables& tables_;
};

}  // namespace

const TheatreRow* FindTheatre(const char* mapPath) {
    if (!mapPath) return nullptr;
    for (const TheatreRow& row : kTheatres) {
        if (std::strstr(mapPath, row.keyword)) return &row;
    }
    return nullptr;
}

std::string TheatreDataPath(const TheatreRow& row) { return std::string("Vusk\\Maps\\") + row.keyword + ".dat"; }

TheatreTables LoadTheatreTables(const TheatreRow& row) {
    auto& slot = TheatreCache()[row.keyword];
    if (!slot) {
        auto tables = std::make_unique<StoredTables>();
        tables->hasBridges = row.bridgeCount >= 0;
        if (std::strcmp(row.keyword, "Tarawa") == 0) {
            // Leaves out the built-in end row, since one is appended below for all theatres.
            tables->airfields.assign(std::begin(kTarawaAirfields), std::end(kTarawaAirfields) - 1);
        } else if (row.airfieldCount > 0 || row.bridgeCount > 0) {
            TheatreReader(row, *tables).Read();
        }
        // The end rows come after the count check, which must see data rows only: Smolensk is
        // checked at 20 airfields and then stored as 21 rows.
        tables->airfields.push_back(AirfieldRow{});
        tables->bridges.push_back(BridgeRow{});
        slot = std::move(tables);
    }
    // The bridge vector holds at least its end row, so hasBridges, not its size, tells NetIslands
    // (-1, null) from FinsGulf (0, a table of just the end row).
    return TheatreTables{slot->airfields.data(), slot->hasBridges ? slot->bridges.data() : nullptr};
}

// Frees the rows and names too, so a BridgeRef still pointing at a row dangles afterwards.
void ForgetTheatreTables() { TheatreCache().clear(); }

}  // namespace mp
