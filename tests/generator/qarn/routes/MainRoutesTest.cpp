#include "qarn/routes/MainRoutes.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/QarnLog.h"
#include "fixtures/RandomDraws.h"
#include "qarn/routes/RouteChecks.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using routecheck::ExpectPositions;
using routecheck::Same;
using testdraws::DrawsMadeBy;

// One airfield with its runway along x: take-off point, climb-out point 4 km
// beyond it, landing point, approach point 4 km before that.
const Vec2 kTakeoff{50000, 50000};
const Vec2 kClimbOut{54000, 50000};
const Vec2 kApproach{47000, 50000};
const Vec2 kLanding{51000, 50000};

LoadoutRecord Loadout(int flag, double cruise = 700.0, double attack = 500.0) {
    return LoadoutRecord(1, 0, 5, "IL_2M", 350.0, cruise, attack, "default", 4106, 4506, flag);
}

Route& Fresh() {
    static Route route;
    route = Route();
    return route;
}

// What every finished main route holds: finite points, the target at the
// mark, the approach point once and then the landing point at the end.
void ExpectFinished(const Route& route, Vec2 target, bool attack, Vec2 approach, Vec2 landing, const std::string& why) {
    ASSERT_GE(route.count, 4) << why;
    for (int i = 0; i < route.count; ++i)
        ASSERT_TRUE(std::isfinite(route.points[i].x) && std::isfinite(route.points[i].y)) << why << " at " << i;
    EXPECT_TRUE(Same(route.points[route.mark], target)) << why << ": the mark names the target";
    for (int i = 1; i + 1 < route.count; ++i)
        EXPECT_EQ(route.points[i].kind, attack && i == route.mark ? GATTACK : NORMFLY) << why << " at " << i;
    EXPECT_TRUE(Same(route.points[route.count - 2], approach)) << why;
    EXPECT_FALSE(Same(route.points[route.count - 3], approach)) << why << ": the approach point once";
    EXPECT_TRUE(Same(route.points[route.count - 1], landing)) << why;
    EXPECT_EQ(route.points[route.count - 1].kind, LANDING) << why;
}

// Each case starts where a run starts: no flight placed yet.
using MainRoutes = RouteBuilderTest;

TEST_F(MainRoutes, AirStartsStaggerBackByFlightsPlaced) {
    const Vec2 target{150000, 50000};
    const int before = RouteCounts().flightsPlaced;
    for (int k = 0; k < 10; ++k) {
        if (k == 5) {
            // A fixed start in between: always 10 km back, not counted.
            Route& fixed = Fresh();
            MainRouteFixedStart(fixed, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(0), true);
            EXPECT_EQ(fixed.points[0].x, kTakeoff.x - 10000.0);
            EXPECT_EQ(RouteCounts().flightsPlaced, before + 5);
        }
        Route& route = Fresh();
        MainRoute(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(0), true);
        // In a fresh run: 9,000 m for the first, 9,400 m for the second, ...,
        // 12,600 m for the tenth.
        const double back = 9000.0 + 400.0 * (before + k);
        EXPECT_EQ(route.points[0].x, kTakeoff.x - back) << "flight " << k;
        EXPECT_EQ(route.points[0].y, kTakeoff.y);
        EXPECT_EQ(route.points[0].kind, NORMFLY);
        // The profile splits the 13 km-plus leg to the climb-out point.
        EXPECT_TRUE(Same(route.points[2], kClimbOut));
        ExpectFinished(route, target, true, kApproach, kLanding, "stagger");
    }
    EXPECT_EQ(RouteCounts().flightsPlaced, before + 10);
}

