/*
 * Checks the last stretch of a route, where land and safeland take its final two points and lead
 * on to the approach point, writing from a given base slot. A table of geometries is run first,
 * comparing positions, the returned count, the log text and the random draws; further tests cover
 * a detour round a FLAK area and routes too full to take the approach. Both functions leave the
 * slot for the landing point to their caller, so the returned count is one more than the points
 * written.
 */
#include "qarn/routes/Landing.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"

#include "DeathTests.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using testdraws::DrawsMadeBy;

// One airfield for every case: the landing point at the origin and the
// approach point 4 km out along +x.
const Vec2 kLanding{0, 0};
const Vec2 kApproach{4000, 0};

struct LandCase {
    const char* why;
    bool safe;
    Vec2 a, b;  // the route's last two points
    // Counts the slot the caller still has to fill: a result of 6 means five points at base to
    // base + 4, with base + 5 left untouched.
    int result;
    std::vector<Vec2> written;  // from the base on, up to base + result - 2
};

// The angle is taken at the approach point, away from the landing point. A route end at (30000,
// 10000) lies (26000, 10000) from it, about 21 degrees off +x, so it can head straight in; one at
// (-30000, -10000) lies about 164 degrees off and needs the turn point. The odd decimals are
// points 5 km from either end of the leg.
const std::vector<LandCase> kCases = {
    {"route end within 120 degrees ahead: approach path of one point 5 km out (h = 2)",
     false,
     {60000, 10000},
     {30000, 10000},
     6,
     {{60000, 10000},
      {30000, 10000},
      {25333.271968984704, 8205.104603455655},
      {8666.728031015296, 1794.8953965443452},
      {4000, 0}}},
    {"safeland: the approach path is the approach point itself (h = 1)",
     true,
     {60000, 10000},
     {30000, 10000},
     4,
     {{60000, 10000}, {30000, 10000}, {4000, 0}}},
    {"route end on the approach point: h = 2 with entry 2 on it",
     false,
     {20000, 0},
     {4000, 0},
     6,
     {{20000, 0}, {4000, 0}, {4000, 0}, {4000, 0}, {4000, 0}}},
    {"safeland with the route end on the approach point: h = 1",
     true,
     {20000, 0},
     {4000, 0},
     4,
     {{20000, 0}, {4000, 0}, {4000, 0}}},
    {"route end behind the runway: the approach path turns once, then points at it (h = 3)",
     false,
     {-30000, -20000},
     {-30000, -10000},
     7,
     {{-30000, -20000},
      {-30000, -10000},
      {-25079.079920546737, -9114.254228554435},
      {-3420.9200794532608, -5215.872790367758},
      {1500, -2500 * std::sqrt(3.0)},
      {4000, 0}}},
    {"safeland from behind the runway: led to the approach path's turn point",
     true,
     {-30000, -20000},
     {-30000, -10000},
     5,
     {{-30000, -20000}, {-30000, -10000}, {1500, -2500 * std::sqrt(3.0)}, {4000, 0}}},
};

using Landing = InWorkFolder;

