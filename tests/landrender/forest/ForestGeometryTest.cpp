// The vertex-buffer path's tree geometry: the tree model, the levels of
// detail and their cache records, the vertex contents of crowns, trunks and
// ground shadows, the float conversion and the wind.
#include "land/map/Landscape.h"
#include "land/trees/AutoObjects.h"
#include "landrender/forest/ForestGeometry.h"
#include "landrender/forest/ForestRenderer.h"
#include "platform/CrtRand.h"
#include "render/lighting/Sun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TAutoObject Tree(int kind, int variant, int position = 32 * 64 + 32) {
    return TAutoObject{static_cast<uint16_t>(position), static_cast<uint8_t>(kind), static_cast<uint8_t>(variant)};
}

TEST(ForestModel, FormsAndSizes) {
    const struct {
        int kind, variant;
        float radius, height;
        int bush, tall;
    } cases[] = {
        {4, 1, 2.0f, 3.0f, 1, 0},          {5, 4, 3.125f, 14.0625f, 0, 0}, {5, 8, 3.125f, 14.0625f, 0, 0},
        {4, 0, 2.5f, 16.875f, 0, 1},       {4, 2, 2.5f, 16.875f, 0, 1},    {1, 12, 0.45f, 1.5f, 0, 0},
        {1, 0, 0.45f, 1.5f, 0, 1},
    };
    for (const auto& c : cases) {
        const TreeFormTL f = TreeFormOf(Tree(c.kind, c.variant));
        EXPECT_FLOAT_EQ(f.radius, c.radius) << c.kind << "/" << c.variant;
        EXPECT_FLOAT_EQ(f.height, c.height) << c.kind << "/" << c.variant;
        EXPECT_EQ(f.bush, c.bush);
        EXPECT_EQ(f.tall, c.tall);
    }
}

TEST(ForestModel, LevelsOfDetailAtTheirBoundaries) {
    const struct {
        float distance;
        int step;
    } cases[] = {{0.0f, 1}, {899.9f, 1}, {900.0f, 4}, {1799.0f, 4}, {1800.0f, 16}, {3000.0f, 16}};
    for (const auto& c : cases) EXPECT_EQ(ForestLeafStep(c.distance * c.distance), c.step) << c.distance;
    // Two pixels 18 ring columns apart share a middle record (and rebuild
    // each other's); the near records repeat every 9.
    EXPECT_EQ(&ForestCacheRecord(4, 3, 5), &ForestCacheRecord(4, 21, 5));
    EXPECT_NE(&ForestCacheRecord(16, 3, 5), &ForestCacheRecord(16, 21, 5));
    EXPECT_EQ(&ForestCacheRecord(1, 2, 2), &ForestCacheRecord(1, 11, 20));
}

TEST(ForestModel, CrownStepsByScaledDistance) {
    const TreeFormTL bush = TreeFormOf(Tree(4, 1)), tall = TreeFormOf(Tree(4, 0));
    EXPECT_NEAR(ForestTreeScale(90.0f * 90.0f, bush), 14400.0f, 0.1f);
    EXPECT_EQ(ForestCrownStep(ForestTreeScale(90.0f * 90.0f, bush)), 1);
    EXPECT_EQ(ForestCrownStep(ForestTreeScale(100.0f * 100.0f, bush)), 4);
    EXPECT_NEAR(ForestTreeScale(1e6f, tall), 28093.0f, 1.0f);
    EXPECT_EQ(ForestCrownStep(ForestTreeScale(1e6f, tall)), 4);
    const struct {
        float s;
        int step;
    } cases[] = {{15625.0f, 1}, {15626.0f, 4}, {62500.0f, 4}, {250000.0f, 16}, {250001.0f, 64}};
    for (const auto& c : cases) EXPECT_EQ(ForestCrownStep(c.s), c.step) << c.s;
}

