/*
 * Checks the searches that swap a given loadout record for another one of the same plane. Each row
 * of the case table names a theatre, a starting record, a finder and the random draws it needs;
 * the test selects the table, looks for a seed that yields those draws, runs the finder, and
 * compares both the returned record and the number of draws used. Smaller tests cover fighter
 * codes, a plane's side, lookup in any case and the stop on an unknown plane. The active table is
 * program-wide state, so the Theatres fixture puts the European one back after each test.
 */
#include "qarn/loadout/LoadoutFinders.h"

#include "fixtures/InWorkFolder.h"
#include "fixtures/QarnFixture.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Theatre { Europe, Pacific };

// The last two run the same function and differ only in the flag that skips the draw.
enum class Finder {
    Loadout32,
    Bomb,
    Target,
    TargetVariant,
    Loadout8,
    DropTank,
    Pick13,
    Torpedo,
    TorpedoAlways,
};

// A draw the case needs: the draw's value modulo 'modulus' is 'residue'.
struct Draw {
    // With modulus 3 and residue 0, draws such as 0, 3 or 6 fit.
    int modulus;
    int residue;
};

struct FinderCase {
    Theatre theatre;
    const char* plane;
    int32_t givenCode;  // the given record: the plane's first record of this code
    Finder finder;
    // Also handed to FindLoadout8, which falls back on the target search.
    int32_t kind;       // target kind of the target finders
    int32_t nation;     // nation of FindTargetLoadoutVariant
    std::vector<Draw> draws;
    int32_t code;       // the record returned ...
    const char* weapons;
    int32_t resultNation;
    // Checked because the generator is shared: one draw too many or too few would shift every
    // later random value.
    int drawsTaken;
    const char* why;
};

// Printed as its plane and reason (the default prints the bytes, pointers included).
void PrintTo(const FinderCase& c, std::ostream* out) { *out << c.plane << ": " << c.why; }

class Theatres : public ::testing::Test {
protected:
    void TearDown() override { SelectLoadoutTable(false); }
};

// Gives the first match in table order, or null; a null weapons key and a negative nation match
// anything.
const LoadoutRecord* FirstRecord(const char* plane, int32_t code, const char* weapons = nullptr,
                                 int32_t nation = -1) {
    for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
        const LoadoutRecord* r = *entry;
        if (std::strcmp(r->plane, plane) == 0 && r->code == code &&
            (!weapons || std::strcmp(r->weapons, weapons) == 0) &&
            (nation < 0 || r->nation == nation)) {
            return r;
        }
    }
    return nullptr;
}

// The first seed whose draws meet the wanted residues.
unsigned SeedFor(const std::vector<Draw>& draws) {
    // Tries seeds upward from 1 without a limit, so each residue must be reachable, that is, below
    // its modulus. An empty list accepts seed 1 at once. The draws are tested in order, each
    // continuing the sequence of the one before.
    for (unsigned seed = 1;; ++seed) {
        CrtSrand(seed);
        bool fits = true;
        // After a miss the && makes no further draws; the next seed restarts the sequence anyway.
        for (const Draw& draw : draws) fits = fits && CrtRand() % draw.modulus == draw.residue;
        if (fits) return seed;
    }
}

const LoadoutRecord* RunFinder(const FinderCase& c, const LoadoutRecord* given) {
    switch (c.finder) {
    case Finder::Loadout32: return FindLoadout32(given);
    case Finder::Bomb: return FindBombLoadout(given);
    // The cases expect code 29 for kinds 0 and 3, 27 for kind 1, 28 for kind 4 and 26 for kind 5.
    // Other kinds, and a plane without the wanted code, go on to the bomb search, and if that
    // fails too the given record comes back: FW_190D9 has no 27 and keeps its code 11.
    case Finder::Target: return FindTargetLoadout(given, c.kind);
    // The nation counts first: P_47D22 gives nation 4's 1x10006x45 here but nation 0's 1x1000 in
    // the plain search.
    case Finder::TargetVariant: return FindTargetLoadoutVariant(given, c.nation, c.kind);
    case Finder::Loadout8: return FindLoadout8(given, c.kind);
    case Finder::DropTank: return FindDropTankLoadout(given);
    // The first draw must be a multiple of 3, or the given record is kept. A second draw, taken
    // modulo the number of code-13 records, then picks one: remainder 1 of three gives
    // "kinderwud". A single candidate still costs that second draw, while a plane with none stops
    // after the first.
    case Finder::Pick13: return PickLoadout13(given);
    case Finder::Torpedo: return FindTorpedoLoadout(given, false);
    case Finder::TorpedoAlways: return FindTorpedoLoadout(given, true);
    }
    // Reached only for a value outside the enum; the null then fails the test's check of the
    // result.
    return nullptr;
}

