/*
 * Tests the builder of a single target mission in two parts. The first drives one objective at a
 * time through ApplyObjectiveRow and compares targets, texts, night, extras and task forces with a
 * table of expected rows, and tries ChooseMissionAirfields alone. The second runs TargetMission as
 * a whole, which writes the mission file and leaves the context's world, mission and statistics
 * pointers null. Both build on one scene: each side has two airfields, and the target has units, a
 * column, a bridge and a ship around it. The texts and several switches are globals, so what one
 * test sets can reach the next.
 */
#include "qarn/europe/TargetMission.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/database/Operations.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/BuilderTexts.h"
#include "qarn/europe/ObjectiveChoice.h"
#include "qarn/europe/RandomEncounters.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The objective table as the campaign's rules give it, one line per row:
// objectives | targets | side-1 player's situation and logbook keys |
// side-2 player's | argument | extra | task kind | first side. A "*" after a
// situation key tries the key with the nearest town's name first; "-" is an
// empty situation text. The argument: "near" the nearest town, "town" the
// target town, "nothing" none, "plain" none for the situation text and the
// nearest town for the logbook line.
const char* const kTable[] = {
    "4 7 | group | RuCAS logAttackSoft | DeCAP logCAP | near | logtown | 0 1",
    "5 6 | group | RuCAP logCAP | DeCAS logAttackSoft | near | night1 | 0 2",
    "8 11 | group | RuEsc logEscortBomb | DeCAP logCAP | near | - | 0 1",
    "9 10 | group | RuCAP logCAP | DeEsc logEscortBomb | near | - | 0 2",
    "12 15 | empty | RuEsc logEscortBomb | DeCAP logPatrolTown | near | - | 2 1",
    "13 14 | empty | RuCAP logPatrolTown | DeEsc logEscortBomb | near | - | 2 2",
    "16 19 | group | RuCAS logAttackArmor | DeCAP logDefendArmor | near | - | 1 1",
    "17 18 | group | RuCAP logDefendArmor | DeCAS logAttackArmor | near | - | 1 2",
    "20 23 | group | RuEsc logEscortBomb | DeCAP logDefendArmor | near | - | 1 1",
    "21 22 | group | RuCAP* logDefendArmor | DeEsc logEscortBomb | near | - | 1 2",
    "24 | units2 2 iffighter | RuCAS logAttackAF | RuCAS logAttackAF | near | night | 3 1",
    "25 | units2 1 none | RuCAP* logDefendAF | RuCAP* logDefendAF | near | - | 3 2",
    "26 | units2 1 iffighter | DeCAS logAttackAF | DeCAS logAttackAF | near | night | 3 2",
    "27 | units2 2 none | DeCAP logDefendAF | DeCAP logDefendAF | near | - | 3 1",
    "28 31 | units2 2 none | RuEsc logEscortBomb | DeCAP logDefendAF | near | - | 3 1",
    "29 30 | units2 1 none | RuCAP* logDefendAF | DeEsc logEscortBomb | near | - | 3 2",
    "32 35 | none | RuEscP logEscortPara | DeCAP logFreeHunt | near | - | 2 1",
    "33 34 | none | RuCAP* logFreeHunt | DeEscP logEscortPara | near | - | 2 2",
    "36 39 | bridge | RuEsc logEscortBomb | DeCAP logDefendBridge | near | - | 4 1",
    "37 38 | bridge | RuCAP* logDefendBridge | DeEsc logEscortBomb | near | - | 4 2",
    "40 43 | bridge | RuCAS logAttackBridge | DeCAP logDefendBridge | near | night1 | 4 1",
    "41 42 | bridge | RuCAP logDefendBridge | DeCAS logAttackBridge | near | night2 | 4 2",
    "44 47 | none | RuSwp logFreeHunt | DeCAP logFreeHunt | near | - | 6 1",
    "45 46 | none | RuCAP* logFreeHunt | DeSwp logFreeHunt | near | - | 6 2",
    "48 51 | none | RuEscR logEscortRecon | DeCAP logFreeHunt | near | - | 6 1",
    "49 50 | none | RuCAP* logFreeHunt | DeEscR logEscortRecon | near | - | 6 2",
    "52 55 | ship | RuCAS logAttackShips | DeCAP logDefendShips | near | - | 5 1",
    "53 54 | ship | RuCAP* logDefendShips | DeCAS logAttackShips | near | - | 5 2",
    "56 59 | ship | RuEsc logEscortBomb | DeCAP logDefendShips | near | - | 5 1",
    "57 58 | ship | RuCAP* logDefendShips | DeEsc logEscortBomb | near | - | 5 2",
    "60 | empty | RuTranInt logFreeHunt | RuTranInt logFreeHunt | near | - | 9 2",
    "61 | empty | DeTranInt logFreeHunt | DeTranInt logFreeHunt | near | - | 9 1",
    "62 | units1 2 iffighter named | RuCAS logAttackSoft | RuCAS logAttackSoft | near | night | 3 1",
    "63 | units1 1 none named | RuCAP* logCAP | RuCAP* logCAP | near | - | 3 2",
    "64 | units1 1 iffighter named | DeCAS logAttackSoft | DeCAS logAttackSoft | near | night | 3 2",
    "65 | units1 2 none named | DeCAP logCAP | DeCAP logCAP | near | - | 3 1",
    "66 69 | units1 2 none | RuEsc logEscortBomb | DeCAP logCAP | near | - | 3 1",
    "67 68 | units1 1 none | RuCAP* logCAP | DeEsc logEscortBomb | near | - | 3 2",
    "70 | units2 1 names | RuScramSit logScramble | RuScramSit logScramble | plain | drawn | 3 2",
    "71 | units2 2 names | DeScramSit logScramble | DeScramSit logScramble | plain | drawn | 3 1",
    "72 | units2 2 names | DeScramSit logScramble | DeScramSit logScramble | plain | - | 3 1",
    "73 | none | RuRec logRecon | RuRec logRecon | town | second | 6 1",
    "75 | none | RuRecAF logRecon | RuRecAF logRecon | town | second | 6 1",
    "77 | none | RuBDAAF logRecon | RuBDAAF logRecon | town | second | 6 1",
    "74 | none | DeRec logRecon | DeRec logRecon | town | second | 6 2",
    "76 | none | DeRecAF logRecon | DeRecAF logRecon | town | second | 6 2",
    "78 | none | DeBDAAF logRecon | DeBDAAF logRecon | town | second | 6 2",
    "79 | none | UsDDayPara logRecon | UsDDayPara logRecon | town | target | 2 1",
    "80 | units1 2 none named | UsDDayCAS logDDayCAS | UsDDayCAS logDDayCAS | nothing | - | 3 1",
    "81 | units2 1 none | RuCAP* logDefendCon | RuCAP* logDefendCon | near | - | 3 2",
    "82 | units2 1 iffighter | DeCAS logAttackCon | DeCAS logAttackCon | near | night | 3 2",
    "83 | none | RuRescueSit logRecon | RuRescueSit logRecon | town | second | 6 1",
    "84 | none | RuVerifySit logRecon | RuVerifySit logRecon | town | second | 6 1",
    "85 | none | RuRescueSit logRecon | RuRescueSit logRecon | town | second | 6 2",
    "86 | none | RuVerifySit logRecon | RuVerifySit logRecon | town | second | 6 2",
    "87 88 | units1 1 none named | RuIceRoadCAP logIceRoadCAP | DeIceRoadCAS logAttackIceRoad | nothing | - | 3 2",
    "89 90 | units1 1 none named | RuLadogaCAP logLadogaCAP | DeLadogaCAS logAttackLadoga | nothing | - | 3 2",
    "91 | none | - logReconB | - logReconB | nothing | second | 6 1",
    "92 | none | - logCAPB | - logCAPB | nothing | - | 2 1",
};

