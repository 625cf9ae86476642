// The segment hit: quick answers, flat cells by their plane, sloped cells by
// their triangles, the cells a diagonal step passes between its probes, and
// cells outside the map as flat ground at 0.
#include "land/map/Landscape.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using landtest::LandTest;

// World point of pixel coordinates on an 8 x 8 map (fy counts rows south).
Vec3f At(float fx, float fy, float z) { return Vec3f{fx * 200.0f, (7.0f - fy) * 200.0f, z}; }

std::vector<uint8_t> OnePixel(int i, int j, uint8_t code) {
    std::vector<uint8_t> codes(64, 0);
    codes[j * 8 + i] = code;
    return codes;
}

TEST_F(LandTest, QuickAnswers) {
    landtest::SetFlatMap(8, 8, 50);
    land.HeightMax = 50.0f;
    Vec3f out;
    EXPECT_EQ(land.RayHitSegment(At(1, 1, 60), At(5, 5, 51), out, nullptr), 0) << "both ends above the highest terrain";
    EXPECT_EQ(out.z, 60.0f);
    EXPECT_EQ(land.RayHitSegment(At(1, 1, 20), At(5, 5, 100), out, nullptr), 1) << "starting under the ground";
    EXPECT_EQ(out.x, 200.0f);
    EXPECT_EQ(out.z, 20.0f);
    EXPECT_EQ(land.QueryCellX, 1);
}

TEST_F(LandTest, FlatCellsByTheirPlane) {
    landtest::SetFlatMap(8, 8, 50);
    Vec3f out;
    EXPECT_EQ(land.RayHitSegment(At(3.5f, 3.5f, 100), At(3.5f, 3.5f, 0), out, nullptr), 1);
    EXPECT_FLOAT_EQ(out.z, 50.0f);
    EXPECT_FLOAT_EQ(out.x, 700.0f);
    // A slanted segment over several pixels comes down at z 50 at three
    // quarters of its length.
    Vec3f triangle[3];
    EXPECT_EQ(land.RayHitSegment(At(1.5f, 3.5f, 80), At(5.5f, 3.5f, 40), out, triangle), 1);
    EXPECT_NEAR(out.x, At(4.5f, 0, 0).x, 1e-2f);
    EXPECT_FLOAT_EQ(out.z, 50.0f);
    EXPECT_EQ(triangle[0].z, 50.0f);
    EXPECT_EQ(land.RayHitSegment(At(1.5f, 3.5f, 80), At(5.5f, 3.5f, 60), out, nullptr), 0) << "ends above the plane";
    EXPECT_EQ(land.RayHitSegment(At(1.5f, 3.5f, 60), At(5.5f, 3.5f, 60), out, nullptr), 0) << "level above the plane";
}

TEST_F(LandTest, SlopedCellsByTheirTriangles) {
    // Pixel (3, 3) at code 100 (144 m). A level segment at 30 m along row
    // 3.5 meets cell (2, 3)'s north-west triangle where 144 u = 30.
    landtest::SetHeightCodes(8, 8, OnePixel(3, 3, 100));
    Vec3f out;
    Vec3f triangle[3];
    ASSERT_EQ(land.RayHitSegment(At(0.5f, 3.5f, 30), At(6.5f, 3.5f, 30), out, triangle), 1);
    EXPECT_NEAR(out.x, 200.0f * (2.0f + 30.0f / 144.0f), 1e-2f);
    EXPECT_FLOAT_EQ(out.y, 700.0f);
    EXPECT_NEAR(out.z, 30.0f, 1e-4f);
    // NW, NE, SW of cell (2, 3).
    EXPECT_EQ(triangle[0].x, 400.0f);
    EXPECT_EQ(triangle[0].y, 800.0f);
    EXPECT_EQ(triangle[1].z, 144.0f);
    EXPECT_EQ(triangle[2].y, 600.0f);

    // Over the peak: nothing.
    EXPECT_EQ(land.RayHitSegment(At(0.5f, 3.5f, 150), At(6.5f, 3.5f, 150), out, nullptr), 0);
}

TEST_F(LandTest, ShortSegmentsAreNotRejectedByTheSlopeTest) {
    // A 10 cm level segment at 30 m over the slope of cell (2, 3) (highest
    // corner 144 m): the quick rejection must not drop it for being short
    // (30 - 0 > 0.1 x 144, but the segment does meet the slope).
    landtest::SetHeightCodes(8, 8, OnePixel(3, 3, 100));
    Vec3f out;
    const float meet = 2.0f + 30.0f / 144.0f;
    ASSERT_EQ(land.RayHitSegment(At(meet - 0.00025f, 3.5f, 30), At(meet + 0.00025f, 3.5f, 30), out, nullptr), 1);
    EXPECT_NEAR(out.x, 200.0f * meet, 1e-2f);
}

TEST_F(LandTest, DiagonalStepsTestTheCellBetweenTheirProbes) {
    // The probes of a short diagonal segment fall in cells (0, 0) and (1, 1);
    // the segment passes through (1, 0), raised only at pixel (2, 0).
    landtest::SetHeightCodes(8, 8, OnePixel(2, 0, 200));  // 1280 m
    Vec3f out;
    ASSERT_EQ(land.RayHitSegment(At(0.9f, 0.7f, 30), At(1.1f, 1.1f, 30), out, nullptr), 1);
    // In cell (1, 0) the north-west triangle rises 1280 u: u = 30 / 1280.
    const float u = 30.0f / 1280.0f;
    EXPECT_NEAR(out.x, 200.0f * (1.0f + u), 1e-2f);
    EXPECT_NEAR(out.z, 30.0f, 1e-3f);

    // Mirrored: the segment passes through (0, 1), raised at pixel (0, 2).
    landtest::SetHeightCodes(8, 8, OnePixel(0, 2, 200));
    ASSERT_EQ(land.RayHitSegment(At(0.7f, 0.9f, 30), At(1.1f, 1.1f, 30), out, nullptr), 1);
    EXPECT_GT(out.x, 0.0f);
    EXPECT_LT(out.x, 200.0f);
    EXPECT_LT(out.y, At(0, 1, 0).y);
    EXPECT_NEAR(out.z, 30.0f, 1e-3f);
}

TEST_F(LandTest, CellsOutsideTheMapAreFlatAtZero) {
    landtest::SetFlatMap(8, 8, 50);
    Vec3f out;
    ASSERT_EQ(land.RayHitSegment(Vec3f{-1000, 700, 10}, Vec3f{-500, 700, -10}, out, nullptr), 1);
    EXPECT_FLOAT_EQ(out.x, -750.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    // Before any load every cell is outside.
    land.HeightMap.Free();
    ASSERT_EQ(land.RayHitSegment(Vec3f{100, 100, 10}, Vec3f{100, 100, -10}, out, nullptr), 1);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
}

TEST_F(LandTest, UnreasonableSegmentsEndQuietly) {
    landtest::SetFlatMap(8, 8, 50);
    Vec3f out;
    EXPECT_EQ(land.RayHitSegment(Vec3f{100, 100, 100}, Vec3f{std::nanf(""), 100, 60}, out, nullptr), 0);
    EXPECT_EQ(land.RayHitSegment(Vec3f{100, 100, 100}, Vec3f{1e30f, 100, 60}, out, nullptr), 0);
}

}  // namespace
