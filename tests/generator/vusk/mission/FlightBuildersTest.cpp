/*
 * Checks the builders that turn the configuration, the plane catalogue and the campaign state into
 * finished flights of a mission. Each test sets a few fields of TheConf, calls one or more
 * builders on the shared state and reads the result from the mission's red and blue flight lists.
 * The builders also write back: picked plane keys and reduced plane counts go to TheConf, and
 * patrols overwrite target texts in the state. Wing names come from the global registry mp::Wings,
 * so an earlier call in a test decides the names a later one gets. Random choices are pinned by
 * seeds, and the number of draws is part of what is checked.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskRoutes.h"
#include "fixtures/VuskWorld.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/FlightBuilders.h"
#include "vusk/mission/RouteSteps.h"
#include "vusk/regiments/Regiments.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vuskworld;

// The active table of these tests, row by row.
const char kFlightCatalogue[] =
    "Allies LBomber B_R 300 800 default 1\n"      // 0
    "Axis LBomber B_B 320 800 default 1\n"        // 1
    "Allies Fighter F_R 400 800 default 1\n"      // 2
    "Axis Fighter F_B 420 800 default 1\n"        // 3
    "Allies Reconplane R_R 350 800 default 1\n"   // 4
    "Axis Reconplane R_B 350 800 default 1\n"     // 5
    "Allies Transport T_R 250 800 default 1\n"    // 6
    "Axis Transport T_B 250 800 default 1\n"      // 7
    "Allies CBomber CB_R 300 800 torp 1\n"        // 8
    "Axis CBomber CB_B 300 800 torp 1\n"          // 9
    "Allies CFighter CF_R 400 800 default 1\n"    // 10
    "Axis CFighter CF_B 400 800 default 1\n"      // 11
    "Allies CRecon CR_R 300 800 default 1\n"      // 12
    "Axis CRecon CR_B 300 800 default 1\n"        // 13
    "Allies HFighter F_R 400 800 heavy 1\n";      // 14: the patrol's form of F_R

// Airfields: [0] Red's first, [1] Blue's first, [2] Red's second, [3] Blue's second.
class VuskFlightBuilders : public VuskTest {
protected:
    // The order matters: the catalogue has to be read before FindPlaneKeyNoCase can find the keys,
    // and the world has to exist before airfields are added. If the ASSERT on the row count fails,
    // the test body is not run.
    void SetUp() override {
        VuskTest::SetUp();
        dir.Write("cat.dat", kFlightCatalogue);
        ASSERT_EQ(mp::ReadPlaneCatalogue("cat.dat").size(), 15u);
        state = std::make_unique<mp::CampaignState>();
        state->world = NewWorld();
        state->mission = std::make_unique<mp::MissionRecord>();
        const char* keys[] = {"B_R", "B_B", "F_R", "F_B", "R_R", "R_B", "T_R", "T_B",
                              "CB_R", "CB_B", "CF_R", "CF_B", "CR_R", "CR_B"};
        for (const char* key : keys) {
            // The fourteen entries carry the same number and the same role flags, so neither can
            // tell one plane from another in a pick. F_R is entered once although catalogue rows 2
            // and 14 share that key.
            state->planes[state->planeCount++] =
                mp::CampaignPlane{mp::FindPlaneKeyNoCase(key), 10, mp::RoleFlag::Escort | mp::RoleFlag::Patrol |
                                                                       mp::RoleFlag::Attack | mp::RoleFlag::CarrierBased};
        }
        mp::WarDB& w = *state->world;
        // The order of these calls fixes the indices used below: Red gets 0 and 2, Blue 1 and 3.
        // Blue's second point lies 4 km south of its first, Red's 4 km north.
        AddAirfield(w, 1, 100000, 100000, 100000, 104000, "Red one");
        AddAirfield(w, 2, 300000, 100000, 300000, 96000, "Blue one");
        AddAirfield(w, 1, 120000, 100000, 120000, 104000, "Red two");
        AddAirfield(w, 2, 280000, 100000, 280000, 96000, "Blue two");
        for (int i = 0; i < 4; ++i) {
            mp::Airfield& a = w.airfields[i];
            a.waypoints[2].x = a.waypoints[0].x;
            // The third waypoint goes to the far side of the first, at 0.6 of the distance to the
            // second. With y values of 100000 and 104000 it lies at 97600; for Blue, with 96000,
            // at 102400.
            a.waypoints[2].y = a.waypoints[0].y - (a.waypoints[1].y - a.waypoints[0].y) * 0.6;
            a.waypoints[3].x = a.waypoints[0].x;
            a.waypoints[3].y = a.waypoints[0].y + 1500;
        }
        state->redAirfieldIndex = 0;
        state->blueAirfieldIndex = 1;
        state->redSecondAirfieldIndex = 2;
        state->blueSecondAirfieldIndex = 3;
        // Each point is named after the side that attacks it: Red's bombers fly to redTargetPoint,
        // and so do Blue's patrols, which go to meet them.
        state->redTargetPoint = Vec2{250000, 150000};
        state->blueTargetPoint = Vec2{150000, 160000};
        for (int i = 0; i < 3; ++i) {
            // There is one text per possible wing, each different, so a test can tell which wing
            // took which: 10_Static 0 to 12_Static 0 for Red, 20_Chief 1 to 22_Chief 1 for Blue.
            std::snprintf(state->redTargetTexts[i], sizeof state->redTargetTexts[i], "%d_Static 0", 10 + i);
            std::snprintf(state->blueTargetTexts[i], sizeof state->blueTargetTexts[i], "%d_Chief 1", 20 + i);
        }
        // Flights take their names from these squads, a wing number being added to the squad name:
        // usa01 gives usa0100, usa0101 and so on. The tests below expect g01 for Blue's land
        // flights and ja01 for its carrier attack and escort.
        for (const char* squad : {"usa01", "usa02"}) mp::Wings.Add(std::make_unique<SquadRecord>(squad, wAll, 1));
        for (const char* squad : {"g01", "ja01"}) mp::Wings.Add(std::make_unique<SquadRecord>(squad, wAll, 2));
        // A fixed skill keeps FlightSkill from drawing, so the draw counts in the tests cover the
        // other choices alone.
        TheConf.AIskill = 2;
        carrier.side = 1;
        // The entry just points to the group, whose name is what flights report as homeShipName.
        // Both are members of the fixture and so live equally long.
        carrier.group = &carrierGroup;
        CopyText(carrierGroup.name, "3_Ship");
        carrier.x0 = 50000;
        carrier.y0 = 50000;
        carrier.x1 = 60000;
        carrier.y1 = 50000;
    }
    mp::MissionRecord& M() { return *state->mission; }
    // Tests compare loadouts by pointer, not by content, which is how rows 2 and 14 with their
    // common key F_R are told apart. The index is the row number noted in kFlightCatalogue.
    const mp::LoadoutRecord* Row(int i) { return mp::ActiveLoadoutTable()[static_cast<std::size_t>(i)]; }

    std::unique_ptr<mp::CampaignState> state;
    mp::MovingGroup carrierGroup;
    mp::FleetEntry carrier;
};

TEST(VuskSplitIntoWings, Table) {
    const mp::LoadoutRecord bomber = vuskroutes::Plane(300, 3000, 1, 1, mp::LBomber, 4106);
    // The last argument is the date that decides how six Allied fighters are split: 4106 and 4201
    // give 3 + 3, 4202 gives 4 + 2. The fourth is the side, and Axis fighters split 4 + 2 even at
    // 4106.
    const mp::LoadoutRecord earlyRedFighter = vuskroutes::Plane(400, 3000, 1, 1, mp::Fighter, 4106);
    const mp::LoadoutRecord lateRedFighter = vuskroutes::Plane(400, 3000, 1, 1, mp::Fighter, 4202);
    const mp::LoadoutRecord jan42RedFighter = vuskroutes::Plane(400, 3000, 1, 1, mp::HFighter, 4201);
    const mp::LoadoutRecord blueFighter = vuskroutes::Plane(400, 3000, 1, 2, mp::HFighter, 4106);
    const struct {
        int32_t planes;
        const mp::LoadoutRecord* loadout;
        int32_t w1, w2, w3;
    } cases[] = {
        {0, &bomber, 0, 0, 0},           {1, &bomber, 1, 0, 0},          {4, &bomber, 4, 0, 0},
        {5, &bomber, 3, 2, 0},           {6, &bomber, 3, 3, 0},          {6, &earlyRedFighter, 3, 3, 0},
        {6, &lateRedFighter, 4, 2, 0},   {6, &jan42RedFighter, 3, 3, 0},  // 1 January 1942 is not after it
        {6, &blueFighter, 4, 2, 0},      {7, &bomber, 4, 3, 0},          {8, &bomber, 4, 4, 0},
        {9, &bomber, 3, 3, 3},           {10, &bomber, 4, 4, 2},         {14, &bomber, 4, 4, 4},
        {-3, &bomber, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at -9 so that a wing left unwritten would show up. Zero and negative
        // counts must still set the three of them to 0, and 14 planes end as 4 + 4 + 4, the last
        // two being dropped.
        int32_t w1 = -9, w2 = -9, w3 = -9;
        mp::SplitIntoWings(w1, w2, w3, c.planes, *c.loadout);
        EXPECT_EQ(w1, c.w1) << c.planes;
        EXPECT_EQ(w2, c.w2) << c.planes;
        EXPECT_EQ(w3, c.w3) << c.planes;
    }
}

TEST_F(VuskFlightBuilders, FlightSkill) {
    TheConf.AIskill = 2;
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_EQ(mp::FlightSkill(), 2); }), 0);
    TheConf.AIskill = -1;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // A setting of -1 means a random skill from 0 to 3, taken from exactly one draw; a fixed
        // setting takes none.
        const int expected = testdraws::FirstDraw(seed) % 4;
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { EXPECT_EQ(mp::FlightSkill(), expected); }), 1);
    }
}

// A plain bomber force of nine: three wings of three, flown by the AI from
// the air; the first wing named by the skin's squad, the others by the
// squad of the last wing; each with its target text; the key recorded.
TEST_F(VuskFlightBuilders, RedAttackFlight) {
    // Nine planes split into 3 + 3 + 3, so three flights are added by a single call.
    TheConf.nAttRed = 9;
    CrtSrand(5);
    mp::AddRedAttackFlight(*state, 3);
    ASSERT_EQ(M().redFlightCount, 3);
    EXPECT_EQ(M().blueFlightCount, 0);
    const char* names[] = {"usa0100", "usa0101", "usa0102"};
    for (int i = 0; i < 3; ++i) {
        const mp::Flight& f = M().redFlights[i];
        EXPECT_STREQ(f.name, names[i]);
        EXPECT_EQ(f.planes, 3);
        EXPECT_EQ(f.onlyAI, 1);
        EXPECT_EQ(f.fuel, 100);
        EXPECT_EQ(f.escort, 0);
        EXPECT_EQ(f.skill, 2);
        EXPECT_EQ(f.loadout, Row(0));
        EXPECT_EQ(f.targetName, std::string(state->redTargetTexts[i]));
        EXPECT_EQ(f.route.points[0].kind, NORMFLY) << "attack type 0: an air start";
        const Waypoint& target = f.route.points[f.route.targetMark];
        EXPECT_EQ(target.kind, GATTACK);
        EXPECT_EQ(target.x, 250000.0);
        EXPECT_EQ(target.y, 150000.0) << "every wing shares the target point";
    }
    // Point 1 is neither the start nor the target, so it shows the wing offset: the third wing
    // flies 2 x 100 m further in x than the first.
    EXPECT_EQ(M().redFlights[2].route.points[1].x, M().redFlights[0].route.points[1].x + 200.0);
    EXPECT_EQ(*TheConf.pAttRed, "B_R");
    EXPECT_EQ(TheConf.redAttackType, 0);
}

// With AIskill -1 each wing draws its skill before its route: the pick's
// draw, then skill, the route's offset mode and altitude draws (none at
// 800 m), then a skill per further wing.
TEST_F(VuskFlightBuilders, DrawOrder) {
    // Eight planes make two wings of four, so there are two skill draws. The second wing costs no
    // route draws, as a total of four leaves room for the pick, two skills and one offset mode.
    TheConf.nAttRed = 8;
    TheConf.AIskill = -1;
    const unsigned seed = 11;
    CrtSrand(seed);
    CrtRand();  // the bomber pick
    const int32_t skill1 = CrtRand() % 4;
    CrtRand();  // the target offset mode
    const int32_t skill2 = CrtRand() % 4;
    EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { mp::AddRedAttackFlight(*state, 0); }), 4);
    EXPECT_EQ(M().redFlights[0].skill, skill1);
    EXPECT_EQ(M().redFlights[1].skill, skill2);
}

TEST_F(VuskFlightBuilders, ReconFlight) {
    // Nine planes would normally make three wings. The reconnaissance category cuts the force to
    // two and writes that number back to nAttBlue.
    TheConf.nAttBlue = 9;
    TheConf.blueRecon = 1;
    TheConf.blueAttackType = 3;
    mp::AddBlueAttackFlight(*state, mp::kReconCategory);
    ASSERT_EQ(M().blueFlightCount, 1) << "two planes: one wing";
    const mp::Flight& f = M().blueFlights[0];
    EXPECT_EQ(f.planes, 2);
    EXPECT_EQ(TheConf.nAttBlue, 2);
    EXPECT_EQ(f.fuel, 97);
    EXPECT_EQ(f.loadout, Row(5));
    EXPECT_EQ(*TheConf.pAttBlue, "R_B");
    EXPECT_EQ(f.onlyAI, 0) << "attack type 3 is not a plain bomber force";
    EXPECT_EQ(f.route.points[0].kind, TAKEOFF);
    for (int32_t i = 0; i < f.route.count; ++i) EXPECT_NE(f.route.points[i].kind, GATTACK) << "no attack point";
    EXPECT_STREQ(f.name, "g0100");
    EXPECT_STREQ(f.targetName, "20_Chief 1");
}

TEST_F(VuskFlightBuilders, EscortFlight) {
    TheConf.nEscRed = 6;
    // Red's escort plane is given by key here, and the key F_R leads to the default row 2, not to
    // the heavy row 14 that a patrol uses.
    TheConf.pEscRed = std::string("F_R");
    mp::AddRedEscortFlight(*state);
    ASSERT_EQ(M().redFlightCount, 2);
    const mp::Flight& first = M().redFlights[0];
    const mp::Flight& second = M().redFlights[1];
    EXPECT_EQ(first.loadout, Row(2));
    // Only the sum is checked, since six Allied fighters may split 3 + 3 or 4 + 2 depending on the
    // date of their row.
    EXPECT_EQ(first.planes + second.planes, 6);
    EXPECT_EQ(first.fuel, 99);
    EXPECT_EQ(second.fuel, 99);
    // The escort mark goes on the first wing of the group alone, while both wings get the same
    // fuel.
    EXPECT_EQ(first.escort, 1);
    EXPECT_EQ(second.escort, 0);
    EXPECT_EQ(first.onlyAI, 0);
    EXPECT_STREQ(first.targetName, "");
    EXPECT_EQ(first.route.points[0].kind, TAKEOFF);
    for (int32_t i = 0; i < first.route.count; ++i) EXPECT_NE(first.route.points[i].kind, GATTACK);

    // Blue's escort is always picked by weight and its key recorded.
    TheConf.nEscBlue = 2;
    mp::AddBlueEscortFlight(*state);
    EXPECT_EQ(*TheConf.pEscBlue, "F_B");
}

// The patrol flies against the other army's flight 0 and names it with its
// route mark on every wing.
TEST_F(VuskFlightBuilders, PatrolFlight) {
    // The other side's flight 0 is filled in by hand instead of being built. Its name, target mark
    // and starting point are what the patrol's text and waiting time are checked against.
    mp::Flight& leader = M().blueFlights[0];
    CopyText(leader.name, "g0102");
    leader.route.targetMark = 4;
    leader.route.count = 6;
    leader.route.points[0].x = 150000;
    leader.route.points[0].y = 400000;
    M().blueFlightCount = 1;
    TheConf.nPatRed = 8;
    mp::AddRedPatrolFlight(*state);
    ASSERT_EQ(M().redFlightCount, 2);
    for (int i = 0; i < 2; ++i) {
        const mp::Flight& f = M().redFlights[i];
        EXPECT_STREQ(f.targetName, "g0102 4") << i;
        // The patrol's text also replaces the campaign's own target texts, one for each wing it
        // adds: two here, for eight planes.
        EXPECT_STREQ(state->redTargetTexts[i], "g0102 4") << i;
        EXPECT_EQ(f.fuel, 98);
        EXPECT_EQ(f.loadout, Row(14)) << "the fighter's heavy form";
    }
    EXPECT_EQ(*TheConf.pPatRed, "F_R");
    EXPECT_STREQ(state->redTargetTexts[2], "12_Static 0") << "a third wing's text stays";
    const mp::Route& r = M().redFlights[0].route;
    EXPECT_EQ(r.points[0].x, 120000.0) << "from the second airfield";
    int32_t targets = 0;
    // Exact comparison works because the first wing carries the target point without any offset.
    // The 63.5 km below are measured from 120000, 104000 to the target: 30 km in x and 56 km in y.
    for (int32_t i = 0; i < r.count; ++i) targets += r.points[i].x == 150000.0 && r.points[i].y == 160000.0;
    EXPECT_EQ(targets, 1 + 11) << "the leader starts 240 km from the target, B 63.5 km: 11 holding loops";
}

TEST_F(VuskFlightBuilders, TransportFlight) {
    const struct {
        const char* why;
        bool recon;
        int32_t points;
        int firstDraw;  // -1: no draw expected
        bool raid, supply;
    } cases[] = {
        {"no reconnaissance and no attack type 4", false, 30, -1, false, false},
        {"counter 24", true, 24, -1, false, false},
        {"counter 25: no draw, supply", true, 25, -1, false, true},
        {"counter 26 and a draw of 1: the raid", true, 26, 1, true, false},
        {"counter 26 and a draw of 2: supply", true, 26, 2, false, true},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so flights, wing usage and the transport count are reset by
        // hand. Without ResetUsage the names would run on and the second supply case would not get
        // usa0100.
        M().redFlightCount = M().blueFlightCount = 0;
        mp::Wings.ResetUsage();
        TheConf.redRecon = c.recon ? 1 : 0;
        TheConf.redTransportCount = 0;
        state->world->airfields[0].points = c.points;
        // SeedForFirstDraw finds a seed whose first draw gives the wanted remainder modulo 4.
        // Cases that expect no such draw can use any seed.
        const unsigned seed = c.firstDraw >= 0 ? testdraws::SeedForFirstDraw(c.firstDraw, 4) : 1;
        const int draws = testdraws::DrawsMadeBy(seed, [&] { mp::AddRedTransportFlight(*state); });
        const int pickDraws = c.raid || c.supply ? 1 : 0;
        // The route draws match the direct routes: three for StraightRouteRotated on a supply
        // flight, two for StraightRoute on a raid. A supply at counter 25 therefore takes 0 + 1 +
        // 3 = 4 draws, one at counter 26 takes 5.
        const int routeDraws = c.supply ? 3 : (c.raid ? 2 : 0);
        EXPECT_EQ(draws, (c.firstDraw >= 0 ? 1 : 0) + pickDraws + routeDraws) << c.why;
        // The raid is flown against the side whose builder was called, so the Red builder adds it
        // to Blue's list.
        EXPECT_EQ(M().blueFlightCount, c.raid ? 1 : 0) << c.why;
        EXPECT_EQ(M().redFlightCount, c.supply ? 1 : 0) << c.why;
        if (c.supply) {
            const mp::Flight& f = M().redFlights[0];
            EXPECT_EQ(f.loadout, Row(6));
            EXPECT_EQ(f.planes, 1);
            EXPECT_EQ(f.onlyAI, 1);
            EXPECT_EQ(f.skill, 1) << "no skill is set";
            EXPECT_STREQ(f.name, "usa0100");
            EXPECT_EQ(TheConf.redTransportCount, 1);
            EXPECT_EQ(TheConf.redTransportPlane, "T_R");
            EXPECT_EQ(f.route.points[1].x, 100000.0) << "then the approach point";
        }
        if (c.raid) {
            const mp::Flight& f = M().blueFlights[0];
            EXPECT_EQ(f.loadout, Row(1));
            EXPECT_EQ(f.planes, 1);
            EXPECT_EQ(f.onlyAI, 1);
            EXPECT_EQ(f.skill, 1);
            EXPECT_STREQ(f.name, "g0100");
            EXPECT_EQ(f.route.points[1].x, 100000.0) << "attacks the Red airfield's take-off point";
            EXPECT_EQ(f.route.points[1].y, 100000.0);
            EXPECT_EQ(f.route.points[2].x, 280000.0) << "home to Blue's second airfield";
        }
    }
}

TEST_F(VuskFlightBuilders, CarrierFlights) {
    TheConf.nAttBlueC = 4;
    TheConf.nEscBlueC = 5;
    TheConf.blueAttackType = 0;
    // The fixture's carrier belongs to side 1 and has to change sides before Blue's builders use
    // it.
    carrier.side = 2;
    mp::AddBlueCarrierAttackFlight(*state, carrier, 99);
    mp::AddBlueCarrierEscortFlight(*state, carrier);
    // Four attackers make one wing and five escorts make 3 + 2. The names ja0100 to ja0102 run on
    // across the two builders because they draw on the same squad.
    ASSERT_EQ(M().blueFlightCount, 3);
    const mp::Flight& attack = M().blueFlights[0];
    EXPECT_EQ(attack.loadout, Row(9));
    EXPECT_EQ(*TheConf.pAttBlueC, "CB_B");
    EXPECT_STREQ(attack.homeShipName, "3_Ship");
    EXPECT_STREQ(attack.name, "ja0100") << "Blue's carrier skins are ja01";
    EXPECT_EQ(attack.onlyAI, 1);
    EXPECT_EQ(attack.route.points[0].x, 50000.0);
    // Attack type 0 gives a land-based force an air start, but a carrier force still takes off
    // from the deck.
    EXPECT_EQ(attack.route.points[0].kind, TAKEOFF);
    EXPECT_EQ(attack.route.points[attack.route.targetMark].x, state->blueTargetPoint.x);
    const mp::Flight& escort = M().blueFlights[1];
    EXPECT_EQ(escort.escort, 1);
    EXPECT_EQ(escort.fuel, 99);
    EXPECT_EQ(escort.planes, 3);
    EXPECT_EQ(M().blueFlights[2].planes, 2);
    EXPECT_EQ(M().blueFlights[2].escort, 0);
    EXPECT_STREQ(escort.name, "ja0101");
    EXPECT_STREQ(M().blueFlights[2].name, "ja0102");
    EXPECT_STREQ(M().blueFlights[2].homeShipName, "3_Ship");
    EXPECT_EQ(*TheConf.pEscBlueC, "CF_B");
}

TEST_F(VuskFlightBuilders, Runs) {
    mp::AddRedTransportRun(*state, {10000, 20000});
    mp::AddBlueReconRun(*state, {30000, 40000});
    mp::AddRedSeaReconRun(*state, {20000, 50000}, carrier);
    // The transport and sea reconnaissance runs are both Red's; the one between them goes to
    // Blue's list. The transport has already taken usa0100, which is why the sea flight is
    // usa0101.
    ASSERT_EQ(M().redFlightCount, 2);
    const mp::Flight& transport = M().redFlights[0];
    EXPECT_EQ(transport.planes, 4);
    EXPECT_EQ(transport.onlyAI, 1);
    EXPECT_EQ(transport.skill, 2);
    EXPECT_EQ(TheConf.redTransportPlane, "T_R");
    EXPECT_EQ(transport.route.points[0].x, 10000.0);
    EXPECT_EQ(transport.route.points[1].y, state->world->airfields[0].waypoints[2].y);
    EXPECT_EQ(TheConf.blueTransportPlane, "R_B") << "the recon run records its plane there too";
    const mp::Flight& sea = M().redFlights[1];
    EXPECT_EQ(sea.planes, 1);
    EXPECT_EQ(sea.loadout, Row(12));
    EXPECT_STREQ(sea.homeShipName, "3_Ship");
    // The run starts at x 20000 and the carrier's road ends at 60000, so the middle is (20000 +
    // 60000) / 2 = 40000.
    EXPECT_EQ(sea.route.points[1].x, 40000.0) << "half way to the carrier's last road point";
    EXPECT_EQ(sea.route.points[2].x, 60000.0);
    EXPECT_STREQ(sea.name, "usa0101");
}

// The carrier patrol against Blue's flight 0: from the deck, half way to
// the point Blue attacks, a wait there when it would arrive first.
TEST_F(VuskFlightBuilders, CarrierPatrolFlight) {
    mp::Flight& leader = M().blueFlights[0];
    CopyText(leader.name, "ja0100");
    // The speeds decide this case. By distance alone the leader's 130 km would be shorter than the
    // patrol's 149 km, but scaled by 400 / 300 they count as about 173 km.
    leader.loadout = Row(9);  // 300 km/h against the patrol's 400
    leader.route.targetMark = 3;
    leader.route.points[0].x = 150000;
    leader.route.points[0].y = 290000;  // 130 km from the target; the patrol's start 149 km
    M().blueFlightCount = 1;
    TheConf.nPatRedC = 2;
    mp::AddRedCarrierPatrolFlight(*state, carrier);
    ASSERT_EQ(M().redFlightCount, 1);
    const mp::Flight& f = M().redFlights[0];
    EXPECT_EQ(f.loadout, Row(10));
    EXPECT_EQ(*TheConf.pPatRedC, "CF_R");
    EXPECT_STREQ(f.targetName, "ja0100 3");
    EXPECT_STREQ(f.homeShipName, "3_Ship");
    EXPECT_EQ(f.fuel, 98);
    EXPECT_EQ(f.route.points[0].x, 50000.0);
    EXPECT_EQ(f.route.points[0].kind, TAKEOFF);
    // Waiting adds two points to the usual five: the way out towards the leader and the return to
    // the target.
    EXPECT_EQ(f.route.count, 7) << "400 / 300 x 130 km is more than 149 km: the patrol arrives first and waits";
    EXPECT_EQ(f.route.points[2].x, 150000.0);
    EXPECT_EQ(f.route.points[2].y, 160000.0);
}

// The Blue builders fly from Blue's airfields against Red's flight 0 and
// the point Red attacks, with Blue's skins, keys and texts.
TEST_F(VuskFlightBuilders, BlueMirrors) {
    // Written by hand, this flight takes no wing from the registry, so the raid further down can
    // be named usa0100 as well.
    mp::Flight& leader = M().redFlights[0];
    CopyText(leader.name, "usa0100");
    leader.route.targetMark = 5;
    leader.route.points[0].x = 100000;
    leader.route.points[0].y = 100000;
    M().redFlightCount = 1;
    TheConf.nPatBlue = 2;
    mp::AddBluePatrolFlight(*state);
    ASSERT_EQ(M().blueFlightCount, 1);
    const mp::Flight& patrol = M().blueFlights[0];
    EXPECT_STREQ(patrol.name, "g0100");
    EXPECT_STREQ(patrol.targetName, "usa0100 5");
    EXPECT_STREQ(state->blueTargetTexts[0], "usa0100 5");
    EXPECT_EQ(*TheConf.pPatBlue, "F_B");
    EXPECT_EQ(patrol.route.points[0].x, 280000.0) << "Blue's second airfield";
    EXPECT_EQ(patrol.route.points[patrol.route.targetMark].x, state->redTargetPoint.x);

    // Blue's airfield raided by a Red bomber from Red's second airfield.
    TheConf.blueAttackType = 4;
    state->world->airfields[1].points = 30;
    // Attack type 4 opens the transport builder and 30 points are above 25, so it makes the draw;
    // a remainder of 1 selects the raid.
    CrtSrand(testdraws::SeedForFirstDraw(1, 4));
    mp::AddBlueTransportFlight(*state);
    ASSERT_EQ(M().redFlightCount, 2);
    const mp::Flight& raid = M().redFlights[1];
    EXPECT_EQ(raid.loadout, Row(0));
    EXPECT_EQ(raid.route.points[1].x, 300000.0);
    EXPECT_EQ(raid.route.points[2].x, 120000.0);
    EXPECT_STREQ(raid.name, "usa0100") << "the first wing the registry gives (flight 0 was named by hand)";

    mp::AddBlueSeaReconRun(*state, {90000, 90000}, carrier);
    EXPECT_EQ(M().blueFlights[1].loadout, Row(13));
    // This carrier plane is named from the land squad g01, as the next wing after the patrol's
    // g0100, and not from ja01.
    EXPECT_STREQ(M().blueFlights[1].name, "g0101");
}

// A group flies at most nine planes, whatever conf.dat counts, and its count
// reads so for the briefings: no mission outgrows its debriefing's 64
// aircraft.
TEST_F(VuskFlightBuilders, GroupsFlyAtMostNinePlanes) {
    mp::Flight& leader = M().blueFlights[0];
    CopyText(leader.name, "g0100");
    leader.route.count = 3;
    leader.route.targetMark = 1;
    M().blueFlightCount = 1;
    // Four of the five counts are above the limit and nEscRedC sits exactly on it, so both cutting
    // and leaving alone are covered.
    TheConf.nAttRed = 12;
    TheConf.nEscRed = 20;
    TheConf.nPatRed = 10;
    TheConf.nEscRedC = 9;
    TheConf.nPatRedC = 13;
    TheConf.pAttRed = std::string("B_R");  // by key: no pick changes the count
    TheConf.redAttackType = 2;
    mp::AddRedAttackFlight(*state, 0);
    mp::AddRedEscortFlight(*state);
    mp::AddRedPatrolFlight(*state);
    mp::AddRedCarrierEscortFlight(*state, carrier);
    mp::AddRedCarrierPatrolFlight(*state, carrier);
    // Five groups of 3 + 3 + 3 give fifteen flights, which stays below the limit of 20 per side,
    // so the plane limit is tested by itself.
    ASSERT_EQ(M().redFlightCount, 15);
    for (int group = 0; group < 5; ++group) {
        int32_t planes = 0;
        // The index relies on each group filling exactly three flights, in the order in which the
        // builders were called.
        for (int w = 0; w < 3; ++w) planes += M().redFlights[group * 3 + w].planes;
        EXPECT_EQ(planes, 9) << "group " << group;
    }
    EXPECT_EQ(TheConf.nAttRed, 9);
    EXPECT_EQ(TheConf.nEscRed, 9);
    EXPECT_EQ(TheConf.nPatRed, 9);
    EXPECT_EQ(TheConf.nEscRedC, 9);
    EXPECT_EQ(TheConf.nPatRedC, 9);
}

TEST_F(VuskFlightBuilders, FlightWithoutPlanesIsAdded) {
    TheConf.nEscRed = 0;
    mp::AddRedEscortFlight(*state);
    ASSERT_EQ(M().redFlightCount, 1);
    // The first wing is added whatever its size, while a second or third wing with no planes is
    // left out. The group therefore still has one flight to hold its place.
    EXPECT_EQ(M().redFlights[0].planes, 0);
}

TEST_F(VuskFlightBuilders, TwentyFlightsASide) {
    TheConf.nAttRed = 9;
    for (int i = 0; i < 6; ++i) {
        // Five forces use 15 of the 16 wings of usa01, and a sixth would need 18. Changing the
        // squad keeps the test from ending on a lack of wings before it gets to the flight limit.
        TheConf.RedSquadAtt = i < 5 ? "usa01" : "usa02";  // a squad has 16 wings
        mp::AddRedAttackFlight(*state, 0);
    }
    ASSERT_EQ(M().redFlightCount, 18);
    EXPECT_STREQ(M().redFlights[17].name, "usa0202");
    // A seventh force would bring the side from 18 to 21 flights. The usa02 squad still has 13
    // wings left, so the limit of 20 is what ends the program.
    UX7_EXPECT_EXIT(mp::AddRedAttackFlight(*state, 0), ExitCode(-8), "");
    EXPECT_EQ(Log(), "Maximum 20 flights per side allowed\n");
}

TEST_F(VuskFlightBuilders, NoWingForTheSkin) {
    // No squad of this name was added to mp::Wings, so the first request for a wing already fails
    // and the builder exits with a logged message.
    TheConf.RedSquadEsc = "nosuch";
    TheConf.nEscRed = 2;
    UX7_EXPECT_EXIT(mp::AddRedEscortFlight(*state), ExitCode(-1000), "");
    EXPECT_EQ(Log(), "No free wing for side 1, squad nosuch\n");
}

TEST_F(VuskFlightBuilders, AirfieldOutsideTheWorld) {
    // Four airfields have the indices 0 to 3, so 4 is the first one out of range.
    state->redAirfieldIndex = 4;
    UX7_EXPECT_EXIT(mp::AddRedEscortFlight(*state), ExitCode(-1001), "");
    EXPECT_EQ(Log(), "No airfield 4 in the world model\n");
}

}  // namespace
