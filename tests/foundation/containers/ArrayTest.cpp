/*
 * Checks two growable arrays, Array and TArray, through their public fields as well as their
 * methods. Array builds as many elements as its count, while TArray builds its whole capacity and
 * leaves the count to the caller or to AddOne. Tracked keeps a live total that the tests share, so
 * a test using it has to bring that total back to zero before it ends. The int tests look instead
 * at values, pointers and the ownsData flag.
 */
#include "foundation/containers/Array.h"
#include "foundation/containers/TArray.h"

#include "HugeElement.h"
#include "Raised.h"

#include <gtest/gtest.h>

namespace {

// An element with a constructor and a destructor that counts live copies.
struct Tracked {
    // Shared by the tests of one run, which expect absolute totals: an element left alive by one
    // would upset the next.
    static int live;
    // Not zero, so a slot that was merely zeroed and never constructed shows up.
    int value = 7;
    Tracked() { ++live; }
    // Copies count too, otherwise the destructor of a temporary copy would take the total below
    // the truth.
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

}  // namespace

TEST(Array, SetSizeBuildsAndFreesElements) {
    {
        Array<Tracked> a;
        a.SetSize(5);
        EXPECT_EQ(a.count, 5);
        EXPECT_EQ(Tracked::live, 5);
        // The last of the five: reading 7 there shows that construction reached the end of the
        // block.
        EXPECT_EQ(a[4].value, 7);
        a.SetSize(2);
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Array, NegativeSizeLeavesNoStorage) {
    Array<int> a;
    a.SetSize(3);
    // A negative size acts as 0, so the count ends at 0 and not at -5, and the three ints are
    // released.
    a.SetSize(-5);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.data, nullptr);
}

TEST(Array, PlainElementsStartAsZero) {
    Array<int> a;
    a.SetSize(4);
    // int has no constructor to set it, so the zeros have to come from SetSize.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0);
}

TEST(Array, SwapExchangesStorage) {
    Array<int> a, b;
    a.SetSize(2);
    a[1] = 9;
    a.Swap(b);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(b[1], 9);
}

// No count without its data: whoever walks the array after the failure
// (a clean-up, a later draw) finds nothing to walk.
TEST(Array, FailedAllocationReportsTheCountAndLeavesTheArrayEmpty) {
    Array<Huge> a;
    a.SetSize(2);
    // 2^30 elements of 2^20 bytes ask for 2^50 bytes. The message gives the element count, not the
    // bytes, and the two old elements are gone afterwards as well.
    EXPECT_EQ(RaisedText([&] { a.SetSize(1 << 30); }), "ERROR: Not enough memory: Array[1073741824]\n");
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
}

TEST(TArray, ConstructedWithCapacityOwnsItsStorage) {
    TArray<int> a(6);
    EXPECT_EQ(a.capacity, 6);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.ownsData, 1);
    TArray<int> empty;
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.ownsData, 0);
}

TEST(TArray, ResetAndClearZeroTheFields) {
    TArray<Tracked> a(3);
    a.count = 2;
    // The three old elements die and four new ones are built, so the total is 4, not 7. It follows
    // the capacity, never the count.
    a.Reset(4);
    EXPECT_EQ(Tracked::live, 4);
    EXPECT_EQ(a.capacity, 4);
    EXPECT_EQ(a.count, 0);
    a.Clear();
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.ownsData, 0);
}

TEST(TArray, ResizeKeepsTheWholeOldCapacity) {
    TArray<long long> a(4);
    // Indexing reaches slots up to the capacity while the count is still 0.
    for (int i = 0; i < 4; ++i) a[i] = 100 + i;
    a.count = 2;
    a.Resize(8);
    EXPECT_EQ(a.capacity, 8);
    EXPECT_EQ(a.count, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 100 + i) << i;  // slots 2 and 3 too
    a.Resize(3);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(a[2], 102);
}

TEST(TArray, NeverFreesStorageItDoesNotOwn) {
    int block[6] = {1, 2, 3, 4, 5, 6};
    {
        TArray<int> view;
        // Points into the middle of a stack array, which delete could not take. Four ints from
        // slot 2 end exactly at the block's sixth.
        view.data = block + 2;
        view.capacity = 4;
        view.count = 4;
        view.Resize(2);  // shrinking only sets the capacity
        EXPECT_EQ(view.data, block + 2);
        EXPECT_EQ(view.capacity, 2);
    }
    EXPECT_EQ(block[2], 3);  // still there after the view went away
}

TEST(TArray, GrowingWithoutOwnedStorageTakesStorageOfItsOwn) {
    // Only setting the capacity here would let the next append write past the
    // storage (or through null).
    TArray<int> none;
    none.Resize(5);
    ASSERT_NE(none.data, nullptr);
    EXPECT_EQ(none.ownsData, 1);
    EXPECT_EQ(none.capacity, 5);

    int block[3] = {7, 8, 9};
    TArray<int> view;
    view.data = block;
    view.capacity = 3;
    view.Resize(6);
    EXPECT_NE(view.data, block);
    // The count is 0 here, yet 7 and 9 arrive below: growing copies by the old capacity, 3.
    EXPECT_EQ(view.ownsData, 1);
    EXPECT_EQ(view[0], 7);
    EXPECT_EQ(view[2], 9);
}

TEST(TArray, AddOneGrowsAFullArrayByHalfPlusTwo) {
    TArray<int> a(4);
    for (int i = 0; i < 4; ++i) *a.AddOne() = 10 + i;
    EXPECT_EQ(a.capacity, 4);
    *a.AddOne() = 14;
    // 4 + 4 / 2 + 2 = 8.
    EXPECT_EQ(a.capacity, 8);
    EXPECT_EQ(a.count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 10 + i) << i;

    // Without storage of its own an array gets some (capacity 0 -> 2).
    TArray<int> none;
    *none.AddOne() = 7;
    EXPECT_EQ(none.capacity, 2);
    EXPECT_EQ(none.ownsData, 1);
    EXPECT_EQ(none[0], 7);
}

TEST(TArray, FillCoversTheCapacityAndResetCountKeepsStorage) {
    TArray<int> a(5);
    a.count = 2;
    a.Fill(-1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], -1) << i;
    int* storage = a.data;
    a.ResetCount();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.data, storage);
    EXPECT_EQ(a.capacity, 5);
}

TEST(TArray, AdoptTakesTheBlockAsOwned) {
    TArray<Tracked> a(2);
    Tracked* block = storage::NewBlock<Tracked>(3);
    // Five elements are alive before this call, two old and three in the block. The array now owns
    // the block, so Clear destroys it and the test must not.
    a.Adopt(block, 3);
    EXPECT_EQ(Tracked::live, 3);  // the old two are gone
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.ownsData, 1);
    a.Clear();
    EXPECT_EQ(Tracked::live, 0);
}