// One row of kTable taken apart. In the paired fields index 0 is the side-1 player and index 1 the
// side-2 player, so a test reads them with side - 1.
struct Expected {
    std::vector<int32_t> ops;
    std::string target;  // group, empty, none, bridge, ship, units1, units2
    int32_t unitSide = 0;
    // With none the three unit references stay empty, with names they are filled, and with
    // iffighter they are filled just for a fighter pilot. It is set for the units rows alone, as
    // are unitSide and named.
    std::string names;   // none, names, iffighter
    bool named = false;
    std::string situation[2], logbook[2];
    // Set when the situation key carried a star; the expected key then ends in the nearest town's
    // name, as RuCAPGouvy.
    bool suffixed[2] = {};
    std::string argument, extra;
    int32_t taskKind = 0, firstSide = 0;
};

// The parts keep the blanks around the separator; Parse reads them through streams, which skip
// blanks. getline would drop an empty last field, so a row must end in its two numbers.
std::vector<std::string> Split(const std::string& line, char at) {
    std::vector<std::string> parts;
    std::stringstream s(line);
    std::string part;
    while (std::getline(s, part, at)) parts.push_back(part);
    return parts;
}

// Reads the seven fields of a row by position. The row of objectives 21 and 22 gives the target
// group, the situation key RuCAP with suffixed[0] set, the log key logDefendArmor for side 1, the
// argument near, task kind 1 and first side 2.
Expected Parse(const std::string& line) {
    const std::vector<std::string> f = Split(line, '|');
    Expected e;
    std::istringstream ops(f[0]);
    for (int32_t op; ops >> op;) e.ops.push_back(op);
    std::istringstream target(f[1]);
    target >> e.target;
    // Tests for a leading units. Such a row has further words: units2 2 iffighter leaves named
    // empty and so false, units1 2 iffighter named sets it.
    if (e.target.rfind("units", 0) == 0) {
        std::string named;
        target >> e.unitSide >> e.names >> named;
        e.named = named == "named";
    }
    for (int side = 0; side < 2; ++side) {
        std::istringstream keys(f[2 + side]);
        keys >> e.situation[side] >> e.logbook[side];
        if (e.situation[side] == "-") e.situation[side].clear();
        // The dash was turned into an empty text just above, so the check for empty must come
        // before back(), which is undefined on an empty string.
        if (!e.situation[side].empty() && e.situation[side].back() == '*') {
            e.situation[side].pop_back();
            e.suffixed[side] = true;
        }
    }
    std::istringstream(f[4]) >> e.argument;
    std::istringstream(f[5]) >> e.extra;
    std::istringstream(f[6]) >> e.taskKind >> e.firstSide;
    return e;
}