TEST_F(MainRoutes, StartsAreKeptOnTheMap) {
    const Vec2 target{150000, 50000};
    // The start would lie at x = -1,200: x becomes 0, y stays.
    Route& west = Fresh();
    const Vec2 p1{7800.0 + 400.0 * RouteCounts().flightsPlaced, 30000};
    MainRoute(west, p1, p1 + Vec2{4000, 0}, kApproach, kLanding, target, Loadout(0), true);
    EXPECT_EQ(west.points[0].x, 0.0);
    EXPECT_EQ(west.points[0].y, 30000.0);

    Route& south = Fresh();
    MainRoute(south, {30000, 1000}, {30000, 5000}, kApproach, kLanding, target, Loadout(0), true);
    EXPECT_EQ(south.points[0].x, 30000.0);
    EXPECT_EQ(south.points[0].y, 0.0);

    Route& fixed = Fresh();
    MainRouteFixedStart(fixed, {3000, 3000}, {7000, 7000}, kApproach, kLanding, target, Loadout(0), true);
    EXPECT_EQ(fixed.points[0].x, 0.0);
    EXPECT_EQ(fixed.points[0].y, 0.0);
}

TEST_F(MainRoutes, ShortLegsBothWaysHandComputed) {
    // Target 7.3 km from the climb-out point and 8.6 km from the approach
    // point: start, climb-out point, target, approach and landing points.
    // Altitudes: 700 m cruise, climb-limited to 300 m after take-off, 500 m
    // over the target.
    const Vec2 target{52000, 57000};
    Route& route = Fresh();
    MainRouteFixedStart(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1), true);
    ExpectPositions(route, {kTakeoff, kClimbOut, target, kApproach, kLanding}, "short legs");
    EXPECT_EQ(route.mark, 2);
    const int kinds[] = {TAKEOFF, NORMFLY, GATTACK, NORMFLY, LANDING};
    const double altitudes[] = {0, 300, 500, 700, 0};
    const double speeds[] = {0, 350, 350, 350, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(route.points[i].kind, kinds[i]) << i;
        EXPECT_EQ(route.points[i].altitude, altitudes[i]) << i;
        EXPECT_EQ(route.points[i].speed, speeds[i]) << i;
    }

    // Without the attack flag the target is an ordinary point.
    Route& plain = Fresh();
    MainRouteFixedStart(plain, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1), false);
    EXPECT_EQ(plain.mark, 2);
    EXPECT_EQ(plain.points[2].kind, NORMFLY);
    EXPECT_EQ(plain.points[2].altitude, 700.0);
}

TEST_F(MainRoutes, OutboundTurnsFrom15km) {
    // 14,999.9 m: the target follows the climb-out point (the profile splits
    // the 15 km leg in its middle). 15,000 m: a turn point 4 km on, then the
    // approach leg onto the target (its 11 km leg split as well).
    Route& shortLeg = Fresh();
    const Vec2 near{kClimbOut.x + 14999.9, kClimbOut.y};
    MainRouteFixedStart(shortLeg, kTakeoff, kClimbOut, kApproach, kLanding, near, Loadout(1), true);
    ExpectFinished(shortLeg, near, true, kApproach, kLanding, "14,999.9 m");
    EXPECT_EQ(shortLeg.mark, 3);
    EXPECT_NEAR(shortLeg.points[2].x, kClimbOut.x + 14999.9 / 2, 1e-6);

    Route& longLeg = Fresh();
    const Vec2 far{kClimbOut.x + 15000, kClimbOut.y};
    MainRouteFixedStart(longLeg, kTakeoff, kClimbOut, kApproach, kLanding, far, Loadout(1), true);
    ExpectFinished(longLeg, far, true, kApproach, kLanding, "15,000 m");
    EXPECT_EQ(longLeg.mark, 4);
    EXPECT_EQ(longLeg.points[2].x, kClimbOut.x + 4000);
    EXPECT_EQ(longLeg.points[3].x, kClimbOut.x + 4000 + 5500);
}

TEST_F(MainRoutes, TargetNearTheDestinationIsFollowedByItsApproach) {
    // A 46 km outbound leg (turn point, approach leg onto the target), then
    // straight to a destination whose approach point is 5 km from the target.
    const Vec2 target{100000, 50000};
    const Vec2 approach{95000, 50000};
    const Vec2 landing{99000, 50000};
    Route& route = Fresh();
    MainRouteFixedStart(route, kTakeoff, kClimbOut, approach, landing, target, Loadout(1), true);
    // The 42 km leg into the target keeps its two split points before it.
    ExpectPositions(route,
                    {kTakeoff, kClimbOut, {58000, 50000}, {83200, 50000}, {91600, 50000}, target, approach, landing},
                    "near destination");
    EXPECT_EQ(route.mark, 5);
    EXPECT_EQ(route.points[5].kind, GATTACK);
}

