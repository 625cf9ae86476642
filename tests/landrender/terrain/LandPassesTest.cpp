// The land passes of the vertex-buffer terrain on the sample map: block
// order, block selection and reuse, the pass sequence through the GL call
// recorder (the programs in their order, the reflection's far pass alone)
// and a frame read back from the off-screen buffer.
#include "landrender/terrain/BlockBuffers.h"
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/LandPassesTL.h"

#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureLoaders.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "map/MapTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(BlockOrder, FarthestFirstOrNearestFirst) {
    const Vec3f eye{0.0f, 0.0f, 0.0f};
    BlockRingTL[0].centre = Vec3f{5000.0f, 0.0f, 0.0f};
    BlockRingTL[1].centre = Vec3f{0.0f, 10000.0f, 0.0f};
    BlockRingTL[2].centre = Vec3f{0.0f, 0.0f, 7000.0f};
    const int32_t ids[3] = {0, 1, 2};
    std::copy(ids, ids + 3, VisibleBlocksTL);
    VisibleBlockCountTL = 3;
    SortVisibleBlocksTL(eye, 1);
    EXPECT_EQ(std::vector<int32_t>(VisibleBlocksTL, VisibleBlocksTL + 3), (std::vector<int32_t>{1, 2, 0}));
    SortVisibleBlocksTL(eye, 0);
    EXPECT_EQ(std::vector<int32_t>(VisibleBlocksTL, VisibleBlocksTL + 3), (std::vector<int32_t>{0, 2, 1}));
    for (TBlockTL& b : BlockRingTL) b.centre = Vec3f{0.0f, 0.0f, 0.0f};
    VisibleBlockCountTL = 0;
}

// The sample map (32 x 32 pixels) loaded on the vertex-buffer path.
class SampleTL : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        UseVertexBuffers(true);
        savedFlagWord = RenderManager.sliderTexFlags->flags;
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(kRfARBMultitextureExt | kRfTexEnvCombineExt |
                                                                    kRfSecondaryColorExt | kRfUseDither);
        RenderManager.ComputeRenderFlags();
        ASSERT_EQ(Load(), 1) << printed;
        ASSERT_EQ(LandTLMode, 1);
        LandLoaded = 1;
        RenderManager.depthBits = 24;
        land.ForestLevel = 2;
        land.DetailPasses = 0;
    }
    void TearDown() override {
        LandPassCode = 0;
        LandSkipLand = 0;
        VisibleBlockCountTL = 0;
        RenderManager.sliderTexFlags->flags = savedFlagWord;
        RenderManager.ComputeRenderFlags();
        MapTest::TearDown();
    }
    // The camera 'above' metres over map pixel (column, row), looking down.
    void Over(float column, float row, float above, float tangage = -90.0f) {
        const float x = column * 200.0f, y = (31.0f - row) * 200.0f;
        const float ground = land.TriangleHeightAt(x, y);
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        const double position[3] = {x, y, ground + above};
        Camera.SetCameraPos(position, 0.0f, tangage, 0.0f);
        Camera.ComputeFrustumPlanes();
        land.LandEyePos = Camera.positionF;
        land.LandVirtOrigin = Camera.virtOrigin;
    }
    // The window around the camera, selection and update of every visible
    // block; returns how many were rebuilt.
    int Select(int rebuildAll = 0) {
        const int px = land.WorldToPixelX(Camera.positionF.x), py = land.WorldToPixelY(Camera.positionF.y);
        x0 = (px / 30) * 30 - 180;
        y0 = (py / 30) * 30 - 180;
        VisibleBlockCountTL = 0;
        SelectBlocksTL(x0, y0, rebuildAll);
        int rebuilt = 0;
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
            rebuilt += block.rebuild;
            UpdateBlockTL(block, x0, y0);
        }
        return rebuilt;
    }
    void Frame() {
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        RenderManager.ResetDynamicFlags();
        ResetProgramCacheTL();
        Camera.BeginTL(1);
        gl.Enable(GL_DEPTH_TEST);
        RenderLandPassesTL();
        Camera.EndTL();
        gl.Disable(GL_STENCIL_TEST);
    }
    // The texture of one colour, owned by the landscape's manager.
    static int32_t Plain(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> texels(8 * 8 * 4);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = r;
            texels[i + 1] = g;
            texels[i + 2] = b;
            texels[i + 3] = 255;
        }
        uint32_t name = 0;
        EXPECT_EQ(CreateTextureFromData(0x1Fu, texels.data(), 4, 8, 8, &name), 1);
        return LandTexMan.Push(static_cast<int32_t>(name));
    }
    // The programs bound, by their place in the landscape's table, in order
    // (repeats folded).
    static std::vector<int> ProgramsBound(const GLRecorder& recorder) {
        std::vector<int> order;
        for (const std::string& call : recorder.Named("glBindProgramARB")) {
            unsigned target = 0, name = 0;
            if (std::sscanf(call.c_str(), "glBindProgramARB(0x%x, 0x%x)", &target, &name) != 2) continue;
            for (int k = 0; k < kLandProgramCount; ++k) {
                if (LandPrograms[k].loaded && LandPrograms[k].program == name && LandPrograms[k].target == target) {
                    if (order.empty() || order.back() != k) order.push_back(k);
                }
            }
        }
        return order;
    }

    // Draw calls after the far-blend's stencil test (NOTEQUAL), the frame's
    // last pass.
    static int BlendDraws(const GLRecorder& recorder) {
        int draws = -1;
        for (const GLCall& call : recorder.calls) {
            if (call.name == "StencilFunc" && call.text.rfind("StencilFunc(0x205", 0) == 0) draws = 0;
            if (draws >= 0 && (call.name == "glDrawRangeElementsEXT" || call.name == "DrawElements")) ++draws;
        }
        return std::max(draws, 0);
    }

    int32_t savedFlagWord = 0;
    int x0 = 0, y0 = 0;
};

