/*
 * Builds a small campaign with two airfields for each side, hands SetTaskForce groups of element
 * codes with plane counts, and checks the flights it adds to the mission. The expected way of a
 * flight is mostly rebuilt by calling a route function directly with the same airfield points,
 * target and loadout, and then compared point by point. Flights are read by their index in the
 * mission, so a flight placed beforehand moves the group's own flights up by one. A test that
 * places several groups calls UseMission between them, while the campaign context and the global
 * counters and flags carry on. Rejected input ends the process with code 1, so those cases are
 * judged by the error log.
 */
#include "qarn/europe/TaskForce.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/database/Operations.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/routes/EncounterRoutes.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/InterceptRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using namespace ElementCode;

// The same way over the ground: count, mark, and every point's position,
// kind and speed (altitudes may come from random draws).
void ExpectSamePath(const Route& actual, const Route& expected, const std::string& what) {
    // The fatal check leaves this helper when the counts differ, so the loop does not compare
    // points that one route lacks. The calling test carries on after it.
    ASSERT_EQ(actual.count, expected.count) << what;
    EXPECT_EQ(actual.mark, expected.mark) << what;
    for (int32_t i = 0; i < actual.count; ++i) {
        EXPECT_NEAR(actual.points[i].x, expected.points[i].x, 1e-6) << what << " point " << i;
        EXPECT_NEAR(actual.points[i].y, expected.points[i].y, 1e-6) << what << " point " << i;
        EXPECT_EQ(actual.points[i].kind, expected.points[i].kind) << what << " point " << i;
        EXPECT_EQ(actual.points[i].speed, expected.points[i].speed) << what << " point " << i;
    }
}

// Four airfields: side 1's home and second airfield in the west, side 2's in
// the east; the target between them, about 50 km from each home.
class TaskForceTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        UseMission();
        AddAirfield(1, {20000.0, 20000.0}, {22000.0, 20000.0});
        AddAirfield(1, {20000.0, 60000.0}, {22000.0, 60000.0});
        AddAirfield(2, {120000.0, 20000.0}, {122000.0, 20000.0});
        AddAirfield(2, {120000.0, 60000.0}, {122000.0, 60000.0});
        CampaignContext& c = *context;
        // The numbers follow the order of the AddAirfield calls above: 0 and 1 are side 1's, 2 and
        // 3 side 2's. Adding an airfield earlier in the list would shift them, and the tests also
        // use these numbers directly.
        c.redHomeAirfield = 0, c.redSecondAirfield = 1, c.blueHomeAirfield = 2, c.blueSecondAirfield = 3;
        // From (20000, 20000) the target is 50000 east and 20000 north, about 53.9 km. The other
        // three airfields lie at the same distance by symmetry, so the choice of airfield does not
        // change how far the target is.
        c.targetPos = Vec2{70000.0, 40000.0};
        // This pair of points replaces the airfield when a flight starts in the air or its side
        // has no home airfield. They differ from the airfield points, so a route built from the
        // wrong start shows up.
        c.inXYPoint = Vec2{0.0, 100000.0};
        c.inXYPoint2 = Vec2{5000.0, 100000.0};
        c.side = 1;
        c.rank = 6;
        c.date = 10701;
        std::snprintf(c.planeKey, sizeof c.planeKey, "YAK_1");
        std::snprintf(c.unitName, sizeof c.unitName, "Player");
        // Three distinct references let the tests tell which one a flight was given, and in which
        // order they are handed out.
        for (int i = 0; i < 3; ++i) std::snprintf(c.targetRef[i], sizeof c.targetRef[i], "T%d", i + 1);
        // Side 1's generated flights get skill 3, side 2's skill 0.
        c.redSkill[0] = 100, c.redSkill[1] = 0, c.redSkill[2] = 0;
        c.blueSkill[0] = 0, c.blueSkill[1] = 0, c.blueSkill[2] = 0;
        // A flight's name is its wing's name and a two-digit number, such as Player00, so the
        // prefixes Player, Red and Blue show whose wing was picked.
        AddSquad("Player", 1, 0);
        for (const char* name : {"RedA", "RedB", "RedC"}) AddSquad(name, 1, 0);
        for (const char* name : {"BlueA", "BlueB", "BlueC"}) AddSquad(name, 2, 0, 1);
    }

    // Makes an OpGroup from pairs of element code and number of planes. The order of the pairs
    // matters, because an element's place in the group decides its airfield and sometimes its kind
    // of route.
    static OpGroup Group(int32_t side, std::initializer_list<std::pair<int32_t, int32_t>> elements) {
        OpGroup group;
        group.side = side;
        for (const auto& e : elements) {
            group.kind[group.count] = e.first;
            // The count goes up after the second store, so the code and the number of one pair
            // land at the same index.
            group.number[group.count++] = e.second;
        }
        return group;
    }
    const Flight& At(int32_t i) const { return mission->flights[i]; }
    // The tests use n from 0 to 3 in the order the route functions take them: start, climb-out,
    // approach and landing point of the airfield.
    Vec2 Point(int32_t airfield, int n) const {
        return Vec2{world->Airfields[airfield].Points[n].x, world->Airfields[airfield].Points[n].y};
    }
    // Flight 0 as a flight of the other side placed before: a side-2 wing
    // whose objective waypoint is 3.
    void EnemyLead() {
        // Takes the next free slot, so it must be called on an empty mission, before SetTaskForce,
        // for this flight to become number 0.
        Flight& lead = mission->flights[mission->flightCount++];
        std::snprintf(lead.Name, sizeof lead.Name, "BlueZ00");
        lead.Plane = LoadoutOf("BF_109E4", 11);
        MainRoute(lead.Route, Point(2, 0), Point(2, 1), Point(2, 2), Point(2, 3), context->targetPos, *lead.Plane, true);
        // The mark is the index of the objective waypoint. With the name it forms the reference
        // that the tests expect in wayTarget, "BlueZ00 3".
        lead.Route.mark = 3;
    }
    // Gives the table entry itself, not a copy, so a test can compare its address with a flight's
    // Plane pointer. The loadout must exist, as the pointer is followed unchecked.
    const LoadoutRecord& Yak(int32_t code) const { return *LoadoutOf("YAK_1", code); }
    FlakArea* Flak() const { return world->FlakAreas; }
    int FlakCount() const { return world->FlakAreaCount; }
};

