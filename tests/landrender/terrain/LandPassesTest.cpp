// The land passes of the vertex-buffer terrain on the sample map: block
// order, block selection and reuse, the pass sequence through the GL call
// recorder (the programs in their order, the reflection's far pass alone),
// the ground layers' state at each draw (world-tiled planes, the shade-noise
// unit) and a frame read back from the off-screen buffer.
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
#include "map/SampleFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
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

    // The camera at a world point, looking along the azimuth, the frame's
    // light, fog colours and levels prepared for it, the blocks chosen.
    void Look(float x, float y, float z, float azimuth, float tangage, float far = 50000.0f, float fov = 90.0f) {
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(fov, 1.0f, far);
        const double position[3] = {x, y, z};
        Camera.SetCameraPos(position, azimuth, tangage, 0.0f);
        Camera.ComputeFrustumPlanes();
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
        land.LandEyePos = Camera.positionF;
        land.LandVirtOrigin = Camera.virtOrigin;
        Select();
    }
    static bool Screen(const Vec3f& world, float* x, float* y) {
        return landtest::ScreenAt(world, kWidth, kHeight, x, y);
    }
    static std::vector<int> Pixel(int sx, int sy) {
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * (sy * kWidth + sx);
        return std::vector<int>{p[0], p[1], p[2]};
    }
    static std::vector<int> Pixel(const Vec3f& world) {
        float x = 0.0f, y = 0.0f;
        const bool seen = Screen(world, &x, &y) && x >= 0.0f && x < kWidth && y >= 0.0f && y < kHeight;
        EXPECT_TRUE(seen);
        return seen ? Pixel(static_cast<int>(x), static_cast<int>(y)) : std::vector<int>{0, 0, 0};
    }
    // A texture's image made one colour (a level of one texel).
    static void Repaint(int32_t texture, uint8_t r, uint8_t g, uint8_t b) {
        const GLubyte texel[4] = {r, g, b, 255};
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    static std::vector<unsigned char> Frame0() { return DrawnPixels(kWidth, kHeight); }

    int32_t savedFlagWord = 0;
    int x0 = 0, y0 = 0;
};

// The passes of a test's frames: the land's only (the water passes left
// out), the fog switch as given, the sun in the south-east; both put back
// at the end.
class LandOnly {
public:
    explicit LandOnly(int fog) : water(LandWaterPassTL), fogSwitch(RenderManager.fogEnabled) {
        LandWaterPassTL = nullptr;
        RenderManager.fogEnabled = fog;
        SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    ~LandOnly() {
        LandWaterPassTL = water;
        RenderManager.fogEnabled = fogSwitch;
    }

private:
    void (*water)();
    int32_t fogSwitch;
};

// ---- The GL state at each draw of the ground layers ----

// What a ground-layer draw found in force: the pass (the blend layers run
// with depth EQUAL), the block's translation, unit 0's planes and the
// shade-noise unit's (3 in the base pass, 2 in the blend pass) state.
struct LayerDraw {
    bool blend = false;
    float tx = 0.0f, ty = 0.0f;
    float s[4] = {}, t[4] = {};
    bool generated = false;
    bool shadeOn = false;
    int shadeTexture = 0;
    float shadeS[4] = {}, shadeT[4] = {};
};
struct LayerWatch {
    std::vector<LayerDraw> draws;
    std::vector<std::pair<int, bool>> units;  // units made active, with the pass
    PFNGLDRAWRANGEELEMENTSEXTPROC range = nullptr;
    decltype(wvk::gl.DrawElements) elements = nullptr;
    PFNGLACTIVETEXTUREARBPROC active = nullptr;
    void(APIENTRY* getTexGen)(GLenum, GLenum, GLfloat*) = nullptr;
} Watch;

bool BlendPass() {
    GLint depth = 0;
    gl.GetIntegerv(GL_DEPTH_FUNC, &depth);
    return depth == GL_EQUAL;
}
void TakeLayerState() {
    LayerDraw d;
    d.blend = BlendPass();
    float m[16];
    gl.GetFloatv(GL_MODELVIEW_MATRIX, m);
    d.tx = m[12];
    d.ty = m[13];
    Watch.getTexGen(GL_S, GL_OBJECT_PLANE, d.s);
    Watch.getTexGen(GL_T, GL_OBJECT_PLANE, d.t);
    d.generated = gl.IsEnabled(GL_TEXTURE_GEN_S) && gl.IsEnabled(GL_TEXTURE_GEN_T);
    Watch.active(GL_TEXTURE0_ARB + (d.blend ? 2 : 3));
    d.shadeOn = gl.IsEnabled(GL_TEXTURE_2D);
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &d.shadeTexture);
    Watch.getTexGen(GL_S, GL_OBJECT_PLANE, d.shadeS);
    Watch.getTexGen(GL_T, GL_OBJECT_PLANE, d.shadeT);
    Watch.active(GL_TEXTURE0_ARB);
    Watch.draws.push_back(d);
}
void APIENTRY WatchedRange(GLenum m, GLuint s, GLuint e, GLsizei c, GLenum t, const void* i) {
    TakeLayerState();
    Watch.range(m, s, e, c, t, i);
}
void APIENTRY WatchedElements(GLenum m, GLsizei c, GLenum t, const GLvoid* i) {
    TakeLayerState();
    Watch.elements(m, c, t, i);
}
void APIENTRY WatchedActive(GLenum unit) {
    Watch.units.emplace_back(static_cast<int>(unit - GL_TEXTURE0_ARB), BlendPass());
    Watch.active(unit);
}

