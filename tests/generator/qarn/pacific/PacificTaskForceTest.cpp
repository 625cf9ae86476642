// The Pacific task force: where each element starts (airfields, the second
// airfield of the first two elements, entry/exit points, seaplane points,
// carriers and the naval forms), the fatal stops, the player's elements and
// the table of the other 22 tokens.
#include "fixtures/PacificFixture.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/Operations.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/PacificSites.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/pacific/PacificTaskForce.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomFlights.h"
#include "qarn/routes/EscortRoutes.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/InterceptRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ElementCode;

const Vec2 kAlliedField{100000.0, 100000.0};
const Vec2 kJapaneseField{300000.0, 100000.0};
const Vec2 kTarget{200000.0, 100000.0};

OpGroup Group(int32_t side, std::initializer_list<std::pair<int32_t, int32_t>> elements, bool naval = false) {
    OpGroup group;
    group.side = side;
    for (const auto& element : elements) {
        group.kind[group.count] = element.first;
        group.number[group.count] = element.second;
        ++group.count;
    }
    group.naval = naval ? 1 : 0;
    return group;
}

bool Near(Vec2 a, double x, double y) { return std::abs(a.x - x) < 0.01 && std::abs(a.y - y) < 0.01; }

class PacificTaskForceTest : public PacificTest {
public:  // the tables of cases reach the helpers too
    void SetUp() override {
        PacificTest::SetUp();
        UseMission();
        context->date = 20604;
        context->fighter = true;
        context->rank = 3;
        context->availablePilots = 16;
        context->enemyNation = NationNo::Japan;
        std::strcpy(context->planeKey, "F4F4");
        std::strcpy(context->unitName, "VF_3");
        context->targetPos = kTarget;
        AddSquad("VF_3", 1, 0, NationNo::UnitedStates);
        for (int32_t kind : {0, 1, 4, 5}) {
            AddSquad(("Us" + std::to_string(kind)).c_str(), 1, kind, NationNo::UnitedStates);
            AddSquad(("Jp" + std::to_string(kind)).c_str(), 2, kind, NationNo::Japan);
        }
        PacificObjectiveKey = "Generic";
        CrtSrand(5);
    }
    void Airfields() {
        AddAirfield(1, kAlliedField, kAlliedField + Vec2{1000.0, 0.0});
        AddAirfield(2, kJapaneseField, kJapaneseField + Vec2{1000.0, 0.0});
        context->redHomeAirfield = context->redSecondAirfield = 0;
        context->blueHomeAirfield = context->blueSecondAirfield = 1;
    }
    void Place(const OpGroup& group, int32_t taskKind) { SetPacificTaskForce(*context, group, taskKind); }
    const Flight& Nth(int32_t i) const { return mission->flights[i]; }
    Vec2 Start(int32_t i) const { return Vec2{Nth(i).Route.points[0].x, Nth(i).Route.points[0].y}; }
    // The run stops with the text at the end of its error log.
    void ExpectStop(const std::function<void()>& run, const std::string& text) {
        UX7_EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadLf("QarnERROR.log");
        ASSERT_GE(log.size(), text.size()) << log;
        EXPECT_EQ(log.substr(log.size() - text.size()), text);
    }
};

TEST_F(PacificTaskForceTest, TheFirstTwoOfThreeElementsUseTheSecondAirfield) {
    Airfields();
    const Airfield& second = AddAirfield(2, kJapaneseField + Vec2{0.0, 30000.0}, kJapaneseField + Vec2{1000.0, 30000.0});
    context->blueSecondAirfield = 2;
    Place(Group(2, {{F, 2}, {F, 2}, {F, 2}}), 6);
    ASSERT_EQ(mission->flightCount, 3);
    EXPECT_TRUE(Near(Start(0), second.Points[0].x, second.Points[0].y));
    EXPECT_TRUE(Near(Start(1), second.Points[0].x, second.Points[0].y));
    EXPECT_TRUE(Near(Start(2), kJapaneseField.x, kJapaneseField.y)) << "the third from the home airfield";
    // Two elements only: both from the home airfield.
    UseMission();
    Place(Group(2, {{F, 2}, {F, 2}}), 6);
    EXPECT_TRUE(Near(Start(0), kJapaneseField.x, kJapaneseField.y));
}

TEST_F(PacificTaskForceTest, AlliesWithoutAirfieldStartInTheAirAndYBecomesU) {
    AddAirfield(2, kJapaneseField, kJapaneseField + Vec2{1000.0, 0.0});
    AddEntryPoint(1, Vec2{50000.0, 50000.0}, Vec2{40000.0, 40000.0});
    Place(Group(1, {{Y, 4}}), 6);
    EXPECT_EQ(context->redHomeAirfield, -1) << "a side without airfields";
    EXPECT_TRUE(Near(context->inXYPoint, 50000.0, 50000.0));
    EXPECT_TRUE(Near(context->inXYPoint2, 40000.0, 40000.0));
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_EQ(mission->playerGroup, 0);
    EXPECT_EQ(Nth(0).Route.points[0].kind, NORMFLY) << "U: an air start";
    EXPECT_TRUE(Near(Start(0), 50000.0, 50000.0));
}

TEST_F(PacificTaskForceTest, AnEmptyFirstElementLeavesTheStartToTheNext) {
    AddEntryPoint(1, Vec2{50000.0, 50000.0}, Vec2{40000.0, 40000.0});
    Place(Group(1, {{F, 0}, {R, 2}}), 6);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_TRUE(Near(context->inXYPoint, 50000.0, 50000.0)) << "drawn at the first element built";
    EXPECT_TRUE(Near(Start(0), 50000.0, 50000.0));
}

