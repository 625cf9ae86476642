// The landscape light colour model: zenith and horizon blend by elevation,
// the low view, the low sun's warming, the sun and moon glows with their
// discs, overcast skies, and the light colour the meshes ask for.
#include "land/light/LandLight.h"

#include "effects/CloudLayerState.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/lighting/Sun.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LightModel : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        light.HorizonColor.SetXYZ(200.0f, 100.0f, 50.0f);
        light.ZenithColor.SetXYZ(20.0f, 40.0f, 80.0f);
        light.LowColor.SetXYZ(5.0f, 5.0f, 5.0f);
        // A high sun (|z| x 7 >= 1: no warming) to the south, the moon below.
        light.SunDir.SetXYZ(0.0f, -0.8f, 0.6f);
        light.MoonDir.SetXYZ(0.0f, 0.0f, -1.0f);
        light.Brightness = 0.5f;
    }
    void TearDown() override {
        CloudTypeAtLoad = 0;
        CloudHeight = 1000.0f;
        LandTest::TearDown();
    }
    Vec3f Along(float x, float y, float z, int flag = 0) {
        light.Direction.SetXYZ(x, y, z);
        light.Direction.NormalizeGetLength();
        light.Compute(flag);
        return light.Color;
    }
    TLandLight& light = Landscape.Light;
};

void ExpectColour(const Vec3f& c, float r, float g, float b, const char* why, float tolerance = 1e-3f) {
    EXPECT_NEAR(c.x, r, tolerance) << why;
    EXPECT_NEAR(c.y, g, tolerance) << why;
    EXPECT_NEAR(c.z, b, tolerance) << why;
}

TEST_F(LightModel, ZenithAndHorizon) {
    ExpectColour(Along(0, 0, 1), 20, 40, 80, "straight up: the zenith colour");
    ExpectColour(Along(1, 0, 0), 200, 100, 50, "horizontal: the horizon colour");
    // 0.2 radian up at 4000 m: m = 0.2 x 4000 x 0.0005 = 0.4, G = 0.36.
    light.LastAltitude = 4000.0f;
    ExpectColour(Along(std::cos(0.2f), 0, std::sin(0.2f)), 20 + 0.36f * 180, 40 + 0.36f * 60, 80 - 0.36f * 30,
                 "elevation weight stretched above 2000 m");
    EXPECT_NEAR(light.Direction.z, std::sin(0.2f), 1e-6f);
}

TEST_F(LightModel, LowViewBelowTheHorizon) {
    // d = (1, 0, -0.05) normalised: m = 0.049958, G = 0.902579, boost
    // 0.512895; the low colour toward the horizon colour, times
    // 0.6 + 0.15 boost and (0.9, 0.825, 0.6).
    ExpectColour(Along(1, 0, -0.05f), 110.2744f, 50.6784f, 18.5274f, "low view");
    EXPECT_GT(light.Direction.z, 0.0f) << "the query direction's z becomes |z|";
    light.PacificWater = 1;
    ExpectColour(Along(1, 0, -0.05f), 110.2744f / 2, 50.6784f / 2, 18.5274f / 2, "Pacific water halves the tint");
    light.PacificWater = 0;
    // Shader water has no low view: the zenith colour toward the horizon.
    WaterFragPrograms = 1;
    const float G = 0.902579f;
    ExpectColour(Along(1, 0, -0.05f), 20 + G * 180, 40 + G * 60, 80 - G * 30, "no low view with fragment programs");
}

TEST_F(LightModel, LowSunWarmsTheSky) {
    light.SunDir.SetXYZ(0.0f, 1.0f, 0.0f);  // on the horizon: L = 0, a = 1
    // Away from the sun (J = -1), horizontal: N = 1 x (1 - 0.3) x 1.
    ExpectColour(Along(0, -1, 0), 200 + 80 * 0.7f, 100 + 25 * 0.7f + 20, 50 - 10 * 0.7f, "warming away from the sun");
    // Up (J = 0, |1 - dz| = 0): only green's 20 a.
    ExpectColour(Along(0, 0, 1), 20, 60, 80, "straight up");
}

