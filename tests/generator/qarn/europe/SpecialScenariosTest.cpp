/*
 * Checks the choice of a special scenario, such as D-Day, the ice road, Ladoga, scrambles and
 * balloons, from the map, date, nation, side and plane class. Each test sets these conditions,
 * seeds the generator and calls ChooseSpecialScenario through Choose; it then looks at the
 * returned objective code, or -1, the target point and situationKey. Scenarios that need units
 * read them from a template file into the world, and a filled template slot in the context stops a
 * second load. That is why tests that want a fresh load delete the template and null the pointer
 * first. The number of draws is checked as well, since it shows where a branch gives up.
 */
#include "qarn/europe/SpecialScenarios.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/database/Operations.h"
#include "qarn/europe/ObjectiveChoice.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/ScenarioTemplate.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace EuropeOp;
using testdraws::DrawsMadeBy;

// A template of our own: two groups (one with a road), three units, a
// building and two special points.
std::string Template(const char* map, const std::string& points) {
    return std::string("[MAIN]\n  MAP ") + map +
           "\n[Chiefs]\n  Raid Armor.1-PzVA 2\n  Idle Armor.1-PzIVF 1\n[Raid_Road]\n  1000 0 120\n  2000 10 120\n"
           "[NStationary]\n"
           "  Gun1 vehicles.artillery.Artillery$Gun 1 100 200 90\n"
           "  Gun2 vehicles.artillery.Artillery$Gun 2 300 400 45\n"
           "  Gun3 vehicles.artillery.Artillery$Gun 1 500 600 0\n"
           "[Buildings]\n  x buildings.House$A 7 5 6 45\n[Target]\n" +
           points;
}

// The player's home airfield 0 at (20 km, 20 km).
class SpecialScenariosTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        AddAirfield(1, {20000.0, 20000.0}, {22000.0, 20000.0});
        context->side = 1;
        context->date = 30701;
        context->fighter = true;
        // A marker value: a test that still finds "before" knows that the key was not written,
        // while an empty key was cleared by the scenario.
        situationKey = "before";
    }
    // The templates are owned through the context's raw pointers and are freed here, before the
    // base class tears down. Deleting a null pointer does nothing, so tests that load no template
    // need no special care.
    void TearDown() override {
        delete context->scenarioTemplate;
        context->scenarioTemplate = nullptr;
        delete context->sceneryTemplate;
        context->sceneryTemplate = nullptr;
        situationKey.clear();
        EuropeTest::TearDown();
    }
    // The map is made known by a town in its place file: Carpiquet for Normandy, Berlin for Berlin
    // and Kronshtadt for any other name. Cached tables are dropped before the lookup so that the
    // file just written is read, and the context's pointer is renewed because it came from the old
    // tables.
    void UseMap(const char* map) {
        dir.Write(std::string("Qarn/Places/") + map + ".dat", std::string(std::strcmp(map, "Normandy") == 0
                                                                                  ? "Carpiquet"
                                                                                  : std::strcmp(map, "Berlin") == 0 ? "Berlin" : "Kronshtadt") +
                                                                  " 10000 50000 1\n");
        ForgetMapTownTables();
        context->townTable = MapTownTable(*FindKnownMap(map));
    }
    // Goes through PresenceSlot, because the availability array is not indexed by the objective
    // code itself.
    void Available(int32_t opCode) { context->opAvailable[PresenceSlot(opCode)] = 1; }
    void AddBalloon(double x, double y) {
        world->Balloons[world->BalloonCount].X = x;
        world->Balloons[world->BalloonCount].Y = y;
        ++world->BalloonCount;
    }
    // A home of -1 means no home airfield. planeClass is a set of bits, so 6 is 4 and 2 together.
    int32_t Choose(int32_t home, int32_t planeClass) {
        return ChooseSpecialScenario(*context, home, context->targetPos, planeClass);
    }
};

TEST_F(SpecialScenariosTest, DDayEveDropsAnAmericanOnOneOfTwoPoints) {
    UseMap("Normandy");
    context->date = 40605;
    Nation = NationNo::UnitedStates;
    for (int r = 0; r < 2; ++r) {
        // One draw modulo 2 picks the drop point: 0 gives (7900, 80000), 1 gives (16000, 70000).
        CrtSrand(testdraws::SeedForFirstDraw(r, 2));
        EXPECT_EQ(Choose(-1, 2), oUsDDayPara);
        EXPECT_EQ(context->targetPos.x, r == 0 ? 7900.0 : 16000.0);
        EXPECT_EQ(context->targetPos.y, r == 0 ? 80000.0 : 70000.0);
        EXPECT_EQ(situationKey, "");
    }
    Nation = NationNo::GreatBritain;
    situationKey = "before";
    EXPECT_EQ(DrawsMadeBy(3, [&] { EXPECT_EQ(Choose(-1, 2), -1); }), 0) << "no scenario for a British pilot";
    EXPECT_EQ(situationKey, "before");
}

