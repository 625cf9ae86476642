/*
 * Checks how a campaign database is read into the context: map, towns, schedule, squads, planes,
 * aces, links and operations. Most tests change a few lines of the standard Ardennes text, write
 * it with WriteDb(), call Read() and look at the context, the unit registry and the logs. Read()
 * gives 1 when the war goes on and 0 when one side has lost its towns or airfields, while
 * malformed input ends the process with code 1. The registry Wings outlives NewContext(), so a
 * test that reads several times clears it unless the leftover units are its subject.
 */
#include "fixtures/TextEnds.h"
#include "fixtures/WarDatabaseFixture.h"

#include "qarn/database/WarDatabase.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapSite.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "DeathTests.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Copies the names into strings, so a list taken before a second read can be compared with the
// registry after it.
std::vector<std::string> SquadNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Wings.Count(); ++i) names.push_back(Wings.At(i).name);
    return names;
}

// The result of FindKnownMap() is dereferenced unchecked, so the map name has to be a known one.
const MapSite* Town(const char* map, const char* key) { return FindSite(MapTownTable(*FindKnownMap(map)), key); }

TEST_F(WarDatabaseTest, ReadsEverySectionOfADatabase) {
    WriteDb(kArdennesDb);
    ASSERT_EQ(Read(), 1);

    EXPECT_STREQ(context->mapName, "Ardennes");
    EXPECT_EQ(context->townTable, MapTownTable(*FindKnownMap("Ardennes")));
    EXPECT_STREQ(context->redMisPath, "Qarn\\TestRed.mis");
    EXPECT_STREQ(context->blueMisPath, "Qarn\\TestBlue.mis");
    EXPECT_STREQ(context->frontMisPath, "Qarn\\TestFront.mis");

    // The counts are checked with ASSERT, which leaves the test, because the lines below index the
    // arrays up to that count.
    ASSERT_EQ(context->townCount, 4);
    const char* const keys[] = {"Bastogne", "Houffalize", "St_Vith", "Gouvy"};
    const int32_t sides[] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // Addresses are compared, not coordinates: a town of the context points into the shared
        // table of its map.
        EXPECT_EQ(context->towns[i].position, &Town("Ardennes", keys[i])->Position) << keys[i];
        EXPECT_EQ(context->towns[i].points, 10 * (i + 1));
        EXPECT_EQ(context->towns[i].side, sides[i]) << "25 points cover Bastogne only";
    }
    EXPECT_EQ(context->towns[4].position, nullptr) << "the front ends after the last town";
    EXPECT_EQ(context->blueTownCount, 1);
    EXPECT_EQ(context->redTownCount, 3);

    EXPECT_EQ(context->date, 10622) << "date 0 reads the first schedule date";
    EXPECT_EQ(context->nextDate, 10623);
    EXPECT_EQ(context->lastScheduleDate, 10701);
    EXPECT_EQ(context->sorties, 3);

    EXPECT_EQ(context->blueSkill[0], 30);
    EXPECT_EQ(context->blueSkill[2], 32);
    EXPECT_EQ(context->redSkill[1], 15);

    ASSERT_EQ(context->squadCount, 3);
    EXPECT_STREQ(context->squads[0].name, "I_JG54");
    EXPECT_EQ(context->squads[0].planeClass, TestPlane("BF_109F4"));
    EXPECT_STREQ(context->squads[0].skin, "summer_jg54");
    EXPECT_STREQ(context->squads[0].skin2, "winter_jg54");
    EXPECT_EQ(context->squads[1].planeClass, TestPlane("YAK_1B")) << "plane keys in any letter case";
    EXPECT_STREQ(context->squads[1].skin, "red_3gv");
    // A skin line with two names fills skin and skin2 in that order, one name fills both, and a
    // squadron without such a line, as 175ShAP here, has an empty skin. The plane stock below
    // follows the same rule with name1 and name2.
    EXPECT_STREQ(context->squads[1].skin2, "red_3gv") << "one skin is both";
    EXPECT_STREQ(context->squads[2].skin, "");

    ASSERT_EQ(context->planeStockCount, 3);
    EXPECT_EQ(context->planeStock[0].count, 10);
    EXPECT_STREQ(context->planeStock[0].name1, "");
    EXPECT_STREQ(context->planeStock[1].name1, "bf_skin");
    EXPECT_STREQ(context->planeStock[1].name2, "bf_skin");
    EXPECT_EQ(context->planeStock[2].planeClass, TestPlane("JU_87D3"));
    EXPECT_STREQ(context->planeStock[2].name1, "ju_summer");
    EXPECT_STREQ(context->planeStock[2].name2, "ju_winter");

    ASSERT_EQ(context->aceCount, 2);
    // The name is the rest of the ace line, so it may contain spaces.
    EXPECT_STREQ(context->aces[0].name, "Hans von Test");
    EXPECT_EQ(context->aces[0].planeClass, TestPlane("BF_109F4"));
    EXPECT_EQ(context->aces[0].planeClass2, TestPlane("JU_87D3"));
    EXPECT_STREQ(context->aces[0].squad, "II_JG54");
    EXPECT_STREQ(context->aces[0].skin2, "ace_summer");
    EXPECT_TRUE(context->aces[0].alive);
    EXPECT_STREQ(context->aces[1].name, "Ivan");

    ASSERT_EQ(context->linkCount, 2);
    // A link line is an operation followed by two successors, each with its own flag:
    // "oRuAttackSoft oRuBombTown 1 oRuPatrol 0" gives next1 with flag1 = 1 and next2 with flag2 =
    // 0.
    EXPECT_EQ(context->links[0].opCode, 4);
    EXPECT_EQ(context->links[0].next1, 12);
    EXPECT_EQ(context->links[0].next2, 45);
    EXPECT_EQ(context->links[0].flag1, 1);
    EXPECT_EQ(context->links[0].flag2, 0);

    ASSERT_EQ(context->operationCount, 2);
    const OperationRecord& attack = context->operations[0];
    // The text keeps the whole line with its newline. An element such as 4Y is split into number 4
    // and a kind for the letters after it; VVS elements go to red and LW elements to blue, in the
    // order of the line.
    EXPECT_STREQ(attack.text, "oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n");
    EXPECT_EQ(attack.opCode, 4);
    EXPECT_EQ(attack.red.side, 1);
    ASSERT_EQ(attack.red.count, 2);
    EXPECT_EQ(attack.red.kind[0], 1);
    EXPECT_EQ(attack.red.number[0], 4);
    EXPECT_EQ(attack.red.kind[1], 11);
    EXPECT_EQ(attack.blue.side, 2);
    ASSERT_EQ(attack.blue.count, 2);
    EXPECT_EQ(attack.blue.kind[1], 15);
    EXPECT_EQ(attack.blue.number[1], 2);
    EXPECT_EQ(context->operations[1].red.kind[1], 17) << "hB in the first group";
    EXPECT_EQ(context->opAvailable[0], 1);
    EXPECT_EQ(context->opAvailable[10], 1);
    // With flags 0 and 10 set, a sum of 2 proves that the others are clear. The index is therefore
    // not the opCode, since the first operation has code 4.
    int present = 0;
    for (uint8_t flag : context->opAvailable) present += flag;
    EXPECT_EQ(present, 2);

    EXPECT_EQ(SquadNames(), (std::vector<std::string>{"3GvIAP", "175ShAP", "I_JG54", "II_JG54", "g01", "usa01", "gb01"}))
        << "listed units in table order, g01 and the West pair of the Ardennes";
    EXPECT_NE(context->world, nullptr);
    EXPECT_STREQ(context->world->MapName, "Ardennes");
    EXPECT_NE(context->targetStats, nullptr);
    EXPECT_FALSE(UsWestCampaign);
    EXPECT_FALSE(WestCampaign);

    // The log follows the order in which the sections are handled: schedule, player unit,
    // squadrons, skills, aces. Moving one of these steps changes this text. Lines logged after
    // them are left out of the comparison.
    const std::string expected =
        "Ardennes\n"
        "ReadDB sorties:3\n"
        "\nPlayerWing found:I_JG54 \n"
        "TestWing(f,s): I_JG54 0 00\n"
        "TestWing(f,s): 3GvIAP 0 00\n"
        "TestWing(f,s): 175ShAP 0 00\n"
        "Blue skill set: 30 31 32\n"
        "Red skill set: 5 15 25\n"
        "TestWing(f,s): II_JG54 0 00\n"
        "TestWing(f,s): 3GvIAP 0 00\n";
    EXPECT_EQ(Log().substr(0, expected.size()), expected);
}

