// Loadouts: one plane flown with one set of weapons, and the tables of them.
//
// A flight flies one LoadoutRecord. Every lookup of a plane or a loadout scans
// the active table from its first record and takes the first match, so the
// order of the records is data. Qarn has two built-in tables, the European and
// Eastern one and the Pacific one; the European table is active until the
// Pacific turn selects the other.
//
// Service months are given as YYMM (4106 is June 1941) and stored as the
// CampaignDate of the month's first day, (YY - 40) * 10000 + MM * 100 + 1,
// kept within 1941-06-22 (10622) and 1945-05-08 (50508).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct LoadoutRecord {
    int32_t side;    // 1 or 2
    int32_t nation;  // Nation number, 0 to 13
    int32_t code;    // LoadoutCode, 1 to 35
    const char* plane;  // plane key, a constant string the record only points at
    double speed;       // route speed, km/h
    double cruiseAltitude;  // metres
    double attackAltitude;  // metres, at the route's ground-attack point
    int32_t serviceFrom;    // CampaignDate
    int32_t serviceTo;      // CampaignDate of the first day of the last month
    char weapons[40];       // weapons key of the mission file
    int32_t flag;           // above 0: takes off from the runway

    // European form: side 1 flies for nation 0, any other side for nation 1.
    LoadoutRecord(int32_t side, int32_t code, const char* plane, double speed, double altitude,
                  const char* weapons, int32_t fromMonth, int32_t toMonth, int32_t flag);
    // Nation form.
    LoadoutRecord(int32_t side, int32_t nation, int32_t code, const char* plane, double speed,
                  double altitude, const char* weapons, int32_t fromMonth, int32_t toMonth,
                  int32_t flag);
    // Two-altitude form.
    LoadoutRecord(int32_t side, int32_t nation, int32_t code, const char* plane, double speed,
                  double cruiseAltitude, double attackAltitude, const char* weapons,
                  int32_t fromMonth, int32_t toMonth, int32_t flag);
};

// The CampaignDate of a YYMM service month, before the limits.
int32_t ServiceMonthDate(int32_t yymm);

// One row of a table's constant data: the constructor form and its arguments.
// A European-form row repeats the nation that the form derives from the side;
// a row of one altitude repeats it as the attack altitude.
enum class LoadoutForm : uint8_t { European, Nation, TwoAltitude };

struct LoadoutRow {
    LoadoutForm form;
    int32_t side;
    int32_t nation;
    int32_t code;
    const char* plane;
    double speed;
    double cruiseAltitude;
    double attackAltitude;
    int32_t fromMonth;  // YYMM
    int32_t toMonth;    // YYMM
    const char* weapons;
    int32_t flag;
};

// An ordered list of records, ended by a null pointer, that owns its records.
// Records stay where they are for the life of the table: flights keep
// pointers to them.
class LoadoutTable {
public:
    // Builds one record per row, in row order.
    LoadoutTable(const LoadoutRow* rows, std::size_t count);
    LoadoutTable(const LoadoutTable&) = delete;
    LoadoutTable& operator=(const LoadoutTable&) = delete;

    // The records in table order, ended by a null pointer.
    LoadoutRecord* const* Records() const { return entries_.data(); }
    std::size_t Count() const { return records_.size(); }
    // The first record: the loadout of a new flight.
    LoadoutRecord* First() const { return entries_.front(); }

private:
    std::vector<LoadoutRecord> records_;
    std::vector<LoadoutRecord*> entries_;
};

// The built-in rows in table order.
extern const LoadoutRow kEuropeLoadoutRows[];
extern const std::size_t kEuropeLoadoutRowCount;
extern const LoadoutRow kPacificLoadoutRows[];
extern const std::size_t kPacificLoadoutRowCount;

// The two built-in tables, built on first use and kept for the run.
LoadoutTable& EuropeLoadoutTable();
LoadoutTable& PacificLoadoutTable();

// The table that every lookup scans: the European one until the Pacific turn
// selects the Pacific one.
LoadoutTable& ActiveLoadoutTable();
void SelectLoadoutTable(bool pacific);
