// The Pacific mission builder's dispatch table: what each objective writes
// as target references and target text, and which task forces fly with
// which task kinds; the objectives without a row.
#include "qarn/pacific/PacificMission.h"

#include "fixtures/PacificFixture.h"

#include "qarn/campaign/TargetStats.h"
#include "qarn/database/Operations.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/PacificTaskForce.h"
#include "qarn/pacific/SiteChoice.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

namespace T = PacificTargets;
namespace U = UnitNames;

struct Expected {
    std::initializer_list<int32_t> codes;
    int32_t targets;
    int32_t firstSide;
    int32_t taskKind;
    int32_t unitSide = 0;
    int32_t names = U::Never;
    bool named = false;
    int32_t otherKind = 8;
};

void Check(const Expected& e, bool carrierBorne = false) {
    for (int32_t code : e.codes) {
        SCOPED_TRACE(std::to_string(code) + " " + GetPacificOpName(code) + (carrierBorne ? " carrier" : ""));
        const PacificDispatch* d = FindPacificDispatch(code, carrierBorne);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->targets, e.targets);
        EXPECT_EQ(d->firstSide, e.firstSide);
        EXPECT_EQ(d->taskKind, e.taskKind);
        EXPECT_EQ(d->otherKind, e.otherKind);
        if (e.targets == T::Statics || e.targets == T::GroundStatics) {
            EXPECT_EQ(d->unitSide, e.unitSide);
            EXPECT_EQ(d->names, e.names);
            EXPECT_EQ(d->namedTarget, e.named);
        }
    }
}

TEST(PacificDispatchTest, EveryObjectiveRow) {
    const Expected rows[] = {
        {{97, 98, 103, 104, 105, 106, 111, 112}, T::Group, 1, 0},
        {{99, 100, 101, 102, 107, 108, 109, 110}, T::Group, 2, 0},
        {{117, 120, 121, 124}, T::Group, 1, 1},
        {{118, 119, 122, 123}, T::Group, 2, 1},
        {{113, 116}, T::Emptied, 1, 2},
        {{114, 115}, T::Emptied, 0, 0},
        {{133, 136}, T::Unchanged, 1, 2},
        {{134, 135}, T::Unchanged, 2, 2},
        {{125}, T::Statics, 1, 3, 2, U::IfFighter},
        {{127}, T::Statics, 2, 3, 1, U::IfFighter},
        {{128, 129, 132}, T::Statics, 1, 3, 2},
        {{126, 130, 131}, T::Statics, 2, 3, 1},
        {{137, 140, 141, 144}, T::Bridge, 1, 4},
        {{138, 139, 142, 143}, T::Bridge, 2, 4},
        {{145, 148}, T::Unchanged, 1, 6},
        {{146, 147}, T::Unchanged, 2, 6},
        {{149, 154, 266}, T::Emptied, 1, 6},
        {{150, 153, 265}, T::Emptied, 2, 6},
        {{151, 152, 240, 241, 243, 244, 245, 249, 250, 252, 253, 254}, T::Groups, 2, 5},
        {{234, 235, 237, 238, 239, 255, 256, 258, 259, 261}, T::Groups, 1, 5},
        {{155, 158, 159, 162}, T::Ship, 1, 5},
        {{156, 157, 160, 161}, T::Ship, 2, 5},
        {{163}, T::Emptied, 2, 9},
        {{164}, T::Emptied, 1, 9},
        {{165, 166, 167, 168, 169, 170}, T::GroundStatics, 1, 3, 2, U::IfFighter, true},
        {{177, 178, 179, 180, 181, 182}, T::GroundStatics, 2, 3, 1, U::IfFighter, true},
        {{183, 184, 185, 186, 187, 188, 207, 208, 209, 210, 211, 212}, T::GroundStatics, 1, 3, 2, U::Never, true},
        {{171, 172, 173, 174, 175, 176, 195, 196, 197, 198, 199, 200}, T::GroundStatics, 2, 3, 1, U::Never, true},
        {{189, 190, 191, 192, 193, 194}, T::GroundStatics, 1, 3, 2, U::Never, false},
        {{201, 202, 203, 204, 205, 206}, T::GroundStatics, 2, PacificTaskKind::GroundStrike, 1, U::Never, false},
        {{217, 218, 219, 223, 225, 227, 232}, T::Recon, 1, 6},
        {{220, 221, 222, 224, 226, 229, 247}, T::Recon, 2, 6},
        {{231, 233}, T::Group, 1, 6},
        {{246, 248}, T::Group, 2, 6},
        {{236}, T::Recon, 1, 5},
        {{251}, T::Recon, 2, 5},
        {{262, 263, 264}, T::PearlHarbor, 2, PacificTaskKind::GroundStrike, 0, U::Never, false,
         PacificTaskKind::GroundStrike},
    };
    for (const Expected& row : rows) Check(row);
}