TEST_F(WarDatabaseTest, ParentDatabaseGivesTheMapMissions) {
    WriteWorld("Prokhorovka", "Ardennes", {{10000, 40000}, {40000, 40000}});
    // The 10 points cover Kursk but not Orel as well (10 + 20 = 30), so both sides keep a town and
    // the read goes on to the later sections.
    WriteDb("Kursk:Prokhorovka\n[Towns]\n10 Kursk\n20 Orel\n[Schedule]\n10622 10\n[OOB]\n=I_JG54=\n"
            "[Planes]\n1 YAK_1B\n[Operations]\n");
    ASSERT_EQ(Read(), 1);
    EXPECT_STREQ(context->mapName, "Kursk") << "the town table is the database's own";
    EXPECT_STREQ(context->redMisPath, "Qarn\\ProkhorovkaRed.mis");
    EXPECT_STREQ(context->frontMisPath, "Qarn\\ProkhorovkaFront.mis");
    EXPECT_EQ(context->towns[1].position, &Town("Kursk", "Orel")->Position);
    const std::string logged = "Kursk:Prokhorovka\nInherits Prokhorovka\n";
    EXPECT_EQ(Log().substr(0, logged.size()), logged);
}

TEST_F(WarDatabaseTest, HeaderLinesNameTheirMapByItsBeginning) {
    WriteWorld("Test", "Ardennes", {{10000, 40000}, {40000, 40000}});
    WriteDb("Kursk campaign of 1943\n[Towns]\n10 Kursk\n20 Orel\n[Schedule]\n10622 10\n[OOB]\n=I_JG54=\n"
            "[Planes]\n1 YAK_1B\n[Operations]\n");
    ASSERT_EQ(Read(), 1);
    EXPECT_STREQ(context->mapName, "Kursk");
    EXPECT_STREQ(context->redMisPath, "Qarn\\TestRed.mis") << "no colon, no parent";
}

