/*
 * Checks the table of built-in squads and the global registry Wings that is filled from it or from
 * dbWings.dat. RegisterBuiltinRegiments and ReadWings append records to Wings, and GetSquadWing,
 * GetOldWing and GetWing then take wings from those records. Skins in TheConf must be set before
 * the built-in rows are registered, since they decide which rows go in. Slot order matters
 * throughout, because the searches run forward and the expected slot numbers follow the order of
 * the table. Random draws are counted as well, since one draw more or less would shift what a
 * seeded generator gives later.
 */
#include "fixtures/VuskFixture.h"

#include "fixtures/RandomDraws.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/regiments/Regiments.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mp::Wings;

using RegimentsTest = VuskTest;

// Keeps slot order and duplicates, so the size of the result counts records and not distinct
// names.
std::vector<std::string> Names(int side) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Wings.Count(); ++i)
        if (Wings.At(i).side == side) names.emplace_back(Wings.At(i).name);
    return names;
}

// Gives the first slot at or after from that holds exactly this name, or -1. Passing the last hit
// plus one walks through repeated names.
int IndexOf(const char* name, int from = 0) {
    for (int32_t i = from; i < Wings.Count(); ++i)
        if (std::string(Wings.At(i).name) == name) return i;
    return -1;
}

// Only an exact word gives its own type. A miss gives wAll, so the result does not tell a misspelt
// word from "wAll" itself.
TEST(WingTypeCode, Words) {
    EXPECT_EQ(WingTypeCode("wAll"), wAll);
    EXPECT_EQ(WingTypeCode("wBomber"), wBomber);
    EXPECT_EQ(WingTypeCode("wAttack"), wAttack);
    EXPECT_EQ(WingTypeCode("wDBomber"), wDBomber);
    EXPECT_EQ(WingTypeCode("wFighter"), wFighter);
    EXPECT_EQ(WingTypeCode("wTransport"), wTransport);
    EXPECT_EQ(WingTypeCode("wfighter"), wAll) << "case counts";
    EXPECT_EQ(WingTypeCode("Fighter"), wAll);
}

// The table against its runs: sides, types and row counts, run by run.
TEST(RegimentTable, Runs) {
    ASSERT_EQ(kRegimentRowCount, 331);
    const struct {
        int side;
        int type;
        int rows;
        // Rows whose mark is not Named, which register without a skin naming them. They add up to
        // 1+34+19+8+77+24+2+1 = 166, the count DefaultRegistration expects.
        int selected;
    } runs[] = {
        {1, wFighter, 31, 0}, {1, wAttack, 19, 0},  {1, wBomber, 1, 0},   {1, wDBomber, 1, 0}, {1, wFighter, 1, 0},
        {1, wAll, 1, 1},      {2, wFighter, 49, 34}, {2, wBomber, 19, 19}, {2, wDBomber, 15, 8}, {2, wFighter, 4, 0},
        {1, wFighter, 79, 77}, {1, wBomber, 108, 24}, {2, wAll, 2, 2},    {1, wAll, 1, 1},
    };
    // Runs on from one run to the next, so the runs must cover the table end to end. The check
    // after the loops catches a total that falls short.
    int row = 0;
    for (const auto& run : runs) {
        int taken = 0;
        for (int i = 0; i < run.rows; ++i, ++row) {
            // Stops the test before it reads past the table, should the runs add up to too many
            // rows.
            ASSERT_LT(row, kRegimentRowCount);
            EXPECT_EQ(kRegimentRows[row].side, run.side) << kRegimentRows[row].name;
            EXPECT_EQ(kRegimentRows[row].wingType, run.type) << kRegimentRows[row].name;
            taken += kRegimentRows[row].mark != RegimentMark::Named;
        }
        EXPECT_EQ(taken, run.selected) << "run ending at row " << row;
    }
    EXPECT_EQ(row, 331);
}

