/*
 * Drives the random encounters with a small staged campaign and checks which flights they add. The
 * fixture lays out four airfields, squads, plane stock and the player's own flight. Each test then
 * seeds the CRT generator, calls RandomEncounter or one of its Add functions, and reads the result
 * from the mission's flight list, the log and the Encounters counters. Since outcomes hang on the
 * order of random draws, seeds are searched for by the draws they yield, and an added or dropped
 * draw in the generator shifts these tests. Tests that loop set flightCount back to 1, which keeps
 * the player's flight and drops the rest.
 */
#include "qarn/europe/RandomEncounters.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/routes/MainRoutes.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first seed from 1 on whose first n draws satisfy 'fits'.
template <class Fits>
unsigned SeedWhere(int n, Fits fits) {
    // There is no upper limit, so a condition that no seed can meet would never return. The search
    // leaves the generator somewhere in its sequence; the caller must seed again with the result
    // before running the code under test.
    for (unsigned seed = 1;; ++seed) {
        CrtSrand(seed);
        std::vector<int> draws;
        for (int i = 0; i < n; ++i) draws.push_back(CrtRand());
        if (fits(draws)) return seed;
    }
}

// Airfields: 0 and 1 side 1's home and second in the west, 2 and 3 side 2's
// in the east; the target between them. The player (side 1, a fighter) leads
// flight 0 of four from his home towards the target, so his side is the
// stronger one.
class RandomEncountersTest : public EuropeTest {
protected:
    // The base set-up and UseMission come before anything touches context, world or mission.
    // Zeroed counters make every test begin as a first call; several encounters choose their
    // airfields or offsets by these counts.
    void SetUp() override {
        EuropeTest::SetUp();
        UseMission();
        Encounters = EncounterCounters();
        AddAirfield(1, {20000.0, 20000.0}, {22000.0, 20000.0});
        AddAirfield(1, {20000.0, 60000.0}, {22000.0, 60000.0});
        AddAirfield(2, {120000.0, 20000.0}, {122000.0, 20000.0});
        AddAirfield(2, {120000.0, 60000.0}, {122000.0, 60000.0});
        CampaignContext& c = *context;
        // These are indices in the order of the AddAirfield calls above, so a new airfield belongs
        // after the four, not between them. AirfieldScrambleUnderThePlayersWay relies on this too:
        // the fields it adds get indices 4 and 5.
        c.redHomeAirfield = 0, c.redSecondAirfield = 1, c.blueHomeAirfield = 2, c.blueSecondAirfield = 3;
        c.targetPos = Vec2{70000.0, 40000.0};
        c.side = 1;
        c.fighter = true;
        // Dates are packed as year digit, month and day: 30701 is 1 July 1943.
        c.date = 30701;
        std::snprintf(c.planeKey, sizeof c.planeKey, "YAK_1");
        std::snprintf(c.unitName, sizeof c.unitName, "Player");
        // Gives both sides a squad of kinds 0, 1 and 4, named Red0 to Red4 and Blue0 to Blue4,
        // with nation 0 for side 1 and nation 1 for side 2.
        for (int32_t side : {1, 2}) {
            const int32_t nation = side == 1 ? 0 : 1;
            for (int32_t kind : {0, 1, 4}) {
                const std::string name = (side == 1 ? "Red" : "Blue") + std::to_string(kind);
                AddSquad(name.c_str(), side, kind, nation);
            }
        }
        AddSquad("Player", 1, 4, 0);
        // The one squad of nation 4. The American encounter names its flight after it, which its
        // test checks by the prefix "Yanks".
        AddSquad("Yanks", 1, 12, 4);
        AddSquad("AceSquad", 2, 4, 1);
        AddStock("BF_109F4", 5);
        AddStock("YAK_1", 5);

        // The player's flight must be the first one added, as playerGroup is 0 and the tests read
        // it as At(0).
        Flight& lead = mission->flights[mission->flightCount++];
        std::snprintf(lead.Name, sizeof lead.Name, "Player00");
        lead.Plane = LoadoutOf("YAK_1", 11);
        // Fills lead.Route from the four points of airfield 0 to the target. The scramble test
        // later measures along this route, from its first point to its mark.
        MainRoute(lead.Route, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), c.targetPos, *lead.Plane, false);
        mission->playerGroup = 0;
    }
    // Appends to the context's stock list without a bounds check. A test that wants other stock
    // first sets planeStockCount to 0.
    void AddStock(const char* plane, int32_t count) {
        PlaneStock& entry = context->planeStock[context->planeStockCount++];
        entry.planeClass = FindPlaneRecord(plane);
        entry.count = count;
    }
    // Both plane classes get the same plane, and every ace gets the squad AceSquad of side 2,
    // whatever he flies. An ace's side can therefore be told only by his plane. The reference
    // points into the context's array, so it can be used to alter the entry further.
    Ace& AddAce(const char* name, const char* plane, bool alive, const char* summer = "", const char* winter = "") {
        Ace& ace = context->aces[context->aceCount++];
        std::snprintf(ace.name, sizeof ace.name, "%s", name);
        ace.planeClass = FindPlaneRecord(plane);
        ace.planeClass2 = FindPlaneRecord(plane);
        std::snprintf(ace.squad, sizeof ace.squad, "AceSquad");
        std::snprintf(ace.skin, sizeof ace.skin, "%s", summer);
        std::snprintf(ace.skin2, sizeof ace.skin2, "%s", winter);
        ace.alive = alive;
        return ace;
    }
    Vec2 Point(int32_t airfield, int n) const {
        return Vec2{world->Airfields[airfield].Points[n].x, world->Airfields[airfield].Points[n].y};
    }
    const Flight& At(int32_t i) const { return mission->flights[i]; }
    // The route's objective waypoint, which the tests compare with the expected target,
    // reconnaissance or hunting point.
    static Vec2 Mark(const Flight& f) { return f.Route.points[f.Route.mark]; }
    static Vec2 Last(const Flight& f) { return f.Route.points[f.Route.count - 1]; }
    // Seeds so that the eleven-way choice (the third draw, after the
    // stronger side's and the US draw) gives c; the first draw is not 1, so
    // no airfield scramble is tried.
    static unsigned SeedForKind(int c) {
        // The second draw is left free, since the kind does not depend on it. For c = 7 the seed
        // found has an even first draw and a third draw such as 18 or 29, both 7 modulo 11.
        return SeedWhere(3, [c](const std::vector<int>& d) { return d[0] % 2 == 0 && d[2] % 11 == c; });
    }
    // The sides of the flights added after flight 0.
    std::string AddedSides() const {
        // Gives one digit per flight, in list order: a bomber flight and its escort, both of side
        // 1, read "11". Each added flight must have its Plane set.
        std::string sides;
        for (int32_t i = 1; i < mission->flightCount; ++i) sides += std::to_string(At(i).Plane->side);
        return sides;
    }
};

