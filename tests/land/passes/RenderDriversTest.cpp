// The render drivers on the sample map loaded for the vertex-buffer path
// with the reflecting water: the environment cube's refresh schedule and
// its faces in a small window, the frames that draw the reflection, the
// reflection bracket around the host's objects with its pbuffer, a failing
// reflection that still returns to the main context, the reflection drawn
// into a small window without a pbuffer, and the vertex-buffer renderer's
// gate and update warning.
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "landrender/forest/ForestRenderer.h"
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/LandPassesTL.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "HostContext.h"
#include "LandLayers.h"
#include "map/MapTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kAllPbuffers =
    "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_pbuffer WGL_ARB_make_current_read "
    "WGL_ARB_render_texture";

class RenderDrivers : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        WvkTest_ForceWglExtensions(kAllPbuffers);
        GLExtensions.Load();
        UseVertexBuffers(true);
        savedFlagWord = RenderManager.sliderTexFlags->flags;
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(kRfARBMultitextureExt | kRfTexEnvCombineExt |
                                                                    kRfSecondaryColorExt | kRfUseDither);
        RenderManager.ComputeRenderFlags();
        ASSERT_EQ(Load(), 1) << printed;
        ASSERT_EQ(LandTLMode, 1);
        LandLoaded = 1;
        savedAti = WaterAtiShaders;
        savedFrag = WaterFragPrograms;
        WaterAtiShaders = 0;
        WaterFragPrograms = 1;
        Over(16.0f, 16.0f, 600.0f);
    }
    void TearDown() override {
        LandPassCode = 0;
        LandSkyPassTL = nullptr;
        LandForestPassTL = nullptr;
        WaterLevel = 2;
        CubeState = 1;
        WaterAtiShaders = savedAti;
        WaterFragPrograms = savedFrag;
        RenderManager.sliderTexFlags->flags = savedFlagWord;
        RenderManager.ComputeRenderFlags();
        MapTest::TearDown();
    }
    void Over(float column, float row, float above) {
        const float x = column * 200.0f, y = (31.0f - row) * 200.0f;
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        const double position[3] = {x, y, land.TriangleHeightAt(x, y) + above};
        Camera.SetCameraPos(position, 0.0f, -20.0f, 0.0f);
        land.LandEyePos = Camera.positionF;
        land.LandVirtOrigin = Camera.virtOrigin;
    }
    // The cube faces copied by one refresh step (the window being smaller
    // than a face, each in pieces: its first piece counts).
    int FacesCopied() {
        GLRecorder recorder;
        land.RenderEnvironmentCube();
        int faces = 0;
        for (const std::string& call : recorder.Named("CopyTexSubImage2D")) {
            unsigned target = 0;
            int level = -1, x = -1, y = -1;
            if (std::sscanf(call.c_str(), "CopyTexSubImage2D(0x%x, %d, %d, %d", &target, &level, &x, &y) == 4 &&
                target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB &&
                level == 0 && x == 0 && y == 0) {
                ++faces;
            }
        }
        return faces;
    }

    int32_t savedFlagWord = 0;
    int32_t savedAti = 0, savedFrag = 0;
};

