#include "platform/HandleTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {
struct Thing {
    int id;
};
}  // namespace

TEST(HandleTable, FreedHandlesStayStaleThroughManyQuickRounds) {
    platform::HandleTable<Thing> table;
    Thing first{1};
    const int32_t stale = table.Add(&first);
    table.Remove(stale);
    // A host may hold a handle across many short-lived objects (a frame's
    // temporary objects): none of them may come back under that handle.
    Thing other{2};
    for (int round = 0; round < 20000; ++round) {
        int32_t h = table.Add(&other);
        ASSERT_GT(h, 0);
        ASSERT_NE(h, stale) << "round " << round;
        ASSERT_EQ(table.Find(stale), nullptr);
        table.Remove(h);
    }
    EXPECT_EQ(table.LiveCount(), 0u);
}

TEST(HandleTable, ForgedAndRemovedHandlesFindNothing) {
    platform::HandleTable<Thing> table;
    Thing a{1}, b{2};
    const int32_t ha = table.Add(&a);
    const int32_t hb = table.Add(&b);
    EXPECT_EQ(table.Find(ha), &a);
    EXPECT_EQ(table.Find(hb), &b);
    for (int32_t forged : {0, -1, ha + 2, ha ^ (1 << 20), INT32_MAX, INT32_MIN}) EXPECT_EQ(table.Find(forged), nullptr);
    table.Remove(ha);
    table.Remove(ha);  // twice is harmless
    EXPECT_EQ(table.Find(ha), nullptr);
    EXPECT_EQ(table.Find(hb), &b);
}