// The ground layers of the blocks chosen, drawn once under an identity view
// (each draw's translation is then its block's centre less the render
// origin), with the state of every draw taken.
void WatchGroundLayers(TLandscape& land) {
    Watch = LayerWatch{};
    Watch.range = GLProcs.glDrawRangeElementsEXT;
    Watch.elements = wvk::gl.DrawElements;
    Watch.active = GLProcs.glActiveTextureARB;
    Watch.getTexGen = reinterpret_cast<void(APIENTRY*)(GLenum, GLenum, GLfloat*)>(wglGetProcAddress("glGetTexGenfv"));
    ASSERT_NE(Watch.getTexGen, nullptr);
    ASSERT_NE(Watch.active, nullptr);
    if (Watch.range) GLProcs.glDrawRangeElementsEXT = &WatchedRange;
    wvk::gl.DrawElements = &WatchedElements;
    GLProcs.glActiveTextureARB = &WatchedActive;
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // The settings the land passes leave for the ground layers.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    land.RenderGroundLayersTL();
    GLProcs.glDrawRangeElementsEXT = Watch.range;
    wvk::gl.DrawElements = Watch.elements;
    GLProcs.glActiveTextureARB = Watch.active;
}

// The distance of a from b on the circle of the fractions.
double ModOne(double a, double b) {
    const double d = a - b - std::floor(a - b);
    return std::min(d, 1.0 - d);
}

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

