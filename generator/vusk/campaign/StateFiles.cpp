#include "vusk/campaign/StateFiles.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/messages/Calendar.h"
#include "vusk/run/RunExit.h"

#include "common/files/CutShort.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/LineReader.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <string>
#include <vector>

namespace mp {
namespace {

[[noreturn]] void BadStateFile(const char* format, const std::string& line) {
    StopRun(exitcode::BadStateFile, format, QuotedLine(line).c_str());
}

// A writer that could not write says so; the run goes on.
bool Committed(StateFile& file, const std::string& path) {
    if (file.Commit()) return true;
    LogFormat("Can't write %s\n", path.c_str());
    return false;
}

bool Opened(StateFile& file, const std::string& path) {
    if (file.Open(path.c_str())) return true;
    LogFormat("Can't write %s\n", path.c_str());
    return false;
}

// A line of a state file as read (with its line end) and without it.
struct StateLine {
    std::string raw;
    std::string text;
};

// Reads one line per entry of a list; a file shorter than the list repeats
// its last line. parse(i, line) takes the line for entry i. One cut short
// or empty stops the run (StateFileThere): its writer writes a line per
// entry, and taken for none the run would commit the list's totals lost.
// With no entry nothing is read.
template <class Parse>
void ReadLinePerEntry(const std::string& path, int32_t count, const char* badLine, Parse parse) {
    if (count <= 0) return;
    if (!StateFileThere(path, EmptyFile::kCut)) return;
    LineReader lines(path, LineReader::kStateFile);
    if (!lines.Next()) BadStateFile(badLine, std::string());
    StateLine line{lines.Raw(), lines.Text()};
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && lines.Next()) line = StateLine{lines.Raw(), lines.Text()};
        parse(i, line);
    }
}

bool ReadSideValues(const std::string& text, double& red1, double& red2, double& blue1, double& blue2) {
    TextScanner s(text.c_str());
    return s.Literal("Red:") && s.Real(red1) && s.Real(red2) && s.Literal(" Blue:") && s.Real(blue1) &&
           s.Real(blue2);
}

const char* NameOf(const TownEntry& town) { return town.point ? town.point->name.c_str() : ""; }

// The present ship that a line of Fleet.dat names: the first whose class is
// the line, else the first whose class begins it. Deliberately the whole
// class is tried first: a lost "AKAGI" written by WriteFleet would otherwise
// sink the "AKA" listed before it and leave the AKAGI sailing.
ShipEntry* LostShip(CampaignState& state, const std::string& line) {
    for (int32_t i = 0; i < state.shipCount; ++i) {
        if (state.ships[i].present && line == state.ships[i].className) return &state.ships[i];
    }
    for (int32_t i = 0; i < state.shipCount; ++i) {
        ShipEntry& ship = state.ships[i];
        if (ship.present && line.compare(0, ship.className.size(), ship.className) == 0) return &ship;
    }
    return nullptr;
}

}  // namespace

std::string CampaignFile(const char* name) { return TheConf.campaignDir + name; }

bool StateFileThere(const std::string& path, EmptyFile empty, int32_t code) {
    CutLine cut;
    const StateEnd end = ReadStateEnd(path.c_str(), cut);
    if (end != StateEnd::kCut) return end == StateEnd::kWhole;
    if (!cut.empty || empty == EmptyFile::kCut) StopRun(code, "%s", CutShortMessage(path, cut).c_str());
    return true;
}

// ---- History.dat ----

void ReadHistoryCount(CampaignState& state) {
    state.historyDate = 0;
    LineReader lines(CampaignFile("History.dat"), LineReader::kStateFile);
    int32_t date = 0;
    if (lines.IsOpen() && lines.Next() && TextScanner(lines.Text().c_str()).Int(date)) state.historyDate = date;
}

