// The frame's set-up: visibility from FogHaze, the first drawn level and the
// detail passes from the eye's height, shading against the depth buffer,
// the light levels (winter on the classic path), the sky cycle a full frame
// completes; and per point the light byte (flat ground, slopes, the light
// map, cloud shadow and point lights) and the fog byte.
#include "land/LandState.h"
#include "land/light/LandClouds.h"
#include "land/light/LightLevels.h"
#include "land/light/LightMap.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include "LandLayers.h"
#include "PassFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using landtest::PassTest;

// Runs PreRenderLand over flat ground at height 0 and reads back what the frame left in land and
// in the globals. A case sets its sliders and globals first and calls FrameAt last, because the
// frame derives its settings when it runs.
class Frame : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        landtest::SetFlatMap(64, 64, 0);
        Camera.uniformScale = 0.5f;
        Camera.uniformOffset = 0.0f;
    }
    // The eye at height z above flat ground at 0, the level-of-detail height
    // then z exactly (scale 0.5 x 2).
    void FrameAt(float z, int full = 1) {
        Camera.positionF.SetXYZ(3000.0f, 3000.0f, z);
        Camera.uniformScale = 0.5f;
        Camera.uniformOffset = 0.0f;
        land.PreRenderLand(full);
    }
};

// The expected distances follow 1000 x 3^(0.75 x state): state 2 gives 1000 x 3^1.5, about 5196,
// and state 4 gives 27000. ViewFar stops at 21000 there, while the fog layer's d[1] keeps the
// uncapped 1 / 27000.
TEST_F(Frame, VisibilityFromFogHaze) {
    struct Case {
        int state;
        float viewFar, d1;
    } cases[] = {{0, 1000.0f, 1.0f / 1000.0f}, {4, 21000.0f, 1.0f / 27000.0f}, {2, 1000.0f * std::pow(3.0f, 1.5f), 0}};
    for (const Case& c : cases) {
        SetSlider(RenderManager.sliderFogHaze, c.state);
        FrameAt(500.0f);
        EXPECT_FLOAT_EQ(land.ViewFar, c.viewFar) << c.state;
        // A d1 of 0 in the table marks a case whose fog density is not compared.
        if (c.d1 > 0) {
            EXPECT_FLOAT_EQ(FogLayerTable.d[1], c.d1) << c.state;
        }
    }
}

TEST_F(Frame, DynamicFogBelowTheFogLayer) {
    land.Light.Haze = 1.0f;
    FrameAt(10.0f);
    // Here f is the eye's place between the layer's bottom h[0] and top h[1], read after the frame
    // so that the expectation uses the layer the frame worked with. The alpha falls from 0.5 at
    // the bottom to 0 at the top.
    const float f = (10.0f - FogLayerTable.h[0]) / (FogLayerTable.h[1] - FogLayerTable.h[0]);
    EXPECT_FLOAT_EQ(DynamicFogAlpha, (1.0f - f) * 0.5f);
    FrameAt(5000.0f);
    EXPECT_EQ(DynamicFogAlpha, 0.0f) << "above the layer";
    MapTemperature = -5;
    // Back at 10 m, where the first frame had fog, so that the zero comes from the temperature and
    // not from the height.
    FrameAt(10.0f);
    EXPECT_EQ(DynamicFogAlpha, 0.0f) << "no haze in winter";
}