// Every layer of every near block, base and blend, is tiled in world space:
// at world point (X, Y) its planes give s = k X and t = 1 - k (Y + 200)
// modulo 1, with k its scale times 0.000625, the phase folded into [0, 1),
// so that two neighbouring blocks with a layer of the same scale meet
// without a seam.
TEST_F(SampleTL, GroundLayersAreTiledInWorldSpace) {
    Over(16.0f, 16.0f, 8000.0f);
    Select();
    Frame();
    WatchGroundLayers(land);
    ASSERT_GT(Watch.draws.size(), 4u);
    int blends = 0, seams = 0;
    for (size_t i = 0; i < Watch.draws.size(); ++i) {
        const LayerDraw& d = Watch.draws[i];
        SCOPED_TRACE(testing::Message() << "draw " << i << (d.blend ? ", blend" : ", base"));
        blends += d.blend;
        const double cx = d.tx + land.LandVirtOrigin.x, cy = d.ty + land.LandVirtOrigin.y;
        // The block and the layer scale this draw is of.
        const TBlockTL* block = nullptr;
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            const TBlockTL& b = BlockRingTL[VisibleBlocksTL[v]];
            if (std::fabs(b.centre.x - cx) < 0.5 && std::fabs(b.centre.y - cy) < 0.5) block = &b;
        }
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->nearFlag);
        const double k = d.s[0];
        bool known = false;
        for (int l = 0; l < block->baseLayers + block->blendLayers; ++l) {
            known |= std::fabs(block->layers[l].scale * 0.000625 - k) < 1e-9;
        }
        EXPECT_TRUE(known) << "k " << k;
        EXPECT_TRUE(d.generated);
        EXPECT_EQ(d.s[1], 0.0f);
        EXPECT_EQ(d.s[2], 0.0f);
        EXPECT_EQ(d.t[0], 0.0f);
        EXPECT_FLOAT_EQ(d.t[1], static_cast<float>(-k));
        EXPECT_EQ(d.t[2], 0.0f);
        EXPECT_GE(d.s[3], 0.0f);
        EXPECT_LT(d.s[3], 1.0f);
        EXPECT_GT(d.t[3], 0.0f);
        EXPECT_LE(d.t[3], 1.0f);
        // Block-local points across the block and beyond its edges.
        for (const double x : {-3000.0, 0.0, 2999.0, 1234.5}) {
            const double X = x + cx, Y = -x / 2.0 + cy;
            const double s = d.s[0] * x + d.s[3], t = d.t[1] * (Y - cy) + d.t[3];
            EXPECT_LT(ModOne(s, k * X), 1e-3) << "x " << x;
            EXPECT_LT(ModOne(t, 1.0 - k * (Y + 200.0)), 1e-3) << "x " << x;
        }
        // A neighbour to the east with a layer of the same scale: the same
        // texture coordinates on their common edge.
        for (const LayerDraw& e : Watch.draws) {
            if (e.s[0] != d.s[0] || std::fabs(e.tx - d.tx - 6000.0f) > 0.5f || std::fabs(e.ty - d.ty) > 0.5f) continue;
            ++seams;
            EXPECT_LT(ModOne(d.s[0] * 3000.0 + d.s[3], e.s[0] * -3000.0 + e.s[3]), 1e-3);
            for (const double y : {-2500.0, 0.0, 1700.0}) {
                EXPECT_LT(ModOne(d.t[1] * y + d.t[3], e.t[1] * y + e.t[3]), 1e-3);
            }
        }
    }
    EXPECT_GT(blends, 0) << "the sample's blocks have blend layers";
    EXPECT_GT(seams, 0) << "neighbours sharing a layer's scale";
}

// The shade noise modulates the layers of very near blocks only: its unit
// (the fourth in the base pass, the third in the blend pass) holds the
// shade-noise texture with planes repeating every 50 m and is switched on
// for a very-near block and off for a near one. With no detail passes the
// pass never makes that unit active.
TEST_F(SampleTL, TheShadeNoiseUnitServesVeryNearBlocksOnly) {
    Over(16.0f, 16.0f, 8000.0f);
    Select();
    Frame();
    int near = 0;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        block.veryNear = v % 2;
        near += block.nearFlag;
    }
    ASSERT_GT(near, 2);
    ASSERT_NE(land.TexShadeNoise, 0);
    for (const int detail : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "detail passes " << detail);
        land.DetailPasses = detail;
        WatchGroundLayers(land);
        ASSERT_FALSE(Watch.draws.empty());
        int on = 0, off = 0;
        for (const LayerDraw& d : Watch.draws) {
            const TBlockTL* block = nullptr;
            for (int v = 0; v < VisibleBlockCountTL; ++v) {
                const TBlockTL& b = BlockRingTL[VisibleBlocksTL[v]];
                if (std::fabs(b.centre.x - land.LandVirtOrigin.x - d.tx) < 0.5f &&
                    std::fabs(b.centre.y - land.LandVirtOrigin.y - d.ty) < 0.5f) {
                    block = &b;
                }
            }
            ASSERT_NE(block, nullptr);
            if (!detail) {
                EXPECT_FALSE(d.shadeOn);
                continue;
            }
            EXPECT_EQ(d.shadeOn, block->veryNear != 0) << (d.blend ? "blend" : "base");
            (d.shadeOn ? on : off) += 1;
            EXPECT_EQ(d.shadeTexture, land.TexShadeNoise);
            const float s[4] = {0.02f, 0.0f, 0.0f, 0.0f}, t[4] = {0.0f, 0.02f, 0.0f, 0.0f};
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(d.shadeS[i], s[i]) << i;
                EXPECT_FLOAT_EQ(d.shadeT[i], t[i]) << i;
            }
        }
        if (detail) {
            EXPECT_GT(on, 0);
            EXPECT_GT(off, 0);
        } else {
            for (const auto& [unit, blend] : Watch.units) {
                EXPECT_NE(unit, 3);
                if (blend) {
                    EXPECT_NE(unit, 2) << "in the blend pass";
                }
            }
        }
    }
}

