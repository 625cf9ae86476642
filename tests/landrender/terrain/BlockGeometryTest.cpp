// Block geometry of the vertex-buffer terrain: the ring's slot arithmetic,
// the full grid's triangles, the reduced grid over random height fields
// (no cracks: full resolution along the block border and no vertex left on
// another triangle's edge), and the support arithmetic the passes share.
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/RenderSupportTL.h"

#include "land/map/Landscape.h"
#include "platform/CrtRand.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

TEST(BlockRingSlot, WindowBlocksFoldIntoTwelveByTwelve) {
    struct Case {
        int x0, y0, r, c, slot;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "origin"},
        {0, 0, 2, 5, 29, "row-major"},
        {30, 0, 0, 11, 0, "the column after 11 wraps to 0"},
        {-180, -180, 0, 0, 6 * 12 + 6, "negative window start raised by 12"},
        {-180, -180, 6, 6, 0, "the camera block of a window at -180"},
        {360, 720, 1, 1, 1 * 12 + 1, "whole turns of the ring"},
    };
    for (const Case& k : cases) EXPECT_EQ(BlockRingSlot(k.x0, k.y0, k.r, k.c), k.slot) << k.why;

    // Any window of 12 x 12 uses every slot once.
    std::set<int> slots;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) slots.insert(BlockRingSlot(-150, 90, r, c));
    }
    EXPECT_EQ(slots.size(), 144u);
}

// Grid vertex k seen from above: x east = column, y north = -row.
std::pair<int, int> Plan(int k) { return {k % 31, -(k / 31)}; }

long Cross(int a, int b, int c) {
    const auto [ax, ay] = Plan(a);
    const auto [bx, by] = Plan(b);
    const auto [cx, cy] = Plan(c);
    return static_cast<long>(bx - ax) * (cy - ay) - static_cast<long>(by - ay) * (cx - ax);
}

TEST(FullGrid, FiveThousandFourHundredCounterClockwiseIndices) {
    std::vector<uint16_t> indices(6000);
    ASSERT_EQ(FullGridIndices(indices.data()), 5400);
    for (int t = 0; t < 1800; ++t) {
        EXPECT_GT(Cross(indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]), 0) << "triangle " << t;
    }
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 31);
    EXPECT_EQ(indices[5399], 960);
}

// The triangles' edges, and whether any used vertex sits inside another
// triangle's edge (a T-junction: a crack once heights differ).
struct Mesh {
    std::vector<uint16_t> indices;
    long DoubleArea() const {
        long sum = 0;
        for (size_t t = 0; t + 2 < indices.size(); t += 3) sum += Cross(indices[t], indices[t + 1], indices[t + 2]);
        return sum;
    }
    int TJunctions() const {
        std::set<int> used(indices.begin(), indices.end());
        int found = 0;
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                const int a = indices[t + e], b = indices[t + (e + 1) % 3];
                for (int v : used) {
                    if (v == a || v == b || Cross(a, b, v) != 0) continue;
                    const auto [ax, ay] = Plan(a);
                    const auto [bx, by] = Plan(b);
                    const auto [vx, vy] = Plan(v);
                    if ((vx - ax) * (vx - bx) <= 0 && (vy - ay) * (vy - by) <= 0) ++found;
                }
            }
        }
        return found;
    }
    std::set<int> Used() const { return {indices.begin(), indices.end()}; }
};

Mesh Reduced(const std::vector<float>& heights, float P = 200.0f) {
    std::vector<Vec3f> positions(961);
    for (int k = 0; k < 961; ++k) positions[k] = Vec3f{0.0f, 0.0f, heights[k]};
    Mesh mesh;
    mesh.indices.resize(6000);
    const int n = ReducedGridIndices(positions.data(), P, mesh.indices.data());
    mesh.indices.resize(n);
    return mesh;
}

TEST(ReducedGrid, AFlatBlockIsCoarseExceptAlongItsBorder) {
    const Mesh mesh = Reduced(std::vector<float>(961, 50.0f));
    // 13 x 13 inner groups of 2, 52 side groups of 5 and 4 corners of 6.
    EXPECT_EQ(mesh.indices.size(), 3u * (169 * 2 + 52 * 5 + 4 * 6));
    EXPECT_EQ(mesh.DoubleArea(), 2 * 900) << "covers the block once, counter-clockwise";
    EXPECT_EQ(mesh.TJunctions(), 0);
    const std::set<int> used = mesh.Used();
    for (int k = 0; k < 31; ++k) {
        EXPECT_TRUE(used.count(k) && used.count(930 + k) && used.count(31 * k) && used.count(31 * k + 30))
            << "border vertex " << k;
    }
    EXPECT_FALSE(used.count(31 * 5 + 5)) << "an inner odd vertex of a coarse group";
}