TEST_F(SpecialScenariosTest, DDayLoadsTheTemplateOfTheGroundIntensityOnce) {
    UseMap("Normandy");
    context->date = 40606;
    Nation = NationNo::UnitedStates;
    // Only the second point of the low template is near: (10000, 10000) is about 1.4 km away,
    // (1000, 1000) about 11.3 km.
    context->inXYPoint = Vec2{9000.0, 9000.0};
    Settings.GroundIntensity = 0;
    // The two templates hold different points, so the target tells which one was read. Ground
    // intensity 0 must take DDayLow; the point (7, 7) would betray DDay.
    dir.Write("Qarn/DDayLow.mis", Template("Normandy/load.ini", "  3 0 1 0 500 1000 1000 0\n  3 0 1 0 500 10000 10000 0\n"));
    dir.Write("Qarn/DDay.mis", Template("Normandy/load.ini", "  3 0 1 0 500 7 7 0\n"));
    // Occupies index 0 beforehand, which shows that the template's units are appended and that the
    // number in their names is the index in the world: they start at 1_StaticA.
    AddStatic("vehicles.artillery.Artillery$Gun", 1.0, 1.0, 1);
    EXPECT_EQ(Choose(-1, 4), oUsDDay);
    EXPECT_EQ(context->targetPos.x, 10000.0) << "the special point nearest to the first special-start point";
    EXPECT_EQ(situationKey, "");
    ASSERT_EQ(world->StaticCount, 4);
    EXPECT_STREQ(world->Statics[1].Name, "1_StaticA");
    EXPECT_STREQ(world->Statics[3].Name, "3_StaticA");
    EXPECT_EQ(world->Statics[2].Side, 2);
    EXPECT_EQ(world->Statics[2].Heading, 45.0);
    EXPECT_STREQ(world->Statics[2].Class, "vehicles.artillery.Artillery$Gun");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(world->Statics[i].Marked, 0) << "not kept on 6 June 1944";
    ASSERT_EQ(world->BuildingCount, 1);
    EXPECT_STREQ(world->Buildings[0].Name, "0_BuildA");
    EXPECT_EQ(world->Buildings[0].Side, 0);
    ASSERT_EQ(world->MovingGroupCount, 2);
    EXPECT_STREQ(world->MovingGroups[0].Name, "0_ChiefA");
    EXPECT_STREQ(world->MovingGroups[0].Class, "Armor.1-PzVA");
    EXPECT_EQ(world->MovingGroups[0].RoadPointCount, 2);
    // Road points are kept as raw text, with the leading spaces of the template line.
    EXPECT_STREQ(world->MovingGroups[0].RoadPoints[1].Text, "  2000 10 120");
    EXPECT_EQ(world->MovingGroups[0].Marked, 0);

    // The later request for the medium template finds the slot filled.
    AddScenarioObjects(*context, "Qarn\\DDay.mis");
    EXPECT_EQ(world->StaticCount, 4);
    // Two points prove that the low template is still the one held, as DDay.mis has only one.
    EXPECT_EQ(context->scenarioTemplate->PointCount, 2);
}

// The same units as on D-Day, but with the fixture's date of July 1943 they are marked. The world
// starts empty here, so the names begin at 0.
TEST_F(SpecialScenariosTest, ScenarioUnitsAreKeptOnOtherDays) {
    dir.Write("Qarn/LadogaWinter.mis", Template("FinsGulf/load_w.ini", "  3 0 1 0 500 1 1 0\n"));
    AddScenarioObjects(*context, "Qarn\\LadogaWinter.mis");
    ASSERT_EQ(world->StaticCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world->Statics[i].Marked, 1);
    EXPECT_STREQ(world->Statics[0].Name, "0_StaticA");
}

