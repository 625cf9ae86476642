// The renderer's GL support operations on the off-screen context, through
// the call recorder: the program cache, the per-block program parameters
// with and without fog, the mirrored world mode, texture generation planes
// and the combiner shortcut.
#include "landrender/terrain/RenderSupportTL.h"

#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "HostContext.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The position-invariant option leaves the vertex transform to the fixed pipeline, so the program
// writes only a colour. It reads no local parameters; the tests look at the calls that set them,
// not at a drawn result.
const char* const kProgram = "!!ARBvp1.0 OPTION ARB_position_invariant;MOV result.color, vertex.color;END";

// Each test gets a freshly loaded program in desc and an empty program cache. The functions under
// test work on globals (Landscape, Camera, RenderManager, LandPassCode), so what a test changes
// there has to be put back before the next one.
class SupportGL : public HostContextTest {
protected:
    // The recorders go in before GLExtensions.Init() so that the extension entry points it sets up
    // are the recording ones. The cache reset comes last, so the first UseProgramTL in a test
    // really binds. If the load assertion fails, the test body is skipped but TearDown still runs.
    void SetUp() override {
        HostContextTest::SetUp();
        GLRecorder::InstallExtensionRecorders();
        GLExtensions.Init();
        GpuLevel = 8;
        desc = GpuProgramDesc(GL_VERTEX_PROGRAM_ARB, 0, "[vpTest]");
        desc.Load(kProgram);
        ASSERT_EQ(desc.loaded, 1);
        ResetProgramCacheTL();
    }
    // CurrentProgramTL may point at desc or at a program local to a test, and both die with the
    // test, so it is cleared here. The GL objects are released before the base class takes its
    // turn.
    void TearDown() override {
        desc.Release();
        GpuProgramDesc::ResetCaches();
        RenderManager.fogEnabled = 0;
        LandPassCode = 0;
        Landscape.CurrentProgramTL = nullptr;
        HostContextTest::TearDown();
    }
    // The program id is known only at run time, so the expected text is built in the recorder's
    // own format, with upper-case hex.
    std::string Bind() const {
        char text[64];
        std::snprintf(text, sizeof text, "glBindProgramARB(0x%X, 0x%X)", GL_VERTEX_PROGRAM_ARB, desc.program);
        return text;
    }
    GpuProgramDesc desc;
};

