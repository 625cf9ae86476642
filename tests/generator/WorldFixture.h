// Tests of the world model: a fresh WarDB on the heap (it is far too large
// for a stack), a front of a test's own markers, and short ways to place
// objects.
#pragma once

#include "QarnFixture.h"

#include "qarn/WarDB.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A front line of markers (side, x, y) that stays valid as long as the object.
class TestFront {
public:
    struct Marker {
        int32_t side;
        double x;
        double y;
    };
    TestFront(std::initializer_list<Marker> markers = {});
    FrontMarkers Markers() const { return FrontMarkers(towns_.data(), static_cast<int32_t>(towns_.size())); }

private:
    std::vector<Vec2> places_;
    std::vector<TownEntry> towns_;
};

class WorldTest : public QarnTest {
public:  // the tables of cases reach the helpers too
    std::unique_ptr<WarDB> world = std::make_unique<WarDB>();

    StaticObject& AddStatic(const char* className, double x, double y, int32_t side = 1);
    MovingGroup& AddGroup(const char* className, int32_t side, std::initializer_list<Vec2> road);
    // Runway ends a (Points[0]) and b (Points[3]); Points[1] and [2] 4 km
    // beyond them.
    Airfield& AddAirfield(int32_t side, Vec2 a, Vec2 b);
};