struct KindCase {
    int c;
    const char* line;
    const char* sides;  // of the flights added, in order
};
// Two digits mean that the kind adds a second flight: wingmen for the ace, an escort for the
// bombers. Choices 9 and 10 both give the returning flight, so it is twice as likely as any other
// kind.
const KindCase kKinds[] = {
    {0, "Attack on takeoff\n", "2"}, {1, "Ace attack\n", "22"},   {2, "Enemy recon\n", "2"},
    {3, "Our recon\n", "1"},         {4, "Staff plane\n", "1"},   {5, "Enemy vulchers\n", "2"},
    {6, "Enemy hunters\n", "2"},     {7, "Our bombers\n", "11"},  {8, "Enemy bombers\n", "22"},
    {9, "Our returning\n", "1"},     {10, "Our returning\n", "1"},
};

TEST_F(RandomEncountersTest, TheElevenKindsOfAFirstCallByDay) {
    AddAce("Hans", "BF_109F4", true);
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.c);
        // Each kind has to start from the same state. Without the zeroed counters the second round
        // would be a later call, which brings no ace or take-off attack, and without removing the
        // log a line from an earlier round could satisfy the search.
        mission->flightCount = 1;
        Encounters = EncounterCounters();
        std::remove("Qarn.log");
        CrtSrand(SeedForKind(k.c));
        RandomEncounter(*context);
        EXPECT_NE(Log().find(k.line), std::string::npos) << Log();
        EXPECT_EQ(AddedSides(), k.sides);
        EXPECT_EQ(Encounters.calls, 1);
        for (int32_t i = 1; i < mission->flightCount; ++i) EXPECT_NE(At(i).Name[0], '\0') << "flight " << i << " named";
    }
}