TEST_F(RenderDrivers, TheCubeIsRefreshedWholeThenTwoFacesAFrame) {
    const int32_t front = land.TexEnvCube[0], back = land.TexEnvCube[1];
    ASSERT_NE(front, 0);
    CubeState = 7;
    EXPECT_EQ(FacesCopied(), 6) << "after a load all six faces in one frame";
    EXPECT_EQ(CubeState, 0);
    EXPECT_EQ(land.TexEnvCube[0], back) << "the two cubes swapped";
    EXPECT_EQ(land.TexEnvCube[1], front);

    EXPECT_EQ(FacesCopied(), 0) << "the eye has not moved";
    Over(16.2f, 16.0f, 600.0f);  // 40 m on
    WaterLevel = 2;
    EXPECT_EQ(FacesCopied(), 0) << "within 50 m";
    Over(16.5f, 16.0f, 600.0f);  // 100 m from the centre
    const int32_t now = land.TexEnvCube[0];
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(FacesCopied(), 2) << "frame " << frame;
        EXPECT_EQ(land.TexEnvCube[0], frame < 2 ? now : land.TexEnvCube[0]);
    }
    EXPECT_EQ(CubeState, 0);
    EXPECT_NE(land.TexEnvCube[0], now) << "swapped after the third step";
    Over(20.0f, 16.0f, 600.0f);  // 700 m: all six again
    EXPECT_EQ(FacesCopied(), 6);
    EXPECT_EQ(Camera.viewWidth, kWidth) << "the camera restored";
    EXPECT_FLOAT_EQ(Camera.fov, 90.0f);

    // Without a reflecting path nothing is drawn and the state idles.
    WaterFragPrograms = 0;
    CubeState = 7;
    EXPECT_EQ(FacesCopied(), 0);
    EXPECT_EQ(CubeState, 0);
}

// The six faces of the environment cube drawn whole in a window of
// width x height: both cubes are painted magenta first, so that a texel no
// piece of a face reached stands out; the faces of the cube just drawn (the
// front one after the swap), RGB, bottom row first.
std::vector<std::vector<unsigned char>> CubeFacesDrawnIn(int width, int height) {
    EXPECT_EQ(WvkTest_ResizeWindow(width, height), 1);
    Camera.SetViewportCrop(1.0f, width, height, 0, 0, width, height, 0, 0, width, height);
    Camera.SetFOV(90.0f, 1.0f, 30000.0f);
    const double position[3] = {16 * 200.0, 15 * 200.0, 600.0};
    Camera.SetCameraPos(position, 0.0f, -20.0f, 0.0f);
    Landscape.LandEyePos = Camera.positionF;
    std::vector<unsigned char> paint(3 * 256 * 256, 0);
    for (size_t i = 0; i < paint.size(); i += 3) paint[i] = paint[i + 2] = 255;
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int cube = 0; cube < 2; ++cube) {
        gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(Landscape.TexEnvCube[cube]));
        for (int j = 0; j < 6; ++j) {
            gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + j, 0, GL_RGB8, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE,
                          paint.data());
        }
    }
    CubeState = 7;
    Landscape.RenderEnvironmentCube();
    EXPECT_EQ(CubeState, 0);
    std::vector<std::vector<unsigned char>> faces(6, std::vector<unsigned char>(3 * 256 * 256));
    gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(Landscape.TexEnvCube[0]));
    for (int j = 0; j < 6; ++j) {
        gl.GetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + j, 0, GL_RGB, GL_UNSIGNED_BYTE, faces[j].data());
    }
    gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
    RenderManager.glState.boundTexture = 0;
    return faces;
}

