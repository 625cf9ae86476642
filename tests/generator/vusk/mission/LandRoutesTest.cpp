#include "fixtures/RandomDraws.h"
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskRoutes.h"

#include "vusk/mission/LandRoutes.h"
#include "vusk/mission/RotateVector.h"
#include "vusk/mission/RouteSteps.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <cmath>
#include <string>

namespace {

using vuskroutes::Plane;
using vuskroutes::RouteText;
using vuskroutes::TurnAt;

// The home airfield: runway start A, climb-out point B (4 km north), approach
// point C and landing point D.
const Vec2 A{100000, 100000};
const Vec2 B{100000, 104000};
const Vec2 C{100000, 97500};
const Vec2 D{100000, 101500};

using vuskroutes::Near;

class VuskLandRoutes : public VuskTest {
protected:
    mp::Route route;
};

// Seed 2: the first draw sets the target offset mode to 0 (the aim point is
// the target), the second r % 4 = 0 makes h = 2,000 for a 3,000 m plane.
// Outbound: B, one 4 km step of the turn path straight at the target, a
// 50 km step, the target. Home: a turn of 120 degrees, a step at C, the
// landing approach (its far end 5 km out from C twice), C and D.
TEST_F(VuskLandRoutes, AttackRouteGolden) {
    CrtSrand(2);
    mp::MainRouteFixedStart(route, A, B, C, D, {160000, 180000}, Plane(400, 3000), true, true);
    EXPECT_EQ(mp::RouteRun().offsetMode, 0);
    EXPECT_EQ(RouteText(route),
              "100000.00 100000.00 0.00 0.00 0\n"
              "100000.00 104000.00 400.00 400.00 1\n"
              "102478.58 107139.53 700.00 400.00 1\n"
              "133460.79 146383.67 2000.00 400.00 1\n"
              "160000.00 180000.00 2000.00 400.00 3\n"
              "161849.53 175354.65 2000.00 400.00 1\n"
              "158739.39 171439.68 2000.00 400.00 1\n"
              "155709.91 167461.96 2000.00 400.00 1\n"
              "125415.14 127684.75 2000.00 400.00 1\n"
              "107359.60 103977.72 2000.00 400.00 1\n"
              "104330.13 100000.00 1800.00 400.00 1\n"
              "100000.00 97500.00 800.00 400.00 1\n"
              "100000.00 101500.00 0.00 0.00 2\n");
    EXPECT_EQ(route.turnMark, 2);
    EXPECT_EQ(route.targetMark, 4);
    EXPECT_EQ(route.returnMark, 6);
}

// Seed 1: mode 2, the aim point 20 km to the right of the line B -> T; the
// target follows it as the attack point.
TEST_F(VuskLandRoutes, AttackRouteThroughAnAimPointGolden) {
    CrtSrand(1);
    mp::MainRouteFixedStart(route, A, B, C, D, {160000, 180000}, Plane(400, 3000), true, true);
    EXPECT_EQ(mp::RouteRun().offsetMode, 2);
    EXPECT_EQ(RouteText(route),
              "100000.00 100000.00 0.00 0.00 0\n"
              "100000.00 104000.00 400.00 400.00 1\n"
              "103062.40 106573.27 700.00 400.00 1\n"
              "141342.39 138739.12 3500.00 400.00 1\n"
              "175697.66 167607.11 3500.00 400.00 1\n"
              "160000.00 180000.00 3500.00 400.00 3\n"
              "157059.14 175956.32 3500.00 400.00 1\n"
              "154207.83 171849.00 3500.00 400.00 1\n"
              "125694.77 130775.84 3500.00 400.00 1\n"
              "107181.43 104107.32 2700.00 400.00 1\n"
              "104330.13 100000.00 1800.00 400.00 1\n"
              "100000.00 97500.00 800.00 400.00 1\n"
              "100000.00 101500.00 0.00 0.00 2\n");
    EXPECT_EQ(route.targetMark, 5);
    const Vec2 aim = route.points[4];
    EXPECT_NEAR(Distance(aim, {160000, 180000}), 20000.0, 1e-6);
    EXPECT_NEAR(mp::BearingDeg(aim, {160000, 180000}) - mp::BearingDeg(Vec2{160000, 180000}, B), 90.0, 1e-9)
        << "to the right: the line's bearing and 90 degrees";
}

// Targets all round the airfield, in each offset mode: the outbound turn
// path never bends by more than 120 degrees and moves in 4 km steps, the
// marks lie inside the route, the target point is the only attack point
// (C in its place when a long way out ends within 15 km of C), and the
// route ends on C and D.
TEST_F(VuskLandRoutes, AttackRouteProperties) {
    for (int mode = 0; mode < 3; ++mode) {
        for (int bearing = 0; bearing < 360; bearing += 15) {
            for (double distance : {20000.0, 90000.0, 240000.0}) {
                mp::ForgetRouteRunState();
                CrtSrand(testdraws::SeedForFirstDraw(mode, 3));
                const Vec2 T = B + mp::RotateVector(0, distance, bearing);
                mp::Route r;
                mp::MainRouteFixedStart(r, A, B, C, D, T, Plane(400, 3000), true, true);
                const std::string where = "mode " + std::to_string(mode) + ", bearing " + std::to_string(bearing) +
                                          ", distance " + std::to_string(distance);
                ASSERT_GE(r.count, 5) << where;
                ASSERT_LE(r.count, mp::Route::kCapacity) << where;
                EXPECT_TRUE(Near(r.points[0], A)) << where;
                EXPECT_TRUE(Near(r.points[1], B)) << where;
                EXPECT_TRUE(Near(r.points[r.count - 2], C)) << where;
                EXPECT_TRUE(Near(r.points[r.count - 1], D)) << where;
                const bool cReplacesT = Distance(B, T) >= 15000.0 && Distance(C, T) < 15000.0;
                EXPECT_TRUE(Near(r.points[r.targetMark], cReplacesT ? C : T)) << where;
                for (int32_t i = 0; i < r.count; ++i) {
                    EXPECT_EQ(r.points[i].kind == GATTACK, i == r.targetMark) << where << ", point " << i;
                }
                ASSERT_LT(r.turnMark, r.targetMark) << where;
                for (int32_t i = 2; i <= r.turnMark; ++i) {
                    EXPECT_NEAR(Distance(r.points[i - 1], r.points[i]), 4000.0, 1e-6) << where << ", point " << i;
                    EXPECT_LE(TurnAt(r, i - 1), 120.0 + 1e-9) << where << ", point " << i - 1;
                }
                for (int32_t i = 1; i < r.count; ++i) {
                    EXPECT_FALSE(Near(r.points[i], r.points[i - 1], 0.0)) << where << ": no repeated point";
                }
            }
        }
    }
}

// The mode is drawn once per run, by the first route that needs it.
TEST_F(VuskLandRoutes, OffsetModeDrawnOncePerRun) {
    const mp::LoadoutRecord plane = Plane(400, 800);  // no altitude draw
    EXPECT_EQ(testdraws::DrawsMadeBy(7, [&] {
                  mp::MainRouteFixedStart(route, A, B, C, D, {100000, 110000}, plane, true, true);
              }),
              0)
        << "a short route does not reach the draw";
    EXPECT_EQ(mp::RouteRun().offsetMode, -1);
    EXPECT_EQ(testdraws::DrawsMadeBy(7, [&] {
                  mp::MainRouteFixedStart(route, A, B, C, D, {160000, 180000}, plane, true, true);
              }),
              1);
    const int32_t mode = mp::RouteRun().offsetMode;
    EXPECT_EQ(mode, testdraws::FirstDraw(7) % 3);
    mp::Route second;
    EXPECT_EQ(testdraws::DrawsMadeBy(8, [&] {
                  mp::MainRouteFixedStart(second, A, B, C, D, {200000, 150000}, plane, true, true);
              }),
              0);
    EXPECT_EQ(mp::RouteRun().offsetMode, mode);
}

// An aim point with a negative coordinate puts the whole run back on the
// targets themselves.
TEST_F(VuskLandRoutes, NegativeAimPointEndsTheOffsets) {
    const mp::LoadoutRecord plane = Plane(400, 800);
    const Vec2 home{30000, 30000}, climb{30000, 34000}, approach{30000, 27500}, landing{30000, 31500};
    CrtSrand(testdraws::SeedForFirstDraw(1, 3));
    mp::MainRouteFixedStart(route, home, climb, approach, landing, {5000, 80000}, plane, true, true);
    EXPECT_EQ(mp::RouteRun().offsetMode, 0);
    EXPECT_TRUE(Near(route.points[route.targetMark], {5000, 80000}));
    EXPECT_GT(std::fabs(Distance(route.points[route.targetMark - 1], {5000, 80000}) - 20000.0), 1.0)
        << "the route heads for the target itself, not for a point 20 km off it";
    for (int32_t i = 0; i < route.count; ++i) {
        EXPECT_GE(route.points[i].x, 0.0) << i;
    }
    mp::Route second;
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] {
                  mp::MainRouteFixedStart(second, A, B, C, D, {160000, 180000}, plane, true, true);
              }),
              0);
    EXPECT_TRUE(Near(second.points[second.targetMark - 1], Vec2{133460.79, 146383.67}, 0.01))
        << "the next route flies straight at its target too";
}

