// The map template reader: the theatre's Red and Blue template missions,
// written with the game's mission editor, read into the world model.
//
// Of a template only this is read, in this order: line 1 ("[MAI..."), line 2
// (" MAP <path>"), the group lines of [Chiefs] ("  name class side"), their
// road sections ("[<name>_Road]" and "  x y ..." lines) in any order, and the
// lines of [NStationary] ("  name class side x y heading") up to the next
// header. Blue groups are renamed "<index>_Chief" once their roads are read,
// Blue statics "<index>_Static" as they are read.
#include "vusk/world/WarDB.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/RotateVector.h"
#include "vusk/run/RunExit.h"
#include "vusk/world/Front.h"
#include "vusk/world/ObjectLines.h"
#include "vusk/world/Theatres.h"

#include "common/campaign/CompactList.h"
#include "common/campaign/NameTests.h"
#include "common/files/LineReader.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"
#include "common/text/TextSearch.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mp {
namespace {

const double kTownReach = 200000.0;  // an airfield or bridge takes the side of a town this near
const double kClimbOut = 4000.0;
const double kFleetCourse = 50000.0;
const double kCoastReach = 75000.0;

const char kCampfire[] = "vehicles.stationary.Campfire$CampfireAirfield";
const char kSiren[] = "vehicles.stationary.Siren$SirenCity";

[[noreturn]] void BadTemplate(const char* message) { StopRun(exitcode::BadTemplate, "%s", message); }

// A template, line by line; one that does not open stops the run.
class TemplateFile : public LineReader {
public:
    TemplateFile(const char* path, int32_t missingCode) : LineReader(path) {
        if (!IsOpen()) StopRun(missingCode, "Error - can't open %s\n", path);
    }
    // Deliberately a tab counts as the blank that begins a group or road
    // line: editors write either, and a tab-led line would otherwise end the
    // section and stop the run at the "[NStationary]" check.
    bool BeginsWithBlank() const { return !Text().empty() && (Text()[0] == ' ' || Text()[0] == '\t'); }
};

// The group of groups[first .. count) whose road section the line heads:
// "[" + name + "_Road". -1 when it heads none. Deliberately the whole
// "<name>_Road" is matched, not the name and "_Road" anywhere in the line:
// else group "A" would take the road section of group "AB".
int32_t RoadGroup(const WarDB& world, int32_t first, const std::string& line) {
    if (line.size() < 2 || line.find("_Road") == std::string::npos) return -1;
    for (int32_t g = first; g < world.groupCount; ++g) {
        const std::string header = std::string(world.groups[g].name) + "_Road";
        if (line.compare(1, header.size(), header) == 0) return g;
    }
    return -1;
}

void ReadGroupLines(TemplateFile& file, WarDB& world) {
    while (file.Next() && file.BeginsWithBlank()) {
        if (world.groupCount >= WarDB::kMaxGroups) {
            StopRun(exitcode::BadTemplate, "Maximum %d moving groups allowed\n", WarDB::kMaxGroups);
        }
        MovingGroup& g = world.groups[world.groupCount];
        const ObjectLine read = ParseGroupLine(file.Text().c_str(), g);
        if (read == ObjectLine::Unparsable) BadTemplate("Can't parse moving group definition\n");
        if (read == ObjectLine::WrongSide) BadTemplate("Can't assign faction to moving group\n");
        ++world.groupCount;
        g.roadPointCount = 0;
        g.used = 0;
    }
}

// The road sections, in any order, of the groups from 'first' on; ends on
// the first line that heads none.
void ReadRoadSections(TemplateFile& file, WarDB& world, int32_t first) {
    for (int32_t g = RoadGroup(world, first, file.Text()); g >= 0; g = RoadGroup(world, first, file.Text())) {
        MovingGroup& group = world.groups[g];
        while (file.Next() && file.BeginsWithBlank()) {
            if (group.roadPointCount >= MovingGroup::kMaxRoadPoints) continue;  // read and dropped
            TextScanner s(file.Text().c_str());
            RoadPoint point;
            if (!s.Real(point.x) || !s.Real(point.y) || file.Text().size() >= sizeof point.text) {
                BadTemplate("Can't parse moving group roadpoint\n");
            }
            CopyText(point.text, file.Text().c_str());
            group.roadPoints[group.roadPointCount++] = point;
        }
    }
}

void ReadStaticLines(TemplateFile& file, WarDB& world, bool blue) {
    while (file.Next() && !file.Begins("[")) {
        if (world.staticCount >= WarDB::kMaxTemplateStatics) {
            StopRun(exitcode::BadTemplate, "Maximum %d stationary units allowed\n", WarDB::kMaxTemplateStatics);
        }
        StaticObject unit;
        const ObjectLine read = ParseStaticLine(file.Text().c_str(), unit);
        if (read == ObjectLine::Unparsable) BadTemplate("Can't parse Stationary target description\n");
        if (read == ObjectLine::WrongSide) BadTemplate("Can't assign faction to stationary target\n");
        if (blue) std::snprintf(unit.name, sizeof unit.name, "%d_Static", static_cast<int>(world.staticCount));
        world.statics[world.staticCount++] = unit;
    }
}

// One template into the model; false when it has no MAP line.
bool ReadTemplate(WarDB& world, const char* path, bool blue) {
    TemplateFile file(path, blue ? exitcode::NoBlueTemplate : exitcode::NoRedTemplate);
    if (!file.Next() || !file.Begins("[MAI")) BadTemplate("Error - [MAIN] was expected\n");

    file.Next();
    TextScanner s(file.Text().c_str());
    std::string mapPath;
    bool tooLong = false;
    if (!s.Literal(" MAP") || !s.Word(mapPath, sizeof world.mapPath - 1, &tooLong)) {
        if (tooLong) StopRun(exitcode::BadTemplate, "Error - name too long: %s\n", QuotedLine(file.Text()).c_str());
        LogText("Error - MAP was expected\n");
        return false;
    }
    CopyText(world.mapPath, mapPath.c_str());
    if (!blue) {
        world.winter = Has(world.mapPath, "Winter") || Has(world.mapPath, "Moscow/l") || Has(world.mapPath, "Stgrad/l");
    }

    while (file.Next() && !file.Begins("[Chiefs]")) {
    }
    const int32_t firstGroup = world.groupCount;
    ReadGroupLines(file, world);
    ReadRoadSections(file, world, firstGroup);
    if (blue) {
        for (int32_t g = firstGroup; g < world.groupCount; ++g) {
            std::snprintf(world.groups[g].name, sizeof world.groups[g].name, "%d_Chief", static_cast<int>(g));
        }
    }
    if (!file.Begins("[NStationary]")) {
        StopRun(exitcode::BadTemplate, "[XXX_Road] or [NStationary] expected, %s received\n",
                QuotedLine(file.Raw()).c_str());
    }
    ReadStaticLines(file, world, blue);
    return true;
}

// The side of the nearest town within 200 km (a later town must be strictly
// nearer); false when none is that near.
bool NearestTownSide(const TownEntry* towns, double x, double y, int32_t& side) {
    double nearest = kTownReach;
    bool found = false;
    for (const TownEntry* town = towns; town && town->point; ++town) {
        const double d = Distance(town->point->x, town->point->y, x, y);
        if (d < nearest) {
            nearest = d;
            side = town->side;
            found = true;
        }
    }
    return found;
}

void AddStatic(WarDB& world, Vec2 at, const char* className, int32_t side) {
    StaticObject& unit = world.statics[world.staticCount];
    unit = StaticObject();
    unit.x = at.x;
    unit.y = at.y;
    std::snprintf(unit.name, sizeof unit.name, "%d_Static", static_cast<int>(world.staticCount + 2000));
    CopyText(unit.className, className);
    unit.side = side;
    unit.heading = 0.0;
    unit.isDressing = 1;
    ++world.staticCount;
}

Vec2 Scaled(Vec2 v, double factor) { return Vec2{v.x * factor, v.y * factor}; }

// Builds airfield number airfieldCount from a table row; false when no town
// lies near enough to give it a side (it stays Blue).
bool AddAirfield(WarDB& world, const AirfieldRow& row, const TownEntry* towns) {
    if (world.airfieldCount >= WarDB::kMaxAirfields) {
        StopRun(exitcode::CapacityExceeded, "Maximum %d airfields allowed\n", WarDB::kMaxAirfields);
    }
    Airfield& a = world.airfields[world.airfieldCount];
    a = Airfield();
    const bool sided = NearestTownSide(towns, row.x2, row.y2, a.side);
    const Vec2 end1{row.x1, row.y1};
    const Vec2 end2{row.x2, row.y2};
    CopyPoint(a.waypoints[0], a.side == 2 ? end2 : end1);
    CopyPoint(a.waypoints[3], a.side == 2 ? end1 : end2);

    const Vec2 start = a.waypoints[0];
    const Vec2 end = a.waypoints[3];
    const Vec2 u = ScaleVector(start - end, 1.0);
    a.waypoints[1] = Waypoint::Set(300.0, 300.0, NORMFLY);
    CopyPoint(a.waypoints[1], start + Scaled(u, kClimbOut));
    a.waypoints[2] = Waypoint::Set(300.0, 300.0, NORMFLY);
    CopyPoint(a.waypoints[2], end - Scaled(u, kClimbOut));
    a.name = row.name;
    a.points = 0;

    const Vec2 s = RotateVector(Scaled(u, 15.0), -90.0);
    const Vec2 t = RotateVector(Scaled(u, 15.0), 90.0);
    const Vec2 nearStart = start + Scaled(u, 50.0);
    const Vec2 nearEnd = end - Scaled(u, 50.0);
    AddStatic(world, nearStart + s, kCampfire, 0);
    AddStatic(world, nearStart + t, kCampfire, 0);
    AddStatic(world, nearEnd, kCampfire, 0);
    AddStatic(world, nearEnd - s, kCampfire, 0);
    AddStatic(world, nearEnd - t, kCampfire, 0);
    AddStatic(world, nearEnd, kSiren, a.side);
    ++world.airfieldCount;
    return sided;
}

// Red heading by the distance between the fleets, unless conf.dat fixes it.
double FleetHeading(double fixed, Vec2 from, Vec2 to, double distance) {
    if (fixed != -1.0) return fixed;
    const double bearing = BearingDeg(to, from);
    if (distance > 200000.0) return bearing;
    if (distance >= 100000.0) return bearing + 90.0;
    return bearing + 180.0;
}

}  // namespace

