/*
 * Checks how the bomber, fighter and intercept profiles turn a list of positions into a finished
 * route, and how SplitLongLegs cuts long legs. Each profile changes the route in place: it drops
 * repeated points, sets kind, speed and altitude, and limits the altitudes near the ends. The
 * helpers build a route from bare positions and read one field back as a list, so that a whole
 * route is compared at once. Most legs are 10 km or shorter, which keeps splitting out of the
 * tests on altitudes. The last two tests drive the splitter past its limits and expect the run to
 * stop with an error log.
 */
#include "qarn/routes/RouteProfiles.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/RandomDraws.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testdraws::DrawsMadeBy;
using testdraws::FirstDraw;

LoadoutRecord Aircraft(const char* plane, double speed, double cruise, double attack) {
    return LoadoutRecord(1, 0, 1, plane, speed, cruise, attack, "default", 4106, 4506, 0);
}

// The numbers recur below: speed 330, cruise altitude 1,500 and attack altitude 400.
const LoadoutRecord kIl2 = Aircraft("IL_2M", 330.0, 1500.0, 400.0);

// A route through the given points (default waypoints).
Route& RouteThrough(const std::vector<Vec2>& points, int mark = 0) {
    // One object serves every call, so a new call overwrites the route an earlier reference points
    // to. Finish the checks on one route before building the next.
    static Route route;
    // Clears points, count and mark of the previous use; the loop below counts up from the fresh
    // route's count.
    route = Route();
    for (const Vec2& p : points) route.points[route.count++] = PlacedAt(p);
    route.mark = mark;
    return route;
}

// Points along +x at the given x.
std::vector<Vec2> AlongX(const std::vector<double>& xs) {
    std::vector<Vec2> points;
    for (double x : xs) points.push_back({x, 0});
    return points;
}

std::vector<double> Xs(const Route& route) {
    std::vector<double> xs;
    for (int i = 0; i < route.count; ++i) xs.push_back(route.points[i].x);
    return xs;
}

std::vector<double> Altitudes(const Route& route) {
    std::vector<double> a;
    for (int i = 0; i < route.count; ++i) a.push_back(route.points[i].altitude);
    return a;
}

std::vector<int> Kinds(const Route& route) {
    std::vector<int> k;
    for (int i = 0; i < route.count; ++i) k.push_back(route.points[i].kind);
    return k;
}

