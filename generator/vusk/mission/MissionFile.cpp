/*
 * Writes the finished mission record as the game's sectioned text file, one section after another
 * through a single MissionOutput. WriteServerMission fixes the order, and some steps change the
 * record for later ones: WriteMap sets the winter flag, and the mission time must be settled
 * before the statics are written. The closing part comes from a template file, followed by front
 * markers built from the town list. Counts are capped at the size of their arrays before looping.
 */
#include "vusk/mission/MissionFile.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/MissionOutput.h"
#include "vusk/mission/MissionTime.h"
#include "vusk/run/RunExit.h"

#include "common/campaign/NameTests.h"
#include "common/files/TextIo.h"
#include "common/text/TextSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace mp {
namespace {

using MissionWriter = MissionOutput;

// Every side other than 1 is written as army 2.
int32_t Army(int32_t side) { return side == 1 ? 1 : 2; }

// The words stand in the order of the waypoint kinds, so a change to that enumeration must be made
// here too. A number outside the list is written as NORMFLY.
const char* KindWord(int32_t kind) {
    static const char* const kWords[] = {"TAKEOFF", "NORMFLY", "LANDING", "GATTACK"};
    return kind >= 0 && kind <= GATTACK ? kWords[kind] : kWords[NORMFLY];
}

// The MAP line of the five maps whose load file goes with the date, and the
// winter flag with it; any other map as it stands.
void WriteMap(MissionWriter& out, MissionRecord& mission, CampaignDate date) {
    const int32_t month = DateMonth(date);
    // November to February count as winter: months 11, 12, 1 and 2.
    const bool winterMonth = month > 10 || month < 3;
    for (const char* name : {"Moscow", "Stgrad"}) {
        if (!Has(mission.map, name)) continue;
        out.Line("  MAP %s/%s\n", name, winterMonth ? "load.ini" : "sload.ini");
        mission.winter = winterMonth ? 1 : 0;
        return;
    }
    if (Has(mission.map, "Ardennes")) {
        // The comparison is strict: 41199 still gets the first file, while 41200 gets the second
        // and sets the winter flag.
        out.Text(date < 41200 ? "  MAP Ardennes/sload.ini\n" : "  MAP Ardennes/wload.ini\n");
        mission.winter = date < 41200 ? 0 : 1;
    } else if (Has(mission.map, "Net8Islands")) {
        out.Text("  MAP Net8Islands/load.ini\n");
        mission.winter = 0;
    } else if (Has(mission.map, "Normandy")) {
        out.Text(date < 40608 ? "  MAP Normandy/load2.ini\n" : "  MAP Normandy/load1.ini\n");
        mission.winter = 0;
    } else {
        // The winter flag keeps the value it had before the call.
        out.Line("  MAP %s\n", mission.map);
    }
}

// Flights with planes, in the mission file's order: each side from its last
// flight in use down to the first, Red first.
template <class Visit>
void ForEachWrittenFlight(const MissionRecord& mission, Visit visit) {
    // A count of 3 visits flights 2, 1, 0. The wing list and the flight sections both go through
    // here, which keeps their order and selection the same.
    for (int32_t side : {1, 2}) {
        const Flight* flights = mission.Flights(side);
        for (int32_t i = std::min(mission.FlightCount(side), MissionRecord::kMaxFlights) - 1; i >= 0; --i) {
            if (flights[i].planes != 0) visit(side, flights[i]);
        }
    }
}

void WriteFlight(MissionWriter& out, const MissionRecord& mission, int32_t side, const Flight& flight) {
    // The flag is named after the opponent: AIvsBlue makes all Red flights computer-flown, AIvsRed
    // all Blue ones.
    const bool aiSide = side == 1 ? TheConf.AIvsBlue : TheConf.AIvsRed;
    out.Line("[%s]\n", flight.name);
    out.Line("  Planes %d\n", static_cast<int>(flight.planes));
    if (flight.onlyAI || aiSide) out.Text("  OnlyAI 1\n");
    out.Line("  Skill %d\n", static_cast<int>(flight.skill));
    // A flight without a loadout still gets its class and weapons lines, with the key left empty.
    out.Line("  Class air.%s\n", flight.loadout ? flight.loadout->planeKey.c_str() : "");
    out.Line("  Fuel %d\n", static_cast<int>(flight.fuel));
    out.Line("  weapons %s\n", flight.loadout ? flight.loadout->weaponsKey.c_str() : "");
    out.Line("[%s_Way]\n", flight.name);
    const Route& route = flight.route;
    // Flight 0 of the side is the one its escorts refer to.
    const char* leader = mission.Flights(side)[0].name;
    for (int32_t j = 0; j < route.count && j < Route::kCapacity; ++j) {
        const Waypoint& w = route.points[j];
        const char* word = KindWord(w.kind);
        // The order of these cases decides which reference a point gets, since a line has room for
        // one. A ship for take-off or landing comes first, then the target, then the escorted
        // leader.
        if ((w.kind == TAKEOFF || w.kind == LANDING) && flight.homeShipName[0]) {
            out.Line("  %s %.2f %.2f %.2f %.2f %s 0\n", word, w.x, w.y, w.altitude, w.speed, flight.homeShipName);
        } else if (w.kind == GATTACK || (j == route.targetMark && flight.targetName[0])) {
            out.Line("  %s %.2f %.2f %.2f %.2f %s\n", word, w.x, w.y, w.altitude, w.speed, flight.targetName);
        } else if (flight.escort == 1) {
            // The last number is the escort's own point index, written as the leader's waypoint to
            // keep to, so the two routes are matched point by point.
            out.Line("  %s %.2f %.2f %.2f %.2f %s %d\n", word, w.x, w.y, w.altitude, w.speed, leader,
                     static_cast<int>(j));
        } else {
            out.Line("  %s %.2f %.2f %.2f %.2f\n", word, w.x, w.y, w.altitude, w.speed);
        }
    }
}

void WriteChiefs(MissionWriter& out, const MissionRecord& mission) {
    const int32_t count = std::min(mission.chiefCount, MissionRecord::kMaxChiefs);
    // Without any groups the section header is left out as well.
    if (count > 0) out.Text("[Chiefs]\n");
    for (int32_t i = 0; i < count; ++i) {
        const MovingGroup& g = mission.chiefs[i];
        // Ships carry two zeros and the SlowFire setting after the army; other groups end at the
        // army.
        if (IsShip(g.className)) {
            out.Line("  %s %s %d 0 0 %.1f\n", g.name, g.className, static_cast<int>(Army(g.side)),
                     static_cast<double>(TheConf.SlowFire));
        } else {
            out.Line("  %s %s %d\n", g.name, g.className, static_cast<int>(Army(g.side)));
        }
    }
    // A second pass, because the road sections may only start after the list of groups is
    // complete.
    for (int32_t i = 0; i < count; ++i) {
        const MovingGroup& g = mission.chiefs[i];
        out.Line("[%s_Road]\n", g.name);
        const int32_t points = std::min(g.roadPointCount, MovingGroup::kMaxRoadPoints);
        // The stored text is passed as an argument, not as the format, so a percent sign in it is
        // written unchanged.
        for (int32_t k = 0; k < points; ++k) out.Line("%s\n", g.roadPoints[k].text);
    }
}

void WriteStatics(MissionWriter& out, const MissionRecord& mission) {
    out.Text("[NStationary]\n");
    // On these maps Red's parked planes get the country "us"; Blue's get "ja" on Net8Islands
    // alone.
    const bool usMap = Has(mission.map, "Ardennes") || Has(mission.map, "Normandy") || Has(mission.map, "Net8Islands");
    const int32_t count = std::min(mission.staticCount, MissionRecord::kMaxStatics);
    for (int32_t i = 0; i < count; ++i) {
        const StaticObject& s = mission.statics[i];
        const int army = static_cast<int>(Army(s.side));
        if (Has(s.className, "Campfire")) {
            // Campfires appear only before 6:30 or after 19:30, and with army 0. By day the line
            // is dropped, and the branch still keeps them from reaching the general case below.
            if (mission.TIME < 6.5 || mission.TIME > 19.5) {
                out.Line("%s %s 0 %.2f %.2f %.2f 0.0\n", s.name, s.className, s.x, s.y, s.heading);
            }
        } else if (Has(s.className, "vehicles.planes.Plane") && s.side == 1 && usMap) {
            out.Line("%s %s %d %.2f %.2f %.2f 0.0 us\n", s.name, s.className, army, s.x, s.y, s.heading);
        } else if (Has(s.className, "vehicles.planes.Plane") && s.side == 2 && Has(mission.map, "Net8Islands")) {
            out.Line("%s %s %d %.2f %.2f %.2f 0.0 ja\n", s.name, s.className, army, s.x, s.y, s.heading);
        } else {
            out.Line("%s %s %d %.2f %.2f %.2f 0.0\n", s.name, s.className, army, s.x, s.y, s.heading);
        }
    }
}

// A coordinate truncated toward zero into the line's 32-bit field.
int32_t Truncated(double v) {
    // Converting a double outside the int32_t range is undefined in C++, so the limits are tested
    // first. The negated form also sends a value that is not a number to the minimum. In range,
    // -12.9 becomes -12.
    if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (!(v < 2147483648.0)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The side's flight 0 at its attack point (land) or its last point (carrier
// battle). A side without a flight 0, or whose point lies outside the route,
// has no target line.
void WriteTarget(MissionWriter& out, const MissionRecord& mission, int32_t side) {
    if (mission.FlightCount(side) < 1) return;
    const Route& route = mission.Flights(side)[0].route;
    const int32_t j = TheConf.carrierBattle ? route.count - 1 : route.targetMark;
    // A target mark of -1 is caught here, as is the last point of an empty route, where the count
    // less one is also -1.
    if (j < 0 || j >= route.count || j >= Route::kCapacity) return;
    const Waypoint& w = route.points[j];
    out.Line("3 1 1 180 01 %d %d 1\n", static_cast<int>(Truncated(w.x)), static_cast<int>(Truncated(w.y)));
}

// Every line of the template after its first line that begins with
// "[House]", as read (a line's text ends at a NUL, its line end kept).
// Mend: up to a byte 26, a last line without its line end (or with a CR alone) ended: the game's reader ends
// a file at that byte and a line at a line feed only, and would lose the front markers that follow.
void CopyTemplateTail(MissionWriter& out, const char* templatePath) {
    std::FILE* in = OpenTextFile(templatePath);
    if (!in) out.Stop("Can't open ", templatePath);
    char piece[1024];
    // The loop consumes the template's own "[House]" line, which the caller has already written.
    // If there is none, the file is read to its end and nothing is copied.
    while (ReadText(piece, sizeof piece, in) && std::strncmp(piece, "[House]", 7) != 0) {
    }
    std::string line;
    bool lineOpen = false;
    bool ended = false;
    while (!ended && ReadLine(in, line)) {
        // The text before byte 26 is kept; the rest of that line and all later lines are dropped.
        const std::size_t end = line.find('\x1A');
        ended = end != std::string::npos;
        if (ended) line.erase(end);
        // When the cut leaves nothing, lineOpen must keep describing the line written before.
        if (line.empty()) continue;
        out.Text(line.c_str());
        // A line ending in a lone CR counts as open too, and gets its line feed after the loop.
        lineOpen = line.back() != '\n';
    }
    std::fclose(in);
    if (lineOpen) out.Text("\n");
}

void WriteFrontMarkers(MissionWriter& out, const TownEntry* towns) {
    out.Text("[FrontMarker]\n");
    // The list has no count here: an entry without a point must end it. A null list writes the
    // header alone.
    for (int32_t i = 0; towns && towns[i].point; ++i) {
        const TownPoint& p = *towns[i].point;
        out.Line(" FrontMarker%d %.2f %.2f %d\n", static_cast<int>(i), p.x, p.y, static_cast<int>(Army(towns[i].side)));
    }
}

}  // namespace

void WriteServerMission(MissionRecord& mission, const char* missionPath, const char* templatePath,
                        Calendar calendar, const TownEntry* towns) {
    MissionWriter out(missionPath);
    out.Text("[MAIN]\n");
    WriteMap(out, mission, calendar.current);
    // This must come before the TIME line and WriteStatics, which decides on campfires by the
    // hour.
    SetMissionTime(mission);
    out.Line("  TIME %.2f\n", mission.TIME);
    out.Line("  CloudType %d\n", static_cast<int>(mission.CloudType));
    out.Line("  CloudHeight %.1f\n", mission.CloudHeight);
    out.Text("  army 1\n");
    out.Text("  playerNum 0\n");
    out.Text("[Wing]\n");
    // The names of all flights are listed first, then a second pass writes each flight's own
    // sections.
    ForEachWrittenFlight(mission, [&](int32_t, const Flight& flight) { out.Line("  %s\n", flight.name); });
    ForEachWrittenFlight(mission, [&](int32_t side, const Flight& flight) { WriteFlight(out, mission, side, flight); });
    WriteChiefs(out, mission);
    WriteStatics(out, mission);
    out.Text("[Target]\n");
    WriteTarget(out, mission, 1);
    WriteTarget(out, mission, 2);
    out.Text("[StaticCamera]\n");
    out.Text("[Bridge]\n");
    // The header is written here even if the template has no such section, so the copied lines
    // need only supply its contents.
    out.Text("[House]\n");
    CopyTemplateTail(out, templatePath);
    WriteFrontMarkers(out, towns);
    out.Close();
}

}  // namespace mp
