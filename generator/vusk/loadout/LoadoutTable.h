// Vusk's planes: every plane a mission can hold is a row of the active
// loadout table, a plane key flown with one weapons key in one role by one
// side. Lookups scan the active table from its first row and take the first
// match, so the order of the rows is data.
//
// The active table is the built-in one unless the theatre brings its own
// catalogue, "<database>Planes.dat" beside the campaign database
// (ReadPlaneCatalogue), whose rows then replace it for the rest of the run.
//
// The built-in table holds the rows the game's European and Eastern theatres
// are known to fly: side, role, plane key and weapons key of every row, and
// for every plane key the figures its rows share (speed, altitude, service
// period, group; LoadoutRows.cpp says how they were chosen). A theatre that
// flies other figures supplies them in its catalogue.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace mp {

// Role codes, and the words that name them in a catalogue.
enum PlaneClass : int32_t {
    LBomber = 1, DBomber = 2, HBomber = 3, NBomber = 4, Attack = 5, FAttack = 6, Fighter = 7,
    HFighter = 8, FBomber = 9, FBomberL = 10, FBomberM = 11, Propaganda = 12, Staff = 13,
    Reconplane = 14, FRecon = 15, Hydroplane = 16, Antiship = 17, Paradrop = 18, Transport = 19,
    CFighter = 20, CBomber = 21, CTBomber = 22, CRecon = 23, HyRecon = 24, HyFighter = 25,
};

struct LoadoutRecord {
    static constexpr std::size_t kMaxKey = 39;

    int32_t side;       // 1 Red (Allies), 2 Blue (Axis)
    int32_t classCode;  // PlaneClass
    std::string planeKey;
    double speed;
    double altitude;  // metres
    CampaignDate fromDate;
    CampaignDate toDate;
    std::string weaponsKey;
    int32_t group;  // 1: the row takes part in the fighter, escort, patrol and fighter-bomber picks

    // The service period as two YYMM months (4106 is June 1941), each the
    // CampaignDate of the month's first day, kept within the calendar's
    // first and last dates.
    LoadoutRecord(int32_t side, int32_t classCode, const std::string& planeKey, double speed, double altitude,
                  const std::string& weaponsKey, int32_t fromMonth, int32_t toMonth, int32_t group);
};

// The CampaignDate of a YYMM month's first day: YYMM * 100 - 399999.
CampaignDate MonthDate(int32_t yymm);

using LoadoutList = std::vector<const LoadoutRecord*>;

// One row of the built-in table as data; its figures are its plane key's.
struct LoadoutRow {
    int32_t side;
    int32_t classCode;
    const char* planeKey;
    const char* weaponsKey;
};
extern const LoadoutRow kBuiltinLoadoutRows[];
extern const std::size_t kBuiltinLoadoutRowCount;

// The figures that every built-in row of a plane key takes.
struct PlaneFigures {
    const char* planeKey;
    int32_t speed;
    int32_t altitude;
    int32_t fromMonth;  // YYMM
    int32_t toMonth;    // YYMM
    int32_t group;
};
extern const PlaneFigures kBuiltinPlaneFigures[];
extern const std::size_t kBuiltinPlaneFigureCount;

// The figures of a built-in plane key; null for a key the table lacks.
const PlaneFigures* BuiltinPlaneFigures(const char* planeKey);

// (Re)builds the built-in rows in order and makes them the active table.
// The program's first use of the table builds it.
void BuildEuropeLoadoutTable();
// The active table, in order.
const LoadoutList& ActiveLoadoutTable();
bool BuiltinTableActive();

// The PlaneClass of a catalogue word (case counts), 0 for any other word.
int32_t PlaneClassCode(const char* word);
// 1 for "Allies" and "Red", 2 for "Axis" and "Blue", 0 for any other word.
int32_t SideCodeOfName(const char* word);

// One catalogue line, "side class planeKey speed altitude weaponsKey group":
// a row when all seven fields are read, both words are known, the speed lies
// in 150..1000, the altitude in 50..10000 and the group in 0..10, and the
// keys fit (kMaxKey); else none. A catalogue row serves the whole calendar.
std::unique_ptr<LoadoutRecord> ParsePlaneCatalogueLine(const char* line);

// The lines of a file OpenTextFile opened, counted in pieces of up to 255
// characters as they are read; the file is rewound (past a byte-order
// mark). A rewind that fails stops the run as a failed read
// (RewindTextOrStop of TextIo.h): read on from where it left the file, the
// list would read as empty.
int32_t CountLines(std::FILE* file);

// Offers the theatre's catalogue: while the built-in table is active, a
// catalogue that opens and has lines becomes the active table with the rows
// of its valid lines (none when no line is valid). Returns the active table.
const LoadoutList& ReadPlaneCatalogue(const char* path);

// Releases the active rows at the end of a run; the active table is then
// empty until BuildEuropeLoadoutTable.
void FreeLoadoutTable();

// The first active row with the record's plane key and class HFighter; the
// record itself when there is none.
const LoadoutRecord* FindLoadoutByKey(const LoadoutRecord* record);
// The first active row whose plane key is the key, case aside; null when
// none. The campaign's plane lists name their planes so.
const LoadoutRecord* FindPlaneKeyNoCase(const char* planeKey);
// An active row with this plane key (case counts) and class Reconplane,
// respectively Transport.
bool IsReconLoadout(const char* planeKey);
bool IsTransportLoadout(const char* planeKey);

}  // namespace mp