TEST_F(TaskForceTest, EmptyAndUnknownElementsOnlyLog) {
    // The first pair is a known fighter element with no planes; the other seven have planes but
    // codes that place nothing. Both sorts must be passed over without stopping the call.
    const OpGroup group = Group(1, {{F, 0}, {N, 4}, {nBx, 4}, {Ff, 4}, {nFf, 4}, {nF, 4}, {aF, 4}, {nB, 4}});
    // Skipped elements must use up no random draws, or they would change the random choices made
    // for whatever is placed after them.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { EXPECT_TRUE(SetTaskForce(*context, group, TaskKind::PointTarget)); }),
              0);
    EXPECT_EQ(mission->flightCount, 0);
    std::string expected;
    for (int i = 0; i < 8; ++i) expected += "SetTaskForce\n";
    // One line is logged for each of the eight elements, even though none of them yields a flight.
    EXPECT_EQ(Log(), expected);
}

TEST_F(TaskForceTest, ThePlayersGroupIsCutToTheAvailablePilots) {
    const struct {
        int32_t pilots;
        int32_t flights;
        // Y asks for 8 planes. With 16 or 8 pilots it stays whole, with 7 it shrinks to 6 planes
        // in two flights, and with 5 or 4 it becomes one flight of 4. With 3 pilots the flag is
        // set too, but two flights are expected and the first has 4 planes.
        bool cut;
    } cases[] = {{16, 2, false}, {8, 2, false}, {7, 2, true}, {5, 1, true}, {4, 1, true}, {3, 2, true}};
    for (const auto& c : cases) {
        UseMission();
        Wings.ResetUsage();
        context->availablePilots = c.pilots;
        // Cleared by hand because the context outlives the loop pass; a flag left from an earlier
        // case would otherwise hide one that was not set.
        context->groupCut = false;
        SetTaskForce(*context, Group(1, {{Y, 8}}), TaskKind::Patrol);
        EXPECT_EQ(context->groupCut, c.cut) << c.pilots;
        EXPECT_EQ(mission->flightCount, c.flights) << c.pilots;
        // 7 pilots: 6 planes, split 4 + 2 from 1942 on, else 3 + 3.
        const int32_t planes = c.pilots == 7 ? 3 : 4;
        EXPECT_EQ(At(0).Planes, planes) << c.pilots;
    }
    context->mission = nullptr;
}

