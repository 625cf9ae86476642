/*
 * Builds routes with the patrol, random patrol, one-way attack and random-leg builders and
 * compares them with positions worked out here from Bearing and Out. The random parts are
 * predicted by drawing from the same seed before the builder runs, and DrawsMadeBy pins how many
 * draws a builder makes, since an added draw would shift everything drawn after it. Routes with
 * long legs may hold extra points, so the tests find the target through the route's mark and not
 * by a fixed index. RouteBuilderTest resets the run-wide counts before each test, which the
 * random-leg expectations need.
 */
#include "qarn/routes/PatrolRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"
#include "qarn/routes/RouteChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace routecheck;
using testdraws::DrawsMadeBy;
using testdraws::FirstDraw;

// The patrol point, and the point the flight comes from 30 km north of it.
const Vec2 kPatrol{50000, 50000};
const Vec2 kFrom{50000, 80000};

// The direction of `from - to` turned by `degrees`, as a unit vector.
Vec2 Bearing(Vec2 from, Vec2 to, double degrees) {
    // The two points must differ: equal ones give a zero vector, and the division by its length
    // below yields NaN.
    const Vec2 d = from - to;
    const double a = degrees * 0.017453292519943295;
    // A counter-clockwise turn with x to the east and y to the north. For kFrom, kPatrol and 200
    // degrees, d is (0, 30000) and the unit result is about (0.342, -0.940).
    const Vec2 r{d.x * std::cos(a) - d.y * std::sin(a), d.y * std::cos(a) + d.x * std::sin(a)};
    const double l = std::sqrt(r.x * r.x + r.y * r.y);
    return {r.x / l, r.y / l};
}

Vec2 Out(Vec2 from, Vec2 unit, double length) { return {from.x + unit.x * length, from.y + unit.y * length}; }

using PatrolRoutes = RouteBuilderTest;

TEST_F(PatrolRoutes, PatrolApproachesFromTheFarSide) {
    // 200 degrees from the way to the point it comes from: south, a little
    // east. Position n moves the start 2 km further out.
    const Vec2 away = Bearing(kFrom, kPatrol, 200.0);
    EXPECT_LT(away.y, -0.9);
    EXPECT_GT(away.x, 0.3);
    struct Case {
        double cruise;
        int n;
        double altitude;
    };
    const Case cases[] = {
        {300, 0, 300}, {300, 1, 325}, {300, 2, 350},  // up to 300 m: 25 m per position
        {301, 0, 301}, {301, 1, 601},                 // above: 300 m per position
        {700, 2, 1300},
    };
    for (const Case& c : cases) {
        const std::string why = "cruise " + std::to_string(c.cruise) + " n=" + std::to_string(c.n);
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(3, [&] { PatrolRoute(*route, kFrom, c.n, kPatrol, Plane(400, c.cruise, 200)); }), 0) << why;
        // For n = 2 the start lies 24 km out, so its 14 km leg to the 10 km point may be cut, as
        // may the 30 km leg home. ExpectLaidOut accepts such points as long as they lie on the
        // leg.
        ExpectLaidOut(*route, {Out(kPatrol, away, 20000 + 2000 * c.n), Out(kPatrol, away, 10000), kPatrol, kFrom}, why);
        EXPECT_TRUE(Same(route->points[route->mark], kPatrol)) << why;
        EXPECT_EQ(route->points[route->mark].kind, GATTACK) << why;
        EXPECT_EQ(route->points[route->mark].altitude, c.altitude) << why;
        EXPECT_EQ(route->points[route->count - 1].kind, LANDING) << why;
    }
}

TEST_F(PatrolRoutes, RandomPatrolStartsOnADrawnBearing) {
    const Vec2 extra{70000, 60000};
    for (unsigned seed : {0u, 1u, 2u, 17u, 99u}) {
        // Whole degrees from -180 to 179. Seed 0 draws 38 first, which gives -142.
        const double angle = FirstDraw(seed) % 360 - 180;
        const Vec2 start = Out(kPatrol, Bearing(kFrom, kPatrol, angle), 10000);
        const std::string why = "seed " + std::to_string(seed);

        auto plain = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { RandomPatrolRoute(*plain, kFrom, kPatrol, Plane(400, 700, 200)); }), 1) << why;
        ExpectLaidOut(*plain, {start, kPatrol, kFrom}, why);
        EXPECT_TRUE(Same(plain->points[plain->mark], kPatrol)) << why;
        // The comparison is exact: 700 + 300 = 1,000.
        EXPECT_EQ(plain->points[plain->mark].altitude, 1000.0) << why << ": 300 m above the cruise altitude";

        auto target = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { RandomPatrolRouteTarget(*target, kFrom, extra, kPatrol, Plane(400, 700, 200)); }),
                  1)
            << why;
        ExpectLaidOut(*target, {start, kPatrol, extra, kFrom}, why + " with its further point");
        // The further point comes after the patrol point, so the mark must not move to it.
        EXPECT_TRUE(Same(target->points[target->mark], kPatrol)) << why;
    }
}

TEST_F(PatrolRoutes, OneWayAttackGoldens) {
    // In the air: the bearing (0 to 9 degrees) first, then the distance.
    const unsigned seed = 5;
    CrtSrand(seed);
    // The two draws stand in separate statements because their order matters: swapped, the same
    // seed would give another bearing and another distance.
    const double angle = CrtRand() % 10;
    const double length = CrtRand() % 20000 + 40000;
    auto air = NewRoute();
    EXPECT_EQ(DrawsMadeBy(seed, [&] { OneWayAttackRoute(*air, kFrom, kPatrol, Plane(380, 1500, 600), false); }), 2);
    // ExpectWaypoints also compares the count, so the run in of 40 km or more must stay one uncut
    // leg. The target is flown at 100 m, not at the loadout's attack altitude of 600 m.
    ExpectWaypoints(*air,
                    {
                        {Out(kPatrol, Bearing(kFrom, kPatrol, angle), length), 380, 1500, NORMFLY},
                        {kPatrol, 380, 100, GATTACK},
                    },
                    "air start");
    EXPECT_EQ(air->mark, 1);

    // Taking off: no draw; two thirds of the way, then onto the target.
    auto deck = NewRoute();
    EXPECT_EQ(DrawsMadeBy(seed, [&] { OneWayAttackRoute(*deck, kFrom, kPatrol, Plane(380, 1500, 600), true); }), 0);
    // The middle point counts the target twice and the start once: y = (50000 + 50000 + 80000) / 3
    // = 60000, which is 20 km along the 30 km way.
    ExpectWaypoints(*deck,
                    {
                        {kFrom, 0, 0, TAKEOFF},
                        {{50000, (50000.0 + 50000 + 80000) * 0.3333333333333333}, 380, 1500, NORMFLY},
                        {kPatrol, 380, 100, GATTACK},
                    },
                    "take-off");
    EXPECT_EQ(deck->mark, 2);
}

TEST_F(PatrolRoutes, OneWayAttackStartsFortyToSixtyKilometresOut) {
    for (unsigned seed = 0; seed < 60; ++seed) {
        auto route = NewRoute();
        CrtSrand(seed);
        OneWayAttackRoute(*route, kFrom, kPatrol, Plane(380, 1500, 600), false);
        const double d = Distance(route->points[0], kPatrol);
        EXPECT_GE(d, 40000.0 - 1e-6) << seed;
        EXPECT_LE(d, 59999.0 + 1e-6) << seed;
        // Within 9 degrees of the line towards the point it comes from.
        const Vec2 off = Vec2(route->points[0]) - kPatrol;
        // Measured from north, positive counter-clockwise, to match Bearing. This works only
        // because kFrom lies due north of kPatrol.
        const double degrees = std::atan2(-off.x, off.y) * 57.29577951308232;
        EXPECT_GE(degrees, -1e-9) << seed;
        EXPECT_LE(degrees, 9.0 + 1e-9) << seed;
        EXPECT_EQ(route->count, 2);
    }
}

