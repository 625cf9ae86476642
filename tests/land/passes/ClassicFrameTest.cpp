// The classic frame drawn into the off-screen buffer and probed: a lit flat
// cell takes its land-type texture times its light byte; on the sample map
// the water pass covers the sea and not the land, the forest shells stand
// over the wood, the surf shows the sea with its foam and no pale sheet, and
// a whole frame through the render manager's protocol draws without a GL
// error.
#include "land/LandState.h"
#include "land/light/LightLevels.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "land/roads/Roads.h"
#include "land/trees/AutoObjects.h"
#include "land/trees/TreeModel.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureLoaders.h"

#include "platform/CrtRand.h"
#include "platform/Qmx.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "PassFixture.h"
#include "map/MapTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using landtest::ScreenOf;

namespace {

struct Rgba {
    int r, g, b, a;
};

// The pixel of the colour buffer at (x, y) from the bottom.
Rgba PixelAt(int x, int y, int width) {
    gl.Finish();
    const unsigned char* p = WvkTest_ColorBuffer() + 4 * (static_cast<size_t>(y) * width + static_cast<size_t>(x));
    return Rgba{p[0], p[1], p[2], p[3]};
}

// A texture of one colour (RGBA bytes), owned by the landscape's manager.
int32_t Plain(uint8_t r, uint8_t g, uint8_t b) {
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

std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
    return text;
}

// The frame's pass state and a cleared buffer.
void BeginClassicFrame() {
    RenderManager.ResetDynamicFlags();
    gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

class FlatFrame : public landtest::PassTest {};

TEST_F(FlatFrame, ALitFlatCellTakesItsTextureTimesItsLightByte) {
    landtest::SetFlatMap(64, 64, 50);
    landtest::SetTypes(64, 64, std::vector<uint8_t>(64 * 64, 4));
    SetLightMaterials(0.6f, 0.9f, 0.5f);
    land.FieldTex[4] = Plain(200, 120, 60);
    land.FieldScale[4] = 1.0f;
    SetSlider(RenderManager.sliderLandShading, 1);
    PlaceCamera(6400.0f, 6200.0f, 550.0f, 0.0f, -90.0f);
    land.PreRenderLand(1);
    ASSERT_FLOAT_EQ(land.LandLightLevel, 0.24f + 0.8f * 0.54f);

    BeginClassicFrame();
    land.RenderLand0Classic();
    const int light = ColorToByte(land.LandLightLevel);
    const int vertex = (255 * light) >> 8;
    const Rgba p = PixelAt(kWidth / 2, kHeight / 2, kWidth);
    EXPECT_NEAR(p.r, 200 * vertex / 255, 2);
    EXPECT_NEAR(p.g, 120 * vertex / 255, 2);
    EXPECT_NEAR(p.b, 60 * vertex / 255, 2);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The road pixels of a map larger than the road list's window: a short road
// near the first eye and another 24 km away, beyond that window. Each frame
// draws the road under its eye, so the list follows the camera.
TEST_F(FlatFrame, TheRoadsStepDrawsTheRoadsUnderTheEyeAndFollowsIt) {
    constexpr int n = 160;
    landtest::SetFlatMap(n, n, 50);
    std::vector<uint8_t> types(n * n, 4);
    for (int c = 5; c < 15; ++c) types[20 * n + c] |= 32;
    for (int c = 130; c < 140; ++c) types[140 * n + c] |= 32;
    landtest::SetTypes(n, n, types);
    SetLightMaterials(0.6f, 0.9f, 0.5f);
    land.FieldTex[4] = Plain(0, 255, 0);
    land.FieldScale[4] = 1.0f;
    land.TexRoad = Plain(0, 0, 255);
    // Over the middle of road pixel (column, 'row') looking down from 60 m.
    auto frameOver = [this](float column, float row) {
        PlaceCamera(column * 200.0f + 100.0f, (n - 1 - row) * 200.0f - 100.0f, 60.0f, 0.0f, -90.0f);
        land.PreRenderLand(1);
        BeginClassicFrame();
        land.RenderLand0Classic();
        return PixelAt(kWidth / 2, kHeight / 2, kWidth);
    };
    struct Case {
        float column, row;
    } cases[] = {{10.0f, 20.0f}, {135.0f, 140.0f}, {10.0f, 20.0f}};
    for (const Case& c : cases) {
        const Rgba p = frameOver(c.column, c.row);
        EXPECT_GT(p.b, 100) << "the road's texture at pixel " << c.column << ", " << c.row;
        EXPECT_LT(p.g, 20) << "the road covers the land under it";
    }
    // Beside the road, the land.
    PlaceCamera(10 * 200.0f + 100.0f, (n - 1 - 25) * 200.0f - 100.0f, 60.0f, 0.0f, -90.0f);
    land.PreRenderLand(1);
    BeginClassicFrame();
    land.RenderLand0Classic();
    const Rgba beside = PixelAt(kWidth / 2, kHeight / 2, kWidth);
    EXPECT_GT(beside.g, 100);
    EXPECT_LT(beside.b, 20);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sample map on the classic path.
class SampleFrame : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        UseVertexBuffers(false);
        // The frame's render flags come from the TexFlags word: the
        // extensions on.
        savedFlagWord = RenderManager.sliderTexFlags->flags;
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(
            kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfSecondaryColorExt | kRfDrawLandByTriangles | kRfUseDither);
        RenderManager.ComputeRenderFlags();
        ASSERT_EQ(Load(), 1) << printed;
        LandLoaded = 1;
        SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
        RenderManager.sliderLandShading->current = 1;
        RenderManager.sliderForest->current = 2;
        RenderManager.sliderLandDetails->current = 0;
        RenderManager.sliderLandGeom->current = 2;
        RenderManager.depthBits = 24;
        LandGridForce = 1;
        land.GridFirstLevel = -1;
    }
    void TearDown() override {
        RenderManager.sliderTexFlags->flags = savedFlagWord;
        LandDraw = LandDrawState{};
        MapTest::TearDown();
    }
    int32_t savedFlagWord = 0;
    // The camera 'above' metres over the ground at map pixel (column, row),
    // looking down; its level-of-detail scale 1 so that the first level
    // follows the height alone.
    void Over(float column, float row, float above) {
        const float x = column * 200.0f, y = (31.0f - row) * 200.0f;
        const float ground = land.TriangleHeightAt(x, y);
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        const double position[3] = {x, y, ground + above};
        Camera.SetCameraPos(position, 0.0f, -90.0f, 0.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
    }
    void Frame() {
        const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
        land.PreRender(300.0f, 1, view);
        land.PreRenderLand(0);
        BeginClassicFrame();
        land.RenderLand0Classic();
        land.RenderLand1Classic();
    }
    Rgba At(float column, float row, float z) {
        int x = 0, y = 0;
        EXPECT_TRUE(ScreenOf(Vec3f{column * 200.0f, (31.0f - row) * 200.0f, z}, kWidth, kHeight, &x, &y));
        return PixelAt(x, y, kWidth);
    }
};

TEST_F(SampleFrame, WaterCoversTheSeaAndNotTheLand) {
    land.TexWater = Plain(255, 0, 0);
    Over(8.5f, 10.0f, 1500.0f);
    Frame();
    ASSERT_LE(land.FirstDrawnLevel, 1);
    const Rgba sea = At(3.5f, 10.5f, 0.0f);
    const Rgba land0 = At(13.5f, 10.5f, land.TriangleHeightAt(13.5f * 200.0f, 20.5f * 200.0f));
    EXPECT_GT(sea.r, 2 * sea.g) << "the water pass over open water";
    EXPECT_GT(sea.r, 2 * sea.b);
    EXPECT_LT(land0.r, land0.g) << "the land keeps its field textures (green meadows)";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SampleFrame, ForestShellsStandOverTheWood) {
    Over(24.5f, 21.5f, 300.0f);
    Frame();
    ASSERT_EQ(land.FirstDrawnLevel, 0);
    const float ground = land.TriangleHeightAt(24.5f * 200.0f, (31.0f - 21.5f) * 200.0f);
    const Rgba before = At(24.5f, 21.5f, ground);
    for (int& wood : land.TexWood) wood = Plain(255, 0, 255);
    LandGridForce = 1;
    Frame();
    const Rgba shell = At(24.5f, 21.5f, ground + 16.0f);
    EXPECT_GT(shell.r, 2 * shell.g) << "the top shell's wood texture";
    EXPECT_GT(shell.b, 2 * shell.g);
    EXPECT_NE(before.r, shell.r);

    // Outside the wood nothing of the shells shows.
    Over(4.0f, 3.0f, 300.0f);
    Frame();
    const Rgba open = At(4.0f, 3.0f, 0.0f);
    EXPECT_FALSE(open.r > 2 * open.g && open.b > 2 * open.g);
}

TEST_F(SampleFrame, AWholeFrameThroughTheProtocol) {
    Over(16.0f, 16.0f, 2000.0f);
    RenderManager.fogEnabled = 1;
    RenderManager.sliderLandShading->current = 2;
    RenderManager.PrePreRenders();
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(2000.0f, 1, view);
    RenderManager.PostPreRenders();
    BeginClassicFrame();
    land.RenderLand0Classic();
    land.RenderLand1Classic();
    RenderManager.RenderFlush();
    RenderManager.PostRenders();
    RenderManager.fogEnabled = 0;
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Looking down from 2 km, the ground fills the frame.
    int drawn = 0;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            const Rgba p = PixelAt(x, y, kWidth);
            if (p.r + p.g + p.b > 0) ++drawn;
        }
    }
    EXPECT_EQ(drawn, (kWidth / 4) * (kHeight / 4));
}

TEST_F(SampleFrame, WithoutFogThePointsCarryNone) {
    Over(16.0f, 16.0f, 1500.0f);
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(300.0f, 1, view);
    for (auto& parity : land.LevelFog) {
        for (auto& level : parity) std::fill(level, level + kLevelCells, 0xC0000000u);
    }
    BeginClassicFrame();
    land.RenderLand0Classic();
    const uint32_t* fog = land.LevelFog[land.FrameParity & 1u][3];
    EXPECT_EQ(*std::max_element(fog, fog + kLevelCells), 0u) << "no earlier frame's fog left for the passes";
}

// The surf over the sample's coast, the extensions on: the surf layer draws
// its texture opaque wherever the colour tile's land level times the
// texture's alpha (times the wave) is below a half, so the sample's surf
// picture is the sea with white breakers, its alpha high between them. Two
// plain red surf textures mark where the layer draws: with alpha 1 the water
// side of the coast cells, with alpha 0 the whole cells. With the sample's
// own texture the water side shows the sea with some foam, not a pale
// sheet, and the dry land of the coast cells none of it.
TEST_F(SampleFrame, TheSurfShowsTheSeaWithFoamAndNoPalePatches) {
    QMX_SetGameTime(4096);
    const int32_t surf = land.TexBeachSurf;
    // Over the shore of row 12, 150 m up, looking down.
    Over(10.3f, 12.0f, 150.0f);
    const auto frame = [this] {
        Frame();
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        gl.Finish();
        return DrawnPixels(kWidth, kHeight);
    };
    const auto red = [](uint8_t alpha) {
        std::vector<uint8_t> texels(8 * 8 * 4, 0);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = 255;
            texels[i + 3] = alpha;
        }
        uint32_t name = 0;
        EXPECT_EQ(CreateTextureFromData(0x1Fu, texels.data(), 4, 8, 8, &name), 1);
        return LandTexMan.Push(static_cast<int32_t>(name));
    };
    const std::vector<unsigned char> sample = frame();
    ASSERT_LE(land.FirstDrawnLevel, 1) << "the surf drawn";
    land.TexBeachSurf = red(255);
    const std::vector<unsigned char> sea = frame();
    land.TexBeachSurf = red(0);
    const std::vector<unsigned char> cells = frame();
    land.TexBeachSurf = surf;
    const auto isRed = [](const unsigned char* p) { return p[0] > 100 && p[1] < 40 && p[2] < 40; };
    // Foam and the pale sheet alike: bright, and not the sand's yellow.
    const auto pale = [](const unsigned char* p) {
        return std::min({p[0], p[1], p[2]}) > 120 && p[2] + 10 >= p[0];
    };
    int seaPixels = 0, foam = 0, blue = 0, dryLand = 0, paleOnDryLand = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = 4 * (static_cast<size_t>(y) * kWidth + x);
            const unsigned char* p = &sample[i];
            if (isRed(&sea[i])) {
                ++seaPixels;
                foam += pale(p) ? 1 : 0;
                blue += p[2] > p[0] + 30 ? 1 : 0;
            }
        }
    }
    // The dry land of the coast cells, on a grid of world points.
    for (float wx = 1900.0f; wx <= 2300.0f; wx += 10.0f) {
        for (float wy = 3600.0f; wy <= 4000.0f; wy += 10.0f) {
            if (land.NoWaterAt(wx, wy) < 250) continue;
            int sx = 0, sy = 0;
            if (!ScreenOf(Vec3f{wx, wy, land.TriangleHeightAt(wx, wy)}, kWidth, kHeight, &sx, &sy)) continue;
            const size_t i = 4 * (static_cast<size_t>(sy) * kWidth + sx);
            if (!isRed(&cells[i])) continue;
            ++dryLand;
            paleOnDryLand += pale(&sample[i]) ? 1 : 0;
        }
    }
    ASSERT_GT(seaPixels, kWidth * kHeight / 8) << "the surf's sea in view";
    EXPECT_GT(foam, 0) << "breakers";
    EXPECT_LT(foam, seaPixels / 3) << "foam, not a pale sheet";
    EXPECT_GT(blue, seaPixels / 2) << "the sea between the breakers";
    ASSERT_GT(dryLand, 20) << "dry land in the coast cells";
    EXPECT_EQ(paleOnDryLand, 0);
}