TEST_F(PacificTaskForceTest, TheRufeStartsFromAJapaneseSeaplanePoint) {
    Airfields();
    std::strcpy(context->planeKey, "A6M2N");
    context->side = 2;
    AddSeaplanePoint(2, Vec2{280000.0, 150000.0}, Vec2{281000.0, 150000.0});
    AddSquad("Rufe", 2, 0, NationNo::Japan);
    std::strcpy(context->unitName, "Rufe");
    // An Allied group takes the Japanese seaplane point too.
    Place(Group(1, {{F, 2}}), 8);
    EXPECT_TRUE(Near(context->inXYPoint, 280000.0, 150000.0));
    Place(Group(2, {{Y, 6}}), 6);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(mission->playerGroup, 1);
    EXPECT_STREQ(Nth(1).Plane->plane, "A6M2N");
    EXPECT_EQ(Nth(1).Planes, 4) << "Y became H: at most four floatplanes";
}

// Japanese groups of a G4M1_11 player start at an entry/exit point (in the
// air, Y as U) unless the map is New Guinea, where they take off from their
// airfield; on Guadalcanal every Japanese group starts in the air.
TEST_F(PacificTaskForceTest, JapaneseStartsOfTheBettyPlayerAndOnGuadalcanal) {
    Airfields();
    AddEntryPoint(2, Vec2{350000.0, 50000.0}, Vec2{360000.0, 40000.0});
    const struct {
        const char* why;
        const char* map;
        const char* plane;
        bool air;
    } cases[] = {
        {"a Betty player on Midway", "Midway", "G4M1_11", true},
        {"a Betty player on New Guinea", "NewGuinea", "G4M1_11", false},
        {"any player on Guadalcanal", "Guadal", "F4F4", true},
        {"any player on Midway", "Midway", "F4F4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        context->townTable = FindPacificMap(c.map)->sites;
        std::strcpy(context->planeKey, c.plane);
        UseMission();
        Wings.ResetUsage();
        Place(Group(2, {{F, 2}}), 6);
        ASSERT_EQ(mission->flightCount, 1);
        if (c.air) {
            EXPECT_TRUE(Near(Start(0), 350000.0, 50000.0));
            EXPECT_EQ(Nth(0).Route.points[0].kind, NORMFLY);
        } else {
            EXPECT_TRUE(Near(Start(0), kJapaneseField.x, kJapaneseField.y));
            EXPECT_EQ(Nth(0).Route.points[0].kind, TAKEOFF);
        }
    }
    // The Betty player's own group starts in the air as U.
    context->townTable = FindPacificMap("Midway")->sites;
    std::strcpy(context->planeKey, "G4M1_11");
    context->side = 2;
    AddSquad("Betty", 2, 0, NationNo::Japan);
    std::strcpy(context->unitName, "Betty");
    UseMission();
    Place(Group(2, {{Y, 2}}), 6);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_EQ(Nth(0).Route.points[0].kind, NORMFLY) << "U: an air start";
    EXPECT_TRUE(Near(Start(0), 350000.0, 50000.0));
}

// The far flag: the target lies more than 70 km from the arrival point
// (the second landing point); far fighters take their drop tanks. (The
// Pacific table has no drop-tank rows: one fighter row stands in for one.)
TEST_F(PacificTaskForceTest, FarFightersTakeDropTanks) {
    Airfields();
    const Vec2 arrival = kAlliedField + Vec2{1000.0, 0.0};
    context->targetPos = arrival + Vec2{30000.0, 0.0};
    Place(Group(1, {{F, 2}}), 6);
    ASSERT_EQ(mission->flightCount, 1);
    const LoadoutRecord* guns = Nth(0).Plane;
    ASSERT_EQ(guns->code, 11);
    // The last row of the table stands in for the plane's drop-tank row.
    LoadoutRecord* tanks = nullptr;
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) tanks = *r;
    const LoadoutRecord saved = *tanks;
    tanks->plane = guns->plane;
    tanks->code = 12;
    const struct {
        double distance;
        bool far;
    } cases[] = {{70000.0, false}, {70001.0, true}, {30000.0, false}, {99000.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        context->targetPos = arrival + Vec2{c.distance, 0.0};
        UseMission();
        Wings.ResetUsage();
        Place(Group(1, {{F, 2}}), 6);
        ASSERT_EQ(mission->flightCount, 1);
        EXPECT_EQ(Nth(0).Plane == tanks, c.far);
    }
    *tanks = saved;
}

TEST_F(PacificTaskForceTest, ANavalGroupFliesItsCarrierForms) {
    Airfields();
    CarrierEntry& carrier = AddCarrier(1, Vec2{150000.0, 150000.0}, Vec2{160000.0, 150000.0});
    Place(Group(1, {{F, 2}, {Y, 4}}, true), 6);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_STREQ(Nth(0).landingTarget, carrier.Name) << "F flew as nF";
    EXPECT_STREQ(Nth(1).landingTarget, carrier.Name) << "Y flew as N";
    EXPECT_EQ(Nth(1).Plane->code, 33) << "the player's carrier fighter";
    EXPECT_EQ(mission->playerGroup, 1);
    // The second element escorts the first, stacked above it in the
    // short-leg form: 300 m off the carrier, 800 m above the first flight.
    EXPECT_TRUE(Near(Start(1), 150300.0, 150300.0));
    EXPECT_EQ(Nth(1).Route.points[0].altitude, Nth(0).Route.points[0].altitude + 800.0);
    EXPECT_TRUE(Near(Vec2{Nth(1).Route.points[Nth(1).Route.count - 1].x, Nth(1).Route.points[Nth(1).Route.count - 1].y},
                     160000.0, 150000.0))
        << "no exit point: it ends on the carrier's steaming point";
    EXPECT_EQ(carrier.Assigned, 4) << "the player's group is aboard";
}

// A naval group of a side without airfields: its carrier elements fly from
// the carrier, the others start in the air at an entry/exit point and leave
// the map; nothing takes off or lands where there is no airfield.
TEST_F(PacificTaskForceTest, ANavalGroupWithoutAirfieldStartsItsOthersInTheAir) {
    AddAirfield(2, kJapaneseField, kJapaneseField + Vec2{1000.0, 0.0});
    CarrierEntry& carrier = AddCarrier(1, Vec2{150000.0, 150000.0}, Vec2{160000.0, 150000.0});
    AddEntryPoint(1, Vec2{50000.0, 50000.0}, Vec2{40000.0, 40000.0});
    Place(Group(1, {{nF, 2}, {A, 2}}, true), 3);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_STREQ(Nth(0).landingTarget, carrier.Name);
    const Route& attack = Nth(1).Route;
    EXPECT_TRUE(Near(Start(1), 50000.0, 50000.0)) << "from the entry point";
    for (int32_t i = 0; i < attack.count; ++i) {
        EXPECT_NE(attack.points[i].kind, TAKEOFF) << i;
        EXPECT_NE(attack.points[i].kind, LANDING) << i;
    }
    // Without an entry/exit point either, the group cannot start.
    world->OtherLegCount[SideList(1)] = 0;
    ExpectStop([&] { Place(Group(1, {{nF, 2}, {A, 2}}, true), 3); }, "No AirFields or IO points for Allies\n");
}

TEST_F(PacificTaskForceTest, TransportsFlyFourFifthsOfTheWay) {
    Airfields();
    const Airfield& near = AddAirfield(2, Vec2{250000.0, 50000.0}, Vec2{251000.0, 50000.0});
    // A Japanese group uses the transport airfields kept under the Allies.
    context->transportFar[0] = 1;
    context->transportNear[0] = 2;
    Place(Group(2, {{F, 2}}), 9);
    const Vec2 from = world->Airfields[1].Points[1];
    const Vec2 to = near.Points[2];
    EXPECT_NEAR(context->targetPos.x, (from.x + 4.0 * to.x) / 5.0, 1e-6);
    EXPECT_NEAR(context->targetPos.y, (from.y + 4.0 * to.y) / 5.0, 1e-6);
    EXPECT_TRUE(Near(Start(0), kJapaneseField.x, kJapaneseField.y));
}

TEST_F(PacificTaskForceTest, FloatplanesNeedASeaplanePoint) {
    Airfields();
    Place(Group(1, {{Hr, 6}}), 6);
    EXPECT_EQ(mission->flightCount, 0) << "skipped without a word";
    AddSeaplanePoint(1, Vec2{120000.0, 150000.0}, Vec2{121000.0, 150000.0});
    Place(Group(1, {{Hr, 6}}), 6);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_EQ(Nth(0).Planes, 4);
    EXPECT_TRUE(Near(context->hydroPoint, 120000.0, 150000.0));
}

TEST_F(PacificTaskForceTest, FatalStops) {
    const struct {
        const char* why;
        std::function<void(PacificTaskForceTest&)> setUp;
        OpGroup group;
        int32_t taskKind;
        const char* text;
    } cases[] = {
        {"an Allied naval group without carriers", [](PacificTaskForceTest& t) { t.Airfields(); },
         Group(1, {{F, 2}}, true), 6, "No Allied carrier in Naval operation\n"},
        {"a Japanese naval group without carriers", [](PacificTaskForceTest& t) { t.Airfields(); },
         Group(2, {{F, 2}}, true), 6, "No Japanese carrier in Naval operation\n"},
        {"Allies without airfields or entry points", [](PacificTaskForceTest&) {}, Group(1, {{F, 2}}), 6,
         "No AirFields or IO points for Allies\n"},
        {"Japan without airfields or entry points", [](PacificTaskForceTest&) {}, Group(2, {{F, 2}}), 6,
         "No AirFields or IO points for Axis\n"},
        {"a Rufe without Japanese seaplane points",
         [](PacificTaskForceTest& t) {
             t.Airfields();
             std::strcpy(t.context->planeKey, "A6M2N");
         },
         Group(1, {{F, 2}}), 6, "No Hydro points for Rufe\n"},
        {"the player's group among the enemy", [](PacificTaskForceTest& t) { t.Airfields(); }, Group(2, {{Y, 4}}), 6,
         "Script error: Y element in enemy group\n"},
        {"a plane the loadout table lacks",
         [](PacificTaskForceTest& t) {
             t.Airfields();
             std::strcpy(t.context->planeKey, "NoSuchPlane");
         },
         Group(1, {{Y, 4}}), 6, "Can't find our plane: NoSuchPlane\n"},
        // dB asks for loadout code 6, which no Pacific aircraft has.
        {"dive bombers the Pacific has none of", [](PacificTaskForceTest& t) { t.Airfields(); }, Group(1, {{dB, 4}}),
         3, "Can't find any plane matching 6 0 0\n"},
        {"a target column whose road line is not six words",
         [](PacificTaskForceTest& t) {
             t.Airfields();
             MovingGroup& column = t.AddGroup("Vehicles.Column", 2, {kTarget, kTarget + Vec2{1000.0, 0.0}});
             std::strcpy(column.RoadPoints[0].Text, "  200000.00 100000.00 120.00 0 2");
             t.context->targetIndex[0] = t.world->MovingGroupCount - 1;
         },
         Group(1, {{F, 2}}), 0, "Unexpected format:   200000.00 100000.00 120.00 0 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectStop(
            [&] {
                c.setUp(*this);
                Place(c.group, c.taskKind);
            },
            c.text);
    }
}

TEST_F(PacificTaskForceTest, TheTargetColumnStartsLate) {
    Airfields();
    MovingGroup& column = AddGroup("Vehicles.Column", 2, {kTarget, kTarget + Vec2{1000.0, 0.0}});
    std::strcpy(column.RoadPoints[0].Text, "  200000.00 100000.00 120.00 0 2 5.00");
    context->targetIndex[0] = world->MovingGroupCount - 1;
    Place(Group(1, {{F, 2}}), 0);
    const Waypoint& start = Nth(0).Route.points[0];
    const int expected = static_cast<int>(static_cast<int>(Distance(start.x, start.y, 201000.0, 100000.0)) * 0.00017);
    EXPECT_EQ(std::string(column.RoadPoints[0].Text),
              "  200000.00 100000.00 120.00 " + std::to_string(expected) + " 2 5.00");
}

TEST_F(PacificTaskForceTest, ThePlayersGroupIsCutAndPlaced) {
    Airfields();
    context->availablePilots = 5;
    Place(Group(1, {{Y, 8}}), 3);
    EXPECT_TRUE(context->groupCut);
    ASSERT_EQ(mission->flightCount, 1) << "cut to four: one flight";
    EXPECT_EQ(Nth(0).Planes, 4);
    EXPECT_EQ(PacificObjectiveKey, "GenericAttack");
    EXPECT_EQ(PlayerRoleKey, "Leader");

    UseMission();
    context->availablePilots = 16;
    context->groupCut = false;
    context->rank = 0;
    Place(Group(1, {{Y, 8}}), 3);
    ASSERT_EQ(mission->flightCount, 2) << "two flights of four";
    EXPECT_EQ(Nth(0).Planes, 4);
    EXPECT_EQ(Nth(1).Planes, 4);
    EXPECT_EQ(mission->playerGroup, 0);
    EXPECT_EQ(mission->ownGroup2, 1);
    EXPECT_EQ(mission->playerFlightOffset, 1);
    EXPECT_EQ(mission->playerNum, 3);
    EXPECT_EQ(PlayerRoleKey, "Wingman24");
    EXPECT_EQ(Nth(1).routeMode, 2);

    UseMission();
    Place(Group(1, {{H, 6}}), 6);
    ASSERT_GE(mission->flightCount, 1);
    EXPECT_EQ(Nth(0).Planes + (mission->flightCount > 1 ? Nth(1).Planes : 0), 4) << "floatplanes: at most four";
}

TEST_F(PacificTaskForceTest, TheSecondPlayerElementEscortsTheFirst) {
    Airfields();
    Place(Group(1, {{Y, 4}, {Y, 4}}), 6);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(mission->playerGroup, 0) << "the first player element fixes the player's flights";
    EXPECT_EQ(Nth(1).routeMode, 1);
    EXPECT_EQ(PacificObjectiveKey, "GenericEscort");
    EXPECT_STREQ(TheMessages.FindRawMacro("{ESCORTED}"), Nth(0).Plane->plane);
}

// {ESCORTED} is set from the escorted flight's plane key: the macro looks the
// key up itself, so its raw value is the message's own text (here Cyrillic
// in code page 1251), and the escaped value that text escaped.
TEST_F(PacificTaskForceTest, EscortedNamesTheEscortedPlaneByItsMessageText) {
    Airfields();
    const std::string wildcat = "\xc2\xe0\xe9\xeb\xe4\xea\xfd\xf2";
    dir.Write("Qarn/MessageRu.dat", "<F4F4>\t<" + wildcat + ">\n");
    TheMessages.Load(LanguageNo::Russian, 0);
    Place(Group(1, {{Y, 4}, {Y, 4}}), 6);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(TheMessages.FindRawMacro("{ESCORTED}"), wildcat);
    EXPECT_STREQ(TheMessages.FindMacro("{ESCORTED}"), EscapeCp1251(wildcat.c_str()));
    EXPECT_NE(std::string(TheMessages.FindMacro("{ESCORTED}")), wildcat) << "escaped for the briefing";
}

// A player group the player's table does not split flies the other
// elements' split; the player's place, his role key and the flight sizes
// that status.dat keeps are written all the same.
TEST_F(PacificTaskForceTest, PlayerGroupsOfFiveSevenAndTenPlanes) {
    Airfields();
    const struct {
        int32_t planes;
        int32_t rank;
        std::vector<int32_t> flights;
        const char* key;
        int32_t offset, number;
    } cases[] = {
        {5, 0, {3, 2}, "Wingman22", 1, 1},  {5, 1, {3, 2}, "Leader22", 1, 0}, {5, 3, {3, 2}, "Leader", 0, 0},
        {7, 0, {4, 3}, "Wingman23", 1, 2},  {7, 1, {4, 3}, "Wingman14", 0, 1}, {7, 2, {4, 3}, "Leader23", 1, 0},
        {10, 0, {4}, "Wingman", 0, 3},      {11, 2, {4}, "Leader", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.planes) + " planes, rank " + std::to_string(c.rank));
        UseMission();
        Wings.ResetUsage();
        PlayerRoleKey.clear();
        for (int32_t& size : PlayerFlightSizes) size = -1;
        context->rank = c.rank;
        Place(Group(1, {{Y, c.planes}}), 6);
        ASSERT_EQ(mission->flightCount, static_cast<int32_t>(c.flights.size()));
        for (std::size_t i = 0; i < c.flights.size(); ++i) EXPECT_EQ(Nth(static_cast<int32_t>(i)).Planes, c.flights[i]);
        EXPECT_EQ(PlayerRoleKey, c.key);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(PlayerFlightSizes[i], i < static_cast<int32_t>(c.flights.size()) ? c.flights[i] : 0) << i;
        }
        EXPECT_EQ(mission->playerFlightOffset, c.offset);
        EXPECT_EQ(mission->playerNum, c.number);
    }
}

