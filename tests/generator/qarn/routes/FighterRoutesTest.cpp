#include "qarn/routes/FighterRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"
#include "qarn/routes/RouteChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace {

using namespace routecheck;
using testdraws::DrawsMadeBy;
using testdraws::FirstDraw;

// A small world along y = 10,000: the start 30 km west of the target.
const Vec2 kStart{10000, 10000};
const Vec2 kTarget{40000, 10000};
const Vec2 kNearReturn{50000, 10000};  // 10 km beyond the target
const Vec2 kFarReturn{40000, 60000};   // 50 km north of it

using FighterRoutes = RouteBuilderTest;

// A route from a with the return point b, and the positions it must have.
struct Case {
    const char* why;
    Vec2 a, b;
    bool attack;
    std::vector<Vec2> positions;
};

TEST_F(FighterRoutes, AirMainRouteGoldenLists) {
    // The turn home from the target: the return point lies 90 degrees off the
    // heading, within the 120-degree limit, so one point 5 km towards it.
    const Case cases[] = {
        {"near return", kStart, kNearReturn, true, {kStart, {20000, 10000}, kTarget, kNearReturn, {150000, 10000}}},
        {"far return",
         kStart,
         kFarReturn,
         false,
         {kStart, {20000, 10000}, kTarget, {40000, 15000}, kFarReturn, {40000, 160000}}},
        {"start 12 km out: the midpoint", {28000, 10000}, kNearReturn, true,
         {{28000, 10000}, {34000, 10000}, kTarget, kNearReturn, {150000, 10000}}},
    };
    // Seed 1 draws 41: a cruise altitude of 3,000 m gives 1,500 + 500 x (41
    // mod 4) = 2,000 m; the attack point flies at the cruise altitude.
    ASSERT_EQ(FirstDraw(1), 41);
    for (const Case& c : cases) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(1, [&] { AirMainRoute(*route, c.a, c.b, kTarget, Plane(450, 3000, 400), c.attack); }), 1)
            << c.why;
        ExpectPositions(*route, c.positions, c.why);
        EXPECT_EQ(route->mark, 2) << c.why;
        for (int i = 0; i < route->count; ++i) {
            const bool attackPoint = c.attack && i == 2;
            EXPECT_EQ(route->points[i].kind, attackPoint ? GATTACK : NORMFLY) << c.why << " " << i;
            EXPECT_EQ(route->points[i].altitude, attackPoint ? 3000.0 : 2000.0) << c.why << " " << i;
            EXPECT_EQ(route->points[i].speed, 450.0) << c.why << " " << i;
        }
    }
}

TEST_F(FighterRoutes, RouteAltitudeFromTheCruiseAltitude) {
    struct Case {
        double cruise;
        int draws;
        std::set<double> altitudes;  // every value the draws can give
    };
    const Case cases[] = {
        {800, 0, {800}},
        {1000, 0, {1000}},
        {1500, 1, {1000, 1500}},
        {2000, 1, {1000, 1500, 2000}},
        {3000, 1, {1500, 2000, 2500, 3000}},
        {5000, 1, {2500, 3000, 3500, 4000, 4500, 5000}},
    };
    for (const Case& c : cases) {
        std::set<double> seen;
        for (unsigned seed = 0; seed < 60; ++seed) {
            auto route = NewRoute();
            const int draws = DrawsMadeBy(
                seed, [&] { AirMainRoute(*route, kStart, kNearReturn, kTarget, Plane(450, c.cruise, 300), false); });
            EXPECT_EQ(draws, c.draws) << c.cruise;
            seen.insert(route->points[1].altitude);
            for (int i = 0; i < route->count; ++i) EXPECT_EQ(route->points[i].altitude, route->points[1].altitude);
        }
        EXPECT_EQ(seen, c.altitudes) << c.cruise;
    }
}

