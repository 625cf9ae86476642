// The light queries: the sun and ambient colour, the frame's point lights,
// the cloud shadow along the light, and the precipitation under overcast
// clouds.
#include "effects/CloudBalls.h"
#include "effects/CloudLayerState.h"
#include "effects/clouds/Clouds1.h"
#include "land/map/MapFileNames.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "CloudFixture.h"
#include "GLRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using fxtest::CloudTest;

// One occupied cell at the window's centre (0, 0), the sun overhead, the
// full range, and known texels of both maps.
class CloudShadow : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        CloudStatics& st = CloudState;
        st.windowX = st.windowY = 0;
        // The window is indexed from its middle: with windowX and windowY at 0, [8][8] is cell (0,
        // 0). The case at x = -2000 needs the neighbouring cell empty.
        st.window[8][8] = 1;
        st.visibleRange = 28000.0f;
        st.shadowStrength = 255;
        st.cameraAtRender.SetXYZ(2000.0f, 1000.0f, 0.0f);
        st.shadowMap[64 * 128 + 38] = 200;  // (2000, 1000) of the cell
        // The same spot on a map a quarter as fine: 64 / 4 = 16 and 38 / 4 = 9, cut. The value
        // differs from the fine map's 200, so a result shows which map was read.
        st.coarseMap[16 * 32 + 9] = 100;
        CloudHeight = 1000.0f;
        CloudTypeAtLoad = 3;
        SetSun(0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        RenderManager.sliderHardwareShaders->current = 1;
    }
    void TearDown() override {
        // Lights added by a test stay in a global list, so they must go before the next test
        // counts light.
        LightPoint_ClearRender();
        CloudTest::TearDown();
    }
};

TEST_F(CloudShadow, TheShadowOfACellAlongTheLight) {
    const struct {
        Vec3f p;
        int shadow;
        const char* why;
    } cases[] = {
        {{2000.0f, 1000.0f, 0.0f}, 199, "200 x 255 / 256"},
        {{2000.0f, 1000.0f, 1000.0f}, 199, "at the cloud height: as if just below"},
        {{2000.0f, 1000.0f, 1000.5f}, 0, "above the clouds"},
        {{2000.0f, 1200.0f, 0.0f}, 0, "another texel"},
        {{-2000.0f, 1000.0f, 0.0f}, 0, "an empty cell"},
        {{40000.0f, 1000.0f, 0.0f}, 0, "outside the window"},
    };
    for (const auto& c : cases) EXPECT_EQ(CloudShadowAt(c.p), c.shadow) << c.why;
    // The light slanted: the point is carried along it to the clouds.
    CloudState.lightRatioX = -0.75f;
    // The clouds are 1000 above the point, so it is carried by -0.75 x 1000: 2750 becomes 2000,
    // the texel set up above.
    EXPECT_EQ(CloudShadowAt(Vec3f{2750.0f, 1000.0f, 0.0f}), 199);
}

