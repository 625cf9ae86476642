/*
 * Checks how random and arriving flights are added to a generated Pacific mission. The fixture
 * builds a small world with one town per side. Tests then add airfields, carriers or targets, put
 * loadouts into the Last...Loadout arrays, seed the C random generator and run AddRandomFlights,
 * AddRandomFlight or AddArrivingFlight. Results are read from the mission's flights, the world,
 * the airfield indexes in the context and the log. The attempt budgets outlive a mission, so a
 * test that starts a fresh run must call ResetRandomFlightBudgets besides NextMission.
 */
#include "fixtures/PacificFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/PacificSites.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomFlights.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The two towns lie 200 km apart on the same y. kJapanese1 is also the mission's target position,
// so distances to targets and sea points are built from it.
const Vec2 kAllied1{100000.0, 100000.0};
const Vec2 kJapanese1{300000.0, 100000.0};

// The count of a text in another.
int Occurrences(const std::string& text, const std::string& what) {
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class RandomFlightsTest : public PacificTest {
protected:
    // The base fixture must be set up first, since everything here writes into its context and
    // world. The player's unit is VF_3, which leaves VMF_1 as the one other squad of side 1; later
    // checks on wing names rely on that.
    void SetUp() override {
        PacificTest::SetUp();
        UseMission();
        context->fighter = true;
        context->date = 20604;
        context->enemyNation = NationNo::Japan;
        std::snprintf(context->unitName, sizeof context->unitName, "VF_3");
        AddTown("Allied1", 1, kAllied1.x, kAllied1.y);
        AddTown("Japanese1", 2, kJapanese1.x, kJapanese1.y);
        stats.side = 2;
        stats.x = kJapanese1.x;
        stats.y = kJapanese1.y;
        context->targetPos = kJapanese1;
        AddSquad("VF_3", 1, 0, NationNo::UnitedStates);
        AddSquad("VMF_1", 1, 0, NationNo::UnitedStates);
        AddSquad("Sentai_1", 2, 0, NationNo::Japan);
        fighter1 = LoadoutOf("F4F3", 11);
        bomber1 = LoadoutOf("B_17E", 5);
        carrierFighter1 = LoadoutOf("F4F3", 33);
        carrierBomber1 = LoadoutOf("F4F3", 35);
        fighter2 = LoadoutOf("A6M2", 11);
        bomber2 = LoadoutOf("D3A1", 29);
        seaplane1 = LoadoutOf("PBN1", 23);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null loadout.
        ASSERT_TRUE(fighter1 && bomber1 && carrierFighter1 && carrierBomber1 && fighter2 && bomber2 && seaplane1);
    }
    // In a world without airfields these become index 0 for side 1 and index 1 for side 2, which
    // is what the two home indexes below store. An airfield added earlier would shift them.
    void Airfields() {
        AddAirfield(1, kAllied1 + Vec2{-10000.0, 0.0}, kAllied1 + Vec2{-9000.0, 0.0});
        AddAirfield(2, kJapanese1 + Vec2{20000.0, 20000.0}, kJapanese1 + Vec2{21000.0, 20000.0});
        context->redHomeAirfield = 0;
        context->blueHomeAirfield = 1;
    }
    // The remembered loadouts are indexed by side minus one. Without them an attempt finds no
    // plane for its flight and places nothing.
    void Fighters() {
        LastFighterLoadout[0] = fighter1;
        LastFighterLoadout[1] = fighter2;
    }
    // A flight of the task force.
    void TaskForceFlight(const LoadoutRecord* plane, int32_t planes) {
        // The slot may still hold a flight of an earlier mission, because NextMission only sets
        // the count back, so it is cleared before it is filled.
        Flight& f = mission->flights[mission->flightCount++];
        f = Flight();
        f.Plane = plane;
        f.Planes = planes;
    }
    // A kept stationary unit of the side: something to aim at.
    void Target(int32_t side) { AddStatic("vehicles.stationary.Truck", kJapanese1.x, kJapanese1.y, side).Marked = 1; }
    // A seed whose draw after 'before' others gives the kind v.
    static unsigned SeedForKind(int before, int v) {
        // Tries seeds from 1 up, skips 'before' draws and takes the first seed whose next draw has
        // the remainder v; a draw of 20 gives kind 4. A v outside 0 to 7 would never end the loop.
        // The search leaves the generator advanced, so the caller has to seed again with the
        // result.
        for (unsigned seed = 1;; ++seed) {
            CrtSrand(seed);
            for (int i = 0; i < before; ++i) CrtRand();
            if (CrtRand() % 8 == v) return seed;
        }
    }
    // Needs at least one flight, or the index would be -1; callers assert the count first.
    const Flight& Last() const { return mission->flights[mission->flightCount - 1]; }
    // The next mission of the run (the record is reused: it is large).
    void NextMission() {
        // Old flight records stay in place behind the zero count. Wing usage is released so the
        // same squads can fly again, but the attempt budgets are left as they are.
        mission->flightCount = 0;
        Wings.ResetUsage();
    }

    // Both carrier loadouts are of the F4F3 and differ only by code, 33 and 35. The array a
    // loadout is put into therefore decides whether it serves as carrier fighter or carrier
    // bomber.
    const LoadoutRecord* fighter1 = nullptr;
    const LoadoutRecord* bomber1 = nullptr;
    const LoadoutRecord* carrierFighter1 = nullptr;
    const LoadoutRecord* carrierBomber1 = nullptr;
    const LoadoutRecord* fighter2 = nullptr;
    const LoadoutRecord* bomber2 = nullptr;
    const LoadoutRecord* seaplane1 = nullptr;
};

// Airfields and fighters are present, so a missing flight can only come from the date or the
// pilot's role. Zero draws shows that the call returns before it touches the generator, which
// keeps later random choices unchanged.
TEST_F(RandomFlightsTest, NoneOnThePearlHarborDayOrForABomberPilot) {
    Airfields();
    Fighters();
    for (const char* map : {"Midway", "Hawaii"}) {
        context->townTable = FindPacificMap(map)->sites;
        context->date = 11207;
        EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { AddRandomFlights(*context); }), 0) << map;
        // The date goes back to an ordinary one so that the fighter flag alone is tested next.
        context->date = 20604;
        context->fighter = false;
        EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { AddRandomFlights(*context); }), 0) << map;
        context->fighter = true;
        EXPECT_EQ(mission->flightCount, 0) << map;
    }
}

