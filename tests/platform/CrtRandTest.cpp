/*
 * Pins the generator to known numbers: the seed sets state that later draws advance, so each test
 * seeds before its first draw.
 */
#include "platform/CrtRand.h"

#include <gtest/gtest.h>

TEST(CrtRand, SequenceOfTheSimulatorsRunTime) {
    // The run time's generator from seed 1 (its start-up state).
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(CrtRand(), value);
}

TEST(CrtRand, SeedRestartsTheSequenceAndStaysInRange) {
    CrtSrand(12345);
    int first = CrtRand();
    for (int i = 0; i < 10000; ++i) {
        int v = CrtRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRT_RAND_MAX);
    }
    // The same seed must undo 10,001 draws; the first value is 40352 & 0x7fff = 7584.
    CrtSrand(12345);
    EXPECT_EQ(CrtRand(), first);
    // 12345 * 214013 + 2531011 = 2644521496; bits 16..30 of that.
    EXPECT_EQ(first, static_cast<int>((2644521496u >> 16) & 0x7fff));
}
