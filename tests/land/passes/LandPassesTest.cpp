// The classic land passes through the call recorder: far tiles and their
// coordinates, land types by transition masks (records, priority, atlas
// windows) and by corner blending, the detail masks, shore layers (distance
// alpha, waves), the shore relief and the noise layers.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "PassFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using landtest::PassTest;

std::string Bind(int texture) {
    char text[48];
    std::snprintf(text, sizeof text, "BindTexture(0xDE1, 0x%X)", texture);
    return text;
}

std::string Alpha(const std::string& colour) { return colour.substr(colour.rfind(", ") + 2); }

class Passes : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        RenderFlags = kRfARBMultitextureExt | kRfTexEnvCombineExt;
        landtest::SetFlatMap(64, 64, 10);
        types.assign(64 * 64, 0);
        for (int m = 0; m < 32; ++m) {
            land.FieldTex[m] = 100 + m;
            land.FieldScale[m] = 1.0f;
        }
        land.TexPatterns = 90;
        land.TexPatternsWide = 91;
        land.TileTexWater = -5;
        land.TileTexLand = -6;
        for (int& d : land.DetailIndex) d = 0;
        std::memset(land.LevelFog, 0, sizeof land.LevelFog);
        // The eye over pixel (20, 20): level L starts at 20 - 18 x 2^L.
        land.LandEyePos.SetXYZ(20.0f * 200.0f, 43.0f * 200.0f, 300.0f);
    }
    void Types() {
        landtest::SetTypes(64, 64, types);
        GridsWithEveryCellDrawn();
    }
    // Only the cells of one row and a few columns drawn on level L.
    void OnlyCells(int L, int row, int first, int last) {
        for (int k = 0; k < kLevelCells; ++k) {
            const int c = k % 36, r = k / 36;
            const bool drawn = r == row && c >= first && c <= last;
            land.LevelWords[0][L][k] = k | (drawn ? 0 : static_cast<int32_t>(kVertexNotDrawn));
        }
    }
    void Type(int x, int y, int code) { types[y * 64 + x] = static_cast<uint8_t>(code); }
    static int Strips(const GLRecorder& r) { return r.Count("Begin(0x5)"); }
    std::vector<uint8_t> types;
};

TEST_F(Passes, ASingleTypeCellDrawsOnlyInTheBaseLayer) {
    Types();
    OnlyCells(0, 18, 18, 18);
    GLRecorder recorder;
    land.RenderTypesMulti(0);
    EXPECT_EQ(Strips(recorder), 1);
    EXPECT_EQ(recorder.Count("glActiveTextureARB(0x84C1)"), 0) << "no mask layer";
}

TEST_F(Passes, TransitionMasksByPriority) {
    // Cell (18, 18) of level 1 covers pixels 20..22 x 20..22: Mount (8,
    // priority 192) in its first row, LowLand (0, 64) elsewhere, and one
    // Water pixel (28, priority 0).
    for (int i = 0; i < 3; ++i) Type(20 + i, 20, 8);
    Type(22, 22, 28);
    Types();
    OnlyCells(1, 18, 18, 18);
    GLRecorder recorder;
    land.RenderTypesMulti(1);
    EXPECT_EQ(recorder.Named("BindTexture")[0], Bind(100 + 28)) << "the base: the lowest priority";
    EXPECT_EQ(Strips(recorder), 3) << "base, then LowLand, then Mount";
    const std::vector<std::string> binds = recorder.Named("BindTexture");
    EXPECT_NE(std::find(binds.begin(), binds.end(), Bind(90)), binds.end()) << "the mask atlas on unit 1";
    EXPECT_NE(std::find(binds.begin(), binds.end(), Bind(100 + 0)), binds.end());
    EXPECT_EQ(binds.back(), Bind(100 + 8)) << "Mount last";
    // Mount's mask: bits 0, 1, 2 (row 0) = 7: its window starts at texel
    // (4 x 7 + 0.5, 0.5) of the 128 x 64 atlas.
    const std::vector<std::string> units = recorder.Named("glMultiTexCoord2fARB");
    char expected[96];
    std::snprintf(expected, sizeof expected, "glMultiTexCoord2fARB(0x84C1, %g, %g)", 28.5 / 128.0, 0.5 / 64.0);
    EXPECT_EQ(units[units.size() - 8 + 1], expected) << "Mount's first corner on unit 1";
    EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0xD1C, 2)"), 1) << "alpha scale 2 on unit 1";
}