// A window under 256 pixels high or wide holds only part of a face: the
// faces come out as a window that holds them whole draws them, with no
// band left undrawn (seen as pale streaks in the sea that reflects them).
TEST_F(RenderDrivers, TheCubeFacesAreWholeInAWindowSmallerThanAFace) {
    const auto whole = CubeFacesDrawnIn(256, 256);
    for (const auto& face : whole) {
        for (size_t i = 0; i < face.size(); i += 3) {
            ASSERT_FALSE(face[i] == 255 && face[i + 1] == 0 && face[i + 2] == 255) << "a 256 x 256 window holds a face";
        }
    }
    struct Case {
        int width, height;
    } windows[] = {{320, 240}, {400, 240}, {200, 320}, {100, 90}};
    for (const Case& w : windows) {
        const auto faces = CubeFacesDrawnIn(w.width, w.height);
        for (int j = 0; j < 6; ++j) {
            int differing = 0, first = -1;
            for (size_t i = 0; i < faces[j].size(); ++i) {
                if (std::abs(faces[j][i] - whole[j][i]) > 2) {
                    if (first < 0) first = static_cast<int>(i / 3);
                    ++differing;
                }
            }
            EXPECT_EQ(differing, 0) << w.width << " x " << w.height << ", face " << j << ", first at row "
                                    << first / 256 << " column " << first % 256;
        }
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The terrain drawn by the vertex-buffer renderer: its sky step counted.
int terrainDraws = 0;
void (*drawSky)() = nullptr;
void CountedSky() {
    ++terrainDraws;
    drawSky();
}

// A copy of the window into a texture: where it writes (x, y) and what it
// reads (width x height from the window's corner).
struct WindowCopy {
    int x, y, width, height;
};

// The water reflection without a pbuffer, as a card without pbuffers and
// without the reflecting water's shaders draws it: into the window, then
// copied into the reflection texture.
class ReflectionInTheWindow : public RenderDrivers {
protected:
    void SetUp() override {
        RenderDrivers::SetUp();
        WvkTest_ForceWglExtensions("WGL_ARB_extensions_string");
        WvkTest_ForceExtensions("GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_secondary_color "
                                "GL_ARB_vertex_buffer_object GL_ARB_vertex_program GL_ARB_texture_cube_map "
                                "GL_EXT_draw_range_elements GL_SGIS_generate_mipmap");
        GLExtensions.Load();
        ASSERT_EQ(Load("Sample/load.ini", nullptr, 0, 0), 1) << printed;  // loaded again, its layers kept
        ASSERT_EQ(WaterAtiShaders + WaterFragPrograms, 0);
        ASSERT_FALSE(LandTexMan.reflection.IsValid());
        ASSERT_NE(land.TexReflection, 0);
        WaterLevel = 2;
        land.Render0TL();  // the renderer's own passes in place
        drawSky = LandSkyPassTL;
        ASSERT_NE(drawSky, nullptr);
        LandSkyPassTL = CountedSky;
    }

    // The reflection drawn in a window of width x height, the host's view
    // the same square in every window (so is the reflection); 'made': the
    // texture defined before, else defined by this drawing. The texture is
    // painted magenta first, so that a texel no copy reached stands out.
    // Its texels, RGB, bottom row first; the terrain draws and the copies
    // into the texture in 'draws' and 'copies'.
    std::vector<unsigned char> ReflectionDrawnIn(int width, int height, bool made) {
        EXPECT_EQ(WvkTest_ResizeWindow(width, height), 1);
        constexpr int kView = 80;
        Camera.SetViewportCrop(1.0f, width, height, 0, 0, kView, kView, 0, 0, kView, kView);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        const double position[3] = {16 * 200.0, 15 * 200.0, 600.0};
        Camera.SetCameraPos(position, 0.0f, -20.0f, 0.0f);
        Camera.ComputeFrustumPlanes();
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
        land.LandEyePos = Camera.positionF;
        land.LandVirtOrigin = Camera.virtOrigin;
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        ReflectionOpen = 0;
        ReflectionMade = made ? 1 : 0;
        std::vector<unsigned char> paint(3 * kSize * kSize, 0);
        for (size_t i = 0; i < paint.size(); i += 3) paint[i] = paint[i + 2] = 255;
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexReflection));
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kSize, kSize, 0, GL_RGB, GL_UNSIGNED_BYTE, paint.data());
        terrainDraws = 0;
        copies.clear();
        {
            GLRecorder recorder;
            LandPassCode = 1;
            land.RenderReflection();
            LandPassCode = 0;
            for (const std::string& call : recorder.Named("CopyTexSubImage2D")) {
                unsigned target = 0;
                int level = -1, x = -1, y = -1, fromX = -1, fromY = -1, w = -1, h = -1;
                EXPECT_EQ(std::sscanf(call.c_str(), "CopyTexSubImage2D(0x%x, %d, %d, %d, %d, %d, %d, %d)", &target,
                                      &level, &x, &y, &fromX, &fromY, &w, &h),
                          8)
                    << call;
                EXPECT_EQ(target, static_cast<unsigned>(GL_TEXTURE_2D));
                EXPECT_TRUE(fromX == 0 && fromY == 0) << "from the window's corner";
                copies.push_back(WindowCopy{x, y, w, h});
            }
        }
        draws = terrainDraws;
        GLint viewport[4];
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], kView) << "the host's viewport back";
        std::vector<unsigned char> texels(3 * kSize * kSize);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(land.TexReflection));
        gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        gl.BindTexture(GL_TEXTURE_2D, 0);
        RenderManager.glState.boundTexture = 0;
        return texels;
    }

    static constexpr int kSize = 512;
    int draws = 0;
    std::vector<WindowCopy> copies;
};

