/*
 * Checks the table of whole degrees, which is filled before any test runs, and how Set keeps
 * angle, sine and cosine in step. The wrap field decides whether Set brings the angle into one
 * turn or stores it as given.
 */
#include "foundation/math/CachedAngle.h"
#include "foundation/math/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CachedAngle, DegreeTableIsBuiltAtLoad) {
    EXPECT_EQ(DegreeTable[0].angle, 0.0f);
    EXPECT_EQ(DegreeTable[0].cosine, 1.0f);
    EXPECT_EQ(DegreeTable[0].sine, 0.0f);
    for (int i : {1, 45, 90, 180, 359}) {
        // Multiplied in double and rounded once, because the table is compared exactly.
        const float angle = static_cast<float>(i * (3.14159265358979323846 / 180.0));
        EXPECT_EQ(DegreeTable[i].angle, angle) << i;
        EXPECT_EQ(DegreeTable[i].sine, std::sin(angle)) << i;
        EXPECT_EQ(DegreeTable[i].cosine, std::cos(angle)) << i;
        EXPECT_EQ(DegreeTable[i].wrap, 0) << i;
    }
}

TEST(CachedAngle, WrappedAnglesStayWithinOneTurn) {
    CachedAngle a = ZeroCachedAngle;
    a.wrap = 1;
    // With wrap set, -1 becomes about 5.283, and 7 below becomes about 0.717.
    a.Set(-1.0f);
    EXPECT_NEAR(a.angle, kTwoPi - 1.0f, 1e-6f);
    EXPECT_NEAR(a.sine, std::sin(-1.0f), 1e-6f);
    a.Set(7.0f);
    EXPECT_NEAR(a.angle, 7.0f - kTwoPi, 1e-6f);
    CachedAngle free = ZeroCachedAngle;
    free.Set(-1.0f);
    EXPECT_EQ(free.angle, -1.0f);
    EXPECT_EQ(free.cosine, std::cos(-1.0f));
}
