// The water passes of the vertex-buffer terrain on the sample map: the
// mask draws the water texture over the sea and marks it in the stencil,
// the shaded surface or else the plain water follows, the surf runs
// outside winter,
// the reflection image is taken once it was prepared (not in winter), and
// the mirrored pass draws no water.
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/LandPassesTL.h"
#include "landrender/terrain/RenderSupportTL.h"
#include "landrender/terrain/WaterPassesTL.h"

#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "foundation/files/SectFile.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "landrender/water/WaterSetups.h"
#include "platform/Qmx.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureLoaders.h"

#include "GLRecorder.h"
#include "HostContext.h"
#include "LandLayers.h"
#include "map/MapTest.h"
#include "map/SampleFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

class WaterTL : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        GLRecorder::InstallExtensionRecorders();
        GLExtensions.Init();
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
        SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
        // The water moves with the game clock: held, so that frames drawn
        // one after another differ only in what a case changes.
        QMX_SetGameTime(123456);
        // Over the sea's edge (the coast near map column 10), looking down.
        const float x = 8.5f * 200.0f, y = (31.0f - 10.0f) * 200.0f;
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        const double position[3] = {x, y, 1500.0};
        Camera.SetCameraPos(position, 0.0f, -90.0f, 0.0f);
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
    }
    void TearDown() override {
        WaterAtiShaders = savedAti;
        WaterFragPrograms = savedFrag;
        MapTemperature = 0;
        LandPassCode = 0;
        ReflectionOpen = 0;
        LandWaterPassTL = nullptr;
        LandSkyPassTL = nullptr;
        LandForestPassTL = nullptr;
        RenderManager.sliderTexFlags->flags = savedFlagWord;
        RenderManager.ComputeRenderFlags();
        MapTest::TearDown();
    }
    void Frame() {
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        RenderManager.ResetDynamicFlags();
        land.Render0TL();
    }
    // The programs bound after the water mask's, by their place in the
    // landscape's table.
    static std::vector<int> ProgramsAfterTheMask(const GLRecorder& recorder) {
        std::vector<int> order;
        bool masked = false;
        for (const std::string& call : recorder.Named("glBindProgramARB")) {
            unsigned target = 0, name = 0;
            if (std::sscanf(call.c_str(), "glBindProgramARB(0x%x, 0x%x)", &target, &name) != 2) continue;
            for (int k = 0; k < kLandProgramCount; ++k) {
                const GpuProgramDesc& p = LandPrograms[k];
                if (!p.loaded || p.program != name || p.target != target) continue;
                if (k == kVp4Tex2D) masked = true;
                if (masked) order.push_back(k);
            }
        }
        return order;
    }
    // A card with register combiners: their entry points the recorder's.
    static void FakeCombiners() {
        GLExtensions.registerCombinersNV = 1;
        GLProcs.glCombinerInputNV =
            reinterpret_cast<PFNGLCOMBINERINPUTNVPROC>(wglGetProcAddress("glCombinerInputNV"));
        GLProcs.glCombinerOutputNV =
            reinterpret_cast<PFNGLCOMBINEROUTPUTNVPROC>(wglGetProcAddress("glCombinerOutputNV"));
        GLProcs.glFinalCombinerInputNV =
            reinterpret_cast<PFNGLFINALCOMBINERINPUTNVPROC>(wglGetProcAddress("glFinalCombinerInputNV"));
        GLProcs.glCombinerParameteriNV =
            reinterpret_cast<PFNGLCOMBINERPARAMETERINVPROC>(wglGetProcAddress("glCombinerParameteriNV"));
    }
    static bool Has(const std::vector<int>& programs, int k) {
        return std::find(programs.begin(), programs.end(), k) != programs.end();
    }
    static int32_t Plain(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        std::vector<uint8_t> texels(8 * 8 * 4);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = r;
            texels[i + 1] = g;
            texels[i + 2] = b;
            texels[i + 3] = a;
        }
        uint32_t name = 0;
        EXPECT_EQ(CreateTextureFromData(0x1Fu, texels.data(), 4, 8, 8, &name), 1);
        return LandTexMan.Push(static_cast<int32_t>(name));
    }

    // The surf on the fragment programs, along coast cells: beach-foam
    // shores (code 30) become coast (29), every block is drawn, the foam
    // curve is held at its middle and there is no haze.
    void SurfOnFragmentPrograms() {
        WaterAtiShaders = 1;
        WaterFragPrograms = 1;
        for (int id = 2; id < land.WaterTiles.count; ++id) {
            for (uint8_t& code : land.WaterTiles[id].Cells8) code = code == 30 ? 29 : code;
        }
        for (TBlockTL& block : BlockRingTL) block.radius = -1.0f;
        land.TexFoamCurve = Plain(128, 128, 128);
        RenderManager.sliderFogHaze->current = 0;
    }

    // The camera 400 m over the sample's coast (map column 6, row 12),
    // looking down, the frame prepared.
    void OverTheCoast() {
        const double position[3] = {10.0 * 200.0, (31.0 - 12.0) * 200.0, 400.0};
        Camera.SetCameraPos(position, 0.0f, -90.0f, 0.0f);
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
    }
    // The programs compiled again for a card of the highest program level,
    // which the open sea's need. Mesa reads no textures in vertex
    // programs and refuses the open sea's: in its place the same program
    // with its texture reads answered by a flat sea (every height a half,
    // the shore map at the waterline), which Mesa runs.
    static void CompileForTheOpenSea() {
        const int32_t savedVp3 = GLExtensions.vertexProgram3NV;
        GLExtensions.vertexProgram3NV = 1;
        ReleaseLandPrograms();
        CompileLandPrograms();
        GLExtensions.vertexProgram3NV = savedVp3;
        GpuProgramDesc& sea = LandPrograms[kVpWaterDM];
        if (sea.loaded) return;
        char name[64];
        ASSERT_EQ(MemSectFileName(LandProgramTable, name, sizeof name), 1);
        SectFile file;
        file.Load(name, '#');
        const int section = file.GetSect("[vpWaterDM]");
        std::string text;
        char line[SectFile::kNameSize];
        for (int i = 0; i < file.NumLines(section); ++i) {
            file.GetElemByIdx(section, i, line, sizeof line);
            text += line;
        }
        const std::string option = "OPTION NV_vertex_program3;";
        ASSERT_NE(text.find(option), std::string::npos);
        text.erase(text.find(option), option.size());
        text = std::regex_replace(text, std::regex("TXL (\\w+), \\w+, texture\\[\\d+\\], 2D;"),
                                  "MOV $1, {0.5, 0.5, 0.5, 0.5};");
        ASSERT_EQ(text.find("TXL"), std::string::npos);
        sea.Release();
        testing::internal::CaptureStderr();
        sea.Load(text.c_str());
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(sea.loaded, 1) << printed;
    }
    // The camera 600 m over the open sea (map column 2.5, row 16), looking
    // down; the glint 450 m toward the sun of the fixture. The frame
    // prepared.
    static constexpr float kSeaX = 2.5f * 200.0f, kSeaY = (31.0f - 16.0f) * 200.0f;
    void OverTheOpenSea() {
        const double position[3] = {kSeaX, kSeaY, 600.0};
        Camera.SetCameraPos(position, 0.0f, -90.0f, 0.0f);
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
    }
    // The drawn colour at a point of the water (height 0).
    static std::vector<int> WaterAt(float wx, float wy) {
        int sx = 0, sy = 0;
        EXPECT_TRUE(landtest::ScreenOf(Vec3f{wx, wy, 0.0f}, kWidth, kHeight, &sx, &sy));
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * (sy * kWidth + sx);
        return std::vector<int>{p[0], p[1], p[2]};
    }
    static int Sum(const std::vector<int>& p) { return p[0] + p[1] + p[2]; }
    // A frame drawn, its pixels.
    std::vector<unsigned char> Drawn() {
        Frame();
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        return DrawnPixels(kWidth, kHeight);
    }
    // How many pixels of 'lit' are brighter than those of 'dark' by more
    // than 'margin' (the sum of the three colours).
    static int Brighter(const std::vector<unsigned char>& dark, const std::vector<unsigned char>& lit, int margin) {
        int n = 0;
        for (size_t i = 0; i < dark.size(); i += 4) {
            n += lit[i] + lit[i + 1] + lit[i + 2] > dark[i] + dark[i + 1] + dark[i + 2] + margin ? 1 : 0;
        }
        return n;
    }

    int32_t savedFlagWord = 0, savedAti = 0, savedFrag = 0;
};

