/*
 * Checks the routines that lay waypoints into a route: TurnPath, safepath, ApproachLeg and
 * CopyWaypoints. The case tables pair a start and a goal with the expected return value and
 * positions; a loop builds a fresh TwoPointStart for a case, runs the routine on its route and
 * compares the outcome through ExpectPoints. The marker in the unused slots and IsPlaced together
 * show whether a slot was left alone, given a position only or filled as a whole waypoint. The
 * path routines return the offset of the last point from the starting one, and 0 when the route
 * has no room.
 */
#include "common/geometry/TurnPath.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/SafePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Vusk's sense of rotation: a positive angle turns clockwise.
Vec2 ClockwiseRotation(double x, double y, double angle) { return RotateVector(x, y, -angle); }

// A route whose slots past the first two carry a marker speed, so a test can
// tell a placed point (default fields) from a point whose position was set.
struct TwoPointStart {
    Route route;
    TwoPointStart(Vec2 p0, Vec2 p1) {
        // The marker goes in first, over the whole array, and the two start points then replace it
        // in their slots; the other way round they would be lost.
        for (Waypoint& w : route.points) w = Waypoint::Set(-1.0, -1.0, GATTACK);
        route.points[0] = PlacedAt(p0);
        route.points[1] = PlacedAt(p1);
        route.count = 2;
    }
};

// Compares positions only, so speed, altitude and kind need checks of their own. Points beyond the
// expected list go unnoticed here, which is why the TurnPath and SafePath cases also look at the
// slot after the path.
void ExpectPoints(const Route& route, int from, const std::vector<Vec2>& expected, const char* why) {
    for (size_t i = 0; i < expected.size(); ++i) {
        const Waypoint& w = route.points[from + static_cast<int>(i)];
        EXPECT_NEAR(w.x, expected[i].x, 1e-6) << why << ": point " << from + i;
        EXPECT_NEAR(w.y, expected[i].y, 1e-6) << why << ": point " << from + i;
    }
}

// True for the default fields only. A marker slot has speed -1 and fails, and so does one whose
// position alone was changed.
bool IsPlaced(const Waypoint& w) { return w.speed == 300.0 && w.altitude == 1000.0 && w.kind == NORMFLY; }

struct TurnCase {
    const char* why;
    Vec2 p0, p1, goal;
    // The step is a distance, the turn an angle in degrees, and the limit the largest number of
    // new points, not counting the two given ones.
    int step, turn, limit;
    // Offset of the last point from p0, so one more than the number of points placed: 1 means
    // nothing was written, and limit 3 used up gives 4.
    int result;
    std::vector<Vec2> placed;  // from point 2 on
    bool lastPlaced;           // the last point is a default waypoint (else only its position was set)
};

// A 4000 step turned 120 degrees off the x axis moves -2000 in x and 2000 times this root in y. It
// must stay above the tables that use it, as these objects are initialised in the order they are
// written.
const double kRoot3 = std::sqrt(3.0);