TEST_F(CloudShadow, WhatCastsNoShadow) {
    const Vec3f p{2000.0f, 1000.0f, 0.0f};
    SetSun(0.98f, 0.0f, 0.19f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(CloudShadowAt(p), 0) << "the sun below 0.2";
    // The expected 199 also shows that the slant comes from the ratios kept in CloudState: 0.98 /
    // 0.2 would carry the point 4900 away, off the filled texel.
    SetSun(0.98f, 0.0f, 0.2f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(CloudShadowAt(p), 199) << "the sun at 0.2";
    CloudState.visibleRange = 0.0f;
    EXPECT_EQ(CloudShadowAt(p), 0) << "no range (Sky option 0)";
    EXPECT_EQ(LightAndCloudShadowAt(p), 0u);
    CloudState.visibleRange = 28000.0f;
    CloudTypeAtLoad = 5;
    EXPECT_EQ(CloudShadowAt(p), 0) << "overcast";
    CloudTypeAtLoad = 3;
    // Without shaders and a short range the shadow is a quarter as dark.
    RenderManager.sliderHardwareShaders->current = 0;
    CloudState.visibleRange = 8000.0f;
    // 199 / 4 = 49.75, cut to 49.
    EXPECT_EQ(CloudShadowAt(p), 49);
    // At 12000 the range no longer counts as short, so the full shadow is back even without
    // shaders.
    CloudState.visibleRange = 12000.0f;
    EXPECT_EQ(CloudShadowAt(p), 199);
}

TEST_F(CloudShadow, PointLightsFallOffWithDistance) {
    TLightPoint light{};
    light.range = 100.0f;  // 3 r^2 = 30000
    LightPoint_AddToRender(&light);
    const struct {
        float d2;
        uint32_t level;
    } cases[] = {{0.0f, 255}, {150.0f, 255}, {1500.0f, 26}, {7500.0f, 5}, {29999.0f, 1}, {30000.0f, 0}, {1e6f, 0}};
    for (const auto& c : cases) {
        // The light sits at the origin, so d2 is the squared distance. The levels fit 255 x 150 /
        // d2, held at 255: 1500 gives 25.5, rounded to 26. From 3 r^2 on it is cut to 0. The level
        // sits in the second byte.
        EXPECT_EQ(PointLightsAt(Vec3f{std::sqrt(c.d2), 0.0f, 0.0f}), c.level << 8) << c.d2;
    }
    // Lights add up.
    TLightPoint second = light;
    LightPoint_AddToRender(&second);
    // The sum is made before rounding: 25.5 + 25.5 = 51, where two rounded levels would give 52.
    EXPECT_EQ(PointLightsAt(Vec3f{std::sqrt(1500.0f), 0.0f, 0.0f}), 51u << 8);
}

TEST_F(CloudShadow, LightAndShadowTogetherFadeWithTheRange) {
    const Vec3f p{2000.0f, 1000.0f, 0.0f};
    // The remembered camera 1000 below the spot: fade 255; 100 x 255 of 65536.
    EXPECT_EQ(LightAndCloudShadowAt(p), 99u);
    // Distance counts from where the light through p meets the clouds, at height 1000. With the
    // camera at that height too, it is exactly 25200 of 28000.
    CloudState.cameraAtRender.SetXYZ(2000.0f, 1000.0f - 25200.0f, 1000.0f);  // 0.9 R away: fade 128
    // 100 x 255 x 128 / 65536 = 49.8, cut to 49.
    EXPECT_EQ(LightAndCloudShadowAt(p), 49u);
    CloudState.cameraAtRender.SetXYZ(2000.0f, 1000.0f - 30000.0f, 1000.0f);  // beyond R
    EXPECT_EQ(LightAndCloudShadowAt(p), 0u);
    TLightPoint light{};
    light.pos[0] = 2000.0;
    light.pos[1] = 1000.0;
    light.range = 10.0f;
    LightPoint_AddToRender(&light);
    CloudState.cameraAtRender.SetXYZ(2000.0f, 1000.0f, 0.0f);
    // Both results share one value: point light in the second byte, cloud shadow in the lowest.
    EXPECT_EQ(LightAndCloudShadowAt(p), 255u << 8 | 99u);
    // The light is 2000 below this point, far past its reach of 3 x 10^2 = 300 in squared
    // distance.
    EXPECT_EQ(LightAndCloudShadowAt(Vec3f{2000.0f, 1000.0f, 2000.0f}), 0u) << "above the clouds, no light near";
}

TEST(SunAmbientColour, AmbientAndSunLevelsAndTheSunsColour) {
    // No fixture restores the sun here, so the test keeps it itself. An ASSERT before the last
    // line could return early and leave the changed sun to later tests.
    const SunStateRec kept = SunState;
    SetSun(0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f);
    float c[3];
    SunAmbientColor(c, 0.2f);
    // c = (0.5 x 0.37 + 0.47) x 1.2 = 0.786, plus 0.1 x the colour.
    EXPECT_NEAR(c[0], 0.886f, 1e-5f);
    // The colour's second part is 0.5, so it adds 0.05 to 0.786; the third is 0 and adds nothing.
    EXPECT_NEAR(c[1], 0.836f, 1e-5f);
    EXPECT_NEAR(c[2], 0.786f, 1e-5f);
    SetSun(0.0f, 0.866f, -0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f);
    SunAmbientColor(c, 0.0f);
    // 0.5 x 0.37 + 0.47 = 0.655: neither the factor 1.2 nor the colour's share is applied.
    EXPECT_NEAR(c[0], 0.655f, 1e-5f) << "no lift with the sun down";
    SunState = kept;
}

// Precipitation: the camera below overcast clouds at 1000.
class Precipitation : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        PlaceCamera(105.0, 207.0, 500.0);
        keptMonth = MapMonth;
    }
    void TearDown() override {
        MapMonth = keptMonth;
        CloudTest::TearDown();
    }
    int keptMonth = 0;
};

TEST_F(Precipitation, RainInSummerSnowInWinter) {
    const struct {
        int month;
        const char* width;
    } cases[] = {{7, "LineWidth(1)"}, {1, "LineWidth(2)"}};
    for (const auto& c : cases) {
        MapMonth = c.month;
        // A new recorder for each month keeps the counts below to a single render.
        GLRecorder recorder;
        RenderPrecipitation();
        const std::vector<std::string> widths = recorder.Named("LineWidth");
        // One call sets the width for the drops or flakes, the other puts it back to 1 for later
        // drawing.
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_EQ(widths[0], c.width) << c.month;
        EXPECT_EQ(widths[1], "LineWidth(1)");
        EXPECT_EQ(recorder.Count("Begin(0x1)"), 1) << "lines";
        const std::vector<std::string> colours = recorder.Named("Color4ub");
        ASSERT_GT(colours.size(), 100u) << "points within 5 units of the camera";
        EXPECT_EQ(recorder.Named("Vertex3f").size(), colours.size());
        EXPECT_EQ(Camera.worldMode, 0) << "world coordinates left";
        // rfind from position 0 matches only at the start, so the alpha that follows the grey is
        // left open.
        if (c.month == 7) {
            // Grey 0.4 x (0.5 x 0.5 + 1).
            EXPECT_EQ(colours[0].rfind("Color4ub(0x80, 0x80, 0x80, ", 0), 0u) << colours[0];
        } else {
            EXPECT_EQ(colours[0].rfind("Color4ub(0x80, 0x80, 0x80, ", 0), std::string::npos) << "snow is brighter";
        }
    }
}

TEST_F(Precipitation, NothingAtOrAboveTheClouds) {
    MapMonth = 6;
    // Exactly at the cloud height, the edge case: being level with the clouds already counts as
    // not below them.
    PlaceCamera(0.0, 0.0, 1000.0);
    GLRecorder recorder;
    RenderPrecipitation();
    EXPECT_EQ(recorder.Count("Begin(0x1)"), 0);
    EXPECT_EQ(Camera.worldMode, 0);
}

}  // namespace