TEST(RouteProfiles, TwoAndOnePointRoutes) {
    Route& route = RouteThrough({{0, 0}, {50000, 0}});
    SetRouteAltitudes(route, kIl2, -1, 3000.0, false);
    // The 50 km leg is split near both ends; only the ends are of interest.
    ASSERT_GE(route.count, 2);
    EXPECT_EQ(route.points[0].kind, NORMFLY);
    EXPECT_EQ(route.points[0].speed, 330.0);
    // The given 3,000 m does not reach the first point, because a bomber route that begins in the
    // air starts at 1,000 m at most.
    EXPECT_EQ(route.points[0].altitude, 1000.0) << "the smaller of the altitude and 1,000";
    const Waypoint& last = route.points[route.count - 1];
    EXPECT_EQ(last.kind, LANDING);
    EXPECT_EQ(last.speed, 0.0);
    EXPECT_EQ(last.altitude, 0.0);

    // At 9 km the leg stays whole, so exactly two points can be compared. With the take-off flag
    // set, the first point stands on the ground as well, at speed 0.
    Route& two = RouteThrough({{0, 0}, {9000, 0}});
    SetRouteAltitudes(two, kIl2, -1, 3000.0, true);
    EXPECT_EQ(Kinds(two), (std::vector<int>{TAKEOFF, LANDING}));
    EXPECT_EQ(Altitudes(two), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(two.points[0].speed, 0.0);

    // A single point is both first and last, and the rule for the last one wins: it becomes the
    // landing point at speed 0.
    Route& one = RouteThrough({{5, 5}});
    SetRouteAltitudes(one, kIl2, -1, 3000.0, false);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(Kinds(one), (std::vector<int>{LANDING}));
    EXPECT_EQ(one.points[0].speed, 0.0);

    Route& none = RouteThrough({});
    SetRouteAltitudes(none, kIl2, -1, 3000.0, false);
    EXPECT_EQ(none.count, 0) << "an empty route is left alone";
}

struct ClimbCase {
    const char* why;
    const char* plane;
    bool fighter;
    double expected;
};

TEST(RouteProfiles, ClimbLimitAfterTakeoff) {
    // Take-off at 0 m, the next point 4,000 m on planned at 3,000 m.
    const ClimbCase cases[] = {
        {"4,000 x 0.08 = 320, floored to 300", "IL_2M", false, 300.0},
        {"an HE_111 key climbs at 0.05: 200", "HE_111H2", false, 200.0},
        {"a substring anywhere in the key", "MY_HE_111", false, 200.0},
        {"the fighter profile has no HE_111 rule", "HE_111H2", true, 300.0},
    };
    for (const ClimbCase& c : cases) {
        // The middle point is held by the climb from the first point and by the descent to the
        // last. In these cases the climb limit is the one that decides.
        Route& route = RouteThrough(AlongX({0, 4000, 8000}));
        const LoadoutRecord plane = Aircraft(c.plane, 330.0, 3000.0, 3000.0);
        if (c.fighter)
            SetFighterAltitudes(route, plane, -1, 3000.0, true);
        else
            SetRouteAltitudes(route, plane, -1, 3000.0, true);
        EXPECT_EQ(Altitudes(route), (std::vector<double>{0.0, c.expected, 0.0})) << c.why;
    }
}

TEST(RouteProfiles, DescentLimitBeforeLanding) {
    // 10 km legs: the climb reaches 1,800 and 2,600 m, and the point before
    // the landing point is lowered to 2,000 m.
    Route& route = RouteThrough(AlongX({0, 10000, 20000, 30000}));
    // Each 10 km leg allows a climb of 10,000 x 0.08 = 800 m, so the start at 1,000 m gives 1,800
    // and then 2,600 m before the descent limit lowers the third point.
    SetRouteAltitudes(route, kIl2, -1, 5000.0, false);
    EXPECT_EQ(Altitudes(route), (std::vector<double>{1000.0, 1800.0, 2000.0, 0.0}));

    Route& fighter = RouteThrough(AlongX({0, 10000, 20000, 30000}));
    SetFighterAltitudes(fighter, kIl2, -1, 5000.0, false);
    // The fighter's second point is 3,000 + 800 = 3,800 m. The third would reach 4,600 m but gets
    // the same 2,000 m as the bomber's.
    EXPECT_EQ(Altitudes(fighter), (std::vector<double>{3000.0, 3800.0, 2000.0, 0.0}))
        << "start at 1,000 + (5,000 - 1,000) / 2";

    // The interceptors' gentler descent (0.08): 800 m; no climb limit.
    Route& intercept = RouteThrough(AlongX({0, 5000, 15000}));
    SetInterceptAltitudes(intercept, kIl2, 5000.0);
    EXPECT_EQ(Altitudes(intercept), (std::vector<double>{5000.0, 800.0, 0.0}));
}

TEST(RouteProfiles, LowMiddlePointsGoTo100m) {
    // Lowered to 0 by the descent limit, then raised to the floor.
    Route& intercept = RouteThrough(AlongX({0, 100, 200}));
    // 100 m before the landing the limit is 100 x 0.08 = 8 m, which is floored to 0.
    SetInterceptAltitudes(intercept, kIl2, 500.0);
    EXPECT_EQ(Altitudes(intercept), (std::vector<double>{500.0, 100.0, 0.0}));

    Route& route = RouteThrough(AlongX({0, 50, 100}));
    SetRouteAltitudes(route, kIl2, -1, 500.0, false);
    EXPECT_EQ(Altitudes(route), (std::vector<double>{500.0, 100.0, 0.0}));

    // A target point at 0 m is a middle point too.
    Route& attack = RouteThrough(AlongX({0, 3000, 6000, 9000}), 2);
    // The selector is 0 while the attack point is number 2: any selector used here other than -1
    // only switches the target on, and the route's mark tells which point it is.
    SetRouteAltitudes(attack, Aircraft("IL_2M", 330.0, 800.0, 0.0), 0, 200.0, true);
    EXPECT_EQ(Altitudes(attack), (std::vector<double>{0.0, 200.0, 100.0, 0.0}));
    EXPECT_EQ(attack.points[2].kind, GATTACK);
}

struct DedupeCase {
    const char* why;
    std::vector<double> xs;
    std::vector<double> kept;
};

// Not every repeat goes: a run of three or four keeps a pair, so code working on a finished route
// must still expect two neighbours on one position and a leg of length 0.
TEST(RouteProfiles, RepeatedPointsAreRemoved) {
    const DedupeCase cases[] = {
        {"two on one position leave one", {0, 1000, 1000, 2000}, {0, 1000, 2000}},
        {"three leave two", {0, 1000, 1000, 1000, 2000}, {0, 1000, 1000, 2000}},
        {"four leave two", {0, 1000, 1000, 1000, 1000, 2000}, {0, 1000, 1000, 2000}},
        {"repeated first and last points", {0, 0, 1000, 2000, 2000}, {0, 1000, 2000}},
    };
    for (const DedupeCase& c : cases) {
        Route& route = RouteThrough(AlongX(c.xs));
        SetRouteAltitudes(route, kIl2, -1, 800.0, false);
        EXPECT_EQ(Xs(route), c.kept) << c.why;
        // Builds the list again because the bomber profile has already removed points from the
        // shared route. Both profiles must keep the same ones.
        Route& intercept = RouteThrough(AlongX(c.xs));
        SetInterceptAltitudes(intercept, kIl2, 800.0);
        EXPECT_EQ(Xs(intercept), c.kept) << c.why;
    }
}

TEST(RouteProfiles, TheTargetStaysOnItsPositionWhenRepeatsGo) {
    // The target point's twin goes; the mark follows to the one that stays,
    // so the ground-attack point is still on the target.
    Route& twin = RouteThrough(AlongX({0, 3000, 3000, 6000, 9000}), 2);
    // The selector holds the old index 2, yet the attack point ends up at index 1, so the selector
    // must not be used as an index once repeats are gone.
    SetRouteAltitudes(twin, kIl2, 2, 800.0, false);
    EXPECT_EQ(Xs(twin), (std::vector<double>{0, 3000, 6000, 9000}));
    EXPECT_EQ(twin.mark, 1);
    EXPECT_EQ(Kinds(twin), (std::vector<int>{NORMFLY, GATTACK, NORMFLY, LANDING}));

    // Here the removed point lies before the target. Everything behind it moves down one place,
    // and the mark must go from 3 to 2 to stay at 6,000.
    Route& after = RouteThrough(AlongX({0, 3000, 3000, 6000, 9000}), 3);
    SetRouteAltitudes(after, kIl2, 3, 800.0, false);
    EXPECT_EQ(after.mark, 2);
    EXPECT_EQ(after.points[2].x, 6000.0);
    EXPECT_EQ(after.points[2].kind, GATTACK);
}

struct SplitCase {
    const char* why;
    std::vector<double> xs;
    int mark;
    std::vector<double> result;
    int resultMark;
};

// A 25 km leg gets two new points, which makes three parts of 25,000 / 3 = 8,333.3 m.
const double kThird = 25000.0 / 3.0;

// Its only long leg runs from index 3 to index 4, far enough from both ends that the mark alone
// decides which new points stay.
const std::vector<double> kMiddleLeg = {0, 5000, 10000, 15000, 40000, 45000, 50000, 55000, 60000, 65000, 70000};

// A leg over 10 km gets one new point per full 10 km, evenly spaced: 30 km gets three, 7.5 km
// apart. Of these only the ones stay whose index, counted with all new points in place, is among
// the first three, the last three or at most two from the mark. With the mark at 5 in kMiddleLeg
// the target moves to index 7, so the new point at 5 stays and the one at 4 goes. The mark then
// rises by the number of new points kept before it.
TEST(SplitLongLegs, Cases) {
    const SplitCase cases[] = {
        {"a leg of exactly 10,000 m is not split", {0, 10000, 20000}, 1, {0, 10000, 20000}, 1},
        {"10,001 m: one point in the middle", {0, 10001}, 0, {0, 5000.5, 10001}, 0},
        {"25,000 m: two points 8,333.3 m apart", {0, 25000}, 0, {0, kThird, kThird + kThird, 25000}, 0},
        {"a mark past the end becomes count / 2 first", {0, 1000, 2000, 3000, 4000}, 7, {0, 1000, 2000, 3000, 4000}, 2},
        {"a negative mark as well", {0, 1000, 2000}, -1, {0, 1000, 2000}, 1},
        {"mid-route split far from start, target and end: nothing stays", kMiddleLeg, 9, kMiddleLeg, 9},
        {"both new points just before the target stay",
         kMiddleLeg,
         4,
         {0, 5000, 10000, 15000, 15000 + kThird, 15000 + kThird + kThird, 40000, 45000, 50000, 55000, 60000, 65000,
          70000},
         6},
        {"the target one point after the leg: only the nearer new point stays",
         kMiddleLeg,
         5,
         {0, 5000, 10000, 15000, 15000 + kThird + kThird, 40000, 45000, 50000, 55000, 60000, 65000, 70000},
         6},
        {"the target right before the leg: both new points stay",
         kMiddleLeg,
         3,
         {0, 5000, 10000, 15000, 15000 + kThird, 15000 + kThird + kThird, 40000, 45000, 50000, 55000, 60000, 65000,
          70000},
         3},
        {"the target two before the leg: the first new point stays",
         kMiddleLeg,
         2,
         {0, 5000, 10000, 15000, 15000 + kThird, 40000, 45000, 50000, 55000, 60000, 65000, 70000},
         2},
        {"the last three indices stay",
         {0, 5000, 10000, 15000, 20000, 25000, 55000},
         1,
         {0, 5000, 10000, 15000, 20000, 25000, 40000, 47500, 55000},
         1},
        {"the first three indices stay",
         {0, 30000, 35000, 40000, 45000, 50000, 55000, 60000, 65000},
         6,
         {0, 7500, 15000, 30000, 35000, 40000, 45000, 50000, 55000, 60000, 65000},
         8},
    };
    for (const SplitCase& c : cases) {
        Route& route = RouteThrough(AlongX(c.xs), c.mark);
        // A kind that no new point has by default, so the loop below can tell whether an old point
        // kept its fields.
        route.points[1].kind = GATTACK;
        SplitLongLegs(route);
        ASSERT_EQ(route.count, static_cast<int>(c.result.size())) << c.why;
        for (int i = 0; i < route.count; ++i) EXPECT_NEAR(route.points[i].x, c.result[i], 1e-6) << c.why << " at " << i;
        EXPECT_EQ(route.mark, c.resultMark) << c.why;
        // Old points keep their fields; new ones are default waypoints.
        for (int i = 0; i < route.count; ++i) {
            const Waypoint& w = route.points[i];
            // Exact comparison is right here, since old points keep their coordinates unchanged
            // and only new ones are computed.
            if (w.x == c.xs[1]) {
                EXPECT_EQ(w.kind, GATTACK) << c.why;
            } else if (std::find(c.xs.begin(), c.xs.end(), w.x) == c.xs.end()) {
                EXPECT_EQ(w.kind, NORMFLY) << c.why;
                EXPECT_EQ(w.speed, 300.0) << c.why;
                EXPECT_EQ(w.altitude, 1000.0) << c.why;
            }
        }
    }
}

TEST(RouteProfiles, TargetSelector) {
    // Selector -1: no ground-attack point in the bomber profile.
    Route& route = RouteThrough(AlongX({0, 3000, 6000, 9000}), 2);
    SetRouteAltitudes(route, kIl2, -1, 800.0, false);
    EXPECT_EQ(Kinds(route), (std::vector<int>{NORMFLY, NORMFLY, NORMFLY, LANDING}));

    Route& marked = RouteThrough(AlongX({0, 3000, 6000, 9000}), 2);
    SetRouteAltitudes(marked, kIl2, 2, 800.0, false);
    EXPECT_EQ(Kinds(marked), (std::vector<int>{NORMFLY, NORMFLY, GATTACK, LANDING}));
    // The marked point takes the loadout's attack altitude of 400 m in place of the given 800.
    EXPECT_EQ(marked.points[2].altitude, 400.0);

    // The fighter profile gives the attack altitude to the builder's own
    // GATTACK points even without a target, but names them NORMFLY.
    Route& fighter = RouteThrough(AlongX({0, 3000, 6000, 9000}), 1);
    // The kind is set on point 2 while the mark is on point 1, to show which of the two the
    // fighter profile follows.
    fighter.points[2].kind = GATTACK;
    SetFighterAltitudes(fighter, kIl2, -1, 800.0, false);
    EXPECT_EQ(Kinds(fighter), (std::vector<int>{NORMFLY, NORMFLY, NORMFLY, LANDING}));
    EXPECT_EQ(Altitudes(fighter), (std::vector<double>{800.0, 800.0, 400.0, 0.0}));

    // The reverse case, with a target switched on but no GATTACK set beforehand. The mark decides
    // the final kind, the kind found on entry decides the altitude.
    Route& fighterMarked = RouteThrough(AlongX({0, 3000, 6000, 9000}), 1);
    SetFighterAltitudes(fighterMarked, kIl2, 0, 800.0, false);
    EXPECT_EQ(Kinds(fighterMarked), (std::vector<int>{NORMFLY, GATTACK, NORMFLY, LANDING}));
    EXPECT_EQ(fighterMarked.points[1].altitude, 800.0) << "the mark alone does not give the attack altitude";
}

struct FighterStartCase {
    double altitude;
    double start;
    double middle;
};

// For 3,000 m the start is 1,000 + 2,000 / 2 = 2,000 m, and the 9 km leg allows 9,000 x 0.08 = 720
// m, floored to 700, so point 1 gets 2,700 m. An altitude of -100 is taken as given; it is -1 that
// asks the profile to derive one.
TEST(RouteProfiles, FighterStartAndMiddleAltitudes) {
    const FighterStartCase cases[] = {
        {3000.0, 2000.0, 2700.0},  // above 1,000: 1,000 + half the rest; the climb limits point 1
        {1000.0, 1000.0, 1000.0}, {300.0, 300.0, 300.0}, {200.0, 300.0, 200.0},  // below 300: 300
        {0.0, 300.0, 50.0},  // middle points at 0 m or below fly at 50 m
        {-100.0, 300.0, 50.0},
    };
    for (const FighterStartCase& c : cases) {
        Route& route = RouteThrough(AlongX({0, 9000, 18000, 27000}));
        SetFighterAltitudes(route, kIl2, -1, c.altitude, false);
        EXPECT_EQ(route.points[0].altitude, c.start) << c.altitude;
        EXPECT_EQ(route.points[1].altitude, c.middle) << c.altitude;
    }
}

struct DerivedCase {
    const char* why;
    double cruise;
    unsigned seed;
    int firstDraw;
    double altitude;
    int draws;
};

// Above 1,000 m of cruise altitude one draw picks a step of 500 m. For 5,000 m the lowest choice
// is half of it, 2,500, and a draw of 58 gives 58 mod 6 = 4, so 2,500 + 4 x 500 = 4,500 m.
TEST(RouteProfiles, DerivedAltitude) {
    const DerivedCase cases[] = {
        {"up to 1,000 m: the cruise altitude, no draw", 800.0, 0, 38, 800.0, 0},
        {"exactly 1,000 m", 1000.0, 0, 38, 1000.0, 0},
        {"1,500: k = 2, even draw", 1500.0, 0, 38, 1000.0, 1},
        {"1,500: k = 2, odd draw", 1500.0, 1, 41, 1500.0, 1},
        {"2,000: k = 3, draw mod 3 = 0", 2000.0, 3, 48, 1000.0, 1},
        {"2,000: draw mod 3 = 1", 2000.0, 6, 58, 1500.0, 1},
        {"2,000: draw mod 3 = 2", 2000.0, 0, 38, 2000.0, 1},
        {"5,000: half plus 500 x (draw mod 6 = 0)", 5000.0, 3, 48, 2500.0, 1},
        {"5,000: draw mod 6 = 4", 5000.0, 6, 58, 4500.0, 1},
        {"5,000: draw mod 6 = 5", 5000.0, 1, 41, 5000.0, 1},
    };
    for (const DerivedCase& c : cases) {
        // Checks the generator first: the expected altitudes rest on these draws, so a changed
        // sequence is reported here and not as a wrong altitude.
        ASSERT_EQ(FirstDraw(c.seed), c.firstDraw) << c.why;
        // Ten 10 km legs: the middle point 5 is free of both limits.
        for (bool fighter : {false, true}) {
            // Exactly 10 km is not split, so index 5 stays the middle. From 1,000 m five legs of
            // 800 m each reach 5,000 m, just enough for the highest altitude in the table.
            Route& route =
                RouteThrough(AlongX({0, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000}));
            const LoadoutRecord plane = Aircraft("IL_2M", 330.0, c.cruise, 100.0);
            const int draws = DrawsMadeBy(c.seed, [&] {
                if (fighter)
                    SetFighterAltitudes(route, plane, -1, -1.0, false);
                else
                    SetRouteAltitudes(route, plane, -1, -1.0, false);
            });
            EXPECT_EQ(draws, c.draws) << c.why;
            EXPECT_EQ(route.points[5].altitude, c.altitude) << c.why;
        }
    }
}

TEST(RouteProfiles, GivenAltitudesDrawNothing) {
    // The cruise altitude of 5,000 m would cost a draw if the profile derived its altitude from
    // it, so a count of 0 shows that the given 2,000 m is used.
    const LoadoutRecord high = Aircraft("TB_3", 200.0, 5000.0, 5000.0);
    EXPECT_EQ(DrawsMadeBy(9,
                          [&] {
                              SetRouteAltitudes(RouteThrough(AlongX({0, 5000, 9000})), high, -1, 2000.0, false);
                          }),
              0);
    EXPECT_EQ(DrawsMadeBy(9, [&] { SetInterceptAltitudes(RouteThrough(AlongX({0, 5000, 9000})), high, 2000.0); }), 0);
}

TEST(RouteProfiles, InterceptProfile) {
    // Negative coordinates are moved to 0. The second leg then measures 6,000 by 8,000, so 10 km,
    // and its descent limit of 800 m leaves the 700 m alone.
    Route& route = RouteThrough({{-500, 200}, {3000, -1}, {9000, 8000}}, 1);
    route.points[1].kind = GATTACK;
    SetInterceptAltitudes(route, kIl2, 700.0);
    EXPECT_EQ(route.points[0].x, 0.0);
    EXPECT_EQ(route.points[0].y, 200.0);
    EXPECT_EQ(route.points[1].x, 3000.0);
    EXPECT_EQ(route.points[1].y, 0.0);
    // Neither the mark nor the kind set beforehand survives: an intercept route has no attack
    // point, and its middle point keeps the given altitude, not the attack altitude.
    EXPECT_EQ(Kinds(route), (std::vector<int>{NORMFLY, NORMFLY, LANDING}));
    EXPECT_EQ(Altitudes(route), (std::vector<double>{700.0, 700.0, 0.0}));
    EXPECT_EQ(route.points[0].speed, 330.0);
    EXPECT_EQ(route.points[2].speed, 0.0);
}

using RouteCapacity = InWorkFolder;

TEST_F(RouteCapacity, SplittingPastFiveHundredPointsStopsTheRun) {
    static Route route;
    // The array is already full, so a single kept point is too many.
    route.count = 500;
    for (int i = 0; i < 500; ++i) route.points[i] = PlacedAt({30000.0 + 100.0 * i, 0});
    route.points[0].x = 0;  // a 30 km first leg: two new points in the first three
    UX7_EXPECT_EXIT(SplitLongLegs(route), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.Read("QarnERROR.log"), "Error in Route:SplitLongLegs\r\n");

    // At the capacity exactly: fine.
    route.count = 498;
    // Two new points stay again, and 498 + 2 = 500 just fits. The first leg is still the long one
    // set above.
    SplitLongLegs(route);
    EXPECT_EQ(route.count, 500);
}

TEST_F(RouteCapacity, LegsBeyondAnyMapStopTheRunInsteadOfSplittingWithoutEnd) {
    // Ten million kilometres: the leg would need 1e9 new points for a moment.
    static Route route;
    route.count = 2;
    route.points[0] = PlacedAt({0, 0});
    route.points[1] = PlacedAt({1e10, 0});
    UX7_EXPECT_EXIT(SplitLongLegs(route), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.Read("QarnERROR.log"), "Error in Route:SplitLongLegs\r\n");
    route.points[1] = PlacedAt({1e300, 1e300});  // its length does not fit an int at all
    UX7_EXPECT_EXIT(SplitLongLegs(route), ::testing::ExitedWithCode(1), "");

    // A long leg of a real map is split as ever.
    route.points[1] = PlacedAt({990000, 0});
    route.mark = 1;
    // 990 km gets 99 new points, 9,900 m apart. The limit must not hit such a leg: the points are
    // many while it is being cut, but only four of them stay.
    SplitLongLegs(route);
    EXPECT_EQ(Xs(route), (std::vector<double>{0, 9900, 19800, 970200, 980100, 990000}))
        << "of 99 new points those within the first three and the last three stay";
}

}  // namespace