// A window under 512 pixels high or wide holds only part of the
// reflection: it comes out as a window that holds it whole draws it, the
// texture's definition and each later frame alike, with no band left
// undrawn (stale or white in the water); each piece draws the terrain again
// (two pieces at 640 x 480). No copy reads beyond the window or writes
// beyond the texture, and together they cover it once.
TEST_F(ReflectionInTheWindow, IsWholeInAWindowSmallerThanIt) {
    const auto whole = ReflectionDrawnIn(600, 560, true);
    EXPECT_EQ(draws, 1);
    int magenta = 0, sky = 0;
    for (size_t i = 0; i < whole.size(); i += 3) {
        magenta += whole[i] == 255 && whole[i + 1] == 0 && whole[i + 2] == 255;
        sky += whole[i + 2] > whole[i] + 20;
    }
    ASSERT_EQ(magenta, 0) << "a 600 x 560 window holds the reflection";
    ASSERT_GT(sky, 0);
    ASSERT_LT(sky, kSize * kSize) << "the sky and the mirrored land";
    struct Case {
        int width, height, draws;
    } windows[] = {{512, 512, 1}, {640, 480, 2}, {320, 240, 6}, {333, 217, 6}, {90, 520, 6}};
    for (const Case& w : windows) {
        for (bool made : {false, true}) {
            SCOPED_TRACE(testing::Message() << w.width << " x " << w.height << (made ? ", made" : ", defined"));
            const auto texels = ReflectionDrawnIn(w.width, w.height, made);
            EXPECT_EQ(draws, w.draws);
            std::vector<int> covered(kSize * kSize, 0);
            for (const WindowCopy& c : copies) {
                EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.width > 0 && c.height > 0 && c.x + c.width <= kSize &&
                            c.y + c.height <= kSize)
                    << "within the texture: " << c.x << " " << c.y << " " << c.width << " " << c.height;
                EXPECT_TRUE(c.width <= w.width && c.height <= w.height)
                    << "within the window: " << c.width << " " << c.height;
                for (int y = std::max(c.y, 0); y < std::min(c.y + c.height, kSize); ++y) {
                    for (int x = std::max(c.x, 0); x < std::min(c.x + c.width, kSize); ++x) ++covered[y * kSize + x];
                }
            }
            // Each texel copied once; the definition copies the first piece
            // once more.
            const auto times = [&covered](int n) { return std::count(covered.begin(), covered.end(), n); };
            EXPECT_EQ(times(1) + (made ? 0 : times(2)), kSize * kSize) << "every texel copied";
            int differing = 0, first = -1;
            for (size_t i = 0; i < texels.size(); ++i) {
                if (std::abs(texels[i] - whole[i]) > 2) {
                    if (first < 0) first = static_cast<int>(i / 3);
                    ++differing;
                }
            }
            EXPECT_EQ(differing, 0) << "first at row " << first / kSize << " column " << first % kSize;
        }
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An orthographic camera cannot be put back through the perspective
// settings: the pass ends with the error, but the camera the host set is
// back first, so the rest of the frame is drawn from it and not from the
// last cube face.
TEST_F(RenderDrivers, AnOrthographicCameraIsBackBeforeTheCubesError) {
    Camera.SetOrtho(2000.0f, 1.0f, 30000.0f);
    const double position[3] = {3200.0, 3200.0, 500.0};
    Camera.SetCameraPos(position, 30.0f, 0.0f, 0.0f);
    land.LandEyePos = Camera.positionF;
    float projection[16], modelview[16];
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    const Matrix4f worldView = Camera.worldView;
    CubeState = 7;

    const auto lines = PrintedLines([this] { land.CRender0(0); });
    EXPECT_EQ(CubeState, 0) << "the six faces were drawn";
    EXPECT_EQ(LinesStartingWith(lines, "WARNING: cRender0: Exception!").size(), 1u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("not perspective") != std::string::npos; }),
              1);

    EXPECT_EQ(Camera.mode, kCameraOrtho);
    EXPECT_DOUBLE_EQ(Camera.position[0], 3200.0);
    EXPECT_DOUBLE_EQ(Camera.position[1], 3200.0);
    EXPECT_DOUBLE_EQ(Camera.position[2], 500.0);
    EXPECT_FLOAT_EQ(Camera.azimuth, 30.0f);
    EXPECT_FLOAT_EQ(Camera.tangage, 0.0f);
    EXPECT_FLOAT_EQ(Camera.kren, 0.0f);
    EXPECT_EQ(Camera.viewWidth, kWidth);
    EXPECT_EQ(Camera.worldMode, 0);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(Camera.worldView.m[i], worldView.m[i]) << i;
    float projectionAfter[16];
    gl.GetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projectionAfter[i], projection[i]) << "GL projection " << i;
    gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "GL model-view " << i;
    GLint viewportAfter[4];
    gl.GetIntegerv(GL_VIEWPORT, viewportAfter);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(viewportAfter[i], viewport[i]) << "GL viewport " << i;
}