TEST_F(FighterRoutes, BeyondGoesAsFarPastTheTarget) {
    // 10 km short of the target, the mirror point 10 km past it.
    auto nearRoute = NewRoute();
    AirMainRouteBeyond(*nearRoute, kStart, {40000, 20000}, kTarget, Plane(450, 800, 300), true);
    ExpectPositions(*nearRoute, {kStart, {30000, 10000}, kTarget, {50000, 10000}, {40000, 20000}, {40000, 120000}},
                    "return 10 km from the target");
    EXPECT_EQ(nearRoute->mark, 2);
    EXPECT_EQ(nearRoute->points[2].kind, GATTACK);

    // Far return: the turn starts on the heading target -> mirror point.
    auto farRoute = NewRoute();
    AirMainRouteBeyond(*farRoute, kStart, kFarReturn, kTarget, Plane(450, 800, 300), false);
    const Vec2 toReturn{-10000, 50000};
    const double length = std::sqrt(10000.0 * 10000.0 + 50000.0 * 50000.0);
    const Vec2 turn{50000 + toReturn.x / length * 5000, 10000 + 5000 * (toReturn.y / length)};
    ExpectPositions(*farRoute, {kStart, {30000, 10000}, kTarget, {50000, 10000}, turn, kFarReturn, {40000, 160000}},
                    "far return");
    EXPECT_EQ(farRoute->points[2].kind, NORMFLY);

    // A start within 15 km: the midpoint, and its mirror.
    auto close = NewRoute();
    AirMainRouteBeyond(*close, {30000, 10000}, {40000, 20000}, kTarget, Plane(450, 800, 300), true);
    ExpectPositions(*close, {{30000, 10000}, {35000, 10000}, kTarget, {45000, 10000}, {40000, 20000}, {40000, 120000}},
                    "midpoint");
}

TEST_F(FighterRoutes, BeyondAltitudeIsHighOrMiddling) {
    // A first draw divisible by 4 gives 8,500 m and no second draw; otherwise
    // the second draw gives 4,000 to 6,000 m. Every point flies it, the
    // attack point included.
    std::set<double> middling;
    int high = 0;
    for (unsigned seed = 0; seed < 80; ++seed) {
        auto route = NewRoute();
        const int draws = DrawsMadeBy(
            seed, [&] { AirMainRouteBeyond(*route, kStart, kNearReturn, kTarget, Plane(450, 800, 300), true); });
        const double altitude = route->points[0].altitude;
        if (FirstDraw(seed) % 4 == 0) {
            EXPECT_EQ(draws, 1) << seed;
            EXPECT_EQ(altitude, 8500.0) << seed;
            ++high;
        } else {
            EXPECT_EQ(draws, 2) << seed;
            middling.insert(altitude);
        }
        for (int i = 0; i < route->count; ++i) EXPECT_EQ(route->points[i].altitude, altitude) << seed << " " << i;
    }
    EXPECT_GT(high, 0);
    EXPECT_EQ(middling, (std::set<double>{4000, 4500, 5000, 5500, 6000}));
}

TEST_F(FighterRoutes, OffsetStartFliesStraightAtTheTarget) {
    auto nearRoute = NewRoute();
    AirMainRouteOffsetStart(*nearRoute, kStart, kNearReturn, kTarget, Plane(450, 800, 300), true);
    ExpectPositions(*nearRoute, {{10300, 10300}, kTarget, kNearReturn, kNearReturn, {150000, 10000}},
                    "near return: the return point twice");
    EXPECT_EQ(nearRoute->mark, 1);
    for (int i = 0; i < nearRoute->count; ++i) {
        EXPECT_EQ(nearRoute->points[i].kind, i == 1 ? GATTACK : NORMFLY) << i;
        EXPECT_EQ(nearRoute->points[i].altitude, 800.0) << "the attack point flies the route altitude too";
    }

    // Far: the turn from the heading start -> target.
    auto farRoute = NewRoute();
    AirMainRouteOffsetStart(*farRoute, kStart, kFarReturn, kTarget, Plane(450, 800, 300), false);
    ExpectPositions(*farRoute, {{10300, 10300}, kTarget, {40000, 15000}, kFarReturn, {40000, 160000}}, "far return");
    EXPECT_EQ(farRoute->points[1].kind, NORMFLY);

    // The altitude is drawn before anything else.
    auto drawn = NewRoute();
    EXPECT_EQ(DrawsMadeBy(1, [&] { AirMainRouteOffsetStart(*drawn, kStart, kFarReturn, kTarget, Plane(450, 3000, 300), true); }),
              1);
    EXPECT_EQ(drawn->points[0].altitude, 2000.0);
}

