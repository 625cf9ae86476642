/*
 * Turns one campaign database, land or carrier, into a filled CampaignState in a single pass from
 * top to bottom. Prepare derives the neighbouring file names and sets the run's date; then the
 * section readers share one DatabaseFile, each starting where the last one stopped. A reader that
 * runs to the next "[" line has made that header current, so its successor calls Expect without
 * advancing. The order matters: roads need the towns, the land towns' sides need the schedule's
 * sums, and ReadWorld comes last. A line that does not parse ends the run through StopRun, so the
 * section readers return no error codes.
 */
#include "vusk/campaign/CampaignDatabase.h"

#include "vusk/campaign/MapTowns.h"
#include "vusk/campaign/StateFiles.h"
#include "vusk/campaign/TownFront.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/RunExit.h"

#include "common/files/PathParts.h"
#include "common/files/LineReader.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <string>
#include <vector>

namespace mp {
namespace {

const std::size_t kMaxTownName = 79;
const std::size_t kMaxForceCode = 11;
const std::size_t kMaxForceName = 39;
// Of the 100 entries, 99 can be towns before the end entry. A carrier battle spends two of those
// on the rears, which leaves 97 forces.
const int32_t kMaxTowns = CampaignState::kMaxTowns - 1;   // the end entry takes the last
const int32_t kMaxForces = kMaxTowns - 2;                 // and the two rear entries two more
const int32_t kMaxShipRows = CampaignState::kMaxShips - 1;
const int32_t kMaxDailyPoints = 1000;

[[noreturn]] void BadDatabase(const char* message) { StopRun(exitcode::BadDatabase, "%s", message); }
[[noreturn]] void BadDatabaseLine(const char* format, const std::string& text) {
    StopRun(exitcode::BadDatabase, format, QuotedLine(text).c_str());
}

// The database line by line; at the end of the file the current line is
// empty, so that the next header is reported missing.
class DatabaseFile : public LineReader {
public:
    explicit DatabaseFile(const char* path) : LineReader(path) {
        if (!IsOpen()) StopRun(exitcode::NoDatabase, "Error - can't open %s\n", path);
    }
    // The lines of the current section: the next line, unless it begins a
    // new section.
    bool NextInSection() { return Next() && !Begins("["); }
    // Tests the line already read and does not advance. Only the beginning has to match, so
    // "[Town" accepts "[Towns]" as well as "[Town]".
    void Expect(const char* header, const char* missing) const {
        if (!Begins(header)) BadDatabase(missing);
    }
};

struct SidePaths {
    std::string red, blue, planes, wings;
};

SidePaths PathsBeside(const char* database) {
    const PathParts parts = SplitPath(database);
    const std::string stem = parts.Folder() + parts.baseName;
    return SidePaths{stem + "Red.mis", stem + "Blue.mis", stem + "Planes.dat", stem + "Wings.dat"};
}

// The part of the readers before the database opens: the plane catalogue
// settles the active loadout table before any plane is named.
SidePaths Prepare(CampaignState& state, const char* path, CampaignDate date) {
    SidePaths paths = PathsBeside(path);
    ReadPlaneCatalogue(paths.planes.c_str());
    // Set before any section is read, because both schedule readers compare their dates with
    // calendar.current.
    state.calendar.SetDate(date);
    state.redPath = paths.red;
    state.bluePath = paths.blue;
    return paths;
}

const MapRow* ReadMapLine(DatabaseFile& file, CampaignState& state, const MapRow* maps, int count) {
    file.Next();
    const MapRow* map = FindMapOfLine(file.Text().c_str(), maps, count);
    if (map) {
        state.mapName = map->name;
        if (map->pacific) Messages.SetPacific(true);
    }
    return map;
}

void EndTownList(CampaignState& state) { state.towns[state.townCount] = TownEntry(); }

// ---- Land sections ----

void ReadTowns(DatabaseFile& file, CampaignState& state) {
    file.Next();
    file.Expect("[Town", "Error - [Towns] header was expected\n");
    while (file.NextInSection()) {
        TextScanner s(file.Text().c_str());
        int32_t value = 0;
        std::string name;
        if (!s.Int(value) || !s.Word(name, kMaxTownName)) BadDatabaseLine("Cannot parse %s\n", file.Raw());
        if (value < 1 || value > 100) BadDatabaseLine("Wrong town value: %s\n", file.Raw());
        const TownPoint* row = FindMapTown(state.townTable, name.c_str());
        if (!row) BadDatabaseLine("Cannot find town %s\n", name);
        if (state.townCount >= kMaxTowns) StopRun(exitcode::BadDatabase, "Maximum %d towns allowed\n", kMaxTowns);
        // The map's row is copied into the state and the town points at the copy. A key listed
        // twice gets two copies, and changes to a point leave the shared map table alone.
        TownPoint& point = state.townPoints[state.townCount];
        point = *row;
        TownEntry& town = state.towns[state.townCount++];
        town = TownEntry();
        town.point = &point;
        town.value = value;
    }
    if (state.townCount == 0) BadDatabase("No towns found\n");
    EndTownList(state);
}

// The index a [Roads] word names: a town (the first of that name), or a rear.
int32_t RoadIndex(const CampaignState& state, const std::string& word) {
    // The rears get the two indices after the last town: with 5 towns, 0 to 4 are towns, 5 is
    // Blue's rear and 6 is Red's.
    if (word == "BLUE") return state.townCount;
    if (word == "RED") return state.townCount + 1;
    for (int32_t i = 0; i < state.townCount; ++i) {
        if (state.towns[i].point->name == word) return i;
    }
    return -1;
}

// Reads one line per town in the order ReadTowns stored them. The section ends by count and not at
// a "[" line, so the next header is still unread on return and ReadLandSchedule has to fetch it.
void ReadRoads(DatabaseFile& file, CampaignState& state) {
    file.Expect("[Road", "Error - [Roads] header was expected\n");
    for (int32_t i = 0; i < state.townCount; ++i) {
        file.Next();
        TextScanner s(file.Text().c_str());
        std::vector<std::string> words;
        std::string word;
        while (words.size() < TownEntry::kMaxRoads && s.Word(word, file.Text().size())) words.push_back(word);
        if (words.empty()) BadDatabase("Error - Can't parse roads\n");
        TownEntry& town = state.towns[i];
        if (words[0] != town.point->name) BadDatabase("Error - Wrong node in [Roads] section\n");
        // Entry 0 is the town itself, and roadCount includes it. With 5 towns, the line "A B RED"
        // for town 0, with B at index 1, gives the roads 0, 1, 6 and a count of 3.
        town.road[0] = i;
        for (std::size_t w = 1; w < words.size(); ++w) {
            town.road[w] = RoadIndex(state, words[w]);
            if (town.road[w] < 0) BadDatabase("Error - Wrong node in [Roads] section\n");
        }
        town.roadCount = static_cast<int32_t>(words.size());
    }
}

// The date of a [Schedule] line; the run's own line gives the day's weather,
// which must be one the missions know.
void CheckDate(const DatabaseFile& file, CampaignDate date) {
    if (date < kFirstDate || date > kLastDate) BadDatabaseLine("Wrong date: %s\n", file.Raw());
}

// Called just for the run's own date, so the weather of other days is not range-checked.
void TakeWeather(const DatabaseFile& file, int32_t weather) {
    if (weather < 0 || weather > kMaxWeather) BadDatabaseLine("Wrong weather: %s\n", file.Raw());
    TheConf.dayWeather = weather;
}

SchedulePoints ReadLandSchedule(DatabaseFile& file, CampaignState& state) {
    file.Next();
    file.Expect("[Schedul", "Error - [Schedule] header was expected\n");
    state.todayBluePoints = state.todayRedPoints = 0;
    state.nextBluePoints = state.nextRedPoints = 0;
    // Comes before the loop, which compares each date with state.historyDate.
    ReadHistoryCount(state);
    const CampaignDate today = state.calendar.current;
    SchedulePoints sums;
    bool any = false;
    bool nextTaken = false;
    while (file.NextInSection()) {
        TextScanner s(file.Text().c_str());
        CampaignDate date = 0;
        int32_t weather = 0, blue = 0, red = 0;
        if (!s.Int(date) || !s.Int(weather) || !s.Int(blue) || !s.Int(red)) {
            BadDatabaseLine("Cannot parse point %s\n", file.Raw());
        }
        CheckDate(file, date);
        // Subtracted in 64 bits, since the difference of two extreme 32-bit values could overflow.
        // Once it is known to lie within -1000 to 1000, the cast back loses nothing.
        const int64_t difference = static_cast<int64_t>(blue) - red;
        if (difference < -kMaxDailyPoints || difference > kMaxDailyPoints) {
            BadDatabaseLine("Wrong daily points: %s\n", file.Raw());
        }
        const int32_t d = static_cast<int32_t>(difference);
        any = true;
        // Takes the first difference that is not zero, so opening days with equal points are
        // passed over: 10 against 10, then 30 against 10, gives 20.
        if (sums.firstDay == 0) sums.firstDay = d;
        if (date == today) {
            TakeWeather(file, weather);
            state.todayBluePoints = blue;
            state.todayRedPoints = red;
        }
        // Both sums include their end date. With day 1 the last closed day, day 3 the run's date
        // and differences of 20, -5, 10 and 8 for days 1 to 4, untilHistory is 20 and untilToday
        // is 25. Day 4 supplies the next points instead.
        if (date <= state.historyDate) sums.untilHistory += d;
        if (date <= today) {
            sums.untilToday += d;
        } else if (!nextTaken) {
            nextTaken = true;
            state.nextBluePoints = blue;
            state.nextRedPoints = red;
        }
    }
    // An empty section, a schedule that starts after the run's date and points that cancel out all
    // end here.
    if (!any || sums.untilToday == 0) StopRun(exitcode::NoBlueTown, "Cannot assign any towns to Germans, 0 points\n");
    return sums;
}

void ReadPlanes(DatabaseFile& file, CampaignState& state) {
    file.Expect("[Plane", "Error - [Planes] header was expected\n");
    while (file.NextInSection()) AddPlaneLine(state, file.Raw());
    if (state.planeCount == 0) BadDatabase("No planes found\n");
}

// The codes in the order a line is tested (each as the beginning of the
// line, case aside).
struct OperationCode {
    const char* code;
    Operation flag;
};
// Each row carries its own flag, so the rows need not follow the order of the enum. The first
// match wins, so a code that begins with another code would have to stand before it.
const OperationCode kOperationCodes[] = {
    {"oRedSoft", oRedSoft},         {"oBlueSoft", oBlueSoft},         {"oRedTown", oRedTown},
    {"oBlueTown", oBlueTown},       {"oRedArmor", oRedArmor},         {"oBlueArmor", oBlueArmor},
    {"oRedAF", oRedAF},             {"oBlueAF", oBlueAF},             {"oRedBridge", oRedBridge},
    {"oBlueBridge", oBlueBridge},   {"oRedShips", oRedShips},         {"oBlueShips", oBlueShips},
    {"oRedParadrop", oRedParadrop}, {"oBlueParadrop", oBlueParadrop}, {"oRedRecon", oRedRecon},
    {"oBlueRecon", oBlueRecon},     {"oBlueTransport", oBlueTransport}, {"oRedTransport", oRedTransport},
    {"oRedCluster", oRedCluster},   {"oBlueCluster", oBlueCluster},
};

bool BeginsNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (ascii::Lower(text[i]) != ascii::Lower(prefix[i])) return false;
    }
    return true;
}

