/*
 * Keeps the one table of plane loadouts that the program looks things up in. It is filled from the
 * built-in rows on first use, and ReadPlaneCatalogue can replace it with the rows of a text file.
 * Both ways end in Install, which takes ownership of the records and rebuilds the list of plain
 * pointers that callers see. Lookups walk that list in order and return the first match, so row
 * order matters. Pointers to records hold only until the next Install or FreeLoadoutTable.
 */
#include "vusk/loadout/LoadoutTable.h"

#include "vusk/messages/Calendar.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/text/AsciiCase.h"
#include "common/text/TextScanner.h"

#include <cstring>

namespace mp {
namespace {

// The rows own the records and the list only points to them, so the two must change together. The
// list object itself stays in place, and a reference to it shows the new rows after a change.
struct ActiveTable {
    bool built = false;
    bool builtin = true;
    std::vector<std::unique_ptr<LoadoutRecord>> rows;
    LoadoutList list;

    void Install(std::vector<std::unique_ptr<LoadoutRecord>> newRows, bool isBuiltin) {
        // This destroys the former records, so the list holds dangling pointers until it is
        // refilled below.
        rows = std::move(newRows);
        list.clear();
        for (const auto& row : rows) list.push_back(row.get());
        builtin = isBuiltin;
        built = true;
    }
};

// The building is done after the static is constructed, because entering its initialisation a
// second time would be undefined. Without the flag set first, the nested call would recurse
// without end.
ActiveTable& Table() {
    static ActiveTable table;
    if (!table.built) {
        table.built = true;  // before building: BuildEuropeLoadoutTable comes back here
        BuildEuropeLoadoutTable();
    }
    return table;
}

// A row without a service period of its own serves the whole calendar.
std::unique_ptr<LoadoutRecord> WholeCalendar(std::unique_ptr<LoadoutRecord> row) {
    // Catalogue rows are made with month 0, which MonthDate turns into -399999. The constructor
    // caps the end date only from above, so both dates are set here.
    row->fromDate = kFirstDate;
    row->toDate = kLastDate;
    return row;
}

// Both class and key must match, as a plane can have rows in several classes. The key is compared
// with case.
const LoadoutRecord* FindRow(const char* planeKey, int32_t classCode) {
    if (!planeKey) return nullptr;
    for (const LoadoutRecord* row : ActiveLoadoutTable()) {
        if (row->classCode == classCode && row->planeKey == planeKey) return row;
    }
    return nullptr;
}

}  // namespace

// 4106 gives 410600 - 399999 = 10601, and 4012 gives 1201: the year counted from 40, then the
// month, then day 01. An end month therefore also stands for its first day.
CampaignDate MonthDate(int32_t yymm) { return yymm * 100 - 399999; }

LoadoutRecord::LoadoutRecord(int32_t rowSide, int32_t rowClass, const std::string& rowPlane, double rowSpeed,
                             double rowAltitude, const std::string& rowWeapons, int32_t fromMonth,
                             int32_t toMonth, int32_t rowGroup)
    : side(rowSide),
      classCode(rowClass),
      planeKey(rowPlane),
      speed(rowSpeed),
      altitude(rowAltitude),
      fromDate(MonthDate(fromMonth)),
      toDate(MonthDate(toMonth)),
      weaponsKey(rowWeapons),
      group(rowGroup) {
    // Only the outer ends are cut to the calendar. A period that lies wholly before it ends up
    // with its start after its end.
    if (fromDate < kFirstDate) fromDate = kFirstDate;
    if (toDate > kLastDate) toDate = kLastDate;
}

// The key must not be null. The result points into the built-in array, so replacing the table does
// not affect it.
const PlaneFigures* BuiltinPlaneFigures(const char* planeKey) {
    for (std::size_t i = 0; i < kBuiltinPlaneFigureCount; ++i) {
        if (std::strcmp(kBuiltinPlaneFigures[i].planeKey, planeKey) == 0) return &kBuiltinPlaneFigures[i];
    }
    return nullptr;
}

// A row brings side, class, plane and weapons; speed, altitude, months and group come from the
// plane's figures and are the same in all its rows. Calling this later brings the built-in rows
// back, even after a catalogue or FreeLoadoutTable.
void BuildEuropeLoadoutTable() {
    std::vector<std::unique_ptr<LoadoutRecord>> rows;
    rows.reserve(kBuiltinLoadoutRowCount);
    for (std::size_t i = 0; i < kBuiltinLoadoutRowCount; ++i) {
        const LoadoutRow& r = kBuiltinLoadoutRows[i];
        // Every key of the rows has its figures (the table's test holds them together).
        const PlaneFigures* f = BuiltinPlaneFigures(r.planeKey);
        if (!f) continue;
        rows.push_back(std::make_unique<LoadoutRecord>(r.side, r.classCode, r.planeKey, f->speed, f->altitude,
                                                       r.weaponsKey, f->fromMonth, f->toMonth, f->group));
    }
    Table().Install(std::move(rows), true);
}

const LoadoutList& ActiveLoadoutTable() { return Table().list; }

// Also false after FreeLoadoutTable, when there are no rows at all.
bool BuiltinTableActive() { return Table().builtin; }

// The code is the position plus one, so "LBomber" is 1 and "Transport" 19; a word put in the
// middle would shift all codes after it. 0 means null or an unknown word, and case matters.
int32_t PlaneClassCode(const char* word) {
    // Codes 1 to 25 in order.
    static const char* const kWords[] = {
        "LBomber",  "DBomber",  "HBomber",   "NBomber",  "Attack",   "FAttack",    "Fighter",
        "HFighter", "FBomber",  "FBomberL",  "FBomberM", "Propaganda", "Staff",    "Reconplane",
        "FRecon",   "Hydroplane", "Antiship", "Paradrop", "Transport", "CFighter", "CBomber",
        "CTBomber", "CRecon",   "HyRecon",   "HyFighter"};
    if (!word) return 0;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kWords / sizeof kWords[0]); ++i) {
        if (std::strcmp(kWords[i], word) == 0) return i + 1;
    }
    return 0;
}

