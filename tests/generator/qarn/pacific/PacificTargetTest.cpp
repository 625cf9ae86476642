/*
 * Checks what Select_Zemt_Target writes for a scored site and an objective code: the return value,
 * the three target indexes, the target position, the second point and the number of random draws.
 * Each test places groups, carriers, airfields or clusters around one of two towns, then in most
 * cases goes through Select, which scores the site, resets the results and runs the choice under a
 * known seed. Expected picks come from repeating the same draws in the test. Draw counts matter
 * because one draw more or less shifts every later result taken from the same random sequence.
 */
#include "fixtures/PacificFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/pacific/PacificTarget.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/SiteChoice.h"
#include "qarn/routes/RotateVector.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The towns lie 200 km apart, so objects placed around one do not count as near the other.
const Vec2 kAllied1{100000.0, 100000.0};
const Vec2 kJapanese1{300000.0, 100000.0};
// Sets the seven lowest bits, for calls where the plane's class must not be the reason a target is
// refused.
constexpr int32_t kEveryClass = 127;

class PacificTargetTest : public PacificTest {
protected:
    // The base SetUp has to run first, since the lines after it already write to the context and
    // add towns. The towns' indexes are kept because Select takes a site by index.
    void SetUp() override {
        PacificTest::SetUp();
        std::snprintf(context->planeKey, sizeof context->planeKey, "F6F3");
        allied1 = AddTown("Allied1", 1, kAllied1.x, kAllied1.y);
        japanese1 = AddTown("Japanese1", 2, kJapanese1.x, kJapanese1.y);
    }
    // Scores the site, then chooses; the three target indexes start at -1 as
    // the builder sets them. The draws of the choice alone in 'draws'.
    int32_t Select(int32_t site, int32_t type, int* draws = nullptr, int32_t planeClass = kEveryClass,
                   int32_t orgAF = -1, unsigned seed = 5) {
        // Scoring stays outside the counted call, so draws holds the draws of the choice alone.
        ScoreSite(*context, site);
        context->targetIndex[0] = context->targetIndex[1] = context->targetIndex[2] = -1;
        // No test expects a target here, so a position left by an earlier call cannot pass for a
        // fresh one. The second point is not reset by this helper.
        context->targetPos = Vec2{-1.0, -1.0};
        // Neither an objective code nor the refusal value -1, so it cannot be mistaken for an
        // answer.
        int32_t result = -2;
        const int n = testdraws::DrawsMadeBy(seed, [&] { result = Select_Zemt_Target(*context, type, planeClass, orgAF); });
        if (draws) *draws = n;
        return result;
    }
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so expected points must be
    // computed practically the same way as in the code under test.
    void ExpectAt(Vec2 at, const char* what) {
        EXPECT_DOUBLE_EQ(context->targetPos.x, at.x) << what;
        EXPECT_DOUBLE_EQ(context->targetPos.y, at.y) << what;
    }
    void ExpectIndexes(int32_t a, int32_t b, int32_t c, const char* what) {
        EXPECT_EQ(context->targetIndex[0], a) << what;
        EXPECT_EQ(context->targetIndex[1], b) << what;
        EXPECT_EQ(context->targetIndex[2], c) << what;
    }

    int32_t allied1 = -1;
    int32_t japanese1 = -1;
};

// Two of the four groups are side 1 columns, so the first draw modulo 2 picks index 0 or 1. Group
// 0 starts 30 km away and ends 1 km from the site: the target is the end of the road, not its
// start. Indexes count all groups, the other side's included, which is why the armour is 3.
TEST_F(PacificTargetTest, GroupsNearTheSite) {
    AddGroup("vehicles.Column", 1, {{kAllied1.x, kAllied1.y - 30000.0}, {kAllied1.x + 1000.0, kAllied1.y}});
    AddGroup("vehicles.Column", 1, {{kAllied1.x + 5000.0, kAllied1.y}});
    AddGroup("vehicles.Column", 2, {{kAllied1.x, kAllied1.y}});  // the other side's
    AddGroup("vehicles.Armor", 1, {{kAllied1.x - 7000.0, kAllied1.y}});
    for (unsigned seed = 1; seed < 6; ++seed) {
        const int k = testdraws::FirstDraw(seed) % 2;
        int draws = -1;
        EXPECT_EQ(Select(allied1, 102, &draws, kEveryClass, -1, seed), 102);
        EXPECT_EQ(context->targetIndex[0], k);
        ExpectAt(k == 0 ? kAllied1 + Vec2{1000.0, 0.0} : kAllied1 + Vec2{5000.0, 0.0}, "the last road point");
        EXPECT_EQ(draws, 1);
    }
    EXPECT_EQ(Select(allied1, 122), 122);
    EXPECT_EQ(context->targetIndex[0], 3);
    ExpectAt(kAllied1 + Vec2{-7000.0, 0.0}, "armour");
}