// Separates two ways of adding nothing: some refusals still raise Encounters.calls, others leave
// it alone. By night the ace attack is counted though no flight comes, while reconnaissance, the
// staff plane, vulchers and hunters are not counted. A raid by night adds one flight instead of
// two, as the escort stays away.
TEST_F(RandomEncountersTest, NightAndLaterCalls) {
    AddAce("Hans", "BF_109F4", true);
    const struct {
        const char* why;
        bool night;
        int32_t callsBefore;
        bool fighter;
        int c;
        int added;
        int32_t callsAfter;
    } cases[] = {
        {"night: the take-off attack still comes", true, 0, true, 0, 1, 1},
        {"night: no ace, the call counts", true, 0, true, 1, 0, 1},
        {"night: no reconnaissance, the call does not count", true, 0, true, 2, 0, 0},
        {"night: no own reconnaissance", true, 0, true, 3, 0, 0},
        {"night: no staff plane", true, 0, true, 4, 0, 0},
        {"night: no vulchers", true, 0, true, 5, 0, 0},
        {"night: no hunters", true, 0, true, 6, 0, 0},
        {"night: our raid without escort", true, 0, true, 7, 1, 1},
        {"night: the enemy's raid without escort", true, 0, true, 8, 1, 1},
        {"night: our returning flight", true, 0, true, 9, 1, 1},
        {"a bomber pilot's take-off is not attacked", false, 0, false, 0, 0, 1},
        {"a later call: no take-off attack", false, 2, true, 0, 0, 3},
        {"a later call: no ace", false, 2, true, 1, 0, 3},
        {"a later call: reconnaissance", false, 2, true, 2, 1, 3},
        {"a later call: no vulchers", false, 2, true, 5, 0, 3},
        {"a later call: no hunters", false, 2, true, 6, 0, 3},
    };
    // All state that a case can change is set again here, so the rows can be reordered.
    // callsBefore is written after the counters are cleared; 2 stands for a later call and must
    // become 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        mission->flightCount = 1;
        mission->night = c.night;
        context->fighter = c.fighter;
        Encounters = EncounterCounters();
        Encounters.calls = c.callsBefore;
        CrtSrand(SeedForKind(c.c));
        RandomEncounter(*context);
        EXPECT_EQ(mission->flightCount - 1, c.added);
        EXPECT_EQ(Encounters.calls, c.callsAfter);
    }
}

TEST_F(RandomEncountersTest, HuntersOnlyWhenThePlayersSideIsStronger) {
    // Side 2 as strong as side 1: no US draw trial changes, but no hunters
    // and the call is not counted.
    Flight& enemy = mission->flights[mission->flightCount++];
    enemy.Plane = LoadoutOf("BF_109F4", 11);
    enemy.Planes = 4;
    // Without the stronger side's draw the kind is the second draw.
    CrtSrand(SeedWhere(2, [](const std::vector<int>& d) { return d[1] % 11 == 6; }));
    RandomEncounter(*context);
    // The count of 2 is the player's flight and the enemy flight added by hand, so the encounter
    // itself brought nothing.
    EXPECT_EQ(mission->flightCount, 2);
    EXPECT_EQ(Encounters.calls, 0);
}

// Works out the expected points by hand. Reconnaissance aims two thirds of the way from the
// player's airfield to the enemy's home, hunters three quarters of the way to his second field.
// The second flight of each kind lies further along both axes, by 5000 m for reconnaissance and
// 10000 m for hunters, so that it does not repeat the first.
TEST_F(RandomEncountersTest, LaterReconAndHuntersShift) {
    AddEnemyRecon(*context);
    AddEnemyRecon(*context);
    AddEnemyHunters(*context);
    AddEnemyHunters(*context);
    const Vec2 own = Point(0, 0);
    const Vec2 enemyHome = Point(2, 1);
    const Vec2 enemySecond = Point(3, 1);
    const Vec2 recon{(2.0 * enemyHome.x + own.x) / 3.0, (2.0 * enemyHome.y + own.y) / 3.0};
    const Vec2 hunt{(3.0 * enemySecond.x + own.x) / 4.0, (3.0 * enemySecond.y + own.y) / 4.0};
    EXPECT_NEAR(Mark(At(1)).x, recon.x, 1e-6);
    EXPECT_NEAR(Mark(At(1)).y, recon.y, 1e-6);
    EXPECT_NEAR(Mark(At(2)).x, recon.x + 5000.0, 1e-6);
    EXPECT_NEAR(Mark(At(2)).y, recon.y + 5000.0, 1e-6);
    EXPECT_NEAR(Mark(At(3)).x, hunt.x, 1e-6);
    EXPECT_NEAR(Mark(At(4)).x, hunt.x + 10000.0, 1e-6);
    EXPECT_NEAR(Mark(At(4)).y, hunt.y + 10000.0, 1e-6);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(At(i).Skill, 3);
        EXPECT_EQ(At(i).Planes, 1);
        EXPECT_EQ(At(i).Plane->code, 20) << "a reconnaissance loadout";
    }
    for (int i = 3; i <= 4; ++i) {
        EXPECT_EQ(At(i).Skill, 2);
        EXPECT_TRUE(At(i).Planes == 2 || At(i).Planes == 4);
    }
}