// A path bends by the full turn until the goal lies within the turn limit, then ends with one step
// at the goal. With the goal behind, the first bend leads to (-1000, -3464.1), and the second
// point is 4000 further on, straight towards the goal. Within means strictly less: with turn 0 a
// goal dead ahead, at angle 0, is still not within, and the path runs on to its point limit. In
// the 10-degree case the headings are -10, -20 and -30 degrees, so the first point is at x = 1000
// + 4000 cos 10 = 4939.23.
const std::vector<TurnCase> kTurnCases = {
    {"goal straight ahead: one step towards it", {0, 0}, {1000, 0}, {20000, 0}, 4000, 120, 20, 2, {{5000, 0}}, true},
    {"goal straight behind: both turns are 60 degrees off, the negative one wins",
     {0, 0},
     {1000, 0},
     {-20000, 0},
     4000,
     120,
     20,
     3,
     {{-1000, -2000 * kRoot3}, {-4935.1308353965815, -2746.6440844706135}},
     true},
    {"goal nearer than a step, outside the limit: the goal's position only",
     {0, 0},
     {1000, 0},
     {0, 0},
     4000,
     120,
     20,
     2,
     {{0, 0}},
     false},
    {"goal nearer than a step, inside the limit: a full step, past the goal",
     {0, 0},
     {1000, 0},
     {1000, -3000},
     4000,
     120,
     20,
     2,
     {{1000, -4000}},
     true},
    {"goal never within the limit: exactly the point limit",
     {0, 0},
     {1000, 0},
     {-20000, 0},
     4000,
     10,
     3,
     4,
     {{4939.231012048832, -694.5927106677213},
      {8698.001495192464, -2062.673283970396},
      {12162.103110330218, -4062.6732839703955}},
     true},
    {"turn limit 0 never bends: straight on, even at a goal ahead",
     {0, 0},
     {1000, 0},
     {20000, 0},
     4000,
     0,
     3,
     4,
     {{5000, 0}, {9000, 0}, {13000, 0}},
     true},
    {"point limit 0: nothing written", {0, 0}, {1000, 0}, {20000, 0}, 4000, 120, 0, 1, {}, false},
    {"negative point limit: nothing written", {0, 0}, {1000, 0}, {20000, 0}, 4000, 120, -3, 1, {}, false},
    {"heading of length zero: straight at the goal", {7, 7}, {7, 7}, {7, 20007}, 4000, 120, 20, 2, {{7, 4007}}, true},
    {"heading of length zero and goal on the point", {7, 7}, {7, 7}, {7, 7}, 4000, 120, 20, 2, {{7, 7}}, false},
};

TEST(TurnPath, Cases) {
    for (const TurnCase& c : kTurnCases) {
        TwoPointStart start(c.p0, c.p1);
        int result = TurnPath(start.route.At(0), c.goal.x, c.goal.y, c.step, c.turn, c.limit, RotateVector);
        EXPECT_EQ(result, c.result) << c.why;
        ExpectPoints(start.route, 2, c.placed, c.why);
        // Stops one short of the end: points before the last are whole waypoints, while the last
        // may have had only its position set and is judged below.
        for (size_t i = 0; i + 1 < c.placed.size(); ++i)
            EXPECT_TRUE(IsPlaced(start.route.points[2 + i])) << c.why << ": point " << 2 + i;
        if (!c.placed.empty()) {
            // The path starts at slot 2, so its last point is at 2 + size - 1. With nothing placed
            // this would be p1, hence the test for an empty list.
            const Waypoint& last = start.route.points[1 + c.placed.size()];
            EXPECT_EQ(IsPlaced(last), c.lastPlaced) << c.why;
            if (!c.lastPlaced) {
                EXPECT_EQ(last.speed, -1.0) << c.why << ": other fields kept";
            }
        }
        // The marker must survive in the first slot after the path, which also proves that the
        // cases with a point limit of 0 or less write nothing.
        EXPECT_EQ(start.route.points[2 + c.placed.size()].speed, -1.0) << c.why << ": nothing after the path";
        EXPECT_EQ(start.route.count, 2) << c.why << ": count is the caller's";
        // A heading of length zero has no direction, and dividing by its length would give NaN;
        // the start points are included to show they stay usable.
        for (int i = 0; i < 2 + static_cast<int>(c.placed.size()); ++i) {
            ASSERT_TRUE(std::isfinite(start.route.points[i].x)) << c.why;
            ASSERT_TRUE(std::isfinite(start.route.points[i].y)) << c.why;
        }
    }
}