TEST_F(RenderDrivers, FramesThatDrawTheReflection) {
    struct Case {
        int waterLevel, made, frame;
        int due;
    } cases[] = {
        {0, 0, 1, 0}, {-1, 0, 1, 0}, {1, 0, 2, 1}, {1, 1, 2, 0}, {1, 1, 3, 1}, {2, 1, 2, 1}, {3, 1, 4, 1},
    };
    for (const Case& c : cases) {
        WaterLevel = c.waterLevel;
        ReflectionMade = c.made;
        RenderManager.frameCounter = c.frame;
        EXPECT_EQ(land.ReflectionDue(), c.due) << c.waterLevel << " " << c.made << " " << c.frame;
    }
}

TEST_F(RenderDrivers, TheBracketOpensThePBufferAndReturnsToTheMainContext) {
    ASSERT_TRUE(LandTexMan.reflection.IsValid());
    const HGLRC main = wglGetCurrentContext();
    WaterLevel = 2;
    EXPECT_EQ(land.RefBeg(0), 1);
    EXPECT_EQ(LandPassCode, 6);
    EXPECT_EQ(wglGetCurrentContext(), main) << "no pbuffer made current";
    EXPECT_EQ(land.RefEnd(), 1);
    EXPECT_EQ(LandPassCode, 0);

    EXPECT_EQ(land.RefBeg(1), 1);
    EXPECT_EQ(LandPassCode, 5);
    EXPECT_EQ(wglGetCurrentContext(), LandTexMan.reflection.pbufferRC);
    EXPECT_TRUE(gl.IsEnabled(GL_CLIP_PLANE0));
    EXPECT_EQ(ReflectionOpen, 1);
    EXPECT_EQ(land.RefEnd(), 1);
    EXPECT_EQ(wglGetCurrentContext(), main);
    EXPECT_EQ(LandPassCode, 0);

    // No reflection this frame: refused, nothing changes.
    struct Case {
        int waterLevel, frame, fragPrograms;
    } refused[] = {{0, 1, 1}, {1, 2, 1}, {2, 1, 0}};
    for (const Case& c : refused) {
        WaterLevel = c.waterLevel;
        RenderManager.frameCounter = c.frame;
        WaterFragPrograms = c.fragPrograms;
        EXPECT_EQ(land.RefBeg(1), 0) << c.waterLevel << " " << c.frame;
        EXPECT_EQ(wglGetCurrentContext(), main);
    }
}