void ReadOperations(DatabaseFile& file, CampaignState& state) {
    file.Expect("[Operation", "Error - [Operations] header was expected\n");
    // Runs to the end of the file, so this section has to be the last. A repeated [Operations]
    // header is skipped, while a different header counts as an invalid code and stops the run.
    while (file.Next()) {
        if (file.Begins("[Operation")) continue;
        bool known = false;
        for (const OperationCode& op : kOperationCodes) {
            if (!BeginsNoCase(file.Text(), op.code)) continue;
            state.operations[op.flag] = 1;
            known = true;
            break;
        }
        if (!known) BadDatabaseLine("Operation code not valid %s\n", file.Raw());
    }
}

// The world model with both templates, the airfields' points, the target
// areas and the wings: the last steps of both readers.
void ReadWorld(CampaignState& state, const SidePaths& paths, const ShipEntry* fleetRows) {
    // Both callers have filled the towns, sides included, by now. fleetRows is null in the land
    // war and the ship list, closed by its side-0 entry, in a carrier battle.
    state.world = std::make_unique<WarDB>();
    state.world->ReadMapMission(state.redPath.c_str(), state.bluePath.c_str(), state.towns, fleetRows);
    ReadAirfields(state);
    state.blueTarget = std::make_unique<TargetArea>();
    state.redTarget = std::make_unique<TargetArea>();
    if (!ReadWings(paths.wings.c_str())) RegisterBuiltinRegiments();
}

