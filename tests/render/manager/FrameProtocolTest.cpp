// The frame protocol: what PrePreRenders, PostPreRenders and PostRenders do
// to the frame's state, the GL state reset (through the call recorder) and a
// whole frame drawn into the off-screen buffer.
#include "effects/CurrentClouds.h"
#include "foundation/sys/CpuFeatures.h"
#include "foundation/sys/EngineTime.h"
#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"
#include "HostContext.h"

#include <fenv.h>
#include <xmmintrin.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A frame runs through PrePreRenders, PostPreRenders, the drawing and PostRenders, and the tests
// check what each step does to the floating-point state, the clocks, the cached GL state and the
// GL calls issued. The cached values live in globals and in RenderManager.glState, so the tests
// first spoil them and then look for the reset values. SetUp calls Begin before each test. The
// last test draws a complete frame and reads the pixels back.
class FrameTest : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        PrintedLines([] { RenderManager.Begin(32, 24); });
    }
};

uint16_t X87ControlWord() {
    // The x87 unit has its own control word, separate from the SSE register read by _mm_getcsr, so
    // masking has to be checked in both. fnstcw stores it without waiting for pending exceptions.
    uint16_t control;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return control;
}

TEST_F(FrameTest, PrePreRendersStartsTheFrame) {
    QMX_SetGameTime(123456);
    QMX_FreezeRealTime(1, 777);
    DynamicFogAlpha = 0.5f;
    // Traps are switched on first so that the step has something to turn off. The assertion after
    // it guards against a platform where enabling them has no effect, which would make the test
    // pass for nothing.
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    ASSERT_NE(fegetexcept(), 0);

    EXPECT_EQ(RenderManager.PrePreRenders(), 0);

    EXPECT_EQ(fegetexcept(), 0);
    // 0x1F80 covers the six mask bits of the SSE control register. The fegetexcept check above
    // does not report the denormal one, so the register is read directly.
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u) << "every SSE exception masked, denormal too";
    EXPECT_EQ(X87ControlWord() & 0x3Fu, 0x3Fu) << "every x87 exception masked";
    EXPECT_EQ(FrameSseEnabled, 1);
    EXPECT_EQ(DynamicFogAlpha, 0.0f);
    EXPECT_EQ(RenderManager.FrameGameTime, 123456);
    EXPECT_EQ(FrameRealTime, 777);
    EXPECT_EQ(HardwareTLFlag, RenderFlags & kRfHardwareTL);
    // The frozen clock is global and has to run again for the tests that follow.
    QMX_FreezeRealTime(0, 0);
}

TEST_F(FrameTest, PostRendersEndsTheFrame) {
    RenderManager.PrePreRenders();
    RenderManager.PostPreRenders();
    // The pointer merely has to be non-null. It is never dereferenced here, just compared with
    // null after the frame ends.
    Clouds1* layer = reinterpret_cast<Clouds1*>(&layer);
    CurrentClouds = layer;
    feraiseexcept(FE_INEXACT | FE_OVERFLOW);
    ASSERT_NE(fetestexcept(FE_ALL_EXCEPT), 0);
    const int before = RenderManager.frameCounter;

    RenderManager.PostRenders();

    EXPECT_EQ(RenderManager.frameCounter, before + 1);
    EXPECT_EQ(FrameSseEnabled, 0);
    EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
    // The low six bits are the sticky SSE exception flags, including the denormal flag that
    // FE_ALL_EXCEPT leaves out.
    EXPECT_EQ(_mm_getcsr() & 0x3Fu, 0u);
    EXPECT_EQ(CurrentClouds, nullptr);
}

TEST_F(FrameTest, FrameCounterCountsWholeFrames) {
    for (int i = 0; i < 3; ++i) {
        RenderManager.PrePreRenders();
        EXPECT_EQ(FrameSseEnabled, 1);
        RenderManager.PostPreRenders();
        RenderManager.PostRenders();
        EXPECT_EQ(FrameSseEnabled, 0);
    }
    // The exact 3 relies on the counter being 0 after SetUp, and on one increment for each full
    // round of the three calls.
    EXPECT_EQ(RenderManager.frameCounter, 3);
}