int32_t WarDB::ReadMapMission(const char* redPath, const char* bluePath, TownEntry* towns,
                              const ShipEntry* fleetRows) {
    if (!ReadTemplate(*this, redPath, false)) return -1;
    if (!ReadTemplate(*this, bluePath, true)) return -1;

    const bool carrierBattle = TheConf.carrierBattle;
    CompactList(
        groups, groupCount,
        [&](const MovingGroup& g) {
            for (int32_t i = 0; i < g.roadPointCount; ++i) {
                if (FrontSide(g.roadPoints[i].x, g.roadPoints[i].y, towns) != g.side) return false;
                if (carrierBattle && IsShip(g.className)) return false;
            }
            return true;
        },
        [](MovingGroup& to, const MovingGroup& from) { MoveGroupBody(to, from); });
    CompactList(
        statics, staticCount, [&](const StaticObject& s) { return FrontSide(s.x, s.y, towns) == s.side; },
        [](StaticObject& to, const StaticObject& from) { to = from; });

    const TheatreRow* theatreRow = FindTheatre(mapPath);
    if (!theatreRow) StopRun(exitcode::BadTemplate, "Unsupported map: %s\n", mapPath);
    CopyText(theatre, theatreRow->theatre);
    const TheatreTables tables = LoadTheatreTables(*theatreRow);

    int32_t unsided = 0;
    for (const AirfieldRow* row = tables.airfields; row->x2 != 0.0; ++row) {
        if (!AddAirfield(*this, *row, towns)) ++unsided;
    }
    if (unsided > 0) LogFormat("%d airfields have no town within 200 km; they are Blue\n", static_cast<int>(unsided));

    bridgeCount = 0;
    if (!tables.bridges) return 0;
    unsided = 0;
    for (const BridgeRow* row = tables.bridges; row->x != 0.0; ++row) {
        if (bridgeCount >= kMaxBridges) StopRun(exitcode::CapacityExceeded, "Maximum %d bridges allowed\n", kMaxBridges);
        BridgeRef& bridge = bridges[bridgeCount++];
        bridge.row = row;
        bridge.side = 2;
        if (!NearestTownSide(towns, row->x, row->y, bridge.side)) ++unsided;
    }
    if (unsided > 0) LogFormat("%d bridges have no town within 200 km; they are Blue\n", static_cast<int>(unsided));

    if (carrierBattle) {
        AddShipChiefs(fleetRows);
        for (TownEntry* town = towns; town && town->point; ++town) {
            if (town->point->kind != kFleetForce) continue;
            const Vec2 fleet = town->side == 1 ? BattlePoints.redFleetPoint : BattlePoints.blueFleetPoint;
            town->point->x = fleet.x;
            town->point->y = fleet.y;
        }
    }
    CollectShips();
    CollectCarriers();
    BuildClusters();
    return 0;
}

