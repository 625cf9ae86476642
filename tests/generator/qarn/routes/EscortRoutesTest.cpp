/*
 * Checks the escort, torpedo and offset-start builders on one small layout: a start, a return
 * point 20 km north of it and targets to the east. Expected corners are worked out by hand and
 * compared with the route after the profile has cut long legs, so most lists name only the points
 * a route must pass through. The torpedo builder is also compared point by point with the escort
 * builder, whose route it must give for other loadouts. The offset start depends on two things
 * besides its arguments' points: the leader's speed, and a counter of air starts that lasts from
 * one call to the next.
 */
#include "qarn/routes/EscortRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace routecheck;
using testdraws::DrawsMadeBy;

// A carrier at a with its recovery point 20 km north.
const Vec2 kStart{10000, 10000};
const Vec2 kReturn{10000, 30000};

// The climb triangle over a: its first side turned 120 degrees from the way
// to the return point (north), 5 km a side.
const Vec2 kCircuit1{10000 - 2500 * std::sqrt(3.0), 7500};
// The second corner lies 5 km due south of a. Coming from (5,670, 7,500) the side runs 4,330 m
// east and 2,500 m south, again 5 km, and the third side leads straight back north to a.
const Vec2 kCircuit2{10000, 5000};

using EscortRoutes = RouteBuilderTest;

TEST_F(EscortRoutes, EscortGoldenWithoutCircuit) {
    // Taking off for a target exactly 15 km away: no circuit. The profile
    // cuts the 15 km and 12.5 km legs in halves; the climb after take-off is
    // limited to 600 m over the first 7.5 km.
    auto route = NewRoute();
    // A cruise altitude of 800 m is used as it is, so no draw is made and the seed does not
    // matter.
    EXPECT_EQ(DrawsMadeBy(4, [&] { EscortRoute(*route, kStart, kReturn, {25000, 10000}, Plane(450, 800, 300), false, true); }),
              0);
    ExpectWaypoints(*route,
                    {
                        {kStart, 0, 0, TAKEOFF},
                        {{17500, 10000}, 450, 600, NORMFLY},
                        {{25000, 10000}, 450, 800, NORMFLY},
                        {{21250, 15000}, 450, 800, NORMFLY},
                        {{17500, 20000}, 450, 800, NORMFLY},
                        {{13750, 25000}, 450, 800, NORMFLY},
                        {kReturn, 0, 0, LANDING},
                    },
                    "15 km");
    // The point put in at x = 17,500 moves the target from index 1 to index 2, and the mark has to
    // move with it.
    EXPECT_EQ(route->mark, 2);
}

TEST_F(EscortRoutes, EscortShapes) {
    struct Case {
        const char* why;
        Vec2 target;
        bool attack, takeoff;
        std::vector<Vec2> through;
    };
    // The target is 40 km from a. With an attack the run-in point is at x = 40,000, and (30,000,
    // 20,000) is half way from the target to the return point.
    const Vec2 far{50000, 10000};
    // One metre beyond the 15 km limit, which together with the test of exactly 15 km pins the
    // comparison as strictly greater.
    const Vec2 over{25001, 10000};
    const Case cases[] = {
        {"15,001 m taking off: the triangle closes over a", over, false, true,
         {kStart, kCircuit1, kCircuit2, kStart, over, Midpoint(kReturn, over), kReturn}},
        {"air start, attack: 10 km short of the target first", far, true, false,
         {{10500, 10500}, {40000, 10000}, far, {30000, 20000}, kReturn}},
        {"air start, no attack", far, false, false, {{10500, 10500}, far, {30000, 20000}, kReturn}},
        {"taking off, attack", far, true, true,
         {kStart, kCircuit1, kCircuit2, kStart, {40000, 10000}, far, {30000, 20000}, kReturn}},
    };
    for (const Case& c : cases) {
        auto route = NewRoute();
        // An air start is moved 500 m on both axes, hence (10,500, 10,500) in the table, while a
        // take-off stays exactly on a.
        EscortRoute(*route, kStart, kReturn, c.target, Plane(450, 800, 300), c.attack, c.takeoff);
        ExpectLaidOut(*route, c.through, c.why);
        // The mark is looked up by position rather than by a fixed index, because the circuit and
        // the points added by the profile shift the target along the list.
        EXPECT_TRUE(Same(route->points[route->mark], c.target)) << c.why;
        EXPECT_EQ(route->points[route->mark].kind, c.attack ? GATTACK : NORMFLY) << c.why;
        EXPECT_EQ(route->points[0].kind, c.takeoff ? TAKEOFF : NORMFLY) << c.why;
        EXPECT_EQ(route->points[route->count - 1].kind, LANDING) << c.why;
    }
}