TEST_F(RandomFlightsTest, TheMissionFillsUpToTheLimitOfAirIntensity) {
    Airfields();
    Fighters();
    // The limit is 6 plus 3 for each step of intensity: 6, 9 and 12. A mission already at or above
    // it keeps its flights, as with 13 at intensity 2, and gets none added.
    const struct {
        int32_t intensity;
        int32_t taskForce;
        int32_t after;
    } cases[] = {{0, 2, 6}, {1, 2, 9}, {2, 2, 12}, {0, 6, 6}, {1, 10, 10}, {2, 13, 13}};
    for (const auto& c : cases) {
        // The attempt budget carries over between missions, so without this the earlier cases
        // would use up attempts needed by the later ones.
        ResetRandomFlightBudgets();
        NextMission();
        Settings.AirIntensity = c.intensity;
        // Sides alternate with two planes each, starting with side 2, which keeps their strengths
        // equal or one flight apart.
        for (int32_t i = 0; i < c.taskForce; ++i) TaskForceFlight(i % 2 ? fighter1 : fighter2, 2);
        CrtSrand(4);
        AddRandomFlights(*context);
        EXPECT_EQ(mission->flightCount, c.after) << c.intensity << " " << c.taskForce;
    }
}

TEST_F(RandomFlightsTest, TheWeakerSideGetsTheNextFlight) {
    Airfields();
    Fighters();
    Settings.AirIntensity = 0;
    CrtSrand(8);
    AddRandomFlights(*context);
    ASSERT_EQ(mission->flightCount, 6);
    EXPECT_EQ(mission->flights[0].Plane->side, 2) << "even (no flights): side 2";
    // Replays the flights in order with a running total of aircraft per side. With side 1 the
    // indexes are 0 for its own total and 1 for the other; with side 2 they are swapped. A tie
    // must go to side 2.
    int32_t planes[2] = {};
    for (int32_t i = 0; i < mission->flightCount; ++i) {
        const Flight& f = mission->flights[i];
        // Before each flight its side had no more aircraft than the other.
        const int32_t own = planes[f.Plane->side - 1], other = planes[2 - f.Plane->side];
        EXPECT_TRUE(own < other || (own == other && f.Plane->side == 2)) << i;
        planes[f.Plane->side - 1] += f.Planes;
    }

    ResetRandomFlightBudgets();
    NextMission();
    // Side 2 starts with four aircraft against none, so the first flight added, at index 1, must
    // belong to side 1.
    TaskForceFlight(fighter2, 4);
    AddRandomFlights(*context);
    EXPECT_EQ(mission->flights[1].Plane->side, 1);
}

