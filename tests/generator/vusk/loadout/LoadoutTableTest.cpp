/*
 * Checks the plane loadout table from both of its sources, the rows built into the program and the
 * rows that a catalogue file puts in their place. The table is shared state behind
 * ActiveLoadoutTable: ReadPlaneCatalogue may replace its rows, FreeLoadoutTable empties it and
 * BuildEuropeLoadoutTable fills it with the built-in rows again, so what a test sees depends on
 * which of these ran last. Dates are whole numbers made of the years since 1940, the month and the
 * day, which lets them be compared as plain integers.
 */
#include "fixtures/VuskFixture.h"

#include "vusk/loadout/LoadoutTable.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

using namespace mp;

using LoadoutTableTest = VuskTest;

// A service month is given as year and month, and MonthDate turns it into the first day of that
// month: 4106 becomes 1, 06, 01, or 10601. The record holds both ends within 65 to 50806. So 4509,
// which would be 50901, comes out as 50806, and 4000, whose month is 0, comes out as 65.
TEST(VuskLoadoutRecord, ServiceMonths) {
    EXPECT_EQ(MonthDate(4106), 10601);
    EXPECT_EQ(MonthDate(4506), 50601);
    LoadoutRecord record(2, Fighter, "BF_109G6", 400.0, 5000.0, "default", 4106, 4509, 1);
    EXPECT_EQ(record.fromDate, 10601);
    EXPECT_EQ(record.toDate, 50806) << "kept within the calendar";
    LoadoutRecord early(1, Fighter, "I_16", 300.0, 1000.0, "default", 4000, 4105, 1);
    EXPECT_EQ(early.fromDate, 65);
    EXPECT_EQ(early.toDate, 10501);
}

// Both lookups compare the whole word, case included, and give 0 for a word they do not know. Two
// side words may share a code, as Allies and Red do.
TEST(LoadoutWords, ClassesAndSides) {
    EXPECT_EQ(PlaneClassCode("LBomber"), 1);
    EXPECT_EQ(PlaneClassCode("Fighter"), 7);
    EXPECT_EQ(PlaneClassCode("Reconplane"), 14);
    EXPECT_EQ(PlaneClassCode("CRecon"), 23);
    EXPECT_EQ(PlaneClassCode("HyFighter"), 25);
    EXPECT_EQ(PlaneClassCode("fighter"), 0) << "case counts";
    EXPECT_EQ(PlaneClassCode("Fighters"), 0) << "whole words";
    EXPECT_EQ(SideCodeOfName("Allies"), 1);
    EXPECT_EQ(SideCodeOfName("Red"), 1);
    EXPECT_EQ(SideCodeOfName("Axis"), 2);
    EXPECT_EQ(SideCodeOfName("Blue"), 2);
    EXPECT_EQ(SideCodeOfName("axis"), 0);
}