TEST_F(EscortRoutes, TorpedoBombersOfSide2SwingWide) {
    const Vec2 target{50000, 10000};
    const Vec2 approach = target - kStart;
    // 30 km out, 100 degrees off the line of approach; then 10 km past the
    // target, 20 degrees off it.
    const Vec2 wide = target - RotateVector(ScaleVector(approach, 30000.0), 100.0);
    // Subtracting a vector turned by 200 degrees is the same as adding one turned by 20, so the
    // point lies about 9,397 m beyond the target and 3,420 m to the side.
    const Vec2 past = target - RotateVector(ScaleVector(approach, 10000.0), 200.0);
    // This and the next check test the expected point itself, so that a wrong turning direction in
    // the test would show before any route is built.
    EXPECT_NEAR(Distance(past, target), 10000.0, 1e-6);
    EXPECT_GT(past.x, target.x) << "beyond the target";

    auto route = NewRoute();
    // Side 2 with code 3 selects the wide swing. The attack flag is false on purpose here, as the
    // target must become the attack point regardless.
    TorpedoStrikeRoute(*route, kStart, kReturn, target, Plane(300, 500, 50, 2, 3), false, true);
    ExpectLaidOut(*route, {kStart, kCircuit1, kCircuit2, kStart, wide, past, target, Midpoint(kReturn, target), kReturn},
                  "taking off");
    EXPECT_TRUE(Same(route->points[route->mark], target));
    EXPECT_EQ(route->points[route->mark].kind, GATTACK) << "always the attack point";

    // In the air: no circuit, even for a near target.
    auto air = NewRoute();
    const Vec2 nearTarget{20000, 10000};
    TorpedoStrikeRoute(*air, kStart, kReturn, nearTarget, Plane(300, 500, 50, 2, 3), false, false);
    // The approach is measured from a itself, not from the start shifted by 500 m; using the
    // shifted start would turn both swing points slightly.
    const Vec2 nearApproach = nearTarget - kStart;
    ExpectLaidOut(*air,
                  {{10500, 10500}, nearTarget - RotateVector(ScaleVector(nearApproach, 30000.0), 100.0),
                   nearTarget - RotateVector(ScaleVector(nearApproach, 10000.0), 200.0), nearTarget,
                   Midpoint(kReturn, nearTarget), kReturn},
                  "air start");
    EXPECT_EQ(air->points[air->mark].kind, GATTACK);
}

TEST_F(EscortRoutes, OtherLoadoutsFlyTheEscortRoute) {
    struct Case {
        int side, code;
    };
    // One case has the right code on the other side, two have the right side with another code, so
    // side and code must both match for the wide swing.
    const Case cases[] = {{1, 3}, {2, 5}, {2, 1}};
    const Vec2 target{50000, 10000};
    for (const Case& c : cases) {
        for (bool attack : {false, true}) {
            for (bool takeoff : {false, true}) {
                const LoadoutRecord plane = Plane(300, 2500, 50, c.side, c.code);
                auto torpedo = NewRoute();
                auto escort = NewRoute();
                // The cruise altitude of 2,500 m makes the builder draw, so both builds need the
                // same seed or their altitudes could differ.
                CrtSrand(9);
                TorpedoStrikeRoute(*torpedo, kStart, kReturn, target, plane, attack, takeoff);
                CrtSrand(9);
                EscortRoute(*escort, kStart, kReturn, target, plane, attack, takeoff);
                // Has to stop the test: with different counts the loop below would compare points
                // that only one of the routes has.
                ASSERT_EQ(torpedo->count, escort->count);
                EXPECT_EQ(torpedo->mark, escort->mark);
                for (int i = 0; i < torpedo->count; ++i) {
                    // Exact equality without a tolerance, since both builders must carry out the
                    // very same arithmetic.
                    EXPECT_EQ(torpedo->points[i].x, escort->points[i].x);
                    EXPECT_EQ(torpedo->points[i].y, escort->points[i].y);
                    EXPECT_EQ(torpedo->points[i].altitude, escort->points[i].altitude);
                    EXPECT_EQ(torpedo->points[i].kind, escort->points[i].kind);
                }
            }
        }
    }
}