TEST_F(VuskLandRoutes, Starts) {
    const struct {
        const char* why;
        bool groundStart;
        int32_t group;
        Vec2 start;
        int32_t kind;
    } cases[] = {
        {"on the runway", true, 1, A, TAKEOFF},
        {"group 0 starts in the air", true, 0, {100000, 79000}, NORMFLY},
        {"no ground start: 21 km behind A, away from B", false, 1, {100000, 79000}, NORMFLY},
    };
    for (const auto& c : cases) {
        mp::Route r;
        mp::MainRouteFixedStart(r, A, B, C, D, {100000, 110000}, Plane(400, 800, c.group), true, c.groundStart);
        EXPECT_TRUE(Near(r.points[0], c.start)) << c.why;
        EXPECT_EQ(r.points[0].kind, c.kind) << c.why;
    }
}

// A target 6 km from B with C 12.5 km from it: start, B, T, C, D.
TEST_F(VuskLandRoutes, ShortOutAndHome) {
    mp::MainRouteFixedStart(route, A, B, C, D, {100000, 110000}, Plane(400, 800), true, true);
    ASSERT_EQ(route.count, 5);
    const Vec2 expected[] = {A, B, {100000, 110000}, C, D};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(route.points[i], expected[i])) << i;
    EXPECT_EQ(route.turnMark, 1);
    EXPECT_EQ(route.targetMark, 2);
    EXPECT_EQ(route.returnMark, 5);
    EXPECT_EQ(route.points[2].kind, GATTACK);
}

