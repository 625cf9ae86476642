/*
 * Checks how the plane entries of a campaign are turned into rows of the active loadout table. The
 * fixture loads the catalogue below, the tests fill a CampaignState with entries that point into
 * it, and picks are compared with rows by address, so a pick has to return the table's own record.
 * Random picks are pinned by seeding the CRT generator or by leaving only one possible result.
 * Where a pick ends the process, the log it leaves is compared as well.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskFixture.h"

#include "vusk/campaign/CampaignState.h"
#include "vusk/campaign/PlanePicks.h"
#include "vusk/conf/ServerConf.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The active table of these tests, row by row.
const char kCatalogue[] =
    "Allies Fighter F_A 400 3000 default 1\n"     // 0
    "Allies Fighter F_B 400 3000 default 1\n"     // 1
    "Allies Fighter F_C 400 3000 default 0\n"     // 2: group 0
    "Axis Fighter F_X 400 3000 default 1\n"       // 3
    "Allies CFighter CF_A 400 3000 default 1\n"   // 4
    "Allies Fighter CF_A 400 3000 default 1\n"    // 5
    "Allies FBomber J_A 400 3000 default 1\n"     // 6
    "Allies Attack J_A 400 3000 default 1\n"      // 7
    "Allies LBomber B_A 400 3000 default 1\n"     // 8
    "Allies Reconplane R_A 400 3000 default 1\n"  // 9
    "Allies Transport T_A 400 3000 default 1\n"   // 10
    "Axis DBomber JU_87B2 400 3000 default 1\n"   // 11
    "Axis DBomber JU_87B2 400 3000 sc500 1\n"     // 12
    "Axis LBomber HE_111H2 400 3000 default 1\n"  // 13
    "Allies HBomber TB_3_4M_17 400 3000 default 1\n"  // 14
    "Allies Attack UX_7 400 3000 default 1\n"     // 15
    "Allies CRecon CR_A 400 3000 default 1\n"     // 16
    "Axis FBomber B_X 400 3000 default 1\n";      // 17

// A campaign entry as a test spells it. In flags, 1 marks an escort, 2 a patrol fighter, 4 an
// attack plane and 16 a carrier-based one, so 1 | 16 is a carrier-based escort.
struct Entry {
    const char* key;
    int32_t count;
    int32_t flags;
};

class VuskPlanePicks : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        dir.Write("cat.dat", kCatalogue);
        // The row numbers in the expectations are positions in this table, so they hold only if
        // all 18 lines were taken. A failed ASSERT here keeps the test body from running.
        ASSERT_EQ(mp::ReadPlaneCatalogue("cat.dat").size(), 18u);
        state = std::make_unique<mp::CampaignState>();
    }
    // Replaces the list by starting the count at 0 again. Slots past the new count keep their old
    // entries, so planeCount alone says what is valid.
    void Planes(const std::vector<Entry>& entries) {
        state->planeCount = 0;
        for (const Entry& e : entries) {
            state->planes[state->planeCount++] = mp::CampaignPlane{Key(e.key), e.count, e.flags};
        }
    }
    // The first row of the plane key.
    static const mp::LoadoutRecord* Key(const char* key) { return mp::FindPlaneKeyNoCase(key); }
    static const mp::LoadoutRecord* Row(int i) { return mp::ActiveLoadoutTable()[static_cast<std::size_t>(i)]; }
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskPlanePicks, WeightsAreCounts) {
    // The counts add up to 4: draws 0, 1 and 2 fall on F_A and draw 3 on F_B, hence the expected
    // rows 0, 0, 0, 1.
    Planes({{"F_A", 3, 1}, {"F_B", 1, 1}});
    const int expected[] = {0, 0, 0, 1};
    for (int r = 0; r < 4; ++r) {
        CrtSrand(testdraws::SeedForFirstDraw(r, 4));
        EXPECT_EQ(mp::PickEscortFighterWeighted(*state, 1), Row(expected[r])) << r;
    }
    Planes({{"F_A", 0, 1}, {"F_B", 2, 1}});
    for (int r = 0; r < 2; ++r) {
        CrtSrand(testdraws::SeedForFirstDraw(r, 2));
        EXPECT_EQ(mp::PickEscortFighterWeighted(*state, 1), Row(1)) << "a count of 0 is never drawn";
    }
    // Key finds the first F_A row both times, so the two entries hold the same record and all four
    // draws end at row 0.
    Planes({{"F_A", 2, 1}, {"F_A", 2, 1}});
    for (int r = 0; r < 4; ++r) {
        CrtSrand(testdraws::SeedForFirstDraw(r, 4));
        EXPECT_EQ(mp::PickEscortFighterWeighted(*state, 1), Row(0)) << "the same key, the same row";
    }
}

TEST_F(VuskPlanePicks, EligibleEntriesAndRows) {
    // F_C's only row is of group 0; F_X is Blue; CF_A's first row is a
    // carrier fighter, so its second one is the entry's row.
    Planes({{"F_C", 5, 1}, {"F_X", 5, 1}, {"CF_A", 5, 1}, {"F_B", 5, 2}});
    // F_B has the patrol flag alone, which leaves CF_A as the one escort of side 1. A draw is made
    // even for a single candidate.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { EXPECT_EQ(mp::PickEscortFighterWeighted(*state, 1), Row(5)); }), 1);
    EXPECT_EQ(mp::PickPatrolFighterWeighted(*state, 1), Row(1));
    EXPECT_EQ(mp::PickEscortFighterWeighted(*state, 2), Row(3));

    // No eligible entry, or counts of 0 only: the fall-back draws again.
    Planes({{"F_A", 0, 1}, {"F_B", 4, 2}});
    // F_A is the only escort entry but weighs nothing. The fall-back disregards the role, so the
    // patrol entry F_B wins with its weight of 4, at the cost of one draw in all.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { EXPECT_EQ(mp::PickEscortFighterWeighted(*state, 1), Row(1)); }), 1);
    Planes({});
    // The pick ends its process, so it runs in a child. The log is a file, which is why its text
    // can still be read here afterwards.
    UX7_EXPECT_EXIT(mp::PickEscortFighterWeighted(*state, 1), ExitCode(-1000), "");
    EXPECT_EQ(Log(), "Fighter not found\n");
}

TEST_F(VuskPlanePicks, CarrierFighters) {
    Planes({{"CF_A", 5, 2 | 16}, {"F_A", 5, 2 | 16}, {"CF_A", 5, 2}});
    // Both passes take only class CFighter rows: F_A's entry is no candidate,
    // so no draw can land on it.
    for (unsigned seed = 1; seed < 40; ++seed) {
        CrtSrand(seed);
        EXPECT_EQ(mp::PickCarrierPatrolFighter(*state, 1), Row(4)) << seed;
    }
    // F_A has the carrier flag but the wrong class, and CF_A the right class without the flag. The
    // first pass therefore finds nothing, and the second, which no longer asks for the flag, finds
    // CF_A.
    Planes({{"F_A", 5, 1 | 16}, {"CF_A", 3, 1}});
    EXPECT_EQ(testdraws::DrawsMadeBy(5, [&] { EXPECT_EQ(mp::PickCarrierEscortFighter(*state, 1), Row(4)); }), 1)
        << "none carrier-based: any plane of the class";
    Planes({{"F_A", 5, 1 | 16}});
    UX7_EXPECT_EXIT(mp::PickCarrierEscortFighter(*state, 1), ExitCode(-1000), "");
    EXPECT_EQ(Log(), "plane of type 20 not found\n");
}

TEST_F(VuskPlanePicks, Jabo) {
    // A fighter-bomber entry needs more than three planes, so only the J_A entry of 4 qualifies.
    // J_A also has an Attack row, 7, which must not be returned.
    Planes({{"J_A", 3, 4}, {"J_A", 4, 4}, {"B_A", 9, 4}});
    for (unsigned seed = 1; seed < 20; ++seed) {
        CrtSrand(seed);
        EXPECT_EQ(mp::PickJabo(*state, 1), Row(6)) << "class FBomber only, from the entry of four";
    }
    Planes({{"J_A", 3, 4}, {"B_A", 9, 4}});
    EXPECT_EQ(testdraws::DrawsMadeBy(2, [&] { EXPECT_EQ(mp::PickJabo(*state, 1), Row(8)); }), 1)
        << "none above three planes: a bomber";
}

TEST_F(VuskPlanePicks, ClassPicksAndTheirFailures) {
    // No entry has a role flag: these picks go by side and class alone.
    Planes({{"R_A", 1, 0}, {"T_A", 1, 0}, {"B_A", 1, 0}, {"CR_A", 1, 0}, {"B_X", 2, 0}});
    EXPECT_EQ(mp::PickRecon(*state, 1), Row(9));
    EXPECT_EQ(mp::PickTransport(*state, 1), Row(10));
    EXPECT_EQ(mp::PickBomber(*state, 1), Row(8));
    EXPECT_EQ(mp::PickBomber(*state, 2), Row(17)) << "an FBomber is a bomber";
    EXPECT_EQ(mp::PickCarrierRecon(*state, 1), Row(16));
    EXPECT_EQ(mp::PickPlaneOfClass(*state, 1, mp::Reconplane), Row(9));

    // F_A is a Red fighter with both fighter roles and fits none of the picks below: four ask for
    // another class, and PickFighter is asked for side 2.
    Planes({{"F_A", 1, 3}});
    const struct {
        const char* why;
        const mp::LoadoutRecord* (*pick)(const mp::CampaignState&, int32_t);
        const char* log;
    } cases[] = {
        {"recon", mp::PickRecon, "Recon plane not found\n"},
        {"carrier recon", mp::PickCarrierRecon, "Recon plane not found\n"},
        {"transport", mp::PickTransport, "Transport plane not found\n"},
        {"bomber", mp::PickBomber, "Bomber not found\n"},
        {"Blue fighter", mp::PickFighter, "Fighter not found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The log is compared whole, so what the case before left in it is cleared first.
        dir.Write("Vusk.log", "");
        UX7_EXPECT_EXIT(c.pick(*state, c.pick == mp::PickFighter ? 2 : 1), ExitCode(-1000), "");
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(VuskPlanePicks, KeyPrefixPicks) {
    Planes({{"ju_87b2", 3, 0}, {"HE_111H2", 1, 0}, {"F_A", 4, 0}});
    EXPECT_EQ(mp::PickBlueDiveBomber(*state), Row(11)) << "the key's first row; case aside in the prefix";
    EXPECT_EQ(mp::PickBlueMediumBomber(*state), Row(13));
    // With no key of the wanted prefix the result is null, without a draw or an exit, whereas the
    // class picks above end the process.
    EXPECT_EQ(testdraws::DrawsMadeBy(4, [&] { EXPECT_EQ(mp::PickRedHeavyBomber(*state), nullptr); }), 0);
    EXPECT_EQ(mp::PickRedAttacker(*state), nullptr);
    Planes({});
    EXPECT_EQ(mp::PickBlueDiveBomber(*state), nullptr);
}

TEST_F(VuskPlanePicks, ByKey) {
    // CF_A asked for by key gives its first row, 4, while the weighted escort pick gives its
    // Fighter row, 5.
    Planes({{"F_B", 2, 2}, {"CF_A", 2, 1}, {"F_A", 5, 1}, {"B_A", 1, 4}, {"J_A", 1, 4}, {"F_X", 1, 0}});
    // Found: its row, no draw; a carrier fighter row passes too.
    EXPECT_EQ(testdraws::DrawsMadeBy(6, [&] { EXPECT_EQ(mp::PickEscortFighter(*state, 1, "CF_A"), Row(4)); }), 0);
    EXPECT_EQ(testdraws::DrawsMadeBy(6, [&] { EXPECT_EQ(mp::PickAttackPlane(*state, 1, "J_A"), Row(6)); }), 0);
    // A key only a patrol entry holds: the weighted escort pick.
    EXPECT_EQ(testdraws::DrawsMadeBy(6, [&] { mp::PickEscortFighter(*state, 1, "F_B"); }), 1);
    EXPECT_EQ(mp::PickPatrolFighter(*state, 1, "F_B"), Row(1));
    EXPECT_EQ(mp::PickPatrolFighter(*state, 1, "F_A"), Row(1)) << "F_A is no patrol entry: weighted among patrols";
    EXPECT_EQ(mp::PickPatrolFighter(*state, 2, "F_B"), Row(3)) << "found, but no Blue row: any fighter of the side";
    EXPECT_EQ(mp::PickAttackPlane(*state, 1, "F_A"), Row(8)) << "not an attack entry: a bomber";
    EXPECT_EQ(testdraws::DrawsMadeBy(6, [&] { mp::PickEscortFighter(*state, 1, "f_a"); }), 1)
        << "the key's case counts: not found, so weighted";
}

// A side's attack type and flight size before and after its pick.
struct AttackCase {
    const char* why;
    std::vector<Entry> planes;
    int32_t type, count;
    int32_t typeAfter, countAfter;
    int row;
};

TEST_F(VuskPlanePicks, AttackPlanes) {
    // The pick also corrects the settings it was given. Type 5 without a TB-3 becomes type 0 with
    // 4 planes in place of 12, and type 2 keeps its type but goes from 7 planes to 6.
    const AttackCase red[] = {
        {"heavy bomber", {{"TB_3_4M_17", 2, 0}, {"B_A", 1, 0}}, 5, 0, 5, 4, 14},
        {"no TB-3: a bomber", {{"B_A", 1, 0}}, 5, 12, 0, 4, 8},
        {"attack plane", {{"UX_7", 2, 0}}, 2, 7, 2, 6, 15},
        {"fighter-bomber", {{"J_A", 4, 4}}, 4, 3, 4, 3, 6},
        {"any other type", {{"B_A", 1, 0}}, 0, 10, 0, 6, 8},
    };
    for (const auto& c : red) {
        SCOPED_TRACE(c.why);
        Planes(c.planes);
        // The pick both reads and rewrites these global settings, so each case has to set them
        // anew.
        TheConf.redAttackType = c.type;
        TheConf.nAttRed = c.count;
        EXPECT_EQ(mp::PickRedAttackPlane(*state), Row(c.row));
        EXPECT_EQ(TheConf.redAttackType, c.typeAfter);
        EXPECT_EQ(TheConf.nAttRed, c.countAfter);
    }
    // A Blue fighter-bomber attack that falls back to a bomber keeps type 4 and only goes from 5
    // planes to 4, while type 7 becomes type 0 and its 0 planes become 6.
    const AttackCase blue[] = {
        {"dive bomber", {{"JU_87B2", 2, 0}}, 3, 0, 3, 9, 11},
        {"medium bomber", {{"HE_111H2", 2, 0}}, 1, 7, 1, 6, 13},
        {"fighter-bomber without one: the bomber it falls back to", {{"B_X", 1, 0}}, 4, 5, 4, 4, 17},
        {"any other type", {{"B_X", 1, 0}}, 7, 0, 0, 6, 17},
    };
    for (const auto& c : blue) {
        SCOPED_TRACE(c.why);
        Planes(c.planes);
        TheConf.blueAttackType = c.type;
        TheConf.nAttBlue = c.count;
        EXPECT_EQ(mp::PickBlueAttackPlane(*state), Row(c.row));
        EXPECT_EQ(TheConf.blueAttackType, c.typeAfter);
        EXPECT_EQ(TheConf.nAttBlue, c.countAfter);
    }
}

}  // namespace