const Theatre E = Theatre::Europe;
const Theatre P = Theatre::Pacific;

// A finder that has nothing better returns the record it was given, so many rows expect the
// starting code again. An empty draw list goes with a count of 0. A6M5C lists one draw but expects
// two, since any second value modulo one candidate is 0.
const FinderCase kFinderCases[] = {
    // Drop tanks change only a code-11 record, and only where the plane has code 12.
    {E, "BF_109G2", 11, Finder::DropTank, 0, 0, {}, 12, "R3-DROPTANK", 1, 0, "code 12 exists"},
    {E, "YAK_1", 11, Finder::DropTank, 0, 0, {}, 11, "default", 0, 0, "no code 12"},
    {E, "BF_109G2", 13, Finder::DropTank, 0, 0, {}, 13, "default", 1, 0, "not code 11"},
    {P, "F4F3", 11, Finder::DropTank, 0, 0, {}, 11, "default", 4, 0, "no code 12 in the Pacific"},

    // Target kinds on a plane with all four target codes.
    {E, "MIG_3EARLY", 11, Finder::Target, 1, 0, {}, 27, "6xRS-82", 0, 0, "armour"},
    {E, "MIG_3EARLY", 11, Finder::Target, 4, 0, {}, 28, "2xFAB-100", 0, 0, "bridges"},
    {E, "MIG_3EARLY", 11, Finder::Target, 0, 0, {}, 29, "4xFAB-50", 0, 0, "vehicles"},
    {E, "MIG_3EARLY", 11, Finder::Target, 3, 0, {}, 29, "4xFAB-50", 0, 0, "ground"},
    {E, "MIG_3EARLY", 11, Finder::Target, 5, 0, {}, 26, "2xFAB-100", 0, 0, "kind 5"},
    {E, "MIG_3EARLY", 11, Finder::Target, 2, 0, {}, 14, "4xAO-10", 0, 0, "bomb loads at once"},
    {E, "MIG_3EARLY", 11, Finder::Target, 6, 0, {}, 14, "4xAO-10", 0, 0, "unknown kind"},
    {E, "MIG_3EARLY", 11, Finder::Target, -1, 0, {}, 14, "4xAO-10", 0, 0, "negative kind"},
    {E, "JU_52_3MG4E", 30, Finder::Target, 0, 0, {}, 30, "18xPara", 1, 0, "nothing fits"},
    {E, "JU_52_3MG4E", 30, Finder::Target, 5, 0, {}, 30, "18xPara", 1, 0, "nothing fits"},
    {E, "JU_52_3MG4E", 30, Finder::Target, 2, 0, {}, 30, "18xPara", 1, 0, "nothing fits"},
    {E, "FW_190A9", 11, Finder::Target, 0, 0, {}, 29, "1sc500", 1, 0, "in the key's second run"},
    {E, "FW_190D9", 11, Finder::Target, 1, 0, {}, 11, "default", 1, 0, "code 29 alone"},
    {E, "P_47D22", 11, Finder::Target, 0, 0, {}, 29, "1x1000", 0, 0, "first run is nation 0"},
    {P, "P_40E", 11, Finder::Target, 0, 0, {}, 29, "500lb", 4, 0, "nation 4 before 11"},
    {P, "SBD3", 11, Finder::Target, 5, 0, {}, 26, "1x1600", 4, 0, "kind 5"},

    // The nation variant falls back to the search without the nation.
    {E, "P_47D22", 11, Finder::TargetVariant, 0, 4, {}, 29, "1x10006x45", 4, 0, "own nation"},
    {E, "MIG_3EARLY", 11, Finder::TargetVariant, 1, 9, {}, 27, "6xRS-82", 0, 0, "no such nation"},
    {E, "P_47D22", 11, Finder::TargetVariant, 2, 4, {}, 14, "1x1000", 0, 0, "kind 2: bomb loads"},
    {P, "P_40E", 11, Finder::TargetVariant, 0, 11, {}, 29, "500lb", 11, 0, "own nation"},
    {P, "F4F3", 33, Finder::TargetVariant, 3, 9, {}, 35, "2x100", 4, 0, "no code 29: bombs"},

    // Bomb loads: the earlier code wins wherever it stands in the table.
    {E, "BF_109G2", 11, Finder::Bomb, 0, 0, {}, 14, "R1-SC250", 1, 0, "14 before an earlier 15"},
    {E, "MIG_3UB", 11, Finder::Bomb, 0, 0, {}, 10, "6xRS-82", 0, 0, "the last choice"},
    {E, "BLENHEIM1", 20, Finder::Bomb, 0, 0, {}, 1, "4x250", 2, 0, "level bombs"},
    {P, "F4U1A", 33, Finder::Bomb, 0, 0, {}, 35, "2x500", 4, 0, "carrier bombs"},
    {P, "A6M2_21", 33, Finder::Bomb, 0, 0, {}, 35, "1x250", 13, 0, "carrier bombs"},
    {P, "P_40E", 11, Finder::Bomb, 0, 0, {}, 11, "default", 4, 0, "no bomb load"},

    {E, "JU_87B2", 6, Finder::Loadout32, 0, 0, {}, 32, "default", 1, 0, "guns only"},
    {E, "B_17G", 5, Finder::Loadout32, 0, 0, {}, 32, "none", 4, 0, "weapons none"},
    {E, "BF_109G2", 11, Finder::Loadout32, 0, 0, {}, 11, "default", 1, 0, "no code 32"},

    {E, "HE_111H6", 1, Finder::Loadout8, 3, 0, {}, 8, "4xSC500", 1, 0, "code 8"},
    {E, "HE_111H2", 1, Finder::Loadout8, 0, 0, {}, 8, "20xSC70", 1, 0, "nation 1 first"},
    {E, "JU_88A4", 20, Finder::Loadout8, 3, 0, {}, 1, "28xSC50", 1, 0, "no 8 or 29: bombs"},
    {P, "B_25J1", 1, Finder::Loadout8, 1, 0, {}, 27, "6x500lbs", 4, 0, "no 8: target"},

    // One case of three picks among the code-13 records with a second draw.
    {E,
     "LAGG_3SERIES29",
     11,
     Finder::Pick13,
     0,
     0,
     {{3, 0}, {3, 1}},
     13,
     "kinderwud",
     0,
     2,
     "second of three"},
    {E,
     "LAGG_3SERIES29",
     11,
     Finder::Pick13,
     0,
     0,
     {{3, 0}, {3, 2}},
     13,
     "8xRS82",
     0,
     2,
     "third of three"},
    {E,
     "LAGG_3SERIES29",
     11,
     Finder::Pick13,
     0,
     0,
     {{3, 0}, {3, 0}},
     13,
     "default",
     0,
     2,
     "first of three"},
    {E, "LAGG_3SERIES29", 11, Finder::Pick13, 0, 0, {{3, 1}}, 11, "default", 0, 1, "not picked"},
    {E, "LAGG_3SERIES29", 11, Finder::Pick13, 0, 0, {{3, 2}}, 11, "default", 0, 1, "not picked"},
    {E, "BF_109G10", 11, Finder::Pick13, 0, 0, {{3, 0}}, 11, "default", 1, 1, "no code 13"},
    {P, "A6M5C", 11, Finder::Pick13, 0, 0, {{3, 0}}, 13, "4xtype3", 13, 2, "the only one"},

    // Torpedoes: one draw unless always; code 3 or 2, whichever stands first.
    {E, "BEAU21", 29, Finder::TorpedoAlways, 0, 0, {}, 2, "1xtorp", 4, 0, "no draw"},
    {E, "BEAU21", 29, Finder::Torpedo, 0, 0, {{3, 0}}, 2, "1xtorp", 4, 1, "one in three"},
    {E, "BEAU21", 29, Finder::Torpedo, 0, 0, {{3, 1}}, 29, "8xrock", 11, 1, "not this time"},
    {E,
     "HE_111H6",
     1,
     Finder::TorpedoAlways,
     0,
     0,
     {},
     1,
     "4xSC500",
     1,
     0,
     "code 25 is no torpedo"},
    {E, "BF_109G2", 11, Finder::Torpedo, 0, 0, {{3, 0}}, 11, "default", 1, 1, "no torpedo"},
    {P, "TBF1", 35, Finder::TorpedoAlways, 0, 0, {}, 3, "1xmk13", 4, 0, "carrier torpedo"},
    {P, "G4M1_11", 1, Finder::TorpedoAlways, 0, 0, {}, 2, "1xtyp91", 13, 0, "land torpedo"},
    {P, "B5N2", 35, Finder::Torpedo, 0, 0, {{3, 0}}, 3, "1x91", 13, 1, "carrier torpedo"},
};

}  // namespace