TEST_F(WaterTL, TheMaskDrawsTheWaterTextureOverTheSeaOnly) {
    land.TexWater = Plain(255, 0, 0);
    WaterAtiShaders = 0;
    WaterFragPrograms = 1;
    GLRecorder recorder;
    Frame();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(recorder.Count("StencilOp(0x1E00, 0x1E00, 0x150A)"), 1) << "water marks the stencil once";
    gl.Finish();
    // The sea (map column 3.5) and the land (column 13.5) of row 10.5.
    const auto at = [this](float column, float row) {
        const float x = column * 200.0f, y = (31.0f - row) * 200.0f;
        int sx = 0, sy = 0;
        EXPECT_TRUE(landtest::ScreenOf(Vec3f{x, y, land.TriangleHeightAt(x, y)}, kWidth, kHeight, &sx, &sy));
        return WvkTest_ColorBuffer() + 4 * (sy * kWidth + sx);
    };
    const unsigned char* sea = at(3.5f, 10.5f);
    const unsigned char* ground = at(13.5f, 10.5f);
    EXPECT_GT(sea[0], 2 * sea[1]) << "the water texture over the sea";
    EXPECT_LT(ground[0], 2 * ground[1] + 20) << "no water texel over the land";
}

TEST_F(WaterTL, TheShadedSurfaceOrThePlainWater) {
    const int32_t savedCombiners = GLExtensions.registerCombinersNV;
    const TGLEntryPoints savedProcs = GLProcs;
    const int32_t word = RenderManager.sliderTexFlags->flags;
    FakeCombiners();
    struct Case {
        int nv, ati, frag, frames, temperature;
        int surface;  // the surface's program, -1 the plain water
    } cases[] = {
        {0, 0, 0, 4, 10, -1},                    // neither shader path
        {0, 1, 1, 0, 10, -1},                    // no animated frames
        {0, 1, 1, 4, -5, -1},                    // winter
        {0, 0, 1, 4, 10, -1},                    // the fragment programs alone do not shade it
        {0, 1, 1, 4, 10, kVpWaterSunLight_FP},   // through the fragment programs
        {0, 1, 0, 4, 10, kVpWaterSunLight_ATI},  // through the ATI fragment shader
        {1, 0, 0, 4, 10, kVpWaterSunLight_NV},   // through the register combiners
    };
    const int frames = land.WaterFrames;
    for (const Case& c : cases) {
        RenderManager.sliderTexFlags->flags = c.nv ? (word | static_cast<int32_t>(kRfTextureShaderNV)) : word;
        WaterAtiShaders = c.ati;
        WaterFragPrograms = c.frag;
        land.WaterFrames = c.frames;
        MapTemperature = c.temperature;
        const std::string what = std::to_string(c.nv) + std::to_string(c.ati) + std::to_string(c.frag) + " " +
                                 std::to_string(c.frames) + " " + std::to_string(c.temperature);
        GLRecorder recorder;
        Frame();
        const std::vector<int> programs = ProgramsAfterTheMask(recorder);
        ASSERT_FALSE(programs.empty()) << "the mask's program";
        for (int k : {kVpWaterSunLight_FP, kVpWaterSunLight_ATI, kVpWaterSunLight_NV}) {
            EXPECT_EQ(Has(programs, k), c.surface == k) << what << " program " << k;
        }
        EXPECT_EQ(Has(programs, kVpFogFar2Tex2D), c.surface < 0) << what;
        // The coast waves with animated frames outside winter.
        EXPECT_EQ(Has(programs, kVp6Tex2D), c.frames > 0 && c.temperature >= 0 && (c.ati || c.frag)) << what;
        // The combiners' sunlit water: eight stages with the colour sum
        // unclamped, then off again.
        EXPECT_EQ(recorder.Count("glCombinerParameteriNV(0x854F, 0)"), c.surface == kVpWaterSunLight_NV ? 1 : 0)
            << what;
        if (c.surface == kVpWaterSunLight_NV) {
            const std::vector<std::string> texts = recorder.Texts();
            const auto clamp = std::find(texts.begin(), texts.end(), "glCombinerParameteriNV(0x854F, 0)");
            ASSERT_NE(clamp, texts.end());
            const auto sum = std::find_if(std::make_reverse_iterator(clamp), texts.rend(), [](const std::string& t) {
                return t == "Enable(0x8458)" || t == "Disable(0x8458)";
            });
            ASSERT_NE(sum, texts.rend());
            EXPECT_EQ(*sum, "Enable(0x8458)") << "the colour sum on";
            EXPECT_NE(std::find(clamp, texts.end(), "Disable(0x8522)"), texts.end()) << "the combiners off after";
        } else {
            EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        }
        while (gl.GetError() != GL_NO_ERROR) {
        }
    }
    land.WaterFrames = frames;
    RenderManager.sliderTexFlags->flags = word;
    GLProcs = savedProcs;
    GLExtensions.registerCombinersNV = savedCombiners;
}

