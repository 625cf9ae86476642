/*
 * Checks the routes that need no carrier or leader, and the copying of a first wing's route to the
 * wings behind it. The random routes are tested by replay: the test seeds the generator, makes the
 * expected draws by hand in the builder's order, then runs the builder from the same seed and
 * compares the points and the number of draws. A builder that drew in another order, or once more,
 * would fail here and would also shift the draws of whatever is built after it.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskRoutes.h"

#include "vusk/mission/DirectRoutes.h"
#include "vusk/mission/RotateVector.h"
#include "vusk/mission/WingCopy.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

namespace {

using vuskroutes::Plane;

using vuskroutes::Near;

const Vec2 P{100000, 100000};  // approach point
const Vec2 Q{100000, 104000};  // landing point
const Vec2 R{40000, 20000};    // the raided airfield's take-off point

// The distance draw first, the altitude draw second.
TEST(VuskDirectRoutes, StraightRoute) {
    for (unsigned seed : {1u, 2u, 3u}) {
        CrtSrand(seed);
        // The distance runs from 2000 to 6999 m. The altitude is one of five steps: 4 x 500 = 2000
        // m up to 8 x 500 = 4000 m.
        const int distance = CrtRand() % 5000 + 2000;
        const double altitude = (CrtRand() % 5 + 4) * 500.0;
        mp::Route route;
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { mp::StraightRoute(route, P, Q, R, Plane(350, 3000)); }), 2);
        ASSERT_EQ(route.count, 4);
        // The start is laid off from R towards P, so the flight first goes back over R, its attack
        // point, and then turns for P and the landing at Q.
        EXPECT_TRUE(Near(route.points[0], R + ScaleVector(P - R, distance))) << seed;
        EXPECT_TRUE(Near(route.points[1], R));
        EXPECT_TRUE(Near(route.points[2], P));
        EXPECT_TRUE(Near(route.points[3], Q));
        EXPECT_EQ(route.turnMark, 1);
        EXPECT_EQ(route.targetMark, 2);
        EXPECT_EQ(route.points[1].kind, GATTACK) << "the attack point is R, point 1";
        EXPECT_EQ(route.points[2].kind, NORMFLY);
        EXPECT_EQ(route.points[1].altitude, altitude);
        EXPECT_GE(altitude, 2000.0);
        EXPECT_LE(altitude, 4000.0);
        EXPECT_EQ(route.points[0].kind, NORMFLY) << "an airborne start";
    }
}

// The length draw, then the two angle draws: the first minus the second.
TEST(VuskDirectRoutes, StraightRouteRotated) {
    for (unsigned seed : {4u, 5u}) {
        CrtSrand(seed);
        // The length runs from 50000 to 69999 m. The difference of the two angle draws lies
        // between -59 and 59 degrees, and small turns come up more often than large ones.
        const int length = CrtRand() % 20000 + 50000;
        const int first = CrtRand() % 60;
        const int second = CrtRand() % 60;
        mp::Route route;
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { mp::StraightRouteRotated(route, P, Q, Plane(350, 800)); }), 3);
        ASSERT_EQ(route.count, 3);
        // P - Q points from the landing point out through the approach point, so an unturned start
        // is in line with both and the flight comes in over P.
        const Vec2 v = mp::RotateVector(ScaleVector(P - Q, length), first - second);
        EXPECT_TRUE(Near(route.points[0], P + v)) << seed;
        EXPECT_TRUE(Near(route.points[1], P));
        EXPECT_TRUE(Near(route.points[2], Q));
        // There is nothing to attack on this route, so the target mark sits on the landing point.
        EXPECT_EQ(route.targetMark, 2);
        EXPECT_EQ(route.points[2].kind, LANDING);
    }
}

TEST(VuskDirectRoutes, BuildDirectRoute) {
    mp::Route route;
    mp::BuildDirectRoute(route, R, P, Q, Plane(350, 800));
    ASSERT_EQ(route.count, 3);
    EXPECT_TRUE(Near(route.points[0], R));
    EXPECT_TRUE(Near(route.points[1], P));
    EXPECT_TRUE(Near(route.points[2], Q));
    EXPECT_EQ(route.turnMark, 1);
    EXPECT_EQ(route.targetMark, 2);
    EXPECT_EQ(route.points[0].kind, NORMFLY);
    // The full 800 m is expected at P even though the landing point is just 4 km further on.
    EXPECT_EQ(route.points[1].altitude, 800.0);
    EXPECT_EQ(route.points[2].kind, LANDING);
}

// The third wing (n = 2) flies 200 m further in x and y and 100 m lower,
// except on its target points, which it shares; take-off and landing stay.
TEST(VuskWingCopy, OffsetsByWing) {
    mp::Flight first;
    mp::Route& r = first.route;
    r.count = 4;
    r.turnMark = 1;
    r.targetMark = 2;
    r.returnMark = 3;
    // The mark lies beyond the route's four points, which shows that marks are copied as they are
    // and not fitted to count.
    r.spareMark = 7;
    r.points[0] = Waypoint::Set(0, 0, TAKEOFF);
    r.points[1] = Waypoint::Set(400, 2000, NORMFLY);
    r.points[2] = Waypoint::Set(400, 3000, GATTACK);
    r.points[3] = Waypoint::Set(0, 0, LANDING);
    for (int i = 0; i < 4; ++i) r.points[i].x = r.points[i].y = 1000.0 * i;

    // T differs from the first wing's own target point at 2000, 2000, so the check below proves
    // that the position comes from this argument while the altitude of 3000 m comes from the
    // copied route.
    const Vec2 T{5555, 6666};
    mp::Route third;
    mp::CopyRouteWithOffset(third, first, 2, T);
    EXPECT_EQ(third.count, 4);
    EXPECT_EQ(third.turnMark, 1);
    EXPECT_EQ(third.targetMark, 2);
    EXPECT_EQ(third.returnMark, 3);
    EXPECT_EQ(third.spareMark, 7);
    EXPECT_TRUE(Near(third.points[0], {0, 0}));
    EXPECT_TRUE(Near(third.points[1], {1200, 1200}));
    EXPECT_EQ(third.points[1].altitude, 1900.0);
    EXPECT_EQ(third.points[1].speed, 400.0);
    EXPECT_TRUE(Near(third.points[2], T));
    EXPECT_EQ(third.points[2].altitude, 3000.0);
    EXPECT_TRUE(Near(third.points[3], {3000, 3000}));
    EXPECT_EQ(third.points[3].kind, LANDING);

    mp::Route second;
    mp::CopyRouteWithOffset(second, first, 1, T);
    // The offset grows with the wing number: for n = 1 it is 100 m in x and y and 50 m down, so
    // 1000 becomes 1100 and 2000 m becomes 1950 m.
    EXPECT_TRUE(Near(second.points[1], {1100, 1100}));
    EXPECT_EQ(second.points[1].altitude, 1950.0);
}

}  // namespace
