/*
 * Fills a world model by hand: each WorldTest helper takes the next free entry of an array in
 * WarDB, raises its count and returns a reference that the test can adjust. TestFront keeps its
 * markers' positions in a vector of its own, into which its town entries point.
 */
#include "WorldFixture.h"

#include <cstdio>

TestFront::TestFront(std::initializer_list<Marker> markers) {
    // Needed before the loop: each town keeps the address of an element, and growing the vector
    // would move them.
    places_.reserve(markers.size());
    for (const Marker& m : markers) {
        places_.push_back({m.x, m.y});
        TownEntry town;
        town.side = m.side;
        town.position = &places_.back();
        town.points = 10;
        towns_.push_back(town);
    }
}

StaticObject& WorldTest::AddStatic(const char* className, double x, double y, int32_t side) {
    StaticObject& s = world->Statics[world->StaticCount];
    s = StaticObject();
    std::snprintf(s.Name, sizeof s.Name, "%d_RedStatic", static_cast<int>(world->StaticCount));
    std::snprintf(s.Class, sizeof s.Class, "%s", className);
    s.X = x;
    s.Y = y;
    s.Side = side;
    ++world->StaticCount;
    return s;
}

MovingGroup& WorldTest::AddGroup(const char* className, int32_t side, std::initializer_list<Vec2> road) {
    MovingGroup& g = world->MovingGroups[world->MovingGroupCount];
    std::snprintf(g.Name, sizeof g.Name, "%d_Chief", static_cast<int>(world->MovingGroupCount));
    std::snprintf(g.Class, sizeof g.Class, "%s", className);
    g.Side = side;
    g.RoadPointCount = 0;
    for (const Vec2& p : road) {
        g.RoadPoints[g.RoadPointCount].X = p.x;
        g.RoadPoints[g.RoadPointCount].Y = p.y;
        ++g.RoadPointCount;
    }
    ++world->MovingGroupCount;
    return g;
}

Airfield& WorldTest::AddAirfield(int32_t side, Vec2 a, Vec2 b) {
    Airfield& f = world->Airfields[world->AirfieldCount++];
    f = Airfield();
    f.Side = side;
    // A step of 4000 from b towards a, so the two ends must differ. With a = (1000, 0) and b = (0,
    // 0), Points[1] is (5000, 0) and Points[2] is (-4000, 0).
    const Vec2 d = ScaleVector(a - b, 4000.0);
    CopyPoint(f.Points[0], a);
    CopyPoint(f.Points[1], a + d);
    CopyPoint(f.Points[2], b - d);
    CopyPoint(f.Points[3], b);
    return f;
}