// The first level's limits are exclusive: H = 2500 still draws from level 0 and 2500.5 from level
// 1. With the details slider at 0 there are no detail or water passes at any height tried, yet the
// forest level stays 1.
TEST_F(Frame, FirstLevelAndPassesFromTheEyesHeight) {
    struct Case {
        float H;
        int geom, details, tl;
        int first, detail, water, forest, low;
    } cases[] = {
        {2500.0f, 2, 0, 0, 0, 0, 0, 1, 0},
        {2500.5f, 2, 0, 0, 1, 0, 0, 1, 0},
        {7500.0f, 2, 0, 0, 1, 0, 0, 1, 0},
        {7501.0f, 2, 0, 0, 2, 0, 0, 1, 0},
        {250001.0f, 2, 0, 0, 3, 0, 0, 1, 0},
        {50.0f, 2, 2, 0, 0, 2, 2, 2, 1},
        {80.0f, 2, 2, 0, 0, 1, 2, 2, 1},      // above 75: one detail pass
        {300.0f, 2, 2, 0, 0, 1, 1, 1, 1},     // above 250: one water pass; forest lowered above 100
        {1200.0f, 2, 2, 0, 0, 0, 1, 1, 0},    // above 1000: no detail pass
        {2600.0f, 2, 2, 0, 1, 0, 0, 1, 0},
        {800.0f, 2, 2, 1, 0, 1, 1, 2, 0},     // vertex buffers: 750 and 3000; forest from 1500
        {3100.0f, 2, 2, 1, 1, 0, 0, 1, 0},
        {1000.0f, 1, 2, 0, 1, 0, 0, 1, 0},    // Middle geometry: H = 4 x 1000
        {1000.0f, 0, 1, 0, 2, 0, 0, 1, 0},    // Min geometry: H = 8 x 1000
    };
    for (const Case& c : cases) {
        LandTLMode = c.tl;
        SetSlider(RenderManager.sliderLandGeom, c.geom);
        SetSlider(RenderManager.sliderLandDetails, c.details);
        FrameAt(c.H);
        // The level counts opposite to the slider: slider 2 gives level 0, slider 0 gives level 2.
        EXPECT_EQ(land.GeomLevel, 2 - c.geom);
        EXPECT_EQ(land.FirstDrawnLevel, c.first) << c.H;
        EXPECT_EQ(land.DetailPasses, c.detail) << c.H << " tl " << c.tl;
        EXPECT_EQ(land.WaterNoisePasses, c.water) << c.H;
        EXPECT_EQ(land.ForestLevel, c.forest) << c.H;
        EXPECT_EQ(land.LowAltitude, c.low) << c.H;
        // The radius stays the same over all cases, so neither height, sliders nor path may move
        // it.
        EXPECT_EQ(land.DetailRadius[1], 93.75f);
    }
    // LandTLMode is a global, so the classic path is put back for what runs next.
    LandTLMode = 0;
}

// State 3 needs the deeper depth buffer: with 24 bits it turns on per-pixel shading and drops the
// vertex shading level to 0, with 16 bits it falls back to level 2. State 7 ends up like state 3.
// A lightByte of -1 means the byte is not compared.
TEST_F(Frame, ShadingAgainstTheDepthBuffer) {
    struct Case {
        int state, depthBits, level, perPixel, lightByte;
    } cases[] = {
        {3, 16, 2, 0, -1}, {3, 24, 0, 1, 255}, {2, 24, 2, 0, -1}, {0, 24, 0, 0, -1}, {7, 24, 0, 1, 255},
    };
    for (const Case& c : cases) {
        SetSlider(RenderManager.sliderLandShading, c.state);
        RenderManager.depthBits = c.depthBits;
        FrameAt(500.0f);
        EXPECT_EQ(land.ShadingLevel, c.level) << c.state << " " << c.depthBits;
        EXPECT_EQ(land.PerPixelShading, c.perPixel);
        EXPECT_EQ(land.PerPixelShadingCopy, c.perPixel);
        if (c.lightByte >= 0) {
            EXPECT_EQ(LandDraw.LandLightByte, c.lightByte) << "the light map carries the light";
        }
    }
}