// Every key of the table with the text "<key>:%s"; the nearest town's
// suffixed form only for "RuCAP".
std::string Messages() {
    std::set<std::string> keys;
    for (const char* line : kTable) {
        const Expected e = Parse(line);
        for (int side = 0; side < 2; ++side) {
            if (!e.situation[side].empty()) keys.insert(e.situation[side]);
            keys.insert(e.logbook[side]);
        }
    }
    // The text repeats its key and keeps a %s, so a result tells both which message was used and
    // what went into it: RuCAS:near, or RuScramSit:%s when no argument was given.
    std::string text;
    for (const std::string& key : keys) text += "<" + key + ">  <" + key + ":%s>\n";
    // Every starred key in the table is RuCAP, so this one suffixed message covers them.
    return text + "<RuCAPGouvy>  <RuCAPGouvy:%s>\n";
}

// Airfields: side 1's home (0) and a second one 30 km away (1); side 2's
// home (2) and one 50 km away (3). The target at (70 km, 40 km) beside the
// town Gouvy, with a column (group 0), a bridge and a ship of side 2 and
// three ground units of each side within 1 km. The operation gives each side
// two fighters.
class TargetMissionTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        // The order matters: the home, second and transport indices below are positions in this
        // list, and the tests change the airfields by the same numbers.
        AddAirfield(1, {20000.0, 20000.0}, {22000.0, 20000.0});
        AddAirfield(1, {20000.0, 50000.0}, {22000.0, 50000.0});
        AddAirfield(2, {120000.0, 20000.0}, {122000.0, 20000.0});
        AddAirfield(2, {120000.0, 70000.0}, {122000.0, 70000.0});
        CampaignContext& c = *context;
        c.redHomeAirfield = 0, c.redSecondAirfield = 1, c.blueHomeAirfield = 2, c.blueSecondAirfield = 3;
        // Index 0 holds airfields of side 2 and index 1 those of side 1. The far one of each pair
        // is the home airfield at y = 20,000, the near one the second airfield.
        c.transportFar[0] = 2, c.transportNear[0] = 3, c.transportFar[1] = 0, c.transportNear[1] = 1;
        // In the form of 10622 for 22 June 1941 this is 1 July 1943, late enough for the He 111 of
        // the night test to fly by night.
        c.date = 30701;
        c.fighter = true;
        // Gouvy is 1 km from the target. The table is passed as a bare pointer without a count, so
        // keep the zeroed entry after the last town.
        places_[0] = MapSite{Vec2{71000.0, 40000.0}, 1, "Gouvy"};
        c.townTable = places_;
        // Its last point is 500 m from the target, which is why the group's references carry the
        // point index 1.
        MovingGroup& column = AddGroup("Vehicles.Column", 2, {{90000.0, 40000.0}, {70500.0, 40000.0}});
        std::snprintf(column.RoadPoints[0].Text, sizeof column.RoadPoints[0].Text, "  90000 40000 120 0 2 0.5");
        AddBridge(2, 70200.0, 40200.0);
        AddShip(2, 70300.0, 40300.0);
        for (int32_t side : {1, 2}) {
            for (int i = 1; i <= 3; ++i) {
                // Side 1's units stand at x = 70,210, 70,410 and 70,610 and side 2's 10 m east of
                // them. That offset lets a test tell from a coordinate alone which side's unit was
                // taken. They enter the list as 0 to 2 and 3 to 5.
                std::snprintf(AddStatic("vehicles.artillery.Artillery$Gun", 70000.0 + 200.0 * i + 10.0 * side, 40000.0, side).Name,
                              40, "Unit%d_%d", static_cast<int>(side), i);
            }
        }
        OperationRecord& op = c.operations[c.operationCount++];
        op.opCode = 4;
        op.red.side = 1, op.red.count = 1, op.red.kind[0] = ElementCode::F, op.red.number[0] = 2;
        op.blue.side = 2, op.blue.count = 1, op.blue.kind[0] = ElementCode::F, op.blue.number[0] = 2;
        for (int32_t side : {1, 2}) {
            for (int kind : {0, 1, 4}) AddSquad(((side == 1 ? "Red" : "Blue") + std::to_string(kind)).c_str(), side, kind, side - 1);
        }
        dir.Write("Qarn/MessageEn.dat", Messages());
        TheMessages.Load(0, 0);
        nearestTownText = "near", nearestTownTextRaw = "nearRaw";
        targetTownText = "town", targetTownTextRaw = "townRaw";
    }
    void TearDown() override {
        // The texts are globals; left alone they would reach the next test.
        ClearBuilderTexts();
        EuropeTest::TearDown();
    }
    void PlayerOf(int32_t side) {
        context->side = side;
        std::snprintf(context->planeKey, sizeof context->planeKey, side == 1 ? "YAK_1" : "BF_109F4");
    }
    // The objective step afresh: a new mission, the target indices and points
    // as the objective choice left them.
    void Apply(int32_t opCode, bool linked = false) {
        // The mission is made once and then emptied by hand, so a test can apply many objectives
        // in a row without carrying flights or the night flag over.
        if (!mission) UseMission();
        mission->flightCount = 0;
        mission->night = false;
        mission->secondPoint = Vec2{};
        mission->playerGroup = -1;
        // Clears the usage left by the previous objective; the table test builds hundreds of
        // flights from the same few squads.
        Wings.ResetUsage();
        CampaignContext& c = *context;
        c.opCode = opCode;
        // Index 0 fits whichever kind of target the row wants, as the scene's one group, bridge
        // and ship are first in their lists. The -1 marks a unit not found yet.
        c.targetIndex[0] = 0, c.targetIndex[1] = -1, c.targetIndex[2] = -1;
        c.targetPos = Vec2{70000.0, 40000.0};
        // Values that no object of the scene has, so a point that a row leaves alone can be
        // recognised: 1 and 3 are still there when no second or third unit was found.
        c.secondPoint = Vec2{1.0, 2.0};
        c.thirdPoint = Vec2{3.0, 4.0};
        for (auto& ref : c.targetRef) ref[0] = '\0';
        c.targetName[0] = '\0';
        world->MovingGroups[0].Marked = 0;
        // A task force of kind 0 delays the column by rewriting this text, so it is restored
        // before the next objective.
        std::snprintf(world->MovingGroups[0].RoadPoints[0].Text, 80, "  90000 40000 120 0 2 0.5");
        // The town is looked up before the row is applied, since rows with units move targetPos to
        // the first unit.
        ApplyObjectiveRow(c, *FindObjectiveRow(opCode), 0, NearestTownName(c, c.targetPos), linked);
    }

    MapSite places_[2] = {};
};