// Code 99 finds the Allied train for an air-to-air plane. Code 107 is refused for a soft-target
// plane, and code 101 is refused at the Japanese site even with every class bit set, so there the
// side decides. Code 97 has no such limit and takes train 1, the Japanese one.
TEST_F(PacificTargetTest, AlliedTrainsOnlyForAirToAirPlanesAtAnAlliedSite) {
    AddGroup("vehicles.Train", 1, {{kAllied1.x, kAllied1.y + 100.0}});
    AddGroup("vehicles.Train", 2, {{kJapanese1.x, kJapanese1.y + 100.0}});
    EXPECT_EQ(Select(allied1, 99, nullptr, AircraftClassBit::AirToAir), 99);
    EXPECT_EQ(context->targetIndex[0], 0);
    int draws = -1;
    EXPECT_EQ(Select(allied1, 107, &draws, AircraftClassBit::SoftTargets), -1);
    // The refusal comes before anything is drawn.
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(Select(japanese1, 101, nullptr, kEveryClass), -1) << "a Japanese-held site";
    EXPECT_EQ(Select(japanese1, 97, nullptr, kEveryClass), 97) << "the trains of the other rows";
    EXPECT_EQ(context->targetIndex[0], 1);
}

TEST_F(PacificTargetTest, AirfieldsAndClusters) {
    AddAirfield(2, kJapanese1 + Vec2{3000.0, 0.0}, kJapanese1 + Vec2{4000.0, 0.0});
    // The clusters stand 100 m apart, so a position alone tells which one was chosen.
    const struct {
        int32_t kind;
        Vec2 at;
    } clusters[] = {
        {ClusterKind::Rail, kJapanese1 + Vec2{100.0, 0.0}},     {ClusterKind::Port, kJapanese1 + Vec2{200.0, 0.0}},
        {ClusterKind::Depot, kJapanese1 + Vec2{300.0, 0.0}},    {ClusterKind::Headquarters, kJapanese1 + Vec2{400.0, 0.0}},
        {ClusterKind::Artillery, kJapanese1 + Vec2{500.0, 0.0}}, {ClusterKind::Troops, kJapanese1 + Vec2{600.0, 0.0}},
    };
    // Adding them in table order makes a cluster's index in the world equal to its row here, and
    // the loop below relies on that.
    for (const auto& c : clusters) AddCluster(c.kind, 2, c.at.x, c.at.y);
    EXPECT_EQ(Select(japanese1, 129), 129);
    EXPECT_EQ(context->targetIndex[0], 0);
    ExpectAt(kJapanese1 + Vec2{3000.0, 0.0}, "the airfield's first point");
    EXPECT_EQ(Select(japanese1, 225), 225);
    ExpectAt(kJapanese1 + Vec2{3000.0, 0.0}, "reconnaissance of the airfield");
    EXPECT_DOUBLE_EQ(context->secondPoint.x, kJapanese1.x + 3000.0);

    // Rail, port, depot, HQ, artillery, troops in turn from 165 on.
    const int32_t kinds[6] = {0, 1, 2, 3, 4, 5};
    for (int32_t code = 165; code <= 212; ++code) {
        // The 48 codes run through the six kinds eight times. Code 172 gives (172 - 165) % 6 = 1,
        // the port, 200 m from the site.
        const int32_t slot = kinds[(code - 165) % 6];
        EXPECT_EQ(Select(japanese1, code), code);
        EXPECT_EQ(context->targetIndex[0], slot) << code;
        ExpectAt(clusters[slot].at, "cluster");
    }
}

