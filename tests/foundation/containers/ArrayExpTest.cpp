/*
 * Checks how ArrayExp and ArrayDyn grow, where they refuse to, and what they hold after an error.
 * ArrayExp gets its step at construction, while ArrayDyn takes size, count and step through Init,
 * so it can also be full with no step to grow by. Errors are caught as text through RaisedText,
 * and the array is then checked for an unchanged count.
 */
#include "foundation/containers/ArrayDyn.h"
#include "foundation/containers/ArrayExp.h"

#include "HugeElement.h"
#include "Raised.h"

#include <gtest/gtest.h>

// Capacity goes 0, 3, 6, 9: the seventh element needs the third step.
TEST(ArrayExp, AddGrowsByItsStep) {
    ArrayExp<int> a(3);
    for (int i = 0; i < 7; ++i) a.Add(i);
    EXPECT_EQ(a.count, 7);
    EXPECT_EQ(a.capacity, 9);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(a[i], i);
}

// Exp returns the first of the added elements, so the second call, with 4 in use, gives data + 4.
// That pointer has to be taken anew after each growth, since the block may move.
TEST(ArrayExp, ExpMakesRoomForCountPlusStepPlusN) {
    ArrayExp<int> a(10);
    int* first = a.Exp(4);
    EXPECT_EQ(first, a.data);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.capacity, 14);  // 0 + 10 + 4
    a[3] = 33;
    first = a.Exp(10);  // fits: 14
    EXPECT_EQ(first, a.data + 4);
    EXPECT_EQ(a.capacity, 14);
    a.Exp(1);
    EXPECT_EQ(a.capacity, 25);  // 14 + 10 + 1
    EXPECT_EQ(a[3], 33);
}

TEST(ArrayExp, WithoutStepTheCapacityIsALimit) {
    ArrayDyn<int> a;
    a.Init(2, 2, 0);
    EXPECT_EQ(RaisedText([&] { a.Add(1); }), "INTERNAL ERROR: ArrayExp: Add: Too many elements\n");
    EXPECT_EQ(RaisedText([&] { a.Exp(1); }), "INTERNAL ERROR: ArrayExp: Exp: Too many elements\n");
    EXPECT_EQ(a.count, 2);
    a.SetStep(-1);  // count 0, the step kept
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.step, 0);
    a.Add(5);
    EXPECT_EQ(a.count, 1);
}

// The capacity itself is a valid count, so 5 passes and 6 is refused.
TEST(ArrayExp, SetCountStaysWithinTheCapacity) {
    ArrayDyn<int> a;
    a.Init(5, 0, 2);
    a.SetCount(5);
    EXPECT_EQ(a.count, 5);
    EXPECT_EQ(RaisedText([&] { a.SetCount(6); }), "INTERNAL ERROR: ArrayExp: count is out of range (6, sz:5)\n");
    EXPECT_EQ(RaisedText([&] { a.SetCount(-1); }), "INTERNAL ERROR: ArrayExp: count is out of range (-1, sz:5)\n");
    // Exp never takes the count below 0.
    EXPECT_EQ(RaisedText([&] { a.Exp(-6); }), "INTERNAL ERROR: ArrayExp: count is out of range (-1, sz:5)\n");
    EXPECT_EQ(a.count, 5);
}

TEST(ArrayDyn, InitChecksTheCountAgainstTheSize) {
    ArrayDyn<int> a;
    EXPECT_EQ(RaisedText([&] { a.Init(10, 11, 4); }), "INTERNAL ERROR: ArrayDyn: cursz==11, maxsz==10\n");
    EXPECT_EQ(RaisedText([&] { a.Init(10, -1, 4); }), "INTERNAL ERROR: ArrayDyn: cursz==-1, maxsz==10\n");
    a.Init(-3, 0, 4);  // a negative size counts as 0
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.data, nullptr);
    a.Init(10, 3, 4);
    EXPECT_EQ(a.capacity, 10);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.step, 4);
    a.SetStep(7);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.step, 7);
    a.Clear();
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.step, 0);
}

// The request is for 0 + 2^30 + 1 elements, whose size in bytes is past the int range and prints
// as 2147483647.
TEST(ArrayExp, FailedGrowthIsReportedAndKeepsTheContents) {
    ArrayExp<Huge> a(1 << 30);
    EXPECT_EQ(RaisedText([&] { a.Exp(1); }), "ERROR: Not enough memory: ArrayExp[2147483647]\n");
    EXPECT_EQ(a.count, 0);
    ArrayDyn<Huge> d;
    EXPECT_EQ(RaisedText([&] { d.Init(1 << 30, 0, 1); }), "ERROR: Not enough memory: ArrayExp[2147483647]\n");
    EXPECT_EQ(d.data, nullptr);
}
