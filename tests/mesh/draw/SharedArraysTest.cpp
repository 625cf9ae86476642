// The shared render arrays in an off-screen frame: instances batched by
// level of detail, instances beyond the last level, the light detail and
// the matrix stack given back, the collision views' extra draw, one cache
// draw per level through the vertex-array cache, the ground-shadow matrix
// and its cache, and the instances' shadows on the land.
#include "mesh/draw/SharedArrays.h"

#include "land/LandState.h"
#include "mesh/objects/MeshObj.h"
#include "render/gl/GL.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"

#include "GLRecorder.h"
#include "MeshDraw.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <vector>

using namespace meshtest;

namespace {

class SharedArrayDraw : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        Put("p/plain.msh", PlainQuad({"5", "0"}).Text());
        Put("p/near.msh", PlainQuad({"5"}).Text());
        Put("p/plain.sim", "[Body]\nMesh plain\n");
        Put("p/near.sim", "[Body]\nMesh near\n");
        Put("p/t.tga", Tga(2, 2, 255, 255, 255));
        Put("p/plain.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n");
        savedMask = DrawCollisionsMask;
        DrawCollisionsMask = 1;
        PlaceCamera(0.0, 0.0, 6.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        plain = LoadMesh("p/plain.sim");
        near = LoadMesh("p/near.sim");
        ClearScreen(0.5f, 0.5f, 0.5f);
    }
    void TearDown() override {
        DrawCollisionsMask = savedMask;
        MeshDrawTest::TearDown();
    }
    struct Placed {
        MeshObj* mesh;
        double x, y, z;
        float azimuth;
    };
    void Fill(const std::vector<Placed>& placed) {
        SharedArrays.count = static_cast<int>(placed.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            SharedArrays.handles[i] = placed[i].mesh->Handle();
            SharedArrays.positions[i].Set(placed[i].x, placed[i].y, placed[i].z);
            SharedArrays.angles[3 * i] = placed[i].azimuth;
            SharedArrays.angles[3 * i + 1] = SharedArrays.angles[3 * i + 2] = 0.0f;
        }
    }
    static int Draws(const GLRecorder& recorder) { return recorder.Count("Begin(0x4)"); }

    MeshObj* plain = nullptr;
    MeshObj* near = nullptr;
    int32_t savedMask = 0;
};

TEST_F(SharedArrayDraw, BatchesByLevelOfDetail) {
    GLRecorder recorder;
    // Camera 6 above: both at level 1 (beyond 5): one batch.
    Fill({{plain, 0, 0, 0, 0}, {plain, 1.5, 0, 0, 90}});
    RenderSharedArray(0);
    EXPECT_EQ(Draws(recorder), 1);
    EXPECT_GT(Covered(drawtest::Pixel{128, 128, 128, 255}), 0);
    // One at 2 below the camera (level 0), one at 6: two batches.
    recorder.Clear();
    Fill({{plain, 0, 0, 0, 0}, {plain, 1.5, 0, 4, 0}});
    RenderSharedArray(0);
    EXPECT_EQ(Draws(recorder), 2);
    // Beyond the last level of "near": skipped without a word.
    recorder.Clear();
    Fill({{near, 0, 0, 0, 0}});
    const auto lines = PrintedLines([] { RenderSharedArray(0); });
    EXPECT_EQ(Draws(recorder), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SharedArrayDraw, TheCallGivesBackWhatItChanged) {
    GLint depth = 0, after = 0;
    gl.GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    Fill({});
    RenderSharedArray(0);
    gl.GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    EXPECT_EQ(after, depth);
    EXPECT_EQ(LightDetailFactor, 1.0f);
    EXPECT_FALSE(gl.IsEnabled(GL_CULL_FACE));
}

TEST_F(SharedArrayDraw, CollisionViewsDrawEveryMeshTwice) {
    GLRecorder recorder;
    DrawCollisionsMask = 3;
    Fill({{plain, 0, 0, 0, 0}, {plain, 1.5, 0, 0, 0}});
    RenderSharedArray(0);
    EXPECT_EQ(Draws(recorder), 2 + 1) << "each mesh once in the views' loop, then one batch";
    EXPECT_EQ(plain->placement.position[0], 1.5) << "the mesh took the last instance's placement";
}

TEST_F(SharedArrayDraw, OneCacheDrawPerLevelThroughTheVertexArrayCache) {
    LandLoaded = 1;
    SetSlider("HardwareShaders", 1);
    ASSERT_EQ(EnsureObjectVACache(), 1);
    Fill({{plain, 0, 0, 0, 0}, {plain, 1.5, 0, 0, 0}, {plain, -1.5, 0, 0, 0}, {plain, 0, 0, 4, 0}});
    RenderSharedArray(0);
    const ObjectVACache& cache = *RenderManager.vaCache[2];
    EXPECT_EQ(cache.entries.count, 2) << "level 1 for three instances, level 0 for one";
    VAMeshes_End();
    SetSlider("HardwareShaders", 0);
}

TEST_F(SharedArrayDraw, TheGroundShadowMatrix) {
    LandLoaded = 1;  // a map without pixels: every point lies outside it
    ResetGroundShadowCache();
    SunState.sunLight = Vec3f{0.0f, 0.0f, -1.0f};
    Matrix4f m;
    ASSERT_EQ(GroundShadowMatrix(Vec3d{3.0, 4.0, 20.0}, m), 1);
    Vec3f p;
    m.TransformPoint(Vec3f{3.0f, 4.0f, 20.0f}, p);
    EXPECT_NEAR(p.z, 0.1f, 1e-5f) << "onto the ground, 0.1 above it";
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    // The same triangle reuses the projection, whatever the ground says now.
    drawtest::TheGround.height = 5.0f;
    ASSERT_EQ(GroundShadowMatrix(Vec3d{-7.0, 2.0, 20.0}, m), 1);
    m.TransformPoint(Vec3f{0.0f, 0.0f, 20.0f}, p);
    EXPECT_NEAR(p.z, 0.1f, 1e-5f);
    // A light along the ground casts no shadow.
    ResetGroundShadowCache();
    SunState.sunLight = Vec3f{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(GroundShadowMatrix(Vec3d{3.0, 4.0, 20.0}, m), 0);
}

TEST_F(SharedArrayDraw, ShadowsOnTheLand) {
    SetSlider("Shadows", 1);
    SetSlider("LandShading", 2);
    Fill({{plain, 0, 0, 2, 0}, {plain, 1.5, 0, 2, 0}});
    RenderSharedArrayShadows();
    EXPECT_EQ(Covered(drawtest::Pixel{128, 128, 128, 255}), 0) << "land shadows only at LandShading 3";
    SetSlider("LandShading", 3);
    Fill({{plain, 0, 0, 2, 0}, {plain, 1.5, 0, 2, 0}});
    RenderSharedArrayShadows();

    EXPECT_GT(Covered(drawtest::Pixel{128, 128, 128, 255}), 0);
    EXPECT_EQ(RenderManager.instances.count, 0) << "the instances are handed back";
}

}  // namespace
