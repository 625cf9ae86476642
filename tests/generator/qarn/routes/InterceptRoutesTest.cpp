/*
 * Checks the builders that bring a flight to a meeting point m with a reference flight and then
 * home. How far the interceptor could fly while the reference covers its distance is compared with
 * the interceptor's own gap to m; a surplus is used up in triangular holding laps, or in a single
 * detour for ThirdPointRoute. The tests fix the lap count, the outbound shape, the altitudes, the
 * mark and the stop when the laps do not fit. FortInterceptRoute also moves its start with each
 * call through a run counter, so the order of its calls matters.
 */
#include "qarn/routes/InterceptRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteChecks.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace routecheck;
using testdraws::DrawsMadeBy;

// The meeting point, and a destination whose approach point lies 7 km from it.
const Vec2 kMeet{100000, 50000};
const Vec2 kNearApproach{105000, 55000};
const Vec2 kNearLanding{110000, 55000};

// A reference flight starting `distance` north of the meeting point.
std::unique_ptr<Route> ReferenceAt(double distance) {
    auto reference = NewRoute();
    reference->count = 2;
    // Only point 0 is placed; its distance to m is the one the lap tables are worked from.
    CopyPoint(reference->points[0], kMeet + Vec2{0, distance});
    return reference;
}

int Occurrences(const Route& route, Vec2 p) {
    int n = 0;
    for (int i = 0; i < route.count; ++i) n += Same(route.points[i], p) ? 1 : 0;
    return n;
}

int FirstAt(const Route& route, Vec2 p) {
    for (int i = 0; i < route.count; ++i)
        if (Same(route.points[i], p)) return i;
    // Matches no valid mark, so a route that misses the point fails the comparison.
    return -1;
}

using InterceptRoutes = RouteBuilderTest;

TEST_F(InterceptRoutes, HoldingLapsBySurplus) {
    // The climb-out point 5 km short of m; both flights at the same speed, so
    // the surplus is the reference's distance less 5 km.
    const Vec2 s{91000, 50000};
    const Vec2 t{95000, 50000};
    // The triangle on the reference's side of m: 10 km north, then 120
    // degrees on.
    const Vec2 a{100000, 60000};
    // The sides m to a and a to b are 10 km each, and the 120 degree turn makes the way back to m
    // the same length, so a lap closes.
    const Vec2 b = a + RotateVector(Vec2{0, 10000}, 120.0);
    struct Case {
        double referenceDistance;
        int laps;
    };
    // With a surplus of zero or less there are no laps; otherwise there is one, plus one for each
    // full 20 km. For 45,000 m the surplus is 45000 - 5000 = 40,000 m, giving 1 + 2 = 3 laps,
    // while 24,999 m leaves 19,999 m and gives 1.
    const Case cases[] = {
        {5000, 0},    // reach equal to the gap: not early
        {24999, 1},   // 19,999 m surplus
        {25000, 2},   // 20,000 m
        {45000, 3},   // 40,000 m
        {205000, 11}, // ten full 20 km
    };
    for (const Case& c : cases) {
        auto reference = ReferenceAt(c.referenceDistance);
        auto route = NewRoute();
        InterceptRoute(*route, *reference, 450, s, t, kNearApproach, kNearLanding, kMeet, Plane(450, 800, 300), false);
        const std::string why = "reference " + std::to_string(c.referenceDistance);
        std::vector<Vec2> through = {s, t, kMeet};
        // Each lap adds three points and ends on m again, hence laps + 1 visits to m in all. The 5
        // km gap is below 10 km, so no turning point comes between t and m.
        for (int lap = 0; lap < c.laps; ++lap) through.insert(through.end(), {a, b, kMeet});
        through.insert(through.end(), {kNearApproach, kNearLanding});
        ExpectLaidOut(*route, through, why);
        EXPECT_EQ(Occurrences(*route, a), c.laps) << why;
        EXPECT_EQ(Occurrences(*route, kMeet), c.laps + 1) << why;
        EXPECT_EQ(route->mark, FirstAt(*route, kMeet)) << why << ": the mark is the first arrival";
    }
}

