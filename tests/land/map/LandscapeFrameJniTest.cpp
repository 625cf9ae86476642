// The frame, fog and drawing natives of Landscape called through a real JVM:
// cRender0's answer, the fog getters with and without a map, the pre-render's
// view array, the astronomic values, the reflection bracket without
// reflections, bridge roads with a bad handle, the road drawing mode; and
// whole frames of the sample map driven as the host drives them, saved as
// PNG pictures under the build folder.
#include "effects/CloudLayerState.h"
#include "foundation/text/Crc32.h"
#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "land/roads/Roads.h"
#include "landrender/terrain/LandPassesTL.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/textures/TextureState.h"

#include "LandLayers.h"
#include "LandscapeJni.h"
#include "RenderNatives.h"
#include "SampleFiles.h"
#include "TempDir.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Runtime(const std::string& text) { return "java.lang.RuntimeException: " + text; }

// Big-endian 32-bit word.
void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, Crc32_Update(body.data(), static_cast<int>(body.size()), 0));
}

// An RGB PNG of bottom-up RGBA rows, stored without compression.
void SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::string raw;
    for (int y = height - 1; y >= 0; --y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) raw.append(reinterpret_cast<const char*>(&rgba[(y * width + x) * 4]), 3);
    }
    std::string z("\x78\x01", 2);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
    }
    Put32(z, b << 16 | a);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

class LandscapeFrame : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        landtest::ResetLandscape();
        landtest::CopySampleMaps(dir.Path());
        QMX_SetDataRoot(dir.Path().c_str());
    }
    void TearDown() override {
        landtest::ReleaseLoadedMap();
        landtest::ResetLandscape();
        QMX_SetDataRoot("");
        RenderNatives::TearDown();
    }
    // Engine start on a context of the given size.
    void Begin(int width, int height) {
        if (width != kWidth || height != kHeight) {
            WvkTest_DestroyContext();
            ASSERT_EQ(WvkTest_CreateContext(width, height), 1);
        }
        w = width;
        h = height;
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        RenderManager.ResetDynamicFlags();
        TextureDeleteEnabled = 1;
        testhost::TakePrintedLines();
    }
    bool Load(int hardwareShaders) {
        RenderManager.sliderHardwareShaders->current = hardwareShaders;
        RenderManager.sliderTexLandQual->current = 3;
        return CallBool(kLandscape, "cLoadMap", "(Ljava/lang/String;[IIZ)Z", env->NewStringUTF(kSample), nullptr, 0,
                        static_cast<jboolean>(true));
    }
    // The camera at (x, y, z) with its angles, as the host places it.
    void Place(double x, double y, double z, double azimuth, double tangage) {
        CallInt("com/qorvex/ux7/engine/Camera", "SetViewportCrop", "(FIIIIIIIIII)I", static_cast<float>(w) / h, w, h,
                0, 0, w, h, 0, 0, w, h);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetFOV", "(FFF)V", 60.0f, 1.0f, 30000.0f);
        jdoubleArray pos = env->NewDoubleArray(6);
        const double values[6] = {x, y, z, azimuth, tangage, 0.0};
        env->SetDoubleArrayRegion(pos, 0, 6, values);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", pos);
    }
    // One frame of the host's protocol; the picture read back.
    std::vector<uint8_t> Frame(bool first) {
        CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I");
        const jint pre = CallInt(kLandscape, "cPreRender", "(FZ[F)I", 500.0f, static_cast<jboolean>(first),
                                 Floats({0.3f, -0.5f, 0.8f, 0.0f, 0.0f, -1.0f}));
        EXPECT_EQ(pre, 0);
        CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        render0 = CallInt(kLandscape, "cRender0", "(I)I", 0);
        CallVoid(kLandscape, "cRender1", "(I)V", 0);
        CallVoid("com/qorvex/ux7/engine/Render", "flush", "()V");
        CallVoid("com/qorvex/ux7/engine/Renders", "PostRenders", "()V");
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int yFromTop) const {
        return &pixels[((h - 1 - yFromTop) * w + x) * 4];
    }
    void ExpectWater(const std::vector<uint8_t>& pixels, float x, float y, bool water);
    // Frames over the middle looking west toward the sea, the last saved as
    // 'picture' in the test's folder of the build.
    void SampleFrames(int hardwareShaders, const char* picture);

    testhost::TempDir dir;
    int w = kWidth, h = kHeight;
    jint render0 = 0;
};

