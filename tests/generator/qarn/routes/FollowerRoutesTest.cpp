/*
 * Checks the builders that derive one flight's route from a finished leader or reference route.
 * Most tests take the seven-point route from Leader(), run a builder into a fresh route and
 * compare it point by point: the count and mark carry over, while position, altitude, speed and
 * kind follow rules that depend on the kind of the leader's point or on the leg that leaves it.
 * Shifted routes also depend on a counter shared by the run, so their order of calls matters.
 * Formation places come from the FormationOffsets table, which is pinned here as well.
 */
#include "qarn/routes/FollowerRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/routes/RouteChecks.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace routecheck;

// Lies 1,000 m off the leader's target in x and y, more than the largest station offset tested
// (900 m), so a follower that merely shifted the leader's attack point would not land on it by
// chance.
const Vec2 kGroupTarget{41000, 11000};

// A finished leader route: take-off, east to the target (the mark, a
// GATTACK point), north, west and landing.
std::unique_ptr<Flight> Leader() {
    auto leader = std::make_unique<Flight>();
    const Point points[] = {
        {{10000, 10000}, 0, 0, TAKEOFF},     {{14000, 10000}, 400, 300, NORMFLY}, {{30000, 10000}, 400, 800, NORMFLY},
        {{40000, 10000}, 400, 500, GATTACK}, {{40000, 20000}, 400, 800, NORMFLY}, {{20000, 20000}, 400, 800, NORMFLY},
        {{16000, 20000}, 0, 0, LANDING},
    };
    Route& route = leader->Route;
    route.count = 7;
    // Index of the GATTACK point in the table above; the builders copy it, and the formation rule
    // for the point after the target counts from it.
    route.mark = 3;
    for (int i = 0; i < 7; ++i) {
        CopyPoint(route.points[i], points[i].at);
        route.points[i].speed = points[i].speed;
        route.points[i].altitude = points[i].altitude;
        route.points[i].kind = points[i].kind;
    }
    return leader;
}

using FollowerRoutes = RouteBuilderTest;

TEST_F(FollowerRoutes, FollowersKeepStationBesideAndAbove) {
    struct Case {
        bool wide;
        int n;
        double off, up;
    };
    // The close form steps 200 m per n and 50 m * (n mod 3) in altitude; the wide form steps 300 m
    // and 25 m * (n mod 3). For wide n = 2 that gives 600 m and 50 m. The offset is added to both
    // x and y, so the true distance is larger by the square root of 2.
    const Case cases[] = {
        {false, 1, 200, 50}, {false, 2, 400, 100}, {false, 3, 600, 0},  // 3 mod 3 = 0: the leader's altitude
        {true, 1, 300, 25},  {true, 2, 600, 50},   {true, 3, 900, 0},
    };
    auto leader = Leader();
    const Route& lead = leader->Route;
    for (const Case& c : cases) {
        const std::string why = std::string(c.wide ? "wide" : "close") + " n=" + std::to_string(c.n);
        auto route = NewRoute();
        if (c.wide) {
            FollowLeaderRouteWide(*route, *leader, c.n, kGroupTarget);
        } else {
            FollowLeaderRoute(*route, *leader, c.n, kGroupTarget);
        }
        ASSERT_EQ(route->count, lead.count) << why;
        EXPECT_EQ(route->mark, lead.mark) << why;
        for (int i = 0; i < lead.count; ++i) {
            const Waypoint& l = lead.points[i];
            const Waypoint& p = route->points[i];
            EXPECT_EQ(p.kind, l.kind) << why << " " << i;
            EXPECT_EQ(p.speed, l.speed) << why << " " << i;
            // Only NORMFLY points take the offset. The attack point is replaced by the group's own
            // target, and the points at the ends stay on the leader's, all three at the leader's
            // altitude.
            if (l.kind == NORMFLY) {
                EXPECT_TRUE(Same(p, l + Vec2{c.off, c.off})) << why << " " << i;
                EXPECT_EQ(p.altitude, l.altitude + c.up) << why << " " << i;
            } else if (l.kind == GATTACK) {
                EXPECT_TRUE(Same(p, kGroupTarget)) << why << ": the group's target";
                EXPECT_EQ(p.altitude, l.altitude) << why;
            } else {
                EXPECT_TRUE(Same(p, l)) << why << ": take-off and landing on the leader's points";
                EXPECT_EQ(p.altitude, l.altitude) << why;
            }
        }
    }
}