TEST_F(InterceptRoutes, OutboundGolden) {
    // Climb-out point exactly 10 km from m: the turning leg (a point 4 km on,
    // then straight onto m). Take-off; the climb is limited to 300 and 600 m
    // over the 4 km legs.
    const Vec2 s{86000, 50000};
    const Vec2 t{90000, 50000};
    auto reference = ReferenceAt(5000);
    auto route = NewRoute();
    // The route involves no chance: the expected number of draws is 0.
    EXPECT_EQ(DrawsMadeBy(3,
                          [&] {
                              InterceptRoute(*route, *reference, 450, s, t, kNearApproach, kNearLanding, kMeet,
                                             Plane(450, 800, 300), false);
                          }),
              0);
    // The climb gains 300 m over each 4 km leg. The remaining 6 km to m would allow 450 m more,
    // but the plane's altitude of 800 caps it. The reference's 5 km is less than the 10 km gap, so
    // no lap is added.
    ExpectWaypoints(*route,
                    {
                        {s, 0, 0, TAKEOFF},
                        {t, 450, 300, NORMFLY},
                        {{94000, 50000}, 450, 600, NORMFLY},
                        {kMeet, 450, 800, NORMFLY},
                        {kNearApproach, 450, 800, NORMFLY},
                        {kNearLanding, 0, 0, LANDING},
                    },
                    "10 km");
    EXPECT_EQ(route->mark, 3);

    // 9,999.9 m: m follows the climb-out point; the target flag makes it the
    // ground-attack point.
    auto straight = NewRoute();
    // Moving both points by 0.1 m puts the gap just under the limit. Without the turning point, m
    // moves up from index 3 to 2, and the mark with it; as an attack point it takes the plane's
    // 300 m.
    InterceptRoute(*straight, *reference, 450, s + Vec2{0.1, 0}, t + Vec2{0.1, 0}, kNearApproach, kNearLanding, kMeet,
                   Plane(450, 800, 300), true);
    ExpectPositions(*straight, {s + Vec2{0.1, 0}, t + Vec2{0.1, 0}, kMeet, kNearApproach, kNearLanding}, "9,999.9 m");
    EXPECT_EQ(straight->mark, 2);
    EXPECT_EQ(straight->points[2].kind, GATTACK);
    EXPECT_EQ(straight->points[2].altitude, 300.0);
}

TEST_F(InterceptRoutes, FarApproachLandsLinedUp) {
    const Vec2 s{60000, 50000};
    const Vec2 t{64000, 50000};
    const Vec2 approach{100000, 20000};
    const Vec2 landing{104000, 20000};
    // The gap from t is 36 km, so 5 km gives no laps and 70 km leaves a surplus of 34 km, two
    // laps. The number of points therefore differs, which is why the checks below count back from
    // the end.
    for (double referenceDistance : {5000.0, 70000.0}) {
        auto reference = ReferenceAt(referenceDistance);
        auto route = NewRoute();
        InterceptRoute(*route, *reference, 450, s, t, approach, landing, kMeet, Plane(450, 800, 300), false);
        const std::string why = "reference " + std::to_string(referenceDistance);
        ExpectFinite(*route, why);
        EXPECT_TRUE(Same(route->points[route->mark], kMeet)) << why;
        EXPECT_TRUE(Same(route->points[route->count - 2], approach)) << why;
        EXPECT_FALSE(Same(route->points[route->count - 3], approach)) << why << ": the approach point once";
        EXPECT_TRUE(Same(route->points[route->count - 1], landing)) << why;
        EXPECT_EQ(route->points[route->count - 1].kind, LANDING) << why;
    }
}

TEST_F(InterceptRoutes, FortInterceptMovesEachStartAlongX) {
    const Vec2 s{86000, 50000};
    const Vec2 t{90000, 50000};
    auto reference = ReferenceAt(5000);
    auto first = NewRoute();
    auto second = NewRoute();
    // The expected altitude of 400 at the approach point is 0.08 * 5000, the most that can still
    // be lost before landing. From m, 7 km further back, the limit lies above the 600 asked for,
    // so that point stays at 600.
    FortInterceptRoute(*first, *reference, 450, s, t, kNearApproach, kNearLanding, kMeet, Plane(450, 800, 300), 600);
    // Identical arguments; only the run counter separates this route from the first.
    FortInterceptRoute(*second, *reference, 450, s, t, kNearApproach, kNearLanding, kMeet, Plane(450, 800, 300), 600);
    EXPECT_EQ(RouteCounts().FortInterceptCounter, 2);
    // The run's first starts on s and t, the second 1,000 m on.
    const double shift = 0.0;
    // The intercept profile: one altitude, the descent to the landing point
    // limited to 0.08 (400 m over the last 5 km).
    ExpectWaypoints(*first,
                    {
                        {s + Vec2{shift, 0}, 450, 600, NORMFLY},
                        {t + Vec2{shift, 0}, 450, 600, NORMFLY},
                        {t + Vec2{shift + 4000, 0}, 450, 600, NORMFLY},
                        {kMeet, 450, 600, NORMFLY},
                        {kNearApproach, 450, 400, NORMFLY},
                        {kNearLanding, 0, 0, LANDING},
                    },
                    "first");
    ASSERT_EQ(second->count, first->count);
    EXPECT_EQ(second->points[0].x, first->points[0].x + 1000);
    EXPECT_EQ(second->points[1].x, first->points[1].x + 1000);
    EXPECT_EQ(second->points[0].y, first->points[0].y);
    EXPECT_EQ(second->mark, first->mark);
    // From the first arrival at m onward the shift must leave no trace.
    for (int i = first->mark; i < first->count; ++i) EXPECT_TRUE(Same(second->points[i], first->points[i])) << i;
}