TEST_F(MainRoutes, LongReturnEndsWithTheLandingApproach) {
    struct Case {
        const char* why;
        Vec2 target;
    };
    const Case cases[] = {
        {"target ahead", {150000, 50000}},
        {"target behind the airfield", {0, 40000}},
        {"target to the north", {60000, 130000}},
        {"target to the south-west", {10000, 5000}},
    };
    for (const Case& c : cases) {
        Route& route = Fresh();
        MainRoute(route, kTakeoff, kClimbOut, kApproach, kLanding, c.target, Loadout(0), true);
        ExpectFinished(route, c.target, true, kApproach, kLanding, c.why);
        EXPECT_EQ(route.points[0].kind, NORMFLY) << c.why << ": MainRoute starts in the air";
        Route& close = Fresh();
        MainRouteClose(close, kTakeoff, kClimbOut, kApproach, kLanding, c.target, Loadout(2), false);
        ExpectFinished(close, c.target, false, kApproach, kLanding, c.why);
        EXPECT_EQ(close.points[0].kind, TAKEOFF) << c.why;
    }
}

TEST_F(MainRoutes, CloseTargetsGetADogLeg) {
    // 3 km from the climb-out point: a point 5 km off on both axes, then the
    // target; the mark is 3. The target is 10 km from the approach point.
    const Vec2 target{57000, 50000};
    Route& route = Fresh();
    MainRouteClose(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1), true);
    ExpectPositions(route, {kTakeoff, kClimbOut, {59000, 55000}, target, kApproach, kLanding}, "dog-leg");
    EXPECT_EQ(route.mark, 3);
    const double altitudes[] = {0, 300, 700, 500, 700, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(route.points[i].altitude, altitudes[i]) << i;

    // Exactly 5 km: no dog-leg.
    Route& edge = Fresh();
    MainRouteClose(edge, kTakeoff, kClimbOut, kApproach, kLanding, {54000, 55000}, Loadout(1), true);
    ExpectPositions(edge, {kTakeoff, kClimbOut, {54000, 55000}, kApproach, kLanding}, "5 km");
    EXPECT_EQ(edge.mark, 2);
}

struct FlagCase {
    const char* why;
    std::function<void(Route&, const LoadoutRecord&)> build;
    bool honoursFlag;
    bool counted;  // an air start of this variant advances the count
};

TEST_F(MainRoutes, LoadoutFlagChoosesRunwayOrAirStart) {
    const Vec2 t{150000, 50000};
    const FlakArea* none = nullptr;
    const std::vector<FlagCase> variants = {
        {"MainRoute",
         [&](Route& r, const LoadoutRecord& l) { MainRoute(r, kTakeoff, kClimbOut, kApproach, kLanding, t, l, true); },
         false, true},
        {"MainRouteClose",
         [&](Route& r, const LoadoutRecord& l) {
             MainRouteClose(r, kTakeoff, kClimbOut, kApproach, kLanding, t, l, true);
         },
         true, true},
        {"MainRouteFixedStart",
         [&](Route& r, const LoadoutRecord& l) {
             MainRouteFixedStart(r, kTakeoff, kClimbOut, kApproach, kLanding, t, l, true);
         },
         true, false},
        {"MainRouteAvoidFlak",
         [&](Route& r, const LoadoutRecord& l) {
             MainRouteAvoidFlak(r, kTakeoff, kClimbOut, kApproach, kLanding, t, l, true, none, 0);
         },
         true, true},
        {"MainRouteAvoidFlakPlain",
         [&](Route& r, const LoadoutRecord& l) {
             MainRouteAvoidFlakPlain(r, kTakeoff, kClimbOut, kApproach, kLanding, t, l, true, none, 0);
         },
         false, true},
        {"BomberLeaderRoute",
         [&](Route& r, const LoadoutRecord& l) {
             BomberLeaderRoute(r, kTakeoff, kClimbOut, kApproach, kLanding, t, l, none, 0);
         },
         true, false},
    };
    for (const FlagCase& v : variants) {
        for (int flag : {0, 1, 2, 5, 8}) {
            Route& route = Fresh();
            const int before = RouteCounts().flightsPlaced;
            v.build(route, Loadout(flag));
            const bool runway = v.honoursFlag && flag > 0;
            const bool onRunway = Same(route.points[0], kTakeoff);
            if (v.counted && !runway) {
                EXPECT_EQ(RouteCounts().flightsPlaced, before + 1) << v.why << " flag " << flag;
            } else {
                EXPECT_EQ(RouteCounts().flightsPlaced, before) << v.why << " flag " << flag;
            }
            EXPECT_EQ(route.points[0].kind, runway ? TAKEOFF : NORMFLY) << v.why << " flag " << flag;
            EXPECT_EQ(route.points[0].altitude, runway ? 0.0 : 700.0) << v.why << " flag " << flag;
            // The bomber leader starts on the runway whatever the flag.
            EXPECT_EQ(onRunway, runway || std::string(v.why) == "BomberLeaderRoute") << v.why << " flag " << flag;
        }
    }
}