TEST_F(SampleFrame, PassOrderOfTheFirstPass) {
    // Over the coast, with shading 2 (the shore relief) and one noise pass
    // on land and water.
    RenderManager.sliderLandShading->current = 2;
    RenderManager.sliderLandDetails->current = 1;
    Over(10.0f, 10.0f, 200.0f);
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(300.0f, 1, view);
    ASSERT_EQ(land.DetailPasses, 1);
    BeginClassicFrame();
    GLRecorder recorder;
    land.RenderLand0Classic();
    // Each stage's blend first appears in the stages' order.
    const std::vector<std::string> stages = {
        "BlendFunc(0x0, 0x1)",      // coast depth
        "BlendFunc(0x302, 0x1)",    // land types (then their own states)
        "BlendFunc(0x306, 0x303)",  // shore relief
        "BlendFunc(0x1, 0x302)",    // water
    };
    const std::vector<std::string> blends = recorder.Named("BlendFunc");
    size_t last = 0;
    for (const std::string& stage : stages) {
        const auto at = std::find(blends.begin(), blends.end(), stage);
        ASSERT_NE(at, blends.end()) << stage;
        const size_t index = static_cast<size_t>(at - blends.begin());
        EXPECT_GE(index, last) << stage;
        last = index;
    }
    EXPECT_EQ(blends.back(), "BlendFunc(0x302, 0x303)") << "the far terrain, and the pass's end";
    EXPECT_GT(recorder.Count("PushAttrib(0x40000)"), 0) << "the shore relief ran";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The railway of column 12 crosses the road of row 16 under the eye: the
// three kinds are drawn with their textures (road, highway, railway) over
// the land, blended and drawn forward by the polygon offset; the debug view
// draws them flat in their colours (railway, road, highway) without texture
// or depth test, and gives both back to the passes after it.
TEST_F(SampleFrame, TheRoadsStepDrawsTheThreeKindsInTheirOrder) {
    land.TexRoad = Plain(0, 0, 255);
    land.TexHighway = Plain(0, 255, 0);
    land.TexRail = Plain(255, 0, 255);
    RoadsModule::RoadsFunDrawing = 0;
    Over(12.5f, 14.5f, 300.0f);
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(300.0f, 1, view);
    ASSERT_LT(land.FirstDrawnLevel, 3);
    BeginClassicFrame();
    GLRecorder recorder;
    land.RenderLand0Classic();
    const std::vector<std::string> texts = recorder.Texts();
    auto at = [&texts](const std::string& text, size_t from = 0) {
        return static_cast<size_t>(std::find(texts.begin() + static_cast<long>(from), texts.end(), text) - texts.begin());
    };
    auto bind = [](int32_t texture) { return "BindTexture(0xDE1, 0x" + Hex(texture) + ")"; };
    const size_t road = at(bind(land.TexRoad)), highway = at(bind(land.TexHighway), road),
                 rail = at(bind(land.TexRail), highway);
    ASSERT_LT(rail, texts.size()) << "road, highway and railway textures bound in that order";
    const size_t offset = at("Enable(0x8037)");
    EXPECT_LT(offset, road) << "the polygon offset on before the roads";
    EXPECT_LT(at("Enable(0x2A02)"), road);
    EXPECT_LT(at("Disable(0x8037)", rail), texts.size()) << "and off after them";
    // Each kind's quads between its texture and the next.
    auto quads = [&texts](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from; i < to && i < texts.size(); ++i) n += texts[i] == "Begin(0x7)" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(quads(road, highway), 1);
    EXPECT_EQ(quads(highway, rail), 1);
    EXPECT_EQ(quads(rail, at("Disable(0x8037)", rail)), 1);
    // The railway shows under the eye, over the land.
    const float ground = land.TriangleHeightAt(12.5f * 200.0f, (31.0f - 14.5f) * 200.0f);
    const Rgba p = At(12.5f, 14.5f, ground);
    EXPECT_GT(p.r, 2 * p.g + 20) << "the railway's texture";
    EXPECT_GT(p.b, 2 * p.g + 20);

    RoadsModule::RoadsFunDrawing = 1;
    land.PreRender(300.0f, 0, view);
    BeginClassicFrame();
    recorder.Clear();
    land.RenderLand0Classic();
    RoadsModule::RoadsFunDrawing = 0;
    const std::vector<std::string> debug = recorder.Texts();
    auto find = [&debug](const std::string& text, size_t from = 0) {
        return static_cast<size_t>(std::find(debug.begin() + static_cast<long>(from), debug.end(), text) - debug.begin());
    };
    const size_t magenta = find("Color3f(1, 0, 1)");
    const size_t green = find("Color3f(0, 1, 0)", magenta), orange = find("Color3f(1, 0.2, 0)", green);
    ASSERT_LT(orange, debug.size()) << "railway, road and highway in their colours, in that order";
    EXPECT_LT(find("Disable(0xDE1)"), magenta) << "untextured";
    const size_t depthOff = find("Disable(0xB71)");
    EXPECT_LT(depthOff, magenta) << "no depth test";
    // Right after the last debug quads, before anything else of the step.
    const size_t offsetOff = find("Disable(0x8037)", orange);
    ASSERT_LT(offsetOff, debug.size());
    size_t end = offsetOff;
    while (end > orange && debug[end] != "End()") --end;
    ASSERT_EQ(debug[end], "End()") << "the highways drawn";
    ASSERT_LT(end + 2, offsetOff);
    EXPECT_EQ(debug[end + 1], "Enable(0xDE1)") << "texturing back for the passes after";
    EXPECT_EQ(debug[end + 2], "Enable(0xB71)") << "the depth test back";
    EXPECT_TRUE(recorder.Named("Color4ub").empty()) << "no colour of their own in the debug view";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    // With textures off for the frame the debug view gives back the depth
    // test alone: texturing stays off.
    RoadsModule::RoadsFunDrawing = 1;
    land.PreRender(300.0f, 0, view);
    BeginClassicFrame();
    const uint32_t flags = RenderFlags;
    RenderFlags |= kRfDisableTextures;
    recorder.Clear();
    land.RenderLand0Classic();
    RenderFlags = flags;
    RoadsModule::RoadsFunDrawing = 0;
    const std::vector<std::string> bare = recorder.Texts();
    const auto last = std::find(bare.begin(), bare.end(), "Color3f(1, 0.2, 0)");
    const auto off = std::find(last, bare.end(), "Disable(0x8037)");
    ASSERT_NE(off, bare.end()) << "the debug view drawn";
    const auto closed = std::find(std::make_reverse_iterator(off), std::make_reverse_iterator(last), "End()").base() - 1;
    ASSERT_EQ(*closed, "End()") << "the highways drawn";
    EXPECT_EQ(*(closed + 1), "Enable(0xB71)") << "the depth test back, texturing left off";
    EXPECT_EQ(std::find(closed, off, "Enable(0xDE1)"), off);
}

// The fog overlay of the second pass in its three branches, looking down on
// open land: with the secondary-colour fog only the cells beyond the land
// (nothing here) are drawn; without it the land is fogged by the overlay,
// matched to the land's depth (24 bits) or, with a shallow depth buffer,
// over a cleared depth buffer that the overlay fills again, so that what is
// drawn after it still meets the land's depth.
TEST_F(SampleFrame, TheFogOverlayBranchesOfTheSecondPass) {
    struct Case {
        bool secondary;
        int depthBits;
        bool fogged;
        const char* why;
    } cases[] = {
        {true, 24, false, "secondary-colour fog: only the fog-only cells"},
        {false, 24, true, "the land's own cells with GL_EQUAL, then the fog-only ones"},
        {false, 16, true, "a cleared depth buffer, written again by the overlay"},
    };
    RenderManager.fogEnabled = 1;
    RenderManager.sliderForest->current = 1;
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    for (const Case& c : cases) {
        uint32_t flags = kRfARBMultitextureExt | kRfTexEnvCombineExt | kRfDrawLandByTriangles | kRfUseDither;
        if (c.secondary) flags |= kRfSecondaryColorExt;
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(flags);
        RenderManager.ComputeRenderFlags();
        RenderManager.depthBits = c.depthBits;
        Over(4.0f, 3.0f, 1500.0f);
        land.PreRender(1500.0f, 1, view);
        land.PreRenderLand(0);
        BeginClassicFrame();
        land.RenderLand0Classic();
        const Rgba first = PixelAt(kWidth / 2, kHeight / 2, kWidth);
        float landDepth = 0.0f;
        gl.ReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &landDepth);
        ASSERT_LT(landDepth, 1.0f);
        land.RenderLand1Classic();
        const Rgba second = PixelAt(kWidth / 2, kHeight / 2, kWidth);
        float depth = 0.0f;
        gl.ReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        const bool changed = first.r != second.r || first.g != second.g || first.b != second.b;
        EXPECT_EQ(changed, c.fogged) << c.why;
        EXPECT_NEAR(depth, landDepth, 1e-5f) << c.why << ": the land's depth after the overlay";
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.why;
    }
    RenderManager.fogEnabled = 0;
}