// A floatplane player's group against the mission's first flight: the three
// references name that flight, and the leader's waypoints no target.
TEST_F(PacificTaskForceTest, AFloatplaneInterceptNamesNoWaypointTarget) {
    Airfields();
    std::strcpy(context->planeKey, "A6M2N");
    context->side = 2;
    AddSeaplanePoint(2, Vec2{280000.0, 150000.0}, Vec2{281000.0, 150000.0});
    AddSquad("Rufe", 2, 0, NationNo::Japan);
    std::strcpy(context->unitName, "Rufe");
    Place(Group(1, {{B, 2}}), 3);
    Place(Group(2, {{Y, 4}}), TaskKind::Against);
    ASSERT_EQ(mission->flightCount, 2);
    const std::string against = std::string(Nth(0).Name) + " " + std::to_string(Nth(0).Route.mark);
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(context->targetRef[j], against) << j;
    EXPECT_EQ(PacificObjectiveKey, "GenericIntercept");
    EXPECT_STREQ(Nth(1).wayTarget, "");
}

// The leader's route of each player kind, by the first rule that matches:
// the flight's waypoints against the builder's own, given the same points
// (positions and kinds; altitudes draw).
TEST_F(PacificTaskForceTest, PlayerLeaderRoutesByKind) {
    Airfields();
    // Airfields 2 to 5 for the ground strike, which flies from the sixth to
    // the fifth.
    for (int32_t i = 0; i < 4; ++i) {
        AddAirfield(1, kAlliedField + Vec2{0.0, 20000.0 * (i + 1)}, kAlliedField + Vec2{1000.0, 20000.0 * (i + 1)});
    }
    AddEntryPoint(1, Vec2{50000.0, 50000.0}, Vec2{40000.0, 40000.0});
    CarrierEntry& carrier = AddCarrier(1, Vec2{150000.0, 150000.0}, Vec2{160000.0, 150000.0});
    const Vec2 deck = Vec2{carrier.X0, carrier.Y0};
    const Vec2 steaming = Vec2{carrier.X1, carrier.Y1};
    const Airfield& home = world->Airfields[0];
    const Vec2 a = home.Points[0], b = home.Points[1], c = home.Points[2], d = home.Points[3];
    const Vec2 t = kTarget;
    const FlakArea* flak = world->FlakAreas;
    const int flakCount = world->FlakAreaCount;

    struct Case {
        const char* why;
        bool enemyFirst;  // an enemy flight is the mission's first
        OpGroup group;
        int32_t taskKind;
        int32_t leader;  // the player's leader among the flights
        std::function<void(Route&, const Flight&)> expected;
    };
    auto lead = [&]() -> const Flight& { return mission->flights[0]; };
    const Case cases[] = {
        {"Y attacking with two flights: the bomber leader's route", false, Group(1, {{Y, 8}}), 3, 0,
         [&](Route& r, const Flight& f) { BomberLeaderRoute(r, a, b, c, d, t, *f.Plane, flak, flakCount); }},
        {"Y on patrol", false, Group(1, {{Y, 4}}), 6, 0,
         [&](Route& r, const Flight& f) { MainRouteAvoidFlak(r, a, b, c, d, t, *f.Plane, false, flak, flakCount); }},
        {"Y as the second element", false, Group(1, {{Y, 4}, {Y, 4}}), 6, 1,
         [&](Route& r, const Flight& f) { MainRouteFixedStart(r, a, b, c, d, t, *f.Plane, false); }},
        {"Y against the first flight", true, Group(1, {{Y, 4}}), TaskKind::Against, 1,
         [&](Route& r, const Flight& f) {
             ThirdPointRoute(r, lead().Route, lead().Plane->speed, lead().Plane->cruiseAltitude, a, b, d, t, *f.Plane);
         }},
        {"Y in the ground strike: from the sixth airfield to the fifth", false, Group(1, {{Y, 4}}),
         PacificTaskKind::GroundStrike, 0,
         [&](Route& r, const Flight& f) {
             const Airfield& from = world->Airfields[5];
             const Airfield& to = world->Airfields[4];
             MainRouteAvoidFlak(r, from.Points[0], from.Points[1], to.Points[2], to.Points[3], t, *f.Plane, false,
                                flak, flakCount);
         }},
        {"N from the carrier", false, Group(1, {{Y, 4}}, true), 6, 0,
         [&](Route& r, const Flight& f) { EscortRoute(r, deck, steaming, t, *f.Plane, false, true); }},
        {"N against the first flight", true, Group(1, {{Y, 4}}, true), TaskKind::Against, 1,
         [&](Route& r, const Flight& f) {
             OffsetStartRoute(r, lead().Route, lead().Plane->speed, deck, steaming, t, *f.Plane, true);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        UseMission();
        Wings.ResetUsage();
        PacificObjectiveKey = "Generic";
        if (k.enemyFirst) Place(Group(2, {{F, 2}}), 6);
        const RouteRunCounts counts = RouteCounts();
        Place(k.group, k.taskKind);
        ASSERT_GT(mission->flightCount, k.leader);
        const Flight& f = Nth(k.leader);
        RouteCounts() = counts;
        Route expected;
        k.expected(expected, f);
        ASSERT_EQ(f.Route.count, expected.count);
        EXPECT_EQ(f.Route.mark, expected.mark);
        for (int32_t i = 0; i < expected.count; ++i) {
            EXPECT_NEAR(f.Route.points[i].x, expected.points[i].x, 1e-6) << i;
            EXPECT_NEAR(f.Route.points[i].y, expected.points[i].y, 1e-6) << i;
            EXPECT_EQ(f.Route.points[i].kind, expected.points[i].kind) << i;
        }
        if (k.taskKind == TaskKind::Against) {
            EXPECT_EQ(PacificObjectiveKey, "GenericIntercept");
        }
    }
}

// U starts in the air at the entry/exit point: AirMainRoute, and as the
// second element the short leg 800 m above the first flight's start; H flies
// from the seaplane point: MainRouteClose, and against the first flight
// ThirdPointRoute.
TEST_F(PacificTaskForceTest, AirStartAndFloatplaneLeaderRoutes) {
    AddAirfield(2, kJapaneseField, kJapaneseField + Vec2{1000.0, 0.0});
    AddEntryPoint(1, Vec2{50000.0, 50000.0}, Vec2{40000.0, 40000.0});
    const Vec2 t = kTarget;
    auto same = [](const Route& actual, const Route& expected) {
        ASSERT_EQ(actual.count, expected.count);
        EXPECT_EQ(actual.mark, expected.mark);
        for (int32_t i = 0; i < expected.count; ++i) {
            EXPECT_NEAR(actual.points[i].x, expected.points[i].x, 1e-6) << i;
            EXPECT_NEAR(actual.points[i].y, expected.points[i].y, 1e-6) << i;
            EXPECT_EQ(actual.points[i].kind, expected.points[i].kind) << i;
        }
    };
    Place(Group(1, {{Y, 4}}), 6);
    ASSERT_EQ(mission->flightCount, 1);
    Route expected;
    AirMainRoute(expected, context->inXYPoint, context->inXYPoint2, t, *Nth(0).Plane, false);
    same(Nth(0).Route, expected);

    UseMission();
    Wings.ResetUsage();
    Place(Group(1, {{Y, 2}, {Y, 2}}), 6);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(Nth(1).routeMode, 1);
    const double stacked = Nth(0).Route.points[0].altitude + 800.0;
    AirMainRouteShortLeg(expected, context->inXYPoint, context->inXYPoint2, t, *Nth(1).Plane, false, stacked);
    same(Nth(1).Route, expected);
    EXPECT_EQ(Nth(1).Route.points[1].altitude, stacked);

    // The floatplane player of side 2.
    AddAirfield(1, kAlliedField, kAlliedField + Vec2{1000.0, 0.0});
    std::strcpy(context->planeKey, "A6M2N");
    context->side = 2;
    const Vec2 sea1{280000.0, 150000.0}, sea2{281000.0, 150000.0};
    AddSeaplanePoint(2, sea1, sea2);
    AddSquad("Rufe", 2, 0, NationNo::Japan);
    std::strcpy(context->unitName, "Rufe");
    UseMission();
    Wings.ResetUsage();
    Place(Group(2, {{Y, 2}}), 6);
    ASSERT_EQ(mission->flightCount, 1);
    MainRouteClose(expected, sea1, sea1, sea2, sea2, t, *Nth(0).Plane, false);
    same(Nth(0).Route, expected);

    UseMission();
    Wings.ResetUsage();
    Place(Group(1, {{F, 2}}), 6);
    Place(Group(2, {{Y, 2}}), TaskKind::Against);
    ASSERT_EQ(mission->flightCount, 2);
    const Flight& lead = Nth(0);
    ThirdPointRoute(expected, lead.Route, lead.Plane->speed, lead.Plane->cruiseAltitude, sea1, sea1, sea2, t,
                    *Nth(1).Plane);
    same(Nth(1).Route, expected);
    EXPECT_EQ(PacificObjectiveKey, "GenericIntercept");
}

// An N element from an escort carrier is capped at four aircraft before the
// split; the carrier's planes aboard grow by what flies.
TEST_F(PacificTaskForceTest, EscortCarriersTakeFourOfThePlayersGroup) {
    Airfields();
    CarrierEntry& carrier = AddCarrier(1, Vec2{150000.0, 150000.0}, Vec2{160000.0, 150000.0});
    std::snprintf(world->MovingGroups[carrier.Group].Class, sizeof world->MovingGroups[carrier.Group].Class, "%s",
                  "ships.Ship$USSCasablancaCVE");
    Place(Group(1, {{Y, 12}}, true), 6);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_EQ(Nth(0).Planes, 4);
    EXPECT_EQ(carrier.Assigned, 4);
    // A fleet carrier takes nine: 3 + 3 + 3 (8 in a wide formation).
    CarrierEntry& fleet = AddCarrier(1, Vec2{170000.0, 150000.0}, Vec2{180000.0, 150000.0});
    world->Carriers[SideList(1)][0] = fleet;
    UseMission();
    Wings.ResetUsage();
    Place(Group(1, {{Y, 12}}, true), 6);
    int32_t planes = 0;
    for (int32_t i = 0; i < mission->flightCount; ++i) planes += Nth(i).Planes;
    EXPECT_EQ(planes, 8) << "nine as the carrier holds, flown as 4 + 4 by a US pilot";
    EXPECT_EQ(world->Carriers[SideList(1)][0].Assigned, 8);
}

TEST_F(PacificTaskForceTest, TheOtherElements) {
    const struct {
        int32_t kind;
        int32_t side;
        int32_t planes;
        int32_t taskKind;
        int32_t flights;        // placed, escorts included
        int32_t codes[3];       // the first flight's loadout code is one of these
        bool wayTarget;         // the first flight names targetRef1
        bool carrier;           // it lands on a carrier
    } cases[] = {
        {F, 1, 4, 6, 1, {11}, false, false},       {aF, 1, 4, 6, 1, {34}, false, false},
        {Ff, 1, 4, 6, 1, {11}, false, false},      {B, 1, 4, 3, 1, {1, 6}, true, false},
        {A, 1, 4, 3, 1, {9}, true, false},         {aB, 1, 4, 3, 1, {14, 6, 1}, true, false},
        {fB, 1, 4, 3, 1, {14, 15, 16}, true, false}, {hB, 1, 26, 3, 8, {5}, true, false},
        {T, 1, 4, 6, 1, {31}, false, false},       {R, 2, 4, 6, 1, {20}, false, false},
        {P, 1, 8, 6, 2, {30}, false, false},       {Bx, 1, 4, 6, 2, {14, 6, 1}, true, false},
        {Br, 1, 4, 6, 2, {14, 6, 1}, true, false}, {Hr, 1, 6, 6, 1, {23}, false, false},
        {K, 2, 6, 6, 1, {18}, true, false},        {Kr, 2, 6, 6, 1, {18}, true, false},
        {K, 1, 6, 6, 0, {}, false, false},         {Kr, 1, 6, 6, 0, {}, false, false},
        {nF, 2, 4, 6, 1, {33}, false, true},
        {nFf, 2, 4, 6, 1, {33}, false, true},      {nB, 2, 4, 6, 1, {35}, true, true},
        {nBx, 2, 4, 6, 2, {35}, false, true},      {nBr, 2, 4, 6, 2, {35}, false, true},
        {nF, 1, 4, 6, 0, {}, false, false},  // no Allied carrier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " side " + std::to_string(c.side));
        world->AirfieldCount = 0;
        world->CarrierCount[0] = world->CarrierCount[1] = 0;
        world->LandingLegCount[0] = world->LandingLegCount[1] = 0;
        Airfields();
        AddCarrier(2, Vec2{320000.0, 150000.0}, Vec2{330000.0, 150000.0});
        AddSeaplanePoint(1, Vec2{120000.0, 150000.0}, Vec2{121000.0, 150000.0});
        std::strcpy(context->targetRef[0], "Target 1");
        UseMission();
        Place(Group(c.side, {{c.kind, c.planes}}), c.taskKind);
        ASSERT_EQ(mission->flightCount, c.flights);
        if (c.flights == 0) continue;
        const int32_t code = Nth(0).Plane->code;
        EXPECT_TRUE(code == c.codes[0] || code == c.codes[1] || code == c.codes[2]) << code;
        EXPECT_EQ(Nth(0).Plane->side, c.side);
        EXPECT_EQ(std::string(Nth(0).wayTarget) == "Target 1", c.wayTarget);
        EXPECT_EQ(Nth(0).landingTarget[0] != '\0', c.carrier);
        for (int32_t i = 0; i < mission->flightCount; ++i) {
            EXPECT_GE(Nth(i).Planes, 1);
            EXPECT_LE(Nth(i).Planes, 4);
            EXPECT_GT(Nth(i).Route.count, 0);
            EXPECT_NE(Nth(i).Name[0], '\0');
        }
    }
}

// The special-attack elements fly one way onto the target: K takes off from
// its airfield, Kr starts in the air; the target is the attack point at
// 100 m and nothing lands.
TEST_F(PacificTaskForceTest, SpecialAttacksFlyOneWay) {
    Airfields();
    Place(Group(2, {{K, 2}}), 3);
    ASSERT_EQ(mission->flightCount, 1);
    const Route& k = Nth(0).Route;
    ASSERT_EQ(k.count, 3);
    EXPECT_EQ(k.points[0].kind, TAKEOFF);
    EXPECT_TRUE(Near(Start(0), kJapaneseField.x, kJapaneseField.y));
    EXPECT_EQ(k.mark, 2);
    EXPECT_EQ(k.points[2].kind, GATTACK);
    EXPECT_EQ(k.points[2].altitude, 100.0);
    EXPECT_TRUE(Near(Vec2{k.points[2].x, k.points[2].y}, kTarget.x, kTarget.y));

    UseMission();
    Place(Group(2, {{Kr, 2}}), 3);
    ASSERT_EQ(mission->flightCount, 1);
    const Route& kr = Nth(0).Route;
    ASSERT_EQ(kr.count, 2);
    EXPECT_EQ(kr.points[0].kind, NORMFLY) << "in the air, 40 to 60 km out";
    const double out = Distance(Start(0), kTarget);
    EXPECT_GE(out, 40000.0 - 0.01);
    EXPECT_LT(out, 60000.0);
    EXPECT_EQ(kr.points[1].kind, GATTACK);
    EXPECT_TRUE(Near(Vec2{kr.points[1].x, kr.points[1].y}, kTarget.x, kTarget.y));
}

// The raid's carrier torpedo bombers (nB in a ground strike, fifth element
// and on: Japanese torpedo loads) take off from their carrier, swing wide
// and attack from beyond the target.
TEST_F(PacificTaskForceTest, TheRaidsTorpedoBombersAttackFromBeyond) {
    Airfields();
    const Vec2 at{320000.0, 150000.0};
    AddCarrier(2, at, Vec2{330000.0, 150000.0});
    Place(Group(2, {{F, 0}, {F, 0}, {F, 0}, {F, 0}, {nB, 4}}), PacificTaskKind::GroundStrike);
    ASSERT_GE(mission->flightCount, 1);
    const Flight& leader = Nth(0);
    EXPECT_STREQ(leader.Plane->plane, "B5N2");
    EXPECT_EQ(leader.Plane->code, 3);
    EXPECT_EQ(leader.Route.points[0].kind, TAKEOFF);
    EXPECT_TRUE(Near(Start(0), at.x, at.y));
    const Vec2 beyond = kTarget - RotateVector(ScaleVector(kTarget - at, 10000.0), 200.0);
    bool passes = false;
    for (int32_t i = 0; i < leader.Route.count; ++i) {
        passes = passes || Near(Vec2{leader.Route.points[i].x, leader.Route.points[i].y}, beyond.x, beyond.y);
    }
    EXPECT_TRUE(passes) << "10 km past the target, 20 degrees off the line of approach";
    EXPECT_TRUE(Near(Vec2{leader.Route.points[leader.Route.mark].x, leader.Route.points[leader.Route.mark].y},
                     kTarget.x, kTarget.y));
    EXPECT_EQ(leader.Route.points[leader.Route.mark].kind, GATTACK);
}

// The carrier elements need a carrier without planes aboard: nF flies from
// the first carrier as element 0 or 1 and is skipped from element 2 on when
// none is free; nB is skipped from element 1 on. A free carrier takes the
// element's planes aboard.
TEST_F(PacificTaskForceTest, CarrierElementsAndFreeCarriers) {
    Airfields();
    CarrierEntry& first = AddCarrier(2, Vec2{320000.0, 150000.0}, Vec2{330000.0, 150000.0});
    CarrierEntry& second = AddCarrier(2, Vec2{340000.0, 150000.0}, Vec2{350000.0, 150000.0});
    const struct {
        const char* why;
        OpGroup group;
        int32_t flights;
        const CarrierEntry* from;  // the carrier flown from
        double off;                // the start off its deck: nB without its own carrier starts in the air
    } cases[] = {
        {"nF as element 2 with no carrier free", Group(2, {{F, 0}, {F, 0}, {nF, 4}}), 0, nullptr, 0.0},
        {"nF as element 0 with no carrier free", Group(2, {{nF, 4}}), 1, &first, 0.0},
        {"nB as element 1 with no carrier free", Group(2, {{F, 0}, {nB, 4}}), 0, nullptr, 0.0},
        {"nB as element 0 with no carrier free", Group(2, {{nB, 4}}), 1, &first, 500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        first.Assigned = second.Assigned = 2;
        UseMission();
        Wings.ResetUsage();
        Place(c.group, 3);
        ASSERT_EQ(mission->flightCount, c.flights);
        if (c.from) {
            EXPECT_STREQ(Nth(0).landingTarget, c.from->Name);
            EXPECT_TRUE(Near(Start(0), c.from->X0 + c.off, c.from->Y0 + c.off));
        }
    }
    // A free carrier: the second (the first has planes aboard).
    first.Assigned = 2;
    second.Assigned = 0;
    UseMission();
    Wings.ResetUsage();
    Place(Group(2, {{F, 0}, {F, 0}, {nF, 4}}), 3);
    ASSERT_EQ(mission->flightCount, 1);
    EXPECT_STREQ(Nth(0).landingTarget, second.Name);
    EXPECT_EQ(second.Assigned, 4);
}

// nB in the ground strike: from the fifth element on Japanese torpedo
// bombers (code 3), their torpedo load forced, every flight starting five
// minutes per element index late; without a free carrier nothing flies.
TEST_F(PacificTaskForceTest, GroundStrikeTorpedoBombers) {
    Airfields();
    CarrierEntry& carrier = AddCarrier(2, Vec2{320000.0, 150000.0}, Vec2{330000.0, 150000.0});
    const OpGroup group = Group(2, {{F, 0}, {F, 0}, {F, 0}, {F, 0}, {F, 0}, {nB, 6}});
    Place(group, PacificTaskKind::GroundStrike);
    ASSERT_GE(mission->flightCount, 1);
    for (int32_t i = 0; i < mission->flightCount; ++i) {
        EXPECT_EQ(Nth(i).Plane->code, 3) << i;
        EXPECT_EQ(Nth(i).StartTime, 25) << i;
    }
    EXPECT_EQ(carrier.Assigned, 6);
    UseMission();
    Wings.ResetUsage();
    Place(group, PacificTaskKind::GroundStrike);
    EXPECT_EQ(mission->flightCount, 0) << "the carrier has planes aboard now";
}

// The escorts placed after an element: Bx gets two fighters (code 11) on
// the leader's route at index 3; nBr gets carrier fighters with the bomb
// loadout of their type, three for side 2 and two for side 1.
TEST_F(PacificTaskForceTest, EscortsOfTheSweepAndPatrolElements) {
    Airfields();
    Place(Group(1, {{Bx, 4}}), 6);
    ASSERT_EQ(mission->flightCount, 2);
    EXPECT_EQ(Nth(0).Planes, 4);
    const Flight& fighters = Nth(1);
    EXPECT_EQ(fighters.Planes, 2);
    EXPECT_EQ(fighters.Plane->code, 11);
    EXPECT_EQ(fighters.routeMode, 1);
    Route expected;
    FollowLeaderRoute(expected, Nth(0), 3, context->targetPos);
    ASSERT_EQ(fighters.Route.count, expected.count);
    for (int32_t i = 0; i < expected.count; ++i) {
        EXPECT_NEAR(fighters.Route.points[i].x, expected.points[i].x, 1e-6) << i;
        EXPECT_NEAR(fighters.Route.points[i].y, expected.points[i].y, 1e-6) << i;
    }

    for (int32_t side : {2, 1}) {
        SCOPED_TRACE("nBr of side " + std::to_string(side));
        world->CarrierCount[0] = world->CarrierCount[1] = 0;
        AddCarrier(side, Vec2{250000.0, 150000.0}, Vec2{260000.0, 150000.0});
        UseMission();
        Wings.ResetUsage();
        Place(Group(side, {{nBr, 4}}), 6);
        ASSERT_EQ(mission->flightCount, 2);
        const Flight& escort = Nth(1);
        EXPECT_EQ(escort.Planes, side == 2 ? 3 : 2);
        EXPECT_EQ(escort.routeMode, 1);
        EXPECT_EQ(escort.Plane, FindBombLoadout(escort.Plane)) << "already its bomb loadout";
        const LoadoutRecord* fighter = nullptr;
        for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r && !fighter; ++r) {
            if (std::strcmp((*r)->plane, escort.Plane->plane) == 0 && (*r)->code == 33) fighter = *r;
        }
        ASSERT_NE(fighter, nullptr) << escort.Plane->plane;
        EXPECT_EQ(escort.Plane, FindBombLoadout(fighter));
        EXPECT_STREQ(escort.landingTarget, Nth(0).landingTarget);
    }
}

TEST_F(PacificTaskForceTest, HeavyBombersFlyInFormationBoxes) {
    Airfields();
    std::strcpy(context->targetRef[0], "R1");
    std::strcpy(context->targetRef[1], "R2");
    std::strcpy(context->targetRef[2], "R3");
    Place(Group(1, {{hB, 26}}), 3);
    ASSERT_EQ(mission->flightCount, 8);
    const int32_t sizes[8] = {3, 3, 4, 3, 3, 3, 4, 3};
    const char* refs[8] = {"R1", "R2", "R3", "R1", "R2", "R3", "R3", "R3"};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Nth(i).Planes, sizes[i]) << i;
        EXPECT_STREQ(Nth(i).wayTarget, refs[i]) << i;
    }
}

}  // namespace