// The texture-shader path Mesa lacks: its entry points recorded, the flag
// of the register combiners raised for the test.
TEST_F(WaterTL, ThePolarGridOnTheTextureShaderPath) {
    const int32_t savedCombiners = GLExtensions.registerCombinersNV;
    const TGLEntryPoints savedProcs = GLProcs;
    const int32_t word = RenderManager.sliderTexFlags->flags;
    const int frames = land.WaterFrames;
    FakeCombiners();
    struct Case {
        int nv, frag, frames, temperature;
        bool grid;
    } cases[] = {
        {1, 0, 4, 10, true},    // the texture shaders
        {1, 1, 4, 10, false},   // the fragment programs instead
        {0, 0, 4, 10, false},   // no texture shaders
        {1, 0, 4, -5, false},   // winter
        {1, 0, 0, 10, false},   // no offset frames to bend the reflection
    };
    for (const Case& c : cases) {
        RenderManager.sliderTexFlags->flags = c.nv ? (word | static_cast<int32_t>(kRfTextureShaderNV)) : word;
        WaterAtiShaders = 0;
        WaterFragPrograms = c.frag;
        land.WaterFrames = c.frames;
        MapTemperature = c.temperature;
        GLRecorder recorder;
        Frame();
        while (gl.GetError() != GL_NO_ERROR) {
        }
        const std::vector<int> programs = ProgramsAfterTheMask(recorder);
        const std::vector<std::string> draws = recorder.Named("DrawElements");
        const bool triangles = std::any_of(draws.begin(), draws.end(), [](const std::string& call) {
            return call.rfind("DrawElements(0x4, ", 0) == 0;
        });
        const std::string what = std::to_string(c.nv) + std::to_string(c.frag) + " " + std::to_string(c.frames) +
                                 " " + std::to_string(c.temperature);
        EXPECT_EQ(triangles, c.grid) << what;
        EXPECT_EQ(recorder.Count("Enable(0x86DE)") > 0, c.grid) << "texture shaders on " << what;
        if (!c.grid) continue;
        EXPECT_TRUE(Has(programs, kVpWaterGrid_NV) || !LandPrograms[kVpWaterGrid_NV].loaded);
        EXPECT_EQ(recorder.Count("Disable(0x86DE)"), 1) << "and off again";
        // The final combiner blends the reflection by unit 2's alpha, then
        // goes back to the fogged spare0.
        const std::vector<std::string> finals = recorder.Named("glFinalCombinerInputNV");
        ASSERT_GE(finals.size(), 10u);
        EXPECT_EQ(recorder.Count("glFinalCombinerInputNV(0x8524, 0x84C1, 0x8536, 0x1907)"), 1);
        EXPECT_EQ(finals.back(), "glFinalCombinerInputNV(0x8529, 0x852E, 0x8536, 0x1906)");
        EXPECT_EQ(recorder.Count("DisableClientState(0x8076)"), recorder.Count("EnableClientState(0x8076)"));
    }
    land.WaterFrames = frames;
    GLProcs = savedProcs;
    GLExtensions.registerCombinersNV = savedCombiners;
}

// At the highest water quality the open sea replaces the blocks' surface:
// from 1,500 m the half-resolution rings, drawn where the sea is.
TEST_F(WaterTL, TheOpenSeaAtTheHighestWaterQuality) {
    const int savedLevel = WaterLevel;
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    WaterLevel = 3;
    ASSERT_GE(land.WaterFrames, 1);
    CompileForTheOpenSea();
    ASSERT_TRUE(LandPrograms[kVpWaterDM].loaded && LandPrograms[kFpWaterDM].loaded);
    GLRecorder recorder;
    Frame();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<int> programs = ProgramsAfterTheMask(recorder);
    EXPECT_TRUE(Has(programs, kVpWaterDM));
    EXPECT_TRUE(Has(programs, kFpWaterLFogDM)) << "the blocks blended over the sea";
    EXPECT_FALSE(Has(programs, kVpWaterSunLight_FP)) << "no per-block surface";
    int rings = 0;
    for (const std::string& call : recorder.Named("glDrawRangeElementsEXT")) {
        unsigned mode = 0, start = 0, end = 0;
        int count = 0;
        if (std::sscanf(call.c_str(), "glDrawRangeElementsEXT(0x%x, 0x%x, 0x%x, %d", &mode, &start, &end, &count) != 4) {
            continue;
        }
        if (end == 384u * 32u - 1u && count > 0) {
            ++rings;
            EXPECT_LE(count, 18432) << "the half-resolution part from above 75 m";
        }
    }
    EXPECT_GT(rings, 0) << "some band drawn";
    // Unit 1 holds the fog colour map (the drawn set's seventh texture, not
    // the sky face that opens the set), then unit 4 the environment cube.
    const std::vector<std::string> texts = recorder.Texts();
    const FogColorMap& map = land.Light.FogMap;
    ASSERT_NE(map.FrontTex[6], map.FrontCurrent);
    char fogBind[64], cubeBind[64];
    std::snprintf(fogBind, sizeof fogBind, "BindTexture(0xDE1, 0x%X)", static_cast<unsigned>(map.FrontTex[6]));
    std::snprintf(cubeBind, sizeof cubeBind, "BindTexture(0x8513, 0x%X)", static_cast<unsigned>(land.TexEnvCube[0]));
    int seaUnits = 0;
    for (size_t i = 0; i + 3 < texts.size(); ++i) {
        if (texts[i] != "glActiveTextureARB(0x84C1)" || texts[i + 2] != "glActiveTextureARB(0x84C4)" ||
            texts[i + 3] != cubeBind) {
            continue;
        }
        ++seaUnits;
        EXPECT_EQ(texts[i + 1], fogBind) << "the fog colour map on unit 1";
    }
    EXPECT_EQ(seaUnits, 1);
    gl.Finish();
    int sx = 0, sy = 0;
    const float x = 3.5f * 200.0f, y = (31.0f - 10.5f) * 200.0f;
    ASSERT_TRUE(landtest::ScreenOf(Vec3f{x, y, 0.0f}, kWidth, kHeight, &sx, &sy));
    const unsigned char* sea = WvkTest_ColorBuffer() + 4 * (sy * kWidth + sx);
    EXPECT_GT(sea[0] + sea[1] + sea[2], 60) << "the sea drawn";

    // From 60 m the full-resolution rings: the whole part under the camera.
    const double low[3] = {x, y, 60.0};
    Camera.SetCameraPos(low, 0.0f, -90.0f, 0.0f);
    recorder.Clear();
    Frame();
    bool full = false;
    for (const std::string& call : recorder.Named("glDrawRangeElementsEXT")) {
        unsigned mode = 0, start = 0, end = 0;
        int count = 0;
        if (std::sscanf(call.c_str(), "glDrawRangeElementsEXT(0x%x, 0x%x, 0x%x, %d", &mode, &start, &end, &count) == 4 &&
            end == 384u * 32u - 1u && count == 71610) {
            full = true;
        }
    }
    EXPECT_TRUE(full);
    WaterLevel = savedLevel;
}