TEST_F(TargetMissionTest, OnlyObjectives4To92HaveRows) {
    std::set<int32_t> listed;
    for (const char* line : kTable) {
        for (int32_t op : Parse(line).ops) listed.insert(op);
    }
    // The range goes past both ends, so it also shows that -1 to 3, 93 and 94 have no row. The
    // second check holds kTable to the same list.
    for (int32_t op = -1; op <= 94; ++op) {
        EXPECT_EQ(FindObjectiveRow(op) != nullptr, op >= 4 && op <= 92) << op;
        EXPECT_EQ(listed.count(op) == 1, op >= 4 && op <= 92) << op;
    }
}

TEST_F(TargetMissionTest, EveryRowOfTheObjectiveTable) {
    for (const char* line : kTable) {
        const Expected e = Parse(line);
        for (int32_t op : e.ops) {
            for (int32_t side : {1, 2}) {
                SCOPED_TRACE("objective " + std::to_string(op) + ", player of side " + std::to_string(side));
                const ObjectiveRow& row = *FindObjectiveRow(op);
                EXPECT_EQ(row.taskKind, e.taskKind);
                EXPECT_EQ(row.firstSide, e.firstSide);
                PlayerOf(side);
                CrtSrand(3);
                Apply(op);
                const CampaignContext& c = *context;

                // Targets.
                std::string ref, name;
                if (e.target == "group") {
                    ref = std::string(world->MovingGroups[0].Name) + " 1";
                    name = "1 " + std::string(world->MovingGroups[0].Name);
                    EXPECT_EQ(world->MovingGroups[0].Marked, 1) << "the target group joins the mission";
                } else if (e.target == "bridge") {
                    ref = "Bridge0 0", name = "0 Bridge0";
                } else if (e.target == "ship") {
                    ref = "Ship 0", name = "0 Ship";
                }
                std::string refs[3] = {ref, ref, ref};
                if (e.target.rfind("units", 0) == 0) {
                    const std::string unit = "Unit" + std::to_string(e.unitSide) + "_";
                    const bool names = e.names == "names" || (e.names == "iffighter" && c.fighter);
                    // For objective 62 and a fighter pilot this gives Unit2_1 0, Unit2_2 0 and
                    // Unit2_3 0; for objective 63 all three are empty, although the units are
                    // still found and set the points.
                    for (int i = 0; i < 3; ++i) refs[i] = names ? unit + std::to_string(i + 1) + " 0" : "";
                    name = e.named ? "0 " + unit + "1" : "";
                    EXPECT_EQ(c.targetPos.x, 70000.0 + 200.0 + 10.0 * e.unitSide) << "the first unit";
                    EXPECT_EQ(c.secondPoint.x, 70000.0 + 400.0 + 10.0 * e.unitSide);
                    EXPECT_EQ(c.thirdPoint.x, 70000.0 + 600.0 + 10.0 * e.unitSide);
                }
                // The other group's one flight takes reference 1 for its
                // attack on flight 0; the first group's attack flight shows
                // what it held.
                for (int i = 1; i < 3; ++i) EXPECT_EQ(c.targetRef[i], refs[i]) << "reference " << i + 1;
                // Kinds 0, 3, 4 and 5 attack the target itself, so their first flight carries
                // reference 1 as its way target. The others are not held to it here.
                const bool attack = e.taskKind == 0 || e.taskKind == 3 || e.taskKind == 4 || e.taskKind == 5;
                if (attack) {
                    EXPECT_EQ(mission->flights[0].wayTarget, refs[0]) << "reference 1";
                }
                EXPECT_EQ(c.targetName, name);

                // Texts.
                const int k = side - 1;
                const std::string argument = e.argument == "near" ? "near" : e.argument == "town" ? "town" : "%s";
                const std::string rawArgument = e.argument == "near" || e.argument == "plain" ? "nearRaw"
                                                : e.argument == "town"                      ? "townRaw"
                                                                                            : "%s";
                const std::string key = e.situation[k] + (e.suffixed[k] ? "Gouvy" : "");
                EXPECT_EQ(situationText, e.situation[k].empty() ? "" : key + ":" + argument);
                EXPECT_EQ(logbookText, e.logbook[k] + ":" + rawArgument);

                // Extras.
                const MissionRecord& m = *mission;
                // The word second copies the context's second point, whose x is the marker 1, and
                // target copies the target point. The other words of this column, such as night
                // and drawn, are left to the night tests and must leave the point at 0.
                if (e.extra == "second") {
                    EXPECT_EQ(m.secondPoint.x, 1.0);
                } else if (e.extra == "target") {
                    EXPECT_EQ(m.secondPoint.x, 70000.0);
                } else {
                    EXPECT_EQ(m.secondPoint.x, 0.0);
                }

                // The task forces: the first side's group first, then the
                // other against its first flight.
                ASSERT_EQ(m.flightCount, 2);
                EXPECT_EQ(m.flights[0].Plane->side, e.firstSide);
                EXPECT_EQ(m.flights[1].Plane->side, 3 - e.firstSide);
                char against[80];
                std::snprintf(against, sizeof against, "%s %d", m.flights[0].Name, static_cast<int>(m.flights[0].Route.mark));
                EXPECT_STREQ(m.flights[1].wayTarget, against);
                const bool delayed = std::string(world->MovingGroups[0].RoadPoints[0].Text) != "  90000 40000 120 0 2 0.5";
                EXPECT_EQ(delayed, e.taskKind == 0) << "the target column starts late";
                if (e.taskKind == 9) {
                    // Transports start from the far airfield of the first side. Its y tells it
                    // from the near one: 20,000 against 70,000 for side 2 and 50,000 for side 1.
                    const int32_t from = c.transportFar[e.firstSide == 1 ? 1 : 0];
                    EXPECT_EQ(m.flights[0].Route.points[0].y, world->Airfields[from].Points[0].y);
                }
            }
        }
    }
}

