/*
 * Checks SlotList by counting constructions: the default constructor of Probe raises a static
 * counter, and BuiltBy returns by how much a call raised it. Writing through a list builds the
 * whole block around the slot, while reading through a const list builds nothing, so the tests
 * choose constness with care.
 */
#include "common/campaign/SlotList.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A slot that counts how many of its kind were built.
struct Probe {
    static int64_t built;
    int32_t value = 7;
    char text[8] = {};
    Probe() { ++built; }
    // Copies leave the counter alone, so it shows default constructions only.
    Probe(const Probe& other) = default;
    Probe& operator=(const Probe& other) = default;
};
int64_t Probe::built = 0;

// Seven blocks of 16, the last one reaching past the capacity.
using List = SlotList<Probe, 100, 16>;

// Slots built by f.
template <class F>
int64_t BuiltBy(F f) {
    const int64_t before = Probe::built;
    f();
    return Probe::built - before;
}

TEST(SlotList, ASlotNeverWrittenReadsAsTheDefaultAndBuildsNothing) {
    const List list;
    BuiltBy([&] { (void)list[0]; });  // the shared default, built once
    EXPECT_EQ(BuiltBy([&] {
                  for (int32_t i = 0; i < List::kCapacity; ++i) {
                      EXPECT_EQ(list[i].value, 7);
                      EXPECT_EQ(list[i].text[0], '\0');
                  }
              }),
              0);
    EXPECT_EQ(BuiltBy([] { List other; }), 0) << "a new list builds no slot, whatever its capacity";
}

TEST(SlotList, WritingASlotBuildsItsBlockOnly) {
    // slot written first, then another of the same block
    const struct {
        int32_t slot, neighbour;
    } cases[] = {{0, 15}, {15, 0}, {16, 31}, {40, 47}, {99, 96}};
    // Slot 40 is in the block 32 to 47, as is its neighbour 47. Slot 99 is in the last block, 96
    // to 111, which builds all 16 slots though only four are within the capacity.
    for (const auto& c : cases) {
        List list;
        EXPECT_EQ(BuiltBy([&] { list[c.slot].value = 1; }), 16) << "slot " << c.slot;
        EXPECT_EQ(BuiltBy([&] { list[c.slot].value = 2; }), 0) << "slot " << c.slot << " again";
        EXPECT_EQ(BuiltBy([&] { list[c.neighbour].value = 3; }), 0) << "slot " << c.neighbour;
    }
}

TEST(SlotList, SlotsKeepWhatWasWrittenAndNeverMove) {
    List list;
    Probe* first = &list[0];
    first->value = 11;
    Probe* middle = &list[40];
    middle->value = 40;
    // Builds the remaining blocks while the two pointers are held; a list that moved its blocks to
    // grow would fail the address checks below.
    for (int32_t i = 0; i < List::kCapacity; ++i) {
        if (i != 0 && i != 40) list[i].value = 1000 + i;
    }
    EXPECT_EQ(&list[0], first);
    EXPECT_EQ(&list[40], middle);
    EXPECT_EQ(list[0].value, 11);
    EXPECT_EQ(list[40].value, 40);
    EXPECT_EQ(list[99].value, 1099);
    const List& read = list;
    EXPECT_EQ(&read[40], middle) << "a built slot reads as itself through a const list";
}

TEST(SlotList, ACopyIsTheOtherListSlotForSlot) {
    List from;
    from[2].value = 2;
    from[70].value = 70;
    List to;
    // Slot 2 is written in both lists, 70 only in the source and 20 only in the target. Slot 5
    // shares a block with 2 but was never written in the source, so it must return to 7.
    to[2].value = -2;
    to[20].value = -20;
    to[5].value = -5;
    Probe* kept = &to[20];
    to = from;
    for (int32_t i = 0; i < List::kCapacity; ++i) {
        const int32_t expected = i == 2 ? 2 : i == 70 ? 70 : 7;
        // Read as const, so that the check itself builds no block.
        ASSERT_EQ(static_cast<const List&>(to)[i].value, expected) << "slot " << i;
    }
    EXPECT_EQ(&to[20], kept) << "a slot the other list lacks goes back to the default where it is";
    List copy(from);
    EXPECT_EQ(static_cast<const List&>(copy)[70].value, 70);
    copy[70].value = 1;
    EXPECT_EQ(from[70].value, 70) << "the copy holds slots of its own";
}

TEST(SlotList, TheCapacityOfTheRecordsLists) {
    // Blocks of 16 over 3,000 groups, of 256 over 40,000 statics.
    SlotList<int32_t, 3000, 16> groups;
    // The last slot of a capacity that is no multiple of 16: it lies in block 187, which is half
    // used.
    groups[2999] = 5;
    EXPECT_EQ(groups[2999], 5);
    using Statics = SlotList<int32_t, 40000, 256>;
    Statics statics;
    statics[39999] = 6;
    statics[0] = 1;
    EXPECT_EQ(statics[39999], 6);
    // Slot 20000 is in block 78, which neither write touched, so it reads as 0.
    EXPECT_EQ(static_cast<const Statics&>(statics)[20000], 0);
}

TEST(SlotListDeathTest, AnIndexOutsideTheCapacityStopsTheProcess) {
    List list;
    const List& read = list;
    UX7_EXPECT_DEATH(list[-1].value = 1, "");
    // Index 100 still falls inside the last block, 96 to 111, so the check has to be against the
    // capacity and not the blocks.
    UX7_EXPECT_DEATH(list[List::kCapacity].value = 1, "");
    UX7_EXPECT_DEATH((void)read[-1].value, "");
    UX7_EXPECT_DEATH((void)read[List::kCapacity].value, "");
}

}  // namespace