TEST_F(SampleTL, BlocksAreBuiltOnceAndKeptWhileTheCameraStays) {
    Over(16.0f, 16.0f, 1500.0f);
    const int first = Select();
    ASSERT_GT(first, 0);
    EXPECT_EQ(Select(), 0) << "the same blocks again: nothing rebuilt";
    // Less than a block's width further: same window.
    Over(16.3f, 16.0f, 1500.0f);
    EXPECT_EQ(Select(), 0);
    EXPECT_EQ(Select(1), VisibleBlockCountTL) << "a rebuild request rebuilds every chosen block";
    // A slot whose stored centre is 1 m off holds another block.
    BlockRingTL[VisibleBlocksTL[0]].centre.x += 1.0f;
    EXPECT_EQ(Select(), 1);
    BlockRingTL[VisibleBlocksTL[0]].centre.y += 0.5f;
    EXPECT_EQ(Select(), 0) << "within 1 m";
    BlockRingTL[VisibleBlocksTL[0]].centre.y -= 0.5f;
    // The block over the map's middle holds its centre and the full grid.
    const TBlockTL& mine = BlockRingTL[BlockRingSlot(x0, y0, 6, 6)];
    EXPECT_FLOAT_EQ(mine.centre.x, 15.0f * 200.0f);
    EXPECT_EQ(mine.full.count, 5400);
    EXPECT_GT(mine.reduced.count, 0);
    EXPECT_EQ(mine.waterState, 1) << "the sample's sea";
    EXPECT_EQ(mine.forestFlag, 1) << "the sample's wood";
    EXPECT_GT(mine.baseLayers, 1);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SampleTL, LandPassSequenceThroughTheRecorder) {
    GLRecorder::InstallExtensionRecorders();
    GLExtensions.Init();
    Over(16.0f, 16.0f, 1500.0f);
    Select();
    GLRecorder recorder;
    Frame();
    const std::vector<int> programs = ProgramsBound(recorder);
    std::vector<int> loaded;
    for (int k : {kVpFogFar2Tex2D, kVp4Tex2D, kVpTexUVTex2D, kVpFogNoTex, kVpFog4Tex2D, kVpFog4Tex2D_UV2,
                  kVpFog2Tex2DBlend}) {
        if (LandPrograms[k].loaded) loaded.push_back(k);
    }
    ASSERT_FALSE(loaded.empty()) << "the card runs vertex programs";
    // Every program bound is one of the land passes', in pass order (the
    // forest shells alternate their two).
    std::vector<int> firsts;
    for (int k : programs) {
        if (std::find(firsts.begin(), firsts.end(), k) == firsts.end()) firsts.push_back(k);
    }
    std::vector<int> expected;
    for (int k : loaded) {
        if (std::find(firsts.begin(), firsts.end(), k) != firsts.end()) expected.push_back(k);
    }
    EXPECT_EQ(firsts, expected);
    EXPECT_TRUE(std::find(firsts.begin(), firsts.end(), kVp4Tex2D) != firsts.end()) << "near blocks' ground layers";
    EXPECT_EQ(recorder.Count("StencilOp(0x1E00, 0x1E00, 0x1E02)"), 1) << "land fragments counted";
    EXPECT_GE(recorder.Count("DepthFunc(0x202)"), 1) << "blend layers with depth EQUAL";

    // From 1.5 km every block is close: no far-blend overlay. From 8 km up
    // the blocks are near (within radius + 12 km) but not close (radius +
    // 2.5 km): drawn in detail, then overlaid by the far-blend.
    EXPECT_EQ(BlendDraws(recorder), 0);
    Over(16.0f, 16.0f, 8000.0f);
    Select();
    recorder.Clear();
    Frame();
    const std::vector<int> high = ProgramsBound(recorder);
    EXPECT_TRUE(std::find(high.begin(), high.end(), kVp4Tex2D) != high.end()) << "still near";
    EXPECT_GT(BlendDraws(recorder), 0) << "no longer close";
    Over(16.0f, 16.0f, 1500.0f);
    Select();

    // The reflection: the far pass draws every block, nothing near.
    LandPassCode = 1;
    recorder.Clear();
    Frame();
    const std::vector<int> mirrored = ProgramsBound(recorder);
    for (int k : mirrored) EXPECT_EQ(k, kVpFogFar2Tex2D);
    EXPECT_EQ(recorder.Count("StencilOp(0x1E00, 0x1E00, 0x1E02)"), 0);
    EXPECT_EQ(recorder.Count("DepthFunc(0x202)"), 0);
    LandSkipLand = 1;
    recorder.Clear();
    Frame();
    EXPECT_TRUE(recorder.Named("glDrawRangeElementsEXT").empty() && recorder.Named("DrawElements").empty())
        << "no land block drawn";
}

