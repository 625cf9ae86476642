/*
 * Checks how wings are handed out from the squads entered in the registry: which squad serves a
 * request, which suffix the wing gets, how many random draws it costs and what is logged. The
 * registry is the global Wings, which carries used wings and a cursor from one request to the
 * next, so the fixture clears it around each test. Squads are entered first, and the order of
 * entry decides the order of search. Where chance picks the squad, a seed is searched for that
 * forces the wanted draw.
 */
#include "fixtures/QarnFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/wings/Wings.h"

#include "DeathTests.h"

#include <memory>
#include <string>

namespace {

class WingsTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        Wings.ResetUsage();
        Wings.Clear();
    }
    void TearDown() override {
        Wings.Clear();
        QarnTest::TearDown();
    }
    // A negative nation selects the three-argument record, which leaves the nation to SquadRecord
    // itself; 0 is a nation of its own and is passed on.
    static void Enter(const char* name, int32_t kind, int32_t side, int32_t nation = -1) {
        if (nation < 0) {
            EnterSquad(std::make_unique<SquadRecord>(name, kind, side));
        } else {
            EnterSquad(std::make_unique<SquadRecord>(name, kind, side, nation));
        }
    }
    static std::string Text(const char* wing) { return wing ? wing : "(none)"; }
    // A seed whose first draw modulo n is r.
    static unsigned SeedFor(int n, int r) {
        // The search has no upper end: r must lie in 0 to n - 1, or no seed fits and the loop goes
        // on. SeedFor(2, 1) is the lowest seed whose first draw is odd.
        for (unsigned seed = 1;; ++seed) {
            if (testdraws::FirstDraw(seed) % n == r) return seed;
        }
    }
};

TEST_F(WingsTest, ASquadGivesSixteenWingsInSuffixOrderThenTheNextServesOn) {
    Enter("a", 4, 1);
    Enter("b", 4, 1);
    std::string wings;
    // One request more than a squad holds, so the last must go to b. The suffix is the wing number
    // in base 4: wing 9 is 2 * 4 + 1, hence 21.
    for (int i = 0; i < 17; ++i) wings += Text(GetOldWing(1, 4)) + " ";
    EXPECT_EQ(wings, "a00 a01 a02 a03 a10 a11 a12 a13 a20 a21 a22 a23 a30 a31 a32 a33 b00 ");
    const std::string log = Log();
    EXPECT_EQ(log.rfind("GetOldWing(f,w):#0 a 0 00\nGetOldWing(f,w):#0 a 1 01\n", 0), 0u);
    EXPECT_NE(log.find("GetOldWing(f,w):#0 a 15 33\nGetOldWing(f,w):#1 b 0 00\n"), std::string::npos);
    EXPECT_EQ(Wings.Cursor(), 1);
}

TEST_F(WingsTest, GetOldWingContinuesWithTheSquadOfTheLastWing) {
    Enter("x", 1, 1);
    Enter("y", 4, 1);
    Enter("z", 4, 1);
    EXPECT_EQ(Text(GetSquadWing(1, "z")), "z00");
    EXPECT_EQ(Text(GetOldWing(1, 4)), "z01") << "the squad named last serves on";
    // z does not serve bombers and none follows it: a random bomber squad.
    EXPECT_EQ(testdraws::DrawsMadeBy(7, [] { EXPECT_EQ(Text(GetOldWing(1, 1)), "x00"); }), 1);
    EXPECT_EQ(Text(GetOldWing(1, 4)), "y00") << "the cursor stands at x now";
    EXPECT_EQ(Log(), "GetWing(f,s): z 0 00\nGetOldWing(f,w):#2 z 1 01\nGetWing(f,w): x 0 00\n"
                     "GetOldWing(f,w):#1 y 0 00\n");
}