TEST_F(InterceptRoutes, FortInterceptKeepsTheUnshiftedDecisions) {
    // Laps and the outbound choice come from the unshifted points: a shift
    // that brings the climb-out point within 10 km of m changes neither.
    const Vec2 s{80000, 50000};
    const Vec2 t{84000, 50000};
    auto reference = ReferenceAt(40000);
    const Vec2 a{100000, 60000};
    for (int k = 0; k < 3; ++k) {
        auto route = NewRoute();
        FortInterceptRoute(*route, *reference, 450, s, t, kNearApproach, kNearLanding, kMeet, Plane(450, 800, 300),
                           800);
        // 40 km against a 16 km gap: 24 km surplus, two laps.
        EXPECT_EQ(Occurrences(*route, a), 2) << k;
        EXPECT_TRUE(Same(route->points[route->mark], kMeet)) << k;
    }
}

TEST_F(InterceptRoutes, ThirdPointRouteGoldens) {
    const Vec2 m{50000, 50000};
    const Vec2 s{38000, 50000};  // 12 km from m
    const Vec2 t{42000, 50000};  // 8 km
    const Vec2 e{50000, 58000};
    struct Case {
        const char* why;
        double referenceY;
        std::vector<Point> points;
        int mark;
    };
    // The detour point is the centroid of the reference's start, taken twice, and s: (46000,
    // 58666.67) here. It is multiplied by a rounded third, which can differ from a division by 3
    // in the last digits.
    const Vec2 third{(50000.0 + 50000 + 38000) * 0.3333333333333333, (63000.0 + 63000 + 50000) * 0.3333333333333333};
    // At equal speeds the reach is the reference's distance to m: 10 km is below the 12 km from s,
    // 13 km is above it. When early, the route goes m, third, m, and the mark is the second
    // arrival, index 4, unlike the holding laps, where it is the first.
    const Case cases[] = {
        // Reach 10 km: more than the 8 km from t, but the test measures from s.
        {"reach 10 km: not early",
         60000,
         {{s, 0, 0, TAKEOFF}, {t, 450, 300, NORMFLY}, {m, 450, 600, NORMFLY}, {e, 0, 0, LANDING}},
         2},
        {"reach 13 km: early",
         63000,
         {{s, 0, 0, TAKEOFF},
          {t, 450, 300, NORMFLY},
          {m, 450, 600, NORMFLY},
          {third, 450, 600, NORMFLY},
          {m, 450, 600, NORMFLY},
          {e, 0, 0, LANDING}},
         4},
    };
    for (const Case& c : cases) {
        auto reference = NewRoute();
        reference->count = 1;
        CopyPoint(reference->points[0], {50000, c.referenceY});
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(2, [&] { ThirdPointRoute(*route, *reference, 450, 600, s, t, e, m, Plane(450, 2500, 300)); }),
                  0)
            << c.why;
        ExpectWaypoints(*route, c.points, c.why);
        EXPECT_EQ(route->mark, c.mark) << c.why;
    }
}