TEST_F(TaskForceTest, AnAttackingPlayerGroupLeadsAsBombersAndItsFollowersShift) {
    // The counter is global and other tests may have raised it, so the test checks its increase
    // and not its value.
    const int before = RouteCounts().ShiftedRouteCounter;
    SetTaskForce(*context, Group(1, {{Y, 8}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 2);
    const Flight& lead = At(0);
    const Flight& second = At(1);
    const LoadoutRecord& attack = Yak(29);  // the ground-target load of target kind 3
    EXPECT_EQ(lead.Plane, &attack);
    EXPECT_EQ(second.Plane, &attack);
    EXPECT_STREQ(lead.Name, "Player00");
    EXPECT_STREQ(second.Name, "Player01");
    EXPECT_EQ(lead.Planes, 4);
    EXPECT_EQ(second.Planes, 4);
    EXPECT_EQ(lead.Skill, 2);
    EXPECT_EQ(second.Skill, 2);
    EXPECT_EQ(lead.routeMode, 0);
    // The player's second flight gets mode 2 behind a leader with mode 0. A player's flight from
    // the second element of a group gets mode 1, as the next test shows.
    EXPECT_EQ(second.routeMode, 2);
    EXPECT_STREQ(lead.wayTarget, "T1");
    EXPECT_STREQ(second.wayTarget, "T2");
    // These fields hold indices into the mission's flights, not group numbers; -1 stands for a
    // third flight that was not placed.
    EXPECT_EQ(mission->playerGroup, 0);
    EXPECT_EQ(mission->ownGroup2, 1);
    EXPECT_EQ(mission->ownGroup3, -1);

    Route expected;
    BomberLeaderRoute(expected, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), context->targetPos, attack,
                      Flak(), FlakCount());
    ExpectSamePath(lead.Route, expected, "bomber leader");
    ASSERT_EQ(RouteCounts().ShiftedRouteCounter, before + 1);
    // The offset grows with the running count: 100 m on both axes when the counter has reached 1,
    // 300 m when it has reached 3. The counter must therefore be read after the call.
    const double shift = 100.0 * RouteCounts().ShiftedRouteCounter;
    for (int32_t i = 0; i < lead.Route.count; ++i) {
        const Waypoint& p = lead.Route.points[i];
        // Just the cruise and attack points are moved. Points of other kinds keep the leader's
        // exact position, so the follower still uses the same airfield points.
        const bool moves = p.kind == NORMFLY || p.kind == GATTACK;
        EXPECT_EQ(second.Route.points[i].x, p.x + (moves ? shift : 0.0)) << i;
        EXPECT_EQ(second.Route.points[i].y, p.y + (moves ? shift : 0.0)) << i;
    }
}

TEST_F(TaskForceTest, ThePlayersRouteByTaskKindAndPlace) {
    // Second in its group: the fixed-start route with the plane's own load.
    SetTaskForce(*context, Group(1, {{F, 2}, {Y, 4}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 2);
    const Flight& player = At(1);
    EXPECT_EQ(player.routeMode, 1);
    EXPECT_EQ(player.Plane, &Yak(11));
    EXPECT_STREQ(player.wayTarget, "");
    Route expected;
    MainRouteFixedStart(expected, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), context->targetPos, Yak(11),
                        false);
    ExpectSamePath(player.Route, expected, "fixed start");

    // A patrol: the plain route round the FLAK without an objective point,
    // with the no-attack load.
    UseMission();
    // Four planes make a single flight, so there is no follower to consider and flight 0 is the
    // player's.
    SetTaskForce(*context, Group(1, {{Y, 4}}), TaskKind::Patrol);
    const LoadoutRecord* patrol = FindLoadout32(&Yak(11));
    EXPECT_EQ(At(0).Plane, patrol);
    MainRouteAvoidFlak(expected, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), context->targetPos, *patrol,
                       false, Flak(), FlakCount());
    ExpectSamePath(At(0).Route, expected, "patrol");
}

TEST_F(TaskForceTest, AgainstTheFirstFlightThePlayerIntercepts) {
    EnemyLead();
    // Flight 0 is now the enemy, so the player's two flights are numbers 1 and 2 below.
    SetTaskForce(*context, Group(1, {{Y, 8}}), TaskKind::Against);
    ASSERT_EQ(mission->flightCount, 3);
    EXPECT_STREQ(At(1).wayTarget, "BlueZ00 3");
    EXPECT_STREQ(At(2).wayTarget, "BlueZ00 3");
    // The context's own references are overwritten as well as the flights' targets. Two flights
    // were placed and two references changed; the third keeps its text from SetUp.
    EXPECT_STREQ(context->targetRef[0], "BlueZ00 3");
    EXPECT_STREQ(context->targetRef[1], "BlueZ00 3");
    EXPECT_STREQ(context->targetRef[2], "T3");
    EXPECT_EQ(At(1).routeMode, 0);
    EXPECT_EQ(At(2).routeMode, 2);
    Route expected;
    // The interception is worked out from the enemy's route and speed, which is why EnemyLead must
    // give its flight both a route and a loadout.
    InterceptRoute(expected, At(0).Route, At(0).Plane->speed, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3),
                   context->targetPos, *At(1).Plane, false);
    ExpectSamePath(At(1).Route, expected, "intercept");
    Route follower;
    // The number is the follower's place behind its leader, which is flight 1 here because the
    // enemy holds slot 0.
    FollowLeaderRoute(follower, At(1), 1, context->targetPos);
    ExpectSamePath(At(2).Route, follower, "follower");
}