// Kursk's table holds "Kamenka" twice; the place table gives both, and the
// n-th line of a name goes to the n-th entry of its key.
TEST_F(WarDatabaseTest, ATownKeyThatStandsTwiceBindsToItsFirstEntry) {
    WriteWorld("Test", "Ardennes", {{10000, 40000}, {40000, 40000}});
    WriteDb("Kursk\n[Towns]\n10 Kamenka\n20 Kursk\n[Schedule]\n10622 10\n[OOB]\n=I_JG54=\n"
            "[Planes]\n1 YAK_1B\n[Operations]\n");
    ASSERT_EQ(Read(), 1);
    const MapSite* table = MapTownTable(*FindKnownMap("Kursk"));
    // The expected pointer depends on the table's layout, so the layout is checked first. The two
    // Kamenka entries have different positions, and a town bound to the second one would fail the
    // last check.
    ASSERT_STREQ(table[0].Name, "Kursk") << "table order is the built-in order";
    ASSERT_STREQ(table[2].Name, "Kamenka");
    ASSERT_STREQ(table[3].Name, "Kamenka");
    EXPECT_EQ(table[2].Position.x, 10000.0);
    EXPECT_EQ(table[3].Position.x, 30000.0);
    EXPECT_EQ(context->towns[0].position, &table[2].Position);
}

// Schedule lines: the date 0 takes the first line's date; sorties default to
// 1 and stop at 8; the next date is the first later line in file order.
TEST_F(WarDatabaseTest, ScheduleRules) {
    const char* schedule = "10622 10\n10625 20 12\n10701 40 2\n10624 5 6\n10623 7 0\n";
    WriteDb(Replaced(kArdennesDb, "10622 25 3\n10623 10\n10701 5 12\n", schedule));

    struct Case {
        CampaignDate date;
        CampaignDate expectedDate;
        int32_t sorties;
        CampaignDate nextDate;
        int32_t blueTowns;  // side 2 takes 10, 30, 60 or 100 points
    };
    // For 10623 the next date is 10625 although 10624 is nearer, because 10625 stands earlier in
    // the file. Points are summed by date and not by place in the file: 10701 takes the lines
    // below it too, 10 + 20 + 40 + 5 + 7 = 82, which covers 10 + 20 + 30 = 60 but not the fourth
    // town at 100.
    const Case cases[] = {
        {0, 10622, 1, 10625, 1},      // only the first line counts
        {10623, 10623, 1, 10625, 1},  // 10 + 7 points, and sorties 0 read as 1
        {10625, 10625, 8, 10701, 2},  // 10 + 20 + 5 + 7 = 42; sorties 12 read as 8
        {10624, 10624, 6, 10625, 1},  // 10 + 5 + 7; 10625 comes before 10701 in the file
        {10701, 10701, 2, 0, 3},      // 82 points
    };
    for (const Case& c : cases) {
        // The registry is not part of the context. Left filled, it would make the next pass a
        // second read, which takes in no built-in squads.
        NewContext();
        Wings.Clear();
        ASSERT_EQ(Read(c.date), 1) << c.date;
        EXPECT_EQ(context->date, c.expectedDate) << c.date;
        EXPECT_EQ(context->sorties, c.sorties) << c.date;
        EXPECT_EQ(context->nextDate, c.nextDate) << c.date;
        EXPECT_EQ(context->lastScheduleDate, 10623) << "the last line of the file";
        EXPECT_EQ(context->blueTownCount, c.blueTowns) << c.date;
    }
}

TEST_F(WarDatabaseTest, DefaultSkillsFollowTheCampaignDate) {
    // The [Skill] section is removed and the first schedule date moved to 1943, so the values
    // below can come from nothing but the defaults. They differ by year: blueSkill[2] is 30 here
    // and 25 in a 1941 campaign.
    WriteDb(Replaced(Replaced(kArdennesDb, "10622 25 3\n", "30215 25 3\n"), "[Skill]\nBlue:A30,V31,N32\nRed:A5,V15,N25\n",
                     ""));
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(context->redSkill[0], 10);
    EXPECT_EQ(context->redSkill[1], 15);
    EXPECT_EQ(context->redSkill[2], 20);
    EXPECT_EQ(context->blueSkill[0], 20);
    EXPECT_EQ(context->blueSkill[1], 40);
    EXPECT_EQ(context->blueSkill[2], 30);
}

