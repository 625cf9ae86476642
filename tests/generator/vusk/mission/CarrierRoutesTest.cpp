/*
 * Checks the routes flown from and back to a carrier by comparing each built route, point by
 * point, with positions worked out by hand from S, P and T. EscortRoute is tried with and without
 * the opening circuit and the run-in point, OffsetStartRoute with a patrol that must wait for the
 * leader and one that need not. ExpectPoints compares positions, while kinds, marks, altitudes and
 * speeds are checked beside it. OffsetStartRoute keeps a running count between calls, so the
 * stagger test depends on their order.
 */
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskRoutes.h"

#include "vusk/mission/CarrierRoutes.h"
#include "vusk/mission/RotateVector.h"
#include "vusk/mission/RouteSteps.h"

#include <vector>

namespace {

using vuskroutes::Plane;
using vuskroutes::Positions;

using vuskroutes::Near;

// The sizes are compared first because the loop indexes expected by the length of got. A failed
// ASSERT_EQ leaves this helper but not the calling test, which goes on to its own checks.
void ExpectPoints(const mp::Route& route, const std::vector<Vec2>& expected, const char* why) {
    const std::vector<Vec2> got = Positions(route);
    ASSERT_EQ(got.size(), expected.size()) << why;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(Near(got[i], expected[i])) << why << ": point " << i << " is " << got[i].x << " " << got[i].y;
    }
}

using VuskCarrierRoutes = VuskTest;

const Vec2 S{50000, 50000};   // the carrier's first road point
const Vec2 P{60000, 50000};   // its last road point: where the flights return
const Vec2 T{50000, 120000};  // 70 km north of S

TEST_F(VuskCarrierRoutes, EscortRouteFromTheDeck) {
    mp::Route route;
    mp::EscortRoute(route, S, P, T, Plane(400, 3000), true, true);
    // The circuit: 5 km towards P (east) turned by 120 degrees three times.
    const Vec2 u1 = mp::RotateVector(5000, 0, 120);
    const Vec2 u2 = mp::RotateVector(u1, 120);
    const Vec2 u3 = mp::RotateVector(u2, 120);
    const Vec2 c1 = S + u1, c2 = c1 + u2, c3 = c2 + u3;
    // The run-in lies 10 km short of T on the line from S: y is 120000 - 10000 = 110000. With S,
    // three circuit corners and the run-in before it, T becomes point 5.
    ExpectPoints(route, {S, c1, c2, c3, {50000, 110000}, T, Midpoint(P, T), P}, "deck start with a run-in");
    EXPECT_EQ(route.targetMark, 5);
    EXPECT_EQ(route.points[0].kind, TAKEOFF);
    EXPECT_EQ(route.points[5].kind, GATTACK);
    EXPECT_EQ(route.points[7].kind, LANDING);
    EXPECT_TRUE(Near(c3, S)) << "three turns of 120 degrees close the circuit";
}

TEST_F(VuskCarrierRoutes, EscortRouteCases) {
    const Vec2 nearT{50000, 60000};  // 10 km: no circuit, no run-in
    const struct {
        const char* why;
        Vec2 target;
        bool setTarget, groundStart;
        std::vector<Vec2> points;
        int32_t targetMark;
    } cases[] = {
        {"escort: no run-in point", T, false, true,
         {S, S + mp::RotateVector(5000, 0, 120), S + mp::RotateVector(5000, 0, 120) + mp::RotateVector(5000, 0, 240), S,
          T, Midpoint(P, T), P},
         4},
        {"near target from the deck", nearT, true, true, {S, nearT, Midpoint(P, nearT), P}, 1},
        {"airborne: 500 m off S on both axes, no circuit", T, true, false,
         {{50500, 50500}, {50000, 110000}, T, Midpoint(P, T), P}, 2},
    };
    for (const auto& c : cases) {
        mp::Route route;
        mp::EscortRoute(route, S, P, c.target, Plane(400, 3000), c.setTarget, c.groundStart);
        ExpectPoints(route, c.points, c.why);
        EXPECT_EQ(route.targetMark, c.targetMark) << c.why;
        // Without setTarget the marked point stays a plain NORMFLY point, so targetMark by itself
        // does not mean an attack.
        EXPECT_EQ(route.points[c.targetMark].kind, c.setTarget ? GATTACK : NORMFLY) << c.why;
    }
}