void Throws() { ErrGeneral("forest down"); }

TEST_F(RenderDrivers, AFailingReflectionStillReturnsToTheMainContext) {
    const HGLRC main = wglGetCurrentContext();
    WaterLevel = 2;
    ReflectionOpen = 0;
    land.ForestLevel = 2;
    LandForestPassTL = Throws;
    const auto lines = PrintedLines([this] { EXPECT_EQ(land.CRender0(0), 2); });
    EXPECT_EQ(wglGetCurrentContext(), main);
    EXPECT_EQ(LandPassCode, 0);
    EXPECT_EQ(LandSkipLand, 0);
    EXPECT_EQ(LinesStartingWith(lines, "WARNING: cRender0: Exception2 : ").size(), 1u);
    EXPECT_EQ(LinesStartingWith(lines, "WARNING: Render0TL: Exception2! : ").size(), 1u);
    EXPECT_EQ(Camera.worldMode, 0) << "the camera left world mode";
    EXPECT_EQ(ReflectionMade, 1);
}

// A cRender0 call with a non-zero argument draws the forest to 750 m only;
// the calls around it keep the full 3,000 m.
TEST_F(RenderDrivers, ASkipLandFrameDrawsTheForestTo750Metres) {
    RenderManager.sliderTexFlags->flags |= static_cast<int32_t>(kRfTexEnvCombineDot3);
    RenderManager.ComputeRenderFlags();
    WaterLevel = 0;
    land.ForestLevel = 2;
    // Low over the wood's western edge, looking east over it.
    Over(21.0f, 21.5f, 60.0f);
    struct Case {
        int skipLand;
        float reach;
    } cases[] = {{0, 3000.0f}, {1, 750.0f}, {0, 3000.0f}};
    for (const Case& c : cases) {
        RenderManager.frameCounter++;
        land.CRender0(c.skipLand);
        int n = 0;
        const TTreeRendBlock* blocks = ForestBlocks(&n);
        ASSERT_GT(n, 0) << c.skipLand;
        int farthest = 0;
        for (int i = 0; i < n; ++i) farthest = std::max(farthest, blocks[i].key);
        EXPECT_LE(farthest, static_cast<int>(c.reach * c.reach) + 1) << c.skipLand;
        if (!c.skipLand) {
            EXPECT_GT(farthest, 750 * 750) << "the wood reaches further";
        }
    }
    EXPECT_EQ(ForestShortRange, 0) << "only while the call runs";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The crowns' sun direction in view space: in the reflection the world is
// mirrored in z before the camera's view, as the terrain is drawn there.
TEST_F(RenderDrivers, TheMirroredForestSeesTheSunMirrored) {
    const TGLEntryPoints savedProcs = GLProcs;
    GLRecorder::InstallExtensionRecorders();
    GLExtensions.Load();
    RenderManager.sliderTexFlags->flags |= static_cast<int32_t>(kRfTexEnvCombineDot3);
    RenderManager.ComputeRenderFlags();
    ASSERT_TRUE(LandPrograms[kVpTreeSprite].loaded);
    const SunStateRec savedSun = SunState;
    SetSun(0.3f, -0.5f, 0.812404f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    WaterLevel = 2;
    ReflectionOpen = 0;
    land.ForestLevel = 2;
    GLRecorder recorder;
    land.CRender0(0);
    ASSERT_EQ(ReflectionMade, 1);
    std::vector<Vec3f> seen;
    for (const std::string& call : recorder.Named("glProgramLocalParameter4fARB")) {
        unsigned target = 0, index = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
        if (std::sscanf(call.c_str(), "glProgramLocalParameter4fARB(0x%x, 0x%x, %g, %g, %g, %g)", &target, &index, &x,
                        &y, &z, &w) == 6 &&
            target == GL_VERTEX_PROGRAM_ARB && index == 13) {
            seen.push_back(Vec3f{x, y, z});
        }
    }
    ASSERT_EQ(seen.size(), 2u) << "the reflection's crowns, then the main view's";
    const Vec3f& s = SunState.toSun;
    Vec3f mirrored, plain;
    Camera.virtView.TransformVector(Vec3f{s.x, s.y, -s.z}, mirrored);
    Camera.virtView.TransformVector(s, plain);
    const Vec3f expected[2] = {mirrored, plain};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(seen[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(seen[i].z, expected[i].z, 1e-4f) << i;
    }
    SunState = savedSun;
    GLProcs = savedProcs;
}

TEST_F(RenderDrivers, TheVertexBufferRendererNeedsFourUnitsAndItsFlags) {
    struct Case {
        uint32_t flags;
        int units;
    } gated[] = {
        {kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfSecondaryColorExt, 3},
        {kRfARBMultitextureExt | kRfTexEnvCombineExt, 4},
        {kRfTexEnvCombineExt | kRfSecondaryColorExt, 4},
    };
    const int units = GLExtensions.textureUnits;
    for (const Case& c : gated) {
        RenderFlags = c.flags;
        GLExtensions.textureUnits = c.units;
        GLRecorder recorder;
        land.Render0TL();
        EXPECT_TRUE(recorder.calls.empty()) << c.flags << " " << c.units;
    }
    GLExtensions.textureUnits = units;
    RenderFlags = kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfSecondaryColorExt;
    LandGridForce = 1;
    land.Render0TL();
    EXPECT_GT(VisibleBlockCountTL, 0);
    EXPECT_EQ(land.SameBlockTL, 0);
    land.Render0TL();
    EXPECT_EQ(land.SameBlockTL, 1) << "the camera stayed in its block";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

int skyDrawn = 0;

// In the reflection on the fragment-program path the sky comes from the
// reflection pbuffer's sky cube: the renderer's own sky step is left out
// exactly when that pbuffer is there (the cube pbuffer does not count).
TEST_F(RenderDrivers, TheReflectionOmitsTheSkyStepWithTheReflectionPBuffer) {
    ASSERT_TRUE(LandTexMan.reflection.IsValid() && LandTexMan.cube.IsValid());
    LandSkyPassTL = [] { ++skyDrawn; };
    const TPBuffer reflection = LandTexMan.reflection;
    TPBuffer* const cube = LandCubePBuffer;
    struct Case {
        int pass, frag;
        bool reflectionPBuffer, cubePBuffer, sky;
    } cases[] = {
        {0, 1, true, true, true},   {1, 1, true, true, false}, {1, 1, true, false, false},
        {1, 1, false, true, true},  {1, 0, true, true, true},
    };
    for (const Case& c : cases) {
        LandPassCode = c.pass;
        WaterFragPrograms = c.frag;
        if (!c.reflectionPBuffer) LandTexMan.reflection.pbuffer = nullptr;
        LandCubePBuffer = c.cubePBuffer ? cube : nullptr;
        skyDrawn = 0;
        RenderSkyStepTL();
        LandTexMan.reflection = reflection;
        LandCubePBuffer = cube;
        EXPECT_EQ(skyDrawn, c.sky ? 1 : 0) << c.pass << c.frag << c.reflectionPBuffer << c.cubePBuffer;
    }
    LandPassCode = 0;
}