TEST_F(Passes, WideMasksAreDrawnByQuarters) {
    // Level 2: a 5 x 5 block with one Mount pixel in its centre (bit 12):
    // all four quarters see it.
    Type(20 + 2, 20 + 2, 8);
    Types();
    OnlyCells(2, 18, 18, 18);
    land.LevelWords[0][2][18 * 36 + 18] = 18 * 36 + 18;
    // Level 2's cell (18, 18) starts at pixel 20 - 72 + 72 = 20.
    GLRecorder recorder;
    land.RenderTypesMulti(2);
    EXPECT_EQ(Strips(recorder), 1 + 4) << "the base and four quarters";
    const std::vector<std::string> binds = recorder.Named("BindTexture");
    EXPECT_NE(std::find(binds.begin(), binds.end(), Bind(91)), binds.end()) << "the wide atlas";
}

TEST_F(Passes, OpenWaterIsNeverALandType) {
    Types();
    OnlyCells(0, 18, 18, 20);
    land.LevelWords[0][0][18 * 36 + 19] |= 1 << 29;
    GLRecorder recorder;
    land.RenderTypesMulti(0);
    EXPECT_EQ(Strips(recorder), 2);
    RenderFlags = 0;
    recorder.Clear();
    land.RenderTypesMulti(0);
    EXPECT_EQ(Strips(recorder), 2) << "by corner blending without multitexturing";
}

TEST_F(Passes, CornerBlendingTowardTheNeighbours) {
    // Level 0 point (c, r) lies on pixel (2 + c, 2 + r). Cell (18, 18):
    // itself LowLand; its right neighbour (pixel 21, 20) Mount, the lower
    // one (20, 21) Mount, the lower-right (21, 21) City (16).
    Type(21, 20, 8);
    Type(20, 21, 8);
    Type(21, 21, 16);
    Types();
    OnlyCells(0, 18, 18, 18);
    GLRecorder recorder;
    land.RenderTypeCorners(0, 0);
    // Base, then (a) Mount with the right and lower corners, then (c) City
    // at the lower-right corner; (b) is covered by (a).
    EXPECT_EQ(Strips(recorder), 3);
    EXPECT_EQ(recorder.Named("BindTexture"), (std::vector<std::string>{Bind(100), Bind(108), Bind(116)}));
    const std::vector<std::string> colours = recorder.Named("Color4ubv");
    // Strip order: (c, r), (c, r + 1), (c + 1, r), (c + 1, r + 1).
    EXPECT_EQ(Alpha(colours[4]), "0x0)");
    EXPECT_EQ(Alpha(colours[5]), "0xFF)") << "(c, r + 1) is Mount too";
    EXPECT_EQ(Alpha(colours[6]), "0xFF)");
    EXPECT_EQ(Alpha(colours[7]), "0x0)") << "(c + 1, r + 1) is City";
    EXPECT_EQ(Alpha(colours[11]), "0xFF)");
    EXPECT_EQ(Alpha(colours[8]), "0x0)");
}