// The map holds only the two towns, so every code listed ends on the site with its indexes still
// -1. Codes aimed at the site itself do so silently; those whose object is missing return their
// code too, but leave a line in the log.
TEST_F(PacificTargetTest, TheSiteItselfAndObjectivesWithNothingThere) {
    const struct {
        int32_t code;
        bool fallBack;  // the objective's own object is missing
    } cases[] = {
        {113, false}, {116, false}, {133, false}, {136, false}, {145, false}, {149, false}, {153, false},
        {163, false}, {164, false}, {98, true},   {97, true},   {117, true},  {125, true},  {137, true},
        {155, true},  {170, true},  {217, true},  {222, true},  {223, true},  {233, true},  {234, true},
        {231, true},  {241, true},  {151, true},  {227, true},  {251, true},
    };
    for (const auto& c : cases) {
        int draws = -1;
        EXPECT_EQ(Select(japanese1, c.code, &draws), c.code);
        ExpectAt(kJapanese1, "site");
        ExpectIndexes(-1, -1, -1, "untouched");
        EXPECT_EQ(draws, 0) << c.code;
        // Compares both ways: the message must be there for a fallback and absent for a code that
        // means the site.
        EXPECT_EQ(Log().find("no target for " + std::to_string(c.code)) != std::string::npos, c.fallBack) << c.code;
    }
    EXPECT_DOUBLE_EQ(context->secondPoint.x, kJapanese1.x);
}

TEST_F(PacificTargetTest, ClustersCloseToTheSiteAreTheSecondPoint) {
    AddCluster(ClusterKind::Artillery, 2, kJapanese1.x + 9000.0, kJapanese1.y);
    ScoreSite(*context, japanese1);
    stats.nearArtillery = 1;  // the Pacific scorer leaves the close counts 0
    context->targetPos = Vec2{};
    // Called directly because Select would run ScoreSite again after the count was set by hand.
    // The index names the cluster while the aim stays on the site, and the cluster's place, 9 km
    // east, goes to the second point.
    EXPECT_EQ(Select_Zemt_Target(*context, 218, kEveryClass, -1), 218);
    EXPECT_EQ(context->targetIndex[0], 0);
    ExpectAt(kJapanese1, "the site");
    EXPECT_DOUBLE_EQ(context->secondPoint.x, kJapanese1.x + 9000.0);
}