TEST_F(FighterRoutes, ShortLegEndsOnTheReturnPoint) {
    const Case cases[] = {
        // 5 km on from the shifted start, in the direction from a itself.
        {"near return", kStart, kNearReturn, false,
         {{10300, 10300}, {15300, 10300}, kTarget, kNearReturn, kNearReturn}},
        // The return point takes the place of the turn's last point.
        {"far return", kStart, kFarReturn, false, {{10300, 10300}, {15300, 10300}, kTarget, kFarReturn}},
        // a 8 km from the target: half way from the shifted start.
        {"start within 10 km", {32000, 10000}, kNearReturn, true,
         {{32300, 10300}, {36150, 10150}, kTarget, kNearReturn, kNearReturn}},
    };
    for (const Case& c : cases) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(3,
                              [&] {
                                  AirMainRouteShortLeg(*route, c.a, c.b, kTarget, Plane(450, 3000, 300), c.attack,
                                                       1234.0);
                              }),
                  0)
            << c.why;
        ExpectPositions(*route, c.positions, c.why);
        EXPECT_EQ(route->mark, 2) << c.why;
        for (int i = 0; i < route->count; ++i) {
            EXPECT_EQ(route->points[i].altitude, 1234.0) << c.why << " " << i;
            EXPECT_EQ(route->points[i].speed, 450.0) << c.why << " " << i;
            EXPECT_EQ(route->points[i].kind, c.attack && i == 2 ? GATTACK : NORMFLY) << c.why << " " << i;
        }
    }
}

// The escort stacked above the first flight flies the short-leg form: off
// the start by 300 m, 5 km on, no exit point, all at the altitude given.
TEST_F(FighterRoutes, StackedIsTheShortLegForm) {
    const std::vector<Vec2> positions[] = {{{10300, 10300}, {15300, 10300}, kTarget, kNearReturn, kNearReturn},
                                           {{10300, 10300}, {15300, 10300}, kTarget, kFarReturn}};
    const Vec2 returns[] = {kNearReturn, kFarReturn};
    for (int k = 0; k < 2; ++k) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(3,
                              [&] {
                                  AirMainRouteStacked(*route, kStart, returns[k], kTarget, Plane(450, 3000, 300), false,
                                                      2300.0);
                              }),
                  0);
        ExpectPositions(*route, positions[k], "stacked");
        EXPECT_EQ(route->mark, 2);
        for (int i = 0; i < route->count; ++i) {
            EXPECT_EQ(route->points[i].altitude, 2300.0) << i;
            EXPECT_EQ(route->points[i].kind, NORMFLY) << i;
        }
    }
}

TEST_F(FighterRoutes, TakeoffGolden) {
    // From a itself; the fighter profile with a take-off. The 25 km leg to the
    // target is cut in three (both new points kept: near the start and just
    // before the target). The climb after take-off is limited to 400 m over
    // the first 5 km; the attack point keeps the route altitude, as the
    // builder left it an ordinary point.
    auto route = NewRoute();
    EXPECT_EQ(DrawsMadeBy(2, [&] { AirMainRouteTakeoff(*route, kStart, {45000, 10000}, kTarget, Plane(450, 800, 300), true); }),
              0);
    const double third = 25000.0 / 3.0;
    ExpectWaypoints(*route,
                    {
                        {kStart, 0, 0, TAKEOFF},
                        {{15000, 10000}, 450, 400, NORMFLY},
                        {{15000 + third, 10000}, 450, 800, NORMFLY},
                        {{15000 + 2 * third, 10000}, 450, 800, NORMFLY},
                        {kTarget, 450, 800, GATTACK},
                        {{45000, 10000}, 0, 0, LANDING},
                    },
                    "take-off");
    EXPECT_EQ(route->mark, 4);

    // Without the attack flag no point is the attack point.
    auto plain = NewRoute();
    AirMainRouteTakeoff(*plain, kStart, kFarReturn, kTarget, Plane(450, 800, 300), false);
    for (int i = 0; i < plain->count; ++i) EXPECT_NE(plain->points[i].kind, GATTACK) << i;
    ExpectLaidOut(*plain, {kStart, {15000, 10000}, kTarget, kFarReturn}, "far return");
}

TEST_F(FighterRoutes, RandomStartLiesTenToFifteenKilometresOut) {
    for (unsigned seed = 0; seed < 50; ++seed) {
        auto route = NewRoute();
        EXPECT_EQ(DrawsMadeBy(seed, [&] { AirMainRouteRandomStart(*route, kStart, kFarReturn, kTarget, Plane(450, 800, 300)); }),
                  1);
        const double length = FirstDraw(seed) % 5000 + 10000;
        // On the line from the target towards a, and as far beyond.
        const Vec2 start{40000 - length, 10000};
        const Vec2 mirror{40000 + length, 10000};
        const Vec2 toReturn = kFarReturn - mirror;
        const double l = std::sqrt(toReturn.x * toReturn.x + toReturn.y * toReturn.y);
        const Vec2 turn{mirror.x + toReturn.x / l * 5000, mirror.y + 5000 * (toReturn.y / l)};
        ExpectPositions(*route, {start, kTarget, mirror, turn, kFarReturn, {40000, 160000}}, "seed " + std::to_string(seed));
        EXPECT_EQ(route->mark, 1);
        for (int i = 0; i < route->count; ++i) {
            EXPECT_EQ(route->points[i].altitude, 8500.0);
            EXPECT_EQ(route->points[i].kind, i == 1 ? GATTACK : NORMFLY);
        }
    }
}