TEST(PacificDispatchTest, ScramblesOfCarrierPilotsDefendTheirFleet) {
    Check({{213, 215}, T::Carriers, 2, 5}, true);
    Check({{214, 216}, T::Carriers, 1, 5}, true);
    Check({{213, 215}, T::Statics, 2, 3, 1, U::Always}, false);
    Check({{214, 216}, T::Statics, 1, 3, 2, U::Always}, false);
}

TEST(PacificDispatchTest, ObjectivesWithoutARow) {
    // The transfers have none either: no site offers them.
    for (int32_t code : {93, 94, 95, 96, 228, 230, 242, 257, 260, 92, 0, -1, 267, 1000}) {
        EXPECT_EQ(FindPacificDispatch(code, false), nullptr) << code;
        EXPECT_EQ(FindPacificDispatch(code, true), nullptr) << code;
    }
    // Every other Pacific code has one.
    for (int32_t code = 97; code <= 266; ++code) {
        if (code == 228 || code == 230 || code == 242 || code == 257 || code == 260) continue;
        EXPECT_NE(FindPacificDispatch(code, false), nullptr) << code;
    }
}

TEST(PacificDispatchTest, PairKeyOfAFirstMission) {
    EXPECT_STREQ(GetPacificOpPairName(GetPacificOpCode(""), GetPacificOpCode("oUsAttackShips"), true),
                 "None-S-AttackShips");
}

}  // namespace