TEST_F(PatrolRoutes, RandomLegsStartFurtherOutAndHigherEachCall) {
    const Vec2 e1{60000, 60000};
    const Vec2 e2{70000, 50000};
    struct Call {
        double distance;
        double start;  // from the patrol point, before the run's added kilometres
    };
    // Distances below 15 km are raised to 15 km, longer ones are kept. With the added kilometres
    // the three starts lie 15, 16 and 42 km out.
    const Call calls[] = {{8000, 15000}, {14999, 15000}, {40000, 40000}};
    // The calls must run in this order within one test, because k stands for the number of earlier
    // RandomLegRoute calls in the run.
    for (int k = 0; k < 3; ++k) {
        const unsigned seed = 20 + k;
        const double angle = FirstDraw(seed) % 360 - 180;
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { RandomLegRoute(*route, e1, e2, kPatrol, Plane(400, 300, 200), calls[k].distance); }),
                  1);
        // The run's k-th call: k km further out.
        const double out = calls[k].start + 1000.0 * k;
        // The bearing is taken from e2, the last point of the route, not from e1, which is flown
        // to first after the patrol point.
        ExpectLaidOut(*route, {Out(kPatrol, Bearing(e2, kPatrol, angle), out), kPatrol, e1, e2}, "call " + std::to_string(k));
        EXPECT_TRUE(Same(route->points[route->mark], kPatrol));
        // The profile gets no target, and 300 m more per earlier call.
        EXPECT_EQ(route->points[route->mark].kind, NORMFLY);
        EXPECT_EQ(route->points[route->mark].altitude, 300.0 + 300.0 * k) << k;
    }
    EXPECT_EQ(RouteCounts().RandomLegCounter, 3);
}

TEST_F(PatrolRoutes, PropertiesForEverySeed) {
    // A generator of its own for the map points, so that choosing them takes nothing from the
    // sequence CrtSrand starts.
    std::mt19937 world(13);
    std::uniform_real_distribution<double> coordinate(0.0, 150000.0);
    for (unsigned seed = 0; seed < 40; ++seed) {
        // Braces fix the order of evaluation, so x is drawn before y.
        const Vec2 p{coordinate(world), coordinate(world)};
        const Vec2 q{coordinate(world), coordinate(world)};
        const Vec2 r{coordinate(world), coordinate(world)};
        const LoadoutRecord plane = Plane(400, 1200, 300);
        const std::string why = "seed " + std::to_string(seed);
        auto patrol = NewRoute();
        auto random = NewRoute();
        auto withTarget = NewRoute();
        auto oneWay = NewRoute();
        auto leg = NewRoute();
        CrtSrand(seed);
        PatrolRoute(*patrol, p, static_cast<int>(seed % 2), q, plane);
        RandomPatrolRoute(*random, p, q, plane);
        RandomPatrolRouteTarget(*withTarget, p, r, q, plane);
        OneWayAttackRoute(*oneWay, p, q, plane, seed % 3 == 0);
        // From 0 to 39 km, so the seeds cover both sides of the 15 km minimum.
        RandomLegRoute(*leg, r, p, q, plane, seed * 1000.0);
        for (const Route* route : {patrol.get(), random.get(), withTarget.get(), oneWay.get(), leg.get()}) {
            ExpectFinite(*route, why);
            EXPECT_TRUE(Same(route->points[route->mark], q)) << why;
            const auto range = AltitudeRange(*route);
            EXPECT_GE(range.first, 0.0) << why;
        }
        for (const Route* route : {patrol.get(), random.get(), withTarget.get()}) {
            EXPECT_EQ(route->points[route->mark].kind, GATTACK) << why;
            // 1,500 is the cruise altitude of 1,200 plus one step of 300; PatrolRoute gets no
            // position above 1 here. The random leg is left out because it climbs with each
            // earlier call.
            EXPECT_LE(AltitudeRange(*route).second, 1500.0) << why;
            EXPECT_TRUE(Same(route->points[route->count - 1], p)) << why;
        }
        EXPECT_EQ(oneWay->points[oneWay->mark].kind, GATTACK) << why;
        EXPECT_EQ(oneWay->points[oneWay->mark].altitude, 100.0) << why;
        EXPECT_EQ(oneWay->mark, oneWay->count - 1) << why << ": no way back";
    }
}

}  // namespace