// The slots follow from the selected counts in Runs: r01 takes slot 0, the next 34+19+8 = 61 rows
// take slots 1 to 61, then 77+24 = 101 rows take 62 to 162, and three wAll rows end the list at
// 165.
TEST_F(RegimentsTest, DefaultRegistration) {
    RegisterBuiltinRegiments();
    ASSERT_EQ(Wings.Count(), 166);
    EXPECT_EQ(Names(1).size(), 103u);
    EXPECT_EQ(Names(2).size(), 63u);
    EXPECT_STREQ(Wings.At(0).name, "r01");
    EXPECT_STREQ(Wings.At(1).name, "I_JG1") << "then the taken rows of runs 7 to 9";
    EXPECT_STREQ(Wings.At(61).name, "IV_LG1");
    EXPECT_EQ(Wings.At(61).kind, wDBomber);
    EXPECT_STREQ(Wings.At(62).name, "15AF_31FG_307FS") << "then runs 11 and 12";
    EXPECT_STREQ(Wings.At(163).name, "g01");
    EXPECT_STREQ(Wings.At(164).name, "ja01");
    EXPECT_STREQ(Wings.At(165).name, "usa01");
    EXPECT_EQ(IndexOf("I_JG2") >= 0, true) << "taken although only longer entries name it";
    EXPECT_EQ(IndexOf("5_JG5"), -1);
    EXPECT_EQ(IndexOf("15AF_332FG_301FS"), -1);
    EXPECT_EQ(IndexOf("3IAK"), -1);
    int repeated = 0;
    for (int i = IndexOf("B_8AF_493BG_863BS"); i >= 0; i = IndexOf("B_8AF_493BG_863BS", i + 1)) ++repeated;
    EXPECT_EQ(repeated, 4) << "each repeated row is a squad of its own";
}

// A skin adds a row only where side and name both match, and it adds every such row: 3IAK gives
// one record and 34BAP two, so 166 becomes 169.
TEST_F(RegimentsTest, SkinsAddRows) {
    TheConf.RedSquadAtt = "3IAK";
    TheConf.BlueSquadEsc = "3IAK";       // a skin of the other side registers nothing
    TheConf.RedSquadEscC = "34BAP";      // a bomber row and a dive-bomber row
    TheConf.RedSquadGen = "116IAP";      // general skins are never compared
    TheConf.BlueSquadGen = "5_JG5";
    TheConf.BlueSquadPatC = "5_JG5_x";   // no such row
    TheConf.BlueSquadAtt = "I_JG1";      // taken anyway: added once
    RegisterBuiltinRegiments();
    EXPECT_EQ(Wings.Count(), 169);
    EXPECT_STREQ(Wings.At(0).name, "3IAK") << "in its place in the table, before r01";
    EXPECT_EQ(Wings.At(0).side, 1);
    EXPECT_STREQ(Wings.At(1).name, "34BAP");
    EXPECT_EQ(Wings.At(1).kind, wBomber);
    EXPECT_STREQ(Wings.At(2).name, "34BAP");
    EXPECT_EQ(Wings.At(2).kind, wDBomber);
    EXPECT_STREQ(Wings.At(3).name, "r01");
    EXPECT_EQ(IndexOf("116IAP"), -1);
    EXPECT_EQ(IndexOf("5_JG5"), -1);
    // The three added records move I_JG1 from slot 1 to slot 4, so a search from 5 would find only
    // a second copy.
    EXPECT_EQ(IndexOf("I_JG1", 5), -1) << "I_JG1 once";
}

// A wing's name is the squad's name and two digits that count in fours: wing 4 ends in 10 and wing
// 15 in 33. GetSquadWing leaves the cursor on the squad it took from, and GetOldWing goes on from
// there.
TEST_F(RegimentsTest, SquadWingsAndTheCursor) {
    RegisterBuiltinRegiments();
    EXPECT_EQ(testdraws::DrawsMadeBy(9, [] { EXPECT_STREQ(mp::GetSquadWing(1, "usa01"), "usa0100"); }), 0);
    EXPECT_EQ(testdraws::DrawsMadeBy(9, [] { EXPECT_STREQ(mp::GetOldWing(1, wFighter), "usa0101"); }), 0)
        << "the cursor's wAll squad serves every type";
    EXPECT_EQ(mp::GetSquadWing(2, "usa01"), nullptr) << "the side counts";
    EXPECT_EQ(mp::GetSquadWing(1, "USA01"), nullptr) << "the name's case counts";

    std::vector<std::string> wings;
    for (int i = 0; i < 17; ++i) {
        const char* wing = mp::GetSquadWing(2, "I_JG1");
        wings.push_back(wing ? wing : "none");
    }
    EXPECT_EQ(wings[4], "I_JG110");
    EXPECT_EQ(wings[15], "I_JG133");
    EXPECT_EQ(wings[16], "none") << "a squad gives sixteen wings";

    // Frees the wings and puts the cursor back to 0 but keeps the records, as the count of 166
    // below shows.
    Wings.ResetUsage();
    EXPECT_EQ(Wings.Cursor(), 0);
    EXPECT_STREQ(mp::GetSquadWing(2, "I_JG1"), "I_JG100") << "all wings free again";
    EXPECT_EQ(Wings.Count(), 166);
}

