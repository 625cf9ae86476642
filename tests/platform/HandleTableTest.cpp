/*
 * Checks the life of int32_t handles that a table gives out for pointers to objects the caller
 * keeps. Add returns a positive number, Find turns it back into the same pointer, and after Remove
 * it finds nothing. The tests press on reuse: one object added and removed many times, made-up
 * numbers, and tables of different spaces filled alike.
 */
#include "platform/HandleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {
// Told apart by address alone; no test reads the id.
struct Thing {
    int id;
};
}  // namespace

TEST(HandleTable, FreedHandlesStayStaleThroughManyQuickRounds) {
    platform::HandleTable<Thing> table(platform::HandleSpace::kEngineObjects);
    Thing first{1};
    const int32_t stale = table.Add(&first);
    table.Remove(stale);
    // A host may hold a handle across many short-lived objects (a frame's
    // temporary objects): none of them may come back under that handle.
    Thing other{2};
    // Only one object is live at a time, so a table that gave the last freed number out again
    // would fail in round 0.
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
    platform::HandleTable<Thing> table(platform::HandleSpace::kEngineObjects);
    Thing a{1}, b{2};
    const int32_t ha = table.Add(&a);
    const int32_t hb = table.Add(&b);
    EXPECT_EQ(table.Find(ha), &a);
    EXPECT_EQ(table.Find(hb), &b);
    // The flipped bit 20 leaves the low 20 bits of a live handle intact, so a lookup that trusted
    // those alone would wrongly find an object.
    for (int32_t forged : {0, -1, ha + 2, ha ^ (1 << 20), INT32_MAX, INT32_MIN}) EXPECT_EQ(table.Find(forged), nullptr);
    table.Remove(ha);
    table.Remove(ha);  // twice is harmless
    EXPECT_EQ(table.Find(ha), nullptr);
    EXPECT_EQ(table.Find(hb), &b);
}

TEST(HandleTable, TablesOfEachSpaceGiveNumbersNoOtherTableKnows) {
    using platform::HandleSpace;
    const HandleSpace spaces[] = {HandleSpace::kEngineObjects, HandleSpace::kEngineLights, HandleSpace::kSoundObjects};
    constexpr int kMade = 10000;
    Thing thing{1};
    std::vector<std::unique_ptr<platform::HandleTable<Thing>>> tables;
    std::vector<std::vector<int32_t>> live(std::size(spaces));
    for (size_t t = 0; t < std::size(spaces); ++t) {
        tables.push_back(std::make_unique<platform::HandleTable<Thing>>(spaces[t]));
        // The same slots in every table; half of them freed, so that later
        // objects come back in freed slots.
        std::vector<int32_t> made;
        for (int i = 0; i < kMade; ++i) made.push_back(tables[t]->Add(&thing));
        for (int i = 0; i < kMade; ++i) {
            if (i % 2) {
                tables[t]->Remove(made[static_cast<size_t>(i)]);
            } else {
                live[t].push_back(made[static_cast<size_t>(i)]);
            }
        }
        // 5,000 of the 10,000 were freed, so these 2,000 fit in the gaps and leave 7,000 live
        // handles a table.
        for (int i = 0; i < 2000; ++i) live[t].push_back(tables[t]->Add(&thing));
    }
    // One set for all tables: a repeat within a table or between two fails the insert.
    std::set<int32_t> seen;
    for (size_t t = 0; t < tables.size(); ++t) {
        for (int32_t h : live[t]) {
            ASSERT_GT(h, 0);
            ASSERT_EQ(tables[t]->Find(h), &thing);
            ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " of table " << t;
            // Every handle stands for the same object, so only a null from the other tables shows
            // that they do not know it.
            for (size_t other = 0; other < tables.size(); ++other) {
                if (other == t) continue;
                ASSERT_EQ(tables[other]->Find(h), nullptr) << "handle " << h << " of table " << t;
            }
        }
    }
}