TEST_F(TargetMissionTest, NightByThePlaneAndTheScrambleDraw) {
    // The He 111 flies by night from 1943 on.
    PlayerOf(2);
    std::snprintf(context->planeKey, sizeof context->planeKey, "HE_111H6");
    const struct {
        int32_t op;
        int32_t side;
        bool night;
    } cases[] = {{24, 2, true}, {5, 2, false}, {5, 1, true}, {41, 2, true}, {41, 1, false}, {40, 1, true}, {4, 2, false}};
    for (const auto& c : cases) {
        // Only the side changes, and the He 111 stays for both, so a difference in night comes
        // from the row and not from the plane. Objective 5 is a night attack for side 1, 41 for
        // side 2.
        context->side = c.side;
        Apply(c.op);
        EXPECT_EQ(mission->night, c.night) << c.op << " side " << c.side;
    }

    // The scrambles: never on 22 June 1941, one draw in three later (after
    // the three draws of the two texts).
    PlayerOf(1);
    context->date = 10622;
    for (unsigned seed = 1; seed < 20; ++seed) {
        CrtSrand(seed);
        Apply(70);
        EXPECT_FALSE(mission->night);
    }
    context->date = 10623;
    int nights = 0;
    for (unsigned seed = 1; seed < 30; ++seed) {
        CrtSrand(seed);
        // Steps over the draws of the two texts, so that the next one is the draw for the night; a
        // remainder of 1 after division by 3 means night.
        CrtRand(), CrtRand(), CrtRand();
        const bool expected = CrtRand() % 3 == 1;
        CrtSrand(seed);
        Apply(70);
        EXPECT_EQ(mission->night, expected) << seed;
        nights += expected ? 1 : 0;
    }
    EXPECT_GT(nights, 0);
}