// At the highest water quality without the open sea's programs (a card
// below their level, or a driver that refuses the sea's vertex program, as
// Mesa does) no ring is drawn without them: the blocks' shaded surface
// stands in for the sea, as at water quality 2.
TEST_F(WaterTL, WithoutTheOpenSeasProgramsTheBlocksSurfaceStandsIn) {
    const int savedLevel = WaterLevel;
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    for (bool highest : {false, true}) {
        SCOPED_TRACE(highest ? "the sea's vertex program refused" : "a card below their level");
        if (highest) {
            const int32_t savedVp3 = GLExtensions.vertexProgram3NV;
            GLExtensions.vertexProgram3NV = 1;
            ReleaseLandPrograms();
            testing::internal::CaptureStderr();
            CompileLandPrograms();
            testing::internal::GetCapturedStderr();
            GLExtensions.vertexProgram3NV = savedVp3;
            ASSERT_EQ(GpuLevel, 16);
            ASSERT_TRUE(LandPrograms[kFpWaterDM].loaded && LandPrograms[kFpWaterLFogDM].loaded);
        } else {
            ASSERT_EQ(GpuLevel, 8);
        }
        ASSERT_FALSE(LandPrograms[kVpWaterDM].loaded);
        const float x = 3.5f * 200.0f, y = (31.0f - 10.5f) * 200.0f;
        WaterLevel = 2;
        Frame();
        gl.Finish();
        const std::vector<int> surface = WaterAt(x, y);
        WaterLevel = 3;
        GLRecorder recorder;
        Frame();
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        gl.Finish();
        int rings = 0;
        for (const std::string& call : recorder.Named("glDrawRangeElementsEXT")) {
            unsigned mode = 0, start = 0, end = 0;
            if (std::sscanf(call.c_str(), "glDrawRangeElementsEXT(0x%x, 0x%x, 0x%x", &mode, &start, &end) == 3 &&
                end == 384u * 32u - 1u) {
                ++rings;
            }
        }
        EXPECT_EQ(rings, 0) << "no ring drawn";
        const std::vector<int> programs = ProgramsAfterTheMask(recorder);
        EXPECT_TRUE(Has(programs, kVpWaterSunLight_FP)) << "the blocks' surface";
        EXPECT_TRUE(Has(programs, kFpWaterSunLightBest));
        EXPECT_FALSE(Has(programs, kVpFogFar2Tex2D)) << "neither the plain water nor the blend over a sea";
        const std::vector<int> sea = WaterAt(x, y);
        EXPECT_GT(Sum(sea), 30) << "the sea drawn";
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(sea[c], surface[c], 3) << c;
    }
    WaterLevel = savedLevel;
}

// On a card of eight texture image units the surface's programs do without
// the shallows' land level and the surface's pass binds nothing on unit 8:
// over the plain coast the surface stays opaque, and the coast waves' floor
// shows through nowhere (it would at beach-foam marks alone, none in view
// here). From nine units on, unit 8 holds the blocks' colour textures and
// the floor shows in the shallows.
TEST_F(WaterTL, OnACardOfEightImageUnitsTheSurfaceLeavesUnit8) {
    const int32_t savedUnits = GLExtensions.textureImageUnits;
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    RenderManager.sliderWater->current = 1;
    for (int units : {8, 16}) {
        SCOPED_TRACE(std::to_string(units) + " image units");
        GLExtensions.textureImageUnits = units;
        ReleaseLandPrograms();
        CompileLandPrograms();
        ASSERT_TRUE(LandPrograms[kFpWaterSunLight].loaded);
        OverTheCoast();
        ASSERT_EQ(WaterLevel, 1);
        std::fill(land.TexWaterCaustic, land.TexWaterCaustic + 32, Plain(0, 0, 0));
        GLRecorder recorder;
        const std::vector<unsigned char> dark = Drawn();
        EXPECT_EQ(recorder.Count("glActiveTextureARB(0x84C8)") > 0, units >= 9);
        EXPECT_TRUE(Has(ProgramsAfterTheMask(recorder), kFpWaterSunLight)) << "the surface of the programs";
        std::fill(land.TexWaterCaustic, land.TexWaterCaustic + 32, Plain(255, 255, 255));
        const int through = Brighter(dark, Drawn(), 30);
        if (units >= 9) {
            EXPECT_GE(through, 20);
        } else {
            EXPECT_EQ(through, 0);
        }
    }
    GLExtensions.textureImageUnits = savedUnits;
}

// The open sea's programs: over flat wave maps without foam, reflection or
// environment, the map's water colour lit by the sun below the camera and
// away from the sun, the glint where the view mirrors toward the sun (the
// water blocks blended over it at half, black here); with the fog on, the
// sea at the far edge of the view is the fog colour of its place.
TEST_F(WaterTL, TheOpenSeaIsLitAndFogged) {
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    CompileForTheOpenSea();
    ASSERT_TRUE(LandPrograms[kVpWaterDM].loaded && LandPrograms[kFpWaterDM].loaded);
    const int32_t savedFog = RenderManager.fogEnabled;
    RenderManager.sliderWater->current = RenderManager.sliderWater->CountStates() - 1;
    RenderManager.sliderFogHaze->current = 0;
    std::fill(land.TexWaterNormal, land.TexWaterNormal + 64, Plain(0, 128, 128, 0));
    land.TexShoreMap = Plain(0, 0, 0, 0);
    land.TexReflection = Plain(0, 0, 0);
    land.TexWater = Plain(0, 0, 0);
    land.TexEnvCube[0] = 0;
    const float x = kSeaX, y = kSeaY;
    OverTheOpenSea();
    ASSERT_GE(WaterLevel, 3);
    Frame();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.Finish();
    const std::vector<int> below = WaterAt(x, y), away = WaterAt(x, y + 450.0f), glint = WaterAt(x, y - 450.0f);
    // c0 = 0.25 (0.75 W' + 0.25) of the water colour, W' at least 0.1, four
    // times it by n . sun; half of it under the blocks' blend.
    const float lit = 0.5f * 4.0f * 0.25f * (0.75f * 0.1f + 0.25f) * 0.8f;
    for (const std::vector<int>& water : {below, away}) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(water[c], 255.0f * lit * WaterColorATI[c], 3.0f) << c;
    }
    EXPECT_GT(Sum(glint), Sum(below) + 90) << "the glint";

    // From 150 m looking west over the sea to 35 km, the fog on.
    RenderManager.fogEnabled = 1;
    Camera.SetFOV(90.0f, 1.0f, 45000.0f);
    const double low[3] = {x, y, 150.0};
    Camera.SetCameraPos(low, 180.0f, -2.0f, 0.0f);
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(300.0f, 1, view);
    Frame();
    gl.Finish();
    const Vec3f far{x - 34000.0f, y, 0.0f};
    ASSERT_GT(land.FogAlpha(far), 0.999f);
    const uint32_t fog = land.FogColorAt(far);
    const std::vector<int> edge = WaterAt(far.x, far.y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(edge[c], static_cast<float>((fog >> (8 * c)) & 0xFF), 6.0f) << c;
    RenderManager.fogEnabled = savedFog;
}