// Side 2 takes the longest leading run of towns whose values the budget
// covers; every later town is side 1.
TEST_F(WarDatabaseTest, SideAssignment) {
    struct Case {
        const char* towns;
        int32_t adjustment;  // added to the schedule's 25 points
        int32_t result;
        std::vector<int32_t> sides;
        const char* logged;
    };
    // The second case shows that the run stops at the first town that does not fit: 25 + 20 = 45
    // covers 10 but not 10 + 40 = 50, and St_Vith stays with side 1 although its 5 points would
    // fit. The third case has 25 - 16 = 9 points, one short of Bastogne, and the last has 25 + 75
    // = 100, the exact sum of the four towns.
    const Case cases[] = {
        {"10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", 10, 1, {2, 2, 1, 1}, nullptr},
        {"10 Bastogne\n40 Houffalize\n5 St_Vith\n40 Gouvy\n", 20, 1, {2, 1, 1, 1}, nullptr},
        {"10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", -16, 0, {1, 1, 1, 1}, "No Axis cites left\n"},
        {"10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", -100, 0, {1, 1, 1, 1}, "No Axis cites left\n"},
        {"10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", 75, 0, {2, 2, 2, 2}, "No Allied cites left\n"},
    };
    for (const Case& c : cases) {
        // Log() is checked by its end, so the log of the pass before is removed first.
        std::remove("Qarn.log");
        NewContext();
        Wings.Clear();
        WriteDb(Replaced(kArdennesDb, "10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", c.towns));
        EXPECT_EQ(Read(0, c.adjustment), c.result) << c.adjustment;
        for (std::size_t i = 0; i < c.sides.size(); ++i) EXPECT_EQ(context->towns[i].side, c.sides[i]) << i;
        if (c.logged) {
            EXPECT_TRUE(EndsWith(Log(), c.logged)) << Log();
            // The schedule still has later lines, but a war that is over has no next date. The
            // registry is empty because the split of the towns comes before the units are entered.
            EXPECT_EQ(context->nextDate, 0);
            EXPECT_EQ(context->world, nullptr) << "decided before the map is read";
            EXPECT_EQ(Wings.Count(), 0);
        }
    }
}