// ---- Carrier sections ----

void ReadForces(DatabaseFile& file, CampaignState& state) {
    file.Next();
    if (!file.Begins("[Force")) {
        StopRun(exitcode::BadDatabase, "Error - [Forces] header was expected\n%s\n", QuotedLine(file.Raw()).c_str());
    }
    CarrierBattlePoints& b = BattlePoints;
    // BattlePoints is global, so the base points are cleared first; a side without a base keeps
    // (0, 0).
    b.redBasePoint = Vec2{};
    b.blueBasePoint = Vec2{};
    while (file.NextInSection()) {
        TextScanner s(file.Text().c_str());
        std::string code, name;
        int32_t side = 0;
        double x = 0.0, y = 0.0;
        if (!s.Word(code, kMaxForceCode) || !s.Int(side) || !s.Word(name, kMaxForceName) || !s.Real(x) ||
            !s.Real(y)) {
            BadDatabaseLine("Cannot parse %s\n", file.Raw());
        }
        int32_t kind;
        // Only the first letter decides the kind. A second base of the same side replaces the
        // side's base point but still gets its own entry.
        if (code[0] == 'B' || code[0] == 'b') {
            kind = kBaseForce;
            (side == 1 ? b.redBasePoint : b.blueBasePoint) = Vec2{x, y};
        } else if (code[0] == 'F' || code[0] == 'f') {
            kind = kFleetForce;
        } else {
            BadDatabaseLine("Wrong force code: %s\n", code);
        }
        if (state.townCount >= kMaxForces) StopRun(exitcode::BadDatabase, "Maximum %d forces allowed\n", kMaxForces);
        TownPoint& point = state.townPoints[state.townCount];
        point = TownPoint{x, y, kind, name};
        TownEntry& force = state.towns[state.townCount++];
        force = TownEntry();
        force.side = side;
        force.point = &point;
        force.value = 100;
    }
    // Has to be tested before the rears are added, because they raise townCount too.
    if (state.townCount == 0) BadDatabase("No towns found\n");
    // With 4 forces the rears take indices 4 and 5, townCount becomes 6 and the end entry stands
    // at 6. The rears' points are default rows but not null, so they do not end the list.
    for (int32_t side = 1; side <= 2; ++side) {  // the Red rear, then the Blue rear
        TownPoint& point = state.townPoints[state.townCount];
        point = TownPoint();
        TownEntry& rear = state.towns[state.townCount++];
        rear = TownEntry();
        rear.side = side;
        rear.point = &point;
    }
    EndTownList(state);
    // Names are looked up among the forces here, not in a map table. The Red rear's default point,
    // at x 0.0, ends a FindMapTown search at the latest.
    state.townTable = state.townPoints;
}