TEST_F(WingsTest, GetWingDrawsOnlyWhenSquadsOfExactlyThatKindExist) {
    Enter("f", 4, 1);
    Enter("any", 0, 1);
    Enter("any2", 0, 1);
    Enter("twelve", 12, 1);
    // No bomber squad: no draw, and the first kind-0 squad serves.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_EQ(Text(GetWing(1, 1)), "any00"); }), 0);
    // A lone candidate still costs a draw. Skipping it would shift the random sequence for
    // whatever is drawn next.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_EQ(Text(GetWing(1, 4)), "f00"); }), 1);
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_EQ(Text(GetWing(2, 4)), "(none)"); }), 0);
    // A request for kind 0 is served by kind-0 squads only; kind 12 by itself
    // and kind 0.
    EXPECT_EQ(Text(GetWing(1, 0)).substr(0, 3), "any");
    EXPECT_EQ(Text(GetWing(1, 12)), "twelve00");
}

TEST_F(WingsTest, GetWingDoesNotGoRoundToTheFirstSquad) {
    Enter("a", 4, 1);
    Enter("b", 4, 1);
    for (int i = 0; i < 16; ++i) GetSquadWing(1, "b");
    // Of the two candidates, a draw of 1 modulo 2 picks b, which the sixteen requests have filled.
    CrtSrand(SeedFor(2, 1));
    EXPECT_EQ(GetWing(1, 4), nullptr) << "b is drawn and full; a comes before it";
    CrtSrand(SeedFor(2, 0));
    EXPECT_EQ(Text(GetWing(1, 4)), "a00");
}

TEST_F(WingsTest, ExceptAndFlaggedForms) {
    Enter("p", 4, 1, 0);
    Enter("q", 4, 1, 4);
    Enter("r", 4, 1, 4);
    EXPECT_EQ(CountSquadsExcept(1, 4, "p"), 2);
    // Position 1 counts from 0 among the squads left without p, which are q and r, so it is r, at
    // registry index 2.
    EXPECT_EQ(SquadIndexExcept(1, 4, 1, "p"), 2);
    EXPECT_EQ(CountFlaggedSquadsExcept(1, 4, 4, "q"), 1);
    EXPECT_EQ(FlaggedSquadIndexExcept(1, 4, 4, "q", 0), 2);
    // 0 is also the index of p, so a caller can't tell this result from a hit and must keep the
    // position below the count.
    EXPECT_EQ(FlaggedSquadIndexExcept(1, 4, 4, "q", 1), 0) << "beyond the count";

    EXPECT_EQ(testdraws::DrawsMadeBy(5, [] { EXPECT_EQ(Text(GetFlaggedWingExcept(1, 4, 4, "q")), "r00"); }), 1);
    // No squad of nation 9: the Except form with a draw of its own.
    CrtSrand(SeedFor(2, 0));
    EXPECT_EQ(Text(GetFlaggedWingExcept(1, 4, 9, "p")), "q00");
    for (int i = 0; i < 15; ++i) GetSquadWing(1, "q");
    for (int i = 0; i < 15; ++i) GetSquadWing(1, "r");
    EXPECT_EQ(GetWingExcept(1, 4, "p"), nullptr) << "only p has wings left";
    CrtSrand(SeedFor(2, 0));
    EXPECT_EQ(Text(GetWingExcept(1, 4, "q")), "p00");
    const std::string log = Log();
    EXPECT_EQ(log.rfind("GetWing(f,w): r 0 00\nGetWing(f,w,s):#1 q 0 00\n", 0), 0u);
    EXPECT_NE(log.find("GetWing(f,s): r 15 33\nCan't find a wing\nGetWing(f,w,s):#0 p 0 00\n"), std::string::npos);
}

TEST_F(WingsTest, TestWingChangesNothing) {
    Enter("a", 4, 2);
    GetSquadWing(2, "a");
    EXPECT_EQ(Text(TestWing(2, "a")), "a01");
    EXPECT_EQ(Text(TestWing(2, "a")), "a01");
    EXPECT_EQ(TestWing(1, "a"), nullptr) << "another side";
    EXPECT_EQ(TestWing(2, "b"), nullptr);
    EXPECT_EQ(Wings.At(0).usedWings, 1);
    EXPECT_EQ(Log(), "GetWing(f,s): a 0 00\nTestWing(f,s): a 1 01\nTestWing(f,s): a 1 01\n");
}

