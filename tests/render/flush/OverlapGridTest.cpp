// The overlap grid as tables: rectangles in and out of the grid, overlaps,
// the half-grid limit and projection into cells.
#include "render/flush/OverlapGrid.h"
#include "render/manager/RenderManager.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlapGrid, Rectangles) {
    TOverlapGrid grid(128, 96);
    EXPECT_EQ(grid.bits.capacity, 384);
    struct Step {
        int x0, y0, x1, y1;
        int result;
        const char* why;
    } steps[] = {
        {-5, -5, -1, 10, 0, "wholly left of the grid: nothing set"},
        {10, 10, 12, 12, 0, "marked"},
        {10, 10, 12, 12, 1, "the same again: overlap, the grid cleared"},
        {10, 10, 12, 12, 0, "so it marks afresh"},
        {13, 13, 20, 20, 0, "touches no marked cell"},
        {0, 0, 10, 10, 1, "only its corner meets a marked cell"},
        {0, 0, 127, 47, 0, "6144 cells: half the grid is allowed"},
        {0, 48, 127, 95, 0, "the other half"},
        {0, 0, 127, 48, 2, "6272 cells, more than half: cleared"},
        {200, 0, 300, 10, 0, "wholly right"},
        {120, 90, 300, 300, 0, "clipped to the grid"},
    };
    for (const Step& s : steps) EXPECT_EQ(grid.AddRect(s.x0, s.y0, s.x1, s.y1), s.result) << s.why;
    EXPECT_TRUE(grid.Test(127, 95));
    EXPECT_TRUE(grid.Test(120, 90));
    EXPECT_FALSE(grid.Test(119, 90));
    // 6145 cells: 2.
    grid.Clear(0);
    EXPECT_EQ(grid.AddRect(0, 0, 6144, 0), 0) << "a row clipped to 128 cells";
    grid.Clear(0);
    EXPECT_EQ(grid.AddRect(0, 0, 64, 94), 2) << "65 x 95 = 6175 cells";
    EXPECT_FALSE(grid.Test(0, 0)) << "left empty";
    grid.Clear(1);
    EXPECT_TRUE(grid.Test(5, 5));
}

TEST(OverlapGrid, WordBoundaries) {
    // A row across several words: the cells of the words' masks only.
    TOverlapGrid grid(128, 4);
    EXPECT_EQ(grid.AddRect(30, 1, 97, 1), 0);
    for (int x = 0; x < 128; ++x) EXPECT_EQ(grid.Test(x, 1), x >= 30 && x <= 97) << x;
    EXPECT_FALSE(grid.Test(31, 0));
    EXPECT_EQ(grid.AddRect(97, 2, 100, 2), 0);
    EXPECT_EQ(grid.AddRect(96, 0, 96, 3), 1) << "meets (96, 1)";
}

TEST(OverlapGrid, ProjectionIntoCells) {
    TOverlapGrid grid(128, 96);
    Matrix4f saved = RenderManager.projection;
    RenderManager.projection.SetIdentity();
    RenderManager.projection.m[11] = -1.0f;  // w = -z
    RenderManager.projection.m[15] = 0.0f;
    Vec3f out;
    grid.ProjectToGrid(Vec3f{1.0f, -0.5f, -2.0f}, out);
    EXPECT_FLOAT_EQ(out.x, (0.5f + 1.0f) * 64.0f);
    EXPECT_FLOAT_EQ(out.y, (-0.25f + 1.0f) * 48.0f);
    EXPECT_FLOAT_EQ(out.z, -1.0f);
    RenderManager.projection = saved;
}

}  // namespace
