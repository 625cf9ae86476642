/*
 * Checks the plane geometry helpers (angles, rotation, scaling, distances) and the waypoint and
 * route types that carry positions. Angle, rotation and scaling cases sit in tables, and a
 * parameterized suite hands them row by row to one test body; a row's reason is both what gtest
 * prints for it and the message of a failed check. The plain tests pin what a tolerance would
 * blur: exact edge angles, bit-identical distances, default values and the room left behind a
 * route index.
 */
#include "common/geometry/Geometry.h"
#include "common/geometry/Route.h"
#include "qarn/routes/RotateVector.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>

namespace {

struct AngleCase {
    const char* why;
    double ax, ay, bx, by;
    double angle;
};
// gtest finds this by argument-dependent lookup and prints the reason instead of the struct's raw
// bytes, so it has to stay in the struct's namespace.
void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.why; }

// A vector of length zero has no direction; its angle is pinned at 180, not 0 and not NaN. For
// (1,5) and (2,10) the cosine is 52 / (sqrt(26) * sqrt(104)), exactly 1 on paper, but rounded
// roots can push it past 1, where acos gives NaN.
const AngleCase kAngles[] = {
    {"first vector of length zero", 0, 0, 1, 0, 180.0},
    {"second vector of length zero", 1, 0, 0, 0, 180.0},
    {"both of length zero", 0, 0, 0, 0, 180.0},
    {"parallel, cosine exactly 1", 3, 4, 6, 8, 0.0},
    {"parallel, cosine a hair above 1 is clamped", 1, 5, 2, 10, 0.0},
    {"opposite, cosine a hair below -1", 1, 5, -2, -10, 180.0},
    {"opposite on an axis", 1, 0, -3, 0, 180.0},
    {"x then y", 1, 0, 0, 1, 90.0},
    {"y then x: unsigned and symmetric", 0, 1, 1, 0, 90.0},
    {"diagonal", 1, 1, 1, 0, 45.0},
    {"obtuse", 1, 0, -1, 1, 135.0},
    {"below the x axis gives the same angle", 1, 0, 1, -1, 45.0},
};

class AngleBetweenCases : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleBetweenCases, UnsignedAngleInDegrees) {
    const AngleCase& c = GetParam();
    double angle = AngleBetween(c.ax, c.ay, c.bx, c.by);
    EXPECT_FALSE(std::isnan(angle)) << c.why;
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.why;
    // No tolerance here: the Vec2 overload must give the very same double as the component form.
    EXPECT_EQ(AngleBetween(Vec2{c.ax, c.ay}, Vec2{c.bx, c.by}), angle) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Geometry, AngleBetweenCases, ::testing::ValuesIn(kAngles));

// Compared without tolerance: an angle of 1e-10 where 0 is meant would pass the table's 1e-9 and
// fails here.
TEST(Geometry, EdgeAnglesAreExact) {
    EXPECT_EQ(AngleBetween(0, 0, 1, 0), 180.0);
    EXPECT_EQ(AngleBetween(1, 5, 2, 10), 0.0);
    EXPECT_EQ(AngleBetween(1, 5, -2, -10), 180.0);
    EXPECT_EQ(AngleBetween(1, 0, 0, 1), 90.0);
}

struct RotateCase {
    const char* why;
    double x, y, angle;
    double rx, ry;
};
void PrintTo(const RotateCase& c, std::ostream* out) { *out << c.why; }

// Worked for the 120 degree row: x = -4000 * sin(120) = -3464.1 and y = 4000 * cos(120) = -2000.
const RotateCase kRotations[] = {
    {"a positive angle turns counter-clockwise", 1, 0, 90, 0, 1},
    {"a negative angle turns clockwise", 1, 0, -90, 0, -1},
    {"half a turn", 1, 0, 180, -1, 0},
    {"30 degrees", 2, 0, 30, std::sqrt(3.0), 1},
    {"120 degrees, the routes' turn", 0, 4000, 120, -4000 * std::sqrt(3.0) / 2, -2000},
    {"zero vector stays zero", 0, 0, 77, 0, 0},
};

class RotateVectorCases : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateVectorCases, TurnsByTheAngle) {
    const RotateCase& c = GetParam();
    Vec2 r = RotateVector(c.x, c.y, c.angle);
    // Near, not equal: 90 degrees in radians is rounded, so its cosine comes out around 6e-17
    // instead of 0.
    EXPECT_NEAR(r.x, c.rx, 1e-9) << c.why;
    EXPECT_NEAR(r.y, c.ry, 1e-9) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Geometry, RotateVectorCases, ::testing::ValuesIn(kRotations));

struct ScaleCase {
    const char* why;
    double x, y, length;
    double sx, sy;
};
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.why; }

// The factor is the wanted length over the present one: (3,4) has length 5, so 10 doubles it and
// -5 flips it. In the last row 1e-200 squared is below the smallest double and becomes 0, so the
// vector counts as one without direction.
const ScaleCase kScales[] = {
    {"longer", 3, 4, 10, 6, 8},
    {"same length, negative components", -3, -4, 5, -3, -4},
    {"shorter, on an axis", 0, -7000, 1000, 0, -1000},
    {"a negative length points the other way", 3, 4, -5, -3, -4},
    {"zero length result", 3, 4, 0, 0, 0},
    {"a vector of length zero has no direction: zero, not a non-number", 0, 0, 1000, 0, 0},
    {"so small its length underflows to zero", 1e-200, 1e-200, 1000, 0, 0},
};

class ScaleVectorCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleVectorCases, ScalesToTheLength) {
    const ScaleCase& c = GetParam();
    Vec2 s = ScaleVector(c.x, c.y, c.length);
    EXPECT_DOUBLE_EQ(s.x, c.sx) << c.why;
    EXPECT_DOUBLE_EQ(s.y, c.sy) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Geometry, ScaleVectorCases, ::testing::ValuesIn(kScales));

TEST(Geometry, DistancesAgree) {
    const double pts[][4] = {{0, 0, 3, 4}, {1.5, -2.25, 1e5, 7e4}, {-3, -4, 0, 0}, {12345.678, 0.1, 0.3, 98765.4}};
    for (const auto& p : pts) {
        double d = Distance(p[0], p[1], p[2], p[3]);
        double pd = PointDistance(p[0], p[1], p[2], p[3]);
        // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
        EXPECT_EQ(std::memcmp(&d, &pd, sizeof d), 0) << "bit for bit";
        // The root is rounded before it is squared again, so the two may differ in the last bits.
        EXPECT_DOUBLE_EQ(DistanceSquared(p[0], p[1], p[2], p[3]), d * d);
    }
    EXPECT_EQ(Distance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(Distance(3, 4, 0, 0), 5.0);
    EXPECT_EQ(DistanceSquared(1, 1, 4, 5), 25.0);
    EXPECT_EQ(Distance(Vec2{1, 1}, Vec2{4, 5}), 5.0);
}

TEST(Geometry, PointDiffAndCopyPoint) {
    Waypoint w = Waypoint::Set(120.0, 2500.0, GATTACK);
    w.x = 10;
    w.y = 20;
    // The point minus the arguments: 10 - 4 = 6 and 20 - 25 = -5.
    Vec2 d = PointDiff(w, 4, 25);
    EXPECT_EQ(d.x, 6.0);
    EXPECT_EQ(d.y, -5.0);

    Vec2& back = CopyPoint(w, Vec2{-1.5, 7});
    // The result must refer to the Vec2 base inside w; a reference to the temporary argument would
    // dangle after this statement.
    EXPECT_EQ(&back, static_cast<Vec2*>(&w));
    EXPECT_EQ(w.x, -1.5);
    EXPECT_EQ(w.y, 7.0);
    EXPECT_EQ(w.speed, 120.0) << "only the position is copied";
    EXPECT_EQ(w.altitude, 2500.0);
    EXPECT_EQ(w.kind, GATTACK);
}

TEST(Geometry, WaypointAndRouteDefaults) {
    Waypoint w;
    EXPECT_EQ(w.x, 0.0);
    EXPECT_EQ(w.y, 0.0);
    EXPECT_EQ(w.speed, 300.0);
    EXPECT_EQ(w.altitude, 1000.0);
    EXPECT_EQ(w.kind, NORMFLY);

    Waypoint takeoff = Waypoint::Set(0.0, 0.0, TAKEOFF);
    EXPECT_EQ(takeoff.x, 0.0);
    EXPECT_EQ(takeoff.speed, 0.0);
    EXPECT_EQ(takeoff.altitude, 0.0);
    EXPECT_EQ(takeoff.kind, TAKEOFF);

    static Route route;
    EXPECT_EQ(route.count, 0);
    EXPECT_EQ(route.mark, 0);
    // ASSERT ends the test at the first wrong point instead of reporting up to 500 of them.
    for (const Waypoint& p : route.points) {
        ASSERT_EQ(p.x, 0.0);
        ASSERT_EQ(p.y, 0.0);
        ASSERT_EQ(p.speed, 300.0);
        ASSERT_EQ(p.altitude, 1000.0);
        ASSERT_EQ(p.kind, NORMFLY);
    }
    EXPECT_EQ(sizeof route.points / sizeof route.points[0], 500u);
}

// Room is 500 less the index, and 0 for an index outside the array, so a base never promises a
// point that isn't there. From moves the base on and shrinks its room: 10 + 5 = 15 leaves 485,
// whose valid offsets are 0 to 484; a step of 486 leaves none.
TEST(Geometry, RouteBasesKnowTheirRoom) {
    static Route route;
    EXPECT_EQ(route.At(0).room, 500);
    EXPECT_EQ(route.At(498).room, 2);
    EXPECT_EQ(route.At(498).at, &route.points[498]);
    EXPECT_EQ(route.At(500).room, 0);
    EXPECT_EQ(route.At(501).room, 0);
    EXPECT_EQ(route.At(-1).room, 0);
    PathBase base = route.At(10).From(5);
    EXPECT_EQ(base.at, &route.points[15]);
    EXPECT_EQ(base.room, 485);
    EXPECT_TRUE(base.Holds(484));
    EXPECT_FALSE(base.Holds(485));
    EXPECT_FALSE(base.Holds(-1));
    EXPECT_EQ(base.From(486).room, 0);
}

}  // namespace
