/*
 * Runs the Pacific campaign database reader on one standard database text, often with a passage
 * replaced, and inspects the campaign context, the wings, the world and the logs that result. A
 * test writes the text with WriteDb and calls ReadPacific; tables of cases take a new context for
 * each row, because a read fills the context it is given. Accepted input is judged by the fields
 * it leaves, fatal input by exit code 1 and the error log. The log and Wings outlive a context, so
 * tests note the log's length or clear the wings where leftovers would count.
 */
#include "fixtures/PacificDatabaseFixture.h"
#include "fixtures/TextEnds.h"

#include "qarn/database/PacificDatabase.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/maps/PacificSites.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "DeathTests.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Sites and planes are compared by address: a town points to the Position inside the map's own
// site table, so the same lookup here must give the same object. The map name must be a known one,
// because the result of FindPacificMap is used at once.
const MapSite* Site(const char* map, const char* name) { return FindSite(FindPacificMap(map)->sites, name); }

const LoadoutRecord* Plane(const char* key) { return PlaneRecordOrStop(key); }

TEST_F(PacificDatabaseTest, ReadsEverySectionOfADatabase) {
    WriteDb(kMidwayDb);
    ASSERT_EQ(ReadPacific(), 1);

    EXPECT_STREQ(context->mapName, "Midway");
    EXPECT_EQ(context->townTable, FindPacificMap("Midway")->sites);
    EXPECT_EQ(context->enemyNation, NationNo::Japan) << "a player of side 1 fights Japan";
    EXPECT_STREQ(context->secondDbName, "Midway2") << "the campaign after the arrow";
    EXPECT_STREQ(context->redMisPath, "Qarn\\TestRed.mis");
    EXPECT_STREQ(context->blueMisPath, "Qarn\\TestBlue.mis");
    EXPECT_STREQ(context->frontMisPath, "Qarn\\TestFront.mis");
    EXPECT_STREQ(context->topoMisPath, "Qarn\\TestTopo.mis");

    ASSERT_EQ(context->townCount, 4);
    const char* const sites[] = {"Sea", "Sea1", "Midway", "Sea3"};
    const int32_t values[] = {10, 20, 5, 30};
    // Side 2 has the 25 points of the first schedule line and pays for sites in file order: Sea
    // costs 10 and leaves 15, Sea1 costs 20 and is too dear. Buying ends there, so Midway stays
    // with side 1 although its 5 points could be paid.
    const int32_t sides[] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(context->towns[i].position, &Site("Midway", sites[i])->Position) << sites[i];
        EXPECT_EQ(context->towns[i].points, values[i]);
        EXPECT_EQ(context->towns[i].side, sides[i]) << "25 points: Sea (15 left), not Sea1, so not Midway either";
    }
    // The record after the last town has a null position, which lets a loop over the towns stop
    // without the count.
    EXPECT_EQ(context->towns[4].position, nullptr);
    EXPECT_EQ(context->blueTownCount, 1);
    EXPECT_EQ(context->redTownCount, 3);

    // The standard schedule has lines for 20604, 20605 and 20610. Without a date argument the read
    // takes the first as the current date and the second as the next one.
    EXPECT_EQ(context->date, 20604) << "a new campaign starts on the first schedule date";
    EXPECT_EQ(context->nextDate, 20605);
    EXPECT_EQ(context->lastScheduleDate, 20610);
    EXPECT_EQ(context->sorties, 3);
    EXPECT_EQ(context->blueSkill[0], 30);
    EXPECT_EQ(context->redSkill[2], 25);

    ASSERT_EQ(context->squadCount, 2);
    EXPECT_STREQ(context->squads[0].name, "USN_VF_3A");
    EXPECT_EQ(context->squads[0].planeClass, Plane("F4F4"));
    EXPECT_STREQ(context->squads[0].skin, "blue_3a");
    EXPECT_STREQ(context->squads[0].skin2, "grey_3a");
    EXPECT_EQ(context->squads[1].planeClass, Plane("A6M2")) << "plane keys in any letter case";
    ASSERT_EQ(context->planeStockCount, 3);
    // A stock line with one skin word, such as 8 A6M2 zero_skin, uses it as the second skin too;
    // with two words the second one is taken.
    EXPECT_STREQ(context->planeStock[1].name2, "zero_skin");
    EXPECT_STREQ(context->planeStock[2].name2, "sbd_winter");
    ASSERT_EQ(context->aceCount, 2);
    EXPECT_STREQ(context->aces[0].name, "Saburo Test");
    EXPECT_EQ(context->aces[0].planeClass2, Plane("B5N2"));
    EXPECT_STREQ(context->aces[0].skin2, "ace_skin");
    EXPECT_STREQ(context->aces[1].squad, "USN_VF_3A");

    ASSERT_EQ(context->linkCount, 2);
    EXPECT_EQ(context->links[0].opCode, 235);
    EXPECT_EQ(context->links[0].next1, 244);
    EXPECT_EQ(context->links[0].next2, -1) << "an unknown follower is kept";
    EXPECT_EQ(context->links[0].flag1, 1);
    EXPECT_EQ(context->links[1].next2, 214);

    ASSERT_EQ(context->operationCount, 3) << "the carrier line and the 1943 line are skipped";
    const OperationRecord& defend = context->operations[0];
    // A record made directly from a line keeps the line end in its text.
    EXPECT_STREQ(defend.text, "oUsDefendCarrier 20601:21231:A USN 4F 2nF IJN 6F 3N\n");
    EXPECT_EQ(defend.opCode, 244);
    EXPECT_EQ(defend.red.side, 1);
    ASSERT_EQ(defend.red.count, 2);
    // An element is a number followed by a word: 2nF gives number 2 and kind 12.
    EXPECT_EQ(defend.red.kind[1], 12);
    EXPECT_EQ(defend.red.number[1], 2);
    EXPECT_EQ(defend.red.naval, 1) << "an nF element";
    EXPECT_EQ(defend.blue.side, 2);
    ASSERT_EQ(defend.blue.count, 2);
    EXPECT_EQ(defend.blue.kind[1], 3);
    EXPECT_EQ(defend.blue.naval, 1) << "an N element";
    EXPECT_EQ(context->operations[1].opCode, 93);
    EXPECT_EQ(context->operations[1].blue.count, 0);
    EXPECT_EQ(context->operations[2].opCode, 80) << "the European landing is accepted";
    EXPECT_EQ(context->operations[2].blue.kind[0], 28);
    // The slot is usually the objective's code less 4, so 244 sets slot 240. The two landing
    // objectives are crossed: oUsDDay has code 80 but slot 75, and slot 76 belongs to oUsDDayPara
    // with code 79.
    EXPECT_EQ(context->opAvailable[244 - 4], 1);
    EXPECT_EQ(context->opAvailable[75], 1) << "oUsDDay's slot";
    // Flags are 0 or 1, so their sum counts the objectives present, here 244 and 80.
    int present = 0;
    for (uint8_t flag : context->opAvailable) present += flag;
    EXPECT_EQ(present, 2) << "the transfer flags nothing";

    EXPECT_EQ(SquadList(),
              "IJN_C_Akagi_FS IJN_C_Akagi_FS_VB ja01 USMC_VMF_221z USN_VB_3B USN_VF_3A usa01 gb01");
    for (int32_t i = 0; i < Wings.Count(); ++i) {
        EXPECT_EQ(Wings.At(i).usedWings, std::string(Wings.At(i).name) == "USN_VF_3A" ? 0 : 4) << Wings.At(i).name;
    }
    EXPECT_EQ(Wings.At(0).kind, 5);
    EXPECT_EQ(Wings.At(0).nation, 13);
    EXPECT_EQ(Wings.At(2).nation, 1) << "ja01";

    ASSERT_NE(context->world, nullptr);
    EXPECT_STREQ(context->world->MapName, "Midway");
    EXPECT_NE(context->targetStats, nullptr);

    const std::string log = Log();
    // The beginning and the end of the log are pinned, and the lines between them are left open.
    // Reordering the reader's steps changes the beginning, so it shows up here.
    const std::string expected =
        "Midway -> Midway2\n"
        "ReadDB sorties:3\n"
        "TestWing(f,s): USN_VF_3A 0 00\n"
        "TestWing(f,s): USN_VF_3A 0 00\n"
        "TestWing(f,s): IJN_C_Akagi_FS 4 10\n"
        "Blue skill set: 30 31 32\n"
        "Red skill set: 5 15 25\n"
        "TestWing(f,s): IJN_C_Akagi_FS 4 10\n"
        "TestWing(f,s): USN_VF_3A 0 00\n";
    EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
    EXPECT_TRUE(EndsWith(log, "\n2\n")) << log;
}

