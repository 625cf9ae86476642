// The landscape object as constructed: height codes, constants, view
// distances and fog layers, pixel conversions and the light state's start.
#include "land/map/Landscape.h"

#include "land/LandState.h"

#include "foundation/objects/GObj.h"

#include "DeathTests.h"
#include "LandLayers.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using landtest::LandTest;

TEST(HeightCode, SevenSegmentsUpTo4032) {
    const int cases[][2] = {{0, 0},     {63, 63},     {64, 64},     {95, 126},    {96, 128},
                            {127, 252}, {128, 256},   {159, 504},   {160, 512},   {191, 1008},
                            {192, 1024}, {223, 2016}, {224, 2048},  {255, 4032}};
    for (const auto& c : cases) {
        EXPECT_EQ(TLandscape::HeightCode(c[0]), c[1]) << "code " << c[0];
        EXPECT_EQ(Landscape.HeightTable[c[0]], static_cast<float>(c[1])) << "code " << c[0];
        EXPECT_EQ(Landscape.HeightTableInt[c[0]], c[1]) << "code " << c[0];
    }
    for (int v = 1; v < 256; ++v) EXPECT_GT(Landscape.HeightTable[v], Landscape.HeightTable[v - 1]) << v;
}

// The landscape is a global object: the links it still holds when the
// process ends (its light map's material, one that the last map left) go
// with its destructor, after the engine's own statics. The objects leave
// the handle table then; with the table's storage given back to the system
// (mapped memory, as a table of thousands of handles is), a table destroyed
// before them would fault. The statement runs in a process started afresh:
// in a forked one the GL library's exit handlers would join threads that
// only this process has.
TEST(LandscapeAtTheEnd, LinksHeldWhenTheProcessEndsAreReleased) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UX7_EXPECT_EXIT(
        {
            mallopt(M_MMAP_THRESHOLD, 64 * 1024);
            std::vector<GObj*> many;
            for (int i = 0; i < 9000; ++i) many.push_back(new GObj);
            for (GObj* object : many) object->Release();
            auto* material = new GObj;
            Landscape.LandLightMat.Assign(material);
            material->Release();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(LandTest, ConstructedConstants) {
    EXPECT_EQ(land.PixelSize, 200.0f);
    EXPECT_EQ(land.InvPixelSize, 0.005f);
    EXPECT_FLOAT_EQ(land.WoodPhase[0], 0.015625f);
    EXPECT_FLOAT_EQ(land.WoodPhase[7], 0.015625f + 7 * 0.12109375f);
    EXPECT_EQ(land.TexRamp[128], 0.5f);
    EXPECT_FLOAT_EQ(land.LevelInvCellSize[3], 1.0f / 1600.0f);
    EXPECT_EQ(land.GridRecords[255][2], 1.0f) << "angle 0: cosine 1";
    EXPECT_EQ(land.GridRecords[255][3], 0.0f) << "not cached";
    EXPECT_EQ(land.GridRecords[0][0], 0.0f);
    EXPECT_EQ(LastHeightLevel, -1);
    EXPECT_EQ(land.SizeXpix(), 0) << "no map before a load";
}

TEST_F(LandTest, ViewParamsAndFogLayers) {
    // Constructed: visibility 100000, density 0.
    EXPECT_EQ(land.ViewNear, 400.0f);
    EXPECT_EQ(land.ViewFar, 21000.0f);
    EXPECT_EQ(land.ViewFarFog, 22600.0f);
    EXPECT_EQ(FogLayerTable.h[1], 300.0f) << "0.3 x 4032 + 50 capped at 300";
    EXPECT_FLOAT_EQ(FogLayerTable.d[1], 1.0f / 30000.0f);
    EXPECT_FLOAT_EQ(FogLayerTable.d[0], FogLayerTable.d[1]);

    struct Case {
        float visibility, density;
        float far, d0, d1;
    } cases[] = {
        {100.0f, 0.0f, 400.0f, 1.0f / 400.0f, 1.0f / 400.0f},
        {100.0f, 1.0f, 400.0f, 1.0f / 400.0f, 1.0f / 400.0f},  // d1 above 0.0025 stays
        {5000.0f, 1.0f, 5000.0f, 0.0025f, 1.0f / 5000.0f},
        {5000.0f, 0.5f, 5000.0f, 0.0002f + 0.5f * (0.0025f - 0.0002f), 0.0002f},
        {5000.0f, 7.0f, 5000.0f, 0.0025f, 0.0002f},  // density clamped to 1
        {25000.0f, 0.0f, 21000.0f, 1.0f / 25000.0f, 1.0f / 25000.0f},
    };
    for (const Case& c : cases) {
        land.SetViewParams(c.visibility, c.density);
        EXPECT_EQ(land.ViewFar, c.far) << c.visibility;
        EXPECT_FLOAT_EQ(FogLayerTable.d[0], c.d0) << c.visibility << " " << c.density;
        EXPECT_FLOAT_EQ(FogLayerTable.d[1], c.d1) << c.visibility;
        EXPECT_EQ(FogLayerTable.d[2], 0.0f);
        // The segments meet the densities at their heights.
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(FogLayerTable.slope[k] * FogLayerTable.h[k] + FogLayerTable.offset[k], FogLayerTable.d[k]);
            EXPECT_NEAR(FogLayerTable.slope[k] * FogLayerTable.h[k + 1] + FogLayerTable.offset[k],
                        FogLayerTable.d[k + 1], 2e-8f);
        }
    }
    // The layer height follows the map's heights: 50 + 0.3 x 100 = 80.
    land.HeightMin = 0.0f;
    land.HeightMax = 100.0f;
    LandTLMode = 1;
    land.SetViewParams(3000.0f, 0.0f);
    EXPECT_FLOAT_EQ(FogLayerTable.h[1], 80.0f);
    EXPECT_EQ(land.ViewFarFog, 30000.0f);
}

TEST_F(LandTest, PixelsToWorldAndTypesAtPixels) {
    landtest::SetFlatMap(8, 6, 0);
    EXPECT_EQ(land.PixelToWorldX(3.0f), 600.0f);
    EXPECT_EQ(land.PixelToWorldY(0.0f), 1000.0f) << "row 0 is the northern edge";
    EXPECT_EQ(land.PixelToWorldY(5.0f), 0.0f);
    std::vector<uint8_t> types(48);
    for (int i = 0; i < 48; ++i) types[i] = static_cast<uint8_t>(i);
    landtest::SetTypes(8, 6, types);
    EXPECT_EQ(land.TypeAtPixel(3, 2, 0), 19);
    EXPECT_EQ(land.TypeAtPixel(-5, 2, 0), 16) << "clamped into the map";
    EXPECT_EQ(land.TypeAtPixel(9, 9, 0), 47);
    EXPECT_EQ(land.TypeAtPixel(-5, 2, 1), 0) << "outside the layer without clamping";
    // A type map smaller than the height map (a partly loaded map) is read
    // only where it has pixels.
    landtest::SetTypes(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(land.TypeAtPixel(7, 5, 0), 0);
}

TEST_F(LandTest, UnloadKeepsTheLayersAndForgetsTheName) {
    landtest::SetFlatMap(8, 8, 40);
    std::snprintf(land.MapName, sizeof land.MapName, "%s", "Test/load.ini");
    LandLoaded = 1;
    land.UnloadMap();
    EXPECT_EQ(LandLoaded, 0);
    EXPECT_EQ(LandRebuildPending, 1);
    EXPECT_STREQ(land.MapName, "\x01");
    LandTLMode = 1;
    EXPECT_EQ(land.HeightAt(700.0f, 700.0f), 40.0f) << "the last map's layers still answer";
}

TEST(LandLight, ConstructedState) {
    // A light of its own: the landscape's is changed and put back by other cases.
    const auto made = std::make_unique<TLandLight>();
    const TLandLight& light = *made;
    EXPECT_EQ(light.Astronomic[3], 12.0f);
    EXPECT_EQ(light.AverageFogColor[1], 0.5f);
    EXPECT_EQ(light.FogMap.Size, 256);
    EXPECT_EQ(light.FogMap.FrontTex[6], 0);
    EXPECT_EQ(light.ColorTriples[0].z, 230.0f);
    EXPECT_EQ(light.ColorTriples[3].y, 8.0f);
    const float n = std::sqrt(0.01f + 1.0f + 0.25f);
    EXPECT_FLOAT_EQ(light.LightDir.x, -0.1f / n);
    EXPECT_FLOAT_EQ(light.LightDir.z, 0.5f / n);
    // The first star directions come from the fixed pairs (p, 1, q).
    const float m = std::sqrt(0.09f * 0.09f + 1.0f + 0.98f * 0.98f);
    EXPECT_FLOAT_EQ(light.StarDirs[1].x, -0.09f / m);
    EXPECT_FLOAT_EQ(light.StarDirs[1].y, 1.0f / m);
    for (int i = 0; i < TLandLight::kStars; ++i) {
        const Vec3f& s = light.StarDirs[i];
        EXPECT_NEAR(s.LengthSq(), 1.0f, 1e-5f) << i;
        if (i >= TLandLight::kStarPairs) {
            EXPECT_GE(s.z, 0.0f) << "0.5 r3 is never negative";
        }
    }
}

}  // namespace