TEST_F(LightModel, SunGlowAndDisc) {
    // A sun 0.3 high; a direction 0.0999 radian above it: J = 0.995.
    const float sunZ = 0.3f;
    light.SunDir.SetXYZ(std::sqrt(1 - sunZ * sunZ), 0.0f, sunZ);
    const float e = std::asin(sunZ) + std::acos(0.995f);
    const Vec3f withDisc = Along(std::cos(e), 0, std::sin(e), 0);
    const Vec3f without = Along(std::cos(e), 0, std::sin(e), 1);
    // O = ((0.995 - 0.99) x 60)^2 = 0.09: (80, 80, 50) x 0.09.
    ExpectColour(Vec3f{withDisc.x - without.x, withDisc.y - without.y, withDisc.z - without.z}, 7.2f, 7.2f, 4.5f,
                 "the disc", 0.05f);
    // The glow itself: Q = 3 (J - 0.65), E = Q^2, (120, 110, 50) E over the
    // base colour.
    const float m = e;  // elevation below 1 radian
    const float G = (1 - m) * (1 - m);
    const float E = (3 * 0.345f) * (3 * 0.345f);
    ExpectColour(without, 20 + G * 180 + 120 * E, 40 + G * 60 + 110 * E, 80 - G * 30 + 50 * E, "glow", 0.05f);
}

TEST_F(LightModel, OvercastHidesTheGlowsButNotTheWarming) {
    light.SunDir.SetXYZ(0.0f, 1.0f, 0.0f);  // low sun: warming and glow
    const Vec3f clear = Along(0, 1, 0);
    CloudTypeAtLoad = 5;
    CloudHeight = 1000.0f;
    light.LastAltitude = 500.0f;
    const Vec3f overcast = Along(0, 1, 0);
    // Toward the sun: J = 1, N = 1 x 2 x 1.
    ExpectColour(overcast, 200 + 160, 100 + 50 + 20, 50 - 20, "warming only");
    EXPECT_GT(clear.x, overcast.x + 100) << "the glow shows under a clear sky";
    light.LastAltitude = 1500.0f;  // above the clouds
    ExpectColour(Along(0, 1, 0), clear.x, clear.y, clear.z, "above the cloud layer");
}

TEST_F(LightModel, MoonGlowAndDisc) {
    light.SunDir.SetXYZ(0.0f, 0.7f, -0.714f);  // below, away from the view
    light.MoonDir.SetXYZ(0.0f, 0.0f, 1.0f);
    // M = 1: R = 0.8; full moon (p 0.5), brightness 0.5: F = 0.4 x 1.1111.
    const float F = 0.4f * 1.1111f;
    const float N = 0.64f * F;
    const float P = 0.38f;  // ((1 - 0.99) x 60)^2 = 0.36 is above 0.35
    ExpectColour(Along(0, 0, 1), 20 + 40 * N + F * P * 30, 40 + 95 * N + F * P * 50, 80 + 110 * N + F * P * 50,
                 "moon glow and disc");
    light.Brightness = 0.9f;
    ExpectColour(Along(0, 0, 1), 20, 40, 80, "at brightness 0.9 the moon adds nothing");
    light.Brightness = 0.95f;
    const Vec3f darker = Along(0, 0, 1);
    EXPECT_LT(darker.z, 80.0f) << "above 0.9 the moon darkens its surroundings";
    light.Brightness = 0.5f;
    light.Astronomic[4] = 0.0f;  // new moon
    ExpectColour(Along(0, 0, 1), 20, 40, 80, "no moon");
}

TEST_F(LightModel, ColorToUnit) {
    Along(0, 0, 1);
    Vec3f unit;
    light.ColorToUnit(unit);
    EXPECT_FLOAT_EQ(unit.z, 80.0f * 0.003921569f);
}

TEST_F(LightModel, LightColourForTheMeshes) {
    EXPECT_EQ(LandLightColorRGB(), 0x00FFFFFFu) << "no map";
    LandLoaded = 1;
    light.Direction.SetXYZ(0.0f, 0.0f, 1.0f);
    SetSun(0.0f, -0.8f, 0.6f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    // The zenith colour halved: 20 / 510 x 256 = 10.04, 20.08, 40.16.
    EXPECT_EQ(LandLightColorRGB(), 0xFF28140Au);
    EXPECT_FLOAT_EQ(light.SunDir.y, -0.8f) << "the sun direction copied from the sun state";
    SetSun(0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace
