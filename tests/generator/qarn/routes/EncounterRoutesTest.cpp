/*
 * Checks route builders against points, altitudes and numbers of random draws worked out
 * beforehand. A test fills a fresh route from known points, then seeds the same generator again
 * and reads its n-th number to rebuild what the builder must have drawn, so the order of a
 * builder's draws is part of what is tested. The generator is shared state: a seed must be set
 * right before a build whose draws matter. The last two tests give up exact positions and check
 * what has to hold on random worlds and for coinciding points.
 */
#include "qarn/routes/EncounterRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace routecheck;
using testdraws::DrawsMadeBy;
using testdraws::FirstDraw;

// The n-th number (from 1) after CrtSrand(seed).
int Draw(unsigned seed, int n) {
    // Seeding restarts the shared generator, so call this after the build under test, not between
    // its seeding and its draws.
    CrtSrand(seed);
    int r = 0;
    for (int i = 0; i < n; ++i) r = CrtRand();
    return r;
}

// The highest altitude of the route's ordinary points.
double HighestNormfly(const Route& route) {
    // Take-off, landing and attack points are passed over, as their altitudes do not show the
    // route altitude. A route without ordinary points gives 0.
    double high = 0.0;
    for (int i = 0; i < route.count; ++i)
        if (route.points[i].kind == NORMFLY) high = std::max(high, route.points[i].altitude);
    return high;
}

using EncounterRoutes = RouteBuilderTest;

TEST_F(EncounterRoutes, EncounterRouteGolden) {
    // Due east: start, second point, then the landing approach of a runway
    // that also points west-to-east. The approach path is one point 5 km
    // short of the approach point; the route turns onto it (a point 5 km on),
    // then 50 km steps; the approach point once, then the landing point.
    const Vec2 s{10000, 100000}, t{110000, 100000}, f{210000, 100000}, h{214000, 100000};
    // The altitude is the only thing drawn. Seed 1 draws 41 first, which gives (41 % 5 + 8) * 500
    // = 4,500 m; the possible range is 4,000 to 6,000 m.
    for (unsigned seed : {0u, 1u, 3u, 8u, 21u}) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { EncounterRoute(*route, s, t, f, h, Plane(450, 800, 300)); }), 1);
        const std::string why = "seed " + std::to_string(seed);
        // The 5 km point after t is 115,000 and one 50 km step leads to 165,000. The next stop is
        // 205,000, 5 km short of f, because another full step would overshoot it.
        ExpectLaidOut(*route, {s, t, {115000, 100000}, {165000, 100000}, {205000, 100000}, f, h}, why);
        // The list ends with f and h, so f belongs at count - 2; finding it at count - 3 as well
        // would mean the approach was joined on with its first point repeated.
        EXPECT_FALSE(Same(route->points[route->count - 3], f)) << why << ": the approach point once";
        // The altitude handed to the profile, reached where the legs are long.
        EXPECT_EQ(HighestNormfly(*route), (FirstDraw(seed) % 5 + 8) * 500.0) << why;
        EXPECT_EQ(route->points[0].altitude, 1000.0) << why << ": an air start at most 1,000 m";
        for (int i = 0; i < route->count; ++i) EXPECT_NE(route->points[i].kind, GATTACK) << why;
    }
}

TEST_F(EncounterRoutes, VulcherStartsBeyondTheAttackedField) {
    // Airfield along the y axis: the start lies on the negative y axis, 11 to
    // 16 km out; then the climb-out point and home to a field 100 km north.
    const Vec2 a{0, 0}, t{0, 5000}, f{0, 100000}, h{0, 104000};
    // Collects the altitude of each seed, so that the check after the loop can show that all five
    // steps really occur.
    std::set<double> altitudes;
    for (unsigned seed = 0; seed < 30; ++seed) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { VulcherRoute(*route, a, t, f, h, Plane(450, 800, 300)); }), 2);
        // The start distance must be the first draw and the altitude the second. Seed 1 draws 41
        // and so starts 11,041 m out; swapping the two draws would break both expectations.
        const double out = FirstDraw(seed) % 5000 + 11000;
        const std::string why = "seed " + std::to_string(seed);
        ExpectLaidOut(*route, {{0, -out}, t, {0, 10000}, {0, 60000}, {0, 95000}, f, h}, why);
        // Compared exactly: a field lying along the y axis must not push the start sideways by
        // even a rounding remainder.
        EXPECT_EQ(route->points[0].x, 0.0) << why;
        const double altitude = (Draw(seed, 2) % 5 + 1) * 500.0;
        EXPECT_EQ(HighestNormfly(*route), altitude) << why;
        altitudes.insert(altitude);
    }
    EXPECT_EQ(altitudes, (std::set<double>{500, 1000, 1500, 2000, 2500}));
}

TEST_F(EncounterRoutes, RandomSweepLeavesTheMapWithoutARunway) {
    const Vec2 q{100000, 100000};
    const Vec2 f{100000, 50000};
    // From q to f the way leads 50 km south, so 200 km more gives 50,000 - 200,000 = -150,000,
    // well off the map.
    const Vec2 beyond{100000, -150000};  // 200 km past f, seen from q
    struct Case {
        const char* why;
        double distance;
        int draws;
    };
    const Case cases[] = {
        {"distance 30 km: bearing and altitude", 30000, 2},
        {"distance 15 km: taken as it is", 15000, 2},
        {"distance 0: bearing, leg length, altitude", 0, 3},
    };
    for (const Case& c : cases) {
        const unsigned seed = 4;
        auto route = NewRoute();
        // Passing f both as approach point and as landing point is how a caller says that there is
        // no runway.
        EXPECT_EQ(DrawsMadeBy(seed, [&] { RandomSweepRoute(*route, f, f, q, Plane(450, 800, 250), c.distance); }), c.draws)
            << c.why;
        // The first draw turns the direction from q to f by -180 to 179 degrees, so the sweep can
        // come in from any side.
        const Vec2 bearing = RotateVector(f - q, Draw(seed, 1) % 360 - 180);
        // The limit itself counts as long enough, so 15,000 is kept. With distance 0 the second
        // draw gives 15,000 to 19,999 m and moves the altitude to the third draw.
        const double out = c.distance >= 15000 ? c.distance : Draw(seed, 2) % 5000 + 15000;
        const Vec2 start = q + ScaleVector(bearing, out);
        // The second point lies on the same bearing as the start but 10 km from q, so both inbound
        // legs run along one line.
        ExpectLaidOut(*route, {start, q + ScaleVector(bearing, 10000), q, f, beyond}, c.why);
        EXPECT_TRUE(Same(route->points[route->mark], q)) << c.why;
        EXPECT_EQ(route->points[route->mark].kind, GATTACK) << c.why;
        // The attack point takes the 250 given to Plane, not the drawn altitude, which is 1,500 m
        // or more.
        EXPECT_EQ(route->points[route->mark].altitude, 250.0) << c.why;
        // The last-point handling makes the far point the landing point.
        EXPECT_EQ(route->points[route->count - 1].kind, LANDING) << c.why;
        // The altitude is drawn last, so the number of draws is also the position of its draw: 2
        // for a given distance, 3 for distance 0.
        EXPECT_EQ(HighestNormfly(*route), (Draw(seed, c.draws) % 5 + 3) * 500.0) << c.why;
    }
}

TEST_F(EncounterRoutes, RandomSweepLandsAtARunway) {
    const Vec2 q{100000, 100000};
    const Vec2 f{100000, 50000};
    const Vec2 h{104000, 50000};
    // The route comes down from the north while f to h points east, so it has to turn onto the
    // approach. The loop fixes q, f and h and leaves the turning points open.
    for (unsigned seed = 0; seed < 20; ++seed) {
        auto route = NewRoute();
        CrtSrand(seed);
        RandomSweepRoute(*route, f, h, q, Plane(450, 800, 250), 0);
        const std::string why = "seed " + std::to_string(seed);
        ExpectFinite(*route, why);
        EXPECT_TRUE(Same(route->points[route->mark], q)) << why;
        EXPECT_TRUE(Same(route->points[route->count - 2], f)) << why;
        EXPECT_FALSE(Same(route->points[route->count - 3], f)) << why << ": the approach point once";
        EXPECT_TRUE(Same(route->points[route->count - 1], h)) << why;
    }
}