// The caustics multiply the near water on the shader paths, through the
// coast-bump set-up of the path: the fragment program, Mesa's own ATI
// fragment shader, or the register combiners (recorded).
TEST_F(WaterTL, CausticsThroughTheCoastBumpOfThePath) {
    const int32_t savedCombiners = GLExtensions.registerCombinersNV;
    const TGLEntryPoints savedProcs = GLProcs;
    const int32_t word = RenderManager.sliderTexFlags->flags;
    FakeCombiners();
    enum Path { kNone, kArb, kAti, kNv };
    struct Case {
        int nv, ati, frag;
        Path path;
    } cases[] = {{0, 0, 0, kNone}, {0, 1, 1, kArb}, {0, 1, 0, kAti}, {1, 0, 0, kNv}};
    for (const Case& c : cases) {
        RenderManager.sliderTexFlags->flags = c.nv ? (word | static_cast<int32_t>(kRfTextureShaderNV)) : word;
        WaterAtiShaders = c.ati;
        WaterFragPrograms = c.frag;
        GLRecorder recorder;
        Frame();
        if (c.path != kNv) {
            EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.path;
        }
        while (gl.GetError() != GL_NO_ERROR) {
        }
        EXPECT_EQ(recorder.Count("BlendFunc(0x306, 0x300)") > 0, c.path != kNone) << c.path;
        const std::vector<int> programs = ProgramsAfterTheMask(recorder);
        EXPECT_EQ(Has(programs, kFpCoastBump), c.path == kArb) << c.path;
        EXPECT_EQ(recorder.Count("glCombinerParameteriNV(0x854E, 8)") > 0, c.path == kNv) << c.path;
        if (c.path == kAti) {
            EXPECT_NE(land.AtiPrograms[0], nullptr) << "the ATI coast bump built";
        }
    }
    RenderManager.sliderTexFlags->flags = word;
    GLProcs = savedProcs;
    GLExtensions.registerCombinersNV = savedCombiners;
}

// The planes every unit was given, in order, with the unit active then and
// the vertex program bound.
struct PlaneSet {
    GLint unit;
    GLenum coord;
    std::vector<float> plane;
    GLint program;
};
std::vector<PlaneSet> planesSet;
void APIENTRY KeepPlane(GLenum coord, GLenum pname, const GLfloat* params) {
    if (pname == GL_OBJECT_PLANE) {
        GLint unit = 0, program = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
        GLProcs.glGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &program);
        planesSet.push_back(PlaneSet{unit - static_cast<GLint>(GL_TEXTURE0_ARB), coord,
                                     std::vector<float>(params, params + 4), program});
    }
    glTexGenfv(coord, pname, params);
}

// The water texture lies on its world-anchored planes, one texture every
// 15 km (s = k x + k cx, t = k y + k cy on a block of centre cx, cy), where
// the water mask draws it on the fragment-program path and where the
// blocks are blended over the open sea, not on what unit 0's planes held
// before: every water block gets them under the pass's program.
TEST_F(WaterTL, TheWaterTextureLiesOnItsWorldPlanes) {
    const int savedLevel = WaterLevel;
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    WaterLevel = 3;
    CompileForTheOpenSea();
    const auto saved = wvk::gl.TexGenfv;
    wvk::gl.TexGenfv = &KeepPlane;
    planesSet.clear();
    Frame();
    wvk::gl.TexGenfv = saved;
    WaterLevel = savedLevel;
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    const float k = 1.0f / 15000.0f;
    int blocks = 0;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        const TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (block.waterState == 0) continue;
        ++blocks;
        for (int program : {kVp4Tex2D, kVpFogFar2Tex2D}) {
            int found = 0;
            for (const PlaneSet& p : planesSet) {
                if (p.unit != 0 || p.program != static_cast<GLint>(LandPrograms[program].program)) continue;
                const float offset = p.coord == GL_S ? k * block.centre.x : k * block.centre.y;
                const std::vector<float> want =
                    p.coord == GL_S ? std::vector<float>{k, 0, 0, offset} : std::vector<float>{0, k, 0, offset};
                bool same = true;
                for (int i = 0; i < 4; ++i) same = same && std::fabs(p.plane[i] - want[i]) <= 1e-6f * (std::fabs(want[i]) + 1e-3f);
                found |= same ? (p.coord == GL_S ? 1 : 2) : 0;
            }
            EXPECT_EQ(found, 3) << "block " << VisibleBlocksTL[v] << " under program " << program;
        }
    }
    EXPECT_GT(blocks, 0);
}

// The caustics shift the land mask on unit 0 against the direction the
// sunlight travels and on unit 1 with it (by 0.35 of the block's texture
// scale on the fragment-program path): with the sun in the east the light
// travels west.
TEST_F(WaterTL, TheCausticsShiftTheMaskAlongTheSunlight) {
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    SetSun(0.6f, 0.0f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    const auto saved = wvk::gl.TexGenfv;
    wvk::gl.TexGenfv = &KeepPlane;
    planesSet.clear();
    Frame();
    wvk::gl.TexGenfv = saved;
    const float s = 2.0f / (64.0f * land.PixelSize);
    const float dx = -0.35f * -s;  // -0.35 times the light's x, scaled to s
    // The caustics' planes: S of unit 0 and unit 1 about 0.5005.
    float unit0 = 0.0f, unit1 = 0.0f;
    int found = 0;
    for (const PlaneSet& p : planesSet) {
        if (p.coord != GL_S || std::fabs(p.plane[0] - s) > 1e-9f || std::fabs(p.plane[3] - 0.5005f) > 0.0002f) continue;
        if (p.unit == 0) unit0 = p.plane[3], found |= 1;
        if (p.unit == 1) unit1 = p.plane[3], found |= 2;
    }
    ASSERT_EQ(found, 3) << "the caustics drew";
    EXPECT_NEAR(unit0, 0.5005f - dx, 1e-6f);
    EXPECT_NEAR(unit1, 0.5005f + dx, 1e-6f);
    EXPECT_LT(unit0, unit1);
}

// Mesa runs the ATI path's water shader. Over flat bump layers, black
// water beneath and no environment, the water shows the map's water colour
// lit by the sun straight below the camera and on the side away from the
// sun, the sun's glint where the view mirrors toward the sun, and the
// reflection image the more the flatter the view.
TEST_F(WaterTL, TheAtiWaterShowsTheSunsGlint) {
    ASSERT_TRUE(GLExtensions.fragmentShaderATI);
    WaterAtiShaders = 1;
    WaterFragPrograms = 0;
    ASSERT_GE(land.WaterFrames, 1);
    ASSERT_NE(land.TexNormCube, 0);
    const int32_t savedWater = land.TexWater, savedReflection = land.TexReflection, savedEnv = land.TexEnvCube[0];
    int32_t savedDot3[32];
    std::copy(land.TexWaterDot3, land.TexWaterDot3 + 32, savedDot3);
    const int savedSlider = RenderManager.sliderWater->current;
    RenderManager.sliderWater->current = 0;  // no coast waves or caustics over it
    const int32_t flat = Plain(128, 128, 255);
    std::fill(land.TexWaterDot3, land.TexWaterDot3 + 32, flat);
    land.TexWater = Plain(0, 0, 0);
    land.TexReflection = Plain(0, 0, 0);
    land.TexEnvCube[0] = 0;
    // 600 m over the open sea; the glint 450 m toward the sun.
    const float x = kSeaX, y = kSeaY;
    OverTheOpenSea();
    Frame();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.Finish();
    // Lit water: the map's water colour by the sun's level and n . sun.
    const std::vector<int> below = WaterAt(x, y), away = WaterAt(x, y + 450.0f), glint = WaterAt(x, y - 450.0f);
    for (const std::vector<int>& water : {below, away}) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(water[c], 255.0f * 0.6f * 0.8f * WaterColorATI[c], 3.0f) << c;
    }
    EXPECT_GT(Sum(glint), Sum(below) + 120) << "the glint";

    // A white reflection image: a twentieth of it straight down, more on
    // the slant.
    land.TexReflection = Plain(255, 255, 255);
    Frame();
    gl.Finish();
    const int belowGain = Sum(WaterAt(x, y)) - Sum(below), awayGain = Sum(WaterAt(x, y + 450.0f)) - Sum(away);
    EXPECT_NEAR(belowGain, 3 * 0.75f * 0.05f * 255.0f, 6.0f);
    EXPECT_GT(awayGain, belowGain + 30);

    std::copy(savedDot3, savedDot3 + 32, land.TexWaterDot3);
    land.TexWater = savedWater;
    land.TexReflection = savedReflection;
    land.TexEnvCube[0] = savedEnv;
    RenderManager.sliderWater->current = savedSlider;
}