TEST_F(SampleTL, AFrameOfTheSampleMapShowsItsLandTypesAndLeavesTheSea) {
    for (int32_t& t : land.FieldTex) t = Plain(255, 0, 0);
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    Over(8.5f, 10.0f, 1500.0f);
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
    const std::vector<int> ground = at(13.5f, 10.5f);
    EXPECT_GT(ground[0], 2 * ground[1]) << "the land type's texture on a near block";
    EXPECT_GT(ground[0], 2 * ground[2]);
    const std::vector<int> sea = at(3.5f, 10.5f);
    EXPECT_LT(sea[0], 64) << "no land texel over open water";
}


// The fog of the terrain: every land pass mixes the fog colour of the
// place into the land by the fog's opacity there, as the landscape's point
// query gives it (the layered fog, then the far fade from 20 to 32 km):
// near land under the haze, the far-blend's ring, far land, and beyond
// 32 km the fog colour alone. The camera is 3 km over the flat land east
// of the map looking east; each pixel of the middle column is checked
// against the ground point under its centre, in a thick and a thin haze.
TEST_F(SampleTL, TheFogRisesWithDistanceToTheFogColourAtTheFarEdge) {
    LandOnly landOnly(0);
    const int savedHaze = RenderManager.sliderFogHaze->current;
    // The window of blocks reaches 36 km east of a camera at map column 30.
    const float cx = 6100.0f, cy = 3000.0f, cz = 3000.0f;
    for (int haze : {1, 4}) {
        RenderManager.sliderFogHaze->current = haze;
        RenderManager.fogEnabled = 0;
        Look(cx, cy, cz, 0.0f, -20.0f);
        Frame();
        const std::vector<unsigned char> clear = Frame0();
        RenderManager.fogEnabled = 1;
        Look(cx, cy, cz, 0.0f, -20.0f);
        Frame();
        gl.Finish();
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The ground point under a pixel's centre of the middle column.
        const auto ground = [&](int row) {
            float lo = 100.0f, hi = 60000.0f;
            for (int k = 0; k < 60; ++k) {
                const float mid = 0.5f * (lo + hi);
                float x = 0.0f, y = 0.0f;
                Screen(Vec3f{cx + mid, cy, 0.0f}, &x, &y);
                (y < static_cast<float>(row) + 0.5f ? lo : hi) = mid;
            }
            return Vec3f{cx + lo, cy, 0.0f};
        };
        float last = -1.0f;
        int checked = 0, faded = 0;
        for (int row = 0; row < kHeight; ++row) {
            const Vec3f p = ground(row);
            float sx = 0.0f, sy = 0.0f;
            const int column = kWidth / 2;
            const unsigned char* land0 = clear.data() + 4 * (row * kWidth + column);
            if (!Screen(p, &sx, &sy) || std::fabs(sy - (row + 0.5f)) > 0.05f || land0[0] + land0[1] + land0[2] == 0) {
                break;  // beyond the window of blocks
            }
            const float a = land.FogAlpha(p);
            const uint32_t fog = land.FogColorAt(p);
            const std::vector<int> got = Pixel(column, row);
            const float distance = p.x - cx;
            for (int c = 0; c < 3; ++c) {
                const float want = land0[c] * (1.0f - a) + static_cast<float>((fog >> (8 * c)) & 0xFF) * a;
                EXPECT_NEAR(got[c], want, 8.0f) << "haze " << haze << " at " << distance << " m, channel " << c << " a " << a << " clear " << int(land0[c]) << " fog " << ((fog >> (8 * c)) & 0xFF);
            }
            EXPECT_GE(a, last) << "the fog rises with distance";
            last = a;
            ++checked;
            if (a >= 0.999f) ++faded;
        }
        EXPECT_GE(checked, 10) << "haze " << haze;
        EXPECT_GE(faded, 1) << "the fog colour alone at the far edge";
        EXPECT_GT(last, 0.999f);
    }
    RenderManager.sliderFogHaze->current = savedHaze;
}