// Under per-pixel shading the second pass lays the light map first: its
// texture bound, the light-map-due flag cleared, twice the product of
// the two colours, on the land's depth only.
TEST_F(SampleFrame, TheLightMapPassOfTheSecondPass) {
    RenderManager.sliderLandShading->current = 3;
    Over(16.0f, 16.0f, 1500.0f);
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    land.PreRender(1500.0f, 1, view);
    land.PreRender(1500.0f, 0, view);  // the light map's step
    ASSERT_EQ(land.PerPixelShading, 1);
    BeginClassicFrame();
    land.RenderLand0Classic();
    EXPECT_EQ(land.LightMapDue, 1) << "the first pass leaves the light map due";
    ASSERT_NE(land.TexLightMap, 0);
    GLRecorder recorder;
    land.RenderLand1Classic();
    EXPECT_EQ(land.LightMapDue, 0);
    const std::vector<std::string> texts = recorder.Texts();
    const auto bound = std::find(texts.begin(), texts.end(), "BindTexture(0xDE1, 0x" + Hex(land.TexLightMap) + ")");
    ASSERT_NE(bound, texts.end());
    const auto blend = std::find(bound, texts.end(), "BlendFunc(0x306, 0x300)");
    const auto equal = std::find(bound, texts.end(), "DepthFunc(0x202)");
    const auto cells = std::find(bound, texts.end(), "Begin(0x4)");
    ASSERT_NE(cells, texts.end());
    EXPECT_LT(blend, cells);
    EXPECT_LT(equal, cells);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SampleFrame, TheSkyFillsTheViewAboveTheHorizon) {
    // Looking north along the horizon, tilted up a little.
    const float ground = land.TriangleHeightAt(3200.0f, 3200.0f);
    Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    Camera.SetFOV(90.0f, 1.0f, 30000.0f);
    const double position[3] = {3200.0, 3200.0, ground + 200.0};
    Camera.SetCameraPos(position, 90.0f, 20.0f, 0.0f);
    Frame();
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Every pixel of the rows above the horizon (row 12.4 from the bottom:
    // 20 degrees up, half the view 36.9 degrees high) shows the sky cube's
    // colours.
    int sky = 0, blue = 0, n = 0;
    for (int y = 16; y < kHeight; y += 8) {
        for (int x = 0; x < kWidth; x += 8) {
            const Rgba p = PixelAt(x, y, kWidth);
            ++n;
            if (p.r + p.g + p.b > 30) ++sky;
            if (p.b >= p.r) ++blue;
        }
    }
    EXPECT_EQ(sky, n);
    EXPECT_EQ(blue, n) << "a day sky";
}

TEST_F(SampleFrame, AutoTreesStandWhereTheWoodAndRoadsPlaceThem) {
    // Where the trees stand follows from the placement patterns: built
    // afresh here from a known seed, not kept from whatever case built them.
    AutoPatterns.builtFor = -1;
    CrtSrand(1);
    land.TexTree0 = Plain(255, 0, 255);
    // No land type counts as a crop field here (the sample's "field0" type
    // would keep trees off its cells), so that every place shows.
    for (int32_t& flag : FieldFlag) flag = 0;
    Over(22.0f, 19.0f, 300.0f);
    Frame();
    ASSERT_EQ(land.FirstDrawnLevel, 0);
    // Where the ring's trees stand on the screen.
    std::vector<std::pair<int, int>> trees;
    land.SelectLevel(0);
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            const AutoObjectCell& cell = AutoObjectCells[r * kAutoRingSide + c];
            for (int i = 0; i < cell.count; ++i) {
                const TAutoObject& tree = AutoObjects[cell.first + i];
                Vec3f ground, normal;
                CellGroundPoint(land.Sel.Vert(c + 1, r), land.Sel.Vert(c, r), land.Sel.Vert(c + 1, r + 1),
                                land.Sel.Vert(c, r + 1), tree.position & 63, (tree.position >> 6) & 63, &ground,
                                &normal);
                ground.z += 0.4f * ClassicTreeSizeOf(tree).height;
                int x = 0, y = 0;
                if (ScreenOf(ground, kWidth, kHeight, &x, &y)) trees.emplace_back(x, y);
            }
        }
    }
    ASSERT_FALSE(trees.empty());
    auto magenta = [](const Rgba& p) { return p.r > 2 * p.g + 20 && p.b > 2 * p.g + 20; };
    int shown = 0, astray = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!magenta(PixelAt(x, y, kWidth))) continue;
            ++shown;
            bool near = false;
            for (const auto& t : trees) near |= std::abs(t.first - x) <= 4 && std::abs(t.second - y) <= 4;
            if (!near) ++astray;
        }
    }
    EXPECT_GT(shown, 0) << "the tree texture shows";
    EXPECT_EQ(astray, 0) << "only around the placed trees";

    // Without the Forest state the ring stays unused and nothing is drawn.
    RenderManager.sliderForest->current = 1;
    LandGridForce = 1;
    Frame();
    int left = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) left += magenta(PixelAt(x, y, kWidth)) ? 1 : 0;
    }
    EXPECT_EQ(left, 0);
}