// The fragment programs' water does the ATI shader's work: over flat bump
// layers, with no reflection or environment, the map's water colour lit by
// the sun (E = (h + 1) / 2 of the sun's level, h the haze at least a
// tenth; n . sun, and at the highest level c5's ambient share) straight
// below the camera and on the side away from the sun, the sun's glint where
// the view mirrors toward the sun; from level 1 the light of the place
// (half in a cloud's shadow); the reflection image the more the flatter
// the view. The open water is opaque (the blocks drawn without
// blending match the others): the black water texture beneath shows
// nowhere.
TEST_F(WaterTL, TheProgramsWaterShowsTheSunsGlint) {
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    ASSERT_GE(land.WaterFrames, 1);
    std::fill(land.TexWaterDot3, land.TexWaterDot3 + 32, Plain(128, 128, 255));
    land.TexWater = Plain(0, 0, 0);
    land.TexEnvCube[0] = 0;
    land.TexShadeNoise = Plain(128, 128, 128);
    const float x = kSeaX, y = kSeaY;
    for (int level : {0, 1, 2}) {
        RenderManager.sliderWater->current = level;
        RenderManager.sliderFogHaze->current = 0;  // h = 0.1
        OverTheOpenSea();
        ASSERT_EQ(WaterLevel, level);
        land.TexReflection = Plain(0, 0, 0);
        Frame();
        // From level 1 the water takes the light of its place against the
        // land's: the blocks' light made a cloud's shadow, half the land's.
        const uint8_t shadow = ColorToByte(0.25f * WaterLandLight());
        const std::vector<uint8_t> light(64 * 64 * 3, shadow);
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(BlockRingTL[VisibleBlocksTL[v]].lightTexture));
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, light.data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        }
        const float shade = level >= 1 ? static_cast<float>(shadow) / 255.0f / (0.5f * WaterLandLight()) : 1.0f;
        Frame();
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        gl.Finish();
        const std::vector<int> below = WaterAt(x, y), away = WaterAt(x, y + 450.0f), glint = WaterAt(x, y - 450.0f);
        const float E = 0.55f * 0.6f, lit = (0.8f + (level >= 2 ? 0.35f * 0.4f : 0.0f)) * shade;
        for (const std::vector<int>& water : {below, away}) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(water[c], 255.0f * E * lit * WaterColorATI[c], 4.0f) << "level " << level << " " << c;
            }
        }
        EXPECT_GT(Sum(glint), Sum(below) + 90) << "the glint at level " << level;

        // A white reflection image (the environment black): a tenth of its
        // share straight down in the thickest haze, more on the slant.
        RenderManager.sliderFogHaze->current = RenderManager.sliderFogHaze->CountStates() - 1;
        OverTheOpenSea();
        Frame();
        gl.Finish();
        const std::vector<int> plainBelow = WaterAt(x, y), plainAway = WaterAt(x, y + 450.0f);
        land.TexReflection = Plain(255, 255, 255);
        Frame();
        gl.Finish();
        const float share = level == 0 ? 0.5f : level == 1 ? 0.5f : 0.9f;
        const int belowGain = Sum(WaterAt(x, y)) - Sum(plainBelow), awayGain = Sum(WaterAt(x, y + 450.0f)) - Sum(plainAway);
        EXPECT_NEAR(belowGain, 3 * 0.1f * share * 255.0f, 6.0f) << "level " << level;
        EXPECT_GT(awayGain, belowGain + 15) << "level " << level;
    }
}

// The surf of the fragment programs: a band of foam along the coast cells,
// on the sea side of the waterline, moved by the foam curve (here held at
// its middle). White foam lights the band, black foam darkens it, both
// over the same water. The surf runs along coast cells: a beach-foam shore
// (code 30) would become coast here.
TEST_F(WaterTL, TheProgramsSurfIsSeen) {
    SurfOnFragmentPrograms();
    for (int level : {1, 2}) {
        RenderManager.sliderWater->current = level;
        OverTheCoast();
        land.TexBeachFoam = Plain(0, 0, 0);
        const std::vector<unsigned char> dark = Drawn();
        land.TexBeachFoam = Plain(255, 255, 255);
        EXPECT_GE(Brighter(dark, Drawn(), 60), 8) << "the foam's pixels at level " << level;
        int coast = 0;
        for (int v = 0; v < VisibleBlockCountTL; ++v) coast += (BlockRingTL[VisibleBlocksTL[v]].waterKinds & 2) ? 1 : 0;
        EXPECT_GT(coast, 0) << "coast cells in view";
    }
}