TEST_F(VuskCarrierRoutes, EscortRouteUsesTheFighterProfile) {
    // Returning to a point 10 km short of the target: the last leg, from the
    // midpoint, is 5 km long.
    const Vec2 back{50000, 110000};
    mp::Route route;
    mp::EscortRoute(route, S, back, T, Plane(400, 800), true, false);
    // The five points are the airborne start, the run-in, T, the midpoint at y 115000 and the
    // return point.
    ASSERT_EQ(route.count, 5);
    EXPECT_EQ(route.points[0].altitude, 800.0);
    EXPECT_EQ(route.points[0].speed, 400.0);
    EXPECT_EQ(route.points[2].altitude, 800.0);
    EXPECT_EQ(route.points[3].altitude, 400.0) << "a descent of 800 m over 5 km: 8 % allows 400";
    EXPECT_EQ(route.points[4].altitude, 0.0);
}

// Each airborne patrol of a run starts 500 m further off its start point.
TEST_F(VuskCarrierRoutes, PatrolStagger) {
    mp::Route leader;
    CopyPoint(leader.points[0], Vec2{50000, 300000});  // far: the patrol arrives first
    const Vec2 R{40000, 50000};
    mp::Route first, second, deck, third;
    mp::OffsetStartRoute(first, leader, 300, S, R, T, Plane(400, 3000), false);
    mp::OffsetStartRoute(second, leader, 300, S, R, T, Plane(400, 3000), false);
    mp::OffsetStartRoute(deck, leader, 300, S, R, T, Plane(400, 3000), true);
    // With the deck call in between, a deck start that counted would put this one at 48000 instead
    // of 48500.
    mp::OffsetStartRoute(third, leader, 300, S, R, T, Plane(400, 3000), false);
    EXPECT_TRUE(Near(first.points[0], {49500, 49500}));
    EXPECT_TRUE(Near(second.points[0], {49000, 49000}));
    EXPECT_TRUE(Near(deck.points[0], S));
    EXPECT_EQ(deck.points[0].kind, TAKEOFF);
    EXPECT_TRUE(Near(third.points[0], {48500, 48500})) << "a deck start does not count";
}

TEST_F(VuskCarrierRoutes, PatrolWaitsForTheLeader) {
    const Vec2 R{40000, 50000};
    const Vec2 farLeader{50000, 300000};  // 180 km from T against the patrol's 70 km
    mp::Route leader;
    CopyPoint(leader.points[0], farLeader);
    mp::Route route;
    // The patrol is the faster one, so the leader's distance is scaled up before comparing: 400 /
    // 300 x 180 km = 240 km, far above 70 km.
    mp::OffsetStartRoute(route, leader, 300, S, R, T, Plane(400, 3000), true);
    // This is one third of the way from the leader's start to S: y is (2 x 300000 + 50000) / 3,
    // about 216667. The patrol flies there and back, so the target mark falls on its second visit
    // to T, point 4.
    const Vec2 third{(2 * farLeader.x + S.x) / 3, (2 * farLeader.y + S.y) / 3};
    ExpectPoints(route, {S, Midpoint(T, S), T, third, T, Midpoint(R, T), R}, "the patrol would arrive first");
    EXPECT_EQ(route.targetMark, 4);
    for (int i = 0; i < route.count; ++i) EXPECT_NE(route.points[i].kind, GATTACK) << "no attack point";

    // A slow patrol against a near leader: (200 / 300) x 100 km is not above 70 km.
    CopyPoint(leader.points[0], Vec2{50000, 220000});
    mp::Route direct;
    mp::OffsetStartRoute(direct, leader, 300, S, R, T, Plane(200, 3000), true);
    ExpectPoints(direct, {S, Midpoint(T, S), T, Midpoint(R, T), R}, "the leader arrives first");
    EXPECT_EQ(direct.targetMark, 2);
}

}  // namespace