// A beach-foam corner (the grid colour's alpha 255) is a mark for the water
// passes: the land passes draw it as any other vertex. With the fog off a
// block whose every grid vertex is so marked looks as it did unmarked (the
// haze paints no fog colour over it, the far-blend no colour of its own).
TEST_F(SampleTL, NoFogColourAtABeachFoamCorner) {
    LandOnly landOnly(0);
    Look(3000.0f, 3000.0f, 8000.0f, 0.0f, -60.0f);
    Frame();
    const std::vector<unsigned char> unmarked = Frame0();
    ASSERT_GT(std::count_if(unmarked.begin(), unmarked.end(), [](unsigned char c) { return c > 40; }), 1000)
        << "the frame drawn";
    // Every grid vertex of every visible block marked, as beach foam marks
    // its corners.
    int marked = 0;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TVBO& grid = BlockRingTL[VisibleBlocksTL[v]].gridVertices;
        if (grid.count <= 0 || grid.systemCopy) continue;
        std::vector<VertexTL16> vertices(static_cast<size_t>(grid.count));
        const GLsizeiptrARB bytes = static_cast<GLsizeiptrARB>(vertices.size() * sizeof(VertexTL16));
        GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, grid.name);
        GLProcs.glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, bytes, vertices.data());
        for (VertexTL16& vertex : vertices) vertex.colour |= 0xFF000000u;
        GLProcs.glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, bytes, vertices.data());
        GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        ++marked;
    }
    ASSERT_GT(marked, 0);
    Frame();
    const std::vector<unsigned char> foam = Frame0();
    int differing = 0;
    for (size_t i = 0; i < foam.size(); i += 4) {
        for (int c = 0; c < 3; ++c) differing += std::abs(foam[i + c] - unmarked[i + c]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

// Between 8 and 12 km the far-blend lays the far look (the block's colour
// and light textures) over the detailed near blocks, wholly from 12 km:
// where near blocks meet far ones both look alike. The ground layers' own
// textures are made blue after the blocks were built, so that the detail
// shows; the far look is the colour textures'.
TEST_F(SampleTL, TheFarBlendHidesTheSeamOfNearAndFar) {
    LandOnly landOnly(0);
    const float cx = 9000.0f, cy = 3000.0f, cz = 2000.0f;
    Look(cx, cy, cz, 0.0f, -10.0f);
    for (int32_t t : land.FieldTex) Repaint(t, 0, 0, 255);
    Frame();
    gl.Finish();
    struct Case {
        const char* what;
        float distance;
        bool detailed;  // blue: the near look
    } cases[] = {
        {"close: the detail", 3000.0f, true},
        {"beyond the blend's reach: the far look over a near block", 13500.0f, false},
        {"a far block", 19000.0f, false},
    };
    for (const Case& c : cases) {
        const Vec3f p{cx + c.distance, cy, 0.0f};
        // A block near the camera (within 12 km of its radius) or far.
        const std::vector<int> got = Pixel(p);
        const int blue = got[2] - std::max(got[0], got[1]);
        if (c.detailed) {
            EXPECT_GT(blue, 60) << c.what;
        } else {
            EXPECT_LT(blue, 25) << c.what << " " << got[0] << " " << got[1] << " " << got[2];
        }
    }
    // Near the camera the block at 13.5 km is near: it draws the detail,
    // which the far-blend covers.
    int near13 = 0;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        const TBlockTL& b = BlockRingTL[VisibleBlocksTL[v]];
        if (std::fabs(b.centre.x - (cx + 13500.0f)) <= 3000.0f && std::fabs(b.centre.y - cy) <= 3000.0f) {
            near13 = b.nearFlag;
        }
    }
    EXPECT_EQ(near13, 1);
}

// The roads take the block's light at each point (unit 1 from the block's
// planes): with a light texture dark west of the block's middle and bright
// east of it, a road running across shows dark and then bright.
TEST_F(SampleTL, RoadsTakeTheLightOfTheirPlace) {
    LandOnly landOnly(0);
    // The road along map row 16, around the middle of the block of columns 0
    // to 29 (x = 3,000 m).
    const float y = (31.0f - 16.0f - 0.5f) * 200.0f;
    Look(3000.0f, y, land.TriangleHeightAt(3000.0f, y) + 250.0f, 0.0f, -90.0f);
    for (int32_t t : land.FieldTex) Repaint(t, 0, 0, 0);
    for (int32_t t : {land.TexRoad, land.TexHighway, land.TexRail}) Repaint(t, 255, 255, 255);
    const TBlockTL& block = BlockRingTL[BlockRingSlot(x0, y0, (16 - y0) / 30, (15 - x0) / 30)];
    ASSERT_NEAR(block.centre.x, 3000.0f, 1.0f);
    ASSERT_GT(block.roadGroups[0].pairs, 0);
    std::vector<uint8_t> light(64 * 64 * 3);
    for (int t = 0; t < 64; ++t) {
        for (int s = 0; s < 64; ++s) {
            const uint8_t v = s < 32 ? 30 : 120;
            for (int c = 0; c < 3; ++c) light[3 * (64 * t + s) + c] = v;
        }
    }
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(block.lightTexture));
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, light.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Frame();
    gl.Finish();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The brightest pixel of each half along the road's row of pixels.
    const auto brightest = [&](float from, float to) {
        int best = 0;
        for (float x = from; x <= to; x += 5.0f) {
            for (float dy = -20.0f; dy <= 20.0f; dy += 5.0f) {
                const std::vector<int> p = Pixel(Vec3f{x, y + dy, land.TriangleHeightAt(x, y + dy)});
                best = std::max(best, p[0] + p[1] + p[2]);
            }
        }
        return best;
    };
    const int west = brightest(2850.0f, 2960.0f), east = brightest(3040.0f, 3150.0f);
    EXPECT_GT(west, 30) << "the road drawn";
    EXPECT_GT(east, west + 2 * west) << "the shaded part darker";
}

