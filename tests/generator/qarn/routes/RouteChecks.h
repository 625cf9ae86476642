// Checks that the route builders' tests share: positions within a millimetre,
// whole waypoint lists, and routes laid out through given points (the
// profiles cut long legs, so a finished route may hold further points on the
// straight legs between the builder's own).
#pragma once

#include "fixtures/InWorkFolder.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/routes/RouteRunCounts.h"

#include "common/geometry/Route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace routecheck {

inline std::unique_ptr<Route> NewRoute() { return std::make_unique<Route>(); }

inline bool Same(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

// A loadout of the given side, code, speed and altitudes.
inline LoadoutRecord Plane(double speed, double cruise, double attack, int side = 1, int code = 1,
                           const char* key = "BF_109F4") {
    return LoadoutRecord(side, side == 1 ? 0 : 1, code, key, speed, cruise, attack, "default", 4106, 4506, 0);
}

inline void ExpectPositions(const Route& route, const std::vector<Vec2>& expected, const std::string& why) {
    ASSERT_EQ(route.count, static_cast<int>(expected.size())) << why;
    for (int i = 0; i < route.count; ++i) {
        EXPECT_NEAR(route.points[i].x, expected[i].x, 1e-6) << why << ": point " << i;
        EXPECT_NEAR(route.points[i].y, expected[i].y, 1e-6) << why << ": point " << i;
    }
}

// One waypoint in full.
struct Point {
    Vec2 at;
    double speed;
    double altitude;
    int kind;
};

inline void ExpectWaypoints(const Route& route, const std::vector<Point>& expected, const std::string& why) {
    ASSERT_EQ(route.count, static_cast<int>(expected.size())) << why;
    for (int i = 0; i < route.count; ++i) {
        const Waypoint& p = route.points[i];
        const Point& e = expected[i];
        EXPECT_NEAR(p.x, e.at.x, 1e-6) << why << ": point " << i;
        EXPECT_NEAR(p.y, e.at.y, 1e-6) << why << ": point " << i;
        EXPECT_EQ(p.speed, e.speed) << why << ": point " << i;
        EXPECT_EQ(p.altitude, e.altitude) << why << ": point " << i;
        EXPECT_EQ(p.kind, e.kind) << why << ": point " << i;
    }
}

inline bool OnSegment(Vec2 p, Vec2 a, Vec2 b) {
    const double ab = Distance(a, b);
    return std::fabs(Distance(a, p) + Distance(p, b) - ab) < 1e-6;
}

// The route passes through the given points in order, starts on the first and
// ends on the last; any other point lies on the straight leg between two of
// them. Repeated points count once, as the profiles keep them.
inline void ExpectLaidOut(const Route& route, const std::vector<Vec2>& through, const std::string& why) {
    std::vector<Vec2> want;
    for (Vec2 p : through)
        if (want.empty() || !Same(want.back(), p)) want.push_back(p);
    ASSERT_GE(route.count, 1) << why;
    ASSERT_TRUE(Same(route.points[0], want.front())) << why << ": the start";
    std::size_t next = 1;
    for (int i = 1; i < route.count && next < want.size(); ++i) {
        const Vec2 p = route.points[i];
        if (Same(p, want[next])) {
            ++next;
            continue;
        }
        ASSERT_TRUE(OnSegment(p, want[next - 1], want[next]))
            << why << ": point " << i << " (" << p.x << ", " << p.y << ") off the leg to point " << next;
    }
    ASSERT_EQ(next, want.size()) << why << ": not every point was passed";
    EXPECT_TRUE(Same(route.points[route.count - 1], want.back())) << why << ": the end";
}

inline void ExpectFinite(const Route& route, const std::string& why) {
    for (int i = 0; i < route.count; ++i) {
        const Waypoint& p = route.points[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.altitude) && std::isfinite(p.speed))
            << why << ": point " << i;
    }
}

// The lowest and highest altitude of the route's points.
inline std::pair<double, double> AltitudeRange(const Route& route) {
    double low = route.points[0].altitude;
    double high = low;
    for (int i = 1; i < route.count; ++i) {
        low = std::min(low, route.points[i].altitude);
        high = std::max(high, route.points[i].altitude);
    }
    return {low, high};
}

}  // namespace routecheck

// The route builders' cases: a fresh working folder, and the run-wide counts
// at their start values, as a run begins.
class RouteBuilderTest : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        ForgetRouteRunCounts();
    }
};