namespace {

// Zemt_Mission on a small world: an Allied site with the player's airfield
// (0) and a second one 40 km off (1), a Japanese site with its airfield (2)
// and three Japanese units beside it, a Japanese ship group near the Allied
// field. The operation: the player's four F4F4 (red "Y") and two Japanese
// fighters (blue "F"); its objective as each test sets it.
class ZemtMissionTest : public PacificTest {
protected:
    void SetUp() override {
        PacificTest::SetUp();
        CampaignContext& c = *context;
        c.date = 20604;
        c.fighter = true;
        c.rank = 3;
        c.availablePilots = 16;
        c.enemyNation = NationNo::Japan;
        std::snprintf(c.planeKey, sizeof c.planeKey, "F4F4");
        std::snprintf(c.unitName, sizeof c.unitName, "VF_3");
        std::snprintf(c.campaignDir, sizeof c.campaignDir, "Camp\\");
        dir.Write("Camp/.keep", "");
        AddSquad("VF_3", 1, 0, NationNo::UnitedStates);
        for (int32_t kind : {0, 1, 4, 5}) {
            AddSquad(("Us" + std::to_string(kind)).c_str(), 1, kind, NationNo::UnitedStates);
            AddSquad(("Jp" + std::to_string(kind)).c_str(), 2, kind, NationNo::Japan);
        }
        allied = AddTown("Allied1", 1, 100000.0, 100000.0);
        japanese = AddTown("Japanese1", 2, 300000.0, 100000.0);
        AddAirfield(1, {100000.0, 110000.0}, {101000.0, 110000.0});
        AddAirfield(1, {100000.0, 150000.0}, {101000.0, 150000.0});
        AddAirfield(2, {300000.0, 110000.0}, {301000.0, 110000.0});
        for (int i = 0; i < 3; ++i) {
            std::snprintf(AddStatic("vehicles.artillery.Artillery$Type88", 300500.0 + 100.0 * i, 110000.0, 2).Name, 40,
                          "Jap%d", i);
        }
        AddGroup("ships.Ship$IJNAmatsukazeDD41", 2, {{100000.0, 105000.0}, {100000.0, 104000.0}});
        std::snprintf(world->MovingGroups[world->MovingGroupCount - 1].Name, 32, "%s", "LoneShip");
        Settings.RandomFlights = 0;
        Settings.GroundIntensity = 0;
        SortieOfDay = 0;
    }
    void TearDown() override {
        delete context->world;
        context->world = nullptr;
        delete context->targetStats;
        context->targetStats = nullptr;
        PacificTest::TearDown();
    }
    // The operation of the objective, then the builder for the site.
    void Build(int32_t opCode, int32_t site, int32_t orgAF, OpGroup red, OpGroup blue) {
        CampaignContext& c = *context;
        OperationRecord& op = c.operations[0];
        op.opCode = opCode;
        op.red = red;
        op.blue = blue;
        c.operationCount = 1;
        c.opCode = opCode;
        c.world = world.release();
        c.targetStats = new TargetStats();
        ScoreSite(c, site);
        CrtSrand(5);
        EXPECT_EQ(Zemt_Mission(c, orgAF, site, 0.0, 0.0, "", true, false), 1);
        EXPECT_EQ(c.world, nullptr) << "the builder frees the world model";
        EXPECT_EQ(c.mission, nullptr);
        mis = ReadLf("Camp/20604-0.mis");
    }
    static OpGroup Group(int32_t side, int32_t kind, int32_t planes) {
        OpGroup g;
        g.side = side;
        g.count = 1;
        g.kind[0] = kind;
        g.number[0] = planes;
        return g;
    }