// Under per-pixel shading the first pass draws the auto-placed trees too,
// right after the sky; otherwise only the second pass does.
TEST_F(SampleFrame, UnderPerPixelShadingTheFirstPassDrawsTheAutoTrees) {
    AutoPatterns.builtFor = -1;
    CrtSrand(1);
    land.TexTree0 = Plain(255, 0, 255);
    for (int32_t& flag : FieldFlag) flag = 0;
    auto magenta = [](const Rgba& p) { return p.r > 2 * p.g + 20 && p.b > 2 * p.g + 20; };
    struct Case {
        int shading;
        bool trees;
    } cases[] = {{3, true}, {1, false}};
    const float view[6] = {0.0f, -0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    for (const Case& c : cases) {
        RenderManager.sliderLandShading->current = c.shading;
        LandGridForce = 1;
        Over(22.0f, 19.0f, 300.0f);
        land.PreRender(300.0f, 1, view);
        land.PreRender(300.0f, 0, view);  // the light map lights the trees' points
        ASSERT_EQ(land.PerPixelShading, c.shading == 3 ? 1 : 0);
        ASSERT_EQ(land.FirstDrawnLevel, 0);
        BeginClassicFrame();
        land.RenderLand0Classic();
        int shown = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) shown += magenta(PixelAt(x, y, kWidth)) ? 1 : 0;
        }
        EXPECT_EQ(shown > 0, c.trees) << "shading " << c.shading;
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