TEST_F(WingsTest, FindSquadPrefersTheKindAndTheBeginningOfTheName) {
    Enter("VF-3", 5, 1);
    Enter("VMF-1", 4, 1);
    Enter("VMF-2", 4, 1);
    Enter("VB-2", 1, 1);
    Enter("ab", 1, 1);
    Enter("any", 0, 2);
    EXPECT_EQ(Text(FindSquad(1, "VMF-9", false, true)), "VMF-1");
    EXPECT_EQ(Text(FindSquad(1, "XYZ", false, true)), "VMF-1") << "no name like it: the first fighter squad";
    EXPECT_EQ(Text(FindSquad(1, "VMF", true, true)), "VF-3") << "the carrier flag wins";
    EXPECT_EQ(Text(FindSquad(1, "abc", false, false)), "VB-2") << "a short squad name matches only itself";
    EXPECT_EQ(Text(FindSquad(1, "ab", false, false)), "ab");
    EXPECT_EQ(Text(FindSquad(2, "VMF", false, true)), "any") << "then a kind-0 squad";
    EXPECT_EQ(Text(FindSquad(2, "VMF", true, false)), "any");
    Wings.Clear();
    EXPECT_EQ(FindSquad(1, "VMF", false, true), nullptr);
}

TEST_F(WingsTest, PlayerAndMarkedSquads) {
    Enter("dup", 4, 1);
    Enter("other", 4, 1);
    Enter("dup", 1, 2);
    PlayerWing("dup", 2);
    // PlayerWing with 2 puts the squad at wing 2 * 4 = 8, which reads 20 in base 4.
    EXPECT_EQ(Text(TestWing(1, "dup")), "dup20");
    EXPECT_EQ(Text(TestWing(2, "dup")), "dup00") << "only the first of the name";
    EXPECT_EQ(Log().rfind("\nPlayerWing found:dup \nTestWing(f,s): dup 8 20\n", 0), 0u);

    MarkSquadWings("other");
    // MarkSquadWings sets the other squads, on both sides, to wing 4, suffix 10, and the named one
    // stays at 00. It overwrites the count: the first dup goes back from 8 to 4.
    EXPECT_EQ(Text(TestWing(1, "dup")), "dup10");
    EXPECT_EQ(Text(TestWing(1, "other")), "other00");
    EXPECT_EQ(Text(TestWing(2, "dup")), "dup10");

    // A name entered twice: the first until it is full, then the second.
    Wings.ResetUsage();
    Wings.Clear();
    Enter("dup", 4, 1);
    Enter("dup", 4, 1);
    for (int i = 0; i < 16; ++i) GetSquadWing(1, "dup");
    EXPECT_EQ(Text(GetSquadWing(1, "dup")), "dup00");
    // Both squads would answer dup00, so the cursor at 1 is what shows that the second one served.
    EXPECT_EQ(Wings.Cursor(), 1);
}

TEST_F(WingsTest, AMissingPlayerSquadStops) {
    Enter("a", 4, 1);
    UX7_EXPECT_EXIT(PlayerWing("b", 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "b - PlayerWing not found\n");
}

TEST_F(WingsTest, TheRegistryHoldsThreeHundredSquads) {
    // The same name each time: duplicates take a place of their own and count towards the limit.
    for (int i = 0; i < WingRegistry::kCapacity; ++i) Enter("s", 4, 1);
    EXPECT_EQ(Wings.Count(), WingRegistry::kCapacity);
    UX7_EXPECT_EXIT(Enter("one more", 4, 1), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Maximum 300 squads allowed\n");
}

}  // namespace