// Serves both the fleet list and the convoy, appending from count on. Both lists have 200 entries,
// so 199 ships fit before the end entry.
void ReadShipLines(DatabaseFile& file, ShipEntry* list, int32_t& count) {
    while (file.NextInSection()) {
        TextScanner s(file.Text().c_str());
        ShipEntry ship;
        if (!s.Word(ship.className, ShipEntry::kMaxClass) || !s.Int(ship.side) || !s.Real(ship.speed) ||
            !s.Real(ship.offsetAngle) || !s.Real(ship.offsetDistance)) {
            BadDatabaseLine("Cannot parse %s\n", file.Raw());
        }
        if (count >= kMaxShipRows) StopRun(exitcode::BadDatabase, "Maximum %d ships allowed\n", kMaxShipRows);
        ship.present = 1;
        list[count++] = ship;
    }
    list[count] = ShipEntry();
}

void ReadFleets(DatabaseFile& file, CampaignState& state) {
    file.Expect("[Ships]", "Error - [Ships] header was expected\n");
    file.Next();
    TextScanner s(file.Text().c_str());
    CarrierBattlePoints& b = BattlePoints;
    Vec2 red, blue;
    double redHeading = 0.0, blueHeading = 0.0;
    if (!(s.Literal("Red:") && s.Real(red.x) && s.Real(red.y) && s.Real(redHeading) && s.Literal(" Blue:") &&
          s.Real(blue.x) && s.Real(blue.y) && s.Real(blueHeading))) {
        BadDatabaseLine("Can't parse %s\n", file.Raw());
    }
    b.redFleetPoint = red;
    b.redFleetHeading = redHeading;
    b.blueFleetPoint = blue;
    b.blueFleetHeading = blueHeading;
    // The position a fleet force got from its [Forces] line is replaced by its side's point from
    // the "Red: ... Blue: ..." line, so fleet forces of one side share a point. This needs the
    // kinds and sides set by ReadForces.
    for (int32_t i = 0; i < state.townCount; ++i) {
        TownEntry& force = state.towns[i];
        if (force.point->kind != kFleetForce) continue;
        const Vec2 fleet = force.side == 1 ? red : blue;
        force.point->x = fleet.x;
        force.point->y = fleet.y;
    }
    ReadShipLines(file, state.ships, state.shipCount);
}

