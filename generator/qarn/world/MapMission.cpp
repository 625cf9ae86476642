// The map mission reader: a map's Red, Blue, Front and Topo mission files
// into the world model.

#include "qarn/world/WarDB.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/MapTables.h"
#include "qarn/world/MisSections.h"
#include "qarn/world/NameClassTables.h"
#include "qarn/world/WorldStops.h"

#include "common/campaign/CompactList.h"
#include "common/files/DataName.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"
#include "common/text/TextSearch.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What differs between the two sides' map files.
struct SideFile {
    int32_t side;
    double hop;  // a take-off and a landing closer than this are a hop between airfields
    const char* staticName;
};

const SideFile kRedFile = {1, 10000.0, "%d_RedStatic"};
const SideFile kBlueFile = {2, 3000.0, "%d_BlueStatic"};

// With MissionDistance set, the map's reduced object set "...0.mis" beside
// the file is read when there is one.
std::FILE* OpenMapFile(const char* path) {
    std::FILE* file = nullptr;
    const std::string given(path);
    const std::size_t at = given.find(".mis");
    if (Settings.MissionDistance != kAnyMissionDistance && at != std::string::npos) {
        const std::string reduced = given.substr(0, at) + "0.mis";
        LogText("MissionDistance set, testing ");
        LogLine(reduced.c_str());
        // One that is there but cannot be read now stops the run: the full
        // file in its place would draw another mission.
        file = OpenStateFileOrStop(reduced.c_str());
        LogLine(file ? "Success!" : "Can't open!");
    }
    if (!file) file = OpenStateFileOrStop(path);
    if (!file) {
        LogFormat("Error - can't open %s\n", path);
        FatalError();
    }
    return file;
}

// "%s %lf %lf": a waypoint's type and position.
struct FlightPoint {
    std::string type;
    Vec2 at;
};

enum class PointRead { Read, NoPoint, End };

// The next line as a waypoint of the flight. A section header instead (a
// flight with fewer than two waypoints) is left for the caller as the
// current line.
PointRead ReadFlightPoint(MisFile& file, FlightPoint& point) {
    if (!file.Next()) return PointRead::End;
    if (file.Begins("[")) return PointRead::NoPoint;
    const std::string text = file.Text();
    TextScanner s(text.c_str());
    if (!s.Word(point.type, text.size()) || !s.Real(point.at.x) || !s.Real(point.at.y)) {
        StopWithLine("Can't parse flight waypoint\n", file.Line());
    }
    return PointRead::Read;
}

void AddFlight(WarDB& world, const SideFile& rules, const FlightPoint& first, const FlightPoint& second,
               const FrontMarkers& markers) {
    const int s = rules.side - 1;
    const FlightLeg leg{first.at.x, first.at.y, second.at.x, second.at.y};
    if (first.type == "TAKEOFF" && second.type == "LANDING" && Distance(first.at, second.at) < rules.hop) {
        // The slot is written even when the hop does not count; the next
        // hop then takes it over.
        int32_t& count = world.LandingLegCount[s];
        const bool counts = FrontSide(second.at.x, second.at.y, markers) == rules.side;
        if (counts && count >= WarDB::kMaxLegs) StopAtCapacity("Maximum %d flights per side allowed\n", WarDB::kMaxLegs);
        if (count < WarDB::kMaxLegs) world.LandingLegs[s][count] = leg;
        if (counts) ++count;
        return;
    }
    int32_t& count = world.OtherLegCount[s];
    if (count >= WarDB::kMaxLegs) StopAtCapacity("Maximum %d flights per side allowed\n", WarDB::kMaxLegs);
    world.OtherLegs[s][count++] = leg;
}

// The flights of the file up to [Chiefs]: the first two waypoints of each.
void ReadFlights(MisFile& file, WarDB& world, const SideFile& rules, const FrontMarkers& markers) {
    bool current = false;  // the current line is still to be examined
    while (current || file.Next()) {
        current = false;
        if (file.Begins("[Chiefs]")) return;
        if (!file.Contains("_Way]")) continue;
        FlightPoint first, second;
        PointRead read = ReadFlightPoint(file, first);
        if (read == PointRead::Read) read = ReadFlightPoint(file, second);
        if (read == PointRead::End) return;
        if (read == PointRead::NoPoint) {
            current = true;
            continue;
        }
        AddFlight(world, rules, first, second, markers);
    }
}