// Ambient is 0.5 x 0.4 = 0.2 and direct 0.8 x 0.6 = 0.48. Flat ground adds the direct part times
// the sun's height, 0.2 + 0.8 x 0.48 = 0.584; the half level adds half of it, 0.44. Winter moves
// 0.192 from direct to ambient, so their sum stays 0.68.
TEST_F(Frame, LightLevelsAndWinter) {
    SetLightMaterials(0.5f, 0.8f, 0.6f);
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    land.ComputeLightLevels();
    EXPECT_FLOAT_EQ(LandAmbient, 0.2f);
    EXPECT_FLOAT_EQ(LandDirect, 0.48f);
    EXPECT_FLOAT_EQ(land.LandLightLevel, 0.2f + 0.8f * 0.48f);
    EXPECT_FLOAT_EQ(land.LandLightLevelHalf, 0.24f + 0.2f);
    EXPECT_EQ(LandDraw.LandLightByte, ColorToByte(0.2f + 0.8f * 0.48f));
    EXPECT_FLOAT_EQ(CloudShadowDiffuse255, 0.6f / 255.0f);
    EXPECT_FLOAT_EQ(LandLightDiffuse255, 0.8f / 255.0f);
    EXPECT_FLOAT_EQ(LandLightDir.z, -0.8f);

    MapTemperature = -10;
    land.ComputeLightLevels();
    EXPECT_FLOAT_EQ(LandAmbient, 0.2f + 0.4f * 0.48f) << "winter: 40 % of the direct light scattered";
    EXPECT_FLOAT_EQ(LandDirect, 0.6f * 0.48f);
    LandTLMode = 1;
    land.ComputeLightLevels();
    EXPECT_FLOAT_EQ(LandAmbient, 0.2f) << "not on the vertex-buffer path";
    LandTLMode = 0;

    // The sun's z is now -0.8. Without a clamp the direct part would pull the level down to 0.2 -
    // 0.384, below zero.
    SetSun(0.0f, 0.6f, -0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    MapTemperature = 15;
    land.ComputeLightLevels();
    EXPECT_FLOAT_EQ(land.LandLightLevel, 0.2f) << "the sun below the horizon: ambient only";
}

TEST_F(Frame, AFullFrameCompletesTheSkyCycleAndForcesTheLightMap) {
    land.Light.FogMap.Size = 16;
    // The first three numbers are the direction to the sun, the last three the direction to the
    // moon.
    const float view[6] = {0.0f, 0.6f, 0.8f, 0.0f, 0.0f, -1.0f};
    Camera.positionF.SetXYZ(3000.0f, 3000.0f, 400.0f);
    // Cleared first, so that the 1 expected below can only have been set by this PreRender.
    LandGridForce = 0;
    land.PreRender(300.0f, 1, view);
    EXPECT_EQ(land.Light.IsCubeUpdated(), 1);
    EXPECT_EQ(land.Light.FogMap.Force, 0);
    EXPECT_EQ(land.Light.SkyTexturesChanged, 1);
    EXPECT_EQ(LandGridForce, 1) << "the sky changed: the grids rebuild";
    EXPECT_EQ(LightMapForce, 1) << "the light map is forced, and computed next frame";
    EXPECT_FLOAT_EQ(land.Light.SunDir.z, 0.8f);
    EXPECT_FLOAT_EQ(land.Light.MoonDir.z, -1.0f);

    land.Light.SkyTexturesChanged = 0;
    land.PreRender(300.0f, 0, view);
    EXPECT_EQ(land.Light.IsCubeUpdated(), 0) << "one step of the next cycle";
    // Takes back the single step of the unfinished cycle and drops the forced light map, so that
    // neither carries over.
    land.Light.FogMap.Face = land.Light.FogMap.Row = 0;
    LightMapForce = 0;
}

// The light bytes of points, on a selected level whose words the case sets.
class VertexLights : public PassTest {
protected:
    // The order matters: the grids are built around the eye, the light levels come from the
    // materials, and only then is a level selected. The eye stands over map pixel (30, 30), so
    // level 0 starts at 30 - 18 = 12 and its point (c, r) lies on pixel (12 + c, 12 + r).
    void SetUp() override {
        PassTest::SetUp();
        SetLightMaterials(0.5f, 0.8f, 0.6f);
        std::vector<uint8_t> codes(64 * 64);
        // Flat at code 50 west of column 30, a slope of 8 m per pixel east of
        // it (codes 128.. are 8 m apart).
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 64; ++c) codes[r * 64 + c] = static_cast<uint8_t>(c < 30 ? 50 : 128 + (c - 30));
        }
        landtest::SetHeightCodes(64, 64, codes);
        land.LandEyePos.SetXYZ(30.0f * 200.0f, 33.0f * 200.0f, 300.0f);
        land.BuildLevelGrids();
        land.ComputeLightLevels();
        land.SelectLevel(0);
        // VertexLight keeps its result in bits 16 to 23 of the point's word. Zeroing the words
        // empties that cache, so the first call for each point computes.
        for (int& w : land.LevelWords[0][0]) w = 0;
    }
    void TearDown() override {
        // LandClouds is a global table in which a case may replace a function; the real services
        // go back before the base class tears down.
        LandClouds = CloudLayerServices;
        PassTest::TearDown();
    }
};