TEST_F(FrameTest, PostPreRendersForgetsTheCachedState) {
    static const GpuProgramDesc program{};
    GpuProgramDesc::Current = &program;
    // One target is marked as on and the other as off, and both must come back as -1. That value
    // stands for unknown, so neither old setting can be taken as still valid.
    GpuProgramDesc::VertexTargetEnabled = 1;
    GpuProgramDesc::FragmentTargetEnabled = 0;
    RenderManager.spriteMode = 4;
    RenderManager.spriteFlags = 9;
    RenderManager.drawMatrixClass = 3;
    AppliedTexFlags = 0x1234;
    static int texture = 0;
    LastColorTable = reinterpret_cast<TPalette*>(&texture);
    RenderManager.glState.boundTexture = 7;
    RenderManager.glState.fogOn = 1;
    RenderManager.glState.fogDirty = 0;

    RenderManager.PostPreRenders();

    EXPECT_EQ(GpuProgramDesc::Current, nullptr);
    EXPECT_EQ(GpuProgramDesc::VertexTargetEnabled, -1);
    EXPECT_EQ(GpuProgramDesc::FragmentTargetEnabled, -1);
    EXPECT_EQ(RenderManager.spriteMode, 0);
    EXPECT_EQ(RenderManager.spriteFlags, 0);
    EXPECT_EQ(RenderManager.drawMatrixClass, 1);
    EXPECT_EQ(AppliedTexFlags, -1);
    EXPECT_EQ(LastColorTable, nullptr);
    EXPECT_EQ(RenderManager.glState.boundTexture, 0u);
    EXPECT_EQ(RenderManager.glState.fogOn, 0);
    EXPECT_EQ(RenderManager.glState.fogDirty, 1);
    EXPECT_EQ(RenderManager.glState.offsetOn, 0);
    // The current matrix is a pointer to the member view and not a copy, so later changes to view
    // are seen through it.
    EXPECT_EQ(RenderManager.currentMatrix, &RenderManager.view);
}

TEST_F(FrameTest, StateResetCallsWithTheDefaultFlags) {
    GLRecorder recorder;
    RenderManager.ResetDynamicFlags();
    const std::vector<std::string> expected = {
        "Enable(0xDE1)",               // texturing
        "Enable(0xB71)",               // depth test
        "DepthFunc(0x203)",            // GL_LEQUAL
        "Enable(0xBD0)",               // UseDither is in the default word
        "BindTexture(0xDE1, 0x0)",
        "PolygonMode(0x408, 0x1B02)",  // fill
        "PolygonOffset(-0.0625, -1)",
        "Disable(0x2A02)",             // offset for lines
        "Disable(0x8037)",             // offset for fill
        "Disable(0x8037)",             // EnableOffset(0) from undetermined
        "Disable(0xB60)",              // fog
        "PixelStorei(0xCF5, 1)",
        "PixelStorei(0xD05, 1)",
        "Hint(0xC50, 0x1102)",
        "ShadeModel(0x1D01)",
        "GetFloatv(0xBA7, ptr)",
    };
    // The whole sequence is compared, so an added, dropped or reordered call fails the test. A
    // deliberate change to the reset needs the same change in this list.
    EXPECT_EQ(recorder.Texts(), expected);
}

TEST_F(FrameTest, StateResetFollowsTheRenderFlags) {
    ForceCard(kOldCard);
    // SetUp has already run Begin with the usual card, so it runs again once the other card is
    // forced.
    PrintedLines([] { RenderManager.Begin(32, 24); });
    TFlagStates* flags = RenderManager.sliderTexFlags;
    // Two flags are cleared here and two set on the next line. Against the default list the result
    // has a clip volume hint, dithering off, line mode, the six client arrays disabled and the
    // shared palette enabled.
    const uint32_t word = static_cast<uint32_t>(flags->flags) & ~(kRfDisableAPIExtensions | kRfUseDither);
    flags->flags = static_cast<int32_t>(word | kRfWireFrameRender | kRfUseVertexArrays);
    GLRecorder recorder;
    RenderManager.ResetDynamicFlags();
    const std::vector<std::string> expected = {
        "Enable(0xDE1)",
        "Enable(0xB71)",
        "DepthFunc(0x203)",
        "Hint(0x80F0, 0x1101)",        // clip volume hint, fastest
        "Disable(0xBD0)",              // no dither
        "BindTexture(0xDE1, 0x0)",
        "PolygonMode(0x408, 0x1B01)",  // wire frame
        "DisableClientState(0x8075)",  // normal
        "DisableClientState(0x8077)",  // index
        "DisableClientState(0x8079)",  // edge flag
        "DisableClientState(0x8076)",  // colour
        "DisableClientState(0x8078)",  // texture coordinates
        "DisableClientState(0x8074)",  // vertex
        "PolygonOffset(-0.0625, -1)",
        "Disable(0x2A02)",
        "Disable(0x8037)",
        "Disable(0x2A02)",             // EnableOffset(0) for lines
        "Disable(0xB60)",
        "Enable(0x81FB)",              // shared texture palette
        "PixelStorei(0xCF5, 1)",
        "PixelStorei(0xD05, 1)",
        "Hint(0xC50, 0x1102)",
        "ShadeModel(0x1D01)",
        "GetFloatv(0xBA7, ptr)",
    };
    EXPECT_EQ(recorder.Texts(), expected);
}