int32_t SideCodeOfName(const char* word) {
    if (!word) return 0;
    if (std::strcmp(word, "Allies") == 0 || std::strcmp(word, "Red") == 0) return 1;
    if (std::strcmp(word, "Axis") == 0 || std::strcmp(word, "Blue") == 0) return 2;
    return 0;
}

// Reads side, class, plane, speed, altitude, weapons and group in that order. A missing field, an
// unknown word or a value out of range gives null, and the caller passes over the line.
std::unique_ptr<LoadoutRecord> ParsePlaneCatalogueLine(const char* line) {
    // The words are checked against fixed tables and the keys against their
    // fields; a longer word is no valid line.
    constexpr std::size_t kMaxWord = 255;
    TextScanner scan(line);
    std::string sideWord, classWord, planeKey, weaponsKey;
    double speed = 0.0, altitude = 0.0;
    int32_t group = 0;
    if (!scan.Word(sideWord, kMaxWord) || !scan.Word(classWord, kMaxWord) ||
        !scan.Word(planeKey, LoadoutRecord::kMaxKey) || !scan.Real(speed) || !scan.Real(altitude) ||
        !scan.Word(weaponsKey, LoadoutRecord::kMaxKey) || !scan.Int(group)) {
        return nullptr;
    }
    const int32_t side = SideCodeOfName(sideWord.c_str());
    const int32_t classCode = PlaneClassCode(classWord.c_str());
    if (side == 0 || classCode == 0) return nullptr;
    // The limits themselves are allowed: a speed of 150 or an altitude of 10000 passes.
    if (speed < 150.0 || speed > 1000.0 || altitude < 50.0 || altitude > 10000.0) return nullptr;
    if (group < 0 || group > 10) return nullptr;
    return WholeCalendar(
        std::make_unique<LoadoutRecord>(side, classCode, planeKey, speed, altitude, weaponsKey, 0, 0, group));
}

// Leaves the file at its start again, so that the caller can parse it from the first line.
int32_t CountLines(std::FILE* file) {
    int32_t lines = 0;
    char piece[256];
    while (ReadText(piece, sizeof piece, file)) ++lines;
    // Read on from where a failed seek left it, the list would be empty.
    RewindTextOrStop(file);
    return lines;
}

const LoadoutList& ReadPlaneCatalogue(const char* path) {
    ActiveTable& table = Table();
    // A catalogue is taken only in place of the built-in rows. Once one is installed, or the table
    // is freed, further calls return the present list without opening the file.
    if (!table.builtin || !path) return table.list;
    // None: the built-in table; one there but unreadable now stops the run.
    std::FILE* file = OpenStateFileOrStop(path);
    if (!file) return table.list;
    // An empty file leaves the built-in table in force.
    if (CountLines(file) == 0) {
        std::fclose(file);
        return table.list;
    }
    std::vector<std::unique_ptr<LoadoutRecord>> rows;
    char piece[256];
    while (ReadText(piece, sizeof piece, file)) {
        if (auto row = ParsePlaneCatalogueLine(piece)) rows.push_back(std::move(row));
    }
    std::fclose(file);
    table.Install(std::move(rows), false);
    return table.list;
}

// The built flag stays set, so the next use finds an empty table and does not build it anew.
void FreeLoadoutTable() {
    ActiveTable& table = Table();
    table.rows.clear();
    table.list.clear();
    table.builtin = false;
}

// Prefers the HFighter row of the same plane and falls back to the record given, so the result is
// null only for null.
const LoadoutRecord* FindLoadoutByKey(const LoadoutRecord* record) {
    if (!record) return record;
    const LoadoutRecord* fighter = FindRow(record->planeKey.c_str(), HFighter);
    return fighter ? fighter : record;
}

const LoadoutRecord* FindPlaneKeyNoCase(const char* planeKey) {
    if (!planeKey) return nullptr;
    for (const LoadoutRecord* row : ActiveLoadoutTable()) {
        if (ascii::EqualNoCase(row->planeKey.c_str(), planeKey)) return row;
    }
    return nullptr;
}

// One row of that class among the plane's rows is enough. A null key gives false, through FindRow.
bool IsReconLoadout(const char* planeKey) { return FindRow(planeKey, Reconplane) != nullptr; }

bool IsTransportLoadout(const char* planeKey) { return FindRow(planeKey, Transport) != nullptr; }

}  // namespace mp
