/*
 * Checks how a route gets its altitudes, speeds and point kinds, once by the general rules and
 * once by the fighter's. A profile takes the route, the plane, the index of the target or -1, an
 * altitude or -1.0 to derive one, and whether the flight starts on the ground. It works on the
 * route in place: it drops a repeated point and moves the marks to match, then fills in the points
 * and holds climbs and descents within the slope limits. Most cases use long legs or a given
 * altitude so that one rule shows at a time.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskRoutes.h"

#include "vusk/mission/RouteProfiles.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace {

using vuskroutes::Plane;

// The points get positions and the count is set; marks and kinds keep the route's defaults unless
// a case changes them.
mp::Route RouteThrough(std::initializer_list<Vec2> points) {
    mp::Route route;
    for (const Vec2& p : points) CopyPoint(route.points[route.count++], p);
    return route;
}

// Legs of 100 km: no climb or descent limit touches the altitudes.
mp::Route LongLegs() { return RouteThrough({{0, 0}, {0, 100000}, {0, 200000}, {0, 300000}}); }

using Profile = void (*)(mp::Route&, const mp::LoadoutRecord&, int32_t, double, bool);

// One plane altitude with the outcomes of its draw. Both profiles share a signature, so a row can
// name either one.
struct AltitudeCase {
    const char* why;
    Profile profile;
    double planeAltitude;
    int k;             // 1 + whole thousands: the draw's modulus (0: no draw)
    double heights[4];  // h for r % k = 0, 1, ...
};

// Up to 2,000 m the choices start at 1,000 and rise by 500. Above that they start at half the
// plane's altitude plus 500, or plain half for a fighter: 3,500 m gives 1,750 + 500 = 2,250, then
// three more steps of 500.
TEST(VuskRouteProfiles, DerivedAltitude) {
    const AltitudeCase cases[] = {
        {"800 m: the plane's altitude, no draw", mp::SetRouteAltitudes, 800, 0, {800}},
        {"1,000 m exactly: still no draw", mp::SetRouteAltitudes, 1000, 0, {1000}},
        {"1,500 m: 1,000 or 1,500", mp::SetRouteAltitudes, 1500, 2, {1000, 1500}},
        {"2,000 m: still the low rule", mp::SetRouteAltitudes, 2000, 3, {1000, 1500, 2000}},
        {"3,500 m", mp::SetRouteAltitudes, 3500, 4, {2250, 2750, 3250, 3750}},
        {"3,500 m, fighter: without the 500", mp::SetFighterAltitudes, 3500, 4, {1750, 2250, 2750, 3250}},
        {"1,500 m, fighter: as the route profile", mp::SetFighterAltitudes, 1500, 2, {1000, 1500}},
    };
    for (const AltitudeCase& c : cases) {
        const mp::LoadoutRecord plane = Plane(400, c.planeAltitude);
        // Without a draw there is one outcome, so the loop runs once and the seed does not matter.
        for (int r = 0; r < (c.k ? c.k : 1); ++r) {
            const unsigned seed = c.k ? testdraws::SeedForFirstDraw(r, c.k) : 1;
            mp::Route route = LongLegs();
            // Target -1 and altitude -1.0 leave the profile to derive the height itself, and the
            // count shows whether it drew.
            EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { c.profile(route, plane, -1, -1.0, false); }), c.k ? 1 : 0)
                << c.why;
            EXPECT_EQ(route.points[2].altitude, c.heights[r]) << c.why << ", r % k = " << r;
            // Both inner points share the one height; a second draw for the next point would show
            // here.
            EXPECT_EQ(route.points[1].altitude, c.heights[r]) << c.why;
        }
    }
}

TEST(VuskRouteProfiles, GivenAltitudeDrawsNothing) {
    mp::Route route = LongLegs();
    // The given 2,500 replaces both the plane's 5,000 and the draw that would have been made from
    // it.
    EXPECT_EQ(testdraws::DrawsMadeBy(5, [&] { mp::SetRouteAltitudes(route, Plane(400, 5000), -1, 2500.0, false); }), 0);
    EXPECT_EQ(route.points[1].altitude, 2500.0);
}

TEST(VuskRouteProfiles, SpeedsKindsAndEnds) {
    const mp::LoadoutRecord plane = Plane(420, 3000);
    mp::Route route = LongLegs();
    route.points[2].kind = GATTACK;  // an attack point the profile is not told of
    // Point 1 is named as the target, while point 2 is an attack point by its kind alone; the two
    // are treated differently.
    mp::SetRouteAltitudes(route, plane, 1, 2000.0, false);
    const struct {
        double speed, altitude;
        int32_t kind;
    } expected[] = {
        {420, 2000, NORMFLY},
        {420, 2000, GATTACK},  // the target index
        {420, 3000, NORMFLY},  // already an attack point: the plane's altitude, then kind 1
        {0, 0, LANDING},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(route.points[i].speed, expected[i].speed) << i;
        EXPECT_EQ(route.points[i].altitude, expected[i].altitude) << i;
        EXPECT_EQ(route.points[i].kind, expected[i].kind) << i;
    }
}

TEST(VuskRouteProfiles, GroundStart) {
    mp::Route route = LongLegs();
    // The last argument asks for a ground start: point 0 becomes the take-off, with no speed or
    // altitude.
    mp::SetRouteAltitudes(route, Plane(420, 3000), -1, 2000.0, true);
    EXPECT_EQ(route.points[0].kind, TAKEOFF);
    EXPECT_EQ(route.points[0].speed, 0.0);
    EXPECT_EQ(route.points[0].altitude, 0.0);
    EXPECT_EQ(route.points[1].kind, NORMFLY) << "point 1 takes the route's values in a longer route";
    EXPECT_EQ(route.points[1].speed, 420.0);
    EXPECT_EQ(route.points[1].altitude, 2000.0);
}

TEST(VuskRouteProfiles, FighterAirStartAtMost1000) {
    mp::Route route = LongLegs();
    // The air start is held to 1,000 while the rest of the route keeps the given height. A lower
    // height, like the 700 below, is left as it is.
    mp::SetFighterAltitudes(route, Plane(420, 3000), -1, 2500.0, false);
    EXPECT_EQ(route.points[0].altitude, 1000.0);
    EXPECT_EQ(route.points[1].altitude, 2500.0) << "climbing 1,500 over 100 km is within 8 %";
    mp::Route low = LongLegs();
    mp::SetFighterAltitudes(low, Plane(420, 3000), -1, 700.0, false);
    EXPECT_EQ(low.points[0].altitude, 700.0);
    mp::Route bomber = LongLegs();
    mp::SetRouteAltitudes(bomber, Plane(420, 3000), -1, 2500.0, false);
    EXPECT_EQ(bomber.points[0].altitude, 2500.0) << "the route profile starts at h";
}

TEST(VuskRouteProfiles, RepeatedPoints) {
    mp::Route two = RouteThrough({{0, 0}, {0, 0}, {0, 10000}, {0, 20000}});
    // An 800 m plane flies at its own altitude without a draw, so the result needs no seed.
    mp::SetRouteAltitudes(two, Plane(400, 800), -1, -1.0, false);
    EXPECT_EQ(two.count, 3) << "two equal points lose one";
    mp::Route three = RouteThrough({{0, 0}, {5, 5}, {5, 5}, {5, 5}, {0, 20000}});
    mp::SetRouteAltitudes(three, Plane(400, 800), -1, -1.0, false);
    EXPECT_EQ(three.count, 4) << "three equal points lose one and keep two";
    EXPECT_EQ(three.points[1].x, 5.0);
    // A single point is taken from a run, however long, so this second copy must still be there
    // and the far point ends up at index 3.
    EXPECT_EQ(three.points[2].x, 5.0);
    EXPECT_EQ(three.points[3].y, 20000.0);
}

// The target point reached twice in a row (a turn path ending on it, then
// the straight leg writing it again) stays the attack point.
TEST(VuskRouteProfiles, MarksFollowTheirPoints) {
    // Points 2 and 3 are equal and the target mark is on the second of them. Removing one moves
    // marks 3 and 5 down to 2 and 4, while mark 1 stays.
    mp::Route route = RouteThrough({{0, 0}, {0, 10000}, {0, 50000}, {0, 50000}, {0, 60000}, {0, 90000}, {0, 95000}});
    route.turnMark = 1;
    route.targetMark = 3;
    route.returnMark = 5;
    // The target index is passed by value and so keeps the old position 3; the profile has to
    // adjust it itself when a point goes, or the attack would land on the wrong point.
    mp::SetRouteAltitudes(route, Plane(400, 800), route.targetMark, -1.0, false);
    ASSERT_EQ(route.count, 6);
    EXPECT_EQ(route.turnMark, 1) << "before the removed point: unchanged";
    EXPECT_EQ(route.targetMark, 2);
    EXPECT_EQ(route.returnMark, 4);
    EXPECT_EQ(route.points[2].kind, GATTACK);
    EXPECT_EQ(route.points[2].y, 50000.0);
    EXPECT_EQ(route.points[3].kind, NORMFLY);
}

TEST(VuskRouteProfiles, ClimbAndDescentLimits) {
    // A climb of 1,500 over a 10 km leg becomes 1,000 (10 %), a descent of
    // 2,500 over one becomes 2,000 (20 %); the fighter's limits are 8 %.
    mp::Route climb = RouteThrough({{0, 0}, {0, 10000}, {0, 110000}, {0, 210000}});
    // A ground start begins at 0, so the first leg of 10 km limits the climb. The next leg is 100
    // km long and allows the full 1,500.
    mp::SetRouteAltitudes(climb, Plane(400, 800), -1, 1500.0, true);
    EXPECT_EQ(climb.points[1].altitude, 1000.0);
    EXPECT_EQ(climb.points[2].altitude, 1500.0);

    mp::Route descent = RouteThrough({{0, 0}, {0, 100000}, {0, 200000}, {0, 210000}});
    // The last leg has to come down to the landing at 0, so the limit works backwards from the
    // end: 20 % of 10 km is 2,000.
    mp::SetRouteAltitudes(descent, Plane(400, 800), -1, 2500.0, false);
    EXPECT_EQ(descent.points[2].altitude, 2000.0);
    EXPECT_EQ(descent.points[1].altitude, 2500.0);

    mp::Route fighter = RouteThrough({{0, 0}, {0, 10000}, {0, 110000}, {0, 120000}});
    // Both limits meet here: 8 % of 10 km allows 800 after take-off and 800 before landing. The
    // long middle leg would allow far more, but the descent still holds point 2 down.
    mp::SetFighterAltitudes(fighter, Plane(400, 800), -1, 2500.0, true);
    EXPECT_EQ(fighter.points[1].altitude, 800.0);
    EXPECT_EQ(fighter.points[2].altitude, 800.0) << "the descent limit: 8 % of 10 km above the landing";

    // Limits carry on from point to point: 1,000 m more per 10 km leg.
    mp::Route steps = RouteThrough({{0, 0}, {0, 10000}, {0, 20000}, {0, 30000}, {0, 130000}});
    // The wanted 5,000 is never reached. Each leg starts from the limited height of the point
    // before it, not from the wanted one.
    mp::SetRouteAltitudes(steps, Plane(400, 800), -1, 5000.0, true);
    EXPECT_EQ(steps.points[1].altitude, 1000.0);
    EXPECT_EQ(steps.points[2].altitude, 2000.0);
    EXPECT_EQ(steps.points[3].altitude, 3000.0);
}

TEST(VuskRouteProfiles, LegOfLengthZeroCountsAsOneMetre) {
    // Of three equal points two stay: the leg between them counts as 1 m.
    mp::Route route = RouteThrough({{0, 0}, {7, 7}, {7, 7}, {7, 7}, {0, 100000}});
    // Limits go by whole hundreds, so legs of 9.9 m and 1 m allow no climb, and the flight stays
    // at 0 until the landing.
    mp::SetRouteAltitudes(route, Plane(400, 800), -1, 1500.0, true);
    ASSERT_EQ(route.count, 4);
    EXPECT_EQ(route.points[1].altitude, 0.0) << "0.1 x 9.9 m: no whole hundred to climb";
    EXPECT_EQ(route.points[2].altitude, 0.0) << "0.1 x 1 m over the zero leg";
}

}  // namespace