void ReadCarrierSchedule(DatabaseFile& file, CampaignState& state) {
    file.Expect("[Schedul", "Error - [Schedule] header was expected\n");
    while (file.NextInSection()) {
        TextScanner s(file.Text().c_str());
        CampaignDate date = 0;
        int32_t weather = 0;
        if (!s.Int(date) || !s.Int(weather)) BadDatabaseLine("Cannot parse schedule %s\n", file.Raw());
        CheckDate(file, date);
        if (date == state.calendar.current) TakeWeather(file, weather);
    }
    state.historyDate = 0;
}

// A raid's attacked side loses its base value; the raider's fuel grows from
// its own base. A battle refuels both sides.
void AdjustCarrierStatus(CarrierStatus& status, int32_t mode) {
    // Adds a tenth of what the base has above 50 and caps the fuel at 100: a base of 80 adds 3, so
    // 60 becomes 63 and 98 becomes 100. A base of 50 or less adds nothing.
    auto refuel = [](double& fuel, double base) {
        if (base > 50.0) {
            fuel += (base - 50.0) * 0.1;
            if (fuel > 100.0) fuel = 100.0;
        }
    };
    if (mode == 2) {
        status.blueBase = 0.0;
        refuel(status.redFuel, status.redBase);
    } else if (mode == 1) {
        status.redBase = 0.0;
        refuel(status.blueFuel, status.blueBase);
    } else {
        status.redFuel = 100.0;
        status.blueFuel = 100.0;
    }
}

}  // namespace

void ReadCampaignDB(CampaignState& state, const char* path, CampaignDate date) {
    const SidePaths paths = Prepare(state, path, date);
    DatabaseFile file(path);
    const MapRow* map = ReadMapLine(file, state, kLandMaps, kLandMapCount);
    if (!map) BadDatabase("Error - mapname was expected\n");
    state.townTable = MapTownTable(*map);

    ReadTowns(file, state);
    ReadRoads(file, state);
    const SchedulePoints schedule = ReadLandSchedule(file, state);
    // [Towns] lines carry no side, so the towns get theirs here from the schedule's sums. That
    // places this call after the schedule and before ReadWorld, which hands the towns to the world
    // model.
    CloseDayAndSetSides(state, schedule);
    ReadPlanes(file, state);
    ReadOperations(file, state);
    ReadWorld(state, paths, nullptr);
}

void ReadCarrierDB(CampaignState& state, const char* path, CampaignDate date) {
    const SidePaths paths = Prepare(state, path, date);
    DatabaseFile file(path);
    if (!ReadMapLine(file, state, kCarrierMaps, kCarrierMapCount)) {
        StopRun(exitcode::BadDatabase, "Wrong Map:\n%s", QuotedLine(file.Raw()).c_str());
    }
    ReadForces(file, state);
    ReadFleets(file, state);
    // In mode 0 [Schedule] must follow the ships directly; in a raid [Convoy] has to stand between
    // them.
    if (TheConf.carrierMode != 0) {
        file.Expect("[Convoy]", "Error - [Convoy] header was expected\n");
        ReadShipLines(file, state.convoy, state.convoyCount);
    }
    ReadCarrierSchedule(file, state);
    // The ship lists are complete before the fleet file is read, and the status is read before
    // AdjustCarrierStatus changes it in place.
    ReadFleet(state);
    ReadStatus(state);
    AdjustCarrierStatus(state.carrierStatus, TheConf.carrierMode);

    state.blueTownCount = state.redTownCount = 0;
    for (int32_t i = 0; i < state.townCount; ++i) ++(state.towns[i].side == 2 ? state.blueTownCount : state.redTownCount);
    if (state.blueTownCount == 0) StopRun(exitcode::NoBlueTown, "No Blue cites left\n");
    if (state.redTownCount == 0) StopRun(exitcode::NoRedTown, "No Red cites left\n");

    ReadPlanes(file, state);
    ReadPlaneStates(state);
    ReadWorld(state, paths, state.ships);
}

}  // namespace mp