TEST_F(SupportGL, TheSameProgramTwiceBindsAndEnablesOnce) {
    GLRecorder recorder;
    EXPECT_EQ(Landscape.UseProgramTL(&desc), static_cast<int>(GL_VERTEX_PROGRAM_ARB));
    EXPECT_EQ(Landscape.UseProgramTL(&desc), static_cast<int>(GL_VERTEX_PROGRAM_ARB));
    EXPECT_EQ(recorder.Count(Bind()), 1);
    EXPECT_EQ(recorder.Count("Enable(0x8620)"), 1);
    ResetProgramCacheTL();
    Landscape.UseProgramTL(&desc);
    EXPECT_EQ(recorder.Count(Bind()), 2) << "after the reset it binds again";
    EXPECT_EQ(recorder.Count("Enable(0x8620)"), 2);

    // A program that did not load is remembered but touches no GL state.
    GpuProgramDesc broken(GL_VERTEX_PROGRAM_ARB, 0, "[vpBroken]");
    // Clearing first makes the empty-list checks below cover only the calls made for the unloaded
    // program.
    recorder.Clear();
    EXPECT_EQ(Landscape.UseProgramTL(&broken), 0);
    EXPECT_EQ(Landscape.CurrentProgramTL, &broken);
    EXPECT_TRUE(recorder.calls.empty());
    SetBlockProgramParamsTL(&broken, Vec3f{0, 0, 0}, Vec3f{1, 2, 3});
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SupportGL, BlockParametersWithAndWithoutFog) {
    FogLayerTable.h[0] = 0.0f;
    FogLayerTable.h[1] = 500.0f;
    FogLayerTable.h[2] = 4000.0f;
    FogLayerTable.slope[0] = -0.001f;
    FogLayerTable.offset[0] = 0.6f;
    FogLayerTable.slope[1] = -0.0001f;
    FogLayerTable.offset[1] = 0.1f;
    // Binding before the recorder exists keeps this bind out of the record, so the last check can
    // show that setting parameters does not bind the current program again.
    Landscape.UseProgramTL(&desc);
    GLRecorder recorder;
    const Vec3f origin{1000.0f, 2000.0f, 100.0f}, eye{1500.0f, 1800.0f, 600.0f};
    RenderManager.fogEnabled = 0;
    SetBlockProgramParamsTL(&desc, origin, eye);
    std::vector<std::string> p = recorder.Named("glProgramLocalParameter4fARB");
    ASSERT_EQ(p.size(), 4u);
    // The eye relative to the block origin: 1500 - 1000, 1800 - 2000, 600 - 100.
    EXPECT_EQ(p[0], "glProgramLocalParameter4fARB(0x8620, 0x4, 500, -200, 500, 1)");
    EXPECT_EQ(p[1], "glProgramLocalParameter4fARB(0x8620, 0x5, 1e+10, 1.60256e-09, 0, 0)");
    // Lower and upper height of both layers, relative to the origin's z of 100: 0 and 500 become
    // -100 and 400, 500 and 4000 become 400 and 3900. They are sent even without fog.
    EXPECT_EQ(p[2], "glProgramLocalParameter4fARB(0x8620, 0x6, -100, 400, 400, 3900)");
    EXPECT_EQ(p[3], "glProgramLocalParameter4fARB(0x8620, 0x7, 0, 0, 0, 0)");
    recorder.Clear();
    RenderManager.fogEnabled = 1;
    SetBlockProgramParamsTL(&desc, origin, eye);
    p = recorder.Named("glProgramLocalParameter4fARB");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1], "glProgramLocalParameter4fARB(0x8620, 0x5, 4e+08, 1.60256e-09, 0, 0)");
    // The layer densities moved to the origin: a z' + (a o.z + b).
    EXPECT_EQ(p[3], "glProgramLocalParameter4fARB(0x8620, 0x7, -0.0005, 0.5, -5e-05, 0.09)");
    EXPECT_EQ(recorder.Count(Bind()), 0) << "already bound";
}

TEST_F(SupportGL, TheReflectionMirrorsTheWorldInTheWaterPlane) {
    Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    Camera.SetFOV(90.0f, 1.0f, 30000.0f);
    const double position[3] = {100.0, 200.0, 50.0};
    Camera.SetCameraPos(position, 30.0f, -20.0f, 0.0f);
    float normal[16], mirrored[16];
    Camera.BeginTL(1);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, normal);
    Camera.EndTL();
    // The pass code alone switches the mirroring on; the camera stays the same, so the two
    // matrices can be compared element by element.
    LandPassCode = 1;
    Camera.BeginTL(1);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, mirrored);
    Camera.EndTL();
    // The image of (x, y, z) is where (x, y, -z) was.
    for (int row = 0; row < 4; ++row) {
        // GL returns the matrix column by column, so elements 8 to 11 are the image of the z axis.
        // Negating only that column mirrors about z = 0 before the view transform and leaves the
        // translation in 12 to 15 alone.
        EXPECT_FLOAT_EQ(mirrored[row], normal[row]);
        EXPECT_FLOAT_EQ(mirrored[4 + row], normal[4 + row]);
        EXPECT_FLOAT_EQ(mirrored[8 + row], -normal[8 + row]);
        EXPECT_FLOAT_EQ(mirrored[12 + row], normal[12 + row]);
    }
}