// The forest's edge shells take the block's light at their own place too
// (unit 1 from the block's planes, as the forest cells do): with the light
// texture dark over the wood's western edge and bright elsewhere, the edge
// shells' pixels are darker than under a light bright everywhere. The
// ground is black and the forest cells' shells are left out, so that only
// the edges show; the edges' pixels are those they change under the same
// light.
TEST_F(SampleTL, ForestEdgesTakeTheLightOfTheirPlace) {
    LandOnly landOnly(0);
    // Over the wood's western edge (map column 22, rows 18 to 25).
    const float x = 22.0f * 200.0f, y = (31.0f - 21.0f) * 200.0f;
    Look(x, y, land.TriangleHeightAt(x, y) + 400.0f, 0.0f, -90.0f);
    for (int32_t t : land.FieldTex) Repaint(t, 0, 0, 0);
    TBlockTL& block = BlockRingTL[BlockRingSlot(x0, y0, (21 - y0) / 30, (22 - x0) / 30)];
    ASSERT_EQ(block.forestFlag, 1);
    ASSERT_FALSE(block.edgesTwo.IsEmpty() && block.edgesThree.IsEmpty());
    const TVBOBinding cells = block.forest, two = block.edgesTwo, three = block.edgesThree;
    block.forest.Set(cells.vertices, nullptr, 0, 0);
    // The block's texture spans its 30 pixels and one more on each side:
    // s = 0.5 + (x - centre) / 6,400 m, so texels 42 to 48 cover x = 4,100
    // to 4,500 m. A frame with the light bright or banded, with the edges
    // or without.
    const auto frame = [&](bool band, bool edges) {
        std::vector<uint8_t> texels(64 * 64 * 3, 250);
        for (int t = 0; band && t < 64; ++t) std::fill_n(texels.begin() + 3 * (64 * t + 42), 3 * 7, 20);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(block.lightTexture));
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        block.edgesTwo = two;
        block.edgesThree = three;
        if (!edges) {
            block.edgesTwo.Set(two.vertices, nullptr, 0, 0);
            block.edgesThree.Set(three.vertices, nullptr, 0, 0);
        }
        Frame();
        return Frame0();
    };
    const std::vector<unsigned char> bare = frame(false, false), bright = frame(false, true), banded = frame(true, true);
    block.forest = cells;
    block.edgesTwo = two;
    block.edgesThree = three;
    int edgePixels = 0, brightSum = 0, bandedSum = 0;
    for (size_t i = 0; i < bare.size(); i += 4) {
        const int b = bright[i] + bright[i + 1] + bright[i + 2];
        if (std::abs(b - (bare[i] + bare[i + 1] + bare[i + 2])) < 30) continue;
        ++edgePixels;
        brightSum += b;
        bandedSum += banded[i] + banded[i + 1] + banded[i + 2];
    }
    ASSERT_GE(edgePixels, 5) << "the edges seen";
    EXPECT_LT(2 * bandedSum, brightSum) << "the edges in the dark band";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Far blocks are drawn from their colour textures, whose texels come from
