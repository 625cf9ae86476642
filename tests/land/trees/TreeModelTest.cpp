// The classic path's tree model: sizes, the crown's level of detail with its
// cross-fade and far fade, the ground point and normal on a cell, the
// ground shadow and the trunk.
#include "land/trees/TreeModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TAutoObject Tree(int kind, int variant) {
    return TAutoObject{0, static_cast<uint8_t>(kind), static_cast<uint8_t>(variant)};
}

TEST(ClassicTreeModel, Sizes) {
    const struct {
        int kind, variant;
        float radius, height;
        int bush;
    } cases[] = {
        {5, 0, 3.125f, 13.125f, 0}, {4, 12, 2.5f, 11.25f, 0}, {3, 0, 1.875f, 7.5f, 0}, {6, 0, 3.75f, 16.875f, 0},
        {4, 1, 2.0f, 3.0f, 1},      {1, 0, 0.45f, 1.5f, 0},   {0, 1, 0.45f, 1.5f, 1},
    };
    for (const auto& c : cases) {
        const ClassicTreeSize s = ClassicTreeSizeOf(Tree(c.kind, c.variant));
        EXPECT_FLOAT_EQ(s.radius, c.radius) << c.kind << "/" << c.variant;
        EXPECT_FLOAT_EQ(s.height, c.height) << c.kind << "/" << c.variant;
        EXPECT_EQ(s.bush, c.bush);
    }
}

TEST(ClassicTreeModel, CrownLevelsOfDetail) {
    const struct {
        float s;
        int step, next;
        float factor, t;
    } cases[] = {
        {0.0f, 1, 4, 1.0f, 0.0f},           {4225.0f, 1, 4, 1.0f, 0.0f},     {9925.0f, 1, 4, 1.0f, 0.5f},
        {15625.0f, 1, 4, 1.0f, 1.0f},       {15626.0f, 4, 16, 1.59f, 0.0f},  {62500.0f, 4, 16, 1.59f, 1.0f},
        {156250.0f, 16, 64, 2.51f, 0.5f},   {250001.0f, 64, 0, 3.99f, 0.0f},
    };
    for (const auto& c : cases) {
        const ClassicCrownLod lod = ClassicCrownLodOf(c.s);
        EXPECT_EQ(lod.step, c.step) << c.s;
        EXPECT_EQ(lod.next, c.next) << c.s;
        EXPECT_FLOAT_EQ(lod.factor, c.factor) << c.s;
        EXPECT_NEAR(lod.t, c.t, 1e-4f) << c.s;
    }
    // At the end of step 1 the leaves kept for step 4 have grown by about
    // the next step's factor, the others have vanished.
    const ClassicCrownLod end = ClassicCrownLodOf(15625.0f);
    EXPECT_NEAR(ClassicLeafHalfSide(1.0f, 1.6f, end, 8) / (0.625f * 1.6f), 1.587f, 1e-3f);
    EXPECT_NEAR(ClassicLeafHalfSide(1.0f, 1.6f, end, 5), 0.0f, 1e-6f);
    // The last level: leaf 0 alone at its full size.
    EXPECT_FLOAT_EQ(ClassicLeafHalfSide(1.0f, 1.0f, ClassicCrownLodOf(1e6f), 0), 3.99f * 0.625f);
}

TEST(ClassicTreeModel, FarTreesFadeOut) {
    EXPECT_FLOAT_EQ(ClassicTreeFade(6250000.0f), 1.0f);
    EXPECT_FLOAT_EQ(ClassicTreeFade(9250000.0f), 0.5f);
    EXPECT_FLOAT_EQ(ClassicTreeFade(13000000.0f), 0.0f);
}

TEST(ClassicTreeModel, GroundPointOnTheCellsTriangles) {
    // North-east corner high: the first triangle (x + y < 64) rises toward it.
    const Vec3f ne{200, 200, 40}, nw{0, 200, 0}, se{200, 0, 0}, sw{0, 0, 0};
    Vec3f g, n;
    CellGroundPoint(ne, nw, se, sw, 0, 0, &g, &n);
    EXPECT_FLOAT_EQ(g.z, 40.0f) << "position (0, 0) is the north-east corner";
    EXPECT_GT(n.z, 0.0f);
    EXPECT_GT(n.x, -1.0f);
    CellGroundPoint(ne, nw, se, sw, 16, 16, &g, &n);
    EXPECT_FLOAT_EQ(g.x, 150.0f);
    EXPECT_FLOAT_EQ(g.y, 150.0f);
    EXPECT_FLOAT_EQ(g.z, 20.0f);
    CellGroundPoint(ne, nw, se, sw, 48, 48, &g, &n);
    EXPECT_FLOAT_EQ(g.z, 0.0f) << "the second triangle is flat";
    EXPECT_FLOAT_EQ(n.z, 1.0f);
}

TEST(ClassicTreeModel, ShadowLengthAndGrazingLight) {
    const Vec3f ground{0, 0, 0}, up{0, 0, 1};
    const Vec3f light{0.0f, -0.6f, -0.8f};  // from the north, down
    const ClassicTreeSize tree{2.0f, 10.0f, 0}, bush{2.0f, 10.0f, 1};
    Vec3f t[4], b[4];
    ASSERT_TRUE(ClassicShadowQuad(ground, up, light, tree, t));
    ASSERT_TRUE(ClassicShadowQuad(ground, up, light, bush, b));
    // The near centre lies 1.5 r toward the sun, the far one along the light.
    const float nearY = 0.5f * (t[0].y + t[1].y), farY = 0.5f * (t[2].y + t[3].y);
    EXPECT_NEAR(nearY, 3.0f, 1e-4f);
    EXPECT_NEAR(farY, 3.0f - 1.5f * 10.0f / 0.8f * 0.6f, 1e-3f);
    // A bush's shadow is twice as long.
    const float bushFarY = 0.5f * (b[2].y + b[3].y);
    EXPECT_NEAR(3.0f - bushFarY, 2.0f * (3.0f - farY), 1e-3f);
    for (const Vec3f& c : t) EXPECT_FLOAT_EQ(c.z, 0.5f) << "on the raised ground plane";
    // A low sun: clamped to 3 h, a bush's up to 6 h.
    const Vec3f low{0.0f, -0.9968f, -0.0797f};
    ASSERT_TRUE(ClassicShadowQuad(ground, up, low, bush, b));
    EXPECT_NEAR(3.0f - 0.5f * (b[2].y + b[3].y), 6.0f * 10.0f * 0.9968f, 1e-2f);
    // Light along the ground: no shadow.
    EXPECT_FALSE(ClassicShadowQuad(ground, up, Vec3f{0.0f, -1.0f, -0.04f}, tree, t));
}

TEST(ClassicTreeModel, TrunkPyramid) {
    const ClassicTreeSize tree{2.0f, 10.0f, 0};
    Vec3f fan[6];
    float uv[6][2];
    ClassicTrunkFan(Vec3f{10, 20, 1}, tree, false, fan, uv);
    EXPECT_FLOAT_EQ(fan[0].z, 8.5f);
    EXPECT_FLOAT_EQ(fan[1].z, -1.5f);
    EXPECT_FLOAT_EQ(fan[1].x, 10.2f);
    EXPECT_FLOAT_EQ(fan[1].y, 19.8f);
    EXPECT_EQ(fan[5].x, fan[1].x);
    EXPECT_EQ(uv[0][0], 8.0f);
    ClassicTrunkFan(Vec3f{10, 20, 1}, tree, true, fan, uv);
    EXPECT_FLOAT_EQ(fan[1].z, 0.0f) << "the reflection keeps nothing below 0";
}

}  // namespace