TEST_F(EncounterRoutes, EncounterRouteInitGolden) {
    const Vec2 p[] = {{10000, 10000}, {14000, 10000}, {20000, 10000}, {26000, 10000}, {31000, 10000}};
    auto route = NewRoute();
    // Five given points and a cruise altitude of 800 m leave nothing to draw, so the seed has no
    // influence here.
    EXPECT_EQ(DrawsMadeBy(6, [&] { EncounterRouteInit(*route, p[0], p[1], p[2], p[3], p[4], Plane(450, 800, 300)); }), 0);
    // The cruise altitude, climb-limited after the take-off; no attack point.
    ExpectWaypoints(*route,
                    {
                        {p[0], 0, 0, TAKEOFF},
                        {p[1], 450, 300, NORMFLY},
                        {p[2], 450, 700, NORMFLY},
                        {p[3], 450, 800, NORMFLY},
                        {p[4], 0, 0, LANDING},
                    },
                    "five points");
    // The mark is on the third point even though that point stays an ordinary one; mark and attack
    // kind are separate things.
    EXPECT_EQ(route->mark, 2);

    // Two equal points in a row lose one.
    auto repeated = NewRoute();
    EncounterRouteInit(*repeated, p[0], p[1], p[2], p[2], {29000, 10000}, Plane(450, 800, 300));
    ExpectPositions(*repeated, {p[0], p[1], p[2], {29000, 10000}}, "repeated point");
}

TEST_F(EncounterRoutes, UnitedStatesRoutesFlyLow) {
    const Vec2 a{40000, 30000}, t{44000, 30000}, e{0, 45000};
    struct Case {
        double cruise;
        double altitude;
        // Draws made for the altitude alone; the vulcher route makes one more for its start.
        int passDraws;
    };
    const Case cases[] = {
        {800, 800, 0},    // no draw for the altitude
        {1000, 1000, 0},
        {1500, 1000, 1},  // drawn, then capped at 1,000 m
        {3000, 1000, 1},
    };
    // A drawn altitude that is then capped still uses up its draw. Leaving out that draw would
    // keep the altitudes right but change every number drawn afterwards.
    for (const Case& c : cases) {
        const unsigned seed = 12;
        const std::string why = "cruise " + std::to_string(c.cruise);
        auto pass = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { UsPassRoute(*pass, a, t, e, Plane(520, c.cruise, 300)); }), c.passDraws) << why;
        ExpectWaypoints(*pass, {{a, 520, c.altitude, NORMFLY}, {t, 520, c.altitude, NORMFLY}, {e, 520, c.altitude, NORMFLY}},
                        why + " pass");
        EXPECT_EQ(pass->mark, 2);

        // The start 11 to 16 km west of a, on the line from t; its draw comes
        // after the altitude's.
        auto vulcher = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { UsVulcherRoute(*vulcher, a, t, e, Plane(520, c.cruise, 300)); }),
                  c.passDraws + 1)
            << why;
        // For a cruise of 800 or 1,000 m this is the first draw, for 1,500 and 3,000 m the second.
        // The start then falls between x = 24,001 and x = 29,000.
        const double out = Draw(seed, c.passDraws + 1) % 5000 + 11000;
        ExpectWaypoints(*vulcher,
                        {{{40000 - out, 30000}, 520, c.altitude, NORMFLY},
                         {t, 520, c.altitude, NORMFLY},
                         {e, 520, c.altitude, NORMFLY}},
                        why + " vulchers");
        EXPECT_EQ(vulcher->mark, 2);
    }
}