TEST_F(MainRoutes, BomberLeaderFormsUpOverTheAirfield) {
    const Vec2 target{100000, 50000};
    Route& route = Fresh();
    dir.Write("Qarn.log", "");
    const int draws = DrawsMadeBy(
        0, [&] { BomberLeaderRoute(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(0), nullptr, 0); });
    EXPECT_EQ(draws, 2) << "targetline and the landing's makeline";
    EXPECT_EQ(QarnLog(dir), "targetline\nmakeline\n");
    // The circuit: off the climb-out point (the approach-to-climb-out vector
    // turned by 120 degrees), over the approach point, back over the
    // climb-out point, then straight on: the target is dead ahead.
    const Vec2 circuit{54000 - 3500, 50000 + 3500 * std::sqrt(3.0)};
    const std::vector<Vec2> start = {kTakeoff, kClimbOut, circuit, kApproach, kClimbOut};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Same(route.points[i], start[i])) << i;
    ExpectFinished(route, target, true, kApproach, kLanding, "bomber leader");
    // The 36 km leg to the point 10 km short of the target keeps one split
    // point two before the target.
    EXPECT_EQ(route.mark, 7);
    EXPECT_TRUE(Same(route.points[5], {81000, 50000}));
    EXPECT_TRUE(Same(route.points[6], {90000, 50000}));
    EXPECT_EQ(route.points[0].kind, NORMFLY) << "on the take-off point, but flag 0 makes no TAKEOFF point";
}

TEST_F(MainRoutes, BomberLeaderNearTargetSkipsTheCircuit) {
    const Vec2 target{52000, 57000};
    Route& route = Fresh();
    BomberLeaderRoute(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1), nullptr, 0);
    ExpectPositions(route, {kTakeoff, kClimbOut, target, kApproach, kLanding}, "near target");
    EXPECT_EQ(route.points[2].kind, GATTACK) << "always a ground-attack point";
}

TEST_F(MainRoutes, AvoidFlakSidestepsOnTheWayOut) {
    const Vec2 target{150000, 50000};
    const FlakArea areas[] = {{80000, 50000, 2}, {60000, 50000, 1}};
    Route& route = Fresh();
    dir.Write("Qarn.log", "");
    // Seed 0: even first draw, "left". Cruise 2,000 m: the profile draws too.
    const int draws = DrawsMadeBy(0, [&] {
        MainRouteAvoidFlak(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1, 2000.0, 300.0), true,
                           areas, 2);
    });
    EXPECT_EQ(draws, 3) << "targetline, makeline, profile";
    EXPECT_EQ(QarnLog(dir), "targetline\navoiding FLAK - left\n success\nmakeline\n");
    ExpectFinished(route, target, true, kApproach, kLanding, "avoid FLAK");
    // The walk from the climb-out point first comes within 5 km of the enemy
    // area at x = 76,000; the sidestep is 10 km at -90 degrees.
    bool sidestep = false;
    for (int i = 0; i < route.count; ++i) sidestep = sidestep || Same(route.points[i], {76000, 40000});
    EXPECT_TRUE(sidestep);

    // The same route without the enemy area is straight and logs no detour.
    Route& straight = Fresh();
    dir.Write("Qarn.log", "");
    MainRouteAvoidFlakPlain(straight, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1), true, areas + 1, 1);
    EXPECT_EQ(QarnLog(dir), "targetline\nmakeline\n");
    EXPECT_EQ(straight.points[0].kind, NORMFLY) << "the plain variant always starts in the air";
    ExpectFinished(straight, target, true, kApproach, kLanding, "plain");
}