TEST_F(FollowerRoutes, StackRouteFliesOffAndAbove) {
    auto leader = Leader();
    auto route = NewRoute();
    StackRoute(*route, *leader, 1);
    ASSERT_EQ(route->count, 7);
    EXPECT_EQ(route->mark, 3);
    for (int i = 0; i < 7; ++i) {
        const Waypoint& l = leader->Route.points[i];
        // The offset goes on every point whatever its kind, the ends and the target included,
        // unlike the followers above.
        EXPECT_TRUE(Same(route->points[i], l + Vec2{1200, 1200})) << i;
        EXPECT_EQ(route->points[i].altitude, l.altitude + 500) << i;
        EXPECT_EQ(route->points[i].kind, NORMFLY) << i << ": no take-off, landing or attack point";
        EXPECT_EQ(route->points[i].speed, l.speed) << i;
    }
}

TEST_F(FollowerRoutes, ShiftedRoutesSpreadByTheRunCount) {
    auto leader = Leader();
    auto first = NewRoute();
    auto second = NewRoute();
    // Both functions advance the same counter, so the order of these calls fixes the shifts: 100 m
    // for the first and 200 m for the second. The expected values also need the counter to stand
    // at 0 when the test begins.
    ShiftedRoute(*first, *leader);
    NextShiftedRoute(*second, *leader);
    // The run's first two: s = 1 and 2.
    EXPECT_EQ(RouteCounts().ShiftedRouteCounter, 2);
    struct Shifted {
        const Route* route;
        double shift;
    };
    for (const Shifted& s : {Shifted{first.get(), 100.0}, Shifted{second.get(), 200.0}}) {
        ASSERT_EQ(s.route->count, 7);
        EXPECT_EQ(s.route->mark, 3);
        for (int i = 0; i < 7; ++i) {
            const Waypoint& l = leader->Route.points[i];
            // Take-off and landing points stay put; the others move by the same amount in x, y and
            // altitude.
            const bool moves = l.kind == NORMFLY || l.kind == GATTACK;
            const double by = moves ? s.shift : 0.0;
            EXPECT_TRUE(Same(s.route->points[i], l + Vec2{by, by})) << s.shift << " " << i;
            EXPECT_EQ(s.route->points[i].altitude, l.altitude + by) << s.shift << " " << i;
            EXPECT_EQ(s.route->points[i].kind, l.kind);
        }
    }
}

TEST_F(FollowerRoutes, FormationPositionOneGolden) {
    // 200 m behind each leader point along the leg that leaves it, 150 m to
    // the left of it, 50 m lower; the point after the target 100 m lower;
    // the take-off point at 1,000 m; the last point by the last leg.
    auto leader = Leader();
    auto route = NewRoute();
    FormationRoute(*route, *leader, 1);
    // Row 1 is 200 m back, 150 m left, 50 m down. At the target the leaving leg runs north, so
    // back is -y and left is -x: (40000, 10000) becomes (39850, 9800). The next leg runs west, so
    // (40000, 20000) becomes (40200, 19850), at 800 - 100 = 700 m. Altitudes are not held at zero:
    // the landing point comes out at -50.
    ExpectWaypoints(*route,
                    {
                        {{9800, 10150}, 450, 1000, TAKEOFF},
                        {{13800, 10150}, 450, 250, NORMFLY},
                        {{29800, 10150}, 450, 750, NORMFLY},
                        {{39850, 9800}, 450, 450, GATTACK},
                        {{40200, 19850}, 450, 700, NORMFLY},
                        {{20200, 19850}, 450, 750, NORMFLY},
                        {{16200, 19850}, 450, -50, LANDING},
                    },
                    "position 1");
    EXPECT_EQ(route->mark, 3);

    // Position 8: 200 m higher, 400 m after the target.
    auto eight = NewRoute();
    FormationRoute(*eight, *leader, 8);
    // The leader flies 800 m at both points 2 and 4; the point after the target takes the 200 m
    // twice.
    EXPECT_EQ(eight->points[2].altitude, 1000.0);
    EXPECT_EQ(eight->points[4].altitude, 1200.0);
    EXPECT_EQ(eight->points[6].altitude, 200.0);

    // Position 0 is the leader's own place.
    auto zero = NewRoute();
    FormationRoute(*zero, *leader, 0);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Same(zero->points[i], leader->Route.points[i])) << i;
}