TEST_F(WarDatabaseTest, AZeroSumIsFatalWhateverTheAdjustmentAndANegativeSumIsNot) {
    // The zero test looks at the schedule's own sum, before the adjustment: 0 stops the program
    // even with 50 added, while -5 passes and becomes a budget of 15.
    WriteDb(Replaced(kArdennesDb, "10622 25 3\n", "10622 0 3\n"));
    UX7_EXPECT_EXIT(Read(0, 50), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(EndsWith(ErrorLog(), "Cannot assign any towns to Germans, 0 points\n"));

    WriteDb(Replaced(kArdennesDb, "10622 25 3\n", "10622 -5 3\n"));
    EXPECT_EQ(Read(0, 20), 1) << "-5 + 20 covers Bastogne";
}

// With a west flag a front without Allied towns or airfields goes on.
TEST_F(WarDatabaseTest, WestFlagsKeepAWarWithoutAlliedTownsGoing) {
    WriteWorld("Test", "Normandy", {{10000, 40000}});
    const std::string db =
        "Normandy\n[Towns]\n10 Carpiquet\n10 Caen\n[Schedule]\n40606 50\n[OOB]\n=I_JG54=\n[Planes]\n1 YAK_1B\n"
        "[Operations]\n";
    // The 50 points cover both towns (10 + 10), and neither date read here is a line of the
    // schedule; its one line of 40606 counts for both. Just the date decides: 40607 is the last
    // day with the west flags at Normandy, so the same file ends the war on 40608.
    WriteDb(db);
    EXPECT_EQ(Read(40607), 1) << "every town and airfield is side 2";
    EXPECT_TRUE(WestCampaign);
    EXPECT_EQ(context->redTownCount, 0);
    EXPECT_EQ(context->nextDate, 0) << "no later schedule line";

    NewContext();
    Wings.Clear();
    EXPECT_EQ(Read(40608), 0);
    EXPECT_FALSE(WestCampaign);
    EXPECT_TRUE(EndsWith(Log(), "No Allied cites left\n"));
}

// The run flags are set before the towns are split; a database whose budget
// gives no town to side 2 ends the read early with them set.
TEST_F(WarDatabaseTest, RunFlags) {
    struct Case {
        const char* map;
        const char* town;
        int32_t nation;
        CampaignDate date;
        bool usWest;
        bool west;
    };
    const Case cases[] = {
        {"Balaton", "Tata", NationNo::UnitedStates, 50414, true, false},
        {"Berlin", "Berlin", NationNo::UnitedStates, 0, true, false},
        {"Berlin", "Berlin", NationNo::GreatBritain, 50300, false, true},
        {"Berlin", "Berlin", NationNo::GreatBritain, 50301, false, false},
        {"Balaton", "Tata", NationNo::SovietUnion, 0, false, true},  // date 0 passes the date test
        {"Normandy", "Caen", NationNo::UnitedStates, 40607, true, true},
        {"Normandy", "Caen", NationNo::GreatBritain, 40607, true, true},
        {"Normandy", "Caen", NationNo::UnitedStates, 40608, false, false},
        {"Kursk", "Kursk", NationNo::UnitedStates, 40607, false, false},
        {"Ardennes", "Bastogne", NationNo::UnitedStates, 41216, false, false},
    };
    for (const Case& c : cases) {
        // The town costs 50 and the schedule gives 10, so side 2 gets nothing and the read returns
        // 0 right after the split. No front, units or planes are needed for these cases.
        WriteDb(std::string(c.map) + "\n[Towns]\n50 " + c.town + "\n[Schedule]\n40606 10\n");
        Nation = c.nation;
        // The flags start with the opposite of the expected values, so a read that left them alone
        // would fail. BomberElementSet starts as true for the same reason.
        UsWestCampaign = !c.usWest;
        WestCampaign = !c.west;
        BomberElementSet = true;
        NewContext();
        EXPECT_EQ(Read(c.date), 0) << c.map;
        EXPECT_EQ(UsWestCampaign, c.usWest) << c.map << " " << c.date;
        EXPECT_EQ(WestCampaign, c.west) << c.map << " " << c.date;
        EXPECT_FALSE(BomberElementSet);
    }
}

TEST_F(WarDatabaseTest, AirfieldsDecideTheWar) {
    // Bastogne's airfields are side 2's and Gouvy's side 1's; a front that
    // puts all four towns on one side leaves the other side without any.
    WriteWorld("Test", "Ardennes", {{40000, 40000}});
    WriteDb(kArdennesDb);
    // The towns are split 1 to 3 by the usual 25 points, so the war passes the town test and is
    // ended by the airfields. This happens after the map is read, which is why the world exists
    // here, unlike in a war lost by its towns.
    EXPECT_EQ(Read(), 0);
    EXPECT_TRUE(EndsWith(Log(), "No Axis airfields left\n"));
    EXPECT_EQ(context->nextDate, 0);
    EXPECT_NE(context->world, nullptr) << "the world model stays with the context";
    EXPECT_NE(context->targetStats, nullptr);

    NewContext();
    Wings.Clear();
    WriteWorld("Test", "Ardennes", {{10000, 40000}});
    EXPECT_EQ(Read(), 0);
    EXPECT_TRUE(EndsWith(Log(), "No Allied airfields left\n"));
}

// Both maps raise every cruise altitude of the active table below 1,500 m.
TEST_F(WarDatabaseTest, CrimeaRaisesLowCruiseAltitudes) {
    // One record from below 1,500 m and one from above it are needed to see both the raise and the
    // untouched value. A record at exactly 1,500 could show neither, hence the strict comparisons.
    const LoadoutRecord* low = nullptr;
    const LoadoutRecord* high = nullptr;
    std::vector<double> saved;  // the shared table as it was, for the tests after this one
    for (LoadoutRecord* const* record = ActiveLoadoutTable().Records(); *record; ++record) {
        saved.push_back((*record)->cruiseAltitude);
        if (!low && (*record)->cruiseAltitude < 1500.0) low = *record;
        if (!high && (*record)->cruiseAltitude > 1500.0) high = *record;
    }
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    const double highBefore = high->cruiseAltitude;
    WriteWorld("Test", "Crimea", {{10000, 40000}, {40000, 40000}});
    WriteDb("Crimea\n[Towns]\n10 Sudak\n10 Feodosiya\n[Schedule]\n10622 10\n[OOB]\n=I_JG54=\n[Planes]\n1 YAK_1B\n"
            "[Operations]\n");
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(low->cruiseAltitude, 1500.0);
    EXPECT_EQ(high->cruiseAltitude, highBefore);
    EXPECT_EQ(TestPlane("IL_2M")->cruiseAltitude, 800.0) << "only the active table";
    // The reader changes the loadout records in place. They are put back by index, which works
    // because saved was filled in the order of Records().
    for (std::size_t i = 0; i < saved.size(); ++i) ActiveLoadoutTable().Records()[i]->cruiseAltitude = saved[i];
}

TEST_F(WarDatabaseTest, DeadAcesByTheBeginningOfTheirNames) {
    // An ace is dead when a line of the file begins with his whole name: "Ivanov" begins with
    // "Ivan". The added Pyotr matches no line and shows that the others in the list stay alive.
    dir.Write("Camp/DeadAces.dat", "Hans von Testmann\r\nIvanov\r\n");
    WriteDb(Replaced(kArdennesDb, "YAK_1B IL_2M 3GvIAP Ivan\n", "YAK_1B IL_2M 3GvIAP Ivan\nYAK_1B IL_2M 3GvIAP Pyotr\n"));
    ASSERT_EQ(Read(), 1);
    ASSERT_EQ(context->aceCount, 3);
    EXPECT_FALSE(context->aces[0].alive) << "a longer dead name begins with his";
    EXPECT_FALSE(context->aces[1].alive);
    EXPECT_TRUE(context->aces[2].alive);
}

TEST_F(WarDatabaseTest, SectionLineForms) {
    std::string db = kArdennesDb;
    // A skill line that stops after its Veteran number keeps what it read.
    db = Replaced(db, "Blue:A30,V31,N32\n", "Blue:A40,V41;N42\n");
    // Optional sections left out.
    db = Replaced(db, "[Squadrons]\nI_JG54 BF_109F4\nskin: summer_jg54 winter_jg54\n3GvIAP yak_1b\nskin: red_3gv\n"
                      "175ShAP IL_2M\n", "");
    db = Replaced(db, "[Links]\noRuAttackSoft oRuBombTown 1 oRuPatrol 0\noDePatrol oDeBombTown 0 oDeFreeHunt 1\n", "");
    WriteDb(db);
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(context->squadCount, 0);
    EXPECT_EQ(context->linkCount, 0);
    EXPECT_EQ(context->blueSkill[0], 40);
    EXPECT_EQ(context->blueSkill[1], 41);
    EXPECT_EQ(context->blueSkill[2], 25) << "the 1941 default stays";
    EXPECT_EQ(Log().find("Blue skill set"), std::string::npos);
    EXPECT_EQ(context->aceCount, 2);
}

TEST_F(WarDatabaseTest, OnlyNinetyNineLinksAreKept) {
    // With 121 valid lines, numbers 0 to 98 are kept. A surplus line is still written to slot 99
    // without being counted, and the next one overwrites it, so the array needs room for at least
    // 100 links.
    std::string links;
    for (int i = 0; i < 120; ++i) links += "oRuAttackSoft oRuBombTown 1 oRuPatrol 0\n";
    links += "oDePatrol oDeBombTown 0 oDeFreeHunt 1\n";
    WriteDb(Replaced(kArdennesDb, "oRuAttackSoft oRuBombTown 1 oRuPatrol 0\noDePatrol oDeBombTown 0 oDeFreeHunt 1\n",
                     links));
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(context->linkCount, 99);
    EXPECT_EQ(context->links[99].opCode, 47) << "the last line went into the slot after the kept ones";

    // The bad line has a flag of 2 where 0 or 1 is expected, and it stands far behind the 99th
    // link. Reaching the limit must not end the checking.
    WriteDb(Replaced(kArdennesDb, "oDePatrol oDeBombTown 0 oDeFreeHunt 1\n",
                     links + "oDePatrol oDeBombTown 2 oDeFreeHunt 1\n"));
    UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "") << "lines past the 99th are still checked";
}