TEST(ForestModel, LeafLevelBytes) {
    const struct {
        int j, code, byte;
    } cases[] = {{0, 0, 2}, {16, 3, 193}, {4, 2, 130}, {5, 1, 66}, {32, 3, 193}, {12, 2, 130}};
    for (const auto& c : cases) {
        EXPECT_EQ(LeafLevelCode(c.j), c.code) << c.j;
        EXPECT_EQ(LeafLevelByte(c.code), c.byte) << c.j;
    }
}

TEST(ForestModel, RecordsAgeBySpreadSeconds) {
    ForestGeometryCache record;
    record.key = ForestCacheKey(3, 4);
    record.stamp = 1000;
    record.trees = 8;
    EXPECT_FALSE(ForestCacheStale(record, 3, 4, 8, 1127));  // 120 + 7
    EXPECT_TRUE(ForestCacheStale(record, 3, 4, 8, 1128));
    EXPECT_TRUE(ForestCacheStale(record, 4, 4, 8, 1000)) << "another pixel";
    EXPECT_TRUE(ForestCacheStale(record, 3, 4, 32, 1000)) << "the cell built again with more trees";
    EXPECT_TRUE(ForestCacheStale(record, 3, 4, 3, 1000)) << "and with fewer";
    EXPECT_EQ(ForestCacheKey(-1, 0), 32760u * 65536u + 32759u);
}

TEST(ForestModel, WindIsThreeTimesStrongerInTheClearest) {
    for (int64_t t : {1000, 3000, 5000}) {
        const float first = ForestWindStrength(t, 0, 5), last = ForestWindStrength(t, 4, 5);
        EXPECT_NEAR(first, 3.0f * last, 1e-5f) << t;
    }
    EXPECT_FLOAT_EQ(ForestWindStrength(0, 0, 5), 0.0f) << "the gust's sine starts at 0";
}