// A leader whose route starts at `start`.
std::unique_ptr<Route> LeaderFrom(Vec2 start) {
    auto leader = NewRoute();
    // Only the first point is given a position. The routes expected in these tests depend on
    // nothing of the leader but that start and the speed passed next to it.
    leader->count = 3;
    CopyPoint(leader->points[0], start);
    return leader;
}

TEST_F(EscortRoutes, OffsetStartStaggersItsAirStarts) {
    const Vec2 target{60000, 10000};
    // The test needs the counter at its starting value; an air start counted earlier would shift
    // all three expected offsets.
    auto leader = LeaderFrom({0, 10000});
    // The run's first three air starts: 500 m, 1,000 m and 1,500 m off.
    const double expected[] = {500.0, 1000.0, 1500.0};
    for (int i = 0; i < 3; ++i) {
        if (i == 1) {
            // A take-off in between starts on a and does not count.
            auto deck = NewRoute();
            OffsetStartRoute(*deck, *leader, 400, kStart, kReturn, target, Plane(400, 800, 300), true);
            EXPECT_TRUE(Same(deck->points[0], kStart));
            EXPECT_EQ(deck->points[0].kind, TAKEOFF);
        }
        auto route = NewRoute();
        // The shift goes to the south-west on both axes, so the starts are (9,500, 9,500), (9,000,
        // 9,000) and (8,500, 8,500).
        OffsetStartRoute(*route, *leader, 400, kStart, kReturn, target, Plane(400, 800, 300), false);
        EXPECT_TRUE(Same(route->points[0], kStart - Vec2{expected[i], expected[i]})) << i;
    }
    // Three air starts leave the counter at 4, so it begins at 1. Had the take-off been counted,
    // it would read 5.
    EXPECT_EQ(RouteCounts().offsetStartStagger, 4);
}

TEST_F(EscortRoutes, OffsetStartDoublesBackWhenItWouldBeFirst) {
    const Vec2 target{60000, 10000};
    const Vec2 leaderStart{0, 10000};
    auto leader = LeaderFrom(leaderStart);
    struct Case {
        const char* why;
        Vec2 a;
        double speed;
        bool early;
    };
    // Distance divided by speed decides. The leader needs 60 km at 400, a ratio of 0.15; 40 km at
    // 400 gives 0.1 and is first, while 40 km at 200 gives 0.2 and is not.
    const Case cases[] = {
        {"same speed, nearer start: first", {20000, 10000}, 400, true},
        {"same speed, same distance: not first (strictly greater)", {60000, 70000}, 400, false},
        {"half speed from nearer: not first", {20000, 10000}, 200, false},
        {"a target within 10 km: the first leg goes 10 km off on both axes", {55000, 10000}, 400, true},
    };
    for (const Case& c : cases) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(5,
                              [&] {
                                  OffsetStartRoute(*route, *leader, 400, c.a, kReturn, target, Plane(c.speed, 800, 300),
                                                   true);
                              }),
                  0)
            << c.why;
        // From (55,000, 10,000) the target is only 5 km off, so the first leg goes to (65,000,
        // 20,000) instead of a midpoint 2.5 km away.
        const Vec2 second = Distance(c.a, target) < 10000 ? c.a + Vec2{10000, 10000} : Midpoint(c.a, target);
        std::vector<Vec2> through = {c.a, second, target};
        if (c.early) {
            // Two thirds of the way from a back to the leader's start: from x = 20,000 with the
            // leader at 0 this is x = 6,667. The detour then leads to the target a second time.
            through.push_back({(2 * leaderStart.x + c.a.x) / 3, (2 * leaderStart.y + c.a.y) / 3});
            through.push_back(target);
        }
        through.push_back(Midpoint(kReturn, target));
        through.push_back(kReturn);
        ExpectLaidOut(*route, through, c.why);
        // An early flight passes the target twice, and this check accepts the mark on either
        // visit.
        EXPECT_TRUE(Same(route->points[route->mark], target)) << c.why;
        // The profile gets no target: no attack point.
        for (int i = 0; i < route->count; ++i) EXPECT_NE(route->points[i].kind, GATTACK) << c.why << " " << i;
    }
}

