/*
 * Checks what a freshly made CampaignContext holds, how its table of available operations is
 * emptied, and how a context is given up. Counts, points and names start empty, while codes and
 * sites start at -1. A context held by a smart pointer goes with its owner; ReleaseContext takes a
 * plain pointer instead and accepts null.
 */
#include "qarn/campaign/CampaignContext.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CampaignContext, Defaults) {
    auto context = std::make_unique<CampaignContext>();
    EXPECT_EQ(context->availablePilots, 16);
    EXPECT_FALSE(context->groupCut);
    EXPECT_EQ(context->world, nullptr);
    EXPECT_EQ(context->targetStats, nullptr);
    EXPECT_EQ(context->lastOpCode, -1);
    EXPECT_EQ(context->enemyCarrierSite, -1);
    EXPECT_EQ(context->ownCarrierSite, -1);
    // The three skill shares start at 10, 20 and 30 for both sides.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(context->redSkill[i], 10 * (i + 1));
        EXPECT_EQ(context->blueSkill[i], 10 * (i + 1));
    }
    for (const OperationRecord& op : context->operations) {
        EXPECT_EQ(op.opCode, -1);
        EXPECT_EQ(op.text[0], '\0');
        EXPECT_EQ(op.red.count, 0);
    }
    for (const OpLink& link : context->links) {
        EXPECT_EQ(link.opCode, -1);
        EXPECT_EQ(link.next1, -1);
        EXPECT_EQ(link.next2, -1);
        EXPECT_EQ(link.flag1, 0);
    }
    for (uint8_t flag : context->opAvailable) EXPECT_EQ(flag, 0);
    // An entry far from the start is sampled, to show that the defaults do not stop at the first
    // ones.
    EXPECT_EQ(context->squads[99].planeClass, nullptr);
    EXPECT_FALSE(context->aces[0].alive);
    EXPECT_EQ(context->targetPoint9.x, 0.0);
}

TEST(CampaignContext, EmptyTablesAndPoints) {
    ContextPtr context = NewCampaignContext();
    const int32_t counts[] = {context->planeStockCount, context->squadCount, context->aceCount,
                              context->linkCount,       context->dbMacroCount, context->operationCount,
                              context->townCount,       context->candidateOpCount, context->lossesBlue,
                              context->lossesRed,       context->killsBlue,   context->killsRed};
    for (int32_t count : counts) EXPECT_EQ(count, 0);
    EXPECT_STREQ(context->secondDbName, "");
    // Pointers to the members let one loop check both coordinates of every point.
    const Vec2* points[] = {&context->targetPos,    &context->secondPoint,  &context->thirdPoint,
                            &context->targetPoint4, &context->targetPoint5, &context->targetPoint6,
                            &context->targetPoint7, &context->targetPoint8, &context->targetPoint9,
                            &context->inXYPoint,    &context->inXYPoint2,   &context->hydroPoint,
                            &context->hydroPoint2};
    for (const Vec2* point : points) {
        EXPECT_EQ(point->x, 0.0);
        EXPECT_EQ(point->y, 0.0);
    }
    EXPECT_STREQ(context->dbMacros[99].name, "");

    // Two slots far apart are set so that the clearing has something to undo. A clearing that
    // ended before slot 265 would fail in the loop below.
    context->opAvailable[4] = 1;
    context->opAvailable[265] = 1;
    context->ClearOpAvailable();
    for (uint8_t flag : context->opAvailable) EXPECT_EQ(flag, 0);
}

TEST(CampaignContext, Release) {
    // A context whose reader stopped before the world model: only the
    // context goes. (Run under the sanitizers, a wrong free shows.)
    ReleaseContext(new CampaignContext());
    ReleaseContext(nullptr);
    // The owning pointer is the other way to end a context: reset gives it up and leaves the
    // pointer null.
    ContextPtr context = NewCampaignContext();
    context.reset();
    EXPECT_EQ(context, nullptr);
}
