// The landscape's point lights (the strongest at a point, the copy of the
// frame's lights, the drawing's query) and the overlays: light splats, the
// fog overlay's classes and order, the light-map pass's coordinates.
#include "land/LandState.h"
#include "land/light/LandPointLights.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "PassFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using landtest::PassTest;

// Builds a white light; the fields not set here are zero from the empty braces.
TLightPoint Light(double x, double y, double z, float range, float intensity = 1.0f) {
    TLightPoint light{};
    light.pos[0] = x;
    light.pos[1] = y;
    light.pos[2] = z;
    light.range = range;
    light.intensity = intensity;
    light.color[0] = light.color[1] = light.color[2] = 1.0f;
    return light;
}

// Fills the global LandLights by hand and empties it after each case, so no light is left for the
// next one.
class Lights : public landtest::LandTest {
protected:
    void TearDown() override {
        LandLights.Clear();
        LandTest::TearDown();
    }
    // Writes only the lights and their count. The parallel views stay as they were, so a case that
    // reads a view has to set it itself.
    void Put(std::vector<TLightPoint> lights) {
        LandLights.count = static_cast<int>(lights.size());
        for (size_t i = 0; i < lights.size(); ++i) LandLights.lights[i] = lights[i];
    }
};

TEST_F(Lights, TheStrongestLightAtAPoint) {
    // Starting from -1 shows that the call writes the sum even when it finds no light.
    float sum = -1.0f;
    EXPECT_EQ(land.PointLightAt(Vec3f{0, 0, 0}, 0.0f, &sum), -1);
    EXPECT_EQ(sum, 0.0f) << "no lights: none, and a sum of 0";

    // Range 10: reach (2 x 10)^2 = 400, full weight within 0.005 x 400 = 2.
    Put({Light(0, 0, 0, 10.0f), Light(10, 0, 0, 10.0f), Light(100, 0, 0, 10.0f)});
    EXPECT_EQ(land.PointLightAt(Vec3f{0, 0, 0}, 0.0f, &sum), 0);
    EXPECT_FLOAT_EQ(sum, 1.0f + 2.0f / 100.0f) << "1 at the light, 2 / d^2 at 10 m, nothing beyond 20 m";
    // Light 1 is 1 m away and has full weight 1, while light 0 at 9 m has only 2 / 81.
    EXPECT_EQ(land.PointLightAt(Vec3f{9, 0, 0}, 0.0f, &sum), 1);
    EXPECT_EQ(land.PointLightAt(Vec3f{5, 0, 0}, 0.0f, &sum), 0) << "equal weights: the first";
    // Light 2 is 19 m away: 361 is below 400, so it still counts, with a weight of 2 / 361.
    EXPECT_EQ(land.PointLightAt(Vec3f{81, 0, 0}, 0.0f, &sum), 2);
    EXPECT_EQ(land.PointLightAt(Vec3f{80, 0, 0}, 0.0f, &sum), -1) << "20 m away: 400 - 0 is not below 400";
    EXPECT_EQ(land.PointLightAt(Vec3f{50, 0, 0}, 0.0f, &sum), -1);
    // Light 1 is the nearest at 40 m, with lights 0 and 2 both 50 m away, so it is the strongest
    // once the sphere's radius brings it into reach.
    EXPECT_EQ(land.PointLightAt(Vec3f{50, 0, 0}, 46.0f, &sum), 1) << "a sphere reaching into two lights";
}

TEST_F(Lights, TheDrawingAsksOnlyWhileAMapIsLoaded) {
    Put({Light(1000, 2000, 30, 12.0f, 0.7f)});
    // The query finds the light in the list but hands out the view at the same index, so both must
    // describe the same lamp.
    LandLights.views[0] = LandPointLight{{1000, 2000, 30}, 12.0f, 0.7f};
    float weight = -1.0f;
    EXPECT_EQ(RenderLand.pointLightAt(Vec3f{1000, 2000, 30}, 0.0f, &weight), nullptr);
    EXPECT_EQ(weight, 0.0f);
    LandLoaded = 1;
    const LandPointLight* lamp = RenderLand.pointLightAt(Vec3f{1000, 2000, 30}, 0.0f, &weight);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->position[1], 2000.0);
    EXPECT_EQ(lamp->radius, 12.0f);
    // The weight comes from distance alone here: the intensity of 0.7 does not lower it.
    EXPECT_EQ(weight, 1.0f);
}

