/*
 * Checks how a squad registry counts, finds and uses up squads, each test on a registry of its
 * own. Squads are known by the order they were added, so the indices expected below follow from
 * the Add calls above them. Searches read the side, kind, name, nation and wings used, while
 * GiveWing changes the wings used and the cursor, which later steps of a test rely on.
 */
#include "fixtures/RandomDraws.h"

#include "common/campaign/WingRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

void Add(WingRegistry& registry, const char* name, int32_t kind, int32_t side) {
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>(name, kind, side)));
}

TEST(WingRegistry, SuffixesInOrder) {
    // The suffix is the index written as two base-4 digits: 6 gives 6 / 4 = 1 and 6 % 4 = 2, so
    // "12".
    const char* const expected[] = {"00", "01", "02", "03", "10", "11", "12", "13",
                                    "20", "21", "22", "23", "30", "31", "32", "33"};
    for (int i = 0; i < 16; ++i) EXPECT_STREQ(WingSuffix(i), expected[i]);
    EXPECT_STREQ(WingSuffix(16), "") << "a full squad has no suffix left";
}

TEST(WingRegistry, SquadRecordNationAndName) {
    // Without a fourth argument the nation follows from the side: side 1 gives 0, side 2 gives 1.
    SquadRecord red("r01", 0, 1);
    SquadRecord blue("g01", 0, 2);
    EXPECT_EQ(red.nation, 0);
    EXPECT_EQ(blue.nation, 1);
    EXPECT_EQ(red.usedWings, 0);
    SquadRecord longName(std::string(40, 'x').c_str(), 4, 1);
    EXPECT_EQ(std::string(longName.name), std::string(31, 'x')) << "never past the field";
}

TEST(WingRegistry, CountAndIndexByExactKind) {
    WingRegistry registry;
    EXPECT_EQ(registry.CountSquads(1, 4), 0);
    // A result of 0 can mean the first squad or none at all, so a caller has to look at
    // CountSquads first.
    EXPECT_EQ(registry.SquadIndex(1, 4, 0), 0) << "an empty registry gives 0";
    Add(registry, "any", 0, 1);
    Add(registry, "f1", 4, 1);
    Add(registry, "b1", 1, 1);
    Add(registry, "f2", 4, 1);
    Add(registry, "g1", 4, 2);
    EXPECT_EQ(registry.CountSquads(1, 4), 2) << "kind-0 squads do not count for a kind";
    EXPECT_EQ(registry.CountSquads(1, 0), 1);
    EXPECT_EQ(registry.CountSquads(2, 4), 1);
    EXPECT_EQ(registry.SquadIndex(1, 4, 0), 1);
    // The result is a place in the whole registry, not among the matches: f1 is at 1, b1 at 2 is
    // passed over, f2 is at 3.
    EXPECT_EQ(registry.SquadIndex(1, 4, 1), 3);
    EXPECT_EQ(registry.SquadIndex(1, 4, 2), 0) << "missing: the same as index 0";
}

TEST(WingRegistry, ServingGivingAndReset) {
    WingRegistry registry;
    Add(registry, "b1", 1, 1);
    Add(registry, "any", 0, 1);
    EXPECT_EQ(registry.FirstServing(0, 1, 4), 1) << "a kind-0 squad serves a fighter request";
    EXPECT_EQ(registry.FirstServing(0, 2, 4), -1) << "no squad of the side";
    // Sixteen wings use up the suffixes "00" to "33", which leaves squad 1 full.
    for (int i = 0; i < 16; ++i) registry.GiveWing(1);
    EXPECT_EQ(registry.FirstServing(0, 1, 4), -1) << "a full squad serves nothing";
    EXPECT_EQ(registry.GiveWing(0), "b100");
    // The cursor follows the squad that last gave a wing: 0 here, 1 after the GiveWing(1) below.
    EXPECT_EQ(registry.Cursor(), 0);
    registry.ResetUsage();
    EXPECT_EQ(registry.At(1).usedWings, 0);
    EXPECT_EQ(registry.Count(), 2) << "the squads stay";

    registry.GiveWing(1);
    EXPECT_EQ(registry.Cursor(), 1);
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_EQ(registry.Cursor(), 1) << "Clear keeps the cursor";
}

TEST(WingRegistry, HoldsAtMost300Squads) {
    WingRegistry registry;
    for (int i = 0; i < WingRegistry::kCapacity; ++i) Add(registry, "s", 4, 1);
    EXPECT_TRUE(registry.Full());
    EXPECT_FALSE(registry.Add(std::make_unique<SquadRecord>("one more", 4, 1)));
    EXPECT_EQ(registry.Count(), WingRegistry::kCapacity);
}

TEST(WingRegistry, RequestsWithANameToAvoidAndANation) {
    WingRegistry registry;
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>("p", 4, 1, 0)));
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>("q", 4, 1, 4)));
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>("any", 0, 1, 4)));
    SquadRequest notP{1, 4};
    notP.otherName = "p";
    // The name rules out p and the exact kind rules out "any", so q at index 1 is left.
    EXPECT_EQ(registry.CountSquads(notP), 1);
    EXPECT_EQ(registry.SquadIndex(notP, 0), 1);
    EXPECT_FALSE(registry.Serves(0, notP));
    EXPECT_TRUE(registry.Serves(2, notP)) << "kind 0 serves";
    SquadRequest nation0{1, 4};
    nation0.byNation = true;
    // The search starts at index 1 and does not wrap round to p at 0, the one squad of nation 0.
    EXPECT_EQ(registry.FirstServing(1, nation0), -1) << "q and any are of nation 4";
    EXPECT_EQ(registry.FirstServing(0, nation0), 0);
}

TEST(WingRegistry, RandomAndNamedSearches) {
    WingRegistry registry;
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>("any", 0, 1)));
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>("f", 4, 1)));
    ASSERT_TRUE(registry.Add(std::make_unique<SquadRecord>("f", 4, 1)));
    // -2 is neither an index nor the -1 of a failed search, so a search that never ran would show.
    int32_t found = -2;
    EXPECT_EQ(testdraws::DrawsMadeBy(9, [&] { found = registry.RandomServing(SquadRequest{1, 1}); }), 0);
    EXPECT_EQ(found, 0) << "no bomber squad: no draw, the search starts at 0";
    EXPECT_EQ(testdraws::DrawsMadeBy(9, [&] { found = registry.RandomServing(SquadRequest{1, 4}); }), 1);
    // Two squads have exactly kind 4, at 1 and 2: an odd draw gives 1 + 1 = 2, an even one 0 + 1 =
    // 1.
    EXPECT_EQ(found, testdraws::FirstDraw(9) % 2 + 1);
    EXPECT_EQ(registry.FirstNamed(1, "f"), 1);
    for (int i = 0; i < 16; ++i) registry.GiveWing(1);
    EXPECT_EQ(registry.FirstNamed(1, "f"), 2) << "a full squad is passed over";
    EXPECT_EQ(registry.FirstNamed(2, "f"), -1);
    EXPECT_EQ(registry.FirstNamed(1, nullptr), -1);
}

}  // namespace