class ForestPixel : public ::testing::Test {
protected:
    void SetUp() override {
        saved = LandTLMode;
        LandTLMode = 1;
        AutoPatterns.builtFor = -1;
        CrtSrand(1);
        InitAutoObjectPatterns(Landscape);
        AutoObjects.ResetCount();
        SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    void TearDown() override {
        AutoObjects.ResetCount();
        AutoPatterns.builtFor = -1;
        LandTLMode = saved;
    }
    // One tree in a cell of its own (no map: every height 0).
    AutoObjectCell One(const TAutoObject& tree) {
        AutoObjects.ResetCount();
        *AutoObjects.AddOne() = tree;
        return AutoObjectCell{0, 1, 0, 0};
    }
    int32_t saved = 0;
    TArray<TLEAFVertex> staging{1024};
    ForestGeometryCache record;
};

TEST_F(ForestPixel, FarPixelsCarryEverySixteenthLeafAndNothingElse) {
    const AutoObjectCell cell = One(Tree(4, 4));
    BuildPixelTrees(Landscape, 5, 5, cell, 16, ComputeTreeLightTerms(), staging, record);
    EXPECT_EQ(staging.count, 16);
    EXPECT_EQ(record.trunkQuads, 0);
    EXPECT_EQ(record.shadowQuads, 0);
    const uint8_t tags[4] = {6, 70, 133, 197};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(staging[i].c[0], tags[i % 4]);
    EXPECT_EQ(staging[0].s[0], 2) << "leaf 0";
    EXPECT_EQ(staging[4].s[0], 193) << "leaf 16";
}

TEST_F(ForestPixel, NearPixelsCarryCrownTrunkAndShadow) {
    // A normal tree of kind 5 (radius 3.125, height 14.0625), near water.
    const AutoObjectCell cell = One(Tree(5, 4, kAutoNearWater | (32 * 64 + 32)));
    BuildPixelTrees(Landscape, 5, 5, cell, 1, ComputeTreeLightTerms(), staging, record);
    EXPECT_EQ(record.trunkStart, 256);
    EXPECT_EQ(record.trunkQuads, 2);
    EXPECT_EQ(record.shadowStart, 264);
    EXPECT_EQ(record.shadowQuads, 1);
    EXPECT_EQ(staging.count, 268);
    // All four vertices of a leaf share its position; the first leaf's level
    // bytes and the leaf j = 5.
    EXPECT_EQ(staging[0].x, staging[3].x);
    EXPECT_EQ(staging[0].s[0], 2);
    EXPECT_EQ(staging[20].s[0], 66);
    EXPECT_EQ(staging[16].s[0], 130);
    // Trunk: apex first (v 0, c3 0), base at ground - h / 4 (the ground is
    // at 0 m, so -0.05 m: -3 sixty-fourths), near water.
    const TLEAFVertex& apex = staging[256];
    const TLEAFVertex& base = staging[257];
    EXPECT_EQ(apex.c[1], 0);
    EXPECT_EQ(apex.c[3], 0);
    EXPECT_EQ(base.c[1], 255);
    EXPECT_EQ(base.c[3], 255);
    EXPECT_EQ(base.z, -3);
    EXPECT_EQ(apex.z, static_cast<int16_t>(0.75f * 14.0625f * 64.0f));
    EXPECT_EQ(base.s[2], 255);
    EXPECT_EQ(apex.w, 0);
    // The shadow: the first corner's texture (0, 0.5).
    EXPECT_EQ(staging[264].c[0], 0);
    EXPECT_EQ(staging[264].c[1], 128);
    EXPECT_EQ(staging[264].s[2], 255);
}

TEST_F(ForestPixel, GrazingLightCastsNoShadow) {
    SetSun(0.0f, -1.0f, 0.02f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    // The shadows' light never falls flatter than its limit: tilt it flat here.
    SunState.sunLight.SetXYZ(0.0f, 0.999f, -0.04f);
    const AutoObjectCell cell = One(Tree(5, 4));
    BuildPixelTrees(Landscape, 5, 5, cell, 1, ComputeTreeLightTerms(), staging, record);
    EXPECT_EQ(record.shadowQuads, 0);
    EXPECT_EQ(record.trunkQuads, 2);
}

TEST_F(ForestPixel, BushShadowsAreThreeTimesAsLongUpToFourHeights) {
    SetSun(0.0f, -0.7071f, 0.7071f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    auto length = [this](const TAutoObject& t) {
        staging.ResetCount();
        const AutoObjectCell cell = One(t);
        BuildPixelTrees(Landscape, 5, 5, cell, 1, ComputeTreeLightTerms(), staging, record);
        const TLEAFVertex* q = &staging[record.shadowStart];
        const float nearY = 0.5f * (q[0].y + q[1].y), farY = 0.5f * (q[2].y + q[3].y);
        return std::fabs(nearY - farY) / 64.0f;
    };
    // Kind 0: 1.5 m high whatever the form. The light falls at 45 degrees:
    // a tree's shadow reaches 1.5 h along the ground, a bush's three times
    // that but at most 4 h along the light.
    const float tree = length(Tree(0, 4)), bush = length(Tree(0, 1));
    EXPECT_NEAR(tree, 1.5f * 1.5f, 0.05f);
    EXPECT_NEAR(bush, 4.0f * 1.5f * 0.7071f, 0.05f);
}

TEST_F(ForestPixel, FloatVerticesKeepTheSixtyFourths) {
    const AutoObjectCell cell = One(Tree(5, 4));
    BuildPixelTrees(Landscape, 5, 5, cell, 4, ComputeTreeLightTerms(), staging, record);
    std::vector<TLEAFVertexF> out(static_cast<size_t>(staging.count));
    ConvertLeafVertices(staging.data, staging.count, out.data());
    for (int i = 0; i < staging.count; ++i) {
        EXPECT_EQ(out[static_cast<size_t>(i)].x, static_cast<float>(staging[i].x));
        EXPECT_EQ(out[static_cast<size_t>(i)].z, static_cast<float>(staging[i].z));
        EXPECT_EQ(out[static_cast<size_t>(i)].s[2], staging[i].s[2]);
    }
}

}  // namespace