TEST_F(Lights, CopiedFromTheFramesList) {
    // The handle table owns its lights.
    auto* a = new TLightPoint(Light(1, 2, 3, 4.0f, 0.5f));
    auto* b = new TLightPoint(Light(5, 6, 7, 8.0f, 0.25f));
    const int32_t ha = LightPoint_Register(a), hb = LightPoint_Register(b);
    LightPoint_AddToRender(a);
    LightPoint_AddToRender(b);
    LandLights.CopyFrameLights();
    EXPECT_EQ(LandLights.count, 2);
    // The copy keeps the order in which the lights were added, so index 1 is b.
    EXPECT_EQ(LandLights.lights[1].pos[2], 7.0);
    EXPECT_EQ(LandLights.views[1].radius, 8.0f);
    EXPECT_EQ(LandLights.views[0].intensity, 0.5f);
    LightPoint_ClearRender();
    // A copy replaces the earlier one instead of adding to it, so an empty frame list brings the
    // count back to 0.
    LandLights.CopyFrameLights();
    EXPECT_EQ(LandLights.count, 0);
    // Clearing the frame's list does not free the lights; they are released through their handles.
    LightPoint_Free(ha);
    LightPoint_Free(hb);
}

// Sets the eye over pixel (20, 20) of a flat map at height 20, with every cell drawn. The grids
// come last in SetUp because they are built from the map and the eye.
class Overlay : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        RenderFlags = 0;
        landtest::SetFlatMap(64, 64, 20);
        land.LandEyePos.SetXYZ(20.0f * 200.0f, 43.0f * 200.0f, 300.0f);
        GridsWithEveryCellDrawn();
    }
    // 0x5 is GL_TRIANGLE_STRIP. A cell is drawn as one strip, so this counts cells.
    static int Strips(const GLRecorder& r) { return r.Count("Begin(0x5)"); }
};

TEST_F(Overlay, SplatsTooWeakSmallOrHighDrawNothing) {
    const float white[3] = {1, 1, 1};
    const Vec3f ground{20.0f * 200.0f, 43.0f * 200.0f, 22.0f};
    GLRecorder recorder;
    EXPECT_EQ(land.RenderLightSplat(0, ground, 0.5f, white, 1.0f), 0) << "radius below 1";
    EXPECT_EQ(land.RenderLightSplat(0, Vec3f{ground.x, ground.y, 4032.0f + 8.0f * 30.0f + 1.0f}, 30.0f, white, 1.0f), 0)
        << "more than 8 radii above the highest ground";
    // Daylight (ambient 0.4: night factor 0.4): s = (0.32 + 0.2) x 0.5 x c.
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1, 1, 1, 1);
    // s = 0.26 x 0.05 = 0.013, or 3.3 of 255. With 0.1 it is 0.026, or 6.6, which passes the limit
    // of 4.
    EXPECT_EQ(land.RenderLightSplat(0, ground, 30.0f, white, 0.05f), 0) << "byte 3: below 4";
    // The recorder has been running since before the first call, so this covers all three
    // refusals.
    EXPECT_EQ(Strips(recorder), 0);
    EXPECT_EQ(land.RenderLightSplat(0, ground, 30.0f, white, 0.1f), 1);
    EXPECT_GT(Strips(recorder), 0);
}

TEST_F(Overlay, SplatCellsAndWoodenCorners) {
    SetSun(0.0f, -0.6f, 0.8f, 0.2f, 0.6f, 1, 1, 1, 1);  // night: full strength
    std::vector<uint8_t> types(64 * 64, 0);
    // Type 24 is wood, and pixel (21, 20) is one column east of the pixel under the light.
    types[20 * 64 + 21] = 24;
    landtest::SetTypes(64, 64, types);
    // Pixel (20, 20) lies at level 0's point (18, 18); a light 2 m above it
    // with radius 150: R = 150, the spot covers 300 m, cells 17..18 each way.
    const Vec3f q{20.0f * 200.0f, 43.0f * 200.0f, 22.0f};
    const float white[3] = {1, 1, 1};
    GLRecorder recorder;
    // The spot reaches 150 m either side of a grid point, and cells are 200 m wide, so it touches
    // two cells each way, four in all.
    ASSERT_EQ(land.RenderLightSplat(0, q, 150.0f, white, 1.0f), 1);
    EXPECT_EQ(Strips(recorder), 4);
    // At full strength the light gives 0.5, which is byte 128: 0x80 on open ground and 0x40 on
    // wood.
    const int G = ColorToByte(0.5f);
    char full[8], half[8];
    std::snprintf(full, sizeof full, "0x%X)", G);
    std::snprintf(half, sizeof half, "0x%X)", G / 2);
    const std::vector<std::string> colours = recorder.Named("Color4ubv");
    // Cells (17, 17), (18, 17), (17, 18), (18, 18) overlap the spot; the
    // last one's corner (19, 18) lies on the wooded pixel (21, 20).
    auto alpha = [](const std::string& c) { return c.substr(c.rfind(", ") + 2); };
    // Each cell sends four corners, so the fourth cell starts at index 12. Its first corner is
    // (18, 18) and its third is (19, 18).
    EXPECT_EQ(alpha(colours[12]), full);
    EXPECT_EQ(alpha(colours[14]), half) << "(19, 18) is wood";
    const std::vector<std::string> coords = recorder.Named("TexCoord2f");
    EXPECT_EQ(coords[12], "TexCoord2f(0.5, 0.5)") << "the light's point at the spot's centre";
}