TEST_F(SpecialScenariosTest, AirfieldSceneryAroundTheHome) {
    // The candidates around the home at (20000, 20000) are the tents A and B, each 500 m away, and
    // the group Parked. Far begins about 99 km off. C is the nearest tent but belongs to side 2,
    // and it must not enter the choice, or the unit draws would no longer run modulo 2.
    dir.Write("Qarn/NormandyScenery.mis",
              "[MAIN]\n  MAP Normandy/load.ini\n[Chiefs]\n  Parked Vehicles.Truck 1\n  Far Vehicles.Truck 1\n"
              "[Parked_Road]\n  20100 20100 120\n[Far_Road]\n  90000 90000 120\n[NStationary]\n"
              "  A vehicles.stationary.Stationary$Tent 1 20500 20000 0\n"
              "  B vehicles.stationary.Stationary$Tent 1 20000 20500 0\n"
              "  C vehicles.stationary.Stationary$Tent 2 20000 20400 0\n");
    AddAirfieldScenery(*context, "Qarn\\NormandyScenery.mis", -1);
    EXPECT_EQ(context->sceneryTemplate, nullptr) << "nothing without a home airfield";

    // Draws: unit e, unit c, then the group.
    const unsigned seed = [] {
        for (unsigned s = 1;; ++s) {
            CrtSrand(s);
            const int e = CrtRand() % 2, c = CrtRand() % 2;
            if (e == 0 && c == 1) return s;
        }
    }();
    EXPECT_EQ(DrawsMadeBy(seed, [&] { AddAirfieldScenery(*context, "Qarn\\NormandyScenery.mis", 0); }), 3);
    ASSERT_NE(context->sceneryTemplate, nullptr);
    ASSERT_EQ(world->StaticCount, 2);
    EXPECT_STREQ(world->Statics[0].Name, "0_StaticS");
    EXPECT_EQ(world->Statics[0].X, 20500.0);
    EXPECT_STREQ(world->Statics[1].Name, "1_StaticS");
    EXPECT_EQ(world->Statics[1].Y, 20500.0);
    // Scenery units stay unmarked while the scenery group is marked, unlike scenario objects,
    // where both follow the date.
    EXPECT_EQ(world->Statics[0].Marked, 0);
    ASSERT_EQ(world->MovingGroupCount, 1);
    EXPECT_STREQ(world->MovingGroups[0].Name, "0_ChiefS");
    EXPECT_EQ(world->MovingGroups[0].Marked, 1);

    // Loaded once: a second call draws nothing and adds nothing.
    EXPECT_EQ(DrawsMadeBy(seed, [&] { AddAirfieldScenery(*context, "Qarn\\NormandyScenery.mis", 0); }), 0);
    EXPECT_EQ(world->StaticCount, 2);

    // The same draw twice adds the unit once.
    delete context->sceneryTemplate;
    // Both the pointer and the world's counts must be reset: a filled slot would skip the load,
    // and the old units would spoil the count.
    context->sceneryTemplate = nullptr;
    world->StaticCount = 0;
    world->MovingGroupCount = 0;
    const unsigned same = [] {
        for (unsigned s = 1;; ++s) {
            CrtSrand(s);
            const int e = CrtRand() % 2, c = CrtRand() % 2;
            if (e == c) return s;
        }
    }();
    CrtSrand(same);
    AddAirfieldScenery(*context, "Qarn\\NormandyScenery.mis", 0);
    EXPECT_EQ(world->StaticCount, 1);
}

// The month is the middle pair of digits: 31101 is month 11 and 40301 is month 3. The rows sit on
// both edges of the winter, which runs from November to the end of February.
TEST_F(SpecialScenariosTest, WinterFlagFromTheMonth) {
    const struct {
        CampaignDate date;
        int32_t winter;
    } cases[] = {{31101, 1}, {31231, 1}, {40115, 1}, {40228, 1}, {40301, 0}, {31031, 0}, {30701, 0}};
    for (const auto& c : cases) {
        context->date = c.date;
        // Starts from the opposite value, so that a call which leaves the flag alone fails the
        // check.
        world->Winter = 1 - c.winter;
        Choose(0, 0);
        EXPECT_EQ(world->Winter, c.winter) << c.date;
    }
    world->Winter = 7;
    Choose(-1, 0);
    EXPECT_EQ(world->Winter, 7) << "untouched without a home airfield";
}