TEST_F(VertexLights, FlatGroundTakesTheLevelAndSlopesFaceTheSun) {
    land.ShadingLevel = 1;
    // Point (5, 18) lies at pixel column 17: flat.
    EXPECT_EQ(land.VertexLight(5, 18), ColorToByte(land.LandLightLevel));
    // Point (25, 18) at column 37: heights 8 m apart each way.
    const float ge = 16.0f, gs = 0.0f, D = 400.0f;
    Vec3f N{-ge, gs, D};
    N.Normalize();
    const float s = N.Dot(SunState.toSun);
    EXPECT_EQ(land.VertexLight(25, 18), ColorToByte(s > 0 ? LandAmbient + s * LandDirect : LandAmbient));
    EXPECT_EQ((land.Sel.Word(25, 18) >> 16) & 0xFF, ColorToByte(LandAmbient + s * LandDirect)) << "cached";
    // Plants a value the lighting would not give here, to show that the word is read before
    // anything is computed.
    land.Sel.Word(25, 18) = 7 << 16;
    EXPECT_EQ(land.VertexLight(25, 18), 7) << "a cached byte stands";
}

// Point 0 has no western neighbour in the grid, so its slope must reach map column 11: 60 there
// against 50 in column 13 gives the 10 in the normal. Point 1 looks at columns 12 and 14, both 50,
// and stays flat.
TEST_F(VertexLights, TheFirstColumnMirrorsIntoTheTerrain) {
    // Level 0's first column lies at map column 12; the terrain west of it
    // (column 11) stands 10 m higher.
    for (int r = 0; r < 64; ++r) *land.HeightMap.At(11, r) = 60;
    // The eye has not moved since SetUp, so the rebuild is forced to bring in the changed heights.
    LandGridForce = 1;
    land.BuildLevelGrids();
    land.SelectLevel(0);
    for (int& w : land.LevelWords[0][0]) w = 0;
    land.ShadingLevel = 1;
    Vec3f N{10.0f, 0.0f, 400.0f};
    N.Normalize();
    const float s = N.Dot(SunState.toSun);
    EXPECT_EQ(land.VertexLight(0, 18), ColorToByte(s > 0 ? LandAmbient + s * LandDirect : LandAmbient));
    EXPECT_EQ(land.VertexLight(1, 18), ColorToByte(land.LandLightLevel)) << "inside the grid: flat";
}