TEST_F(TaskForceTest, TheGroupStartingInTheAir) {
    SetTaskForce(*context, Group(1, {{U, 8}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 2);
    const LoadoutRecord& attack = Yak(29);
    EXPECT_EQ(At(0).Plane, &attack);
    EXPECT_STREQ(At(0).wayTarget, "T1");
    EXPECT_STREQ(At(1).wayTarget, "T2");
    // The second flight's load is looked up from the leader's attack load, so the two flights need
    // not carry the same one.
    EXPECT_EQ(At(1).Plane, FindBombLoadout(&attack));
    Route expected;
    AirMainRoute(expected, context->inXYPoint, context->inXYPoint2, context->targetPos, attack, true);
    ExpectSamePath(At(0).Route, expected, "air start");
    FollowLeaderRoute(expected, At(0), 1, context->targetPos);
    ExpectSamePath(At(1).Route, expected, "follower");
    EXPECT_EQ(mission->playerGroup, 0);
    EXPECT_EQ(mission->ownGroup2, 1);

    // Second in its group: the short leg 800 m above the first flight's start.
    UseMission();
    EnemyLead();
    // A fixed altitude makes the expected height certain: 1200 + 800 = 2000 m. The height comes
    // from the mission's first flight, here the enemy, not from the fighters placed just before
    // the player.
    mission->flights[0].Route.points[0].altitude = 1200.0;
    SetTaskForce(*context, Group(1, {{F, 2}, {U, 4}}), TaskKind::PointTarget);
    const Flight& player = At(2);
    EXPECT_EQ(player.routeMode, 1);
    AirMainRouteShortLeg(expected, context->inXYPoint, context->inXYPoint2, context->targetPos, Yak(11), false, 2000.0);
    ExpectSamePath(player.Route, expected, "short leg");
    // ExpectSamePath leaves altitudes out, so the height needs its own check.
    EXPECT_EQ(player.Route.points[1].altitude, 2000.0);
}

TEST_F(TaskForceTest, ThePlayersSingleFlightFliesTheFirstFlightsWay) {
    EnemyLead();
    SetTaskForce(*context, Group(1, {{Z, 2}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 2);
    const Flight& z = At(1);
    EXPECT_EQ(z.Planes, 2);
    EXPECT_EQ(z.Skill, 1);
    EXPECT_EQ(z.routeMode, 0);
    EXPECT_EQ(z.Plane, &Yak(11));
    // The single flight is given the first flight's name and objective waypoint even in a point
    // target task, where the other player groups get T1 or a blank.
    EXPECT_STREQ(z.wayTarget, "BlueZ00 3");
    EXPECT_STREQ(z.Name, "Player00");
    EXPECT_EQ(mission->playerGroup, 1);
    Route expected;
    // The middle of the way comes from flight 0's route, but the start and landing use the
    // player's own home airfield.
    ViaLeaderRoute(expected, At(0).Route, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), Yak(11));
    ExpectSamePath(z.Route, expected, "via the leader");
}

TEST_F(TaskForceTest, PlayerElementsOfTheOtherSideStop) {
    const struct {
        int32_t code;
        const char* message;
    } cases[] = {
        {Y, "Script error: Y element in enemy group\n"},
        {U, "Script error: U element in enemy group\n"},
        {Z, "Script error: Z element in enemy group\n"},
    };
    for (const auto& c : cases) {
        UX7_EXPECT_EXIT(SetTaskForce(*context, Group(2, {{c.code, 4}}), TaskKind::Against), ::testing::ExitedWithCode(1),
                    "");
        // The whole file is compared, so a message left over from an earlier pass of the loop
        // would fail the test too.
        EXPECT_EQ(ReadLf("QarnERROR.log"), std::string("SetTaskForce\n") + c.message);
    }
    // The plane key is matched with its case: the lower-case spelling of a known plane is not
    // found, and the call stops.
    std::snprintf(context->planeKey, sizeof context->planeKey, "yak_1");
    UX7_EXPECT_EXIT(SetTaskForce(*context, Group(1, {{Y, 4}}), TaskKind::Patrol), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "SetTaskForce\nCan't find our plane: yak_1\n");
    // The valid key is put back because a bad one would stop the call before it reaches the check
    // on the group's size.
    std::snprintf(context->planeKey, sizeof context->planeKey, "YAK_1");
    // There is no split for 5 planes, so the size is an error when the group itself asks for it.
    // This differs from a group of 8 with 5 pilots, which is cut to 4.
    UX7_EXPECT_EXIT(SetTaskForce(*context, Group(1, {{Y, 5}}), TaskKind::Patrol), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "SetTaskForce\nNo flights for the player's group of 5 planes\n");
}

TEST_F(TaskForceTest, TheFirstTwoElementsOfALargeGroupStartFromTheSecondAirfield) {
    SetTaskForce(*context, Group(1, {{A, 2}, {A, 2}, {A, 2}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 3);
    // Airfield numbers by flight: with three elements the first two leave from the second airfield
    // (1) and the third from home (0).
    const int32_t expected[] = {1, 1, 0};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(At(i).Route.points[0].x, Point(expected[i], 0).x) << i;
        EXPECT_EQ(At(i).Route.points[0].y, Point(expected[i], 0).y) << i;
    }
    // Two elements: both from home.
    UseMission();
    SetTaskForce(*context, Group(2, {{A, 2}, {F, 2}}), TaskKind::Against);
    // Side 2's airfields share their x and differ in y, 20000 against 60000, so y alone tells
    // which one was used.
    EXPECT_EQ(At(0).Route.points[0].y, Point(2, 0).y);
}

TEST_F(TaskForceTest, TransfersAndTransportsMoveTheTargetPoint) {
    // A transfer: between the home airfield's climb-out point and the second
    // airfield's approach point, before any flight is placed.
    const Vec2 transfer{(Point(1, 2).x + Point(0, 1).x) * 0.5, (Point(1, 2).y + Point(0, 1).y) * 0.5};
    SetTaskForce(*context, Group(1, {{Y, 4}, {A, 2}}), TaskKind::Transfer);
    EXPECT_EQ(context->targetPos.x, transfer.x);
    EXPECT_EQ(context->targetPos.y, transfer.y);
    Route expected;
    // The flight leaves by the home airfield's points 0 and 1 but comes in by points 2 and 3 of
    // the second airfield. The moved target point lies between the two.
    MainRouteAvoidFlak(expected, Point(0, 0), Point(0, 1), Point(1, 2), Point(1, 3), transfer, *At(1).Plane, true,
                       Flak(), FlakCount());
    ExpectSamePath(At(1).Route, expected, "the following element flies to the moved point");

    // A transport of side 2 between the airfields kept for side 1's
    // interception.
    UseMission();
    context->transportFar[0] = 3;
    context->transportNear[0] = 2;
    SetTaskForce(*context, Group(2, {{T, 2}}), TaskKind::Transport);
    // A weighted mean, four parts near approach point to one part far climb-out point. With y
    // values of 20000 and 60000 it would give (80000 + 60000) * 0.2 = 28000, close to the near
    // airfield.
    EXPECT_EQ(context->targetPos.x, (4.0 * Point(2, 2).x + Point(3, 1).x) * 0.2);
    EXPECT_EQ(context->targetPos.y, (4.0 * Point(2, 2).y + Point(3, 1).y) * 0.2);
    const Route& transport = At(0).Route;
    EXPECT_EQ(transport.points[transport.count - 1].x, Point(2, 3).x) << "it lands at the near airfield";
    EXPECT_EQ(transport.points[transport.count - 1].y, Point(2, 3).y);
}

TEST_F(TaskForceTest, ASideWithoutAirfieldEntersAtTheSpecialStartPoints) {
    // -1 marks a side without a home airfield, so there is no runway to start from and no pair of
    // airfields to place a transfer point between.
    context->redHomeAirfield = -1;
    // Copied before the loop because SetTaskForce may move the context's target. Here a transfer
    // and a transport must leave it alone.
    const Vec2 target = context->targetPos;
    for (int32_t kind : {TaskKind::Transfer, TaskKind::Transport, TaskKind::PointTarget}) {
        UseMission();
        SetTaskForce(*context, Group(1, {{A, 2}}), kind);
        EXPECT_EQ(context->targetPos.x, target.x) << kind;
        Route expected;
        AirMainRoute(expected, context->inXYPoint, context->inXYPoint2, target, *At(0).Plane, true);
        ExpectSamePath(At(0).Route, expected, "no airfield");
    }
}

// The other elements: plane codes, sizes, skills, wings and routes.
TEST_F(TaskForceTest, AttackBomberTransportAndReconnaissanceElements) {
    const int placed = RouteCounts().flightsPlaced;
    // A's 8 planes give two flights and the other elements one each, five in all. With four
    // elements the first two start from the second airfield, so the expected route of A uses
    // airfield 1.
    SetTaskForce(*context, Group(1, {{A, 8}, {B, 2}, {T, 3}, {R, 1}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 5);
    const struct {
        // The codes an element may be given. B can come out as either 1 or 6, so the check accepts
        // both.
        int32_t codes[3];
        int32_t planes;
        const char* wayTarget;
        const char* name;
    } flights[] = {
        {{9, 9, 9}, 4, "T1", "RedA00"}, {{9, 9, 9}, 4, "T2", "RedA01"}, {{1, 6, 6}, 2, "T1", "RedA02"},
        {{31, 31, 31}, 3, "", "Player00"}, {{20, 20, 20}, 1, "", "RedA03"},
    };
    for (int32_t i = 0; i < 5; ++i) {
        const Flight& f = At(i);
        const auto& e = flights[i];
        EXPECT_TRUE(f.Plane->code == e.codes[0] || f.Plane->code == e.codes[1]) << i;
        EXPECT_EQ(f.Plane->side, 1) << i;
        EXPECT_EQ(f.Planes, e.planes) << i;
        EXPECT_EQ(f.Skill, 3) << i;
        EXPECT_EQ(f.routeMode, 0) << i;
        EXPECT_STREQ(f.wayTarget, e.wayTarget) << i;
    }
    // A: round the FLAK from the runway (its plane takes off there); its
    // follower keeps station.
    Route expected;
    MainRouteAvoidFlak(expected, Point(1, 0), Point(1, 1), Point(1, 2), Point(1, 3), context->targetPos,
                       *At(0).Plane, true, Flak(), FlakCount());
    ExpectSamePath(At(0).Route, expected, "A");
    FollowLeaderRoute(expected, At(0), 1, context->targetPos);
    ExpectSamePath(At(1).Route, expected, "A's follower");
    // B, T and R start in the air: three counted starts.
    EXPECT_EQ(RouteCounts().flightsPlaced, placed + 3);
    EXPECT_EQ(At(2).Route.points[At(2).Route.mark].kind, GATTACK);
    EXPECT_EQ(At(4).Route.points[At(4).Route.mark].kind, NORMFLY) << "reconnaissance attacks nothing";
}

TEST_F(TaskForceTest, ParatroopersFlyInUpToSixFlights) {
    SetTaskForce(*context, Group(2, {{P, 20}}), TaskKind::Town);
    ASSERT_EQ(mission->flightCount, 6);
    // The sizes add up to 20 as two runs of 2 + 4 + 4.
    const int32_t sizes[] = {2, 4, 4, 2, 4, 4};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(At(i).Planes, sizes[i]) << i;
        EXPECT_EQ(At(i).Skill, 0) << i;
        EXPECT_STREQ(At(i).wayTarget, "") << i;
        // The first flight alone carries the paratroop load; the five behind it fly with the
        // no-attack version of the same plane.
        EXPECT_EQ(At(i).Plane, i == 0 ? At(0).Plane : FindLoadout32(At(0).Plane)) << "the no-attack load: " << i;
    }
    EXPECT_EQ(At(0).Plane->code, 30);
    EXPECT_EQ(std::string(At(0).Name).substr(0, 4), "Blue");
    EXPECT_EQ(At(0).Route.points[At(0).Route.mark].kind, GATTACK);
    Route expected;
    FollowLeaderRoute(expected, At(0), 5, context->targetPos);
    ExpectSamePath(At(5).Route, expected, "sixth flight");
}

TEST_F(TaskForceTest, FightersByTaskKind) {
    // Against the first flight: intercepting, with the interception load and
    // the first flight's objective.
    EnemyLead();
    SetTaskForce(*context, Group(1, {{F, 6}}), TaskKind::Against);
    ASSERT_EQ(mission->flightCount, 3);
    for (int32_t i = 1; i < 3; ++i) {
        EXPECT_STREQ(At(i).wayTarget, "BlueZ00 3") << i;
        EXPECT_EQ(At(i).Planes, 3) << "an early side-1 fighter: 3 + 3";
        // Either of two fighter codes may be picked for an interception, so the route below is
        // built from the loadout the flight really got.
        EXPECT_EQ(At(i).Plane->code == 11 || At(i).Plane->code == 13, true);
    }
    Route expected;
    InterceptRoute(expected, At(0).Route, At(0).Plane->speed, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3),
                   context->targetPos, *At(1).Plane, false);
    ExpectSamePath(At(1).Route, expected, "intercept");

    // With heavy bombers placed before: the heavy-bomber interception.
    UseMission();
    EnemyLead();
    // Heavy bomber elements set this global flag themselves. Here it is set by hand so that no
    // bombers have to be placed, and cleared below so that the later groups are treated normally.
    BomberElementSet = true;
    const int fort = RouteCounts().FortInterceptCounter;
    SetTaskForce(*context, Group(1, {{F, 2}}), TaskKind::Against);
    EXPECT_EQ(RouteCounts().FortInterceptCounter, fort + 1);
    BomberElementSet = false;

    // Attacking the target itself: bombs, and the references in turn.
    UseMission();
    // The interception above replaced the first two references with the enemy's, so they are put
    // back before the order in which they are handed out is checked.
    std::snprintf(context->targetRef[0], sizeof context->targetRef[0], "T1");
    std::snprintf(context->targetRef[1], sizeof context->targetRef[1], "T2");
    SetTaskForce(*context, Group(1, {{F, 6}}), TaskKind::Bridge);
    EXPECT_EQ(At(0).Plane, FindBombLoadout(FindFirstPlane(1, 11, 0, 0)));
    EXPECT_STREQ(At(0).wayTarget, "T1");
    EXPECT_STREQ(At(1).wayTarget, "T2");
    MainRouteAvoidFlak(expected, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), context->targetPos,
                       *At(0).Plane, false, Flak(), FlakCount());
    ExpectSamePath(At(0).Route, expected, "fighter-bombers");

    // A patrol sets no reference; second in its group the fixed start.
    UseMission();
    SetTaskForce(*context, Group(1, {{A, 2}, {F, 4}}), TaskKind::Patrol);
    EXPECT_STREQ(At(1).wayTarget, "");
    EXPECT_EQ(At(1).routeMode, 1);
    MainRouteFixedStart(expected, Point(0, 0), Point(0, 1), Point(0, 2), Point(0, 3), context->targetPos,
                        *At(1).Plane, false);
    ExpectSamePath(At(1).Route, expected, "fixed start");
}

TEST_F(TaskForceTest, FarTargetsGiveFightersDropTanks) {
    // The target is now 180 km from side 2's home airfield, against about 54 km in SetUp.
    context->targetPos = Vec2{300000.0, 20000.0};
    // An entry is added to the plane stock by filling the next free slot. It brings the BF_109E7
    // into the choice, whose load 12 is expected below.
    PlaneStock& stock = context->planeStock[context->planeStockCount++];
    stock.planeClass = FindPlaneRecord("BF_109E7");
    stock.count = 1;
    SetTaskForce(*context, Group(2, {{F, 6}}), TaskKind::Patrol);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(At(0).Planes, 4) << "a side-2 fighter: 4 + 2";
    EXPECT_EQ(At(1).Planes, 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(At(i).Plane, LoadoutOf("BF_109E7", 12)) << i;
    // The route was flown with the plane's own load: the drop tank comes after.
    Route expected;
    MainRouteAvoidFlak(expected, Point(2, 0), Point(2, 1), Point(2, 2), Point(2, 3), context->targetPos,
                       *LoadoutOf("BF_109E7", 11), false, Flak(), FlakCount());
    ExpectSamePath(At(0).Route, expected, "fighters");
}

// Adds a PE_2SERIES1 to the plane stock so that the sweep element can pick it, and drops the map
// town tables afterwards so that a table read from a test's own place file does not reach later
// tests.
class SweepTest : public TaskForceTest {
protected:
    void SetUp() override {
        TaskForceTest::SetUp();
        PlaneStock& stock = context->planeStock[context->planeStockCount++];
        stock.planeClass = FindPlaneRecord("PE_2SERIES1");
        stock.count = 1;
    }
    void TearDown() override {
        ForgetMapTownTables();
        TaskForceTest::TearDown();
    }
};

TEST_F(SweepTest, BySweepersAndTheirFighterPair) {
    SetTaskForce(*context, Group(1, {{Bx, 2}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 2);
    const Flight& sweep = At(0);
    EXPECT_STREQ(sweep.Plane->plane, "PE_2SERIES1");
    EXPECT_EQ(sweep.Plane->code, 6);
    EXPECT_EQ(sweep.Planes, 2);
    EXPECT_STREQ(sweep.wayTarget, "T1");
    EXPECT_EQ(sweep.Route.points[sweep.Route.mark].x, context->targetPos.x);
    EXPECT_EQ(sweep.Route.points[sweep.Route.mark].kind, GATTACK);
    const Flight& pair = At(1);
    EXPECT_EQ(pair.Plane->code, 11);
    EXPECT_EQ(pair.Planes, 2);
    // The fighters come from the sweep element itself, not from an F element, yet they get mode 1
    // and no target of their own.
    EXPECT_EQ(pair.routeMode, 1);
    EXPECT_EQ(pair.Skill, 3);
    EXPECT_STREQ(pair.wayTarget, "");
    Route expected;
    // The pair takes place 3 behind the sweepers although it is flight 1 of the mission, so the
    // place is not the flight's index.
    FollowLeaderRoute(expected, sweep, 3, context->targetPos);
    ExpectSamePath(pair.Route, expected, "the pair");
}

TEST_F(SweepTest, AtNightLevelBombersAloneAndOnTheWesternMapsFighterBombers) {
    mission->night = true;
    SetTaskForce(*context, Group(1, {{Bx, 2}}), TaskKind::PointTarget);
    // In daylight the same group gives two flights; at night the fighter pair is left out.
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_EQ(At(0).Plane->code, 1);
    // By day side 1's flights get skill 3 from the settings in SetUp, so the 0 comes from the
    // night.
    EXPECT_EQ(At(0).Skill, 0) << "every flight at night";

    UseMission();
    dir.Write("Qarn/Places/Normandy.dat", "Caen 20000 50000 2\n");
    // The place file must be written and the old tables dropped before the next line reads them,
    // or the table might not contain the new town.
    ForgetMapTownTables();
    context->townTable = MapTownTable(*FindKnownMap("Normandy"));
    SetTaskForce(*context, Group(1, {{Bx, 2}}), TaskKind::PointTarget);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(At(0).Plane->code, 14) << "the stock's dive bomber is no candidate";
    // One lookup for code 14 finds nothing and is logged, but this is not fatal: the flight still
    // ends up with a plane of that code.
    EXPECT_NE(Log().find("Plane not found: 14,0,0\n"), std::string::npos);
}

TEST_F(TaskForceTest, HeavyBombersFlyInFormationAndFromOffTheMapLater) {
    Settings.AirIntensity = 1;
    WestCampaign = true;
    SetTaskForce(*context, Group(1, {{By, 39}}), TaskKind::Town);
    ASSERT_EQ(mission->flightCount, 12);
    EXPECT_TRUE(BomberElementSet);
    // The 39 planes are split as 3 + 3 + 4 + 3 = 13, three times over.
    const int32_t sizes[] = {3, 3, 4, 3, 3, 3, 4, 3, 3, 3, 4, 3};
    // The references go round twice for the first six flights; from the seventh on they stay at
    // T3.
    const char* refs[] = {"T1", "T2", "T3", "T1", "T2", "T3", "T3", "T3", "T3", "T3", "T3", "T3"};
    const Flight& lead = At(0);
    for (int32_t i = 0; i < 12; ++i) {
        const Flight& f = At(i);
        EXPECT_EQ(f.Planes, sizes[i]) << i;
        EXPECT_EQ(f.Plane->code, 5) << i;
        EXPECT_STREQ(f.wayTarget, refs[i]) << i;
        // Just the second and the last flight start late here. The hB element differs: both of its
        // flights do.
        EXPECT_EQ(f.StartTime, i == 1 || i == 11 ? 7 : 0) << i;
        // The leader is what the formation is built from, so it has no formation route of its own
        // and is checked after the loop.
        if (i == 0) continue;
        Route expected;
        FormationRoute(expected, lead, i);
        ExpectSamePath(f.Route, expected, "formation " + std::to_string(i));
    }
    EXPECT_EQ(lead.Route.mark, 1);
    EXPECT_EQ(lead.Route.points[1].x, context->targetPos.x);
    const double start = Distance(lead.Route.points[0], context->targetPos);
    // The start distance is held to a range, from 10 km up to but not including 15 km, instead of
    // one value.
    EXPECT_GE(start, 10000.0);
    EXPECT_LT(start, 15000.0);
}

TEST_F(TaskForceTest, EscortedHeavyBombers) {
    SetTaskForce(*context, Group(1, {{Bz, 4}}), TaskKind::Town);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(At(0).StartTime, 0);
    const Flight& escort = At(1);
    EXPECT_EQ(escort.Plane->code, 11);
    EXPECT_EQ(escort.Planes, 2);
    EXPECT_EQ(escort.routeMode, 1);
    EXPECT_STREQ(escort.wayTarget, "");
    Route expected;
    // The escort's way is stacked on the bombers' route, not flown behind it like that of the
    // sweepers' fighter pair.
    StackRoute(expected, At(0), 1);
    ExpectSamePath(escort.Route, expected, "escort");
}

TEST_F(TaskForceTest, HeavyBombersFromBeyondTheTarget) {
    WestCampaign = true;
    SetTaskForce(*context, Group(1, {{hB, 8}}), TaskKind::Town);
    ASSERT_EQ(mission->flightCount, 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(At(i).StartTime, 7) << "every flight of the element: " << i;
    Route expected;
    // The approach point is passed for both start points, so the two coincide; the special start
    // further down uses two different points.
    AirMainRouteBeyond(expected, Point(0, 2), Point(0, 2), context->targetPos, *At(0).Plane, true);
    ExpectSamePath(At(0).Route, expected, "from the approach point");

    UseMission();
    // Both the western campaign and the home airfield are taken away, and the late start goes with
    // them: the start time is 0 again.
    WestCampaign = false;
    context->redHomeAirfield = -1;
    SetTaskForce(*context, Group(1, {{hB, 4}}), TaskKind::Town);
    EXPECT_EQ(At(0).StartTime, 0);
    AirMainRouteBeyond(expected, context->inXYPoint, context->inXYPoint2, context->targetPos, *At(0).Plane, true);
    ExpectSamePath(At(0).Route, expected, "from the special start");
}

// The target column of a soft-target mission starts when the first flight
// can reach it.
TEST_F(TaskForceTest, TheTargetColumnStartsLate) {
    // The road's last point lies 61000 m due east of the first flight's start on the runway, so
    // the distance the flight has to cover is known.
    MovingGroup& column = AddGroup("Column", 2, {{50000.0, 50000.0}, {20000.0 + 61000.0, 20000.0}});
    std::snprintf(column.RoadPoints[0].Text, sizeof column.RoadPoints[0].Text, "  100.0 200.0 120.00 0 2 3.05");
    // AddGroup appended the column, so its index is the last one. The mission's first target must
    // point at it for its start to be changed.
    context->targetIndex[0] = world->MovingGroupCount - 1;
    SetTaskForce(*context, Group(1, {{A, 2}}), TaskKind::SoftTarget);
    ASSERT_EQ(At(0).Route.points[0].x, 20000.0) << "the first flight starts on its runway";
    // The fourth number goes from 0 to 10 and the rest of the text, leading blanks included, must
    // stay as it was.
    EXPECT_STREQ(column.RoadPoints[0].Text, "  100.0 200.0 120.00 10 2 3.05");

    // This text has five numbers instead of six and no leading blanks. It must be refused, not
    // partly rewritten.
    std::snprintf(column.RoadPoints[0].Text, sizeof column.RoadPoints[0].Text, "100.0 200.0 120.00 0 2");
    UseMission();
    UX7_EXPECT_EXIT(SetTaskForce(*context, Group(1, {{A, 2}}), TaskKind::SoftTarget), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    // Other lines come first in the log, so the comparison starts at the message. If the word is
    // missing, substr throws, which fails the test as well.
    EXPECT_EQ(log.substr(log.find("Unexpected")), "Unexpected format: 100.0 200.0 120.00 0 2\n");
}

TEST_F(TaskForceTest, AMissionHoldsFortyFlights) {
    // If each element splits into 12 flights as in the formation test, three make 36 and the
    // fourth would bring 48, so the limit is passed partway through it.
    UX7_EXPECT_EXIT(SetTaskForce(*context, Group(1, {{By, 39}, {By, 39}, {By, 39}, {By, 39}}), TaskKind::Town),
                ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    // 27 is the length of the message with its line break, so this compares the end of the log
    // whatever came before.
    EXPECT_EQ(log.substr(log.size() - 27), "Maximum 40 flights allowed\n");
}

TEST_F(TaskForceTest, AFlightWithoutAWingStops) {
    Wings.Clear();
    // The player's wing is put back, so what is missing is a wing for side 2, whose fighters are
    // placed next.
    AddSquad("Player", 1, 0);
    UX7_EXPECT_EXIT(SetTaskForce(*context, Group(2, {{F, 2}}), TaskKind::PointTarget), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    EXPECT_EQ(log.substr(log.find("Can't find a wing")),
              "Can't find a wing\nNo wing name left for a flight of HurricaneMkIa\n");
}

}  // namespace