// A linked mission's objective step: the link paragraph stays the
// situation (but for a Soviet scramble), the soft-target night test is a
// German player's, and a German scramble over Normandy is never by night.
TEST_F(TargetMissionTest, TheLinkedMissionsObjectiveStep) {
    PlayerOf(2);
    std::snprintf(context->planeKey, sizeof context->planeKey, "HE_111H6");
    const struct {
        int32_t side;
        bool night;
    } soft[] = {{2, true}, {1, false}};
    for (const auto& c : soft) {
        context->side = c.side;
        // The reverse of the night test above, where objective 5 unlinked is flown by night for
        // side 1 and by day for side 2.
        Apply(5, true);
        EXPECT_EQ(mission->night, c.night) << "side " << c.side;
    }

    situationText = "the link";
    PlayerOf(2);
    Apply(71, true);
    // The linked German scramble still writes its logbook line but leaves the link paragraph
    // alone; the Soviet one below replaces it.
    EXPECT_EQ(situationText, "the link");
    EXPECT_EQ(logbookText, "logScramble:nearRaw");
    PlayerOf(1);
    Apply(70, true);
    EXPECT_EQ(situationText, "RuScramSit:%s");

    PlayerOf(2);
    context->date = 10623;
    dir.Write("Qarn/Places/Normandy.dat", "Carpiquet 10000 50000 1\n");
    // The town tables are kept after loading, so the old ones must be dropped between writing the
    // file and asking for the table. The same call at the end keeps this table from later tests.
    ForgetMapTownTables();
    context->townTable = MapTownTable(*FindKnownMap("Normandy"));
    for (unsigned seed = 1; seed < 20; ++seed) {
        CrtSrand(seed);
        Apply(71, true);
        EXPECT_FALSE(mission->night) << seed;
    }
    int nights = 0;
    for (unsigned seed = 1; seed < 20; ++seed) {
        // The same date, table and seeds without the link: nights turn up, so it was the link that
        // ruled them out above.
        CrtSrand(seed);
        Apply(71, false);
        nights += mission->night ? 1 : 0;
    }
    EXPECT_GT(nights, 0) << "the target mission's scramble draws its night there";
    ForgetMapTownTables();
}

TEST_F(TargetMissionTest, UnitReferencesOnlyForAFighterPilot) {
    PlayerOf(1);
    context->fighter = false;
    Apply(24);
    EXPECT_STREQ(context->targetRef[1], "") << "a bomber pilot's references are empty";
    EXPECT_STREQ(context->targetRef[2], "");
    EXPECT_STREQ(mission->flights[0].wayTarget, "");
    context->fighter = true;
    Apply(24);
    EXPECT_STREQ(mission->flights[0].wayTarget, "Unit2_1 0");
    EXPECT_STREQ(context->targetRef[1], "Unit2_2 0");
    EXPECT_STREQ(context->targetRef[2], "Unit2_3 0");
}

TEST_F(TargetMissionTest, AUnitQueryWithoutMatchKeepsItsPointAndIndex) {
    PlayerOf(1);
    world->StaticCount = 4;  // side 1's three units and one of side 2
    Apply(24);               // units of side 2 within 2 km: only one
    // Unit2_1 is entry 3 after side 1's three units. The other two indices and points keep what
    // Apply gave them: -1, 1 and 3.
    EXPECT_EQ(context->targetIndex[0], 3);
    EXPECT_EQ(context->targetIndex[1], -1);
    EXPECT_EQ(context->targetIndex[2], -1);
    EXPECT_EQ(context->secondPoint.x, 1.0);
    EXPECT_EQ(context->thirdPoint.x, 3.0);
    EXPECT_STREQ(mission->flights[0].wayTarget, "Unit2_1 0");
    EXPECT_STREQ(context->targetRef[1], "");

    Apply(62);  // the 1 km query starts from the target's index
    // Entry 0 is a unit of side 1 and cannot match a query for side 2, so the 0 is the start value
    // left in place.
    EXPECT_EQ(context->targetIndex[1], 0);
    EXPECT_EQ(context->targetIndex[2], 0);
}

TEST_F(TargetMissionTest, SecondAirfieldsWithin40Km) {
    const struct {
        double y;  // of side 1's other airfield, 20 km = its home's y
        int32_t second;
    } cases[] = {{60000.0, 1}, {60001.0, 0}, {25000.0, 1}};
    for (const auto& c : cases) {
        // Moves the first point only, at the same x as the home, so the distance is the difference
        // in y: 60,000 - 20,000 is exactly 40 km and still allowed, 60,001 is not.
        world->Airfields[1].Points[0].y = c.y;
        PlayerOf(1);
        context->targetPos = Vec2{70000.0, 40000.0};
        ChooseMissionAirfields(*context, 0);
        EXPECT_EQ(context->redHomeAirfield, 0);
        EXPECT_EQ(context->redSecondAirfield, c.second) << c.y;
        EXPECT_EQ(context->blueHomeAirfield, 2) << "the Axis airfield nearest to the target";
        EXPECT_EQ(context->blueSecondAirfield, 2) << "50 km away: the home airfield itself";
    }
    // A side with one airfield, or no home: the home airfield.
    world->Airfields[3].Side = 1;
    PlayerOf(2);
    ChooseMissionAirfields(*context, 2);
    EXPECT_EQ(context->blueSecondAirfield, 2);
    // By second points airfield 1 is about 49 km from the target, airfield 0 about 52 km and
    // airfield 3, now of side 1, about 60 km.
    EXPECT_EQ(context->redHomeAirfield, 1) << "nearest to the target by its second point";
}

