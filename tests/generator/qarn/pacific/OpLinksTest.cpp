/*
 * Checks how a finished objective leads to the next one through the campaign's link table. Link
 * adds a row with one follower and flag for success and another pair for failure. FollowOpLink
 * draws among the rows of the objective, stores the old and the new code in the context and
 * returns a mode that depends on the flag and on whether a second database is in use.
 */
#include "fixtures/RandomDraws.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/OpLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class OpLinksTest : public ::testing::Test {
protected:
    void Link(const char* from, const char* next1, int32_t flag1, const char* next2, int32_t flag2) {
        OpLink& link = context->links[context->linkCount++];
        link.opCode = GetPacificOpCode(from);
        // Names are turned into codes here, so a misspelt name does not fail at this point but is
        // stored as -1.
        link.next1 = GetPacificOpCode(next1);
        link.flag1 = flag1;
        link.next2 = GetPacificOpCode(next2);
        link.flag2 = flag2;
    }
    // The mode, with the number of draws it took in 'draws'.
    int32_t Follow(const char* objective, bool success, bool second, int* draws = nullptr) {
        // The mode starts at -1 and is set inside the counted call, which keeps the result and the
        // number of draws from one and the same run.
        int32_t mode = -1;
        const int n = testdraws::DrawsMadeBy(7, [&] { mode = FollowOpLink(*context, objective, success, second); });
        if (draws) *draws = n;
        return mode;
    }

    std::unique_ptr<CampaignContext> context = std::make_unique<CampaignContext>();
};

TEST_F(OpLinksTest, NoLinkWithoutAKnownObjectiveOrALink) {
    Link("oUsAttackShips", "oUsBombCarrier", 1, "oUsPatrol", 1);
    // "oUsPatrol" occurs in the table only as a follower, which does not make it a starting point.
    for (const char* objective : {"o**None", "", "oRuFTransfer", "oUsPatrol"}) {
        // A leftover code shows that the call resets opCode to -1 even when it finds no link.
        context->opCode = 123;
        int draws = -1;
        EXPECT_EQ(Follow(objective, true, false, &draws), LinkMode::None) << objective;
        EXPECT_EQ(context->opCode, -1) << objective;
        EXPECT_EQ(context->lastOpCode, GetPacificOpCode(objective)) << objective;
        EXPECT_EQ(draws, 0) << objective;
    }
    EXPECT_EQ(Follow(nullptr, true, false), LinkMode::None);
    EXPECT_EQ(context->lastOpCode, -1);
}

TEST_F(OpLinksTest, OneOfTheObjectivesLinksDrawnEvenly) {
    Link("oUsAttackShips", "oUsBombCarrier", 1, "oUsPatrol", 1);
    Link("oJpPatrol", "oJpFreeHunt", 1, "oJpFreeHunt", 1);
    Link("oUsAttackShips", "oUsAttackCarrier", 1, "oUsFreeHunt", 1);
    Link("oUsAttackShips", "oUsAttackConvoy", 1, "oUsIntercept", 1);
    const char* afterSuccess[] = {"oUsBombCarrier", "oUsAttackCarrier", "oUsAttackConvoy"};
    const char* afterFailure[] = {"oUsPatrol", "oUsFreeHunt", "oUsIntercept"};
    std::set<int> seen;
    for (unsigned seed = 1; seed < 30; ++seed) {
        // The draw counts the objective's own rows, not table positions. The oJpPatrol row sits at
        // index 1, so a draw of 1 means index 2: oUsAttackCarrier after success, oUsFreeHunt after
        // failure.
        const int k = testdraws::FirstDraw(seed) % 3;
        seen.insert(k);
        for (bool success : {true, false}) {
            CrtSrand(seed);
            EXPECT_EQ(FollowOpLink(*context, "oUsAttackShips", success, false), LinkMode::Linked);
            EXPECT_EQ(context->opCode, GetPacificOpCode(success ? afterSuccess[k] : afterFailure[k])) << seed;
            EXPECT_EQ(context->lastOpCode, GetPacificOpCode("oUsAttackShips"));
        }
    }
    // Makes sure that the seeds reached all three links; otherwise the loop could pass without
    // testing one of them.
    EXPECT_EQ(seen.size(), 3u);
    int draws = -1;
    Follow("oUsAttackShips", true, false, &draws);
    EXPECT_EQ(draws, 1);
}

TEST_F(OpLinksTest, ModeByFlagAndDatabase) {
    const struct {
        int32_t flag;
        bool success;
        bool second;
        int32_t mode;
    } cases[] = {
        {1, true, false, LinkMode::Linked},          {1, true, true, LinkMode::SecondDatabase},
        {0, true, false, LinkMode::LinkedUnflagged}, {0, true, true, LinkMode::LinkedUnflagged},
        {1, false, true, LinkMode::SecondDatabase},  {0, false, true, LinkMode::LinkedUnflagged},
    };
    for (const auto& c : cases) {
        // Emptying the table leaves one row per case; older oJpPatrol rows would otherwise join
        // the draw.
        context->linkCount = 0;
        // The other outcome's flag is the opposite: only the outcome's own counts.
        if (c.success) Link("oJpPatrol", "oJpFreeHunt", c.flag, "oJpIntercept", 1 - c.flag);
        else Link("oJpPatrol", "oJpFreeHunt", 1 - c.flag, "oJpIntercept", c.flag);
        EXPECT_EQ(Follow("oJpPatrol", c.success, c.second), c.mode) << c.flag << c.success << c.second;
        EXPECT_EQ(context->opCode, GetPacificOpCode(c.success ? "oJpFreeHunt" : "oJpIntercept"));
    }
}

TEST_F(OpLinksTest, ALinkToNowhereIsNoLink) {
    // An unknown follower reads as -1.
    Link("oJpPatrol", "oJpFreeHunt", 1, "oJpNothing", 1);
    // The flag of 1 and the second database would give SecondDatabase if the follower were known.
    // The finished objective is still recorded.
    EXPECT_EQ(Follow("oJpPatrol", false, true), LinkMode::None);
    EXPECT_EQ(context->opCode, -1);
    EXPECT_EQ(context->lastOpCode, GetPacificOpCode("oJpPatrol"));
}

}  // namespace