// The Encounters counter is deliberately not cleared between the rounds: ownBombers runs through
// 0, 1 and 2 and selects the airfields, while only the flight list is cut back. The landing field
// thus goes 1, 0, 1 and the target field 3, 2, 3.
TEST_F(RandomEncountersTest, RaidsChangeAirfieldsWithTheirCount) {
    const struct {
        int32_t from, to;
    } legs[] = {{0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        mission->flightCount = 1;
        AddOwnBombers(*context);
        ASSERT_EQ(mission->flightCount, 3);
        const Flight& bombers = At(1);
        EXPECT_NEAR(Last(bombers).x, Point(legs[k].to, 3).x, 1e-6) << "landing";
        EXPECT_NEAR(Last(bombers).y, Point(legs[k].to, 3).y, 1e-6);
        // No marked static of side 2: the default target.
        const Vec2 target = Point(k == 1 ? 2 : 3, 0);
        EXPECT_NEAR(Mark(bombers).x, target.x, 1e-6);
        EXPECT_NEAR(Mark(bombers).y, target.y, 1e-6);
        EXPECT_GE(bombers.Planes, 2);
        EXPECT_LE(bombers.Planes, 4);
        // With no marked static to aim at, the raid has a point as its target but no named unit.
        EXPECT_EQ(bombers.wayTarget[0], '\0');
        const Flight& escort = At(2);
        EXPECT_EQ(escort.Planes, 2);
        EXPECT_EQ(escort.Plane->code == 11 || escort.Plane->code == 12, true);
        EXPECT_NEAR(escort.Route.points[1].x, bombers.Route.points[1].x - 2000.0, 1e-6) << "10 places off the leader";
    }
    // Three raids, one count each: the escort does not raise the counter.
    EXPECT_EQ(Encounters.ownBombers, 3);

    // The enemy's raid: four bombers onto a marked unit of side 1.
    StaticObject& unit = AddStatic("vehicles.stationary.Stationary$Truck", 30000.0, 35000.0, 1);
    unit.Marked = 1;
    // Drops the last own raid, so that At(1) is the enemy's bomber flight.
    mission->flightCount = 1;
    AddEnemyBombers(*context);
    EXPECT_EQ(At(1).Planes, 4);
    EXPECT_EQ(At(1).Plane->side, 2);
    EXPECT_NEAR(Mark(At(1)).x, 30000.0, 1e-6);
    EXPECT_NEAR(Mark(At(1)).y, 35000.0, 1e-6);
}

// Sets the counter directly to reach each of the three airfield pairings for both sides. The
// airfield roles in the context stay as they are, and only context->side changes, so for side 2
// the same four fields are used the other way round: its flights start in the west and land in the
// east.
TEST_F(RandomEncountersTest, ReturningFlightsComeHomeFromTheEnemysSide) {
    const struct {
        int32_t side;
        int32_t k;
        int32_t from;     // airfield A
        int32_t landing;  // airfield B
        int32_t q3;       // the airfield whose p2 gives Q3
    } cases[] = {
        {1, 0, 3, 0, 0}, {1, 1, 2, 1, 1}, {1, 2, 2, 0, 0},
        {2, 0, 1, 2, 2}, {2, 1, 0, 3, 3}, {2, 2, 0, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.k));
        context->side = c.side;
        mission->flightCount = 1;
        Encounters.ownReturning = c.k;
        AddOwnReturning(*context);
        const Flight& f = At(1);
        const Vec2 a = Point(c.from, 0);
        const Vec2 q3{(2.0 * Point(c.q3, 2).x + a.x) / 2.0, (2.0 * Point(c.q3, 2).y + a.y) / 2.0};
        EXPECT_NEAR(Mark(f).x, q3.x, 1e-6);
        EXPECT_NEAR(Mark(f).y, q3.y, 1e-6);
        EXPECT_NEAR(Last(f).x, Point(c.landing, 3).x, 1e-6);
        EXPECT_EQ(f.Plane->side, c.side);
        EXPECT_EQ(f.Skill, 1);
        EXPECT_EQ(Encounters.ownReturning, c.k + 1);
    }
}

