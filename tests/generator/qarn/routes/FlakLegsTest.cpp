/*
 * Checks the zone test InFlakZone and the two leg builders, targetline and makeline, against
 * tables of worked cases. Each leg case resets a shared route and the log, runs one builder from
 * point 0 under a chosen seed, then compares the return value, the positions from point 1 on, the
 * log text and the number of draws. The builders return how many points they wrote, or 0 when the
 * route has no room. The seed decides the side of a sidestep, so a separate test pins the draws
 * behind the tables.
 */
#include "qarn/routes/FlakLegs.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/QarnLog.h"
#include "fixtures/RandomDraws.h"

#include <string>
#include <vector>

namespace {

using testdraws::DrawsMadeBy;
using testdraws::FirstDraw;

// The leg's side is the parity of its one draw: seed 0 draws 38 (left),
// seed 1 draws 41 (right).
constexpr unsigned kLeft = 0;
constexpr unsigned kRight = 1;

std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

struct ZoneCase {
    const char* why;
    int side;
    Vec2 point;
    std::vector<FlakArea> areas;
    // Passed in place of areas.size(), so that a case can keep a matching entry beyond the count.
    int count;
    // A flag, not an index: a case whose match is entry 0 still expects 1.
    int inside;
};

const std::vector<ZoneCase> kZones = {
    {"enemy area 4,999 m away", 1, {4999, 0}, {{0, 0, 2}}, 1, 1},
    {"enemy area exactly 5,000 m away does not count", 1, {3000, 4000}, {{0, 0, 2}}, 1, 0},
    {"own area, however close", 2, {0, 0}, {{0, 0, 2}}, 1, 0},
    {"any side other than the flight's is the enemy", 2, {100, 0}, {{0, 0, 0}}, 1, 1},
    {"own area first, enemy area second", 1, {10, 10}, {{0, 0, 1}, {20, 20, 2}}, 2, 1},
    {"only the first count entries", 1, {0, 0}, {{50000, 0, 2}, {0, 0, 2}}, 1, 0},
    {"no areas", 1, {0, 0}, {}, 0, 0},
};

TEST(InFlakZone, Cases) {
    for (const ZoneCase& c : kZones)
        EXPECT_EQ(InFlakZone(c.side, c.point.x, c.point.y, c.areas.data(), c.count), c.inside) << c.why;
}

using FlakLegs = InWorkFolder;

struct LegCase {
    const char* why;
    bool target;  // targetline, else makeline
    unsigned seed;
    int side;
    Vec2 goal;
    std::vector<FlakArea> areas;
    int result;
    std::vector<Vec2> written;  // from point 1 on
    // The nine "can't avoid" entries are the 1 km steps from 26 km to 34 km; 25 km and 35 km are
    // exactly 5 km from the area's centre and do not count.
    std::string log;
};

// Must stay above kLegs, which copies it while being initialized. The second area is exactly 5,000
// m from the line y = 0 and would not count there; only the leg bent by the first sidestep comes
// within its reach, 30 km on from (16000, -10000).
const std::vector<FlakArea> kTwoOnTheWay = {{20000, 0, 2}, {50000, -5000, 2}};

// Worked example, one sidestep: (26000, 0) is the first step inside, so the route moves 10 km
// sideways to (26000, 10000). The point short of the goal then lies 10 km back along the new leg
// of 35,440 m: x = 60000 - 10000 * 34000 / 35440 = 50406.
const std::vector<LegCase> kLegs = {
    {"base within the stop distance: the goal only", true, kLeft, 1, {5000, 0}, {}, 1, {{5000, 0}}, "targetline\n"},
    {"makeline likewise", false, kRight, 1, {5000, 0}, {}, 1, {{5000, 0}}, "makeline\n"},
    {"60 km, no areas: a point 10 km short, then the goal",
     true,
     kLeft,
     1,
     {60000, 0},
     {},
     2,
     {{50000, 0}, {60000, 0}},
     "targetline\n"},
    {"makeline has no point short of the goal", false, kLeft, 1, {60000, 0}, {}, 1, {{60000, 0}}, "makeline\n"},
    {"goal exactly 20 km away: no point short of it", true, kLeft, 1, {0, 20000}, {}, 1, {{0, 20000}}, "targetline\n"},
    {"one sidestep to the right, then straight on from it",
     true,
     kRight,
     1,
     {60000, 0},
     {{30000, 0, 2}},
     3,
     {{26000, 10000}, {50406.344984287294, 2821.663239915501}, {60000, 0}},
     "targetline\navoiding FLAK - right\n success\n"},
    {"two sidesteps, both to the left (the first walk step inside is 4 km from the centre)",
     true,
     kLeft,
     1,
     {100000, 0},
     kTwoOnTheWay,
     4,
     {{16000, -10000}, {46971.777123699394, -16383.496048396062}, {90445.61550565634, -2951.903950714784}, {100000, 0}},
     "targetline\n" + Repeat("avoiding FLAK - left\n success\n", 2)},
    {"makeline with the same two sidesteps",
     false,
     kLeft,
     1,
     {100000, 0},
     kTwoOnTheWay,
     3,
     {{16000, -10000}, {46971.777123699394, -16383.496048396062}, {100000, 0}},
     "makeline\n" + Repeat("avoiding FLAK - left\n success\n", 2)},
    {"after two sidesteps areas are passed silently; own areas never count",
     true,
     kLeft,
     1,
     {100000, 0},
     {{20000, 0, 2}, {50000, -5000, 2}, {73000, -8300, 2}, {60000, -14000, 1}},
     4,
     {{16000, -10000}, {46971.777123699394, -16383.496048396062}, {90445.61550565634, -2951.903950714784}, {100000, 0}},
     "targetline\n" + Repeat("avoiding FLAK - left\n success\n", 2)},
    {"the other side flies straight through its own areas",
     true,
     kLeft,
     2,
     {100000, 0},
     kTwoOnTheWay,
     2,
     {{90000, 0}, {100000, 0}},
     "targetline\n"},
    {"sidesteps into FLAK as well: every step inside is logged, no point",
     true,
     kLeft,
     1,
     {60000, 0},
     {{30000, 0, 2}, {30000, -10000, 2}, {30000, 10000, 2}},
     2,
     {{50000, 0}, {60000, 0}},
     "targetline\n" + Repeat("avoiding FLAK - left\n can't avoid\n", 9)},
    {"can't avoid on the right as well",
     false,
     kRight,
     1,
     {60000, 0},
     {{30000, 0, 2}, {30000, -10000, 2}, {30000, 10000, 2}},
     1,
     {{60000, 0}},
     "makeline\n" + Repeat("avoiding FLAK - right\n can't avoid\n", 9)},
};

TEST_F(FlakLegs, SeedsPickTheSide) {
    // If either draw changes parity, the expected sides in kLegs no longer hold.
    EXPECT_EQ(FirstDraw(kLeft), 38);
    EXPECT_EQ(FirstDraw(kRight), 41);
}

TEST_F(FlakLegs, Cases) {
    static Route route;
    for (const LegCase& c : kLegs) {
        // The static route is reused, so every slot is refilled. Speed -1 and GATTACK are marks
        // the builders must leave alone, and an untouched slot is expected to have x 0.
        for (Waypoint& w : route.points) w = Waypoint::Set(-1.0, -1.0, GATTACK);
        route.count = 1;
        route.mark = 0;
        CopyPoint(route.points[0], Vec2{0, 0});
        // Emptied for each case because the log is compared as a whole.
        dir.Write("Qarn.log", "");
        int result = -1;
        const int draws = DrawsMadeBy(c.seed, [&] {
            result = c.target ? targetline(c.side, route.At(0), c.goal.x, c.goal.y, 7500, c.areas.data(),
                                           static_cast<int>(c.areas.size()))
                              : makeline(c.side, route.At(0), c.goal.x, c.goal.y, 10000, c.areas.data(),
                                         static_cast<int>(c.areas.size()));
        });
        EXPECT_EQ(draws, 1) << c.why << ": one draw per call";
        EXPECT_EQ(result, c.result) << c.why;
        EXPECT_EQ(QarnLog(dir), c.log) << c.why;
        // Ends the test on a mismatch, since the loop below indexes written up to result.
        ASSERT_EQ(static_cast<int>(c.written.size()), c.result) << c.why;
        for (int i = 0; i < c.result; ++i) {
            const Waypoint& w = route.points[1 + i];
            EXPECT_NEAR(w.x, c.written[i].x, 1e-6) << c.why << ": point " << 1 + i;
            EXPECT_NEAR(w.y, c.written[i].y, 1e-6) << c.why << ": point " << 1 + i;
            EXPECT_EQ(w.speed, -1.0) << c.why << ": positions only";
            EXPECT_EQ(w.kind, GATTACK) << c.why << ": positions only";
        }
        EXPECT_EQ(route.points[1 + c.result].x, 0.0) << c.why << ": nothing after the goal";
        EXPECT_EQ(route.count, 1) << c.why;
        EXPECT_EQ(route.mark, 0) << c.why;
    }
}

TEST_F(FlakLegs, FailRatherThanWritePastTheRoute) {
    static Route route;
    CopyPoint(route.points[499], Vec2{0, 0});
    // No point can follow slot 499, yet the draw is still made on the failing call.
    EXPECT_EQ(DrawsMadeBy(kLeft, [] { EXPECT_EQ(targetline(1, route.At(499), 60000, 0, 7500, nullptr, 0), 0); }), 1);
    EXPECT_EQ(makeline(1, route.At(499), 60000, 0, 10000, nullptr, 0), 0);
    CopyPoint(route.points[498], Vec2{0, 0});
    EXPECT_EQ(targetline(1, route.At(498), 60000, 0, 7500, nullptr, 0), 0)
        << "the point short of the goal fits, the goal not";
    // The one free slot, 499, is enough here because makeline writes just the goal.
    EXPECT_EQ(makeline(1, route.At(498), 60000, 0, 10000, nullptr, 0), 1);
}

}  // namespace