TEST_F(WarDatabaseTest, ASecondReadKeepsTheRegistryAndPlacesThePlayerAgain) {
    WriteDb(kArdennesDb);
    ASSERT_EQ(Read(), 1);
    const std::vector<std::string> first = SquadNames();
    GetSquadWing(2, "I_JG54");
    GetSquadWing(2, "I_JG54");
    // Wings is left filled on purpose, and SquadronNumber now differs from the first read. The
    // wing name at the end must follow the new number, not the position that the first read and
    // the two calls above left behind.
    NewContext();
    SquadronNumber = 1;
    WriteDb(Replaced(kArdennesDb, "=I_JG54= =II_JG54=", "=I_JG54= =III_JG54= =II_JG54="));
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(SquadNames(), first) << "no built-in squads enter a filled registry";
    EXPECT_STREQ(TestWing(2, "I_JG54"), "I_JG5410");
}

TEST_F(WarDatabaseTest, ADatabaseEndingEarlyStopsWithTheMissingHeader) {
    // The cases grow by one section at a time and stop at the next required header; the optional
    // sections are not asked for. Gouvy is there from the [OOB] case on because the 10 points take
    // Bastogne: without a second town side 1 would have none, and the read would return 0 before
    // it came to that header.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Error - mapname was expected\n"},
        {"Ardennes\n", "Error - [Towns] header was expected\n"},
        {"Ardennes\n[Towns]\n10 Bastogne\n", "Error - [Schedule] header was expected\n"},
        {"Ardennes\n[Towns]\n10 Bastogne\n10 Gouvy\n[Schedule]\n10622 10\n", "Error - [OOB] header was expected\n"},
        {"Ardennes\n[Towns]\n10 Bastogne\n10 Gouvy\n[Schedule]\n10622 10\n[OOB]\n",
         "Error - [Planes] header was expected\n"},
        {"Ardennes\n[Towns]\n10 Bastogne\n10 Gouvy\n[Schedule]\n10622 10\n[OOB]\n=I_JG54=\n[Planes]\n1 YAK_1B\n",
         "Error - [Operations] header was expected\n"},
    };
    for (const auto& c : cases) {
        WriteDb(c.text);
        UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "") << c.message;
        EXPECT_TRUE(EndsWith(ErrorLog(), c.message)) << ErrorLog();
    }
}