TEST_F(SupportGL, BoxesAgainstTheFrustum) {
    Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    Camera.SetFOV(90.0f, 1.0f, 30000.0f);
    const double position[3] = {1000.5, 2000.25, 100.0};
    Camera.SetCameraPos(position, 0.0f, 0.0f, 0.0f);  // looking along +x
    // The planes are computed after the field of view and pose are set, since the box tests below
    // depend on both.
    Camera.ComputeFrustumPlanes();
    auto box = [](float x0, float y0, float z0, float x1, float y1, float z1) {
        const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
        Box3f b;
        b.Set(lo, hi);
        return b;
    };
    EXPECT_EQ(Camera.IsBoxVisible(box(1100, 1990, 90, 1200, 2010, 110)), 1) << "ahead";
    EXPECT_EQ(Camera.IsBoxVisible(box(900, 1990, 90, 990, 2010, 110)), 0) << "behind";
    // The near plane lies at x = 1001.5, inside this box, so corners fall on both sides of it. A
    // box counts as hidden only when it is wholly outside.
    EXPECT_EQ(Camera.IsBoxVisible(box(990, 1990, 90, 1010, 2010, 110)), 1) << "straddling the near plane";
    // The box is at most 199.5 ahead of the eye but starts 499.75 to its left.
    EXPECT_EQ(Camera.IsBoxVisible(box(1100, 2500, 90, 1200, 2600, 110)), 0) << "far to the left";
    EXPECT_EQ(Camera.IsBoxVisible(box(40000, 1990, 90, 40100, 2010, 110)), 0) << "beyond the far plane";
    // The same boxes relative to the virtual origin.
    const Vec3f o = Camera.virtOrigin;
    // Only x and y are shifted by the virtual origin; the heights go in unchanged.
    EXPECT_EQ(Camera.IsBoxVisibleRelative(box(1100 - o.x, 1990 - o.y, 90, 1200 - o.x, 2010 - o.y, 110)), 1);
    EXPECT_EQ(Camera.IsBoxVisibleRelative(box(900 - o.x, 1990 - o.y, 90, 990 - o.x, 2010 - o.y, 110)), 0);
}

TEST_F(SupportGL, PlanesAndCombinerShortcut) {
    GLRecorder recorder;
    // The arguments are offset then scale, first for s and then for t: s = 0.25 x + 0.5 and t =
    // -0.25 y + 0.75. At x = 2, y = 1 that gives s = 1 and t = 0.5.
    SetTexGenST(0.5f, 0.25f, 0.75f, -0.25f);
    float s[4], t[4];
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, s);
    glGetTexGenfv(GL_T, GL_OBJECT_PLANE, t);
    EXPECT_FLOAT_EQ(s[0], 0.25f);
    EXPECT_FLOAT_EQ(s[3], 0.5f);
    EXPECT_FLOAT_EQ(t[1], -0.25f);
    EXPECT_FLOAT_EQ(t[3], 0.75f);
    EXPECT_TRUE(gl.IsEnabled(GL_TEXTURE_GEN_S) && gl.IsEnabled(GL_TEXTURE_GEN_T));
    DisableTexGenST();
    EXPECT_FALSE(gl.IsEnabled(GL_TEXTURE_GEN_S) || gl.IsEnabled(GL_TEXTURE_GEN_T));
    SetAlphaCombineTL(1);
    SetAlphaCombineTL(0);
    const std::vector<std::string> env = recorder.Named("TexEnvf");
    ASSERT_EQ(env.size(), 4u);
    EXPECT_EQ(env[0], "TexEnvf(0x2300, 0x8572, 7681)") << "alpha REPLACE";
    // 0x8591 is GL_OPERAND1_RGB, so the shortcut changes the colour combiner's second operand as
    // well as the alpha function. Passing 0 afterwards sets both again, which is why four calls
    // are expected.
    EXPECT_EQ(env[1], "TexEnvf(0x2300, 0x8591, 771)") << "operand 1 ONE_MINUS_SRC_ALPHA";
    EXPECT_EQ(env[2], "TexEnvf(0x2300, 0x8572, 8448)") << "MODULATE";
    EXPECT_EQ(env[3], "TexEnvf(0x2300, 0x8591, 768)") << "SRC_COLOR";
    // Without anisotropic filtering nothing is bound.
    const uint32_t saved = RenderFlags;
    RenderFlags &= ~static_cast<uint32_t>(kRfTexAnisotropicExt);
    recorder.Clear();
    // With the flag cleared the argument comes straight back and no GL call is recorded.
    EXPECT_EQ(SetAnisotropyUpTo2(7), 7);
    EXPECT_TRUE(recorder.calls.empty());
    // TearDown does not restore RenderFlags, so this line must be reached. The checks above it are
    // EXPECTs, which carry on after a failure; an ASSERT there would return early and leave the
    // flag cleared for later tests.
    RenderFlags = saved;
}

}  // namespace