TEST_F(LandscapeFrame, Render0AnswersByTheSecondaryColourFlag) {
    Begin(kWidth, kHeight);
    struct Case {
        uint32_t secondary;
        int perPixel, tl;
        int expected;
    } cases[] = {
        {0, 0, 0, 1}, {0, 1, 1, 1}, {kRfSecondaryColorExt, 0, 0, 2}, {kRfSecondaryColorExt, 1, 0, 1},
        {kRfSecondaryColorExt, 1, 1, 2},
    };
    for (const Case& c : cases) {
        Landscape.PerPixelShading = c.perPixel;
        LandTLMode = c.tl;
        // The pass state recomputes the render flags: the flag word decides.
        const uint32_t saved = static_cast<uint32_t>(RenderManager.sliderTexFlags->flags);
        const uint32_t word = (saved & ~(kRfSecondaryColorExt | kRfDisableAPIExtensions)) | c.secondary;
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(word);
        EXPECT_EQ(CallInt(kLandscape, "cRender0", "(I)I", 1), c.expected)
            << c.secondary << " " << c.perPixel << " " << c.tl;
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(saved);
        EXPECT_EQ(LandSkipLand, 0) << "held only during the call";
        EXPECT_EQ(LandPassCode, 0);
    }
    Landscape.PerPixelShading = 0;
    LandTLMode = 0;
}

TEST_F(LandscapeFrame, FogGettersWithAndWithoutAMap) {
    Begin(kWidth, kHeight);
    EXPECT_EQ(CallInt(kLandscape, "getFogRGBA", "(FFF)I", 100.0f, 100.0f, 50.0f), 0x00FFFFFF);
    EXPECT_EQ(CallInt(kLandscape, "getFogAverageRGBA", "()I"), 0x00FFFFFF);

    struct Case {
        float layer, cloud, expected;
    } cases[] = {{0.4f, 0.1f, 0.4f}, {0.8f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.75f}};
    for (const Case& c : cases) {
        DynamicFogAlpha = c.layer;
        InCloudFogAlpha = c.cloud;
        EXPECT_FLOAT_EQ(CallFloat(kLandscape, "getDynamicFogAlpha", "()F"), c.expected) << c.layer << " " << c.cloud;
    }
    DynamicFogAlpha = 0.0f;
    InCloudFogAlpha = 0.0f;
    InCloudFogRGB = 0x00336699u;
    EXPECT_EQ(CallInt(kLandscape, "getDynamicFogRGB", "()I"), 0x00336699);
    InCloudFogRGB = 0;

    ASSERT_TRUE(Load(0));
    Landscape.Light.AverageFogColor[0] = 1.0f;
    Landscape.Light.AverageFogColor[1] = 0.5f;
    Landscape.Light.AverageFogColor[2] = 0.0f;
    RenderManager.fogEnabled = 1;
    const jint withFog = CallInt(kLandscape, "getFogAverageRGBA", "()I");
    EXPECT_EQ(withFog & 0xFF, 255);
    EXPECT_NEAR((withFog >> 8) & 0xFF, 128, 1);
    EXPECT_EQ((withFog >> 16) & 0xFF, 0);
    EXPECT_EQ(static_cast<uint32_t>(withFog) >> 24, 0u) << "alpha 0 while the fog switch is on";
    RenderManager.fogEnabled = 0;
    EXPECT_EQ(static_cast<uint32_t>(CallInt(kLandscape, "getFogAverageRGBA", "()I")) >> 24, 255u);

    CallVoid(kLandscape, "cUnloadMap", "()V");
    EXPECT_EQ(CallInt(kLandscape, "getFogRGBA", "(FFF)I", 3000.0f, 3000.0f, 50.0f), 0x00FFFFFF);
    EXPECT_EQ(CallInt(kLandscape, "getFogAverageRGBA", "()I"), 0x00FFFFFF);
    CallVoid(kLandscape, "setFogRange", "(FFF)V", 1.0f, 2.0f, 3.0f);
}

TEST_F(LandscapeFrame, PreRenderAstronomicAndCubeCycle) {
    Begin(kWidth, kHeight);
    CallVoid(kLandscape, "setAstronomic", "(FFFFF)V", 1.0f, 2.0f, 3.0f, 12.5f, 0.5f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Landscape.Light.Astronomic[i], std::vector<float>({1, 2, 3, 12.5f, 0.5f})[i]);

    // A short view array is refused; without a map the pre-render still runs.
    EXPECT_EQ(CallInt(kLandscape, "cPreRender", "(FZ[F)I", 100.0f, static_cast<jboolean>(true), Floats({0, 0, 1})), 0);
    EXPECT_EQ(testhost::TakeException(), Runtime("Landscape.cPreRender: view: array of 3 elements, 6 needed"));
    Place(3000.0, 3000.0, 500.0, 0.0, -10.0);
    EXPECT_EQ(CallInt(kLandscape, "cPreRender", "(FZ[F)I", 100.0f, static_cast<jboolean>(true),
                      Floats({0, -0.6f, 0.8f, 0, 0, -1})),
              0);
    EXPECT_TRUE(CallBool(kLandscape, "cIsCubeUpdated", "()Z")) << "a full pre-render ends the whole cycle";
    EXPECT_FLOAT_EQ(Landscape.Light.SunDir.z, 0.8f);
}