class FinderCases : public Theatres, public ::testing::WithParamInterface<FinderCase> {};

TEST_P(FinderCases, ReturnTheRecordWithTheirDraws) {
    const FinderCase& c = GetParam();
    // Must come before the lookups, which walk whichever table is active.
    SelectLoadoutTable(c.theatre == Theatre::Pacific);
    const LoadoutRecord* given = FirstRecord(c.plane, c.givenCode);
    // A row that names a missing record stops here, before a null reaches the finder.
    ASSERT_NE(given, nullptr) << c.plane << " has no code " << c.givenCode;

    unsigned seed = SeedFor(c.draws);
    // The search for the seed used up draws itself, so the sequence has to start again before the
    // finder runs.
    CrtSrand(seed);
    const LoadoutRecord* result = RunFinder(c, given);
    int taken = DrawsSince(seed);

    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->plane, c.plane);
    EXPECT_EQ(result->code, c.code);
    EXPECT_STREQ(result->weapons, c.weapons);
    EXPECT_EQ(result->nation, c.resultNation);
    // Compares addresses: a table may hold equal records twice, and the finder must return the
    // first of them.
    EXPECT_EQ(result, FirstRecord(c.plane, c.code, c.weapons, c.resultNation));
    EXPECT_EQ(taken, c.drawsTaken);
}

