/*
 * Checks ArrayGrow's growth by a fixed step, insertion and removal by index, and the lifetime of
 * class elements. Indexes and contents are compared after each kind of change, and refused calls
 * are checked by their message through RaisedText.
 */
#include "foundation/containers/ArrayGrow.h"

#include "HugeElement.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copies only the elements in use; slots between count and capacity are left out.
std::vector<int> Contents(const ArrayGrow<int>& a) { return std::vector<int>(a.data, a.data + a.count); }

}  // namespace

TEST(ArrayGrow, GrowsByItsStep) {
    ArrayGrow<int> a(4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Add(i * 10), i);
    EXPECT_EQ(a.capacity, 4);
    EXPECT_EQ(a.Add(40), 4);
    EXPECT_EQ(a.capacity, 8);  // not doubled: capacity + step
    for (int i = 5; i < 9; ++i) a.Add(i * 10);
    EXPECT_EQ(a.capacity, 12);
    EXPECT_EQ(a.count, 9);
    EXPECT_EQ(*a.At(8), 80);
}

// A step of 0 would never make room, so the constructor itself raises the error.
TEST(ArrayGrow, StepOfZeroOrLessIsRefused) {
    EXPECT_EQ(RaisedText([] { ArrayGrow<int> a(0); }), "INTERNAL ERROR: ArrayGrow: growth<=0\n");
    EXPECT_EQ(RaisedText([] { ArrayGrow<int> a(-3); }), "INTERNAL ERROR: ArrayGrow: growth<=0\n");
}

// The list goes from 1, 3 to 1, 2, 3, then 0, 1, 2, 3, and last 4 is appended. An index equal to
// the count is valid here, unlike in Del.
TEST(ArrayGrow, InsMovesLaterElementsUp) {
    ArrayGrow<int> a(2);
    a.Add(1);
    a.Add(3);
    EXPECT_EQ(a.Ins(1, 2), 1);  // full: grows first
    EXPECT_EQ(a.Ins(0, 0), 0);
    EXPECT_EQ(a.Ins(4, 4), 4);  // at count: appends
    EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ArrayGrow, InsOutsideTheListNamesIndexAndCount) {
    ArrayGrow<int> a(4);
    a.Add(1);
    a.Add(2);
    EXPECT_EQ(RaisedText([&] { a.Ins(3, 9); }), "INTERNAL ERROR: ArrayGrow: Ins: index:3, sz:2\n");
    EXPECT_EQ(RaisedText([&] { a.Ins(-1, 9); }), "INTERNAL ERROR: ArrayGrow: Ins: index:-1, sz:2\n");
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
}

// Removing index 1 leaves 0, 2, 3, 4, so index 3 now means the value 4. With three elements left,
// index 3 is past the end and is refused.
TEST(ArrayGrow, DelClosesTheGap) {
    ArrayGrow<int> a(3);
    for (int i = 0; i < 5; ++i) a.Add(i);
    a.Del(1);
    a.Del(3);
    EXPECT_EQ(Contents(a), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(RaisedText([&] { a.Del(3); }), "INTERNAL ERROR: ArrayGrow: Del: index:3, sz:3\n");
    EXPECT_EQ(RaisedText([&] { a.Del(-1); }), "INTERNAL ERROR: ArrayGrow: Del: index:-1, sz:3\n");
}

// The use count is one for the local pointer plus one for each element, so 5 elements give 6. A
// slot that kept its old copy after Del or Destroy would show as a count too high.
TEST(ArrayGrow, ClassElementsAreReleasedOnDelAndDestroy) {
    auto shared = std::make_shared<int>(5);
    {
        ArrayGrow<std::shared_ptr<int>> a(2);
        for (int i = 0; i < 5; ++i) a.Add(shared);
        EXPECT_EQ(shared.use_count(), 6);
        a.Del(0);
        EXPECT_EQ(shared.use_count(), 5);  // the vacated last slot holds nothing
        a.Ins(2, shared);
        EXPECT_EQ(shared.use_count(), 6);
        a.Destroy();
        EXPECT_EQ(shared.use_count(), 1);
        EXPECT_EQ(a.count, 0);
        EXPECT_EQ(a.capacity, 0);
        // The list can be used again after Destroy; this element is left for the destructor to
        // release at the end of the block.
        a.Add(shared);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(ArrayGrow, FailedGrowthNamesTheNewSizeInBytes) {
    // 2^30 elements of 1 MiB: no address space holds them. The byte count
    // beyond the int range prints as the largest int.
    ArrayGrow<Huge> a(1 << 30);
    EXPECT_EQ(RaisedText([&] { a.Add(Huge()); }), "ERROR: Not enough memory: ArrayGrow[2147483647]\n");
    EXPECT_EQ(a.count, 0);
}