TEST_F(SampleTL, AFrameOfTheSampleMapShowsItsLandTypesAndLeavesTheSea) {
    for (int32_t& t : land.FieldTex) t = Plain(255, 0, 0);
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    Over(6.0f, 10.0f, 1500.0f);
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(300.0f, 1, view);
    land.LandEyePos = Camera.positionF;
    land.LandVirtOrigin = Camera.virtOrigin;
    Select();
    Frame();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    auto at = [this](float column, float row) {
        const float x = column * 200.0f, y = (31.0f - row) * 200.0f;
        Vec3f relative{x - Camera.virtOrigin.x, y - Camera.virtOrigin.y, land.TriangleHeightAt(x, y)};
        Vec3f eye;
        Camera.virtView.TransformPoint(relative, eye);
        Matrix4f projection;
        gl.GetFloatv(GL_PROJECTION_MATRIX, projection.m);
        const float cx = projection[0] * eye.x + projection[4] * eye.y + projection[8] * eye.z + projection[12];
        const float cy = projection[1] * eye.x + projection[5] * eye.y + projection[9] * eye.z + projection[13];
        const float cw = projection[3] * eye.x + projection[7] * eye.y + projection[11] * eye.z + projection[15];
        const int sx = static_cast<int>((cx / cw + 1.0f) * 0.5f * kWidth);
        const int sy = static_cast<int>((cy / cw + 1.0f) * 0.5f * kHeight);
        gl.Finish();
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * (sy * kWidth + sx);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> ground = at(9.5f, 10.5f);
    EXPECT_GT(ground[0], 2 * ground[1]) << "the land type's texture on a near block";
    EXPECT_GT(ground[0], 2 * ground[2]);
    const std::vector<int> sea = at(3.5f, 10.5f);
    EXPECT_LT(sea[0], 64) << "no land texel over open water";
}

}  // namespace