TEST(TurnPath, ClockwiseRotationMirrorsThePath) {
    // The same case in both programs' senses: the paths are mirror images
    // across the heading line (the x axis here).
    const Vec2 goals[] = {{-20000, 0}, {-15000, 3000}, {2000, -30000}, {-3000, 2500}};
    for (Vec2 goal : goals) {
        TwoPointStart ccw({0, 0}, {1000, 0});
        TwoPointStart cw({0, 0}, {1000, 0});
        int a = TurnPath(ccw.route.At(0), goal.x, goal.y, 4000, 120, 20, RotateVector);
        // Both the goal's y and the sense of rotation are flipped. Flipping only one of them would
        // give a different path, not a mirror image.
        int b = TurnPath(cw.route.At(0), goal.x, -goal.y, 4000, 120, 20, ClockwiseRotation);
        ASSERT_EQ(a, b);
        // The result is itself the index of the last point, so the loop includes it. The lengths
        // were asserted equal first, or one path would be read into its marker slots.
        for (int i = 2; i <= a; ++i) {
            EXPECT_NEAR(ccw.route.points[i].x, cw.route.points[i].x, 1e-6);
            EXPECT_NEAR(ccw.route.points[i].y, -cw.route.points[i].y, 1e-6);
        }
    }
    // The tie straight behind: Qarn turns clockwise (y < 0), Vusk the other way.
    TwoPointStart ccw({0, 0}, {1000, 0});
    TwoPointStart cw({0, 0}, {1000, 0});
    TurnPath(ccw.route.At(0), -20000, 0, 4000, 120, 20, RotateVector);
    TurnPath(cw.route.At(0), -20000, 0, 4000, 120, 20, ClockwiseRotation);
    EXPECT_LT(ccw.route.points[2].y, 0.0);
    EXPECT_GT(cw.route.points[2].y, 0.0);
}

// Angle in degrees between the leg from a to b and the leg from b to c; 0 means straight on.
double Bend(Vec2 a, Vec2 b, Vec2 c) { return AngleBetween(b - a, c - b); }

TEST(TurnPath, EveryBendIsTheLimitUntilTheLastOne) {
    // Goals all round the compass and at several distances; the heading is +x.
    for (int bearing = 0; bearing < 360; bearing += 15) {
        // The shortest range is less than the 4000 step, so it brings in paths that end on the
        // goal itself; the others need at least one full step.
        for (double range : {2500.0, 9000.0, 30000.0}) {
            for (int turn : {30, 120}) {
                const double a = bearing * 0.017453292519943295;
                // The range is measured from the second start point at x = 1000, where the path
                // begins to turn, not from the origin.
                const Vec2 goal{1000 + range * std::cos(a), range * std::sin(a)};
                TwoPointStart start({0, 0}, {1000, 0});
                int r = TurnPath(start.route.At(0), goal.x, goal.y, 4000, turn, 20, RotateVector);
                // The checks below read p[r - 2], which a failed call returning 0 would put before
                // the array.
                ASSERT_GE(r, 2);
                const Waypoint* p = start.route.points;
                // Covers the bends before the last one, which sits at point r - 1. When r is 2
                // there is a single bend and the loop does not run.
                for (int i = 1; i < r - 1; ++i) {
                    EXPECT_NEAR(Bend(p[i - 1], p[i], p[i + 1]), turn, 1e-6)
                        << "bearing " << bearing << " range " << range << " point " << i;
                    EXPECT_NEAR(Distance(p[i], p[i + 1]), 4000.0, 1e-6);
                }
                // Compared exactly, since a path that ends on the goal takes over its coordinates
                // unchanged. Such a last leg may have another length and bend, so it is left out
                // of the checks below.
                const bool onGoal = p[r].x == goal.x && p[r].y == goal.y;
                if (!onGoal) {
                    // Below the limit, up to the rounding of the heading recomputed from the points.
                    EXPECT_LT(Bend(p[r - 2], p[r - 1], p[r]), turn + 1e-6)
                        << "bearing " << bearing << " range " << range;
                    EXPECT_NEAR(Distance(p[r - 1], p[r]), 4000.0, 1e-6);
                }
            }
        }
    }
}

TEST(TurnPath, FailsRatherThanWritePastTheRoute) {
    TwoPointStart start({0, 0}, {1000, 0});
    // From slot 498 the second start point takes slot 499, the last one, and the first new point
    // would need slot 500. From 499 even the second start point lies outside.
    EXPECT_EQ(TurnPath(start.route.At(498), 20000, 0, 4000, 120, 20, RotateVector), 0);
    EXPECT_EQ(TurnPath(start.route.At(499), 20000, 0, 4000, 120, 20, RotateVector), 0);
    // Room for the path: fine at the very end.
    start.route.points[497] = PlacedAt({0, 0});
    start.route.points[498] = PlacedAt({1000, 0});
    // Start points in 497 and 498 leave exactly one slot, enough for a goal straight ahead, which
    // takes a single step to x = 1000 + 4000.
    EXPECT_EQ(TurnPath(start.route.At(497), 20000, 0, 4000, 120, 20, RotateVector), 2);
    EXPECT_EQ(start.route.points[499].x, 5000.0);
}