// The carriers of a side lie 2 km apart in y, so positions tell them apart. The steps build on
// each other: carriers, the carrier-borne flag and the counts set in one step still hold in the
// next.
TEST_F(PacificTargetTest, CarriersOfBothSides) {
    const CarrierEntry& a0 = AddCarrier(1, Vec2{150000.0, 50000.0}, Vec2{160000.0, 50000.0});
    const CarrierEntry& a1 = AddCarrier(1, Vec2{150000.0, 52000.0}, Vec2{160000.0, 52000.0});
    const CarrierEntry& a2 = AddCarrier(1, Vec2{150000.0, 54000.0}, Vec2{160000.0, 54000.0});
    const int32_t allied[3] = {a0.Group, a1.Group, a2.Group};

    // 151: one of the Allied carriers, drawn.
    for (unsigned seed = 1; seed < 6; ++seed) {
        // The same draw the choice makes: with three carriers, a first draw of 7 gives carrier 1.
        // All three indexes then name that one carrier.
        const int r = testdraws::FirstDraw(seed) % 3;
        int draws = -1;
        EXPECT_EQ(Select(allied1, 151, &draws, kEveryClass, -1, seed), 151);
        ExpectIndexes(allied[r], allied[r], allied[r], "151");
        ExpectAt(CarrierPosition(CarrierOf(*world, 1, r)), "its position");
        EXPECT_EQ(draws, 1);
    }
    // 150: a carrier-borne player over carriers bound for the site flies to the first carrier's course.
    AddShipFleet(FleetKind::Carriers, 1, kAllied1.x + 1000.0, kAllied1.y);
    EXPECT_EQ(Select(allied1, 150), 150);
    ExpectAt(kAllied1, "not carrier-borne");
    // Stays set for the rest of the test, so code 213 below takes its carrier branch. Without the
    // flag it means a scramble from an airfield, as ScramblesFromTheHomeAirfield shows.
    context->carrierBorne = true;
    EXPECT_EQ(Select(allied1, 150), 150);
    EXPECT_EQ(context->targetIndex[0], a0.Group);
    ExpectAt(Vec2{160000.0, 50000.0}, "the steaming point");

    // 213 carrier-borne: a drawn carrier, aimed at the first one's position.
    const unsigned seed = testdraws::SeedForFirstDraw(2, 3);
    EXPECT_EQ(Select(allied1, 213, nullptr, kEveryClass, -1, seed), 213);
    ExpectIndexes(a2.Group, a2.Group, a2.Group, "213");
    ExpectAt(Vec2{150000.0, 50000.0}, "the first carrier");

    // Japanese carriers: the first, carrier 0 or 1 and carrier 1 or 2.
    const CarrierEntry& j0 = AddCarrier(2, Vec2{400000.0, 50000.0}, Vec2{390000.0, 50000.0});
    const CarrierEntry& j1 = AddCarrier(2, Vec2{400000.0, 52000.0}, Vec2{390000.0, 52000.0});
    const CarrierEntry& j2 = AddCarrier(2, Vec2{400000.0, 54000.0}, Vec2{390000.0, 54000.0});
    const int32_t japanese[3] = {j0.Group, j1.Group, j2.Group};
    for (unsigned s = 1; s < 6; ++s) {
        CrtSrand(s);
        // The order of the two draws matters: second comes first. Draws of 7 and 4 give second = 1
        // and third = 1 + 0 = 1, so both indexes may name the same carrier.
        const int second = CrtRand() % 2, third = 1 + CrtRand() % 2;
        int draws = -1;
        EXPECT_EQ(Select(japanese1, 214, &draws, kEveryClass, -1, s), 214);
        ExpectIndexes(japanese[0], japanese[second], japanese[third], "214");
        ExpectAt(Vec2{400000.0, 50000.0}, "214");
        EXPECT_EQ(draws, 2);
        EXPECT_EQ(Select(japanese1, 235, &draws, kEveryClass, -1, s), 235);
        ExpectIndexes(japanese[0], japanese[second], japanese[third], "235");
        const Vec2 ahead = LegPoint(Vec2{400000.0, 50000.0}, Vec2{390000.0, 50000.0}, Vec2{150000.0, 50000.0});
        ExpectAt(ahead, "a sixth of the way to the Allied carrier");
        EXPECT_EQ(draws, 2);
    }
    // The expectation above is itself computed with LegPoint, so this pins that function to a
    // number: 400000 - 41666.67 = 358333.33.
    EXPECT_DOUBLE_EQ(LegPoint(Vec2{400000.0, 50000.0}, Vec2{390000.0, 50000.0}, Vec2{150000.0, 50000.0}).x,
                     400000.0 - 250000.0 / 6.0);

    // Allied carriers: one drawn, aimed ahead of the first one towards the Japanese.
    EXPECT_EQ(Select(allied1, 244, nullptr, kEveryClass, -1, seed), 244);
    ExpectIndexes(a2.Group, a2.Group, a2.Group, "244");
    ExpectAt(LegPoint(Vec2{150000.0, 50000.0}, Vec2{160000.0, 50000.0}, Vec2{400000.0, 50000.0}), "244");

    // Counts are indexed by side minus one. Lowering the count hides the other two entries without
    // removing them.
    world->CarrierCount[1] = 1;  // one Japanese carrier: no draws
    int draws = -1;
    EXPECT_EQ(Select(japanese1, 216, &draws), 216);
    ExpectIndexes(japanese[0], japanese[0], japanese[0], "one carrier");
    EXPECT_EQ(draws, 0);

    world->CarrierCount[0] = 0;  // no Allied carriers: a third of the way to the steaming point
    EXPECT_EQ(Select(japanese1, 259), 259);
    // (800000 + 390000) / 3 = 396666.67, which is 3333.33 m from the carrier's position towards
    // its steaming point.
    ExpectAt(Vec2{(2.0 * 400000.0 + 390000.0) / 3.0, 50000.0}, "without Allied carriers");
}

// The home airfield is an index into the map's airfields: 1 takes the second, and -1 falls back to
// the first. Only the position is set.
TEST_F(PacificTargetTest, ScramblesFromTheHomeAirfield) {
    AddAirfield(1, Vec2{90000.0, 90000.0}, Vec2{91000.0, 90000.0});
    AddAirfield(1, Vec2{80000.0, 90000.0}, Vec2{81000.0, 90000.0});
    EXPECT_EQ(Select(allied1, 215, nullptr, kEveryClass, 1), 215);
    ExpectAt(Vec2{80000.0, 90000.0}, "airfield orgAF");
    ExpectIndexes(-1, -1, -1, "no index");
    EXPECT_EQ(Select(allied1, 213, nullptr, kEveryClass, -1), 213);
    ExpectAt(Vec2{90000.0, 90000.0}, "airfield 0 without a home airfield");
}

