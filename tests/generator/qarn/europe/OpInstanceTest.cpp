/*
 * Checks how one operation is drawn from the campaign's list for a given objective code. The list
 * lies in the context as an array with a count. The pick returns the position of a matching entry
 * and logs its text, or stops the program if none matches.
 */
#include "qarn/europe/OpInstance.h"

#include "fixtures/QarnFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/campaign/CampaignContext.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class OpInstanceTest : public QarnTest {
protected:
    std::unique_ptr<CampaignContext> context = std::make_unique<CampaignContext>();

    void Operation(int32_t at, int32_t opCode) {
        // The count only grows, so a test can overwrite earlier entries without shortening the
        // list.
        if (context->operationCount <= at) context->operationCount = at + 1;
        context->operations[at].opCode = opCode;
        std::snprintf(context->operations[at].text, sizeof context->operations[at].text, "line %d of %d\n",
                      static_cast<int>(at), static_cast<int>(opCode));
    }
};

TEST_F(OpInstanceTest, OneDrawAmongTheObjectivesOperations) {
    for (int32_t at = 0; at < 45; ++at) Operation(at, 20);
    Operation(5, 17);
    Operation(9, 17);
    Operation(40, 17);
    const int32_t positions[] = {5, 9, 40};
    int seen[3] = {};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CrtSrand(seed);
        const int32_t picked = PickOpInstance(*context, 17);
        // The draw counts matching entries only: a remainder of 2 means the third match, position
        // 40.
        const int32_t expected = positions[testdraws::FirstDraw(seed) % 3];
        EXPECT_EQ(picked, expected) << seed;
        for (int i = 0; i < 3; ++i) seen[i] += picked == positions[i];
    }
    // An even draw gives about 100 each.
    for (int count : seen) EXPECT_GT(count, 70);
    EXPECT_NE(Log().find("line 40 of 17\n"), std::string::npos) << "the operation's line, as it stands";
}

TEST_F(OpInstanceTest, ASingleOperationStillDraws) {
    Operation(0, 4);
    Operation(1, 6);
    EXPECT_EQ(testdraws::DrawsMadeBy(2, [&] { EXPECT_EQ(PickOpInstance(*context, 6), 1); }), 1);
    EXPECT_EQ(Log(), "line 1 of 6\n");
}

TEST_F(OpInstanceTest, AnObjectiveWithoutOperationsStops) {
    Operation(0, 4);
    Operation(1, 6);
    // Only two operations count, so this matching code must not be found.
    context->operations[2].opCode = 17;  // beyond the count
    UX7_EXPECT_EXIT(PickOpInstance(*context, 17), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "OpCode not found: 17\n");
    // Entry 0 still holds code 4, but an empty list hides it.
    context->operationCount = 0;
    UX7_EXPECT_EXIT(PickOpInstance(*context, 4), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "OpCode not found: 4\n");
}

}  // namespace