int32_t ReadHistory(CampaignState& state) {
    for (HistoryEntry& entry : state.history) entry = HistoryEntry();
    state.blueHistorySum = 0;
    state.redHistorySum = 0;
    const std::string path = CampaignFile("History.dat");
    // Emptied, or its last line cut, it stops the run even where that line
    // parses; so does one cut at a line end before its header.
    if (!StateFileThere(path, EmptyFile::kCut)) return -1;
    LineReader lines(path, LineReader::kStateFile);
    if (!lines.IsOpen()) return -1;

    int32_t date = 0;
    state.historyDate = lines.Next() && TextScanner(lines.Text().c_str()).Int(date) ? date : 0;
    if (!lines.Next()) StopRun(exitcode::BadStateFile, "%s ends before [History]: nothing changed\n", path.c_str());
    if (lines.Text().compare(0, 9, "[History]") != 0) {
        StopRun(exitcode::BadStateFile, "Error - [History] header was expected\n");
    }
    const CampaignDate today = state.calendar.current;
    int32_t n = 0;
    while (lines.Next()) {
        HistoryEntry entry;
        TextScanner s(lines.Text().c_str());
        if (!s.Int(entry.date) || !s.Int(entry.bluePoints) || !s.Int(entry.redPoints)) {
            BadStateFile("DamageDB: Cannot parse %s\n", lines.Raw());
        }
        if (entry.date < kFirstDate || entry.date > kLastDate) BadStateFile("History.dat: wrong date %s\n", lines.Raw());
        if (n >= CampaignState::kMaxHistory - 1) {
            StopRun(exitcode::BadStateFile, "History.dat: Maximum %d days allowed\n", CampaignState::kMaxHistory - 1);
        }
        state.history[n++] = entry;
        if (entry.date < today) {
            state.blueHistorySum += entry.bluePoints;
            state.redHistorySum += entry.redPoints;
        }
    }
    return today >= state.historyDate ? 1 : 0;
}