// What holds for every member on any world and seed: no non-numbers, the
// mark on the target, the exit point 100 km beyond the return point on the
// line from the target, and altitudes within the member's bounds.
TEST_F(FighterRoutes, PropertiesForEverySeed) {
    struct Member {
        const char* name;
        std::function<void(Route&, Vec2, Vec2, Vec2, const LoadoutRecord&)> build;
        bool exit;
        double low, high;  // altitudes of the middle points
    };
    const Member members[] = {
        {"AirMainRoute", [](Route& r, Vec2 a, Vec2 b, Vec2 t, const LoadoutRecord& l) { AirMainRoute(r, a, b, t, l, true); },
         true, 1500, 3000},
        {"AirMainRouteBeyond",
         [](Route& r, Vec2 a, Vec2 b, Vec2 t, const LoadoutRecord& l) { AirMainRouteBeyond(r, a, b, t, l, true); }, true,
         4000, 8500},
        {"AirMainRouteOffsetStart",
         [](Route& r, Vec2 a, Vec2 b, Vec2 t, const LoadoutRecord& l) { AirMainRouteOffsetStart(r, a, b, t, l, true); },
         true, 1500, 3000},
        {"AirMainRouteShortLeg",
         [](Route& r, Vec2 a, Vec2 b, Vec2 t, const LoadoutRecord& l) {
             AirMainRouteShortLeg(r, a, b, t, l, true, 2222);
         },
         false, 2222, 2222},
        {"AirMainRouteTakeoff",
         [](Route& r, Vec2 a, Vec2 b, Vec2 t, const LoadoutRecord& l) { AirMainRouteTakeoff(r, a, b, t, l, true); },
         false, 100, 3000},
        {"AirMainRouteRandomStart",
         [](Route& r, Vec2 a, Vec2 b, Vec2 t, const LoadoutRecord& l) { AirMainRouteRandomStart(r, a, b, t, l); }, true,
         8500, 8500},
    };
    std::mt19937 world(7);
    std::uniform_real_distribution<double> coordinate(0.0, 200000.0);
    for (unsigned seed = 0; seed < 40; ++seed) {
        const Vec2 a{coordinate(world), coordinate(world)};
        const Vec2 b{coordinate(world), coordinate(world)};
        const Vec2 t{coordinate(world), coordinate(world)};
        for (const Member& m : members) {
            const std::string why = std::string(m.name) + " seed " + std::to_string(seed);
            auto route = NewRoute();
            CrtSrand(seed);
            m.build(*route, a, b, t, Plane(450, 3000, 3000));
            ExpectFinite(*route, why);
            EXPECT_TRUE(Same(route->points[route->mark], t)) << why;
            EXPECT_EQ(route->points[route->mark].kind, GATTACK) << why;
            if (m.exit) {
                const Vec2 exit = route->points[route->count - 1];
                EXPECT_NEAR(Distance(exit, b), 100000.0, 1e-6) << why;
                EXPECT_TRUE(OnSegment(b, t, exit)) << why;
            } else {
                EXPECT_TRUE(Same(route->points[route->count - 1], b)) << why;
            }
            for (int i = 1; i + 1 < route->count; ++i) {
                EXPECT_GE(route->points[i].altitude, m.low) << why << " " << i;
                EXPECT_LE(route->points[i].altitude, m.high) << why << " " << i;
            }
        }
    }
}

TEST_F(FighterRoutes, CoincidentPointsGiveNoNonNumbers) {
    // Start or return on the target: the directions have no length; the
    // points fall on the target instead of becoming non-numbers.
    auto onTarget = NewRoute();
    AirMainRoute(*onTarget, kTarget, kTarget, kTarget, Plane(450, 800, 300), true);
    ExpectFinite(*onTarget, "all on one spot");
    ExpectPositions(*onTarget, {kTarget, kTarget, kTarget, kTarget, kTarget}, "all on one spot");

    auto random = NewRoute();
    AirMainRouteRandomStart(*random, kTarget, kFarReturn, kTarget, Plane(450, 800, 300));
    ExpectFinite(*random, "random start towards the target itself");
}

}  // namespace
