// The 4-float vector operations, lane by lane.
#include "foundation/math/SseVec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Comparisons yield bit masks, and all ones read as a float is a NaN, which equals nothing. Masks
// are therefore compared as integers.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(SseVec4, LaneOperations) {
    SseVec4 a, b, out;
    SseVec4::Set(&a, 4.0f, 9.0f, -1.0f, 16.0f);  // lane 0 = the last argument
    EXPECT_EQ(a.lane[0], 16.0f);
    EXPECT_EQ(a.lane[3], 4.0f);
    SseVec4::Set(&b, 2.0f, 9.0f, 0.5f, 1.0f);
    SseVec4::Add(&out, &a, &b);
    EXPECT_EQ(out.lane[0], 17.0f);
    SseVec4::Sub(&out, &a, &b);
    EXPECT_EQ(out.lane[3], 2.0f);
    SseVec4::Mul(&out, &a, &b);
    EXPECT_EQ(out.lane[1], -0.5f);
    // A copy, because MulEq overwrites its first operand and the checks below still need a
    // unchanged.
    SseVec4 c = a;
    SseVec4::MulEq(&c, &b);
    EXPECT_EQ(c.lane[2], 81.0f);
    SseVec4::Sqrt(&out, &a);
    EXPECT_EQ(out.lane[0], 4.0f);
    // Lane 1 holds -1; its NaN does not disturb the root in lane 0.
    EXPECT_TRUE(std::isnan(out.lane[1]));
    SseVec4::Max(&out, &a, &b);
    EXPECT_EQ(out.lane[1], 0.5f);
    SseVec4::CmpLE(&out, &a, &b);
    EXPECT_EQ(Bits(out.lane[2]), 0xFFFFFFFFu) << "9 <= 9";
    EXPECT_EQ(Bits(out.lane[0]), 0u);
    SseVec4::CmpGE(&out, &a, &b);
    EXPECT_EQ(Bits(out.lane[0]), 0xFFFFFFFFu);
    EXPECT_EQ(Bits(out.lane[1]), 0u);
    SseVec4 mask;
    SseVec4::CmpGE(&mask, &a, &b);
    // An all-ones mask keeps a lane and a zero mask clears it: 16 >= 1 keeps the 16, while -1 >=
    // 0.5 is false and leaves 0.
    SseVec4::And(&out, &a, &mask);
    EXPECT_EQ(out.lane[0], 16.0f);
    EXPECT_EQ(out.lane[1], 0.0f);
    for (int i = 0; i < 4; ++i) {
        SseVec4 s;
        if (i == 0) SseVec4::Splat0(&s, &a);
        if (i == 1) SseVec4::Splat1(&s, &a);
        if (i == 2) SseVec4::Splat2(&s, &a);
        if (i == 3) SseVec4::Splat3(&s, &a);
        for (float lane : s.lane) EXPECT_EQ(lane, a.lane[i]) << i;
    }
}

}  // namespace