TEST_F(Passes, DetailMasksFollowTheDetailTextures) {
    land.DetailTex[0][0] = 70;
    land.DetailTex[0][1] = 71;
    land.DetailTex[1][0] = 72;
    land.DetailIndex[8] = 1;
    Type(21, 20, 8);
    Types();
    OnlyCells(0, 18, 18, 18);
    GLRecorder recorder;
    land.RenderTypeCorners(0, 1);
    EXPECT_EQ(recorder.Named("BindTexture"), (std::vector<std::string>{Bind(70), Bind(72)}));
    EXPECT_EQ(recorder.Count("BlendFunc(0x306, 0x302)"), 1) << "DST_COLOR, SRC_ALPHA";
    const std::vector<std::string> colours = recorder.Named("Color4ubv");
    // Grey mode: alpha 255 gives grey 255 with alpha 128, alpha 0 black.
    EXPECT_EQ(colours[0], "Color4ubv(0xFF, 0xFF, 0xFF, 0x80)");
    EXPECT_EQ(colours[2], "Color4ubv(0x0, 0x0, 0x0, 0xFF)") << "the right neighbour has another detail";
    char text[64];
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", static_cast<double>(land.LevelRampU[0][18] * 32.0f),
                  static_cast<double>(land.LevelRampV[0][18] * 32.0f));
    EXPECT_EQ(recorder.Named("TexCoord2f")[0], text) << "details 32 times a ramp";
    recorder.Clear();
    land.RenderTypeCorners(0, 2);
    EXPECT_EQ(recorder.Named("BindTexture")[0], Bind(71)) << "the sub-details";
    EXPECT_EQ(LandDraw.GreyMode, 0);
    EXPECT_EQ(LandDraw.LandLightByte, 255);
}

TEST_F(Passes, FarTilesAndTheirCoordinates) {
    land.FarTilesX = 3;
    land.FarTilesY = 2;
    land.FarMapW = 300;
    land.FarMapH = 200;
    land.FarTiles.Reset(6);
    land.FarTiles.count = 6;
    for (int k = 0; k < 6; ++k) land.FarTiles[k] = 50 + k;
    Types();
    // Level 3 starts at pixel 20 - 144 = -124: point 28 at 100 (tile 0),
    // point 29 at 108 (tile 1), point 0 at -124 (tile 0, clamped to -9).
    OnlyCells(3, 29, 28, 29);
    land.LevelWords[0][3][0] = 0;
    GLRecorder recorder;
    land.RenderColorMapLevel(3);
    const std::vector<std::string> binds = recorder.Named("BindTexture");
    EXPECT_EQ(binds, (std::vector<std::string>{Bind(50), Bind(53), Bind(54)})) << "the first tile before the walk";
    const std::vector<std::string> coords = recorder.Named("TexCoord2f");
    char text[64];
    // Cell (0, 0): u = (10 - 9) / 128.
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", 1.0 / 128.0, 1.0 / 128.0);
    EXPECT_EQ(coords[0], text);
    // Cell (28, 29): pixel (100, 108) in tile (0, 1): u = (10 + 100) / 128,
    // v = (10 + 0) / 128; its far corner 8 texels on.
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", 110.0 / 128.0, 10.0 / 128.0);
    EXPECT_EQ(coords[4], text);
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", 118.0 / 128.0, 18.0 / 128.0);
    EXPECT_EQ(coords[7], text);
    // Cell (29, 29): pixel 108 starts tile 1.
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", 10.0 / 128.0, 10.0 / 128.0);
    EXPECT_EQ(coords[8], text);

    // Level 2 cells take their ring fade and are skipped where it is 0.
    recorder.Clear();
    OnlyCells(2, 17, 17, 18);
    land.RenderColorMapLevel(2);
    EXPECT_EQ(Strips(recorder), 0) << "the centre of the ring is covered by level 1";
}

TEST_F(Passes, ShoreLayerDistanceAlpha) {
    Types();
    OnlyCells(0, 18, 18, 19);
    land.LevelWords[0][0][18 * 36 + 18] |= 2 << 29;
    land.LevelWords[0][0][18 * 36 + 19] |= 2 << 29;
    land.LevelWords[0][0][19 * 36 + 19] |= 2 << 29;
    land.LevelTileTex[0][18 * 36 + 18] = 7;
    land.LevelTileTex[0][18 * 36 + 19] = 7;
    // The eye 300 m up: N = 6000 m, far beyond these cells: alpha 255 where
    // the corner's own code is 2.
    GLRecorder recorder;
    land.RenderShoreLayer(0, 0, 60, 1, 2u << 29, 1.0f);
    EXPECT_EQ(Strips(recorder), 2);
    const std::vector<std::string> colours = recorder.Named("Color4ubv");
    EXPECT_EQ(Alpha(colours[0]), "0xFF)") << "(18, 18) beach";
    EXPECT_EQ(Alpha(colours[1]), "0x0)") << "(18, 19) inland";
    EXPECT_EQ(Alpha(colours[3]), "0xFF)") << "(19, 19) beach";
    EXPECT_EQ(recorder.Named("BindTexture")[0], Bind(60)) << "the layer's texture on unit 1";
    EXPECT_EQ(Strips(recorder), 2);

    // From far above the cells fade with the square of the distance.
    recorder.Clear();
    land.LandEyePos.z = 10.0f;  // N = 1000 m (5 pixels)
    land.LandEyePos.x += 8000.0f;
    land.RenderShoreLayer(0, 0, 60, 1, 2u << 29, 1.0f);
    const Vec3f& p = land.LevelVerts[0][18 * 36 + 18];
    const float dx = p.x - land.LandEyePos.x, dy = p.y - land.LandEyePos.y;
    const float d2 = 100.0f + dx * dx + dy * dy;
    char text[8];
    std::snprintf(text, sizeof text, "0x%X)", ColorToByte(1000.0f * 1000.0f / d2));
    EXPECT_EQ(Alpha(recorder.Named("Color4ubv")[0]), text);
}