TEST_F(FollowerRoutes, FormationBox) {
    // Along, across, up per position; row 11 is not the mirror of row 7.
    const int rows[kFormationPositions][3] = {
        {0, 0, 0},         {-200, -150, -50},  {-200, 150, 50},    {-400, -300, -100},
        {-600, -400, -200}, {-800, -550, -250}, {-800, -250, -150}, {-1000, -700, -300},
        {-600, 400, 200},  {-800, 250, 150},   {-800, 550, 250},   {-1000, 100, 100},
    };
    // Both tables are walked up to kFormationPositions. If that constant grew, the missing rows
    // here would be zero-filled and the new table entries compared with zeros, so a new position
    // needs a row above.
    for (int n = 0; n < kFormationPositions; ++n) {
        EXPECT_EQ(FormationOffsets[n].along, rows[n][0]) << n;
        EXPECT_EQ(FormationOffsets[n].across, rows[n][1]) << n;
        EXPECT_EQ(FormationOffsets[n].up, rows[n][2]) << n;
    }
}

TEST_F(FollowerRoutes, FormationKeepsEveryBoxPosition) {
    // On a leader route that turns in every direction, each point stands at
    // its row's offsets in the frame of the leg that leaves it.
    auto leader = std::make_unique<Flight>();
    std::mt19937 world(3);
    std::uniform_real_distribution<double> coordinate(0.0, 100000.0);
    Route& lead = leader->Route;
    lead.count = 12;
    lead.mark = 5;
    for (int i = 0; i < lead.count; ++i) {
        // The braces guarantee that x is drawn before y. No check depends on particular
        // coordinates, only on consecutive points being apart, since each leg's length is a
        // divisor below.
        CopyPoint(lead.points[i], {coordinate(world), coordinate(world)});
        // No TAKEOFF point, so the fixed 1,000 m altitude of a take-off point does not enter this
        // test.
        lead.points[i].kind = i == 5 ? GATTACK : NORMFLY;
    }
    for (int n = 1; n < kFormationPositions; ++n) {
        const FormationOffset& box = FormationOffsets[n];
        auto route = NewRoute();
        FormationRoute(*route, *leader, n);
        ASSERT_EQ(route->count, lead.count);
        for (int i = 0; i < lead.count; ++i) {
            // The last point has no leg leaving it, so it uses the leg that arrives there.
            const int from = i + 1 < lead.count ? i : i - 1;
            const Vec2 leg = Vec2(lead.points[from + 1]) - Vec2(lead.points[from]);
            const double length = std::sqrt(leg.x * leg.x + leg.y * leg.y);
            const Vec2 along{leg.x / length, leg.y / length};
            // The direction turned a quarter clockwise: for a leg east, (1, 0), right is (0, -1).
            // Negative across values therefore lie to the left.
            const Vec2 right{along.y, -along.x};
            // The two dot products below turn this offset back into the leg's own frame, undoing
            // the rotation that FormationRoute applied.
            const Vec2 offset = Vec2(route->points[i]) - Vec2(lead.points[i]);
            EXPECT_NEAR(offset.x * along.x + offset.y * along.y, box.along, 1e-6) << n << " " << i;
            EXPECT_NEAR(offset.x * right.x + offset.y * right.y, box.across, 1e-6) << n << " " << i;
            const double up = i == lead.mark + 1 ? 2.0 * box.up : box.up;
            EXPECT_EQ(route->points[i].altitude, lead.points[i].altitude + up) << n << " " << i;
            EXPECT_EQ(route->points[i].speed, 450.0);
        }
    }
}