TEST(ReducedGrid, RandomHeightFieldsNeverCrack) {
    CrtSrand(41);
    for (int field = 0; field < 40; ++field) {
        // Mostly gentle ground with random bumps, so that coarse and fine
        // groups neighbour each other in every arrangement.
        std::vector<float> heights(961);
        const int bumps = CrtRand() % 12;
        for (float& h : heights) h = static_cast<float>(CrtRand() % 4);
        for (int b = 0; b < bumps; ++b) heights[CrtRand() % 961] += static_cast<float>(CrtRand() % 400);
        const Mesh mesh = Reduced(heights);
        ASSERT_EQ(mesh.DoubleArea(), 2 * 900) << "field " << field;
        ASSERT_EQ(mesh.TJunctions(), 0) << "field " << field;
        const std::set<int> used = mesh.Used();
        for (int k = 0; k < 31; ++k) {
            ASSERT_TRUE(used.count(k) && used.count(930 + k) && used.count(31 * k) && used.count(31 * k + 30))
                << "field " << field << " border vertex " << k;
        }
    }
}

TEST(ReducedGrid, ARoughGroupDrawsAtFullResolution) {
    std::vector<float> heights(961, 0.0f);
    // The middle of group (7, 7) raised by 10 m: error 10 / (1.41 x 200),
    // byte 9, still coarse; by 60 m the byte is 54 and the group is fine.
    heights[31 * 15 + 15] = 10.0f;
    const Mesh coarse = Reduced(heights);
    EXPECT_FALSE(coarse.Used().count(31 * 15 + 15));
    heights[31 * 15 + 15] = 60.0f;
    const Mesh fine = Reduced(heights);
    EXPECT_TRUE(fine.Used().count(31 * 15 + 15));
    EXPECT_EQ(fine.TJunctions(), 0);
}

class SupportArithmetic : public landtest::LandTest {};

TEST_F(SupportArithmetic, WorldToPixelXRoundsWithinATenThousandth) {
    struct Case {
        float x;
        int column;
    };
    const Case cases[] = {{0.0f, 0}, {199.99f, 1}, {-100.0f, -1}, {-0.01f, 0}, {399.0f, 1}, {-200.0f, -1}};
    for (const Case& k : cases) EXPECT_EQ(land.WorldToPixelX(k.x), k.column) << k.x;
}

TEST_F(SupportArithmetic, FModPositiveAndHelpers) {
    EXPECT_FLOAT_EQ(FModPositive(-1.0f, 360.0f), 359.0f);
    EXPECT_FLOAT_EQ(FModPositive(725.0f, 360.0f), 5.0f);
    EXPECT_FLOAT_EQ(LerpF(2.0f, 6.0f, 0.25f), 3.0f);
    for (int code = 0; code < 32; ++code) EXPECT_EQ(IsWoodType(code), code >= 24 && code <= 27 ? 1 : 0) << code;
}

TEST_F(SupportArithmetic, TypeCodesClampedUnlessAsked) {
    landtest::SetFlatMap(4, 4, 40);
    std::vector<uint8_t> types(4 * 4, 0);
    types[3 * 4 + 0] = 32 | 9;  // a road over type 9 at column 0, row 3
    landtest::SetTypes(4, 4, types);
    EXPECT_EQ(land.TypeCodeAtPixel(-5, 3, 0), 9) << "column 0 of row 3, road bits dropped";
    EXPECT_EQ(land.TypeCodeAtPixel(0, 3, 1), 9);
    EXPECT_EQ(land.HeightAtPixelChecked(3, 3, 1), 0.0f) << "the last row and column with the check";
    EXPECT_EQ(land.HeightAtPixelChecked(3, 3, 0), land.HeightAtPixel(3, 3));
    EXPECT_EQ(land.HeightAtPixelChecked(-1, 0, 0), 0.0f);
}

}  // namespace