// A Red or Blue file; false when its second line is no MAP line.
bool ReadSideFile(WarDB& world, const char* path, const SideFile& rules, const FrontMarkers& markers) {
    MisFile file(OpenMapFile(path));
    if (!file.Next() || !file.Begins("[MAI")) StopWith("Error - [MAIN] was expected\n");
    file.Next();
    {
        const std::string text = file.Text();
        TextScanner s(text.c_str());
        std::string map;
        if (!s.Literal(" MAP") || !s.Word(map, text.size())) {
            LogText("Error - MAP was expected\n");
            return false;
        }
        CopyField(world.MapFile, map, file.Line());
    }
    world.Winter = Has(world.MapFile, "Winter") || Has(world.MapFile, "Moscow/l") || Has(world.MapFile, "Stgrad/l");

    ReadFlights(file, world, rules, markers);

    const int32_t first = world.MovingGroupCount;
    ReadGroupDefinitions(file, world.MovingGroups, world.MovingGroupCount, WarDB::kMaxMovingGroups);
    ReadRoads(file, world.MovingGroups, first, world.MovingGroupCount);
    for (int32_t i = first; i < world.MovingGroupCount; ++i) {
        std::snprintf(world.MovingGroups[i].Name, sizeof world.MovingGroups[i].Name, "%d_Chief", static_cast<int>(i));
    }

    if (!file.Begins("[NStationary]")) {
        LogFormat("[XXX_Road] or [NStationary] expected, %s received\n", QuotedLine(file.Text()).c_str());
        FatalError();
    }
    const StaticRules statics = {WarDB::kMaxStatics, rules.staticName, true, true};
    ReadStatics(file, world.Statics, world.StaticCount, statics, [](const StaticObject&) { return true; });
    if (file.Begins("[Buildings]")) {
        ReadBuildings(file, world.Buildings, world.BuildingCount, WarDB::kMaxBuildings, rules.side,
                      [](const StaticObject&) { return true; });
    }
    return true;
}

void MoveGroup(MovingGroup& to, const MovingGroup& from) {
    MoveGroupBody(to, from);
    to.Marked = from.Marked;
    to.Targeted = from.Targeted;
}

void CopyEntry(StaticObject& to, const StaticObject& from) { to = from; }

// Only what stands on its own side of the front stays.
void FilterToFront(WarDB& world, const FrontMarkers& markers) {
    CompactList(world.MovingGroups, world.MovingGroupCount, [&](const MovingGroup& g) {
        if (Nation == NationNo::GreatBritain && IsUSCarrier(g.Class)) return false;
        if (Nation == NationNo::UnitedStates && IsRoyalNavyCarrier(g.Class)) return false;
        for (int32_t p = 0; p < g.RoadPointCount; ++p) {
            if (FrontSide(g.RoadPoints[p].X, g.RoadPoints[p].Y, markers) != g.Side) return false;
        }
        return true;
    }, MoveGroup);

    CompactList(world.Statics, world.StaticCount, [&](const StaticObject& s) {
        const bool balloon = Has(s.Class, "ObservBalloon");
        if (balloon && !WarDB::NearFront(s.X, s.Y, markers)) return false;
        if (FrontSide(s.X, s.Y, markers) != s.Side && !Has(s.Class, "Campfire")) return false;
        if (balloon) {
            if (world.BalloonCount >= WarDB::kMaxBalloons) StopAtCapacity("Maximum %d balloons allowed\n", WarDB::kMaxBalloons);
            world.Balloons[world.BalloonCount++] = MapPoint{s.X, s.Y};
        }
        return true;
    }, CopyEntry);

    CompactList(world.Buildings, world.BuildingCount,
            [&](const StaticObject& b) { return FrontSide(b.X, b.Y, markers) == b.Side; }, CopyEntry);
}