TEST_F(RegimentsTest, TwoSquadsOfOneName) {
    TheConf.RedSquadAtt = "34BAP";
    RegisterBuiltinRegiments();
    // Uses up the sixteen wings of the first 34BAP record. The cursor stays on it until the next
    // request finds it full and moves to the second.
    for (int i = 0; i < 16; ++i) mp::GetSquadWing(1, "34BAP");
    EXPECT_EQ(Wings.At(Wings.Cursor()).kind, wBomber) << "the bomber record first";
    EXPECT_STREQ(mp::GetSquadWing(1, "34BAP"), "34BAP00") << "then the dive-bomber record, from its first wing";
    EXPECT_EQ(Wings.At(Wings.Cursor()).kind, wDBomber);
}

TEST_F(RegimentsTest, RandomWingDraws) {
    RegisterBuiltinRegiments();
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_STREQ(mp::GetWing(1, wTransport), "r0100"); }), 0)
        << "no squad of the exact type: no draw, the search starts at slot 0";

    // Counts records of exactly this type. The wAll squads g01 and ja01 could serve a fighter
    // request too, but they are not among the 34 the draw chooses from.
    const int fighters = Wings.CountSquads(2, wFighter);
    ASSERT_EQ(fighters, 34);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Without this, a squad already drawn for an earlier seed would give its next wing, and
        // the name would not end in 00.
        Wings.ResetUsage();
        const int d = testdraws::FirstDraw(seed) % fighters;
        const int slot = Wings.SquadIndex(2, wFighter, d);
        const std::string expected = std::string(Wings.At(slot).name) + "00";
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { EXPECT_EQ(mp::GetWing(2, wFighter), expected); }), 1);
        EXPECT_EQ(Wings.Cursor(), slot);
    }
}

TEST_F(RegimentsTest, OldWingFallsBackToADraw) {
    TheConf.BlueSquadAtt = "I_StG2";
    RegisterBuiltinRegiments();
    // Puts the cursor on I_StG2, where the search of GetOldWing then sets out.
    EXPECT_STREQ(mp::GetSquadWing(2, TheConf.BlueSquadAtt.c_str()), "I_StG200");
    // The dive-bomber squad does not serve a bomber request; the next bomber
    // or wAll squad of the side after it does, without a draw.
    EXPECT_EQ(testdraws::DrawsMadeBy(4, [] { EXPECT_STREQ(mp::GetOldWing(2, wBomber), "g0100"); }), 0);

    // A squad with no further wings: GetOldWing draws through GetWing.
    for (int i = 1; i < 16; ++i) mp::GetOldWing(2, wBomber);
    // The wing taken above and the fifteen of the loop make up g01's sixteen.
    const int g01 = IndexOf("g01");
    ASSERT_EQ(Wings.At(g01).usedWings, 16);
    const int ja01 = IndexOf("ja01");
    EXPECT_EQ(testdraws::DrawsMadeBy(4, [&] { mp::GetOldWing(2, wBomber); }), 0) << "ja01 after it still serves";
    // ja01 gave its first wing in the check above, so fifteen more fill it. Only usa01, of the
    // other side, follows it, which leaves the next request nothing but a draw.
    for (int i = 0; i < 15; ++i) mp::GetOldWing(2, wBomber);
    ASSERT_EQ(Wings.At(ja01).usedWings, 16);
    EXPECT_EQ(testdraws::DrawsMadeBy(4, [&] { mp::GetOldWing(2, wBomber); }), 1) << "nothing after the cursor";
}

TEST_F(RegimentsTest, GetWingDoesNotWrap) {
    ASSERT_TRUE(Wings.Add(std::make_unique<SquadRecord>("early", wBomber, 1)));
    ASSERT_TRUE(Wings.Add(std::make_unique<SquadRecord>("late", wBomber, 1)));
    // Fills slot 1, "late", and leaves "early" at slot 0 free.
    for (int i = 0; i < 16; ++i) Wings.GiveWing(1);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // With two squads to choose from, an odd draw picks "late" and an even one "early".
        const bool second = testdraws::FirstDraw(seed) % 2 == 1;
        // ResetUsage would free "late" as well. Without any reset, "early" could run out of its
        // sixteen wings within the twenty seeds.
        Wings.At(0).usedWings = 0;
        CrtSrand(seed);
        const char* wing = mp::GetWing(1, wBomber);
        if (second) {
            EXPECT_EQ(wing, nullptr) << "the chosen squad is full and none follows: none, though 'early' has wings";
        } else {
            ASSERT_NE(wing, nullptr);
            EXPECT_EQ(std::string(wing).substr(0, 5), "early");
        }
    }
    EXPECT_EQ(mp::GetWing(2, wBomber), nullptr) << "no squad of the side";
}