// The astronomic values: ones that are not finite numbers leave all five
// as they were; a moon phase far out of its range gives the nearest picture
// of the phases at the next load.
TEST_F(LandscapeFrame, AstronomicValuesThatAreNotFiniteAndPhasesOutOfRange) {
    Begin(kWidth, kHeight);
    const std::vector<float> set = {1.0f, 2.0f, 3.0f, 12.5f, 0.5f};
    CallVoid(kLandscape, "setAstronomic", "(FFFFF)V", set[0], set[1], set[2], set[3], set[4]);
    testhost::TakePrintedLines();
    for (int slot = 0; slot < 5; ++slot) {
        for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
            std::vector<float> v = set;
            v[static_cast<size_t>(slot)] = bad;
            CallVoid(kLandscape, "setAstronomic", "(FFFFF)V", v[0], v[1], v[2], v[3], v[4]);
            EXPECT_EQ(std::vector<float>(Landscape.Light.Astronomic, Landscape.Light.Astronomic + 5), set)
                << slot << " " << bad;
        }
    }
    ExpectNonFiniteWarningAtMostOnce("Landscape.setAstronomic");
    // Only the full moon's picture and the last phase's (a copy) are there.
    std::filesystem::copy_file(dir / "MAPS/_Tex/sky/moon13.tga", dir / "MAPS/_Tex/sky/moon26.tga");
    const struct {
        float phase;
        bool moon;
    } cases[] = {{0.5f, true}, {3e9f, true}, {-3e9f, false}, {3e38f, true}};
    for (const auto& c : cases) {
        CallVoid(kLandscape, "setAstronomic", "(FFFFF)V", 0.0f, 0.0f, 0.0f, 12.0f, c.phase);
        ASSERT_TRUE(Load(0));
        EXPECT_EQ(Landscape.TexMoon != 0, c.moon) << c.phase;
        landtest::ReleaseLoadedMap();
    }
    EXPECT_EQ(testhost::TakeException(), "");
    testhost::TakePrintedLines();
}

TEST_F(LandscapeFrame, ReflectionBracketWithoutReflections) {
    Begin(kWidth, kHeight);
    ASSERT_TRUE(Load(0));
    EXPECT_FALSE(CallBool(kLandscape, "cRefBeg", "(Z)Z", static_cast<jboolean>(true)))
        << "the classic map draws no reflection";
    EXPECT_EQ(LandPassCode, 0);
    LandPassCode = 6;
    EXPECT_TRUE(CallBool(kLandscape, "cRefEnd", "()Z"));
    EXPECT_EQ(LandPassCode, 0);
    GLint cull = 0;
    gl.GetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(cull, GL_BACK);
}

TEST_F(LandscapeFrame, BridgeRoadHandleAndRoadDrawingMode) {
    Begin(kWidth, kHeight);
    CallVoid(kLandscape, "cRenderBridgeRoad", "(IIIIIIF)V", 12345, 0, 3, 4, 1, 0, 2.0f);
    EXPECT_EQ(testhost::TakeException(), Runtime("internal pointer to object TMaterial is corrupted"));
    // The length reaches the strip as the host's float: 2.5 pixels put the
    // far section at the centre of 'pixel' 5.5, and the strip's object (the
    // mean of its three sections) 50 m further than 2 would.
    landtest::SetFlatMap(16, 16, 10);
    auto* material = new TMaterial;
    CallVoid(kLandscape, "cRenderBridgeRoad", "(IIIIIIF)V", material->Handle(), 0, 3, 4, 1, 0, 2.5f);
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_NEAR(RenderManager.drawPos.x, ((5.5f * 200.0f + 100.0f) + 3.0f * 200.0f + (2.0f * 200.0f + 100.0f)) / 3.0f,
                0.01f);
    material->Release();
    struct Case {
        jboolean on;
        int expected;
    } cases[] = {{JNI_TRUE, 1}, {JNI_FALSE, 0}, {JNI_TRUE, 1}};
    for (const Case& c : cases) {
        CallVoid(kLandscape, "cSetRoadsFunDrawing", "(Z)V", c.on);
        EXPECT_EQ(RoadsModule::RoadsFunDrawing, c.expected) << static_cast<int>(c.on);
    }
    RoadsModule::RoadsFunDrawing = 0;
}

