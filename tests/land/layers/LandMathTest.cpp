// The landscape's cell index and integer log rules.
#include "land/layers/LandMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(LandMath, CellIndexAndIntLog2) {
    EXPECT_EQ(CellIndex(0.0f), 0);
    EXPECT_EQ(CellIndex(-0.00005f), 0) << "within 0.0001 of the boundary";
    EXPECT_EQ(CellIndex(-0.005f), -1);
    EXPECT_EQ(CellIndex(2.99995f), 3) << "a rounding error downward stays in the next cell";
    // Beyond the ints a coordinate is held 2^30 cells out on its own side (one
    // that is no number on the west or north), past every map.
    EXPECT_EQ(CellIndex(std::nanf("")), -kFarthestCell);
    EXPECT_EQ(CellIndex(3e10f), kFarthestCell);
    EXPECT_EQ(CellIndex(-3e10f), -kFarthestCell);
    EXPECT_EQ(CellIndex(std::numeric_limits<float>::infinity()), kFarthestCell);
    EXPECT_EQ(CellIndex(2e9f), kFarthestCell);
    EXPECT_EQ(IntLog2(2), 1);
    EXPECT_EQ(IntLog2(3), 1);
    EXPECT_EQ(IntLog2(4), 2);
    EXPECT_EQ(IntLog2(1023), 9);
    EXPECT_EQ(IntLog2(1024), 10);
}

}  // namespace
