/*
 * Turns the constant loadout rows into the records that are scanned for loadouts. Each of the two
 * tables is built whole on the first call for it, row by row through MakeRecord, and then lasts to
 * the end of the run, so pointers to its records outlive a switch by SelectLoadoutTable. The
 * selection starts on Europe and is read anew at each ActiveLoadoutTable call.
 */
#include "qarn/loadout/LoadoutTable.h"

#include <cstring>

namespace {

const int32_t kFirstServiceDay = 10622;  // 1941-06-22
const int32_t kLastServiceDay = 50508;   // 1945-05-08

int32_t ServiceFrom(int32_t yymm) {
    // An earlier start is raised to the first service day: 4001 gives 101 and becomes 10622. Month
    // 4106 gives 10601 and is raised as well.
    int32_t date = ServiceMonthDate(yymm);
    return date < kFirstServiceDay ? kFirstServiceDay : date;
}

int32_t ServiceTo(int32_t yymm) {
    // The end month also counts by its first day, so 4505 gives 50501 and stays, while 4506 gives
    // 50601 and is cut to 50508.
    int32_t date = ServiceMonthDate(yymm);
    return date > kLastServiceDay ? kLastServiceDay : date;
}

// The key is copied whole; one longer than the field is cut rather than
// written past it (the built-in keys are far shorter).
void CopyWeapons(char (&to)[40], const char* weapons) {
    std::size_t n = weapons ? std::strlen(weapons) : 0;
    if (n > sizeof to - 1) n = sizeof to - 1;
    if (n) std::memcpy(to, weapons, n);
    to[n] = '\0';
}

LoadoutRecord MakeRecord(const LoadoutRow& row) {
    switch (row.form) {
    case LoadoutForm::European:
        return LoadoutRecord(row.side, row.code, row.plane, row.speed, row.cruiseAltitude,
                             row.weapons, row.fromMonth, row.toMonth, row.flag);
    case LoadoutForm::Nation:
        return LoadoutRecord(row.side, row.nation, row.code, row.plane, row.speed,
                             row.cruiseAltitude, row.weapons, row.fromMonth, row.toMonth,
                             row.flag);
    case LoadoutForm::TwoAltitude:
        break;
    }
    return LoadoutRecord(row.side, row.nation, row.code, row.plane, row.speed, row.cruiseAltitude,
                         row.attackAltitude, row.weapons, row.fromMonth, row.toMonth, row.flag);
}

bool pacificSelected = false;

}  // namespace

// Dates are numbers of year, month and day that count 1940 as year 0. For 4106 this is 410600 -
// 399999 = 10601, 1941-06-01; taking off 399999 instead of 400000 supplies the day 1.
int32_t ServiceMonthDate(int32_t yymm) { return yymm * 100 - 399999; }

// This form names no nation: side 1 gets nation 0 and any other side nation 1. Its single altitude
// serves for both cruise and attack.
LoadoutRecord::LoadoutRecord(int32_t side, int32_t code, const char* plane, double speed,
                             double altitude, const char* weapons, int32_t fromMonth,
                             int32_t toMonth, int32_t flag)
    : LoadoutRecord(side, side == 1 ? 0 : 1, code, plane, speed, altitude, altitude, weapons,
                    fromMonth, toMonth, flag) {}

LoadoutRecord::LoadoutRecord(int32_t side, int32_t nation, int32_t code, const char* plane,
                             double speed, double altitude, const char* weapons, int32_t fromMonth,
                             int32_t toMonth, int32_t flag)
    : LoadoutRecord(side, nation, code, plane, speed, altitude, altitude, weapons, fromMonth,
                    toMonth, flag) {}

LoadoutRecord::LoadoutRecord(int32_t side, int32_t nation, int32_t code, const char* plane,
                             double speed, double cruiseAltitude, double attackAltitude,
                             const char* weapons, int32_t fromMonth, int32_t toMonth, int32_t flag)
    : side(side),
      nation(nation),
      code(code),
      plane(plane),
      speed(speed),
      cruiseAltitude(cruiseAltitude),
      attackAltitude(attackAltitude),
      serviceFrom(ServiceFrom(fromMonth)),
      serviceTo(ServiceTo(toMonth)),
      weapons{},
      flag(flag) {
    CopyWeapons(this->weapons, weapons);
}

LoadoutTable::LoadoutTable(const LoadoutRow* rows, std::size_t count) {
    records_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) records_.push_back(MakeRecord(rows[i]));
    entries_.reserve(count + 1);
    // Pointers are taken only once all records stand, since storage that grew afterwards would
    // leave them dangling.
    for (LoadoutRecord& record : records_) entries_.push_back(&record);
    // The null ends the list; scans carry no count and rely on it to stop.
    entries_.push_back(nullptr);
}

LoadoutTable& EuropeLoadoutTable() {
    static LoadoutTable table(kEuropeLoadoutRows, kEuropeLoadoutRowCount);
    return table;
}

LoadoutTable& PacificLoadoutTable() {
    static LoadoutTable table(kPacificLoadoutRows, kPacificLoadoutRowCount);
    return table;
}

LoadoutTable& ActiveLoadoutTable() {
    return pacificSelected ? PacificLoadoutTable() : EuropeLoadoutTable();
}

void SelectLoadoutTable(bool pacific) { pacificSelected = pacific; }