TEST_F(TargetMissionTest, AirfieldStops) {
    // A side-1 player without an airfield on a map without Allied airfields,
    // the Allies fighting from off the map: no stop, no side-1 airfields.
    for (int i = 0; i < 2; ++i) world->Airfields[i].Side = 2;
    WestCampaign = true;
    PlayerOf(1);
    ChooseMissionAirfields(*context, -1);
    EXPECT_EQ(context->redHomeAirfield, -1);
    EXPECT_EQ(context->redSecondAirfield, -1);
    WestCampaign = false;

    const struct {
        const char* why;
        int32_t side;
        int32_t home;
        bool alliedFields;
        bool axisFields;
        const char* message;
    } cases[] = {
        {"no Axis airfield", 1, 0, true, false, "No Axis airfields left\n"},
        {"no Allied airfield for a player with one", 2, 2, false, true, "No Allied airfields left\n"},
        {"a side-2 player without an airfield", 2, -1, true, true, "Can't find Axis airfield\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        world->Airfields[0].Side = world->Airfields[1].Side = c.alliedFields ? 1 : 2;
        world->Airfields[2].Side = world->Airfields[3].Side = c.axisFields ? 2 : 1;
        PlayerOf(c.side);
        UX7_EXPECT_EXIT(ChooseMissionAirfields(*context, c.home), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(ReadLf("QarnERROR.log"), c.message);
    }
}

}  // namespace

namespace {

// The whole builder on a context that owns its world: a scramble of a
// Soviet fighter pilot on 22 June 1941 from airfield 0 (the special scenario
// decides without a draw), written to "Camp\10622.mis".
class TargetMissionRunTest : public TargetMissionTest {
protected:
    void SetUp() override {
        TargetMissionTest::SetUp();
        CampaignContext& c = *context;
        PlayerOf(1);
        c.date = 10622;
        // The one objective on offer, so the builder's choice is settled and operations[0] has to
        // carry the same code.
        c.opAvailable[PresenceSlot(EuropeOp::oRuScramble)] = 1;
        c.operations[0].opCode = EuropeOp::oRuScramble;
        c.operations[0].red.kind[0] = ElementCode::Y;
        c.operations[0].red.number[0] = 4;
        std::snprintf(c.unitName, sizeof c.unitName, "Red4");
        std::snprintf(c.campaignDir, sizeof c.campaignDir, "Camp\\");
        dir.Write("Camp/.keep", "");
        AddTown("Gouvy", 2, 71000.0, 40000.0);
        // A unit far from every way, kept by an earlier step.
        std::snprintf(AddStatic("vehicles.stationary.Stationary$Truck", 300000.0, 300000.0, 1).Name, 40, "FarTruck");
        // Marked as the last static added; the mark keeps a unit in the mission, so its loss later
        // is due to the corridor FLAK.
        world->Statics[world->StaticCount - 1].Marked = 1;
        // Enemy fighters to attack the take-off.
        c.planeStock[c.planeStockCount].planeClass = FindPlaneRecord("BF_109F4");
        c.planeStock[c.planeStockCount++].count = 5;
        Encounters = EncounterCounters();
        // From here the context owns the world: TargetMission leaves the pointer null, and the
        // fixture's own pointer must let go so that the world is not deleted twice.
        context->world = world.release();
        context->targetStats = new TargetStats();
    }
    void TearDown() override {
        // After a run the pointer is null and the delete does nothing; it matters when a test ends
        // before TargetMission has taken the world.
        delete context->world;
        context->world = nullptr;
        TargetMissionTest::TearDown();
    }
    std::string Run() {
        CrtSrand(7);
        EXPECT_EQ(TargetMission(*context, 0, "Gouvy"), 1);
        EXPECT_EQ(context->world, nullptr);
        EXPECT_EQ(context->mission, nullptr);
        EXPECT_EQ(context->targetStats, nullptr);
        return ReadLf("Camp/10622.mis");
    }
};

TEST_F(TargetMissionRunTest, CorridorFlakOnlyAboveLowGroundIntensity) {
    Settings.RandomFlights = 0;
    Settings.GroundIntensity = 0;
    EXPECT_NE(Run().find("FarTruck"), std::string::npos) << "no corridor FLAK: the kept unit stays";
    EXPECT_EQ(context->opCode, EuropeOp::oRuScramble);
    EXPECT_EQ(situationKey, "RuScram");
    EXPECT_EQ(situationText, "RuScramSit:%s") << "the situation text takes no argument";
    EXPECT_EQ(logbookText, "logScramble:Gouvy") << "the logbook line names the nearest town";
}

TEST_F(TargetMissionRunTest, CorridorFlakClearsWhatLiesOffTheWay) {
    Settings.RandomFlights = 0;
    Settings.GroundIntensity = 1;
    EXPECT_EQ(Run().find("FarTruck"), std::string::npos);
}

TEST_F(TargetMissionRunTest, RandomEncountersAsManyAsAsked) {
    Settings.RandomFlights = 2;
    Run();
    // RandomFlights is an upper limit: one call or two both pass.
    EXPECT_GT(Encounters.calls, 0);
    EXPECT_LE(Encounters.calls, 2);
}

TEST_F(TargetMissionRunTest, NoRandomEncounterWhenNoneIsAsked) {
    Settings.RandomFlights = 0;
    Run();
    EXPECT_EQ(Encounters.calls, 0);
}

TEST_F(TargetMissionRunTest, NoRandomEncounterWithTheAlliesOffTheMap) {
    Settings.RandomFlights = 2;
    WestCampaign = true;
    Run();
    EXPECT_EQ(Encounters.calls, 0);
}

TEST_F(TargetMissionRunTest, NoRandomEncounterWithTheAmericansOffTheMap) {
    Settings.RandomFlights = 2;
    UsWestCampaign = true;
    Run();
    EXPECT_EQ(Encounters.calls, 0);
    UsWestCampaign = false;
}

// The suffix of a starred situation key is the town nearest to the target
// point as the objective choice left it. A Soviet fighter pilot defends
// his airfield (oRuDefendAF, the only objective the database offers): the
// airfield lies beside Alpha, and the first of the three units that become
// the target lies nearer Beta.
class TargetMissionTownTest : public TargetMissionTest {
protected:
    void SetUp() override {
        TargetMissionTest::SetUp();
        CampaignContext& c = *context;
        PlayerOf(1);
        c.date = 30701;
        c.opAvailable[PresenceSlot(EuropeOp::oRuDefendAF)] = 1;
        OperationRecord& op = c.operations[0];
        op.opCode = EuropeOp::oRuDefendAF;
        op.red.kind[0] = ElementCode::Y;
        op.red.number[0] = 4;
        std::snprintf(c.unitName, sizeof c.unitName, "Red4");
        std::snprintf(c.campaignDir, sizeof c.campaignDir, "Camp\\");
        dir.Write("Camp/.keep", "");
        AddTown("Alpha", 1, 19000.0, 20000.0);
        // The map's table decides the key's suffix, while the world's town list holds the target
        // name given to TargetMission.
        sites_[0] = MapSite{Vec2{19000.0, 20000.0}, 1, "Alpha"};
        // The airfield at x = 20,000 is 1,000 m from Alpha and 2,500 m from Beta; the first guard
        // at 21,500 has these distances the other way round. So a lookup before the target moves
        // and one after it give different towns.
        sites_[1] = MapSite{Vec2{22500.0, 20000.0}, 1, "Beta"};
        c.townTable = sites_;
        for (int i = 0; i < 3; ++i) {
            std::snprintf(AddStatic("vehicles.artillery.Artillery$Gun", 21500.0 + 100.0 * i, 20000.0, 1).Name, 40,
                          "Guard%d", i);
        }
        // Both suffixed texts exist, so a lookup made too late would show as RuCAPBeta and not as
        // a missing key. The table loaded by the base fixture lacks them, hence the second Load.
        dir.Write("Qarn/MessageEn.dat", Messages() + "<RuCAPAlpha>  <RuCAPAlpha:%s>\n<RuCAPBeta>  <RuCAPBeta:%s>\n");
        TheMessages.Load(0, 0);
        Settings.RandomFlights = 0;
        Settings.GroundIntensity = 0;
        context->world = world.release();
        context->targetStats = new TargetStats();
    }
    void TearDown() override {
        delete context->world;
        context->world = nullptr;
        TargetMissionTest::TearDown();
    }

    MapSite sites_[3] = {};
};

TEST_F(TargetMissionTownTest, TheSituationKeyTakesTheTownBeforeTheUnitsMoveTheTarget) {
    CrtSrand(7);
    EXPECT_EQ(TargetMission(*context, 0, "Alpha"), 1);
    EXPECT_EQ(context->opCode, EuropeOp::oRuDefendAF);
    EXPECT_EQ(context->targetPos.x, 21500.0) << "the first unit, nearer Beta";
    EXPECT_EQ(situationText.rfind("RuCAPAlpha:", 0), 0u) << situationText;
    EXPECT_EQ(nearestTownTextRaw, "Alpha");
    EXPECT_EQ(logbookText, "logDefendAF:Alpha");
}

TEST_F(TargetMissionRunTest, NoRandomEncounterWithHeavyBombers) {
    Settings.RandomFlights = 2;
    // The settings are those of RandomEncountersAsManyAsAsked, so this flag alone holds the
    // encounters back.
    BomberElementSet = true;
    Run();
    EXPECT_EQ(Encounters.calls, 0);
}

}  // namespace