TEST_F(RandomEncountersTest, AirfieldScrambleUnderThePlayersWay) {
    // The refusal must come before any draw. Otherwise an attempt that fails would shift the draws
    // of whatever encounter is tried after it.
    EXPECT_EQ(testdraws::DrawsMadeBy(7, [&] { EXPECT_FALSE(AddAirfieldScramble(*context)); }), 0)
        << "no enemy airfield within 10 km of the way";
    // An enemy field on the way, 20 km along it.
    const Vec2 w0 = At(0).Route.points[0];
    const Vec2 wm = Mark(At(0));
    const Vec2 along = w0 + ScaleVector(wm - w0, 20000.0);
    // Two fields 100 m apart both lie on the way, so the test shows that the first in the list is
    // taken and not, say, the last one found.
    AddAirfield(2, along, along + Vec2{2000.0, 0.0});
    AddAirfield(2, along + Vec2{100.0, 0.0}, along + Vec2{2100.0, 0.0});
    ASSERT_TRUE(AddAirfieldScramble(*context));
    ASSERT_EQ(mission->flightCount, 2);
    const Flight& f = At(1);
    EXPECT_EQ(f.Plane->side, 2);
    EXPECT_EQ(f.Planes, 2);
    EXPECT_NEAR(f.Route.points[0].x, Point(4, 0).x, 1e-6) << "the first such airfield";
    // Distance is cut to whole metres and then to whole kilometres before the speed divides it,
    // and the expectation has to round in the same order. A distance of 20999 m counts as 20 km,
    // giving 20 * 60 = 1200 divided by the speed.
    EXPECT_EQ(f.StartTime, static_cast<int32_t>(static_cast<int32_t>(PointDistance(w0, Point(4, 0))) / 1000 * 60 /
                                                At(0).Plane->speed));

    // A lead of the other side, or without an objective waypoint: none.
    mission->flightCount = 1;
    mission->flights[0].Route.mark = 0;
    EXPECT_FALSE(AddAirfieldScramble(*context));
    // Restores a mark above zero, so that the next refusal comes from the side alone: flight 0
    // flies a side 1 plane while the context now says side 2.
    mission->flights[0].Route.mark = 3;
    context->side = 2;
    EXPECT_FALSE(AddAirfieldScramble(*context));
}

TEST_F(RandomEncountersTest, AmericansOnlyOverBalatonAndBerlin) {
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { EXPECT_FALSE(AddUsEncounter(*context)); }), 0);
    dir.Write("Qarn/Places/Berlin.dat", "Berlin 10000 50000 2\n");
    // The tables must be forgotten for the new place file to be read, and the context's pointer
    // has to be fetched again afterwards. The town in this table is what makes the American
    // encounter possible.
    ForgetMapTownTables();
    context->townTable = MapTownTable(*FindKnownMap("Berlin"));

    // The encounter's kind is its first draw modulo 5: 3 gives the pass, and 0, used below, the
    // vulchers.
    CrtSrand(testdraws::SeedForFirstDraw(3, 5));
    ASSERT_TRUE(AddUsEncounter(*context));
    EXPECT_NE(Log().find("US pass\n"), std::string::npos);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(At(1).Plane->nation, 4);
    EXPECT_EQ(At(1).Plane->code, 11);
    EXPECT_EQ(At(1).Planes, 4);
    EXPECT_EQ(At(1).Skill, 2);
    EXPECT_EQ(std::string(At(1).Name).substr(0, 5), "Yanks");

    const unsigned vulchers = testdraws::SeedForFirstDraw(0, 5);
    EXPECT_EQ(testdraws::DrawsMadeBy(vulchers, [&] { EXPECT_FALSE(AddUsEncounter(*context)); }), 1)
        << "a side-1 player gets no US vulchers";
    context->side = 2;
    // Swaps the homes so that the side 2 player now lives in the west. The refused attempt above
    // added nothing, so the vulchers become flight 2, after the pass.
    context->redHomeAirfield = 2, context->blueHomeAirfield = 0;
    CrtSrand(vulchers);
    ASSERT_TRUE(AddUsEncounter(*context));
    EXPECT_NE(Log().find("US vulchers\n"), std::string::npos);
    EXPECT_EQ(At(2).Route.points[At(2).Route.count - 1].x, 0.0) << "out over the western edge";
}