TEST_F(SpecialScenariosTest, IceRoadAndLadoga) {
    UseMap("Leningrad");
    // One template per season, each with its single point near the home. On 31201 the winter file
    // serves the ice road, on 30701 the summer file serves Ladoga.
    dir.Write("Qarn/LadogaWinter.mis", Template("FinsGulf/load_w.ini", "  3 0 1 0 500 25000 25000 0\n"));
    dir.Write("Qarn/LadogaSummer.mis", Template("FinsGulf/load.ini", "  3 0 1 0 500 25000 30000 0\n"));
    Available(oDeIceRoad);
    Available(oRuIceRoad);
    Available(oDeLadoga);
    Available(oRuLadoga);
    // A seed whose first draw is 1 modulo 25, the one chance in 25 on which these scenarios start.
    const unsigned lake = testdraws::SeedForFirstDraw(1, 25);
    const struct {
        const char* why;
        CampaignDate date;
        int32_t side;
        int32_t nation;
        int32_t planeClass;
        int32_t result;
        const char* key;
    } cases[] = {
        {"an Allied fighter on the ice road", 31201, 1, NationNo::SovietUnion, 2, oRuIceRoad, "RuIceRoad"},
        {"a German attack pilot", 31201, 2, NationNo::Germany, 4, oDeIceRoad, "DeIceRoad"},
        {"a Hungarian never: the nation decides", 31201, 2, NationNo::Hungary, 4, -1, "before"},
        {"an Allied bomber pilot", 31201, 1, NationNo::SovietUnion, 4, -1, "before"},
        {"Ladoga in summer 1943", 30701, 1, NationNo::SovietUnion, 2, oRuLadoga, "RuLadoga"},
        {"Ladoga for the German", 30701, 2, NationNo::Germany, 6, oDeLadoga, "DeLadoga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this the first case's template would be kept, and the summer cases would never
        // read their own file. The last check would also pass on an old template. The units pile
        // up in the world over the cases, but nothing here counts them.
        delete context->scenarioTemplate;
        context->scenarioTemplate = nullptr;
        situationKey = "before";
        context->date = c.date;
        context->side = c.side;
        Nation = c.nation;
        CrtSrand(lake);
        EXPECT_EQ(Choose(0, c.planeClass), c.result);
        EXPECT_EQ(situationKey, c.key);
        EXPECT_NE(context->scenarioTemplate, nullptr) << "the template is loaded in any case";
    }

    // A point 160 km from the airfield: -1, the objects and the key stay.
    dir.Write("Qarn/LadogaWinter.mis", Template("FinsGulf/load_w.ini", "  3 0 1 0 500 180000 20000 0\n"));
    delete context->scenarioTemplate;
    context->scenarioTemplate = nullptr;
    // Clears the units piled up by the cases above, so that 3 is exactly one template's load.
    world->StaticCount = 0;
    context->date = 31201;
    context->side = 1;
    Nation = NationNo::SovietUnion;
    CrtSrand(lake);
    EXPECT_EQ(Choose(0, 2), -1);
    // The last case left "DeLadoga", so the key was written by this call although it returned -1.
    // The units and the key are set before the distance is tested.
    EXPECT_EQ(situationKey, "RuIceRoad");
    EXPECT_EQ(world->StaticCount, 3);

    // Not the partner's byte: the Allied branch needs oDeIceRoad.
    context->ClearOpAvailable();
    Available(oRuIceRoad);
    delete context->scenarioTemplate;
    context->scenarioTemplate = nullptr;
    situationKey = "before";
    CrtSrand(lake);
    EXPECT_EQ(Choose(0, 2), -1);
    EXPECT_EQ(situationKey, "before");

    // From 1944 on no ice road (and no balloons here): nothing drawn.
    context->date = 40101;
    EXPECT_EQ(DrawsMadeBy(lake, [&] { EXPECT_EQ(Choose(0, 2), -1); }), 0);
}

TEST_F(SpecialScenariosTest, RocketInterceptorAndScrambles) {
    UseMap("Berlin");
    context->side = 2;
    Nation = NationNo::Germany;
    // The class bits 32 and 2 together lead to the rocket interceptor without a draw. Its target
    // is the home airfield itself.
    EXPECT_EQ(DrawsMadeBy(3, [&] { EXPECT_EQ(Choose(0, 32 | 2), oDeKomet); }), 0);
    EXPECT_EQ(context->targetPos.x, 20000.0);
    EXPECT_EQ(situationKey, "DeScram");

    ForgetMapTownTables();
    // Takes the map away, so that the Berlin scenario cannot come before the scrambles.
    context->townTable = nullptr;
    const struct {
        const char* why;
        int32_t side;
        CampaignDate date;
        bool fighter;
        int32_t nation;
        bool available;
        int32_t result;
    } cases[] = {
        {"a Soviet fighter pilot on 22 June 1941", 1, 10622, true, NationNo::SovietUnion, true, oRuScramble},
        {"the same without the objective: -1, no balloon test", 1, 10622, true, NationNo::SovietUnion, false, -1},
        {"a Finn on 25 June 1941", 2, 10625, false, NationNo::Finland, true, oDeScramble},
        {"a German on 25 June 1941: no scramble, the balloon test follows", 2, 10625, false, NationNo::Germany, true,
         oDeBalloon},
    };
    // About 1.4 km from the home, so a balloon attack is possible in every row. A result of -1
    // therefore means that the scramble branch returned without going on to the balloons.
    AddBalloon(21000.0, 21000.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        context->ClearOpAvailable();
        if (c.available) {
            Available(oRuScramble);
            Available(oDeScramble);
        }
        Available(oRuBalloon);
        Available(oDeBalloon);
        context->side = c.side;
        context->date = c.date;
        context->fighter = c.fighter;
        Nation = c.nation;
        // A seed whose first draw would start the balloons.
        CrtSrand(testdraws::SeedForFirstDraw(1, 25));
        EXPECT_EQ(Choose(0, 2), c.result);
        if (c.result == oRuScramble || c.result == oDeScramble) {
            EXPECT_EQ(context->targetPos.x, 20000.0);
        }
    }
    // A reconnaissance pilot: one draw in 25.
    context->ClearOpAvailable();
    Available(oDeScramble);
    context->date = 30701;
    CrtSrand(testdraws::SeedForFirstDraw(1, 25));
    // Plane class 1 on an ordinary date. Side 2 and the German nation are left over from the last
    // row, and with the balloons no longer available only the scramble can be the result.
    EXPECT_EQ(Choose(0, 1), oDeScramble);
    EXPECT_EQ(situationKey, "DeScram");
}

TEST_F(SpecialScenariosTest, Balloons) {
    Available(oRuBalloon);
    Available(oDeBalloon);
    AddBalloon(50000.0, 50000.0);
    AddBalloon(20000.0, 140000.0);  // 120 km away
    // Draws: the 1-in-25, the balloon, then four for the offset.
    unsigned near = 0, far = 0;
    // Runs until both seeds are found: each has a first draw of 1 modulo 25, and the second draw
    // picks balloon 0 for near and balloon 1 for far.
    for (unsigned s = 1; !near || !far; ++s) {
        CrtSrand(s);
        const int a = CrtRand() % 25, b = CrtRand() % 2;
        if (a == 1 && b == 0 && !near) near = s;
        if (a == 1 && b == 1 && !far) far = s;
    }
    // Six draws: one for the chance, one for the balloon and four for the offset. Balloon 0 is
    // about 42 km from the home, which is still within reach.
    EXPECT_EQ(DrawsMadeBy(near, [&] { EXPECT_EQ(Choose(0, 2), oRuBalloon); }), 6);
    EXPECT_EQ(context->secondPoint.x, 50000.0);
    EXPECT_EQ(situationKey, "RuBalloon");
    CrtSrand(near);
    // Skips the chance and the balloon, so that the next four draws are the ones used for the
    // offset. Their order matters: plus x, minus x, plus y, minus y. The target can thus lie up to
    // 9999 m from the balloon on either axis, while secondPoint keeps the balloon's true place.
    CrtRand(), CrtRand();
    const int xp = CrtRand() % 10000, xm = CrtRand() % 10000, yp = CrtRand() % 10000, ym = CrtRand() % 10000;
    EXPECT_EQ(context->targetPos.x, 50000.0 + xp - xm);
    EXPECT_EQ(context->targetPos.y, 50000.0 + yp - ym);

    context->side = 2;
    // The German side attacks the balloon itself, so the four offset draws fall away and the
    // target is exact.
    EXPECT_EQ(DrawsMadeBy(near, [&] { EXPECT_EQ(Choose(0, 2), oDeBalloon); }), 2);
    EXPECT_EQ(context->targetPos.x, 50000.0);
    EXPECT_EQ(situationKey, "DeBalloon");
    EXPECT_EQ(DrawsMadeBy(far, [&] { EXPECT_EQ(Choose(0, 2), -1); }), 2) << "the balloon 120 km away";
    // Two draws although the class can never qualify: the class, like the distance in the line
    // above, is tested only after the chance and the balloon have been drawn.
    EXPECT_EQ(DrawsMadeBy(near, [&] { EXPECT_EQ(Choose(0, 4), -1); }), 2) << "no air-to-air bit";
}

}  // namespace