INSTANTIATE_TEST_SUITE_P(Loadouts, FinderCases, ::testing::ValuesIn(kFinderCases),
                         [](const ::testing::TestParamInfo<FinderCase>& info) {
                             // The index keeps names unique, since planes repeat; the test library
                             // takes only letters, digits and underscores, giving names like
                             // 0_BF_109G2.
                             std::string name = std::to_string(info.index) + "_" + info.param.plane;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(LoadoutCodes, FighterLoadouts) {
    std::vector<int32_t> fighters;
    // Goes one step beyond each end of the codes 1 to 35 that the built-in tables use.
    for (int32_t code = 0; code <= 36; ++code) {
        if (IsFighterLoadoutCode(code)) fighters.push_back(code);
    }
    EXPECT_EQ(fighters, (std::vector<int32_t>{10, 11, 13, 14, 15, 16, 21}));
}

TEST_F(Theatres, PlaneSideFromTheActiveTable) {
    // Zero means that the active table has no such key. The same key can change sides with the
    // table: HurricaneMkIa is on side 2 in the European table and on side 1 in the Pacific one.
    EXPECT_EQ(GetPlaneSide("BF_109G2"), 2);
    EXPECT_EQ(GetPlaneSide("YAK_1"), 1);
    EXPECT_EQ(GetPlaneSide("HurricaneMkIa"), 2);  // its first record is Finnish
    EXPECT_EQ(GetPlaneSide("bf_109g2"), 0);       // case counts
    EXPECT_EQ(GetPlaneSide("BF_109G"), 0);
    EXPECT_EQ(GetPlaneSide(""), 0);
    EXPECT_EQ(GetPlaneSide("A6M2_21"), 0);  // a Pacific key
    SelectLoadoutTable(true);
    EXPECT_EQ(GetPlaneSide("A6M2_21"), 2);
    EXPECT_EQ(GetPlaneSide("PBN1"), 1);
    EXPECT_EQ(GetPlaneSide("HurricaneMkIa"), 1);
    EXPECT_EQ(GetPlaneSide("BF_109G2"), 0);
}

TEST_F(Theatres, PlaneNamesBindWithoutRegardToCase) {
    for (bool pacific : {false, true}) {
        SelectLoadoutTable(pacific);
        for (LoadoutRecord* const* entry = ActiveLoadoutTable().Records(); *entry; ++entry) {
            std::string lower = (*entry)->plane;
            std::string upper = lower;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // The expected record is the first of the key, not the one the loop stands on, because
            // a key can have several records.
            const LoadoutRecord* first = FindPlaneRecord((*entry)->plane);
            ASSERT_NE(first, nullptr);
            EXPECT_STREQ(first->plane, (*entry)->plane);
            EXPECT_EQ(FindPlaneRecord(lower.c_str()), first);
            EXPECT_EQ(FindPlaneRecord(upper.c_str()), first);
        }
    }
    SelectLoadoutTable(false);
    const LoadoutRecord* hurricane = FindPlaneRecord("hurricanemkia");
    ASSERT_NE(hurricane, nullptr);
    EXPECT_EQ(hurricane->nation, 2);
    EXPECT_EQ(hurricane->code, 11);
    EXPECT_EQ(FindPlaneRecord("BF_109G2 "), nullptr);
    EXPECT_EQ(FindPlaneRecord(""), nullptr);
    EXPECT_EQ(PlaneRecordOrStop("Bf_109g2"), FindPlaneRecord("BF_109G2"));
}

using UnknownPlane = InWorkFolder;

TEST_F(UnknownPlane, StopsTheRun) {
    UX7_EXPECT_EXIT(PlaneRecordOrStop("YAK_9_ACE"), ::testing::ExitedWithCode(1), "");
    // The exact text, CR LF included, is checked through the log that the stopped run leaves in
    // the work folder.
    EXPECT_EQ(dir.Read("QarnERROR.log"), "Cannot find plane YAK_9_ACE\r\n");
}