// Like TurnCase but without a point limit, as safepath takes none; a result of 1 again means that
// no point was added.
struct SafeCase {
    const char* why;
    Vec2 p0, p1, goal;
    int step, turn;
    int result;
    std::vector<Vec2> placed;
};

// Here equality counts as within, unlike in TurnPath, and the final step at the goal is not
// written. After the 120-degree turn to (-1000, -3464.1) the goal is about 70 degrees off the new
// heading, so one point is enough.
const std::vector<SafeCase> kSafeCases = {
    {"heading within the limit: nothing written", {0, 0}, {1000, 0}, {1000, 30000}, 4000, 120, 1, {}},
    {"equality counts as within (limit 0, goal dead ahead)", {0, 0}, {1000, 0}, {20000, 0}, 4000, 0, 1, {}},
    {"goal exactly one step away behind: ends without writing it", {0, 0}, {1000, 0}, {-3000, 0}, 4000, 120, 1, {}},
    {"goal far behind: one 120-degree turn, negative on the tie",
     {0, 0},
     {1000, 0},
     {-20000, 0},
     4000,
     120,
     2,
     {{-1000, -2000 * kRoot3}}},
    {"heading of length zero: already facing the goal", {5, 5}, {5, 5}, {-20000, 0}, 4000, 120, 1, {}},
};

TEST(SafePath, Cases) {
    for (const SafeCase& c : kSafeCases) {
        TwoPointStart start(c.p0, c.p1);
        EXPECT_EQ(safepath(start.route.At(0), c.goal.x, c.goal.y, c.step, c.turn), c.result) << c.why;
        ExpectPoints(start.route, 2, c.placed, c.why);
        for (size_t i = 0; i < c.placed.size(); ++i) EXPECT_TRUE(IsPlaced(start.route.points[2 + i])) << c.why;
        EXPECT_EQ(start.route.points[2 + c.placed.size()].speed, -1.0) << c.why << ": nothing after the path";
    }
}

TEST(SafePath, ATurnLimitThatNeverFacesTheGoalFailsAtTheRoutesEnd) {
    // Limit 0 with the goal behind walks away for ever; the route's end stops it.
    TwoPointStart start({0, 0}, {1000, 0});
    EXPECT_EQ(safepath(start.route.At(0), -20000, 0, 4000, 0), 0);
    // The points before the failure stay written: slots 2 to 499 take 498 steps of 4000 from x =
    // 1000.
    EXPECT_EQ(start.route.points[499].x, 1000.0 + 498 * 4000.0);
}

// A leg has one start point, not two, so new points begin at offset 1 and the result equals the
// number written.
struct LegCase {
    const char* why;
    Vec2 base, goal;
    int step, stop, limit;
    int result;
    std::vector<Vec2> written;  // from point 1 on
};

// Steps are laid while the goal is at least the stop distance away, then the goal is added. At
// exactly 50000 the base is not yet within, so a step is made first. For 120000 the steps end at
// 100000, where 20000 are left. When the point limit runs out first, the goal is not added.
const std::vector<LegCase> kLegCases = {
    {"base within the stop distance: the goal only", {0, 0}, {30000, 0}, 50000, 50000, 50, 1, {{30000, 0}}},
    {"goal exactly 50 km: one step lands on it, then the goal again",
     {0, 0},
     {50000, 0},
     50000,
     50000,
     50,
     2,
     {{50000, 0}, {50000, 0}}},
    {"equal steps then the goal", {0, 0}, {0, -120000}, 50000, 50000, 50, 3, {{0, -50000}, {0, -100000}, {0, -120000}}},
    {"not within the stop distance in time: the point limit",
     {0, 0},
     {1e6, 0},
     1000,
     1000,
     5,
     5,
     {{1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}}},
    {"point limit 0: nothing", {0, 0}, {30000, 0}, 50000, 50000, 0, 0, {}},
    {"base on the goal: the goal", {10, 10}, {10, 10}, 50000, 50000, 50, 1, {{10, 10}}},
};