// A target 12 km from B: no turn path out; the way home leaves T in the
// direction B -> T, so its first point lies 5 km on from T, turned.
TEST_F(VuskLandRoutes, ShortOutLongHome) {
    const Vec2 T{100000, 116000};
    mp::MainRouteFixedStart(route, A, B, C, D, T, Plane(400, 800), true, true);
    EXPECT_TRUE(Near(route.points[2], T));
    EXPECT_EQ(route.targetMark, 2);
    EXPECT_NEAR(Distance(route.points[3], T), 5000.0, 1e-6);
    EXPECT_NEAR(TurnAt(route, 2), 120.0, 1e-9) << "C lies behind: the first turn is the full 120 degrees";
    EXPECT_TRUE(Near(route.points[route.count - 2], C));
    EXPECT_TRUE(Near(route.points[route.count - 1], D));
}

// A target 19 km from B but 12.5 km from C: after the long way out, C takes
// the place of the target point, which keeps the attack mark.
TEST_F(VuskLandRoutes, LongOutShortHomeReplacesTheTarget) {
    CrtSrand(testdraws::SeedForFirstDraw(0, 3));
    mp::MainRouteFixedStart(route, A, B, C, D, {100000, 85000}, Plane(400, 800), true, true);
    EXPECT_EQ(route.count, route.targetMark + 2);
    EXPECT_TRUE(Near(route.points[route.targetMark], C));
    EXPECT_EQ(route.points[route.targetMark].kind, GATTACK);
    EXPECT_TRUE(Near(route.points[route.count - 1], D));
}

// The landing approach: the route's last points are the far end of the
// approach path's first turn (5 km from C), C and D; the second C that the
// path leaves is removed by the profile.
TEST_F(VuskLandRoutes, LandingApproachShape) {
    CrtSrand(testdraws::SeedForFirstDraw(0, 3));
    mp::MainRouteFixedStart(route, A, B, C, D, {300000, 20000}, Plane(400, 800), true, true);
    const int32_t n = route.count;
    EXPECT_TRUE(Near(route.points[n - 1], D));
    EXPECT_TRUE(Near(route.points[n - 2], C));
    EXPECT_NEAR(Distance(route.points[n - 3], C), 5000.0, 1e-6);
    EXPECT_FALSE(Near(route.points[n - 3], C));
}

// The straight leg stops at its point limit: 50 steps of 50 km. It returns
// the index of its last point (the limit), so the target mark lies on that
// point, the last one written, and the way home starts from there.
TEST_F(VuskLandRoutes, ApproachLegAtItsLimit) {
    CrtSrand(testdraws::SeedForFirstDraw(0, 3));
    const Vec2 T{100000, 3000000};
    mp::MainRouteFixedStart(route, A, B, C, D, T, Plane(400, 800), true, true);
    ASSERT_EQ(route.turnMark, 2) << "one step of the turn path: T lies straight ahead";
    EXPECT_EQ(route.targetMark, route.turnMark + 50);
    const Vec2 last = route.points[route.targetMark];
    EXPECT_NEAR(last.x, 100000.0, 1e-6);
    EXPECT_NEAR(last.y, 108000.0 + 50 * 50000.0, 1e-3) << "50 steps on from the turn path's end";
    EXPECT_EQ(route.points[route.targetMark].kind, GATTACK);
    EXPECT_LT(route.points[route.targetMark + 1].y, last.y) << "the next point is already on the way home";
    for (int32_t i = 1; i < route.count; ++i) {
        EXPECT_FALSE(Near(route.points[i], Vec2{0, 0})) << "no unwritten point in the route: " << i;
    }
}