TEST_F(PacificDatabaseTest, HeaderLines) {
    // The first header names this database after its colon. The mission files then take their base
    // from it, giving Qarn\GuadalBaseRed.mis instead of Qarn\TestRed.mis.
    WriteMidway("GuadalBase");
    const std::string body = std::string(kMidwayDb).substr(std::string(kMidwayDb).find('\n') + 1);
    const struct {
        const char* header;
        const char* towns;  // sites of the header's map
        const char* map;
        const char* base;  // of the map missions
        const char* successor;
        const char* logged;  // after the header line
    } cases[] = {
        {"Midway:GuadalBase", nullptr, "Midway", "GuadalBase", "", "Inherits GuadalBase\n"},
        {"Iwo and more words", "10 Front\n20 Beach\n5 Sea1\n30 Sea2\n", "Iwo", "Test", "", ""},
        {"Midway ->  Next", nullptr, "Midway", "Test", "Next", ""},
        {"Midway->Next and more", nullptr, "Midway", "Test", "Next", ""},
        {"Midway ->", nullptr, "Midway", "Test", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        std::string text = c.header + std::string("\n") + body;
        // Sites are looked up in the table of the header's map, so a case for another map brings
        // four site names of its own.
        if (c.towns) text = Replaced(text, "10 Sea\n20 Sea1\n5 Midway\n30 Sea3\n", c.towns);
        WriteDb(text);
        NewContext();
        context->side = 1;
        // A leftover name proves that the reader empties the successor when the header has no
        // arrow or nothing after it; in an empty context an untouched field would pass as well.
        std::snprintf(context->secondDbName, sizeof context->secondDbName, "stale");
        // The log grows from case to case, so each one looks only at what its own read adds. Where
        // no further text is expected, the comparison ends with the header line.
        const std::size_t logged = Log().size();
        ASSERT_EQ(ReadPacific(), 1);
        EXPECT_STREQ(context->mapName, c.map);
        EXPECT_EQ(context->redMisPath, std::string("Qarn\\") + c.base + "Red.mis");
        EXPECT_EQ(context->topoMisPath, std::string("Qarn\\") + c.base + "Topo.mis");
        EXPECT_STREQ(context->secondDbName, c.successor);
        EXPECT_EQ(Log().substr(logged, std::string(c.header).size() + 1 + std::string(c.logged).size()),
                  c.header + std::string("\n") + c.logged);
    }
}

// In these cases the map changes the enemy of side 2, from the United States to Australia, but not
// that of side 1.
TEST_F(PacificDatabaseTest, EnemyNationBySideAndMap) {
    const struct {
        int32_t side;
        const char* map;
        const char* towns;
        int32_t enemy;
    } cases[] = {
        {1, "Midway", nullptr, NationNo::Japan},
        {2, "Midway", nullptr, NationNo::UnitedStates},
        {2, "NewGuinea", "10 Buna\n20 Soputa\n5 Kokoda\n30 Moresby\n", NationNo::Australia},
        {1, "NewGuinea", "10 Buna\n20 Soputa\n5 Kokoda\n30 Moresby\n", NationNo::Japan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        std::string text = Replaced(kMidwayDb, "Midway -> Midway2", c.map);
        if (c.towns) text = Replaced(text, "10 Sea\n20 Sea1\n5 Midway\n30 Sea3\n", c.towns);
        WriteDb(text);
        NewContext();
        context->side = c.side;
        ASSERT_EQ(ReadPacific(), 1);
        EXPECT_EQ(context->enemyNation, c.enemy);
    }
}

// A schedule line holds a date, points and optionally sorties. The line of the campaign date gives
// the sorties, and the next later line gives the next date, or 0 when there is none. With lines
// for 20601, 20604 and 20610 and the date 20604, that makes 5 sorties and 20610 as the next date.
TEST_F(PacificDatabaseTest, ScheduleRules) {
    const struct {
        const char* why;
        std::string schedule;
        // The argument of ReadPacific; 0 starts a new campaign, which takes its date from the
        // first line.
        CampaignDate date;
        CampaignDate currentDate;
        CampaignDate nextDate;
        // A matching line without a sorties number means 1. Without a matching line the field
        // keeps its earlier value, 0 in a new context. The limit of 8 has no counterpart below
        // zero, so -3 stays -3.
        int32_t sorties;
    } cases[] = {
        {"a new campaign: the first line's date and sorties", "20604 25 3\n20605 10\n", 0, 20604, 20605, 3},
        {"date and points only: one sortie", "20604 25\n20605 10 4\n", 0, 20604, 20605, 1},
        {"sorties above 8 are 8", "20604 25 12\n", 0, 20604, 0, 8},
        {"negative sorties are kept", "20604 25 -3\n", 0, 20604, 0, -3},
        {"the line of the campaign date", "20601 25 2\n20604 0 5\n20610 1 7\n", 20604, 20604, 20610, 5},
        {"no line on the date: sorties as they were", "20601 25 2\n20610 1 7\n", 20604, 20604, 20610, 0},
        {"date 0 is a date", "0 25 2\n20610 1 7\n", 20604, 20604, 20610, 0},
        {"the last date accepted", "20604 25\n51001 -2000 2\n", 0, 20604, 51001, 1},
        {"a first line dated 0 starts a new campaign on 0", "0 25 6\n20601 10\n", 0, 0, 20601, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteDb(Replaced(kMidwayDb, "20604 25 3\n20605 10\n20610 -5 12\n", c.schedule));
        NewContext();
        context->side = 1;
        ASSERT_EQ(ReadPacific(c.date), 1);
        EXPECT_EQ(context->date, c.currentDate);
        EXPECT_EQ(context->nextDate, c.nextDate);
        EXPECT_EQ(context->sorties, c.sorties);
    }
}

// The due points and the mission balance form one sum, from which side 2 buys sites in file order
// until one costs too much. 25 points and a balance of 10 make 35: Sea, Sea1 and Midway use up 10,
// 20 and 5, and Sea3 remains with side 1.
TEST_F(PacificDatabaseTest, SitesGoToSide2WhileItsPointsPay) {
    const struct {
        const char* why;
        const char* schedule;
        int32_t adjustment;
        // Two lines of the same date both count: 40 and -10 leave 30, which pays for Sea and Sea1
        // exactly.
        std::vector<int32_t> sides;  // of Sea 10, Sea1 20, Midway 5, Sea3 30
    } cases[] = {
        {"25 points: the cheaper third site stays with side 1", "20604 25\n", 0, {2, 1, 1, 1}},
        {"the first line's points count in a new campaign", "20604 30\n", 0, {2, 2, 1, 1}},
        {"the mission balance is added", "20604 25\n", 10, {2, 2, 2, 1}},
        {"later lines do not count", "20604 10\n20605 60\n", 0, {2, 1, 1, 1}},
        {"negative points give sites back", "20604 40\n20604 -10\n", 0, {2, 2, 1, 1}},
        {"every site", "20604 65\n", 0, {2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteDb(Replaced(kMidwayDb, "20604 25 3\n20605 10\n20610 -5 12\n", c.schedule));
        NewContext();
        context->side = 1;
        // The loss is ignored because the last case leaves side 1 without a site, which could
        // otherwise end the read with 0.
        ASSERT_EQ(ReadPacific(0, c.adjustment, true), 1);
        std::vector<int32_t> sides;
        for (int32_t i = 0; i < context->townCount; ++i) sides.push_back(context->towns[i].side);
        EXPECT_EQ(sides, c.sides);
    }
}

// With 0 points side 2 holds no site; with 65, the sum of 10, 20, 5 and 30, it holds all four and
// side 1 has none. The first loses the war for a Japanese player and the second for a US player,
// while a British player on side 1 goes on.
TEST_F(PacificDatabaseTest, APlayerWithoutSitesHasLostTheWar) {
    const struct {
        const char* why;
        int32_t nation;
        const char* schedule;
        bool ignoreLoss;
        int32_t result;
        const char* logged;
    } cases[] = {
        {"Japan holds nothing: a Japanese player", NationNo::Japan, "20604 0\n20610 5\n", false, 0,
         "No Japanese cites left\n"},
        {"Japan holds nothing: a US player goes on", NationNo::UnitedStates, "20604 0\n20610 5\n", false, 1, nullptr},
        {"a Japanese player who ignores the loss", NationNo::Japan, "20604 0\n20610 5\n", true, 1, nullptr},
        {"the Allies hold nothing: a US player", NationNo::UnitedStates, "20604 65\n20610 5\n", false, 0,
         "No Allied cites left\n"},
        {"the Allies hold nothing: a British player goes on", NationNo::GreatBritain, "20604 65\n20610 5\n", false, 1,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteDb(Replaced(kMidwayDb, "20604 25 3\n20605 10\n20610 -5 12\n", c.schedule));
        NewContext();
        // Wings is global and may still be filled from the previous case. Clearing it makes a
        // count of 0 after a lost war prove that the read stopped before loading wings.
        Wings.Clear();
        Nation = c.nation;
        context->side = c.nation == NationNo::Japan ? 2 : 1;
        std::snprintf(UnitName, sizeof UnitName, "%s", c.nation == NationNo::Japan ? "ja01" : "USN_VF_3A");
        const std::size_t logged = Log().size();
        EXPECT_EQ(ReadPacific(0, 0, c.ignoreLoss), c.result);
        if (c.result == 0) {
            // The next date is 0 after a lost war although the schedule has a later line for
            // 20610.
            EXPECT_EQ(context->nextDate, 0);
            EXPECT_TRUE(EndsWith(Log(), c.logged)) << Log().substr(logged);
            EXPECT_EQ(context->world, nullptr) << "nothing more is read";
            EXPECT_EQ(Wings.Count(), 0);
        } else {
            EXPECT_EQ(context->nextDate, 20610);
            EXPECT_NE(context->world, nullptr);
        }
    }
}

// Headers are compared by a beginning whose length differs from section to section: [OOB] and
// [OOrder of battle] share no more than [OO, while [Operation] is too short for [Operations].
// Letter case counts.
TEST_F(PacificDatabaseTest, HeadersByTheirBeginnings) {
    const struct {
        const char* from;
        const char* to;
        // A [Squadrons] header that is not recognised passes for an absent section. The reader
        // then looks for [Planes] in the same line, so the message names that header.
        int32_t squads;  // -1: the read stops
        const char* message;
    } cases[] = {
        {"[Towns]\n", "[TownList]\n", 2, nullptr},
        {"[Schedule]\n", "[Schedules]\n", 2, nullptr},
        {"[OOB]\n", "[OOrder of battle]\n", 2, nullptr},
        {"[Planes]\n", "[Plane stock]\n", 2, nullptr},
        {"[Squadrons]\n", "[Squadron]\n", -1, "Error - [Planes] header was expected\n"},
        {"[Squadrons]\n", "[squadrons]\n", -1, "Error - [Planes] header was expected\n"},
        {"[Operations]\n", "[Operations]  \n", 2, nullptr},
        {"[Operations]\n", "[Operation]\n", -1, "Error - [Operations] header was expected\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        WriteDb(Replaced(kMidwayDb, c.from, c.to));
        NewContext();
        context->side = 1;
        if (c.squads < 0) {
            UX7_EXPECT_EXIT(ReadPacific(), ::testing::ExitedWithCode(1), "");
            EXPECT_TRUE(EndsWith(ErrorLog(), c.message)) << ErrorLog();
        } else {
            ASSERT_EQ(ReadPacific(), 1);
            EXPECT_EQ(context->squadCount, c.squads);
        }
    }
}

// Every fatal message of the reader's own sections: the standard database
// with one change.
TEST_F(PacificDatabaseTest, MalformedDatabasesStopWithTheirMessages) {
    // These lines replace the last town, so with the three before it the list has 303 entries.
    // Naming a site repeatedly is accepted; what stops the read is the limit of 299.
    std::string tooManySites;
    for (int i = 0; i < 300; ++i) tooManySites += "10 Sea3\n";
    // Several rows sit just beyond a limit: town values 0 and 101, points of 2001 and -2001, and
    // the date 51002, while ScheduleRules still reads 51001.
    const struct {
        const char* from;
        // Some replacements show how names are looked up. Site names count letter case and belong
        // to one map. IJN_C_Akagi_FS loads with a6m2 but is not found with F4F4, so the plane
        // takes part in the search for the squadron.
        std::string to;
        // A message that quotes a line of the file ends with two line ends, because the quoted
        // line brings its own.
        std::string message;  // the error log ends with it
    } cases[] = {
        {"Midway -> Midway2\n", "midway\n", "Error - mapname was expected\n"},
        {"Midway -> Midway2\n", "Kursk\n", "Error - mapname was expected\n"},
        {"[Towns]\n", "[Sites]\n", "Error - [Towns] header was expected\n"},
        {"10 Sea\n", "Sea\n", "Cannot parse Sea\n\n"},
        {"10 Sea\n", "0 Sea\n", "Wrong town value: 0 Sea\n\n"},
        {"10 Sea\n", "101 Sea\n", "Wrong town value: 101 Sea\n\n"},
        {"10 Sea\n", "10 sea\n", "Cannot find town sea\n"},
        {"10 Sea\n", "10 Henderson\n", "Cannot find town Henderson\n"},  // a site of Guadal
        {"10 Sea\n20 Sea1\n5 Midway\n30 Sea3\n", "", "No towns found\n"},
        {"30 Sea3\n", tooManySites, "Error - more than 299 towns\n"},
        {"[Schedule]\n", "[Plan]\n", "Error - [Schedule] header was expected\n"},
        {"20605 10\n", "20605\n", "Cannot parse point 20605\n\n"},
        {"20605 10\n", "-1 10\n", "Wrong date: -1 10\n\n"},
        {"20605 10\n", "51002 10\n", "Wrong date: 51002 10\n\n"},
        {"20605 10\n", "20605 2001\n", "Wrong daily points: 20605 2001\n\n"},
        {"20605 10\n", "20605 -2001\n", "Wrong daily points: 20605 -2001\n\n"},
        {"[OOB]\n", "[Squadrons]\n", "Error - [OOB] header was expected\n"},
        {"=USN_VF_3A= =USN_VB_3B=\n", std::string(10000, '='), "Error - [OOB] longer than 9999 characters\n"},
        {"Midway -> Midway2\n", "Midway -> " + std::string(256, 'N') + "\n",
         "Error - name too long: Midway -> " + std::string(256, 'N') + "\n\n"},
        {"Midway -> Midway2\n", "Midway:" + std::string(250, 'P') + "\n",
         "Error - name too long: Qarn\\" + std::string(250, 'P') + "Red.mis\n"},
        {"Midway -> Midway2\n", "Midway:..\\Other\n", "Refused file name ..\\Other: "},
        {"Midway -> Midway2\n", "Midway -> ..\\..\\Other\n", "Refused file name ..\\..\\Other: "},
        // The sections Europe shares.
        {"skin: blue_3a grey_3a\n", "skin:\n", "Cannot parse squadron skin descriptionskin:\n\n"},
        {"IJN_C_Akagi_FS a6m2\n", "IJN_C_Akagi_FS\n", "Cannot parse squad descriptionIJN_C_Akagi_FS\n\n"},
        {"IJN_C_Akagi_FS a6m2\n", "IJN_C_Akagi_FS A6M9\n", "Cannot find plane A6M9\n"},
        {"IJN_C_Akagi_FS a6m2\n", "IJN_C_Kaga_FS A6M2\n", "Cannot find squad IJN_C_Kaga_FS\n"},
        {"IJN_C_Akagi_FS a6m2\n", "IJN_C_Akagi_FS F4F4\n", "Cannot find squad IJN_C_Akagi_FS\n"},
        // A first skin line is a squadron line, and so is a second skin line.
        {"USN_VF_3A F4F4\n", "skin: F4F4\nUSN_VF_3A F4F4\n", "Cannot find squad skin:\n"},
        {"skin: blue_3a grey_3a\n", "skin: blue_3a\nskin: a b\n", "Cannot find plane a\n"},
        {"10 F4F4\n", "10\n", "Cannot parse plane description 10\n\n"},
        {"10 F4F4\n", "10 F4F9\n", "Cannot find plane F4F9\n"},
        {"10 F4F4\n8 A6M2 zero_skin\n4 SBD3 sbd_summer sbd_winter\n", "", "No planes found\n"},
        {"[Planes]\n", "[Stock]\n", "Error - [Planes] header was expected\n"},
        {"Red:A5,V15,N25\n", "", "Error - [Operations] header was expected\n"},
        {"skin: ace_skin\n", "skin:\n", "Cannot parse skin descriptionskin:\n\n"},
        {"F4F4 SBD3 USN_VF_3A John Doe\n", "F4F4 SBD3 USN_VF_3A\n", "Cannot parse ace descriptionF4F4 SBD3 USN_VF_3A\n\n"},
        {"F4F4 SBD3 USN_VF_3A John Doe\n", "F4F4 SBD9 USN_VF_3A John\n", "Cannot find plane SBD9\n"},
        {"F4F4 SBD3 USN_VF_3A John Doe\n", "F4F4 SBD3 USN_VF_4A John\n", "Cannot find squad USN_VF_4A\n"},
        {"oJpPatrol oJpFreeHunt 0 oJpScramble 1\n", "oJpPatrol oJpFreeHunt 0 oJpScramble\n",
         "Cannot parse link descriptionoJpPatrol oJpFreeHunt 0 oJpScramble\n\n"},
        {"oJpPatrol oJpFreeHunt 0 oJpScramble 1\n", "oJpPatrolX oJpFreeHunt 0 oJpScramble 1\n",
         "Cannot parse link descriptionoJpPatrolX oJpFreeHunt 0 oJpScramble 1\n\n"},
        {"oJpPatrol oJpFreeHunt 0 oJpScramble 1\n", "oRuPatrol oJpFreeHunt 0 oJpScramble 1\n",
         "Cannot parse link descriptionoRuPatrol oJpFreeHunt 0 oJpScramble 1\n\n"},
        {"oJpPatrol oJpFreeHunt 0 oJpScramble 1\n", "oJpPatrol oJpFreeHunt 0 oJpScramble 2\n",
         "Cannot parse link descriptionoJpPatrol oJpFreeHunt 0 oJpScramble 2\n\n"},
    };
    for (const auto& c : cases) {
        WriteDb(Replaced(kMidwayDb, c.from, c.to));
        NewContext();
        context->side = 1;
        UX7_EXPECT_EXIT(ReadPacific(), ::testing::ExitedWithCode(1), "") << c.message;
        const std::string log = ErrorLog();
        // The text that follows a refusal is left open, so the message is searched for in the log
        // instead of being compared with its end.
        if (c.message.rfind("Refused", 0) == 0) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        } else {
            EXPECT_TRUE(EndsWith(log, c.message)) << "expected: " << c.message << "\nlog: " << log;
        }
    }
}

// The last argument is the bare database name; the folder and the extension are added to it. The
// error log is compared whole, so nothing else may stand in it.
TEST_F(PacificDatabaseTest, AMissingDatabaseNamesThePathGiven) {
    UX7_EXPECT_EXIT(ReadPacific(0, 0, false, false, true, "Missing"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ErrorLog(), "Error - can't open Qarn\\Missing.DB\n");
}

// Four lines are changed in one read, since none affects another. Words after a squadron's plane
// are ignored, and a stock line may end in a blank.
TEST_F(PacificDatabaseTest, SectionLineForms) {
    WriteDb(Replaced(Replaced(Replaced(kMidwayDb, "USN_VF_3A F4F4\nskin: blue_3a grey_3a\n",
                                       "USN_VF_3A F4F4 more words\nskin: one\n"),
                              "10 F4F4\n", "10 F4F4 \n"),
                     "Blue:A30,V31,N32\n", "Blue:A1,V2\n"));
    ASSERT_EQ(ReadPacific(), 1);
    EXPECT_EQ(context->squadCount, 2);
    EXPECT_STREQ(context->squads[0].skin, "one") << "one skin word is both";
    EXPECT_STREQ(context->squads[0].skin2, "one");
    EXPECT_STREQ(context->planeStock[0].name1, "") << "no skin words: empty skins";
    EXPECT_EQ(context->blueSkill[0], 20) << "a skill line of two numbers sets nothing (the date's default stays)";
    EXPECT_EQ(context->blueSkill[1], 50);
}

// The 101 added links and the Japanese one make 102 lines. The count stops at 99, and further
// lines are read into the record at index 99, each over the one before it, so the array needs room
// for 100 records.
TEST_F(PacificDatabaseTest, OnlyNinetyNineLinksAreKept) {
    std::string links;
    for (int i = 0; i < 101; ++i) links += "oUsPatrol oUsFreeHunt 1 oUsPatrol 0\n";
    WriteDb(Replaced(kMidwayDb, "oUsAttackCarrier oUsDefendCarrier 1 oNoSuch 0\noJpPatrol oJpFreeHunt 0 oJpScramble 1\n",
                     links + "oJpPatrol oJpFreeHunt 0 oJpScramble 0\n"));
    ASSERT_EQ(ReadPacific(), 1);
    EXPECT_EQ(context->linkCount, 99);
    EXPECT_EQ(context->links[98].opCode, 146);
    EXPECT_EQ(context->links[99].opCode, 148) << "the last line went into the hundredth record";

    // This time the oUsAttackCarrier link stays in, so the line with the invalid flag 3 is the
    // 103rd. Being past the limit does not spare it the check.
    WriteDb(Replaced(kMidwayDb, "oJpPatrol oJpFreeHunt 0 oJpScramble 1\n", links + "oJpPatrol oJpFreeHunt 3 oJpScramble 0\n"));
    NewContext();
    context->side = 1;
    UX7_EXPECT_EXIT(ReadPacific(), ::testing::ExitedWithCode(1), "") << "lines past the 99th are still checked";
}

}  // namespace