bool WriteHistory(const CampaignState& state) {
    const std::string path = CampaignFile("History.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    const CampaignDate today = state.calendar.current;
    file.Format("%d\n", static_cast<int>(today));
    file.Write("[History]\n");
    for (const HistoryEntry& entry : state.history) {
        if (entry.date == 0) break;
        // Deliberately passed over, not the end: a day after it that lies
        // before today (a file out of date order) is kept.
        if (entry.date >= today) continue;
        file.Format("%d %d %d\n", static_cast<int>(entry.date), static_cast<int>(entry.bluePoints),
                    static_cast<int>(entry.redPoints));
    }
    if (state.historyDate != 0) {
        file.Format("%d %d %d\n", static_cast<int>(state.historyDate), static_cast<int>(state.blueDayPoints),
                    static_cast<int>(state.redDayPoints));
    }
    return Committed(file, path);
}

// ---- Losses.dat ----

void ReadLosses(CampaignState& state) {
    static const char kBadLine[] = "Losses.dat: can't parse %s\n";
    ReadLinePerEntry(CampaignFile("Losses.dat"), state.townCount, kBadLine, [&](int32_t i, const StateLine& line) {
        TownEntry& town = state.towns[i];
        TownEntry read = town;
        std::string name;
        TextScanner s(line.text.c_str());
        if (!s.Word(name, line.text.size()) || !s.Int(read.ownShotDown) || !s.Int(read.otherShotDown) ||
            !s.Int(read.armourLosses) || !s.Int(read.planeLosses) || !s.Int(read.railLosses) || !s.Int(read.level)) {
            BadStateFile(kBadLine, line.raw);
        }
        town = read;
    });
}

bool ResetLosses(const CampaignState& state) {
    const std::string path = CampaignFile("Losses.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    for (int32_t i = 0; i < state.townCount; ++i) file.Format("%s 0 0 0 0 0 0\n", NameOf(state.towns[i]));
    return Committed(file, path);
}

bool WriteLosses(CampaignState& state) {
    const std::string path = CampaignFile("Losses.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    for (int32_t i = 0; i < state.townCount; ++i) {
        TownEntry& t = state.towns[i];
        t.ownShotDown += t.ownShotDownNew;
        t.otherShotDown += t.otherShotDownNew;
        t.armourLosses += t.armourLossesNew;
        t.planeLosses += t.planeLossesNew;
        t.railLosses += t.railLossesNew;
        file.Format("%s %d %d %d %d %d %d\n", NameOf(t), static_cast<int>(t.ownShotDown),
                    static_cast<int>(t.otherShotDown), static_cast<int>(t.armourLosses),
                    static_cast<int>(t.planeLosses), static_cast<int>(t.railLosses), static_cast<int>(t.level));
    }
    return Committed(file, path);
}

// ---- Airfields.dat ----

void DeleteAirfields() { DeleteStateFile(CampaignFile("Airfields.dat").c_str()); }

void ReadAirfields(CampaignState& state) {
    if (!state.world) return;
    WarDB& world = *state.world;
    static const char kBadLine[] = "Airfields.dat: can't parse %s\n";
    ReadLinePerEntry(CampaignFile("Airfields.dat"), world.airfieldCount, kBadLine,
                     [&](int32_t i, const StateLine& line) {
        // The name is not compared. An airfield without a name (the maps
        // whose airfields have none) is written as ":points" and read so.
        TextScanner s(line.text.c_str());
        std::string name;
        s.Until(name, ":");
        int32_t points = 0;
        if (!s.Literal(":") || !s.Int(points)) BadStateFile(kBadLine, line.raw);
        world.airfields[i].points = points;
    });
}

bool WriteAirfields(const CampaignState& state) {
    const std::string path = CampaignFile("Airfields.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    if (state.world) {
        for (int32_t i = 0; i < state.world->airfieldCount; ++i) {
            const Airfield& a = state.world->airfields[i];
            file.Format("%s:%d\n", a.name ? a.name : "", static_cast<int>(a.points));
        }
    }
    return Committed(file, path);
}

// ---- Fleet.dat ----

void ReadFleet(CampaignState& state) {
    static const char kBadLine[] = "Fleet.dat: can't parse %s\n";
    const std::string path = CampaignFile("Fleet.dat");
    // Its last line cut stops the run even where it parses: a ship's class
    // cut short would mark another ship lost, or none.
    if (!StateFileThere(path, EmptyFile::kCut)) return;
    LineReader lines(path, LineReader::kStateFile);
    if (!lines.IsOpen()) return;
    CarrierBattlePoints& b = BattlePoints;
    if (!lines.Next()) BadStateFile(kBadLine, lines.Raw());
    Vec2 red, blue;
    if (!ReadSideValues(lines.Text(), red.x, red.y, blue.x, blue.y)) BadStateFile(kBadLine, lines.Raw());
    b.redFleetPoint = red;
    b.blueFleetPoint = blue;
    for (TownEntry* town = state.towns; town->point; ++town) {
        if (town->point->kind != kFleetForce) continue;
        const Vec2 fleet = town->side == 1 ? red : blue;
        town->point->x = fleet.x;
        town->point->y = fleet.y;
    }
    // Read a second time in a run (the debriefing reads it after the
    // database reader), the file must not mark a second ship of a class lost.
    for (int32_t i = 0; i < state.shipCount; ++i) state.ships[i].present = 1;
    while (lines.Next()) {
        if (ShipEntry* ship = LostShip(state, lines.Text())) ship->present = 0;
    }
}

bool WriteFleet(const CampaignState& state) {
    const std::string path = CampaignFile("Fleet.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    const CarrierBattlePoints& b = BattlePoints;
    file.Format("Red: %.0f %.0f Blue: %.0f %.0f\n", b.redCoursePoint.x, b.redCoursePoint.y, b.blueCoursePoint.x,
                b.blueCoursePoint.y);
    for (int32_t i = 0; i < state.shipCount; ++i) {
        if (!state.ships[i].present) file.Format("%s\n", state.ships[i].className.c_str());
    }
    return Committed(file, path);
}

// ---- Status.dat ----

void ReadStatus(CampaignState& state) {
    CarrierStatus& status = state.carrierStatus;
    static const char kBadLine[] = "Status.dat: can't parse %s\n";
    const std::string path = CampaignFile("Status.dat");
    // Its line cut stops the run even where it parses: a value cut short reads as another.
    const bool there = StateFileThere(path, EmptyFile::kCut);
    LineReader lines(path, LineReader::kStateFile);
    if (!there || !lines.IsOpen()) {
        status = CarrierStatus{100.0, 100.0, 100.0, 100.0};
        return;
    }
    if (!lines.Next() || !ReadSideValues(lines.Text(), status.redBase, status.redFuel, status.blueBase, status.blueFuel)) {
        BadStateFile(kBadLine, lines.Raw());
    }
}

bool WriteStatus(const CampaignState& state) {
    const std::string path = CampaignFile("Status.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    const CarrierStatus& s = state.carrierStatus;
    file.Format("Red: %f %f Blue: %f %f\n", s.redBase, s.redFuel, s.blueBase, s.blueFuel);
    return Committed(file, path);
}

// ---- Casualties.dat ----

namespace {

// "<date text>: blueKia blueDel redKia redDel date". Deliberately each colon
// of the line is tried in turn, not only the first: the date text is a month
// name from a message file, which may hold a colon of its own, and a line
// that did not read would drop the rest of the history.
bool ParseCasualtyLine(const std::string& text, CasualtyDay& day) {
    for (std::size_t colon = text.find(':', 1); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        TextScanner s(text.c_str() + colon);
        CasualtyDay read;
        if (s.Literal(": ") && s.Int(read.blueKia) && s.Int(read.blueDel) && s.Int(read.redKia) &&
            s.Int(read.redDel) && s.Int(read.date)) {
            day = read;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<CasualtyDay> ReadCasualties() {
    std::vector<CasualtyDay> days;
    const std::string path = CampaignFile("Casualties.dat");
    // Rewritten whole, never empty: emptied or its last line cut stops the
    // run, not read as the lines that parse (a date cut short would add the
    // mission's day again, its figures counted twice).
    if (!StateFileThere(path, EmptyFile::kCut)) return days;
    LineReader lines(path, LineReader::kStateFile);
    while (lines.Next()) {
        CasualtyDay day;
        if (!ParseCasualtyLine(lines.Text(), day)) break;
        if (static_cast<int>(days.size()) >= kMaxCasualtyDays) {
            StopRun(exitcode::BadStateFile, "Casualties.dat: Maximum %d days allowed\n", kMaxCasualtyDays);
        }
        days.push_back(day);
    }
    return days;
}

bool WriteCasualties(const std::vector<CasualtyDay>& days) {
    const std::string path = CampaignFile("Casualties.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    Calendar calendar;
    for (const CasualtyDay& day : days) {
        calendar.SetDate(day.date);
        file.Format("%17.17s: %d %d %d %d %d\n", calendar.DateText(), static_cast<int>(day.blueKia),
                    static_cast<int>(day.blueDel), static_cast<int>(day.redKia), static_cast<int>(day.redDel),
                    static_cast<int>(day.date));
    }
    return Committed(file, path);
}

// ---- Planes.dat ----

void AddPlaneLine(CampaignState& state, const std::string& line) {
    const std::string text = WithoutLineEnd(line.c_str());
    TextScanner s(text.c_str());
    CampaignPlane plane;
    uint32_t flags = 0;
    std::string key;
    if (!s.Int(plane.count) || !s.Hex(flags) || !s.Literal(" ") || !s.Until(key, " \n")) {
        StopRun(exitcode::BadDatabase, "Cannot parse plane description%s\n", QuotedLine(line).c_str());
    }
    plane.roleFlags = static_cast<int32_t>(flags);
    plane.loadout = FindPlaneKeyNoCase(key.c_str());
    if (!plane.loadout) StopRun(exitcode::BadDatabase, "Cannot find plane %s\n", key.c_str());
    if (state.planeCount >= CampaignState::kMaxPlanes) {
        StopRun(exitcode::BadDatabase, "Maximum %d planes allowed\n", CampaignState::kMaxPlanes);
    }
    state.planes[state.planeCount++] = plane;
}

void ReadPlaneStates(CampaignState& state) {
    const std::string path = CampaignFile("Planes.dat");
    // Its last line cut stops the run even where it parses (a key cut to
    // another plane's); emptied, it stops as a file without planes.
    if (!StateFileThere(path, EmptyFile::kRead, exitcode::BadDatabase)) return;
    LineReader lines(path, LineReader::kStateFile);
    if (!lines.IsOpen()) return;
    state.planeCount = 0;
    while (lines.Next()) AddPlaneLine(state, lines.Raw());
    if (state.planeCount == 0) StopRun(exitcode::BadDatabase, "No planes found\n");
}

bool WritePlaneStates(const CampaignState& state) {
    const std::string path = CampaignFile("Planes.dat");
    StateFile file;
    if (!Opened(file, path)) return false;
    for (int32_t i = 0; i < state.planeCount; ++i) {
        const CampaignPlane& plane = state.planes[i];
        file.Format("%d %X %s\n", static_cast<int>(plane.count), static_cast<unsigned>(plane.roleFlags),
                    plane.loadout ? plane.loadout->planeKey.c_str() : "");
    }
    return Committed(file, path);
}

}  // namespace mp