// Every fatal message of the reader: the standard database with one change.
TEST_F(WarDatabaseTest, MalformedDatabasesStopWithTheirMessages) {
    // Valid apart from its length: 26 characters of operation and 240 spaces. The line brings its
    // own newline, so the expected message ends with two.
    const std::string longLine = "oDeBombTown - VVS 4Y LW 4F" + std::string(240, ' ') + "\n";
    std::string tooManyTowns, tooManySquadrons, tooManyPlanes, tooManyAces;
    // The loops go one past the limits of 299 towns, 100 squadrons, 100 planes and 50 aces, so the
    // added lines break the limit without help from those already in the database.
    for (int i = 0; i < 300; ++i) tooManyTowns += "10 Gouvy\n";
    for (int i = 0; i < 101; ++i) tooManySquadrons += "I_JG54 BF_109F4\n";
    for (int i = 0; i < 101; ++i) tooManyPlanes += "1 YAK_1B\n";
    for (int i = 0; i < 51; ++i) tooManyAces += "YAK_1B IL_2M 3GvIAP Ivan\n";
    // A message that ends with two newlines quotes the whole line, one with a single newline just
    // a word or a fixed text. The cases also fix the order of checks: "skin: a b" after a finished
    // skin line is taken as a squadron, and its plane "a" is reported before the unit "skin:". The
    // date 10621 is refused for being too early, not for its place, since schedule lines may go
    // back in time. A group holds ten elements; the eleventh is written as 2Y so that the message
    // shows which one was refused.
    const struct {
        const char* from;
        std::string to;
        std::string message;  // the error log ends with it
    } cases[] = {
        {"Ardennes\n", "ardennes\n", "Error - mapname was expected\n"},
        {"[Towns]\n", "[Places]\n", "Error - [Towns] header was expected\n"},
        {"10 Bastogne\n", "x Bastogne\n", "Cannot parse x Bastogne\n\n"},
        {"10 Bastogne\n", "10\n", "Cannot parse 10\n\n"},
        {"10 Bastogne\n", "0 Bastogne\n", "Wrong town value: 0 Bastogne\n\n"},
        {"40 Gouvy\n", "101 Gouvy\n", "Wrong town value: 101 Gouvy\n\n"},
        {"10 Bastogne\n", "10 bastogne\n", "Cannot find town bastogne\n"},
        {"10 Bastogne\n", "10 Vielsalm\n", "Cannot find town Vielsalm\n"},  // a key without a position
        {"10 Bastogne\n", "10 Orel\n", "Cannot find town Orel\n"},
        {"10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", "", "No towns found\n"},
        {"40 Gouvy\n", tooManyTowns, "Error - more than 299 towns\n"},
        {"[Schedule]\n", "[Schedle]\n", "Error - [Schedule] header was expected\n"},
        {"10623 10\n", "10623\n", "Cannot parse point 10623\n\n"},
        {"10623 10\n", "10621 10\n", "Wrong date: 10621 10\n\n"},
        {"10623 10\n", "50815 10\n", "Wrong date: 50815 10\n\n"},
        {"10623 10\n", "10623 2001\n", "Wrong daily points: 10623 2001\n\n"},
        {"10623 10\n", "10623 -2001\n", "Wrong daily points: 10623 -2001\n\n"},
        {"10622 25 3\n", "10622 0 3\n", "Cannot assign any towns to Germans, 0 points\n"},
        {"[OOB]\n", "[Squadrons]\n", "Error - [OOB] header was expected\n"},
        {"[Planes]\n", "[Stock]\n", "Error - [Planes] header was expected\n"},
        {"[Operations]\n", "[Operatio]\n", "Error - [Operations] header was expected\n"},
        // [Squadrons]
        {"skin: red_3gv\n", "skin:\n", "Cannot parse squadron skin descriptionskin:\n\n"},
        {"175ShAP IL_2M\n", "175ShAP\n", "Cannot parse squad description175ShAP\n\n"},
        {"175ShAP IL_2M\n", "175ShAP IL_2\n", "Cannot find plane IL_2\n"},
        {"175ShAP IL_2M\n", "II_JG77 BF_109F4\n", "Cannot find squad II_JG77\n"},
        {"175ShAP IL_2M\n", "I_JG54 YAK_1B\n", "Cannot find squad I_JG54\n"},  // a side 1 plane
        {"I_JG54 BF_109F4\nskin: summer_jg54", "skin: BF_109F4\nskin: summer_jg54", "Cannot find squad skin:\n"},
        {"skin: red_3gv\n", "skin: red_3gv\nskin: a b\n", "Cannot find plane a\n"},
        {"175ShAP IL_2M\n", std::string(80, 'S') + " IL_2M\n",
         "Cannot parse squad description" + std::string(80, 'S') + " IL_2M\n\n"},
        {"175ShAP IL_2M\n", tooManySquadrons, "Error - more than 100 squadrons\n"},
        // [Planes]
        {"10 YAK_1B\n", "10\n", "Cannot parse plane description 10\n\n"},
        {"10 YAK_1B\n", "10 YAK_9\n", "Cannot find plane YAK_9\n"},
        {"10 YAK_1B\n8 BF_109F4 bf_skin\n4 JU_87D3 ju_summer ju_winter\n", "", "No planes found\n"},
        {"10 YAK_1B\n", "10 YAK_1B " + std::string(256, 's') + "\n",
         "Cannot parse plane description 10 YAK_1B " + std::string(256, 's') + "\n\n"},
        {"10 YAK_1B\n", tooManyPlanes, "Error - more than 100 planes\n"},
        // [Skill] of one line takes the [Aces] header as its second line
        {"Red:A5,V15,N25\n", "", "Error - [Operations] header was expected\n"},
        // [Aces]
        {"skin: ace_summer\n", "skin:\n", "Cannot parse skin descriptionskin:\n\n"},
        {"YAK_1B IL_2M 3GvIAP Ivan\n", "YAK_1B IL_2M 3GvIAP\n", "Cannot parse ace descriptionYAK_1B IL_2M 3GvIAP\n\n"},
        {"YAK_1B IL_2M 3GvIAP Ivan\n", "YAK_1B IL_2 3GvIAP Ivan\n", "Cannot find plane IL_2\n"},
        {"YAK_1B IL_2M 3GvIAP Ivan\n", "YAK_1 IL_2M 3GvIAP Ivan\n", "Cannot find plane YAK_1\n"},
        {"YAK_1B IL_2M 3GvIAP Ivan\n", "YAK_1B IL_2M I_JG54 Ivan\n", "Cannot find squad I_JG54\n"},
        {"YAK_1B IL_2M 3GvIAP Ivan\n", tooManyAces, "Error - more than 50 aces\n"},
        // [Links]
        {"oDePatrol oDeBombTown 0 oDeFreeHunt 1\n", "oDePatrol oDeBombTown 0 oDeFreeHunt\n",
         "Cannot parse link descriptionoDePatrol oDeBombTown 0 oDeFreeHunt\n\n"},
        {"oDePatrol oDeBombTown 0 oDeFreeHunt 1\n", "oDePatrol oDeBombTown 2 oDeFreeHunt 1\n",
         "Cannot parse link descriptionoDePatrol oDeBombTown 2 oDeFreeHunt 1\n\n"},
        {"oDePatrol oDeBombTown 0 oDeFreeHunt 1\n", "oDePatrol oDeBombCity 0 oDeFreeHunt 1\n",
         "Cannot parse link descriptionoDePatrol oDeBombCity 0 oDeFreeHunt 1\n\n"},
        // [Operations]
        {"[Operations]\n", "[Operations] <<Missing.DB\n", "Error - can't open Qarn\\Missing.DB\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSofts 10622 VVS 4Y LW 4F\n",
         "Operation code not valid oRuAttackSofts\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VV 4Y LW 4F\n",
         "Invalid param VV, VVS expected\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 4 Y LW 4F\n", "Invalid VVS element: 4\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS Y LW 4F\n", "Invalid VVS element: Y\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 40Y LW 4F\n",
         "Invalid VVS element number: 40Y\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS -1Y LW 4F\n",
         "Invalid VVS element number: -1Y\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 2Y 4y LW 4F\n",
         "Invalid VVS element code: y"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 4Y 2F 4F\n",
         "Invalid param 4F, LW expected\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 4Y LW 4F 4\n", "Invalid LW element: 4\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 4Y LW 4F LW\n",
         "Invalid LW element: LW\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 4Y LW 41F\n",
         "Invalid LW element number: 41F\n"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 4Y LW 4hB\n",
         "Invalid LW element code: hB"},
        {"oRuAttackSoft 10622:11231 VVS 4Y 2F LW 4F 2B\n", "oRuAttackSoft 10622 VVS 1Y 1Y 1Y 1Y 1Y 1Y 1Y 1Y 1Y 1Y 2Y LW\n",
         "Too many VVS elements: 2Y\n"},
        {"oDeBombTown - VVS 4F 6hB LW 2U\n", longLine, "Operation line too long: " + longLine + "\n"},
        {"Ardennes\n", "Ardennes:" + std::string(250, 'P') + "\n",
         "Error - name too long: Qarn\\" + std::string(250, 'P') + "Red.mis\n"},
        // Names that would leave the data folder.
        {"Ardennes\n", "Ardennes:..\\Other\n", "Refused file name ..\\Other: "},
        {"[Operations]\n", "[Operations] <<..\\..\\Other.DB\n", "Refused file name ..\\..\\Other.DB: "},
        {"[Operations]\n", "[Operations] <<C:\\Other.DB\n", "Refused file name C:\\Other.DB: "},
    };
    for (const auto& c : cases) {
        WriteDb(Replaced(kArdennesDb, c.from, c.to));
        UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "") << c.message;
        const std::string log = ErrorLog();
        // A refused file name is followed by further text in the log, so its message is searched
        // for instead of being compared with the end.
        if (c.message.rfind("Refused", 0) == 0) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        } else {
            EXPECT_TRUE(EndsWith(log, c.message)) << "expected: " << c.message << "\nlog: " << log;
        }
    }
}