// Seed 2 as in AttackRouteGolden; the leader starts 40 km farther from the
// target than B: two holding loops E, F, T after the target.
TEST_F(VuskLandRoutes, PatrolRouteGolden) {
    const Vec2 T{160000, 180000};
    const double dB = Distance(B, T);
    mp::Route leader;
    leader.points[0].x = T.x;
    leader.points[0].y = T.y + dB + 40000.0;
    CrtSrand(2);
    mp::MainRoute(route, leader, A, B, C, D, T, Plane(400, 3000), true);
    EXPECT_EQ(RouteText(route),
              "100000.00 100000.00 0.00 0.00 0\n"
              "100000.00 104000.00 400.00 400.00 1\n"
              "102478.58 107139.53 700.00 400.00 1\n"
              "133460.79 146383.67 2500.00 400.00 1\n"
              "160000.00 180000.00 2500.00 400.00 3\n"
              "160000.00 187000.00 2500.00 400.00 1\n"
              "166062.18 183500.00 2500.00 400.00 1\n"
              "160000.00 180000.00 2500.00 400.00 1\n"
              "160000.00 187000.00 2500.00 400.00 1\n"
              "166062.18 183500.00 2500.00 400.00 1\n"
              "160000.00 180000.00 2500.00 400.00 1\n"
              "157059.14 175956.32 2500.00 400.00 1\n"
              "154207.83 171849.00 2500.00 400.00 1\n"
              "125694.77 130775.84 2500.00 400.00 1\n"
              "107181.43 104107.32 2500.00 400.00 1\n"
              "104330.13 100000.00 1800.00 400.00 1\n"
              "100000.00 97500.00 800.00 400.00 1\n"
              "100000.00 101500.00 0.00 0.00 2\n");
    const Vec2 E{160000, 187000};
    const Vec2 F = E + mp::RotateVector(0, 7000, 120);
    const int32_t t = route.targetMark;
    const Vec2 loops[] = {E, F, T, E, F, T};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(route.points[t + 1 + i], loops[i])) << i;
}

TEST_F(VuskLandRoutes, PatrolLoops) {
    const Vec2 T{160000, 180000};
    const double dB = Distance(B, T);
    const struct {
        double extra;  // leader's distance to T beyond dB
        int laps;
    } cases[] = {{-5000, 0}, {0, 0}, {14999, 0}, {15001, 1}, {40000, 2}, {45001, 3}};
    for (const auto& c : cases) {
        mp::Route leader;
        leader.points[0].x = T.x + dB + c.extra;
        leader.points[0].y = T.y;
        mp::Route r;
        mp::MainRoute(r, leader, A, B, C, D, T, Plane(400, 800), false);
        int32_t targets = 0;
        for (int32_t i = 0; i < r.count; ++i) targets += Near(r.points[i], T);
        EXPECT_EQ(targets, 1 + c.laps) << c.extra;
        EXPECT_EQ(r.points[r.targetMark].kind, NORMFLY) << "no attack point without setTarget";
    }
}

TEST_F(VuskLandRoutes, PatrolNearItsTarget) {
    mp::Route leader;
    CopyPoint(leader.points[0], B);
    const Vec2 T{100000, 108000};  // 4 km from B, 10.5 km from C
    mp::MainRoute(route, leader, A, B, C, D, T, Plane(400, 800, 1), true);
    EXPECT_EQ(route.turnMark, 1);
    EXPECT_EQ(route.targetMark, 2);
    EXPECT_TRUE(Near(route.points[2], T));
    EXPECT_EQ(route.points[0].kind, TAKEOFF) << "group 1: on the runway";
    EXPECT_TRUE(Near(route.points[route.count - 1], D));

    // C within 10 km of the last T: C takes its place.
    mp::Route close;
    mp::Route nearLeader;
    CopyPoint(nearLeader.points[0], B);
    mp::MainRoute(close, nearLeader, A, B, C, D, {100000, 106000}, Plane(400, 800, 0), true);
    ASSERT_EQ(close.count, 4);
    EXPECT_TRUE(Near(close.points[2], C));
    EXPECT_EQ(close.points[0].kind, NORMFLY) << "group 0: an airborne start at A";
    EXPECT_TRUE(Near(close.points[0], A));
}

TEST_F(VuskLandRoutes, PatrolBeyondTheRouteStopsTheRun) {
    mp::Route leader;
    leader.points[0].y = 4000000;
    UX7_EXPECT_EXIT(mp::MainRoute(route, leader, A, B, C, D, {100000, 180000}, Plane(400, 800), false),
                ExitCode(-8), "");
    EXPECT_EQ(Log(), "Maximum 200 route points allowed\n");
}

}  // namespace