TEST_F(PacificTargetTest, AScrambleOnAMapWithoutAirfieldsStops) {
    std::snprintf(world->MapName, sizeof world->MapName, "Midway");
    UX7_EXPECT_EXIT(Select(allied1, 213), ::testing::ExitedWithCode(1), "");
    // Airfield 0 is named because Select passes -1 as the home airfield, which falls back to 0.
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Airfield 0 not on map Midway\n");
}

TEST_F(PacificTargetTest, RescuesAndSubmarinesAtASeaPoint) {
    AddCarrier(1, kAllied1, kAllied1 + Vec2{1000.0, 0.0});  // own carrier site Allied1
    // The sea point added between these two lies 50 km out and is not a candidate. The draw
    // therefore chooses between indexes 0 and 2, not 0 and 1.
    const Vec2 sea0{kJapanese1.x + 1000.0, kJapanese1.y}, sea1{kJapanese1.x, kJapanese1.y + 30000.0};
    AddSeaPoint(sea0.x, sea0.y);
    AddSeaPoint(kJapanese1.x + 50000.0, kJapanese1.y);
    AddSeaPoint(sea1.x, sea1.y);
    for (int32_t rank : {0, 1, 2}) {
        context->rank = rank;
        for (unsigned seed = 1; seed < 4; ++seed) {
            const int k = testdraws::FirstDraw(seed) % 2;
            const Vec2 sea = k == 0 ? sea0 : sea1;
            // Read before the call: each rescue appends one static object, so the old count is the
            // new boat's index.
            const int32_t statics = world->StaticCount;
            int draws = -1;
            EXPECT_EQ(Select(japanese1, 227, &draws, kEveryClass, -1, seed), 227);
            EXPECT_EQ(context->targetIndex[0], k == 0 ? 0 : 2);
            ASSERT_EQ(world->StaticCount, statics + 1);
            const StaticObject& boat = world->Statics[statics];
            EXPECT_STREQ(boat.Class, "ships.Ship$PilotBoatWater_US");
            EXPECT_NEAR(Distance(Vec2{boat.X, boat.Y}, sea), 5000.0, 1e-6);
            EXPECT_EQ(context->secondPoint.x, boat.X);
            // Ranks 0 and 1 are sent to the boat itself, rank 2 only to the sea point 5 km from
            // it. The second point holds the boat in either case.
            ExpectAt(rank < 2 ? Vec2{boat.X, boat.Y} : sea, "boat or sea point");
            EXPECT_EQ(draws, 2);
        }
    }
    context->rank = 3;
    EXPECT_EQ(Select(japanese1, 236), 236);
    EXPECT_STREQ(world->Statics[world->StaticCount - 1].Class, "ships.Ship$SubTypeVIIC_Srf") << "the other side's";
    context->side = 2;
    EXPECT_EQ(Select(japanese1, 251), 251);
    const std::string sub = world->Statics[world->StaticCount - 1].Class;
    // Side 2 gets one of two submarine classes. The test does not work out which, so either
    // passes.
    EXPECT_TRUE(sub == "ships.Ship$USSGreenlingSS213_Srf" || sub == "ships.Ship$USSGatoSS212_Srf") << sub;
}