TEST_F(FrameTest, PolygonOffsetIsSetOnlyOnChange) {
    // The reset leaves the offset known to be off, so the first EnableOffset(1) is a real change.
    // Of the four calls, two reach GL and the repeats are dropped.
    RenderManager.ResetDynamicFlags();
    GLRecorder recorder;
    RenderManager.glState.EnableOffset(1);
    RenderManager.glState.EnableOffset(1);
    RenderManager.glState.EnableOffset(0);
    RenderManager.glState.EnableOffset(0);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"Enable(0x8037)", "Disable(0x8037)"}));
}

TEST_F(FrameTest, NewPolygonOffsetWaitsForTheNextReset) {
    RenderManager.PostPreRenders();
    // Writing the fields alone sends nothing to GL, which still reports the old -0.0625 and -1.
    // PostRenders passes the new values on, so they are in force before the next frame starts.
    RenderManager.glState.offsetFactor = 2.0f;
    RenderManager.glState.offsetUnits = 3.0f;
    GLfloat factor = 0.0f, units = 0.0f;
    gl.GetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    gl.GetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, -0.0625f);
    EXPECT_EQ(units, -1.0f);
    RenderManager.PostRenders();
    gl.GetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    gl.GetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 2.0f);
    EXPECT_EQ(units, 3.0f);
}

TEST_F(FrameTest, ResetTakesTheProjectionAndTheCameraMatrices) {
    Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    Camera.SetFOV(90.0f, 1.0f, 100.0f);
    const double position[3] = {1000.5, -20.25, 30.0};
    Camera.SetCameraPos(position, 45.0f, 10.0f, 0.0f);
    // The camera has to be set up before this call, because the reset reads the projection back
    // from GL and copies the camera's two matrices. The copies are exact, hence the comparisons
    // without a tolerance.
    RenderManager.PostPreRenders();
    GLfloat projection[16];
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(RenderManager.projection[i], projection[i]) << i;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(RenderManager.view[i], Camera.worldView[i]) << i;
        EXPECT_EQ(RenderManager.viewAlt[i], Camera.virtView[i]) << i;
    }
}

// A frame through the protocol into the off-screen buffer: the camera looks
// along +x from (100.5, 200.25, 10); a red triangle straight ahead, a blue
// one to the left (+y), and a green one behind the red that the depth test
// of the reset state hides.
TEST_F(FrameTest, RendersAFrameIntoTheOffscreenBuffer) {
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight), 1);
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    const double position[3] = {100.5, 200.25, 10.0};
    Camera.SetCameraPos(position, 0.0f, 0.0f, 0.0f);

    RenderManager.PrePreRenders();
    RenderManager.PostPreRenders();
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Starting from -1 shows that ActivateWCM really writes both values. The origin is the camera
    // position without its fraction, 100 for 100.5 and 200 for 200.25, and drawing relative to it
    // keeps the float coordinates small.
    float ox = -1.0f, oy = -1.0f;
    Camera.ActivateWCM(1, &ox, &oy);
    EXPECT_EQ(ox, 100.0f);
    EXPECT_EQ(oy, 200.0f);
    auto triangle = [&](GLubyte r, GLubyte g, GLubyte b, float x, float y, float z, float size) {
        // Relative to the virtual origin.
        const float rx = x - ox, ry = y - oy;
        gl.Color4ub(r, g, b, 255);
        gl.Begin(GL_TRIANGLES);
        gl.Vertex3f(rx, ry - size, z - size);
        gl.Vertex3f(rx, ry + size, z - size);
        gl.Vertex3f(rx, ry, z + size);
        gl.End();
    };
    triangle(255, 0, 0, 120.5f, 200.25f, 10.0f, 4.0f);
    // Green is drawn after red, so the depth test alone keeps it from painting over. At distance
    // 40 it spans 16/40 = 0.4 against 4/20 = 0.2 for red, so it looks twice as large and shows
    // around the edges.
    triangle(0, 255, 0, 140.5f, 200.25f, 10.0f, 16.0f);  // behind the red one
    triangle(0, 0, 255, 120.5f, 212.25f, 10.0f, 2.0f);   // 12 to the left
    Camera.DeactivateWCM();
    RenderManager.PostRenders();
    gl.Finish();

    std::vector<GLubyte> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto at = [&](int x, int y) {
        // ReadPixels returns the bottom row first, so a smaller y is lower in the picture. The
        // probe 10 rows under the centre therefore looks below the red triangle.
        const GLubyte* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(kWidth / 2, kHeight / 2), (std::vector<int>{255, 0, 0})) << "red ahead, green hidden";
    // 12 to the left at distance 20 with a 90-degree view: 0.6 of the half
    // width left of the centre.
    EXPECT_EQ(at(kWidth / 2 - static_cast<int>(0.6f * kWidth / 2), kHeight / 2), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(kWidth - 2, 1), (std::vector<int>{0, 0, 0}));
    // The green triangle shows where the red one does not cover it.
    EXPECT_EQ(at(kWidth / 2, kHeight / 2 - 10), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(RenderManager.frameCounter, 1);
}

}  // namespace