// With no ambient or direct light the computed byte would be 0, which in the point's word stands
// for not yet computed; the result is therefore raised to 1.
TEST_F(VertexLights, NeverZero) {
    SetSun(0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    land.ComputeLightLevels();
    land.ShadingLevel = 1;
    EXPECT_EQ(land.VertexLight(5, 18), 1);
    EXPECT_EQ(land.VertexLight(25, 18), 1);
}

int cloudWord = 0;
int CloudWord(const Vec3f&) { return cloudWord; }

TEST_F(VertexLights, CloudShadowAndPointLightsFromTheSecondShadingLevel) {
    LandClouds.lightAndCloudShadowAt = CloudWord;
    cloudWord = 100 | 50 << 8;
    land.ShadingLevel = 2;
    const float level = land.LandLightLevel;
    // Shadow 100 takes 100 x 0.6 / 255, about 24 %, off the level; light 50 then adds 50 x 0.8 /
    // 255, about 0.157, which the shadow does not dim.
    const float value = level * (1.0f - 100.0f * 0.6f / 255.0f) + 50.0f * 0.8f / 255.0f;
    EXPECT_EQ(land.VertexLight(5, 18), ColorToByte(value));
    land.ShadingLevel = 1;
    // A different point from the one above, since (5, 18) already holds its cached byte and would
    // return that.
    EXPECT_EQ(land.VertexLight(6, 18), ColorToByte(level)) << "level 1: no clouds";
}

TEST_F(VertexLights, ThePerPixelLightMapDoubled) {
    land.PerPixelShading = 1;
    // The map pixel that falls on texel (256, 256), the middle of the 512-wide map; each pixel
    // spans two texels, so the next point reads two texels further on.
    LightMap.LightMapX = 32;
    LightMap.LightMapY = 32;
    // Point (5, 18) of level 0: map pixel (12 + 5, 12 + 18) = (17, 30);
    // texel (2 (17 - 32) + 256, 2 (30 - 32) + 256).
    LightMap.map[252 * 512 + 226] = 100;
    LightMap.map[252 * 512 + 228] = 200;
    EXPECT_EQ(land.VertexLight(5, 18), 200);
    EXPECT_EQ(land.VertexLight(6, 18), 255) << "doubled, at most 255";
    land.PerPixelShading = 0;
}

TEST_F(VertexLights, FogBytesAndTheirReuse) {
    RenderManager.fogEnabled = 1;
    land.SetViewParams(2000.0f, 1.0f);
    land.LandEyePos.z = 3000.0f;
    int32_t* words = land.LevelWords[0][0];
    // One cell alone is left drawn, so fog is expected just at its four corners: k, k + 1, k + 36
    // and k + 37. The byte sits in the top 8 bits of each fog word.
    for (int k = 0; k < kLevelCells; ++k) words[k] = static_cast<int32_t>(kVertexNotDrawn);
    words[18 * 36 + 5] = 0;
    land.LevelVertexFog(0);
    const uint32_t* fog = land.LevelFog[0][0];
    for (int k : {18 * 36 + 5, 18 * 36 + 6, 19 * 36 + 5, 19 * 36 + 6}) {
        EXPECT_EQ(fog[k], static_cast<uint32_t>(ColorToByte(land.FogAlpha(land.LevelVerts[0][k]))) << 24) << k;
    }
    // Guards the comparison above, which would also hold if every byte were 0.
    EXPECT_NE(fog[18 * 36 + 5] >> 24, 0u) << "the case must see fog";

    // The next frame reuses the near fog: last frame's bytes, colours dropped.
    land.LevelFog[0][0][18 * 36 + 5] |= 0x123456;
    land.FogReuseNear = 1;
    // FrameParity picks which of the two sets of words and fog is written; the other set still
    // holds the last frame. The new set needs its own drawn flags before the call.
    land.FrameParity = 1;
    int32_t* next = land.LevelWords[1][0];
    for (int k = 0; k < kLevelCells; ++k) next[k] = static_cast<int32_t>(kVertexNotDrawn);
    next[18 * 36 + 5] = 0;
    land.LandEyePos.z = 10.0f;  // would change the bytes if they were computed
    land.LevelVertexFog(0);
    EXPECT_EQ(land.LevelFog[1][0][18 * 36 + 5], fog[18 * 36 + 5] & 0xFF000000u);
    RenderManager.fogEnabled = 0;
}

}  // namespace