// Both fleets are bound for the same site from opposite sides, so the code alone decides: 243
// takes the convoy, 249 the landing.
TEST_F(PacificTargetTest, ConvoysAndLandingsBoundForTheSite) {
    const Fleet& convoy = AddShipFleet(FleetKind::Ships, 2, kJapanese1.x + 20000.0, kJapanese1.y);
    const Fleet& landing = AddShipFleet(FleetKind::Landing, 2, kJapanese1.x - 20000.0, kJapanese1.y);
    int draws = -1;
    EXPECT_EQ(Select(japanese1, 243, &draws), 243);
    ExpectIndexes(convoy.Members[0], convoy.Members[1], convoy.Members[2], "the convoy's first three ships");
    // The first group's last two road points: x+1000 and x+3000, y+2000.
    ExpectAt(Vec2{kJapanese1.x + 22000.0, kJapanese1.y + 1000.0}, "between the last two points");
    EXPECT_EQ(draws, 1);
    for (int32_t m = 0; m < 3; ++m) EXPECT_EQ(world->MovingGroups[convoy.Members[m]].Marked, 1);
    // Choosing a fleet marks its ships; the landing must stay unmarked until it is chosen itself.
    EXPECT_EQ(world->MovingGroups[landing.Members[0]].Marked, 0);

    EXPECT_EQ(Select(japanese1, 249), 249);
    ExpectIndexes(landing.Members[0], landing.Members[1], landing.Members[2], "landing");
    // The landing is aimed at its last road point, 280000 + 3000 = 283000 in x, where the convoy
    // used the midpoint of its last two.
    ExpectAt(Vec2{kJapanese1.x - 17000.0, kJapanese1.y + 2000.0}, "the last road point");
    for (int32_t m = 0; m < 3; ++m) EXPECT_EQ(world->MovingGroups[landing.Members[m]].Marked, 1);
}

// Codes 262 to 264 ignore the site's own position. Code 265 places a point at a drawn angle and
// distance from a base: the carrier for a carrier-borne player, else the home airfield, else the
// site.
TEST_F(PacificTargetTest, PearlHarborAndReinforcements) {
    for (int32_t code : {262, 263, 264}) {
        EXPECT_EQ(Select(allied1, code), code);
        ExpectAt(Vec2{265000.0, 34000.0}, "Pearl Harbor");
    }
    AddAirfield(1, Vec2{90000.0, 90000.0}, Vec2{91000.0, 90000.0});
    const CarrierEntry& carrier = AddCarrier(1, Vec2{150000.0, 50000.0}, Vec2{150000.0, 60000.0});
    for (unsigned seed = 1; seed < 4; ++seed) {
        CrtSrand(seed);
        // The angle is drawn before the distance, and swapping the two lines would break every
        // expected point. The distance runs from 10000 to 39999 m.
        const double angle = CrtRand() % 360;
        const double distance = CrtRand() % 30000 + 10000;
        const Airfield& airfield = world->Airfields[0];
        const struct {
            bool carrierBorne;
            int32_t orgAF;
            Vec2 origin;
            Vec2 heading;
        } cases[] = {
            {true, 0, CarrierPosition(carrier), CarrierSteaming(carrier) - CarrierPosition(carrier)},
            {false, 0, airfield.Points[0], static_cast<Vec2>(airfield.Points[2]) - airfield.Points[0]},
            {false, -1, kAllied1, Vec2{1000.0, 0.0}},
        };
        for (const auto& c : cases) {
            context->carrierBorne = c.carrierBorne;
            int draws = -1;
            EXPECT_EQ(Select(allied1, 265, &draws, kEveryClass, c.orgAF, seed), 265);
            // The base's heading is turned by the angle and brought to the drawn length. From the
            // site, with heading (1000, 0), an angle of 180 and a distance of 12000, x is 100000 -
            // 12000 = 88000.
            const Vec2 expected = c.origin + ScaleVector(RotateVector(c.heading, angle), distance);
            ExpectAt(expected, "reinforcement point");
            EXPECT_NEAR(Distance(context->targetPos, c.origin), distance, 1e-6);
            EXPECT_EQ(draws, 2);
        }
    }
    context->carrierBorne = true;  // no Japanese carrier: the site is the base
    EXPECT_EQ(Select(japanese1, 266), 266);
    // A missing base does not refuse the objective: the code is still returned and the log records
    // the fallback.
    EXPECT_NE(Log().find("no base for 266"), std::string::npos);
}

// These codes are refused outright with -1 and no draw, unlike the fallback codes, which return
// themselves and aim at the site. Some lie between accepted codes, such as 228 and 230, so a plain
// range check would not do.
TEST_F(PacificTargetTest, ObjectivesWithoutATarget) {
    for (int32_t code : {228, 230, 242, 257, 260, 92, 93, 267, -1}) {
        int draws = -1;
        EXPECT_EQ(Select(allied1, code, &draws), -1) << code;
        EXPECT_EQ(draws, 0);
    }
}

}  // namespace