TEST_F(Passes, SurfWavesSkipCellsWithoutTheirCode) {
    Types();
    OnlyCells(0, 18, 18, 19);
    land.LevelWords[0][0][18 * 36 + 18] |= 3 << 29;
    land.LevelWords[0][0][18 * 36 + 19] |= 2 << 29;
    QMX_SetGameTime(4096);
    GLRecorder recorder;
    land.RenderShoreLayer(0, 0, 61, 0, 3u << 29, 1.0f);
    EXPECT_EQ(Strips(recorder), 1) << "the beach cell has no surf corner";
    // A wave value at a corner: (sin((x + y) w + phase) + 1) 0.1 + 0.9 near
    // the eye.
    const Vec3f& p = land.LevelVerts[0][18 * 36 + 18];
    const float w = 6.28318530717958647692f / 1600.0f, phase = 6.28318530717958647692f * 0.5f;
    const float v = (std::sin((p.x + p.y) * w + phase) + 1.0f) * 0.1f + 0.9f;
    const std::string alpha = Alpha(recorder.Named("Color4ubv")[0]);
    const int byte = std::stoi(alpha.substr(2), nullptr, 16);
    EXPECT_NEAR(byte, ColorToByte(v), 2) << "the table sine";

    recorder.Clear();
    land.RenderShoreLayer(0, 0, 61, 0, 3u << 29, 0.004f);
    EXPECT_EQ(Strips(recorder), 0) << "alphas scaled down to at most 1: nothing";
}

// Unit 1 follows the ramp set over each surf cell, its scales four times
// the ramp's step over the tile's and its offsets those of the unscaled
// transform: the two cells that share a corner give that corner one unit-1
// coordinate, so the waves run on across the cell edge.
TEST_F(Passes, SurfUnitOneAgreesAtASharedCorner) {
    Types();
    OnlyCells(0, 18, 18, 19);
    land.LevelWords[0][0][18 * 36 + 18] |= 3 << 29;
    land.LevelWords[0][0][18 * 36 + 19] |= 3 << 29;
    land.LevelTileTex[0][18 * 36 + 18] = 7;
    land.LevelTileTex[0][18 * 36 + 19] = 7;
    QMX_SetGameTime(4096);
    GLRecorder recorder;
    land.RenderShoreLayer(0, 0, 61, 0, 3u << 29, 1.0f);
    ASSERT_EQ(Strips(recorder), 2);
    std::vector<std::pair<float, float>> unit1;
    for (const std::string& t : recorder.Named("glMultiTexCoord2fARB")) {
        unsigned unit = 0;
        float u = 0.0f, v = 0.0f;
        ASSERT_EQ(std::sscanf(t.c_str(), "glMultiTexCoord2fARB(0x%X, %g, %g)", &unit, &u, &v), 3) << t;
        if (unit == 0x84C1) unit1.emplace_back(u, v);
    }
    // Strip order (c, r), (c, r + 1), (c + 1, r), (c + 1, r + 1): corner
    // (19, 18) is the first cell's third point and the second cell's first.
    ASSERT_EQ(unit1.size(), 8u);
    EXPECT_NEAR(unit1[2].first, unit1[4].first, 1e-4f);
    EXPECT_NEAR(unit1[3].first, unit1[5].first, 1e-4f) << "corner (19, 19)";
    EXPECT_NEAR(unit1[2].second, unit1[4].second, 1e-4f);
    // Across a cell the ramp's coordinates run four times as fast.
    const float ramp = land.LevelRampU[0][19] - land.LevelRampU[0][18];
    EXPECT_NEAR(unit1[2].first - unit1[0].first, 4.0f * ramp, 1e-4f);
}

