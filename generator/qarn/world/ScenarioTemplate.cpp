/*
 * Loads a mission file into the fixed-capacity lists of a ScenarioTemplate and picks among its
 * special points. Both reading methods go through ReadTemplate, which takes the sections in file
 * order: groups, their roads, stationary units, buildings and, for Read alone, the target points.
 * ReadNear loads everything first and then thins out groups and stationary units in place. Neither
 * resets the counts, so a second read into the same object appends. RandomPoint and NearestPoint
 * have points to choose from only after Read.
 */
#include "qarn/world/ScenarioTemplate.h"

#include "qarn/world/MisSections.h"

#include "common/campaign/CompactList.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include "platform/CrtRand.h"

#include <string>

namespace {

bool KeepAll(const StaticObject&) { return true; }

// The special points of [Target]: "%d %d %d %d %d %lf %lf %d", the sixth and
// seventh values.
void ReadTargets(MisFile& file, ScenarioTemplate& t) {
    // The section read before may have stopped on this header already, so the current line is
    // tested before skipping ahead. A file without the section adds no points.
    if (!file.Begins("[Target]") && !file.SkipTo("[Target]")) return;
    while (file.Next() && !file.Begins("[")) {
        const std::string text = file.Text();
        TextScanner s(text.c_str());
        int32_t number;
        MapPoint point;
        bool read = true;
        for (int i = 0; i < 5 && read; ++i) read = s.Int(number);
        // Only X and Y are kept; 'number' takes the other six values in turn, just to check that
        // they are there.
        read = read && s.Real(point.X) && s.Real(point.Y) && s.Int(number);
        if (!read) StopWithLine("Can't parse Target description\n", file.Line());
        if (t.PointCount >= ScenarioTemplate::kMaxPoints) {
            StopAtCapacity("Maximum %d target points allowed\n", ScenarioTemplate::kMaxPoints);
        }
        t.Points[t.PointCount++] = point;
    }
}

void ReadTemplate(MisFile& file, ScenarioTemplate& t, bool targets) {
    if (!file.Next() || !file.Begins("[MAI")) StopWith("Error - [MAIN] was expected\n");
    file.SkipTo("[Chiefs]");
    ReadGroupDefinitions(file, t.MovingGroups, t.MovingGroupCount, ScenarioTemplate::kMaxMovingGroups);
    ReadRoads(file, t.MovingGroups, 0, t.MovingGroupCount);
    if (!file.Begins("[NStationary]")) {
        LogFormat("[XXX_Road] or [NStationary] expected, %s received\n", QuotedLine(file.Text()).c_str());
        FatalError();
    }
    const StaticRules statics = {ScenarioTemplate::kMaxStatics, nullptr, false, true};
    ReadStatics(file, t.Statics, t.StaticCount, statics, KeepAll);
    // The section is optional; without it the building list stays as it is.
    if (file.Begins("[Buildings]")) {
        ReadBuildings(file, t.Buildings, t.BuildingCount, ScenarioTemplate::kMaxBuildings, 1, KeepAll);
    }
    if (targets) ReadTargets(file, t);
}

}  // namespace

ScenarioTemplate::ScenarioTemplate() = default;

void ScenarioTemplate::Read(const char* path) {
    MisFile file(OpenStateFileOrStop(path));
    if (!file.IsOpen()) {
        LogFormat("Error - can't open %s\n", path);
        FatalError();
    }
    ReadTemplate(file, *this, true);
}

void ScenarioTemplate::ReadNear(const char* path, double x, double y, int32_t side, double radius) {
    // None is skipped; one there but unreadable now stops (another mission).
    MisFile file(OpenStateFileOrStop(path));
    if (!file.IsOpen()) return;
    ReadTemplate(file, *this, false);

    // A group stays with its whole road within the radius, or without a road.
    CompactList(MovingGroups, MovingGroupCount, [&](const MovingGroup& g) {
        if (g.RoadPointCount == 0) return true;
        if (g.Side != side) return false;
        for (int32_t p = 0; p < g.RoadPointCount; ++p) {
            // One road point outside drops the whole group; a point exactly at the radius is still
            // inside.
            if (Distance(g.RoadPoints[p].X, g.RoadPoints[p].Y, x, y) > radius) return false;
        }
        return true;
    }, MoveGroupBody);
    // The whole list is filtered, including entries from an earlier read. Buildings are left
    // alone.
    CompactList(Statics, StaticCount,
                [&](const StaticObject& s) { return s.Side == side && Distance(s.X, s.Y, x, y) <= radius; },
                [](StaticObject& slot, const StaticObject& s) { slot = s; });
}

Vec2 ScenarioTemplate::RandomPoint() const {
    if (PointCount == 0) return {0.0, 0.0};
    // The test above also keeps the divisor from being zero. With 3 points, a draw of 7 gives
    // index 1.
    const MapPoint& p = Points[CrtRand() % PointCount];
    return {p.X, p.Y};
}

Vec2 ScenarioTemplate::NearestPoint(double x, double y) const {
    if (PointCount == 0) return {0.0, 0.0};
    int32_t best = 0;
    double nearest = 10000000.0;
    for (int32_t i = 0; i < PointCount; ++i) {
        const double d = Distance(Points[i].X, Points[i].Y, x, y);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return {Points[best].X, Points[best].Y};
}