TEST_F(FollowerRoutes, FormationEdges) {
    // A leader of one point has no leg: the follower stays on its point. A
    // leader with two points on one spot gives no non-numbers.
    auto leader = std::make_unique<Flight>();
    leader->Route.count = 1;
    CopyPoint(leader->Route.points[0], {5000, 5000});
    auto single = NewRoute();
    FormationRoute(*single, *leader, 3);
    ASSERT_EQ(single->count, 1);
    EXPECT_TRUE(Same(single->points[0], {5000, 5000}));

    leader->Route.count = 2;
    CopyPoint(leader->Route.points[1], {5000, 5000});
    auto coincident = NewRoute();
    // The leg has length 0, so dividing by it to get a direction would yield NaN coordinates.
    FormationRoute(*coincident, *leader, 7);
    ExpectFinite(*coincident, "coincident points");

    // A position outside the table stops the run.
    for (int n : {-1, kFormationPositions}) {
        // The loop tries the first index on either side of the valid range, 0 to
        // kFormationPositions - 1.
        auto route = NewRoute();
        UX7_EXPECT_EXIT(FormationRoute(*route, *Leader(), n), ::testing::ExitedWithCode(1), "") << n;
        // The log must hold exactly one message after the second stop too, not one per stop.
        EXPECT_EQ(Lf(dir.Read("QarnERROR.log")), "Error in Route:FormationRoute\n") << n;
    }
}

TEST_F(FollowerRoutes, FormationOfARealLeader) {
    // Behind a bomber leader's finished main route every follower keeps its
    // distance from the leader's points and flies at 450 km/h.
    const LoadoutRecord bomber = Plane(350, 3000, 3000, 2, 5, "HE_111H2");
    auto leader = std::make_unique<Flight>();
    BomberLeaderRoute(leader->Route, {50000, 50000}, {54000, 50000}, {47000, 50000}, {51000, 50000}, {120000, 90000},
                      bomber, nullptr, 0);
    for (int n = 1; n < kFormationPositions; ++n) {
        auto route = NewRoute();
        FormationRoute(*route, *leader, n);
        const FormationOffset& box = FormationOffsets[n];
        // Turning an offset to fit a leg keeps its length, so the distance is the same at every
        // point: for position 1, sqrt(200 * 200 + 150 * 150) = 250 m.
        const double offset = std::sqrt(double(box.along) * box.along + double(box.across) * box.across);
        ExpectFinite(*route, "position " + std::to_string(n));
        for (int i = 0; i < route->count; ++i)
            EXPECT_NEAR(Distance(route->points[i], leader->Route.points[i]), offset, 1e-6) << n << " " << i;
    }
}

TEST_F(FollowerRoutes, ViaLeaderRoute) {
    auto reference = NewRoute();
    reference->count = 4;
    CopyPoint(reference->points[1], {30000, 40000});
    reference->points[1].altitude = 2500;
    reference->points[1].speed = 333;
    // Kind and speed are set to values that must not carry over: the copied point is expected as
    // NORMFLY at the plane's 420, while its position and altitude of 2500 are kept.
    reference->points[1].kind = GATTACK;
    const Vec2 s{10000, 10000}, t{14000, 10000}, f{7000, 10000}, h{11000, 10000};
    auto route = NewRoute();
    // A slot that held another altitude keeps it.
    route->points[3].altitude = 777;
    ViaLeaderRoute(*route, *reference, s, t, f, h, Plane(420, 800, 300));
    // The reference's point 1 becomes point 2, between t and f, and also the mark. Neither 800 nor
    // 300 from the plane shows up as an altitude; the builder writes 1,000 at t and leaves the one
    // at f alone.
    ExpectWaypoints(*route,
                    {
                        {s, 420, 0, TAKEOFF},
                        {t, 420, 1000, NORMFLY},
                        {{30000, 40000}, 420, 2500, NORMFLY},
                        {f, 420, 777, NORMFLY},
                        {h, 420, 0, LANDING},
                    },
                    "via the leader's second point");
    EXPECT_EQ(route->mark, 2);
}

}  // namespace