TEST_F(Passes, ShoreReliefShiftsTheUnitsTowardTheSun) {
    Types();
    OnlyCells(0, 18, 18, 18);
    land.LevelWords[0][0][18 * 36 + 18] |= 3 << 29;
    land.LevelTileTex[0][18 * 36 + 18] = 7;
    land.TexWater = 5;
    GLRecorder recorder;
    land.RenderShoreRelief(0, 1);
    EXPECT_EQ(recorder.Count("PushAttrib(0x40000)"), 1);
    EXPECT_EQ(recorder.Count("PopAttrib()"), 1);
    EXPECT_EQ(Alpha(recorder.Named("Color4ubv")[0]), "0x3F)") << "dimmed";
    // The sun lies south (toSun (0, -0.6, 0.8)): unit 0 shifted by
    // (0, +0.0088125), unit 1 by (0, -0.0088125).
    const std::vector<std::string> units = recorder.Named("glMultiTexCoord2fARB");
    const float u = land.LevelWoodU[0][18], v = land.LevelWoodV[0][18];
    char text[96];
    std::snprintf(text, sizeof text, "glMultiTexCoord2fARB(0x84C0, %g, %g)", static_cast<double>(u),
                  static_cast<double>(v + 0.0088125f));
    EXPECT_EQ(units[0], text);
    std::snprintf(text, sizeof text, "glMultiTexCoord2fARB(0x84C1, %g, %g)", static_cast<double>(u),
                  static_cast<double>(v - 0.0088125f));
    EXPECT_EQ(units[1], text);
    RenderFlags = kRfARBMultitextureExt;
    recorder.Clear();
    land.RenderShoreRelief(0, 0);
    EXPECT_EQ(Strips(recorder), 0) << "needs the combiners";
}

TEST_F(Passes, NoiseLayers) {
    Types();
    Camera.uniformScale = 0.001f;  // every cell within reach
    Camera.uniformOffset = 0.0f;
    land.TexShadeNoise = 30;
    land.SelectLevel(0);
    GLRecorder recorder;
    land.RenderNoiseLayer(0, -29);
    EXPECT_TRUE(recorder.calls.empty()) << "no passes";
    land.RenderNoiseLayer(1, -29);
    EXPECT_EQ(Strips(recorder), 34 * 34);
    EXPECT_EQ(recorder.Named("Color4ubv")[0], "Color4ubv(0xFF, 0xFF, 0xFF, 0x7F)");
    recorder.Clear();
    land.RenderNoiseLayer(2, -29);
    EXPECT_EQ(Strips(recorder), 17 * 17 + 34 * 34) << "the inner block on level 0 first";
    EXPECT_EQ(recorder.Named("TexCoord2f")[2], "TexCoord2f(28, 0)");

    // Water: only coded cells, open water with an equal depth test.
    for (int k = 0; k < kLevelCells; ++k) land.LevelWords[0][0][k] = k;
    land.LevelWords[0][0][5 * 36 + 5] |= 1 << 29;
    land.LevelWords[0][0][5 * 36 + 6] |= 2 << 29;
    land.TexWaterNoise = 31;
    recorder.Clear();
    land.RenderNoiseLayer(1, 28);
    EXPECT_EQ(Strips(recorder), 2);
    EXPECT_EQ(recorder.Named("DepthFunc"), (std::vector<std::string>{"DepthFunc(0x201)", "DepthFunc(0x202)",
                                                                      "DepthFunc(0x201)", "DepthFunc(0x203)"}));
}

}  // namespace