// The built-in rows against what is known of the table as a whole: 771 rows
// less the seven personal variants, which are not named.
TEST_F(LoadoutTableTest, BuiltinTable) {
    const LoadoutList& table = ActiveLoadoutTable();
    ASSERT_TRUE(BuiltinTableActive());
    ASSERT_EQ(table.size(), 764u);
    std::map<int32_t, int> sides, groups;
    std::set<std::string> keys;
    for (const LoadoutRecord* row : table) {
        ++sides[row->side];
        ++groups[row->group];
        keys.insert(row->planeKey);
        EXPECT_GE(row->fromDate, 65);
        EXPECT_LE(row->toDate, 50806);
        EXPECT_LE(row->planeKey.size(), LoadoutRecord::kMaxKey);
        EXPECT_LE(row->weaponsKey.size(), LoadoutRecord::kMaxKey);
    }
    // The two sides add up to the whole table, 535 + 229 = 764, so no row can carry another side
    // code.
    EXPECT_EQ(sides[1], 535) << "540 Red rows less five variants";
    EXPECT_EQ(sides[2], 229) << "231 Blue rows less two variants";
    EXPECT_EQ(keys.size(), 164u) << "171 keys less the variants' seven";

    int ju87 = 0, he111 = 0, tb3 = 0;
    for (const LoadoutRecord* row : table) {
        if (row->planeKey.compare(0, 5, "JU_87") == 0) ju87 += row->group == 2;
        if (row->planeKey.compare(0, 6, "HE_111") == 0) he111 += row->group == 5;
        if (row->planeKey == "TB_3_4M_17") tb3 += row->group == 8;
    }
    EXPECT_EQ(groups[2], 112);
    // With he111 and groups[5] both at 6, group 5 holds HE_111 rows and nothing else; the same
    // goes for TB_3_4M_17 and group 8 at 15. Group 2 gets no such match, as late UX_7 types may be
    // in it beside the JU_87 rows.
    EXPECT_EQ(he111, 6);
    EXPECT_EQ(groups[5], 6);
    EXPECT_EQ(tb3, 15);
    EXPECT_EQ(groups[8], 15);
    EXPECT_GT(ju87, 0);

    const LoadoutRecord& first = *table.front();
    EXPECT_EQ(first.side, 2);
    EXPECT_EQ(first.classCode, Reconplane);
    EXPECT_EQ(first.planeKey, "P_11C");
    EXPECT_EQ(first.speed, 200.0);
    EXPECT_EQ(first.altitude, 3000.0);
    EXPECT_EQ(first.fromDate, 10601);
    EXPECT_EQ(first.toDate, 30101);
    EXPECT_EQ(first.weaponsKey, "2puw125");
    EXPECT_EQ(first.group, 0);
    const LoadoutRecord& last = *table.back();
    EXPECT_EQ(last.planeKey, "B_25J1");
    EXPECT_EQ(last.weaponsKey, "8x100kg");
    EXPECT_EQ(last.side, 1);
    EXPECT_EQ(last.classCode, LBomber);
    EXPECT_EQ(last.speed, 300.0);
    EXPECT_EQ(last.altitude, 3000.0);
    EXPECT_EQ(last.fromDate, 10601);
    EXPECT_EQ(last.toDate, 30601);
    EXPECT_EQ(last.group, 0);
}