TEST_F(Overlay, FogOverlayClassesAndOrder) {
    int32_t* words = land.LevelWords[0][1];
    // All cells start as not drawn, with their own index in the low bits; the four set below are
    // then the only ones a class can pick.
    for (int k = 0; k < kLevelCells; ++k) words[k] = k | static_cast<int32_t>(kVertexNotDrawn);
    words[17 * 36 + 17] = 17 * 36 + 17;                                     // drawn
    words[17 * 36 + 18] = (17 * 36 + 18) | static_cast<int32_t>(kVertexFogClass);  // drawn, class bit
    words[5 * 36 + 5] = (5 * 36 + 5) | static_cast<int32_t>(kVertexNotDrawn | kVertexFogClass);  // fog only
    // The no-fog bit keeps this cell out of class 2 only; class 0 still counts it, which makes
    // four.
    words[6 * 36 + 5] = (6 * 36 + 5) | static_cast<int32_t>(kVertexNotDrawn | kVertexFogClass | kVertexNoFog);
    // The fog's top byte becomes the vertex alpha, 0x40 in the colour expected below.
    land.LevelFog[0][1][17 * 36 + 17] = 0x40u << 24;
    struct Case {
        int fogClass;
        int cells;
        const char* why;
    } cases[] = {
        {0, 4, "every drawable and fog-only cell"},
        {1, 1, "drawn without the class bit"},
        {2, 1, "fog-only, without the no-fog bit"},
    };
    for (const Case& c : cases) {
        GLRecorder recorder;
        land.RenderFogOverlay(1, c.fogClass);
        EXPECT_EQ(Strips(recorder), c.cells) << c.why;
        if (c.fogClass == 0) {
            EXPECT_EQ(recorder.Named("Color4ubv")[0], "Color4ubv(0xFF, 0xFF, 0xFF, 0x40)") << "nearest first: (17, 17)";
            // The texture spans 64,000 m centred on the eye. This point is pixel (18, 18), 400 m
            // west and 400 m north of the eye, so its coordinates are 0.49375 and 0.50625.
            const Vec3f& p = land.LevelVerts[1][17 * 36 + 17];
            char text[64];
            std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)",
                          static_cast<double>((p.x - land.LandEyePos.x) / 64000.0f + 0.5f),
                          static_cast<double>((p.y - land.LandEyePos.y) / 64000.0f + 0.5f));
            EXPECT_EQ(recorder.Named("TexCoord2f")[0], text);
        }
    }
}

TEST_F(Overlay, LightMapPassCoordinates) {
    GLRecorder recorder;
    land.RenderLightMapPass(1, 16, 32);
    EXPECT_EQ(Strips(recorder), 34 * 34);
    // Level 1 starts at pixel (20 - 36, 20 - 36): u = (-16 - 16) / 256 + 0.5,
    // v = (-16 - 32) / 256 + 0.5; a cell is 2 / 256 wide.
    char text[64];
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", -32.0 / 256.0 + 0.5, -48.0 / 256.0 + 0.5);
    EXPECT_EQ(recorder.Named("TexCoord2f")[0], text);
    // The strip's fourth vertex is the corner opposite the first, so both coordinates have moved
    // on by one cell, 2 / 256.
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", -30.0 / 256.0 + 0.5, -46.0 / 256.0 + 0.5);
    EXPECT_EQ(recorder.Named("TexCoord2f")[3], text);
    EXPECT_EQ(recorder.Named("Color4ubv")[0], "Color4ubv(0xFF, 0xFF, 0xFF, 0xFF)");
}

}  // namespace