TEST_F(Landing, Cases) {
    static Route route;
    const int baseIndex = 3;
    for (const LandCase& c : kCases) {
        // The route is static and shared by all cases, so each slot gets a speed of -1 again; the
        // checks below recognise untouched slots by it.
        for (Waypoint& w : route.points) w = Waypoint::Set(-1.0, -1.0, GATTACK);
        dir.Write("Qarn.log", "");
        int r = 0;
        const int draws = DrawsMadeBy(0, [&] {
            r = c.safe ? safeland(1, route.At(baseIndex), c.a, c.b, kApproach, kLanding, nullptr, 0)
                       : land(route.At(baseIndex), c.a, c.b, kApproach, kLanding);
        });
        EXPECT_EQ(draws, c.safe ? 1 : 0) << c.why << ": safeland's leg draws its side";
        EXPECT_EQ(dir.Read("Qarn.log"), c.safe ? "makeline\r\n" : "") << c.why;
        ASSERT_EQ(r, c.result) << c.why;
        // Must stop the test on a mismatch, because the loop below indexes the expected points up
        // to r - 2.
        ASSERT_EQ(static_cast<int>(c.written.size()), r - 1) << c.why;
        for (int i = 0; i < r - 1; ++i) {
            const Waypoint& w = route.points[baseIndex + i];
            EXPECT_NEAR(w.x, c.written[i].x, 1e-6) << c.why << ": point " << i;
            EXPECT_NEAR(w.y, c.written[i].y, 1e-6) << c.why << ": point " << i;
            ASSERT_TRUE(std::isfinite(w.x) && std::isfinite(w.y)) << c.why;
        }
        // The approach path is copied whole: default waypoints, ending on
        // the approach point at base + r - 2.
        const Waypoint& end = route.points[baseIndex + r - 2];
        // Compared exactly, unlike the computed points above, because the approach point is copied
        // rather than calculated.
        EXPECT_EQ(end.x, kApproach.x) << c.why;
        EXPECT_EQ(end.y, kApproach.y) << c.why;
        EXPECT_EQ(end.speed, 300.0) << c.why;
        EXPECT_EQ(end.altitude, 1000.0) << c.why;
        EXPECT_EQ(end.kind, NORMFLY) << c.why;
        EXPECT_EQ(route.points[baseIndex + r - 1].speed, -1.0) << c.why << ": the caller closes the route";
        EXPECT_EQ(route.points[baseIndex - 1].speed, -1.0) << c.why << ": nothing before the base";
    }
}

TEST_F(Landing, SafelandSidestepsOnItsWayToTheApproachPath) {
    static Route route;
    const FlakArea areas[] = {{30000, 0, 2}};
    dir.Write("Qarn.log", "");
    // Seed 1 draws an odd number: "right", the +90 degree turn of the heading
    // (-x here, so towards -y).
    CrtSrand(1);
    int r = safeland(1, route.At(0), {70000, 0}, {60000, 0}, kApproach, kLanding, areas, 1);
    EXPECT_EQ(dir.Read("Qarn.log"), "makeline\r\navoiding FLAK - right\r\n success\r\n");
    // h = 1, t = 1, makeline: the sidestep and the goal.
    ASSERT_EQ(r, 5);
    // The detour leaves the straight line at x = 34000, 4 km before the area's centre, and goes 10
    // km sideways.
    EXPECT_NEAR(route.points[2].x, 34000, 1e-6);
    EXPECT_NEAR(route.points[2].y, -10000, 1e-6);
    EXPECT_EQ(route.points[3].x, kApproach.x);
    EXPECT_EQ(route.points[3].y, kApproach.y);
}

struct NoRoomCase {
    const char* why;
    bool safe;
    int base;
};

// The limit is on base + result: 494 + 6 and 496 + 4 both give 500 and stop the run, while 493 + 6
// and 495 + 4 give 499 and fit.
const NoRoomCase kNoRoom[] = {
    {"no room even for the route's last two points", false, 499},
    {"the path is written but the closing points do not fit", false, 494},
    {"safeland without room", true, 499},
    {"safeland: closing points do not fit", true, 496},
};

TEST_F(Landing, ARouteThatCannotHoldTheApproachStopsTheRun) {
    static Route route;
    for (const NoRoomCase& c : kNoRoom) {
        UX7_EXPECT_EXIT(
            {
                if (c.safe)
                    safeland(1, route.At(c.base), {60000, 10000}, {30000, 10000}, kApproach, kLanding, nullptr, 0);
                else
                    land(route.At(c.base), {60000, 10000}, {30000, 10000}, kApproach, kLanding);
            },
            ::testing::ExitedWithCode(1), "")
            << c.why;
        const std::string log = dir.Read("QarnERROR.log");
        // Compares the last 17 characters, the message with its line ending, so earlier log text
        // does not matter. safeland reports under land()'s name too.
        EXPECT_EQ(log.substr(log.size() - 17), "Error in land()\r\n") << c.why;
    }
    // One slot more and each fits.
    EXPECT_EQ(land(route.At(493), {60000, 10000}, {30000, 10000}, kApproach, kLanding), 6);
    EXPECT_EQ(safeland(1, route.At(495), {60000, 10000}, {30000, 10000}, kApproach, kLanding, nullptr, 0), 4);
}

}  // namespace