TEST_F(WarDatabaseTest, AMissingDatabaseOrPlayerSquadStops) {
    UX7_EXPECT_EXIT(Read(0, 0, "Missing"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ErrorLog(), "Error - can't open Qarn\\Missing.DB\n");

    WriteDb(kArdennesDb);
    // The database is valid here and does not contain this unit, so the failure comes from the
    // player's squadron alone.
    std::snprintf(UnitName, sizeof UnitName, "II_JG99");
    UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(EndsWith(ErrorLog(), "II_JG99 - PlayerWing not found\n"));
}

// Three days of 1,500 points make one condensed day of 4,500, which the
// reader takes although an uncondensed day may not hold more than 2,000.
TEST_F(WarDatabaseTest, ACondensedDatabaseIsReadInstead) {
    Settings.CondensingFactor = 2;
    // The days 10623 to 10625 are joined under their last date, 3 x 1,500 = 4,500. The first day
    // keeps its own line, so 25 points still give side 2 one town, and the next date is 10625
    // instead of 10623.
    WriteDb(Replaced(kArdennesDb, "10622 25 3\n10623 10\n10701 5 12\n",
                     "10622 25 3\n10623 1500\n10624 1500\n10625 1500 4\n10626 10\n"));
    ASSERT_EQ(Read(), 1);
    EXPECT_NE(ReadLf("Qarn/Condensed.DB").find("[Schedule]\n10622 25\n10625 4500\n10626 10\n[OOB]\n"),
              std::string::npos);
    EXPECT_EQ(context->sorties, 1) << "a condensed schedule has no sorties";
    EXPECT_EQ(context->blueTownCount, 1);
    EXPECT_EQ(context->nextDate, 10625);
    EXPECT_STREQ(context->redMisPath, "Qarn\\TestRed.mis") << "the map missions are the database's own";

    // One point over the daily limit, in a line that condensing could have merged with others. The
    // message quotes it as written in the database, so the limit is applied before the days are
    // joined.
    WriteDb(Replaced(kArdennesDb, "10623 10\n", "10623 2001\n"));
    UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(EndsWith(ErrorLog(), "Wrong daily points: 10623 2001\n\n")) << "the original lines are checked";
}

}  // namespace