// Whole frames of the sample map from over the middle, looking west toward
// the sea: the sky above the horizon, the sea below it, no GL error.
void LandscapeFrame::SampleFrames(int hardwareShaders, const char* picture) {
    Begin(320, 240);
    // The extensions the vertex-buffer terrain needs, as a configuration
    // that allows them gives them.
    const int32_t flags = RenderManager.sliderTexFlags->flags;
    if (hardwareShaders) {
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(kRfARBMultitextureExt | kRfTexEnvCombineExt |
                                                                    kRfSecondaryColorExt | kRfUseDither);
    }
    ASSERT_TRUE(Load(hardwareShaders));
    ASSERT_EQ(LandTLMode, hardwareShaders);
    CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", 0.3f, -0.5f, 0.8f, 0.45f, 0.65f, 0.3f, 1.0f,
             0.95f, 0.85f);
    while (gl.GetError() != GL_NO_ERROR) {
    }
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 3; ++i) {
        Place(3400.0 - 40.0 * i, 3400.0, 600.0, 180.0, -12.0);
        pixels = Frame(i == 0);
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << i;
    }
    SavePng(picture, pixels, w, h);
    RenderManager.sliderTexFlags->flags = flags;
    EXPECT_EQ(testhost::TakeException(), "");
    const auto warnings = LinesStartingWith(testhost::TakePrintedLines(), "WARNING");
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    // The top rows are sky, bluish and bright.
    for (int x = 0; x < w; x += 16) {
        const uint8_t* p = At(pixels, x, 2);
        EXPECT_GT(p[2], p[0]) << "sky at column " << x;
        EXPECT_GT(p[2], 100) << "sky at column " << x;
    }
    // Water where the map has water: a sea point ahead is blue; a point of the
    // beach nearer the camera is not.
    ExpectWater(pixels, 300.0f, 4100.0f, true);
    ExpectWater(pixels, 2000.0f, 3400.0f, false);
}

// The camera far beyond the map, at finite places whose cells lie beyond
// the ints: the frame holds the eye's cell 2^30 cells out on the camera's
// side, and its grids around it still count in ints.
TEST_F(LandscapeFrame, FramesWithTheCameraFarBeyondTheMap) {
    Begin(kWidth, kHeight);
    ASSERT_TRUE(Load(0));
    const struct {
        double x, y;
        int column, row;
    } cases[] = {
        {3e38, 3e38, kFarthestCell, -kFarthestCell},
        {-3e38, -3e38, -kFarthestCell, kFarthestCell},
        {1e12, -1e12, kFarthestCell, kFarthestCell},
    };
    bool first = true;
    for (const auto& c : cases) {
        Place(c.x, c.y, 600.0, 180.0, -12.0);
        Frame(first);
        first = false;
        EXPECT_EQ(Landscape.GridCellX, c.column) << c.x;
        EXPECT_EQ(Landscape.GridCellY, c.row) << c.y;
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.x;
    }
    Place(3400.0, 3400.0, 600.0, 180.0, -12.0);
    Frame(false);
    EXPECT_EQ(Landscape.GridCellX, 17);
    EXPECT_EQ(testhost::TakeException(), "");
    const auto warnings = LinesStartingWith(testhost::TakePrintedLines(), "WARNING");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(LandscapeFrame, SampleMapFramesOnTheClassicPath) { SampleFrames(0, "LandscapeFrameClassic.png"); }

TEST_F(LandscapeFrame, SampleMapFramesOnTheVertexBufferPath) { SampleFrames(1, "LandscapeFrameTL.png"); }

// The sea point's pixel (world x, y at height 0).
void LandscapeFrame::ExpectWater(const std::vector<uint8_t>& pixels, float x, float y, bool water) {
    ASSERT_EQ(CallBool(kLandscape, "isWater", "(FF)Z", x, y), water) << x << " " << y;
    const float z = CallFloat(kLandscape, "cHQ", "(FF)F", x, y);
    int sx = 0, sy = 0;
    ASSERT_TRUE(landtest::ScreenOf(Vec3f{x, y, z}, w, h, &sx, &sy)) << x << " " << y;
    const uint8_t* p = &pixels[(static_cast<size_t>(sy) * w + sx) * 4];
    // The sample's water is lit blue or blue-grey (its deep blue under the sky
    // it reflects), darker than the sky's haze; its land is green, its beach
    // sand.
    const int r = p[0], g = p[1], b = p[2];
    const bool lit = b >= r + 20 && b >= g + 8 && r + g + b >= 90 && r + g + b <= 480;
    EXPECT_EQ(lit, water) << x << " " << y << ": " << r << " " << g << " " << b;
}

}  // namespace