// the land types' samples: the level of 32 / scale texels of each type's
// texture. At the texture quality the settings start with (halved) and at
// the next one down (quartered) the sample's land textures still have that
// level, so the far wood shows the forest floor's green and not the
// samples' white fill. The wood is seen from 20 km, where its block is far.
TEST_F(SampleTL, FarLandTakesItsTypesColoursAtTheTextureQualitiesTheSampleServes) {
    LandOnly landOnly(0);
    for (int quality : {2, 1}) {
        SCOPED_TRACE("TexQual " + std::to_string(quality));
        landtest::ReleaseLoadedMap();
        SetTexQual(quality);
        ASSERT_EQ(Load(), 1) << printed;
        LandLoaded = 1;
        land.ForestLevel = 0;
        // Every type's sample found (scales 1, 2 and 4), none left white.
        for (int m = 0; m < 32; ++m) {
            const TPixelBuffer& sample = land.FieldSamples[m];
            const int64_t bytes = sample.Size() * sample.BytesPerTexel();
            ASSERT_GT(bytes, 0) << "type " << m;
            EXPECT_FALSE(std::all_of(sample.data, sample.data + bytes, [](uint8_t b) { return b == 0xFF; }))
                << "type " << m;
        }
        // The wood: map columns 22 to 27 of rows 18 to 25.
        const float x = 5000.0f, y = 1800.0f;
        Look(x + 14000.0f, y, 14000.0f, 180.0f, -45.0f, 50000.0f, 8.0f);
        int drawn = 0;
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            const TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
            if (std::fabs(block.centre.x - 3000.0f) < 1.0f && std::fabs(block.centre.y - 3200.0f) < 1.0f) drawn = 1;
        }
        Frame();
        gl.Finish();
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        const TBlockTL& wood = BlockRingTL[BlockRingSlot(x0, y0, (21 - y0) / 30, (24 - x0) / 30)];
        ASSERT_EQ(drawn, 1) << "the wood's block drawn";
        ASSERT_EQ(wood.nearFlag, 0) << "a far block";
        for (float dx : {-300.0f, 0.0f, 300.0f}) {
            for (float dy : {-500.0f, 0.0f, 500.0f}) {
                const std::vector<int> p = Pixel(Vec3f{x + dx, y + dy, land.TriangleHeightAt(x + dx, y + dy)});
                EXPECT_GT(p[1], std::max(p[0], p[2]) + 8)
                    << "green, not the grey of a white sample under the light, at " << dx << ", " << dy << ": "
                    << p[0] << " " << p[1] << " " << p[2];
            }
        }
    }
    SetTexQual(3);
}

// The grid has no second colour: the programs make their own, so the one
// the last immediate draw left (the detail noise's) never adds to the far
// land, the shells or the far-blend.
TEST_F(SampleTL, NoWashOutFromASecondColourLeftBehind) {
    LandOnly landOnly(0);
    Look(9000.0f, 3000.0f, 8000.0f, 180.0f, -30.0f);
    ASSERT_NE(GLProcs.glSecondaryColor3ubvEXT, nullptr);
    std::vector<std::vector<unsigned char>> frames;
    for (GLubyte grey : {0, 127}) {
        const GLubyte left[3] = {grey, grey, grey};
        GLProcs.glSecondaryColor3ubvEXT(left);
        Frame();
        frames.push_back(Frame0());
    }
    int differing = 0;
    for (size_t i = 0; i < frames[0].size(); i += 4) {
        for (int c = 0; c < 3; ++c) differing += std::abs(frames[0][i + c] - frames[1][i + c]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    const GLubyte black[3] = {0, 0, 0};
    GLProcs.glSecondaryColor3ubvEXT(black);
}

}  // namespace
