// The polar grid of the open water: the ring radii and their check, the
// ring reflectivity, the sector tests, and the frame's grid for quads
// around a camera.
#include "landrender/water/PolarGrid.h"

#include "platform/Win32Test.h"
#include "render/camera/Camera.h"
#include "render/lists/PackedColour.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kPi = 3.14159265f;

struct GridFixture : testing::Test {
    void SetUp() override {
        grid = std::make_unique<TWaterGrid>();
        saved = std::make_unique<TCamera>(Camera);
    }
    void TearDown() override { Camera = *saved; }
    // The camera at (x, y, z) looking along a direction with a field of view.
    static void Place(float x, float y, float z, Vec3f view, float fov) {
        Camera.position[0] = x;
        Camera.position[1] = y;
        Camera.position[2] = z;
        Camera.viewDirection = view;
        Camera.fov = fov;
    }
    std::unique_ptr<TWaterGrid> grid;
    std::unique_ptr<TCamera> saved;
};

TEST_F(GridFixture, StepFactorOnePointTwoGivesEightyOneRadii) {
    grid->PreCalcStepDependence(1.2f);
    ASSERT_EQ(grid->stepCount, 81);
    const float want[] = {0.0f, 0.1816f, 0.4315f, 0.6327f, 0.8182f, 1.0f, 1.1818f, 1.3662f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(grid->steps[i], want[i], 2e-4f) << i;
    EXPECT_NEAR(grid->steps[79], 898.55f, 0.05f);
    EXPECT_NEAR(grid->steps[80], 980.24f, 0.05f);
}

TEST_F(GridFixture, AStepFactorOutsideItsRangeWarnsAndChangesNothing) {
    grid->PreCalcStepDependence(1.2f);
    for (float x : {1.0f, 2.0f}) {
        const RaisedOutcome outcome = CaptureRaised([&] { grid->PreCalcStepDependence(x); });
        EXPECT_NE(outcome.printed.find("Invalid param in TLandscape::PreCalcStepDependence()"), std::string::npos);
        EXPECT_EQ(grid->stepCount, 81) << x;
    }
}

TEST_F(GridFixture, RingsReflectMoreTowardTheHorizon) {
    grid->InitDataForGrid2();
    EXPECT_EQ(grid->ringColours[0], PackColor4f(1, 1, 1, 0.025f));
    const float atOne = 0.025f + 0.525f * std::pow(1.0f - 1.0f / std::sqrt(2.0f), 5.0f);
    EXPECT_EQ(grid->ringColours[5], PackColor4f(1, 1, 1, atOne));
    EXPECT_GT(grid->ringColours[80] >> 24, grid->ringColours[40] >> 24);
    // Sectors of 30 degrees, the last closing at angle 0.
    EXPECT_NEAR(grid->sectors[11].end[0], 1.0f, 1e-6f);
    EXPECT_NEAR(grid->sectors[11].end[1], 0.0f, 1e-6f);
    EXPECT_NEAR(grid->sectors[1].start[1], std::sin(kPi / 6.0f), 1e-6f);
}

TEST_F(GridFixture, QuadAndSectorMeetings) {
    const float d1[2] = {1.0f, 0.0f}, d2[2] = {std::cos(kPi / 6), std::sin(kPi / 6)};
    struct Case {
        float quad[4];
        bool meets;
    } cases[] = {
        {{-10.0f, -10.0f, 10.0f, 10.0f}, true},       // round the camera
        {{100.0f, 10.0f, 120.0f, 30.0f}, true},       // inside the wedge
        {{100.0f, -5.0f, 120.0f, 15.0f}, true},       // across the first edge
        {{-120.0f, -5.0f, -100.0f, 15.0f}, false},    // behind the camera
        {{-50.0f, 100.0f, -30.0f, 120.0f}, false},    // beside the wedge
    };
    for (const Case& c : cases) {
        float rMin = -1.0f, rMax = -1.0f;
        EXPECT_EQ(IsInterseptionSectorWithQuad(d1, d2, c.quad, rMin, rMax), c.meets) << c.quad[0];
    }
    // Round the camera with a half diagonal above its centre's distance.
    const float quad[4] = {-10.0f, -8.0f, 10.0f, 12.0f};
    float rMin = -1.0f, rMax = -1.0f;
    ASSERT_TRUE(IsInterseptionSectorWithQuad(d1, d2, quad, rMin, rMax));
    EXPECT_EQ(rMin, 0.0f);
    EXPECT_NEAR(rMax, 2.0f + 20.0f * std::sqrt(2.0f) / 2.0f, 1e-4f);
}

TEST_F(GridFixture, SwappedSectorEdgesAreReported) {
    const int before = W32_MessageBoxCount();
    const float d1[2] = {1.0f, 0.0f}, d2[2] = {0.0f, 1.0f}, quad[4] = {-1, -1, 1, 1};
    float rMin = 0, rMax = 0;
    EXPECT_TRUE(IsInterseptionSectorWithQuad(d2, d1, quad, rMin, rMax));
    EXPECT_EQ(W32_MessageBoxCount(), before + 1);
    EXPECT_STREQ(W32_LastMessageBoxCaption(), "Error");
}

TEST_F(GridFixture, ViewConeFootprints) {
    grid->InitDataForGrid2();
    const float a = std::sqrt(1.1f * 1.1f + 1.0f) * 90.0f * kPi / 180.0f * 0.5f;
    const float w = 2.0f * kPi / 12.0f;
    auto visible = [&](Vec3f view) {
        int n = 0;
        for (const TGridSector& s : grid->sectors) n += IsSectorInViewCone(s.start, s.end, view, a, w) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visible(Vec3f{0.0f, 0.0f, -1.0f}), 12);
    // Level toward +x: the footprint's wedge holds the sectors facing it.
    const int level = visible(Vec3f{1.0f, 0.0f, 0.0f});
    EXPECT_GT(level, 0);
    EXPECT_LT(level, 12);
    EXPECT_TRUE(IsSectorInViewCone(grid->sectors[0].start, grid->sectors[0].end, Vec3f{1, 0, 0}, a, w));
    EXPECT_FALSE(IsSectorInViewCone(grid->sectors[6].start, grid->sectors[6].end, Vec3f{1, 0, 0}, a, w));
    // Straight up sees no water.
    EXPECT_EQ(visible(Vec3f{0.0f, 0.0f, 1.0f}), 0);
}

TEST_F(GridFixture, TheFrameGridSpansTheQuadsUnderTheCamera) {
    Place(1000.0f, 2000.0f, 100.0f, Vec3f{0.0f, 0.0f, -1.0f}, 90.0f);
    const float quads[8] = {700.0f, 1700.0f, 1300.0f, 2300.0f, 1300.0f, 1700.0f, 1900.0f, 2300.0f};
    ASSERT_EQ(grid->DinamicPrepareGrid2_Optimal(quads, 2, 500.0f, 1500.0f), 1);
    ASSERT_GT(grid->vertexCount, 0);
    ASSERT_LE(grid->vertexCount, 4860);
    ASSERT_EQ((grid->lastIndex + 1) % 3, 0);
    float farthest = 0.0f;
    for (int i = 0; i < grid->vertexCount; ++i) {
        const VertexTL16& v = grid->vertices[i];
        EXPECT_EQ(v.z, 0.0f);
        const float dx = v.x + 500.0f - 1000.0f, dy = v.y + 1500.0f - 2000.0f;
        farthest = std::fmax(farthest, std::sqrt(dx * dx + dy * dy));
    }
    // The rings reach past the far quad's corner (about 1,000 m) but stop
    // at the first ring beyond it.
    EXPECT_GT(farthest, 1000.0f);
    EXPECT_LT(farthest, 1500.0f);
    for (int i = 0; i <= grid->lastIndex; ++i) EXPECT_LT(grid->indices[i], grid->vertexCount);
    // Every sector is used: the near quad is round the camera.
    for (const TGridSector& s : grid->sectors) EXPECT_EQ(s.used, 1);
}

TEST_F(GridFixture, NoQuadInViewGivesNoGrid) {
    Place(0.0f, 0.0f, 100.0f, Vec3f{1.0f, 0.0f, 0.0f}, 90.0f);
    const float behind[4] = {-3000.0f, -100.0f, -2800.0f, 100.0f};
    EXPECT_EQ(grid->DinamicPrepareGrid2_Optimal(behind, 1, 0.0f, 0.0f), 0);
    EXPECT_EQ(grid->vertexCount, 0);
    EXPECT_EQ(grid->lastIndex, -1);
}

TEST_F(GridFixture, ACameraOnTheWaterTakesACentimetreAsItsHeight) {
    Place(0.0f, 0.0f, 0.005f, Vec3f{0.0f, 0.0f, -1.0f}, 90.0f);
    const float quad[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    ASSERT_EQ(grid->DinamicPrepareGrid2_Optimal(quad, 1, 0.0f, 0.0f), 1);
    // Ring 1 of the first sector's first step: 0.01 x 0.1816.
    EXPECT_NEAR(grid->vertices[5].x, 0.01f * grid->steps[1], 1e-6f);
}

}  // namespace