// The pick is weighted by the enemy's stock alone. The weights 1 and 3 sum to 4, so a draw of 0
// modulo 4 gives the BF_109F4 and 1, 2 or 3 the FW_190A4. Had the 50 YAK_1 counted, the sum would
// be 54 and these seeds would pick differently.
TEST_F(RandomEncountersTest, TakeoffAttackersByTheirStock) {
    context->planeStockCount = 0;
    AddStock("YAK_1", 50);  // side 1: no weight
    AddStock("BF_109F4", 1);
    AddStock("FW_190A4", 3);
    for (int r = 0; r < 4; ++r) {
        mission->flightCount = 1;
        CrtSrand(testdraws::SeedForFirstDraw(r, 4));
        AddTakeoffAttack(*context);
        EXPECT_STREQ(At(1).Plane->plane, r == 0 ? "BF_109F4" : "FW_190A4") << r;
        EXPECT_EQ(At(1).Planes, 2);
        EXPECT_EQ(At(1).Skill, 2);
    }
    // Leaves only the YAK_1 in the list. With no enemy stock there is nothing to pick from, and
    // the generator ends with exit code 1 instead of going on without an attacker.
    context->planeStockCount = 1;
    UX7_EXPECT_EXIT(AddTakeoffAttack(*context), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    // The message is 31 characters long with its line end. Only the tail is compared, so text
    // written earlier in the log does not matter.
    EXPECT_EQ(log.substr(log.size() - 31), "No random enemy fighters found\n");
}

TEST_F(RandomEncountersTest, TheAceWithHisSkinAndWingmen) {
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { AddAceAttack(*context); }), 0);
    EXPECT_EQ(Log(), "No enemy aces found\n");
    AddAce("Dead", "BF_109F4", false);
    // Is in AceSquad of side 2 like the others, so it is his side 1 plane that must rule him out.
    // Dead is ruled out by alive, which leaves Hans as the one candidate.
    AddAce("Friend", "YAK_1", true);
    AddAce("Hans", "BF_109F4", true, "hans_summer", "hans_winter");
    for (int winter = 0; winter < 2; ++winter) {
        mission->flightCount = 1;
        // The season picks between the two skins: skin in summer, skin2 in winter. Only the first
        // plane of the flight gets one, hence the null in Skins[1].
        world->Winter = winter;
        AddAceAttack(*context);
        ASSERT_EQ(mission->flightCount, 3);
        EXPECT_EQ(mission->aceName, "Hans");
        EXPECT_EQ(mission->aceFlight, 1);
        EXPECT_STREQ(At(1).Skins[0], winter ? "hans_winter" : "hans_summer");
        EXPECT_EQ(At(1).Skins[1], nullptr);
        EXPECT_EQ(At(1).Planes, 1);
        EXPECT_EQ(At(1).Skill, 3);
        EXPECT_EQ(std::string(At(1).Name).substr(0, 8), "AceSquad");
        EXPECT_TRUE(At(2).Planes == 1 || At(2).Planes == 3);
        EXPECT_EQ(At(2).Skill, 2);
    }
}

// Sets no seed of its own, so the bounds are for whatever is drawn: a start from 15 up to and
// including 44.
TEST_F(RandomEncountersTest, VulchersStartLate) {
    AddEnemyVulchers(*context);
    const Flight& f = At(1);
    EXPECT_EQ(f.Planes, 2);
    EXPECT_GE(f.StartTime, 15);
    EXPECT_LT(f.StartTime, 45);
    EXPECT_EQ(f.Plane->side, 2);
}

}  // namespace