// The result is true only when squads of both sides were read. Records read before a false result
// stay in the registry, as the one-sided case with its count of 1 shows.
TEST_F(RegimentsTest, WingsFile) {
    const struct {
        const char* text;
        bool result;
        int count;
        const char* why;
    } cases[] = {
        {"Red r99 wFighter\nBlue b99 wBomber\n", true, 2, "both sides"},
        {"Allies a1 wFighter extra words\nAxis x1 whatever\n", true, 2, "words after the third are ignored"},
        {"Red r99 wFighter\n", false, 1, "one side only"},
        {"", false, 0, "no line"},
        {"red r1 wFighter\nRed r2\nnoise\nBlue b1 wBomber\nRed r3 wFighter\n", true, 2,
         "a side word in other case, and lines of fewer than three words, are passed over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // ReadWings adds to what the registry holds, so each case needs an empty one for its
        // count.
        Wings.Clear();
        dir.Write("dbWings.dat", c.text);
        EXPECT_EQ(ReadWings("dbWings.dat"), c.result);
        EXPECT_EQ(Wings.Count(), c.count);
    }
    Wings.Clear();
    EXPECT_FALSE(ReadWings("missing.dat"));
    EXPECT_EQ(Wings.Count(), 0);

    dir.Write("dbWings.dat", "Axis x1 whatever\nRed " + std::string(32, 'n') + " wFighter\nRed " +
                                 std::string(31, 'n') + " wFighter\n");
    EXPECT_TRUE(ReadWings("dbWings.dat"));
    ASSERT_EQ(Wings.Count(), 2) << "a name over 31 characters is passed over";
    EXPECT_EQ(Wings.At(0).kind, wAll) << "an unknown type word gives wAll";
    EXPECT_EQ(std::string(Wings.At(1).name), std::string(31, 'n'));
}

// A squad name holding "]" or "(" could name no wing that reads back from
// the mission file and the server's log, nor one holding "captured" a wing
// whose kills and losses the log gives: the line is passed over with a word
// in the run log, and the other lines count as ever.
TEST_F(RegimentsTest, SquadNamesThatNoWingCouldCarry) {
    dir.Write("dbWings.dat",
              "Red r(1) wFighter\nBlue Bad]Name wFighter\nRed r[2 wFighter\nBlue b)3 wBomber\n"
              "Blue JG_captured wFighter\nRed Captured wFighter\n");
    EXPECT_TRUE(ReadWings("dbWings.dat"));
    ASSERT_EQ(Wings.Count(), 3);
    EXPECT_STREQ(Wings.At(0).name, "r[2");
    EXPECT_STREQ(Wings.At(1).name, "b)3");
    EXPECT_STREQ(Wings.At(2).name, "Captured") << "the log's word is in small letters";
    EXPECT_EQ(Log(),
              "Wings.dat: squad name r(1) cannot name a wing, passed over\n"
              "Wings.dat: squad name Bad]Name cannot name a wing, passed over\n"
              "Wings.dat: squad name JG_captured cannot name a wing, passed over\n");
}

// A false result does not undo the read: r99 keeps slot 0 and the 166 built-in records follow it,
// which makes 167.
TEST_F(RegimentsTest, OneSidedWingsFileThenBuiltinRows) {
    dir.Write("dbWings.dat", "Red r99 wFighter\n");
    if (!ReadWings("dbWings.dat")) RegisterBuiltinRegiments();
    EXPECT_EQ(Wings.Count(), 167);
    EXPECT_STREQ(Wings.At(0).name, "r99");
    EXPECT_STREQ(Wings.At(1).name, "r01");
}

TEST_F(RegimentsTest, FullRegistryEndsTheRun) {
    std::string text;
    // The lines b0 to r299 fill the 300 places, and the one for b300 ends the run.
    for (int i = 0; i < 301; ++i) text += (i % 2 ? "Red r" : "Blue b") + std::to_string(i) + " wFighter\n";
    dir.Write("dbWings.dat", text);
    UX7_EXPECT_EXIT(ReadWings("dbWings.dat"), ExitCode(-8), "");
    EXPECT_EQ(Log(), "Maximum 300 squads allowed\n");
}

}  // namespace