TEST_F(RandomFlightsTest, TwentyAttemptsInARun) {
    Airfields();  // no remembered loadouts: no attempt places a flight
    int draws = -1;
    CrtSrand(5);
    // The flight count never reaches its limit here, so only the attempt budget ends the loop.
    AddRandomFlights(*context);
    EXPECT_EQ(mission->flightCount, 0);
    EXPECT_EQ(Occurrences(Log(), "Random "), 0);
    // A return of 0 means that no attempt was made. An attempt that places nothing still returns
    // 1, as the table of kinds below shows.
    draws = testdraws::DrawsMadeBy(5, [&] { EXPECT_EQ(AddRandomFlight(*context, 1), 0); });
    EXPECT_EQ(draws, 0) << "the budget is spent for the run";

    Fighters();
    AddRandomFlights(*context);
    EXPECT_EQ(mission->flightCount, 0) << "later missions of the run get none either";
    ResetRandomFlightBudgets();
    AddRandomFlights(*context);
    // With the budget back, the mission fills to nine, the same count that intensity 1 gives in
    // the limit test.
    EXPECT_EQ(mission->flightCount, 9);
}

// The draw modulo 8 picks the first kind to try, and the search moves up until one can be built.
// It does not wrap round: a draw of 7 without an airfield fighter places nothing, although lower
// kinds have their loadouts.
TEST_F(RandomFlightsTest, KindsFromTheDrawnOneOn) {
    Airfields();
    Target(2);
    CarrierEntry& carrier = AddCarrier(1, Vec2{150000.0, 50000.0}, Vec2{160000.0, 50000.0});
    // Example of a fall-through: a draw of 4 with a bomber but neither target nor entry point
    // passes the bomber kinds, finds no carrier loadout for 5 and 6, and ends at the airfield
    // interceptor.
    const struct {
        const char* why;
        int v;
        bool carrierFighter, carrierBomber, fighter, bomber, seaplane, target, entry;
        const char* kind;  // null: nothing placed
        int32_t planes;
    } cases[] = {
        {"hydro", 0, false, false, false, false, true, true, false, "Hydro", 1},
        {"no carrier fighter: the carrier bomber", 1, false, true, true, false, false, true, false, "CV bomber", 3},
        {"no target either: the airfield fighter", 1, false, true, true, false, false, false, false, "AF fighter", 2},
        {"carrier fighter", 1, true, true, true, true, false, true, false, "CV fighter", 2},
        {"carrier bomber", 2, false, true, false, false, false, true, false, "CV bomber", 3},
        {"airfield bomber", 4, false, false, true, true, false, true, false, "AF bomber", 3},
        {"a bomber without target: the air start", 4, false, false, false, true, false, false, true, "a/s bomber", 3},
        {"no entry point either: the interceptor", 4, false, false, true, true, false, false, false, "AF interceptor",
         1},
        {"returning carrier bomber", 5, false, true, true, false, false, false, false, "CV bomber (re)", 2},
        {"carrier interceptor", 6, true, false, true, false, false, true, false, "CV interceptor", 2},
        {"airfield interceptor", 7, true, true, true, true, true, true, true, "AF interceptor", 1},
        {"nothing from 7 on", 7, true, true, false, true, true, true, true, nullptr, 0},
        {"nothing from 6 on", 6, false, true, false, true, false, true, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        ResetRandomFlightBudgets();
        NextMission();
        ClearLastLoadouts();
        if (c.carrierFighter) LastCarrierFighterLoadout[0] = carrierFighter1;
        if (c.carrierBomber) LastCarrierBomberLoadout[0] = carrierBomber1;
        if (c.fighter) LastFighterLoadout[0] = fighter1;
        if (c.bomber) LastBomberLoadout[0] = bomber1;
        if (c.seaplane) LastSeaplaneLoadout[0] = seaplane1;
        // The same stationary unit serves all cases. Clearing its mark is enough to leave side 1
        // without a target, as no sea point exists that could supply a ship.
        world->Statics[0].Marked = c.target ? 1 : 0;
        // Emptied so that the entry point of an earlier case does not carry over into one that
        // expects none.
        world->OtherLegCount[0] = 0;
        if (c.entry) AddEntryPoint(1, Vec2{0.0, 200000.0}, Vec2{20000.0, 200000.0});
        // Side 2 is the other side: its carriers are searched from the first.
        context->side = 2;
        // An entry point and a target each cost one draw before the kind is drawn, so the seed has
        // to skip zero, one or two draws to land on v.
        const unsigned seed = SeedForKind((c.entry ? 1 : 0) + (c.target ? 1 : 0), c.v);
        CrtSrand(seed);
        const std::string before = Log();
        EXPECT_EQ(AddRandomFlight(*context, 1), 1) << c.why;
        // The log grows over all cases, so only the text added by this attempt is compared.
        const std::string logged = Log().substr(before.size());
        if (!c.kind) {
            EXPECT_EQ(mission->flightCount, 0) << c.why;
            EXPECT_EQ(Occurrences(logged, "Random "), 0) << c.why;
            continue;
        }
        ASSERT_EQ(mission->flightCount, 1) << c.why;
        const Flight& f = Last();
        EXPECT_EQ(logged.substr(logged.find("Random ")),
                  std::string("Random Red: ") + std::to_string(c.planes) + " " + c.kind + "\n")
            << c.why;
        EXPECT_EQ(f.Planes, c.planes) << c.why;
        // The start time follows the drawn number, not the kind finally placed: a draw of 1 that
        // ends as an airfield fighter still starts at 6.
        EXPECT_EQ(f.StartTime, c.v + 5) << c.why;
        EXPECT_GT(f.Route.count, 0) << c.why;
        // Finding the text at position 0 means that the wing name begins with VMF_1. The player's
        // own VF_3 must not be taken while another squad is available.
        EXPECT_EQ(std::string(f.Name).rfind("VMF_1", 0), 0u) << c.why << " " << f.Name;
        const bool fromCarrier = std::strncmp(c.kind, "CV", 2) == 0;
        EXPECT_STREQ(f.landingTarget, fromCarrier ? carrier.Name : "") << c.why;
        EXPECT_EQ(carrier.Assigned, 0) << "the carrier's planes are not counted";
    }
}

TEST_F(RandomFlightsTest, WithoutUnitsOfTheOtherSideAShipAtASeaPointIsTheTarget) {
    Airfields();
    LastBomberLoadout[0] = bomber1;
    LastFighterLoadout[0] = fighter1;
    context->side = 2;
    // This point is 10 km from the target position and the next one 50 km, so only the first is a
    // candidate and the ship must appear within 10 km of it.
    AddSeaPoint(kJapanese1.x + 10000.0, kJapanese1.y);
    AddSeaPoint(kJapanese1.x + 50000.0, kJapanese1.y);  // beyond 40 km
    // Draws: the sea point (one within the radius), the ship's heading,
    // distance and class, then the kind.
    const unsigned seed = SeedForKind(4, 4);
    CrtSrand(seed);
    EXPECT_EQ(AddRandomFlight(*context, 1), 1);
    ASSERT_EQ(world->StaticCount, 1);
    const StaticObject& ship = world->Statics[0];
    EXPECT_EQ(ship.Side, 2);
    EXPECT_STREQ(ship.Name, "0_StaticR");
    EXPECT_LT(Distance(Vec2{ship.X, ship.Y}, Vec2{kJapanese1.x + 10000.0, kJapanese1.y}), 10000.0);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_NE(Log().find("Random Red: 3 AF bomber\n"), std::string::npos);

    // No sea point near the site: the site itself, and no target.
    ResetRandomFlightBudgets();
    NextMission();
    // The ship placed by the first attempt would otherwise still serve as a target. With the sea
    // points gone too, nothing is drawn before the kind, hence the seed with no skipped draws.
    world->StaticCount = 0;
    world->SeaPointCount = 0;
    CrtSrand(SeedForKind(0, 4));
    AddRandomFlight(*context, 1);
    EXPECT_EQ(world->StaticCount, 0);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_EQ(Occurrences(Log(), "Random Red: 1 AF interceptor\n"), 1) << "the bomber needed a target";
}

TEST_F(RandomFlightsTest, FreeCarriersAndThePlayersFirstCarrier) {
    CarrierEntry& first = AddCarrier(1, Vec2{150000.0, 50000.0}, Vec2{160000.0, 50000.0});
    CarrierEntry& second = AddCarrier(1, Vec2{150000.0, 52000.0}, Vec2{160000.0, 52000.0});
    AddCarrier(2, Vec2{400000.0, 50000.0}, Vec2{390000.0, 50000.0});
    context->side = 1;
    EXPECT_EQ(FindFreeCarrier(*context, 1), &second) << "the player's side starts at its second carrier";
    EXPECT_EQ(FindFreeCarrier(*context, 2), &world->Carriers[1][0]);
    // The first carrier is still unassigned, yet nothing is found: on the player's side it is
    // never offered. Once the player changes sides below, the same search returns it.
    second.Assigned = 4;
    EXPECT_EQ(FindFreeCarrier(*context, 1), nullptr);
    context->side = 2;
    EXPECT_EQ(FindFreeCarrier(*context, 1), &first);
    first.Assigned = 2;
    EXPECT_EQ(FindFreeCarrier(*context, 1), nullptr);
    EXPECT_EQ(FindFreeCarrier(*context, 2), nullptr);

    // The player's side with one carrier gets no carrier flight.
    context->side = 1;
    // Only the first carrier remains, and it is kept from the player's side. The carrier fighter
    // is the only loadout set, so every later kind fails as well.
    world->CarrierCount[0] = 1;
    first.Assigned = 0;
    LastCarrierFighterLoadout[0] = carrierFighter1;
    CrtSrand(SeedForKind(0, 1));
    AddRandomFlight(*context, 1);
    EXPECT_EQ(mission->flightCount, 0);
}

TEST_F(RandomFlightsTest, AirfieldIndexesOfSidesWithoutAHomeAirfield) {
    Airfields();
    Fighters();
    // The transport arrays run opposite to the loadout arrays: entry 1 belongs to side 1 and entry
    // 0 to side 2.
    context->redSecondAirfield = context->transportFar[1] = context->transportNear[1] = 0;
    context->blueSecondAirfield = context->transportFar[0] = context->transportNear[0] = 1;

    // With this site table side 2 loses its airfield indexes, even though an airfield of that side
    // is in the world.
    context->townTable = FindPacificMap("Guadal")->sites;
    CrtSrand(SeedForKind(0, 3));
    AddRandomFlight(*context, 2);
    EXPECT_EQ(context->blueHomeAirfield, -1);
    EXPECT_EQ(context->blueSecondAirfield, -1);
    EXPECT_EQ(context->transportFar[0], -1);
    EXPECT_EQ(context->transportNear[0], -1);
    EXPECT_EQ(context->transportFar[1], 0) << "side 1's entries stay";
    EXPECT_EQ(mission->flightCount, 0) << "no airfield for the Japanese fighter";

    // A missing home index is looked up again from the airfields of the side, which gives index 0
    // here.
    context->redHomeAirfield = -1;
    AddRandomFlight(*context, 1);
    EXPECT_EQ(context->redHomeAirfield, 0);
    EXPECT_EQ(context->redSecondAirfield, 0);
    EXPECT_EQ(context->transportFar[1], 0);
    EXPECT_EQ(context->transportNear[1], 0);

    world->Airfields[0].Side = 2;  // side 1 has none
    AddRandomFlight(*context, 1);
    EXPECT_EQ(context->redHomeAirfield, -1);
    EXPECT_EQ(context->transportNear[1], -1);
}

TEST_F(RandomFlightsTest, AHomeAirfieldOffTheMapStops) {
    Airfields();
    Fighters();
    // Only indexes 0 and 1 exist. An index past the end is not looked up again like -1 but ends
    // the program with code 1, after the index and the map name are written to the error log.
    context->redHomeAirfield = 7;
    std::snprintf(world->MapName, sizeof world->MapName, "Midway");
    UX7_EXPECT_EXIT(AddRandomFlight(*context, 1), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Airfield 7 not on map Midway\n");
}

// Sets up the map on which a flight of special planes comes in to land. Its airfield is the only
// one and has index 0, so tests here do not call Airfields, which would add more and set the home
// indexes for them.
class ArrivingFlightTest : public RandomFlightsTest {
protected:
    void SetUp() override {
        RandomFlightsTest::SetUp();
        context->townTable = FindPacificMap("Hawaii")->sites;
        AddAirfield(1, Vec2{260000.0, 40000.0}, Vec2{262000.0, 41000.0});
        context->redHomeAirfield = 0;
        Stock("B_17G", 2);
    }
    // Appends to the stock list. The count acts as a weight when a special plane is drawn, so
    // several entries share the draw in proportion.
    void Stock(const char* plane, int32_t count) {
        PlaneStock& entry = context->planeStock[context->planeStockCount++];
        entry.planeClass = FindPlaneRecord(plane);
        entry.count = count;
    }
};

TEST_F(ArrivingFlightTest, FourSpecialPlanesComeInToLand) {
    Fighters();
    // This intensity would allow twelve flights and fighters are remembered, so a single flight
    // shows that the arriving one replaces the usual filling.
    Settings.AirIntensity = 2;
    int draws = -1;
    draws = testdraws::DrawsMadeBy(6, [&] { EXPECT_EQ(AddRandomFlights(*context), 1); });
    ASSERT_EQ(mission->flightCount, 1) << "the arriving flight only";
    EXPECT_EQ(draws, 4) << "stock, skill, angle, wing";
    const Flight& f = Last();
    const Airfield& home = world->Airfields[0];
    EXPECT_STREQ(f.Plane->plane, "B_17G");
    EXPECT_EQ(f.Plane->code, 32) << "the special plane's code-32 loadout";
    EXPECT_EQ(f.Planes, 4);
    EXPECT_EQ(f.StartTime, 0);
    EXPECT_STREQ(f.landingTarget, "");
    ASSERT_EQ(f.Route.count, 3);
    EXPECT_EQ(f.Route.mark, 2);
    // The route starts 30 km out, comes down to altitude 100 at the third airfield point with
    // speed unchanged, and ends at the fourth point with speed and altitude zero.
    const Waypoint* p = f.Route.points;
    EXPECT_NEAR(Distance(p[0], home.Points[2]), 30000.0, 1e-6);
    // Turned from the line towards the runway's start by 0 to 9 degrees.
    const double angle = AngleBetween(p[0] - home.Points[2], home.Points[0] - home.Points[2]);
    // The turn is a whole number of degrees, but rotating the vector leaves rounding errors, hence
    // the tolerance here and the rounding before the upper bound is checked.
    EXPECT_NEAR(angle, std::round(angle), 1e-6);
    EXPECT_LE(std::round(angle), 9.0);
    EXPECT_EQ(p[0].speed, f.Plane->speed);
    EXPECT_EQ(p[0].altitude, f.Plane->cruiseAltitude);
    EXPECT_EQ(p[0].kind, NORMFLY);
    EXPECT_EQ(p[1].x, home.Points[2].x);
    EXPECT_EQ(p[1].y, home.Points[2].y);
    EXPECT_EQ(p[1].altitude, 100.0);
    EXPECT_EQ(p[1].speed, f.Plane->speed);
    EXPECT_EQ(p[2].x, home.Points[3].x);
    EXPECT_EQ(p[2].kind, LANDING);
    EXPECT_EQ(p[2].speed, 0.0);
    EXPECT_EQ(p[2].altitude, 0.0);
    EXPECT_EQ(Occurrences(Log(), "Random "), 0);
}

TEST_F(ArrivingFlightTest, NoneWithoutAnAlliedHomeAirfield) {
    context->redHomeAirfield = -1;
    // Starts at a wrong value to show that the lookup overwrites the second airfield as well. The
    // call that repairs the indexes adds no flight itself and makes no draw.
    context->redSecondAirfield = 3;
    EXPECT_EQ(testdraws::DrawsMadeBy(6, [&] { EXPECT_EQ(AddArrivingFlight(*context), 0); }), 0);
    EXPECT_EQ(context->redHomeAirfield, 0);
    EXPECT_EQ(context->redSecondAirfield, 0);
    EXPECT_EQ(context->transportNear[1], 0);
    EXPECT_EQ(mission->flightCount, 0);

    world->Airfields[0].Side = 2;
    context->redHomeAirfield = 0;
    EXPECT_EQ(AddArrivingFlight(*context), 0);
    EXPECT_EQ(mission->flightCount, 0);
}

TEST_F(ArrivingFlightTest, TwentyAttemptsInARun) {
    for (int i = 0; i < 20; ++i) {
        // Flights and wing usage are released each time so that neither can run out. The attempt
        // budget is left alone and is what makes the twenty-first call return 0.
        mission->flightCount = 0;
        EXPECT_EQ(AddArrivingFlight(*context), 1) << i;
        Wings.ResetUsage();
    }
    EXPECT_EQ(AddArrivingFlight(*context), 0);
}

TEST_F(ArrivingFlightTest, SpecialPlanesByNationAndStock) {
    context->planeStockCount = 0;
    Stock("B_17G", 3);
    Stock("B_17E", 1);
    for (unsigned seed = 1; seed < 20; ++seed) {
        CrtSrand(seed);
        const LoadoutRecord* picked = PacificSpecialPlane(*context, 1, NationNo::UnitedStates, 5, 0, 0);
        // The counts 3 and 1 add up to 4, so remainders 0 to 2 give the first entry and 3 the
        // second. A draw of 41 leaves 1 and picks the B_17G; a draw of 7 leaves 3 and picks the
        // B_17E.
        EXPECT_STREQ(picked->plane, testdraws::FirstDraw(seed) % 4 < 3 ? "B_17G" : "B_17E") << seed;
        EXPECT_EQ(picked->code, 5);
    }
    // Nation -1: the player's Nation on his side, the enemy's on the other.
    context->planeStockCount = 0;
    Stock("F4F3", 1);
    Nation = NationNo::GreatBritain;
    EXPECT_EQ(PacificSpecialPlane(*context, 1, -1, 33, 0, 0)->nation, NationNo::GreatBritain);
    // Side 1 is now the other side, so the same call takes the enemy's nation instead of the
    // player's.
    context->side = 2;
    context->enemyNation = NationNo::UnitedStates;
    EXPECT_EQ(PacificSpecialPlane(*context, 1, -1, 33, 0, 0)->nation, NationNo::UnitedStates);
    // Every pick so far must have come from the stock, not from the fallback tested next.
    EXPECT_EQ(Occurrences(Log(), "Pacific special not found\n"), 0);

    // Nothing of the nation in stock: PickPlane.
    context->planeStockCount = 0;
    const LoadoutRecord* fallback = PacificSpecialPlane(*context, 1, NationNo::UnitedStates, 5, 0, 0);
    EXPECT_EQ(fallback->code, 5);
    EXPECT_NE(Log().find("Pacific special not found\nPlane not found: 5,0,0\n"), std::string::npos);
}

TEST_F(RandomFlightsTest, WingsOfOtherSquadsFirstThenTheRegistryThenThePlayersUnit) {
    const LoadoutRecord& plane = *fighter1;
    // Adds a squad to the context's list only. The registry filled by AddSquad is separate, so
    // VF_8 below has to be entered in both.
    auto squad = [&](const char* name) {
        Squad& s = context->squads[context->squadCount++];
        s.planeClass = FindPlaneRecord("F4F3");
        std::snprintf(s.name, sizeof s.name, "%s", name);
    };
    squad("VF_3");  // the player's own unit
    EXPECT_EQ(std::string(PickRandomFlightWing(*context, plane, 0)).rfind("VMF_1", 0), 0u)
        << "only the player's unit flies the plane: the registry";
    squad("VF_8");
    AddSquad("VF_8", 1, 4, NationNo::UnitedStates);
    EXPECT_EQ(std::string(PickRandomFlightWing(*context, plane, 0)).rfind("VF_8", 0), 0u);

    // Without any other squad of the side in the registry: the player's unit.
    context->squadCount = 1;
    Wings.ResetUsage();
    Wings.Clear();
    AddSquad("VF_3", 1, 0, NationNo::UnitedStates);
    EXPECT_EQ(std::string(PickRandomFlightWing(*context, plane, 0)).rfind("VF_3", 0), 0u);
}

}  // namespace