TEST_F(EscortRoutes, OffsetStartAgainstAStandingLeader) {
    // A leader speed of 0 never brings the leader to the target: the flight is
    // first; no non-numbers arise.
    const Vec2 target{60000, 10000};
    auto leader = LeaderFrom({0, 10000});
    auto route = NewRoute();
    // The distance over a speed of 0 would be infinite, which is still greater than any finite
    // time, so the double-back is expected just as for a slow leader.
    OffsetStartRoute(*route, *leader, 0.0, {20000, 10000}, kReturn, target, Plane(400, 800, 300), true);
    ExpectFinite(*route, "standing leader");
    ExpectLaidOut(*route,
                  {{20000, 10000}, {40000, 10000}, target, {20000.0 / 3, 10000}, target, Midpoint(kReturn, target),
                   kReturn},
                  "standing leader");
}

TEST_F(EscortRoutes, PropertiesForEverySeed) {
    std::mt19937 world(11);
    std::uniform_real_distribution<double> coordinate(0.0, 150000.0);
    auto leader = LeaderFrom({75000, 0});
    for (unsigned seed = 0; seed < 40; ++seed) {
        const Vec2 a{coordinate(world), coordinate(world)};
        const Vec2 b{coordinate(world), coordinate(world)};
        const Vec2 t{coordinate(world), coordinate(world)};
        // Even seeds take off and odd seeds start in the air, so the offset start's counter keeps
        // growing through the loop.
        const bool takeoff = seed % 2 == 0;
        const std::string why = "seed " + std::to_string(seed);
        auto escort = NewRoute();
        auto torpedo = NewRoute();
        auto offset = NewRoute();
        // The three builders share this one seeding and draw one after the other, so their order
        // is part of the test data.
        CrtSrand(seed);
        EscortRoute(*escort, a, b, t, Plane(450, 4000, 300), true, takeoff);
        TorpedoStrikeRoute(*torpedo, a, b, t, Plane(300, 4000, 50, 2, 3), false, takeoff);
        OffsetStartRoute(*offset, *leader, 300, a, b, t, Plane(450, 4000, 300), takeoff);
        for (const Route* route : {escort.get(), torpedo.get(), offset.get()}) {
            ExpectFinite(*route, why);
            EXPECT_TRUE(Same(route->points[route->mark], t)) << why;
            // The first point is not compared, as it is a for a take-off but a shifted point for
            // an air start.
            EXPECT_TRUE(Same(route->points[route->count - 1], b)) << why;
            // The fighter profile: a derived altitude of 2,000 to 4,000 m,
            // limited after take-off and before landing, never below 50 m.
            for (int i = 1; i + 1 < route->count; ++i) {
                // The loop leaves out both ends because take-off and landing points have altitude
                // 0 and would fail the lower bound.
                EXPECT_GE(route->points[i].altitude, 50.0) << why << " " << i;
                EXPECT_LE(route->points[i].altitude, 4000.0) << why << " " << i;
            }
        }
        // The offset-start route is missing from these two checks because its target stays an
        // ordinary point.
        EXPECT_EQ(escort->points[escort->mark].kind, GATTACK) << why;
        EXPECT_EQ(torpedo->points[torpedo->mark].kind, GATTACK) << why;
    }
}

}  // namespace