TEST(ApproachLeg, Cases) {
    for (const LegCase& c : kLegCases) {
        TwoPointStart start(c.base, {0, 0});
        // The constructor put a default waypoint here, but a leg writes this slot itself; without
        // the marker, a goal that sets only the position would look placed.
        start.route.points[1] = Waypoint::Set(-1.0, -1.0, GATTACK);
        EXPECT_EQ(ApproachLeg(start.route.At(0), c.goal.x, c.goal.y, c.step, c.stop, c.limit), c.result) << c.why;
        ExpectPoints(start.route, 1, c.written, c.why);
        const bool reachedGoal = !c.written.empty() && c.written.back().x == c.goal.x && c.written.back().y == c.goal.y;
        for (size_t i = 0; i < c.written.size(); ++i) {
            const Waypoint& w = start.route.points[1 + i];
            // Only the last point is the goal's own. In the 50 km case the step before it has the
            // same position but is a whole waypoint.
            if (reachedGoal && i + 1 == c.written.size()) {
                EXPECT_EQ(w.speed, -1.0) << c.why << ": the goal sets only the position";
            } else {
                EXPECT_TRUE(IsPlaced(w)) << c.why;
            }
        }
    }
}

TEST(ApproachLeg, FailsRatherThanWritePastTheRoute) {
    TwoPointStart start({0, 0}, {0, 0});
    EXPECT_EQ(ApproachLeg(start.route.At(499), 1e6, 0, 50000, 50000, 50), 0);
    // Slots 498 and 499 take two steps, but the goal is a million away, so the leg runs out of
    // room part way and fails.
    EXPECT_EQ(ApproachLeg(start.route.At(497), 1e6, 0, 50000, 50000, 50), 0);
    EXPECT_EQ(ApproachLeg(start.route.At(500), 1e6, 0, 50000, 50000, 50), 0);
}

TEST(CopyWaypoints, ReversedAndInOrder) {
    Waypoint source[5];
    // Each entry gets its own value in every field, so a wrong source index or a field left out
    // shows up.
    for (int i = 0; i < 5; ++i) source[i] = Waypoint::Set(100.0 + i, 10.0 * i, i % 4), source[i].x = i;
    // Too large for the stack; made afresh for each run of the case.
    const auto owned = std::make_unique<Route>();
    Route& route = *owned;
    // Reversed copying runs from source[count] down to source[1], so the source must hold one
    // entry more than the count; in order it runs from source[0].
    ASSERT_TRUE(CopyWaypoints(route.At(10), source, 3, true));
    for (int j = 0; j < 3; ++j) {
        const Waypoint& w = route.points[10 + j];
        EXPECT_EQ(w.x, 3 - j) << "source[3], source[2], source[1]";
        EXPECT_EQ(w.speed, 103.0 - j);
        EXPECT_EQ(w.altitude, 10.0 * (3 - j));
        EXPECT_EQ(w.kind, (3 - j) % 4);
    }
    EXPECT_EQ(route.points[13].speed, 300.0) << "source[0] is not copied";

    ASSERT_TRUE(CopyWaypoints(route.At(20), source, 3, false));
    for (int j = 0; j < 3; ++j) EXPECT_EQ(route.points[20 + j].x, j);

    ASSERT_TRUE(CopyWaypoints(route.At(30), source, 0, true));
    // The default speed of a fresh route shows that a count of 0 leaves the slot alone.
    EXPECT_EQ(route.points[30].speed, 300.0);

    EXPECT_FALSE(CopyWaypoints(route.At(498), source, 3, true)) << "three do not fit in two slots";
    // The room is checked before anything is copied: even the slots that would fit keep their
    // defaults.
    EXPECT_EQ(route.points[498].speed, 300.0);
    EXPECT_TRUE(CopyWaypoints(route.At(497), source, 3, true));
}

}  // namespace