TEST_F(MainRoutes, ShortFlakRoutesDrawNothing) {
    const Vec2 target{52000, 57000};
    Route& route = Fresh();
    dir.Write("Qarn.log", "");
    EXPECT_EQ(DrawsMadeBy(5,
                          [&] {
                              MainRouteAvoidFlak(route, kTakeoff, kClimbOut, kApproach, kLanding, target, Loadout(1),
                                                 true, nullptr, 0);
                          }),
              0);
    EXPECT_EQ(dir.Read("Qarn.log"), "");
    ExpectPositions(route, {kTakeoff, kClimbOut, target, kApproach, kLanding}, "short FLAK route");
}

TEST_F(MainRoutes, CoincidentPointsGiveNoNonNumbers) {
    const Vec2 target{150000, 50000};
    // Take-off and climb-out points on one spot: the start has no line to
    // lie on, so it is the take-off point itself.
    Route& route = Fresh();
    MainRoute(route, kTakeoff, kTakeoff, kApproach, kLanding, target, Loadout(0), true);
    EXPECT_TRUE(Same(route.points[0], kTakeoff));
    ExpectFinished(route, target, true, kApproach, kLanding, "take-off on climb-out");

    // The bomber leader's circuit with the climb-out and approach points on
    // one spot.
    Route& bomber = Fresh();
    BomberLeaderRoute(bomber, kTakeoff, kClimbOut, kClimbOut, kLanding, target, Loadout(1), nullptr, 0);
    ExpectFinished(bomber, target, true, kClimbOut, kLanding, "circuit on one spot");

    // A target on the climb-out point: the repeated point goes, and the
    // ground-attack point stays on the target's position.
    Route& onClimbOut = Fresh();
    MainRouteFixedStart(onClimbOut, kTakeoff, kClimbOut, kApproach, kLanding, kClimbOut, Loadout(1), true);
    ExpectPositions(onClimbOut, {kTakeoff, kClimbOut, kApproach, kLanding}, "target on climb-out");
    EXPECT_EQ(onClimbOut.mark, 1);
    EXPECT_EQ(onClimbOut.points[1].kind, GATTACK);
}

}  // namespace

namespace {

class MainRouteStops : public InWorkFolder {};

// A leg that cannot be built (a target no turn ever faces: one with no
// numbers, as a damaged map could give) stops the run with the builder's
// message: the FLAK-avoiding outbound leg as "MainRoute", the bomber
// leader's as its own.
TEST_F(MainRouteStops, ALegThatCannotBeBuiltStopsTheRun) {
    const Vec2 nowhere{std::nan(""), std::nan("")};
    const LoadoutRecord plane = Loadout(1);
    const struct {
        const char* why;
        std::function<void(Route&)> build;
        const char* message;
    } cases[] = {
        {"MainRouteAvoidFlak",
         [&](Route& r) { MainRouteAvoidFlak(r, kTakeoff, kClimbOut, kApproach, kLanding, nowhere, plane, true, nullptr, 0); },
         "Error in Route:MainRoute\n"},
        {"MainRouteAvoidFlakPlain",
         [&](Route& r) {
             MainRouteAvoidFlakPlain(r, kTakeoff, kClimbOut, kApproach, kLanding, nowhere, plane, true, nullptr, 0);
         },
         "Error in Route:MainRoute\n"},
        {"BomberLeaderRoute",
         [&](Route& r) { BomberLeaderRoute(r, kTakeoff, kClimbOut, kApproach, kLanding, nowhere, plane, nullptr, 0); },
         "Error in Route:BomberLeaderRoute\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        UX7_EXPECT_EXIT(c.build(Fresh()), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(Lf(dir.Read("QarnERROR.log")), c.message);
    }
}

}  // namespace