// The surf's foam is white wherever its band lies: over coast cells of one
// land level after another (the blocks' colour textures made plain: the
// whole surf at one place of the band), what white foam adds to black foam
// is grey in every pixel, and it shows at some of those levels.
TEST_F(WaterTL, TheProgramsSurfIsWhiteAcrossItsBand) {
    SurfOnFragmentPrograms();
    const auto level = [](uint8_t alpha) {
        const std::vector<uint8_t> texels(128 * 128 * 4, alpha);
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(BlockRingTL[VisibleBlocksTL[v]].colourTexture));
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
    };
    for (int water : {1, 2}) {
        RenderManager.sliderWater->current = water;
        OverTheCoast();
        Drawn();  // the blocks built
        int foam = 0;
        // With the foam curve at its middle and no haze the band lies
        // between land levels of about 68 and 89 (of 255).
        for (int alpha = 64; alpha <= 100; alpha += 3) {
            level(static_cast<uint8_t>(alpha));
            land.TexBeachFoam = Plain(0, 0, 0);
            const std::vector<unsigned char> dark = Drawn();
            land.TexBeachFoam = Plain(255, 255, 255);
            const std::vector<unsigned char> lit = Drawn();
            int tinted = 0;
            for (size_t i = 0; i < dark.size(); i += 4) {
                int added[3];
                for (int c = 0; c < 3; ++c) added[c] = lit[i + c] - dark[i + c];
                const int most = *std::max_element(added, added + 3), least = *std::min_element(added, added + 3);
                if (most > 20) ++foam;
                tinted += most - least > 6 + most / 8 ? 1 : 0;
            }
            EXPECT_EQ(tinted, 0) << "water " << water << ", land level " << alpha;
        }
        EXPECT_GT(foam, 50) << "the foam seen at water " << water;
    }
}

// The surf's fine foam is shaken by the water's bumps of unit 4, which the
// pass gives no coordinates of its own: the program looks them up at unit
// 5's, so the surf does not change with what unit 4's planes happen to
// hold. Bumps in a coarse checker, foam speckled finer than the shake,
// both unfiltered, so that a shake the other way shows.
TEST_F(WaterTL, TheSurfsFoamIsShakenAtCoordinatesItsPassGives) {
    SurfOnFragmentPrograms();
    RenderManager.sliderWater->current = 2;  // the surf with the shaken foam
    const auto unfiltered = [](int32_t texture, int width, int height, const std::vector<uint8_t>& texels) {
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    };
    std::vector<uint8_t> checker(2 * 2 * 4, 0);
    for (int texel : {0, 3}) std::fill_n(checker.begin() + 4 * texel, 4, 255);
    std::fill(land.TexWaterDot3, land.TexWaterDot3 + 32, unfiltered(Plain(0, 0, 0), 2, 2, checker));
    std::vector<uint8_t> speckles(256 * 256 * 4, 255);
    uint32_t seed = 12345u;
    for (size_t texel = 0; texel < speckles.size(); texel += 4) {
        seed = seed * 1103515245u + 12345u;
        if (seed & 0x10000u) std::fill_n(speckles.begin() + texel, 3, 0);
    }
    land.TexBeachFoam = unfiltered(Plain(0, 0, 0), 256, 256, speckles);
    OverTheCoast();
    // Unit 4's planes as the passes before left them, and otherwise.
    const auto surf = [&](float along) {
        ActiveTextureUnit(4);
        SetTexGenST(along, along, along, along);
        ActiveTextureUnit(0);
        return Drawn();
    };
    // The environment cube fills two faces a frame: the frames after it.
    for (int k = 0; k < 4; ++k) surf(1.0f);
    const std::vector<unsigned char> one = surf(1.0f), other = surf(0.3f);
    ActiveTextureUnit(4);
    DisableTexGenST();
    ActiveTextureUnit(0);
    int differing = 0;
    for (size_t i = 0; i < one.size(); i += 4) {
        for (int c = 0; c < 3; ++c) differing += std::abs(one[i + c] - other[i + c]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    land.TexBeachFoam = Plain(0, 0, 0);
    EXPECT_GE(Brighter(Drawn(), one, 30), 8) << "the foam seen";
}

// The coast waves of the fragment programs draw the shallow floor of the
// beach-foam cells, lit by the caustic frame where the land level says the
// floor shows (c0); the surface lets that floor through at the foam's
// marks. White caustics light pixels there that black ones leave. The
// sample's shore is steep coast: it becomes beach foam here.
TEST_F(WaterTL, TheProgramsCoastWavesShowTheCaustics) {
    WaterAtiShaders = 1;
    WaterFragPrograms = 1;
    for (int id = 2; id < land.WaterTiles.count; ++id) {
        for (uint8_t& code : land.WaterTiles[id].Cells8) code = code == 31 ? 30 : code;
    }
    for (TBlockTL& block : BlockRingTL) block.radius = -1.0f;
    RenderManager.sliderWater->current = 1;
    OverTheCoast();
    std::fill(land.TexWaterCaustic, land.TexWaterCaustic + 32, Plain(0, 0, 0));
    const std::vector<unsigned char> dark = Drawn();
    std::fill(land.TexWaterCaustic, land.TexWaterCaustic + 32, Plain(255, 255, 255));
    EXPECT_GE(Brighter(dark, Drawn(), 30), 8);
}

// On a plain coast (the sample's steep shore, no beach foam) the coast
// waves' floor shows through the surface's shallows: white caustics light
// pixels that black ones leave, through the fragment programs at every
// water level as through the ATI fragment shader. The open water stays
// opaque (TheProgramsWaterShowsTheSunsGlint).
TEST_F(WaterTL, TheCoastWavesShowOnAPlainCoast) {
    struct Case {
        int frag, level;
    } cases[] = {{1, 0}, {1, 1}, {1, 2}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frag ? "fragment programs, water " : "ATI shader, water ") +
                     std::to_string(c.level));
        WaterAtiShaders = 1;
        WaterFragPrograms = c.frag;
        RenderManager.sliderWater->current = c.level;
        OverTheCoast();
        std::fill(land.TexWaterCaustic, land.TexWaterCaustic + 32, Plain(0, 0, 0));
        const std::vector<unsigned char> dark = Drawn();
        std::fill(land.TexWaterCaustic, land.TexWaterCaustic + 32, Plain(255, 255, 255));
        EXPECT_GE(Brighter(dark, Drawn(), 30), 20);
        int foam = 0, coast = 0;
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            foam += BlockRingTL[VisibleBlocksTL[v]].waterKinds & 1;
            coast += (BlockRingTL[VisibleBlocksTL[v]].waterKinds & 2) ? 1 : 0;
        }
        EXPECT_GT(coast, 0);
        EXPECT_EQ(foam, 0) << "no beach foam in view";
    }
}