TEST_F(LoadoutTableTest, TellingRows) {
    const struct {
        int32_t side;
        int32_t classCode;
        const char* key;
        const char* weapons;
        double speed, altitude;
        CampaignDate from, to;
        int32_t group;
    } cases[] = {
        {1, Attack, "UX_7_1940Early", "8xRS82", 300, 300, 10601, 20101, 1},
        {1, HBomber, "TB_3_4M_17", "4fab1000", 180, 3000, 10601, 20101, 8},
        {2, DBomber, "JU_87B2", "1xSC250_4xSC50", 250, 5000, 10601, 20501, 2},
        {2, LBomber, "HE_111H2", "20xSC70", 250, 6000, 10601, 50601, 5},
        {1, Fighter, "SPITFIRE9C", "default", 400, 3000, 10601, 50601, 1},
        {2, Fighter, "BF_109G6", "default", 400, 5000, 30101, 50601, 1},
        {2, Fighter, "ME_262A1A", "default", 500, 3000, 40601, 50601, 1},
        {1, Propaganda, "U_2VS", "default", 250, 200, 10601, 50601, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const LoadoutRecord* found = nullptr;
        for (const LoadoutRecord* row : ActiveLoadoutTable()) {
            // A plane may have several rows, so key, class and weapons together pick the one
            // meant; the key alone could stop at another load.
            if (row->planeKey == c.key && row->classCode == c.classCode && row->weaponsKey == c.weapons) {
                found = row;
                break;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->side, c.side);
        EXPECT_EQ(found->speed, c.speed);
        EXPECT_EQ(found->altitude, c.altitude);
        EXPECT_EQ(found->fromDate, c.from);
        EXPECT_EQ(found->toDate, c.to);
        EXPECT_EQ(found->group, c.group);
    }
}

// The built-in figures keep every figure known of the whole table, with
// the seven personal variants (fighters of group 0) left out: speeds 180 to
// 500 and 300 in 363 rows, altitudes 100 to 7,000 m, first service months
// from June 1941 to April 1945, last from January 1942 to June 1945, and the
// groups by count and by key.
TEST_F(LoadoutTableTest, BuiltinFiguresKeepTheTablesFigures) {
    const LoadoutList& table = ActiveLoadoutTable();
    ASSERT_EQ(table.size(), 764u) << "every row's key has its figures";
    int speed300 = 0;
    double minSpeed = 1e9, maxSpeed = 0, minAltitude = 1e9, maxAltitude = 0;
    CampaignDate minFrom = 99999, maxFrom = 0, minTo = 99999, maxTo = 0;
    std::map<int32_t, int> groups;
    std::set<std::string> fighterKeys;
    // The fighter keys must be complete before the second pass, because the group goes by plane
    // and not by row: a key with one fighter row expects group 1 for its bomber rows too, even
    // where those stand earlier in the table.
    for (const LoadoutRecord* row : table) {
        if (row->classCode == Fighter || row->classCode == HFighter) fighterKeys.insert(row->planeKey);
    }
    for (const LoadoutRecord* row : table) {
        speed300 += row->speed == 300.0;
        minSpeed = std::min(minSpeed, row->speed);
        maxSpeed = std::max(maxSpeed, row->speed);
        minAltitude = std::min(minAltitude, row->altitude);
        maxAltitude = std::max(maxAltitude, row->altitude);
        minFrom = std::min(minFrom, row->fromDate);
        maxFrom = std::max(maxFrom, row->fromDate);
        minTo = std::min(minTo, row->toDate);
        maxTo = std::max(maxTo, row->toDate);
        EXPECT_LE(row->fromDate, row->toDate) << row->planeKey;
        ++groups[row->group];

        const std::string& key = row->planeKey;
        const bool stuka = key.compare(0, 5, "JU_87") == 0;
        const bool lateUx7 = key == "UX_7MEarly" || key == "UX_7MLate" || key == "UX_7Type3" ||
                             key == "UX_7Type3M" || key == "UX_7T";
        // Later lines overrule earlier ones, so their order matters. UX_7MLate gets 1 from its
        // prefix and then 2 as a late type; with those two lines swapped it would end at 1. A key
        // that meets no rule keeps 0.
        int32_t group = fighterKeys.count(key) ? 1 : 0;
        if (key.compare(0, 4, "UX_7") == 0) group = 1;
        if (stuka || lateUx7) group = 2;
        if (key.compare(0, 6, "HE_111") == 0) group = 5;
        if (key == "TB_3_4M_17") group = 8;
        EXPECT_EQ(row->group, group) << key << " " << row->weaponsKey;
        // A plane's rows share its figures.
        const LoadoutRecord* first = FindPlaneKeyNoCase(key.c_str());
        EXPECT_EQ(row->speed, first->speed) << key;
        EXPECT_EQ(row->altitude, first->altitude) << key;
        EXPECT_EQ(row->fromDate, first->fromDate) << key;
        EXPECT_EQ(row->toDate, first->toDate) << key;
    }
    EXPECT_EQ(speed300, 363);
    EXPECT_EQ(minSpeed, 180.0);
    EXPECT_EQ(maxSpeed, 500.0);
    EXPECT_EQ(minAltitude, 100.0);
    EXPECT_EQ(maxAltitude, 7000.0);
    EXPECT_EQ(minFrom, 10601);
    EXPECT_EQ(maxFrom, 50401);
    EXPECT_EQ(minTo, 20101);
    EXPECT_EQ(maxTo, 50601);
    // The five counts add up to the full table: 436 + 195 + 112 + 6 + 15 = 764. The size check
    // after them shows that no sixth group exists.
    EXPECT_EQ(groups[1], 436);
    EXPECT_EQ(groups[0], 195) << "202 less the seven variants";
    EXPECT_EQ(groups[2], 112);
    EXPECT_EQ(groups[5], 6);
    EXPECT_EQ(groups[8], 15);
    EXPECT_EQ(groups.size(), 5u);
}

TEST(PlaneCatalogue, LineValidity) {
    // Most of the refused lines change one thing in a valid line, so a failure points at one rule.
    // The values on both sides of a limit fix it exactly: speed 150 to 1000, altitude 50 to 10000,
    // group 0 to 10. A line feed at the end is accepted.
    const struct {
        const char* line;
        bool valid;
        const char* why;
    } cases[] = {
        {"Axis Fighter BF_109G6 400 5000 default 1", true, ""},
        {"Red CBomber RedCB1 150 50 torp 0", true, "lower bounds included"},
        {"Allies CRecon R1 1000 10000 default 10\n", true, "upper bounds included"},
        {"axis Fighter BF_109G6 400 5000 default 1", false, "side word in small letters"},
        {"Axis fighter BF_109G6 400 5000 default 1", false, "class word in small letters"},
        {"Axis Fighter BF_109G6 149 5000 default 1", false, "speed 149"},
        {"Axis Fighter BF_109G6 1001 5000 default 1", false, "speed 1001"},
        {"Axis Fighter BF_109G6 400 49 default 1", false, "altitude 49"},
        {"Axis Fighter BF_109G6 400 10001 default 1", false, "altitude 10001"},
        {"Axis Fighter BF_109G6 400 5000 default 11", false, "group 11"},
        {"Axis Fighter BF_109G6 400 5000 default -1", false, "group below 0"},
        {"Axis Fighter BF_109G6 400 5000 default", false, "six fields"},
        {"Axis Fighter BF_109G6 fast 5000 default 1", false, "speed not a number"},
        {"", false, "empty"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePlaneCatalogueLine(c.line) != nullptr, c.valid) << c.why;

    auto row = ParsePlaneCatalogueLine("Axis Fighter BF_109G6 400 5000 default 1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->side, 2);
    EXPECT_EQ(row->classCode, Fighter);
    EXPECT_EQ(row->speed, 400.0);
    EXPECT_EQ(row->altitude, 5000.0);
    EXPECT_EQ(row->group, 1);
    EXPECT_EQ(row->fromDate, 65) << "a catalogue row serves the whole calendar";
    EXPECT_EQ(row->toDate, 50806);

    // A key of 39 characters is the longest accepted. At 40 the whole line is refused; the key is
    // not cut to fit.
    const std::string longest = "Axis Fighter " + std::string(39, 'K') + " 400 5000 default 1";
    const std::string tooLong = "Axis Fighter " + std::string(40, 'K') + " 400 5000 default 1";
    EXPECT_NE(ParsePlaneCatalogueLine(longest.c_str()), nullptr);
    EXPECT_EQ(ParsePlaneCatalogueLine(tooLong.c_str()), nullptr) << "a key longer than its field is no valid line";
}

TEST_F(LoadoutTableTest, CatalogueReplacesTheTableOnce) {
    // The file is written as coralPlanes.dat and asked for in capitals, so finding it must not
    // depend on case. Two of its three lines are invalid and are dropped without giving up the
    // file, which leaves one row.
    dir.Write("coralPlanes.dat",
              "Allies CFighter RedCF1 400 3000 default 1\nnonsense\naxis Fighter X 400 5000 default 1\n");
    const LoadoutList& table = ReadPlaneCatalogue("CORALPLANES.DAT");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_FALSE(BuiltinTableActive());
    EXPECT_EQ(table[0]->planeKey, "RedCF1");

    // This catalogue is valid too and also has one row, so the size cannot tell the two files
    // apart; the key check after it does. The refused call still returns the active table.
    dir.Write("other.dat", "Axis CFighter BlueCF1 400 3000 default 1\n");
    EXPECT_EQ(ReadPlaneCatalogue("other.dat").size(), 1u) << "taken at most once per run";
    EXPECT_EQ(ActiveLoadoutTable()[0]->planeKey, "RedCF1");
}

TEST_F(LoadoutTableTest, CatalogueCases) {
    const struct {
        const char* file;  // null: no file
        std::size_t rows;
        bool builtin;
        const char* why;
    } cases[] = {
        {nullptr, 764, true, "no catalogue: the built-in table"},
        {"", 764, true, "an empty catalogue keeps the built-in table"},
        {"\n", 0, false, "one line, none valid: an empty table"},
        {"bad line\nAxis Bomber X 300 2000 b 1\n", 0, false, "no valid line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the built-in rows. Without this the last case would begin with the
        // empty table left by the one before it, and could pass without its file being read.
        BuildEuropeLoadoutTable();
        std::remove("Planes.dat");
        if (c.file) dir.Write("Planes.dat", c.file);
        // What counts is whether the file has a line, not whether the line is valid: an empty file
        // has none and changes nothing, while a lone line feed is one line and leaves 0 rows.
        EXPECT_EQ(ReadPlaneCatalogue("Planes.dat").size(), c.rows);
        EXPECT_EQ(BuiltinTableActive(), c.builtin);
    }
}

TEST_F(LoadoutTableTest, CountLinesInPieces) {
    // The count goes by pieces of at most 255 characters: 1 for the first line, 2 for the long one
    // (255, then 45 with the line end) and 1 for the last text, which has no line end. That makes
    // 4, so the result may exceed the number of lines.
    dir.Write("lines.txt", "a\n" + std::string(300, 'x') + "\nlast without end");
    std::FILE* file = std::fopen("lines.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CountLines(file), 4) << "a line over 255 characters counts twice";
    EXPECT_EQ(std::fgetc(file), 'a') << "rewound";
    std::fclose(file);
}

TEST_F(LoadoutTableTest, Finders) {
    dir.Write("Planes.dat",
              "Axis Fighter FW_190A8 400 5000 default 1\n"
              "Axis HFighter FW_190A8 420 6000 heavy 1\n"
              "Axis Reconplane FW_189A2 300 3000 default 0\n"
              "Allies Transport C_47 250 2000 default 0\n");
    const LoadoutList& table = ReadPlaneCatalogue("Planes.dat");
    ASSERT_EQ(table.size(), 4u);
    // Rows are compared by address. The search goes from the Fighter row to the HFighter row of
    // the same key, and where there is none it hands back the record it was given, so these
    // callers get a row either way.
    EXPECT_EQ(FindLoadoutByKey(table[0]), table[1]) << "the HFighter row of the key";
    EXPECT_EQ(FindLoadoutByKey(table[2]), table[2]) << "no HFighter row: the record itself";
    EXPECT_TRUE(IsReconLoadout("FW_189A2"));
    EXPECT_FALSE(IsReconLoadout("fw_189a2")) << "case counts";
    EXPECT_FALSE(IsReconLoadout("C_47"));
    EXPECT_TRUE(IsTransportLoadout("C_47"));
    EXPECT_FALSE(IsTransportLoadout("FW_189A2"));

    // Building the table after freeing it brings the built-in rows back, although a catalogue was
    // taken earlier in this test.
    FreeLoadoutTable();
    EXPECT_TRUE(ActiveLoadoutTable().empty());
    BuildEuropeLoadoutTable();
    EXPECT_TRUE(IsReconLoadout("P_11C")) << "built-in rows";
    EXPECT_TRUE(IsTransportLoadout("LI_2"));
    const LoadoutRecord* spitfire = nullptr;
    for (const LoadoutRecord* row : ActiveLoadoutTable())
        if (row->planeKey == "SPITFIRE9C") {
            spitfire = row;
            break;
        }
    ASSERT_NE(spitfire, nullptr);
    EXPECT_EQ(FindLoadoutByKey(spitfire), spitfire) << "the built-in table has no HFighter rows";
}

}  // namespace