TEST_F(EncounterRoutes, PropertiesForEverySeed) {
    // The world has its own generator, so making up points uses none of the draws the builders
    // depend on. The seed is fixed, but the standard leaves the distribution's exact numbers to
    // the library.
    std::mt19937 world(17);
    std::uniform_real_distribution<double> coordinate(0.0, 200000.0);
    for (unsigned seed = 0; seed < 40; ++seed) {
        const Vec2 s{coordinate(world), coordinate(world)};
        const Vec2 t{coordinate(world), coordinate(world)};
        const Vec2 f{coordinate(world), coordinate(world)};
        // Every fourth seed has no runway, so the sweep is tried with both kinds of ending.
        const Vec2 h = seed % 4 == 0 ? f : f + Vec2{4000, 0};
        const Vec2 q{coordinate(world), coordinate(world)};
        const Vec2 e{0, coordinate(world)};
        const LoadoutRecord plane = Plane(450, 3000, 200);
        const std::string why = "seed " + std::to_string(seed);
        auto encounter = NewRoute();
        auto vulcher = NewRoute();
        auto sweep = NewRoute();
        auto init = NewRoute();
        auto usVulcher = NewRoute();
        auto usPass = NewRoute();
        // One seeding serves all six builders, each going on where the one before stopped.
        // Changing their order changes the routes that are tested.
        CrtSrand(seed);
        EncounterRoute(*encounter, s, t, f, f + Vec2{4000, 0}, plane);
        VulcherRoute(*vulcher, s, t, f, f + Vec2{4000, 0}, plane);
        // Gives 0, 10 and 20 km in turn, two values below the 15 km limit and one above.
        RandomSweepRoute(*sweep, f, h, q, plane, (seed % 3) * 10000.0);
        EncounterRouteInit(*init, s, t, q, f, f + Vec2{4000, 0}, plane);
        UsVulcherRoute(*usVulcher, s, t, e, plane);
        UsPassRoute(*usPass, s, t, e, plane);
        struct Bound {
            const Route* route;
            double high;
        };
        // The bounds are the largest altitudes possible: (4 + 8) * 500 = 6,000, (4 + 1) * 500 =
        // 2,500 and (4 + 3) * 500 = 3,500, then the cruise altitude of 3,000 and the cap of 1,000
        // for the two US routes.
        for (const Bound& b : {Bound{encounter.get(), 6000}, Bound{vulcher.get(), 2500}, Bound{sweep.get(), 3500},
                               Bound{init.get(), 3000}, Bound{usVulcher.get(), 1000}, Bound{usPass.get(), 1000}}) {
            ExpectFinite(*b.route, why);
            const auto range = AltitudeRange(*b.route);
            EXPECT_GE(range.first, 0.0) << why;
            EXPECT_LE(range.second, b.high) << why;
        }
        EXPECT_TRUE(Same(sweep->points[sweep->mark], q)) << why;
        EXPECT_EQ(sweep->points[sweep->mark].kind, GATTACK) << why;
        // The sweep is left out because without a runway it ends 200 km beyond f.
        for (const Route* landed : {encounter.get(), vulcher.get(), init.get()}) {
            EXPECT_TRUE(Same(landed->points[landed->count - 1], f + Vec2{4000, 0})) << why;
            EXPECT_EQ(landed->points[landed->count - 1].kind, LANDING) << why;
        }
        EXPECT_TRUE(Same(usPass->points[0], s)) << why;
        // Only the end is compared, since the vulcher start is moved out from s by a drawn
        // distance.
        EXPECT_TRUE(Same(usVulcher->points[2], e)) << why;
    }
}

TEST_F(EncounterRoutes, CoincidentPointsGiveNoNonNumbers) {
    // An attacked field whose two points coincide, and a sweep whose home
    // lies on its central point: the directions have no length.
    const Vec2 p{50000, 50000};
    // No seed is set in this test, so it can ask for finite numbers but not for particular
    // positions.
    auto vulcher = NewRoute();
    VulcherRoute(*vulcher, p, p, {90000, 50000}, {94000, 50000}, Plane(450, 800, 300));
    ExpectFinite(*vulcher, "vulchers");
    auto us = NewRoute();
    UsVulcherRoute(*us, p, p, {0, 50000}, Plane(450, 800, 300));
    ExpectFinite(*us, "US vulchers");
    auto sweep = NewRoute();
    RandomSweepRoute(*sweep, p, p, p, Plane(450, 800, 300), 0);
    ExpectFinite(*sweep, "sweep");
}

}  // namespace