TEST_F(InterceptRoutes, LapsThatDoNotFitStopTheRun) {
    const Vec2 s{91000, 50000};
    const Vec2 t{95000, 50000};
    struct Case {
        const char* why;
        double referenceSpeed;
        bool fort;
        const char* message;
    };
    // The reach is the reference's distance scaled by the speed ratio. At 4.5 against 450, 300 km
    // become 30,000 km, or 1,500 laps of three points each, far more than a route holds. At speed
    // 0 the reference never arrives, so no finite number of laps would do.
    const Case cases[] = {
        {"a standing reference never arrives", 0.0, false, "Error in Route:InterceptRoute\n"},
        {"an interceptor 100 times faster", 4.5, false, "Error in Route:InterceptRoute\n"},
        {"the heavy-bomber interceptor names itself", 0.0, true, "Error in Route:FortInterceptRoute\n"},
    };
    auto reference = ReferenceAt(300000);
    for (const Case& c : cases) {
        auto route = NewRoute();
        UX7_EXPECT_EXIT(
            {
                if (c.fort) {
                    FortInterceptRoute(*route, *reference, c.referenceSpeed, s, t, kNearApproach, kNearLanding, kMeet,
                                       Plane(450, 800, 300), 600);
                } else {
                    InterceptRoute(*route, *reference, c.referenceSpeed, s, t, kNearApproach, kNearLanding, kMeet,
                                   Plane(450, 800, 300), false);
                }
            },
            ::testing::ExitedWithCode(1), "")
            << c.why;
        // The message names the function that was called, so the two entry points can be told
        // apart in the log.
        EXPECT_EQ(Lf(dir.Read("QarnERROR.log")), c.message) << c.why;
    }
    // 3,000 km of surplus: 151 laps, 453 points, still fit.
    auto route = NewRoute();
    // The temporary reference lives until the end of this statement, long enough for the call. The
    // surplus is 3005000 - 5000 = 3,000,000 m, so 1 + 150 laps; with s, t, the first m, the
    // approach and the landing the route has 458 points.
    InterceptRoute(*route, *ReferenceAt(3005000), 450, s, t, kNearApproach, kNearLanding, kMeet, Plane(450, 800, 300),
                   false);
    EXPECT_EQ(Occurrences(*route, {100000, 60000}), 151);
    EXPECT_LE(route->count, kRouteCapacity);
}

TEST_F(InterceptRoutes, PropertiesForEverySeed) {
    std::mt19937 world(5);
    std::uniform_real_distribution<double> coordinate(0.0, 150000.0);
    // The generator is seeded once, outside the loop, so each pass gets new coordinates and a
    // failure on one seed can be reproduced only by running the passes before it.
    for (unsigned seed = 0; seed < 40; ++seed) {
        const Vec2 s{coordinate(world), coordinate(world)};
        const Vec2 t = s + Vec2{3000, 2000};
        const Vec2 f{coordinate(world), coordinate(world)};
        const Vec2 h = f + Vec2{0, 4000};
        const Vec2 m{coordinate(world), coordinate(world)};
        auto reference = NewRoute();
        reference->count = 1;
        // Even across the full diagonal of 212 km, scaled by 450 / 300 to 318 km, there are at
        // most 16 laps, so none of these routes can run out of room.
        CopyPoint(reference->points[0], {coordinate(world), coordinate(world)});
        const std::string why = "seed " + std::to_string(seed);

        auto intercept = NewRoute();
        auto fort = NewRoute();
        auto third = NewRoute();
        CrtSrand(seed);
        InterceptRoute(*intercept, *reference, 300, s, t, f, h, m, Plane(450, 3000, 200), true);
        // The start moves on with every pass, but the points checked below lie at or after m,
        // which the shift leaves alone.
        FortInterceptRoute(*fort, *reference, 300, s, t, f, h, m, Plane(450, 3000, 200), 2500);
        ThirdPointRoute(*third, *reference, 300, 2500, s, t, h, m, Plane(450, 3000, 200));
        for (const Route* route : {intercept.get(), fort.get(), third.get()}) {
            ExpectFinite(*route, why);
            EXPECT_TRUE(Same(route->points[route->mark], m)) << why;
            EXPECT_TRUE(Same(route->points[route->count - 1], h)) << why;
            EXPECT_EQ(route->points[route->count - 1].kind, LANDING) << why;
            const auto range = AltitudeRange(*route);
            EXPECT_GE(range.first, 0.0) << why;
            // The ceiling is the plane's 3000, which also covers the 2500 asked of the other two
            // routes.
            EXPECT_LE(range.second, 3000.0) << why;
        }
        EXPECT_EQ(intercept->points[intercept->mark].kind, GATTACK) << why;
        EXPECT_EQ(intercept->points[intercept->mark].altitude, 200.0) << why;
        // Not asked of the third route, which is never given f and lands straight from m.
        EXPECT_TRUE(Same(intercept->points[intercept->count - 2], f)) << why;
        EXPECT_TRUE(Same(fort->points[fort->count - 2], f)) << why;
    }
}

}  // namespace