// The polar grid's program (the grid gives positions and colours only):
// units 0 and 2 take their coordinates from their object planes, units 1
// and 3 the reflection image's through unit 1's texture matrix, divided by
// its q (the texture shaders' offset look-up does not divide). Run on
// Mesa's fixed fragment stage: each unit in turn maps a texture red in its
// left half and green in its right across a quad over the window.
TEST_F(WaterTL, ThePolarGridProgramGivesEveryUnitItsCoordinates) {
    const GpuProgramDesc& program = LandPrograms[kVpWaterGrid_NV];
    ASSERT_TRUE(program.loaded);
    GLuint halves = 0;
    gl.GenTextures(1, &halves);
    gl.BindTexture(GL_TEXTURE_2D, halves);
    const GLubyte texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // s = 0.5 x + 0.5 from the planes; (x + 1, y + 1, 0, 2) from the matrix.
    const GLfloat S[4] = {0.5f, 0.0f, 0.0f, 0.5f}, T[4] = {0.0f, 0.5f, 0.0f, 0.5f};
    const GLfloat matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 2};
    for (int unit = 0; unit < 4; ++unit) {
        ActiveTextureUnit(unit);
        gl.TexGenfv(GL_S, GL_OBJECT_PLANE, S);
        gl.TexGenfv(GL_T, GL_OBJECT_PLANE, T);
        gl.MatrixMode(GL_TEXTURE);
        gl.LoadIdentity();
        if (unit == 1) gl.LoadMatrixf(matrix);
        gl.MatrixMode(GL_MODELVIEW);
        gl.BindTexture(GL_TEXTURE_2D, halves);
        gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_REPLACE));
        gl.Disable(GL_TEXTURE_2D);
    }
    WindowSpace();
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_ALPHA_TEST);
    program.Bind();
    program.Enable(1);
    for (int unit = 0; unit < 4; ++unit) {
        ActiveTextureUnit(unit);
        gl.Enable(GL_TEXTURE_2D);
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        gl.Begin(GL_QUADS);
        gl.Vertex3f(-1.0f, -1.0f, 0.0f);
        gl.Vertex3f(1.0f, -1.0f, 0.0f);
        gl.Vertex3f(1.0f, 1.0f, 0.0f);
        gl.Vertex3f(-1.0f, 1.0f, 0.0f);
        gl.End();
        gl.Finish();
        gl.Disable(GL_TEXTURE_2D);
        const unsigned char* left = WvkTest_ColorBuffer() + 4 * ((kHeight / 2) * kWidth + kWidth / 4);
        const unsigned char* right = WvkTest_ColorBuffer() + 4 * ((kHeight / 2) * kWidth + 3 * kWidth / 4);
        EXPECT_GT(left[0], 200) << "unit " << unit;
        EXPECT_LT(left[1], 50) << "unit " << unit;
        EXPECT_GT(right[1], 200) << "unit " << unit;
        EXPECT_LT(right[0], 50) << "unit " << unit;
    }
    program.Enable(0);
    ActiveTextureUnit(1);
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    ActiveTextureUnit(0);
    gl.DeleteTextures(1, &halves);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A map loaded right after the render start, before any frame, draws its
// sea as one loaded after a frame. The water's bump maps are mipmapped
// pictures of three bytes a texel: their 2 x 2 level, read with a new
// context's 4-byte rows, had its second row shifted (normals tilted flat),
// and where the surface used that level the sun's glint became a comb of
// thin white stripes across the sea. 300 m over the open sea in the
// thickest haze (the fine bump layer at its largest scale), looking down,
// the glint in view: one patch, drawn alike after both starts.
TEST_F(WaterTL, TheSeaLoadedBeforeTheFirstFrameIsDrawnAsAfterIt) {
    const auto sea = [&] {
        WaterAtiShaders = 1;
        WaterFragPrograms = 1;
        RenderManager.sliderWater->current = 1;
        RenderManager.sliderFogHaze->current = RenderManager.sliderFogHaze->CountStates() - 1;
        const double position[3] = {kSeaX, kSeaY, 300.0};
        Camera.SetCameraPos(position, 0.0f, -90.0f, 0.0f);
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
        // The environment cube fills two faces a frame: the frames after it.
        for (int k = 0; k < 4; ++k) Drawn();
        return Drawn();
    };
    const auto bright = [](const std::vector<unsigned char>& p, int x, int y) {
        const unsigned char* t = &p[4 * (y * kWidth + x)];
        return t[0] + t[1] + t[2] > 600;
    };
    // Glint pixels with dark pixels on both sides: the comb's teeth.
    const auto teeth = [&](const std::vector<unsigned char>& p) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 1; x + 1 < kWidth; ++x) n += bright(p, x, y) && !bright(p, x - 1, y) && !bright(p, x + 1, y);
        }
        return n;
    };
    const std::vector<unsigned char> afterAFrame = sea();
    int glint = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) glint += bright(afterAFrame, x, y) ? 1 : 0;
    }
    EXPECT_GT(glint, 100) << "the glint in view";
    EXPECT_LT(teeth(afterAFrame), 10);

    landtest::ReleaseLoadedMap();
    // The pixel rows of a new context; then the start and the load.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    testing::internal::CaptureStderr();
    RenderManager.Begin(32, 24);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Load(), 1) << printed;
    LandLoaded = 1;
    const std::vector<unsigned char> beforeAnyFrame = sea();
    EXPECT_LT(teeth(beforeAnyFrame), 10);
    int differing = 0;
    for (size_t i = 0; i < afterAFrame.size(); i += 4) {
        for (int c = 0; c < 3; ++c) differing += std::abs(afterAFrame[i + c] - beforeAnyFrame[i + c]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(WaterTL, SurfAlongTheCoastOutsideWinter) {
    struct Case {
        int frag, temperature;
        int program;  // the surf's, -1 none
    } cases[] = {{1, 10, kVpFogFar8Tex2D}, {0, 10, kVpFogFar4Tex2D}, {1, -5, -1}};
    for (const Case& c : cases) {
        WaterFragPrograms = c.frag;
        MapTemperature = c.temperature;
        GLRecorder recorder;
        Frame();
        const std::vector<int> programs = ProgramsAfterTheMask(recorder);
        EXPECT_EQ(Has(programs, kVpFogFar8Tex2D), c.program == kVpFogFar8Tex2D) << c.frag << " " << c.temperature;
        EXPECT_EQ(Has(programs, kVpFogFar4Tex2D), c.program == kVpFogFar4Tex2D) << c.frag << " " << c.temperature;
        EXPECT_EQ(recorder.Count("BlendFunc(0x1, 0x302)") > 0, c.program == kVpFogFar8Tex2D)
            << "the programs' surf adds its light";
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(WaterTL, TheReflectionImageIsTakenOnceOutsideWinter) {
    ReflectionOpen = 1;
    MapTemperature = -5;
    Frame();
    EXPECT_EQ(ReflectionOpen, 1) << "winter takes no reflection";
    MapTemperature = 0;
    Frame();
    EXPECT_EQ(ReflectionOpen, 0);

    // The mirrored pass draws no water.
    LandPassCode = 1;
    ReflectionOpen = 1;
    GLRecorder recorder;
    Frame();
    EXPECT_EQ(recorder.Count("StencilOp(0x1E00, 0x1E00, 0x150A)"), 0);
    EXPECT_EQ(ReflectionOpen, 1);
}

}  // namespace