void WarDB::AddShipChiefs(const ShipEntry* fleetRows) {
    CarrierBattlePoints& b = BattlePoints;
    const double distance = PointDistance(b.redFleetPoint, b.blueFleetPoint);
    double red = FleetHeading(TheConf.RedDir, b.redFleetPoint, b.blueFleetPoint, distance);
    double blue = FleetHeading(TheConf.BlueDir, b.blueFleetPoint, b.redFleetPoint, distance);

    // Near a coast the fleets steer along it, whatever conf.dat says.
    if (!IsZero(b.redBasePoint)) {
        if (PointDistance(b.redFleetPoint, b.redBasePoint) < kCoastReach) {
            red = BearingDeg(b.redBasePoint, b.redFleetPoint) + 90.0;
        }
        if (PointDistance(b.blueFleetPoint, b.redBasePoint) < kCoastReach) {
            blue = BearingDeg(b.redBasePoint, b.blueFleetPoint) + 90.0;
        }
    }
    if (!IsZero(b.blueBasePoint)) {
        if (PointDistance(b.redFleetPoint, b.blueBasePoint) < kCoastReach) {
            red = BearingDeg(b.blueBasePoint, b.redFleetPoint) + 90.0;
        }
        if (PointDistance(b.blueFleetPoint, b.blueBasePoint) < kCoastReach) {
            blue = BearingDeg(b.blueBasePoint, b.blueFleetPoint) - 90.0;
        }
    }
    b.redFleetHeading = red;
    b.blueFleetHeading = blue;
    const Vec2 redCourse = RotateVector(0.0, kFleetCourse, red);
    const Vec2 blueCourse = RotateVector(0.0, kFleetCourse, blue);
    b.redCoursePoint = b.redFleetPoint + redCourse;
    b.blueCoursePoint = b.blueFleetPoint + blueCourse;

    for (const ShipEntry* row = fleetRows; row && row->side != 0; ++row) {
        if (!row->present) continue;
        if (groupCount >= kMaxGroups) StopRun(exitcode::CapacityExceeded, "Maximum %d moving groups allowed\n", kMaxGroups);
        const bool isRed = row->side == 1;
        const Vec2 course = isRed ? redCourse : blueCourse;
        const Vec2 fleet = isRed ? b.redFleetPoint : b.blueFleetPoint;
        const Vec2 ahead = isRed ? b.redCoursePoint : b.blueCoursePoint;
        const Vec2 w = RotateVector(ScaleVector(course, row->offsetDistance), row->offsetAngle);

        MovingGroup& g = groups[groupCount];
        std::snprintf(g.name, sizeof g.name, "%d_Ship", static_cast<int>(groupCount));
        std::snprintf(g.className, sizeof g.className, "Ships.%s", row->className.c_str());
        g.side = row->side;
        g.used = 0;
        g.roadPointCount = 2;
        RoadPoint& first = g.roadPoints[0];
        first = RoadPoint();
        first.x = fleet.x + w.x;
        first.y = fleet.y + w.y;
        std::snprintf(first.text, sizeof first.text, "%.2f %.2f 120.0 0 2 %f", first.x, first.y, row->speed * 0.277778);
        RoadPoint& second = g.roadPoints[1];
        second = RoadPoint();
        second.x = ahead.x + w.x;
        second.y = ahead.y + w.y;
        std::snprintf(second.text, sizeof second.text, "%.2f %.2f 120.0", second.x, second.y);
        ++groupCount;
    }
}

}  // namespace mp