void ReadCameras(MisFile& file, WarDB& world, const FrontMarkers& markers) {
    world.CameraCount = 0;
    while (file.Next() && !file.Begins("[")) {
        if (world.CameraCount >= WarDB::kMaxCameras) StopAtCapacity("Maximum %d camers allowed\n", WarDB::kMaxCameras);
        const std::string text = file.Text();
        TextScanner s(text.c_str());
        CameraPoint camera;
        int32_t number = 0;
        if (!s.Real(camera.X) || !s.Real(camera.Y) || !s.Int(number)) {
            StopWithLine("Can't parse camera description\n", file.Line());
        }
        camera.Side = number == 200 ? 2 : 1;
        if (IsOnSide(camera.X, camera.Y, camera.Side, markers)) world.Cameras[world.CameraCount++] = camera;
    }
}

// The objects that exist only on an active front line.
void ReadFrontFile(WarDB& world, const char* path, const FrontMarkers& markers) {
    // None is skipped; one there but unreadable now stops (another mission).
    MisFile file(OpenStateFileOrStop(path));
    if (!file.IsOpen()) return;
    file.SkipTo("[NStationary]");
    const StaticRules statics = {WarDB::kMaxStatics, "%d_StaticF", true, false};
    ReadStatics(file, world.Statics, world.StaticCount, statics,
                [&](const StaticObject& s) { return IsOnSide(s.X, s.Y, s.Side, markers); });
    if (file.Begins("[Buildings]")) {
        ReadBuildings(file, world.Buildings, world.BuildingCount, WarDB::kMaxBuildings, 0,
                      [&](const StaticObject& b) { return WarDB::OnFrontLine(b.X, b.Y, markers); });
    }
    if (file.Begins("[StaticCamera]")) ReadCameras(file, world, markers);
}

// Sea points (ships) and land points (campfires) of the Pacific maps.
void ReadTopoFile(WarDB& world, const char* path) {
    // None is skipped; one there but unreadable now stops (another mission).
    MisFile file(OpenStateFileOrStop(path));
    if (!file.IsOpen()) return;
    world.SeaPointCount = 0;
    world.LandPointCount = 0;
    file.SkipTo("[NStationary]");
    while (world.SeaPointCount < WarDB::kMaxMapPoints && world.LandPointCount < WarDB::kMaxMapPoints) {
        if (!file.Next() || file.Begins("[")) return;
        // "  %*s %s %*d %lf %lf %*lf"
        const std::string text = file.Text();
        TextScanner s(text.c_str());
        std::string name, className;
        int32_t number;
        MapPoint point;
        if (!s.Word(name, text.size()) || !s.Word(className, text.size()) || !s.Int(number) || !s.Real(point.X) ||
            !s.Real(point.Y)) {
            return;
        }
        if (Has(className.c_str(), "Ship")) {
            world.SeaPoints[world.SeaPointCount++] = point;
        } else if (Has(className.c_str(), "Campfire")) {
            world.LandPoints[world.LandPointCount++] = point;
        }
    }
}

}  // namespace

int32_t WarDB::ReadMapMission(const char* redPath, const char* bluePath, const char* frontPath,
                              const FrontMarkers& markers, const char* topoPath, CampaignDate date) {
    for (const char* path : {redPath, bluePath, frontPath, topoPath}) {
        if (path) RequireContainedName(path);
    }
    if (!ReadSideFile(*this, redPath, kRedFile, markers)) return -1;
    if (!ReadSideFile(*this, bluePath, kBlueFile, markers)) return -1;
    FilterToFront(*this, markers);
    if (!Settings.NoActiveFrontline && Settings.GroundIntensity > 0 && frontPath) {
        ReadFrontFile(*this, frontPath, markers);
    }

    const MapTableRow* map = FindMapRow(MapFile);
    if (!map) {
        LogFormat("Unsupported map: %s\n", MapFile);
        FatalError();
    }
    std::snprintf(MapName, sizeof MapName, "%s", map->mapName);
    if (PacificTheatre) TheMessages.SetMapVariant(MapName);
    LoadMapTables(*map, date, *this);

    BuildAirfields(AirfieldTable, markers);
    if (map->bridgeCount < 0) return 0;
    BuildBridges(BridgeTable, markers);
    CollectShips();
    BuildZones(markers);
    BuildClusters();
    BuildFleets();
    PickCarrierFleets();
    BuildFlakAreas();
    if (topoPath) ReadTopoFile(*this, topoPath);
    return 0;
}