    int32_t allied = -1;
    int32_t japanese = -1;
    std::string mis;
};

// oUsAttackAF in a fighter: the objective point moves onto the first of
// the three Japanese units beside the airfield, and the references name
// them; in a bomber the references stay empty.
TEST_F(ZemtMissionTest, AnAirfieldAttackNamesItsUnitsOnlyForAFighter) {
    Build(125, japanese, 0, Group(1, ElementCode::Y, 4), Group(2, ElementCode::F, 2));
    EXPECT_EQ(context->targetPos.x, 300500.0) << "onto the first unit";
    // The first reference went to the player's attack waypoint; the
    // Japanese fighters' intercept then took its place.
    EXPECT_STREQ(context->targetRef[1], "Jap1 0");
    EXPECT_STREQ(context->targetRef[2], "Jap2 0");
    EXPECT_NE(mis.find("Jap0 0"), std::string::npos) << "the attack waypoint names it";
    EXPECT_EQ(context->redHomeAirfield, 0);
    EXPECT_EQ(context->redSecondAirfield, 1) << "40,000 m off";
    EXPECT_EQ(context->blueHomeAirfield, 2);
    EXPECT_EQ(mis.find("LoneShip"), std::string::npos) << "an unmarked ship group stays out";
}

TEST_F(ZemtMissionTest, AnAirfieldAttackInABomberNamesNoUnits) {
    context->fighter = false;
    Build(125, japanese, 0, Group(1, ElementCode::Y, 4), Group(2, ElementCode::F, 2));
    EXPECT_EQ(context->targetPos.x, 300500.0);
    for (int i = 1; i < 3; ++i) EXPECT_STREQ(context->targetRef[i], "") << i;
    EXPECT_EQ(mis.find("Jap0 0"), std::string::npos) << "no waypoint names a unit";
}

// The second airfield 40,001 m from the home airfield is the home airfield.
TEST_F(ZemtMissionTest, ASecondAirfieldBeyond40Km) {
    world->Airfields[1].Points[0].y = 150001.0;
    Build(125, japanese, 0, Group(1, ElementCode::Y, 4), Group(2, ElementCode::F, 2));
    EXPECT_EQ(context->redSecondAirfield, 0);
}

// The mission's home area: a player without a home airfield gets the point
// inXYPoint2 (written as a point target), a carrier-borne player none.
TEST_F(ZemtMissionTest, TheHomeAreaOfPlayersWithoutAnAirfield) {
    context->inXYPoint2 = Vec2{55555.0, 66666.0};
    Build(125, japanese, -1, Group(1, ElementCode::Y, 4), Group(2, ElementCode::F, 2));
    EXPECT_NE(mis.find("3 2 1 120 0 55555 66666 9000\n"), std::string::npos) << mis;
}

TEST_F(ZemtMissionTest, ACarrierPilotHasNoHomeArea) {
    context->inXYPoint2 = Vec2{55555.0, 66666.0};
    context->carrierBorne = true;
    Build(125, japanese, -1, Group(1, ElementCode::Y, 4), Group(2, ElementCode::F, 2));
    EXPECT_EQ(mis.find(" 9000\n"), std::string::npos) << mis;
}

// A ship near a side's first carrier joins the mission when a flight of it
// passes the carrier (here the Japanese fighters' take-off point).
TEST_F(ZemtMissionTest, TheEscortsOfAVisitedCarrier) {
    AddCarrier(2, Vec2{300000.0, 110000.0}, Vec2{310000.0, 110000.0});
    AddGroup("ships.Ship$IJNAmatsukazeDD41", 2, {{305000.0, 110000.0}, {306000.0, 110000.0}});
    std::snprintf(world->MovingGroups[world->MovingGroupCount - 1].Name, 32, "%s", "Escort");
    Build(125, japanese, 0, Group(1, ElementCode::Y, 4), Group(2, ElementCode::F, 2));
    EXPECT_NE(mis.find("Escort"), std::string::npos) << mis;
    EXPECT_EQ(mis.find("LoneShip"), std::string::npos);
}

// The Pearl Harbor raid: nine references, to the Allied ships around the
// harbour and the ground units around the fifth airfield's fourth point;
// both task forces fly the ground strike (the Allied fighters do not fly
// against the first flight).
TEST_F(ZemtMissionTest, PearlHarborWritesNineReferences) {
    context->side = 2;
    context->fighter = true;
    std::snprintf(context->planeKey, sizeof context->planeKey, "A6M2");
    std::snprintf(context->unitName, sizeof context->unitName, "Jp0");
    Nation = NationNo::Japan;
    // The raid flies from the sixth airfield to the fifth.
    while (world->AirfieldCount < 6) AddAirfield(1, {200000.0, 200000.0}, {201000.0, 200000.0});
    const Vec2 field = world->Airfields[4].Points[3];
    for (int i = 0; i < 6; ++i) {
        std::snprintf(AddStatic("ships.Ship$USSPennsylvania", 265100.0 + 100.0 * i, 34000.0, 1).Name, 40, "Ship%d", i);
    }
    for (int i = 0; i < 3; ++i) {
        std::snprintf(AddStatic("vehicles.stationary.Stationary$Truck", field.x + 100.0 * (i + 1), field.y, 1).Name,
                      40, "Ground%d", i);
    }
    AddCarrier(2, Vec2{280000.0, 60000.0}, Vec2{285000.0, 60000.0});
    Build(262, allied, -2, Group(1, ElementCode::F, 2), Group(2, ElementCode::Y, 4));
    const char* expected[9] = {"Ship0 0", "Ship1 0", "Ship2 0", "Ship3 0", "Ship4 0",
                               "Ship5 0", "Ground0 0", "Ground1 0", "Ground2 0"};
    for (int k = 0; k < 9; ++k) EXPECT_STREQ(context->targetRef[k], expected[k]) << k;
    EXPECT_EQ(context->targetPos.x, 265100.0) << "onto the first ship";
}

}  // namespace
