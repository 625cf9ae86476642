// The sky-light cycle: when a cycle recomputes (force, 200 m, 120 s of the
// frame's real time), the haze, the steps of a cycle and the swap of the
// texture sets; with the sample map loaded, the cube faces and the fog colour
// map as the light model gives them.
#include "effects/CloudLayerState.h"
#include "foundation/sys/EngineTime.h"
#include "land/LandState.h"
#include "land/light/LandLight.h"
#include "platform/Qmx.h"

#include "LandLayers.h"
#include "map/MapTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Without pixel buffers the cycle counts its rows: a face side of 16 makes
// two steps a face, thirteen a cycle.
constexpr int kSide = 16;
constexpr int kStepsPerCycle = 6 * kSide / 8 + 1;

class SkyCycle : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        sky.Size = kSide;
        SetRealTime(1000);
    }
    void TearDown() override {
        QMX_FreezeRealTime(0, 0);
        LandTest::TearDown();
    }
    static void SetRealTime(int64_t seconds) {
        QMX_FreezeRealTime(1, seconds * 1000);
        StampFrameRealTime();
    }
    // A whole cycle; whether it recomputed.
    bool Cycle(float altitude) {
        EXPECT_EQ(light.IsCubeUpdated(), 1);
        light.UpdateSkyAndLight(altitude);
        const bool recomputed = sky.Recompute != 0;
        for (int step = 1; step < kStepsPerCycle; ++step) {
            EXPECT_EQ(light.IsCubeUpdated(), 0) << "step " << step;
            light.UpdateSkyAndLight(altitude);
        }
        EXPECT_EQ(light.IsCubeUpdated(), 1);
        return recomputed;
    }
    TLandLight& light = Landscape.Light;
    FogColorMap& sky = Landscape.Light.FogMap;
};

TEST_F(SkyCycle, ForceRecomputesAndSwapsTheSetsAtTheEnd) {
    for (int i = 0; i < 7; ++i) {
        sky.FrontTex[i] = 10 + i;
        sky.BackTex[i] = 20 + i;
    }
    sky.FrontCurrent = 10;
    sky.BackCurrent = 20;
    sky.Force = 1;
    CubeState = 0;
    light.UpdateSkyAndLight(500.0f);
    EXPECT_EQ(sky.Recompute, 1);
    EXPECT_EQ(light.LastAltitude, 500.0f);
    for (int step = 1; step < kStepsPerCycle - 1; ++step) light.UpdateSkyAndLight(500.0f);
    EXPECT_EQ(sky.Face, 6) << "every face done, the final step due";
    EXPECT_EQ(light.SkyTexturesChanged, 0);
    EXPECT_EQ(sky.FrontTex[0], 10);
    EXPECT_EQ(sky.Force, 1) << "kept until the cycle ends";

    light.UpdateSkyAndLight(500.0f);
    EXPECT_EQ(light.IsCubeUpdated(), 1);
    EXPECT_EQ(sky.Force, 0);
    EXPECT_EQ(light.SkyTexturesChanged, 1);
    EXPECT_EQ(CubeState, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sky.FrontTex[i], 20 + i);
        EXPECT_EQ(sky.BackTex[i], 10 + i);
    }
    EXPECT_EQ(sky.FrontCurrent, 20);
    light.UpdateSkyAndLight(500.0f);
    EXPECT_EQ(light.SkyTexturesChanged, 0) << "cleared by the next step";
}

TEST_F(SkyCycle, AltitudeAndTimeDecideAtTheCycleStart) {
    sky.Force = 1;
    ASSERT_TRUE(Cycle(1000.0f));
    struct Case {
        float altitude;
        int64_t seconds;
        bool recomputes;
        const char* why;
    } cases[] = {
        {1150.0f, 1000, false, "150 m from the last recomputation"},
        {1250.0f, 1000, true, "250 m"},
        {1250.0f, 1119, false, "119 s later"},
        {1250.0f, 1130, true, "130 s after the last recomputation"},
        {9000.0f, 1130, true, "the altitude is remembered clamped to 8000"},
        {9000.0f, 1130, true, "so 9000 m stays 1000 m away"},
    };
    for (const Case& c : cases) {
        SetRealTime(c.seconds);
        EXPECT_EQ(Cycle(c.altitude), c.recomputes) << c.why;
    }
    EXPECT_EQ(light.LastAltitude, 8000.0f);
}

TEST_F(SkyCycle, NoRecomputationStartsMidCycle) {
    sky.Force = 1;
    ASSERT_TRUE(Cycle(0.0f));
    CubeState = 0;
    light.UpdateSkyAndLight(0.0f);
    ASSERT_EQ(sky.Recompute, 0);
    light.UpdateSkyAndLight(3000.0f);
    sky.Force = 1;
    for (int step = 2; step < kStepsPerCycle; ++step) light.UpdateSkyAndLight(3000.0f);
    EXPECT_EQ(light.SkyTexturesChanged, 0);
    EXPECT_EQ(CubeState, 0);
    EXPECT_EQ(light.LastAltitude, 0.0f);
    EXPECT_EQ(sky.Force, 0) << "the cycle's end clears the force";
}

TEST_F(SkyCycle, HazeAndBrightnessFromTheSun) {
    struct Case {
        float sunZ;
        float a3;
        float haze;
        float brightness;
    } cases[] = {
        {0.15f, 12.0f, 1.0f, (std::min((0.15f + 0.11f) * 3.2f, 1.0f) + 1.0f) * 0.5f},
        {0.5f, 12.0f, 0.0f, 1.0f},
        {-0.2f, 12.0f, 0.0f, ((-0.2f + 0.11f) * 3.2f + 1.0f) * 0.5f},
        {-0.5f, 12.0f, 0.0f, (-0.85f + 1.0f) * 0.5f},
        {0.25f, 12.0f, 0.6f, 1.0f},
        {0.15f, 12.5f, 0.0f, (std::min((0.15f + 0.11f) * 3.2f, 1.0f) + 1.0f) * 0.5f},
    };
    for (const Case& c : cases) {
        light.SunDir.SetXYZ(0.0f, std::sqrt(1.0f - c.sunZ * c.sunZ), c.sunZ);
        light.Astronomic[3] = c.a3;
        sky.Force = 1;
        Cycle(0.0f);
        EXPECT_NEAR(light.Haze, c.haze, 1e-5f) << c.sunZ << " " << c.a3;
        EXPECT_NEAR(light.Brightness, c.brightness, 1e-5f) << c.sunZ;
    }
}

// With the sample map's buffers (128 x 128 faces and fog colour map) and
// textures.
class SkyCycleOnMap : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_EQ(Load(), 1) << printed;
        light.SunDir.SetXYZ(0.6f, 0.0f, 0.8f);
        light.MoonDir.SetXYZ(0.0f, 0.0f, -1.0f);
        light.LastAltitude = 0.0f;
        QMX_FreezeRealTime(1, 5000);
        StampFrameRealTime();
        sky.Force = 1;
        do {
            light.UpdateSkyAndLight(300.0f);
        } while (sky.Force);
    }
    void TearDown() override {
        QMX_FreezeRealTime(0, 0);
        MapTest::TearDown();
    }
    // The bytes of the light model along a direction (the cycle's colours in
    // force), with the horizon bias of the faces or none.
    void Expected(Vec3f d, int flag, float bias, float scale, uint8_t* out) {
        if (d.LengthSq() > 1e-6f) d.Normalize();
        light.HorizonBias = bias;
        light.Direction = d;
        light.Compute(flag);
        light.HorizonBias = 0.0f;
        Vec3f c;
        light.Color.Scale(scale, c);
        ColorToBytes3(c, out);
    }
    TLandLight& light = Landscape.Light;
    FogColorMap& sky = Landscape.Light.FogMap;
};

TEST_F(SkyCycleOnMap, FacesFollowTheirDirectionTable) {
    const int n = sky.Size;
    ASSERT_EQ(n, 128);
    const float b = 64.0f;
    struct Case {
        int face, j, i;
        Vec3f direction;
    } cases[] = {
        {0, 10, 20, {b - 10, b - 20, b}},     {1, 100, 3, {b - 100, 3 - b, -b}}, {2, 64, 0, {0, b, b}},
        {3, 5, 127, {b - 5, -b, b - 127}},    {4, 30, 64, {-b, 30 - b, 0}},      {5, 127, 90, {b, b - 127, b - 90}},
    };
    for (const Case& c : cases) {
        const fixtures::Bytes texels = fixtures::ReadLevel(static_cast<GLuint>(sky.FrontTex[c.face]), 0, GL_RGB);
        ASSERT_EQ(texels.size(), static_cast<size_t>(n * n * 3));
        uint8_t expected[3];
        Expected(c.direction, 0, 0.01f, 1.0f, expected);
        const size_t at = (static_cast<size_t>(c.i) * n + c.j) * 3;
        EXPECT_EQ(texels[at], expected[0]) << "face " << c.face;
        EXPECT_EQ(texels[at + 1], expected[1]) << "face " << c.face;
        EXPECT_EQ(texels[at + 2], expected[2]) << "face " << c.face;
    }
}

TEST_F(SkyCycleOnMap, FogColourMapFromTheHorizonRings) {
    // Ring bytes and their average, as the final step makes them.
    int sum[3] = {0, 0, 0};
    for (int k = 0; k < 1024; ++k) {
        const float theta = static_cast<float>(k) * 6.28318530717958647692f / 1024.0f;
        for (int flag = 0; flag < 2; ++flag) {
            uint8_t bytes[3];
            Expected(Vec3f{std::cos(theta), std::sin(theta), 0.0f}, flag, 0.0f, 1.0f, bytes);
            for (int m = 0; m < 3; ++m) sum[m] += bytes[m];
        }
    }
    for (int m = 0; m < 3; ++m) {
        EXPECT_FLOAT_EQ(light.AverageFogColor[m], static_cast<float>(sum[m] / 2048) / 255.0f);
    }

    // A corner texel lies 39.6 km out (F = 1): ring A alone, since the pull
    // toward the average fades out beyond 2 x altitude + 1000 m.
    const TPixelBuffer& fog = sky.FogPixels;
    const float x = -28000.0f, y = -28000.0f;
    const int index = static_cast<int>((std::atan2(y, x) + 6.28318530717958647692f) / 6.28318530717958647692f * 1024.0f) & 1023;
    uint8_t ringA[3];
    Expected(Vec3f{std::cos(index * 6.28318530717958647692f / 1024.0f), std::sin(index * 6.28318530717958647692f / 1024.0f), 0.0f},
             0, 0.0f, 1.0f, ringA);
    const uint8_t* corner = fog.data;
    EXPECT_EQ(corner[0], ringA[0]);
    EXPECT_EQ(corner[1], ringA[1]);
    EXPECT_EQ(corner[2], ringA[2]);

    // The centre texel (d = 0) is pulled all the way to the average.
    const uint8_t* centre = fog.data + (64 * 128 + 64) * 3;
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(centre[m], sum[m] / 2048, 1) << m;

    const fixtures::Bytes uploaded = fixtures::ReadLevel(static_cast<GLuint>(sky.FrontTex[6]), 0, GL_RGB);
    ASSERT_EQ(uploaded.size(), static_cast<size_t>(128 * 128 * 3));
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), fog.data)) << "the drawn set holds the map";
}

TEST_F(SkyCycleOnMap, OvercastDimsTheRings) {
    CloudTypeAtLoad = 5;
    sky.Force = 1;
    do {
        light.UpdateSkyAndLight(300.0f);
    } while (sky.Force);
    // Ring entry 0 lies along +x; texel (127, 64) lies on that ray, 27.6 km
    // out, where the map holds ring A alone: the overcast light (no glows
    // below the clouds) times 0.6.
    uint8_t dimmed[3];
    Expected(Vec3f{1.0f, 0.0f, 0.0f}, 0, 0.0f, 0.6f, dimmed);
    CloudTypeAtLoad = 0;
    const uint8_t* texel = sky.FogPixels.data + (64 * 128 + 127) * 3;
    EXPECT_EQ(texel[0], dimmed[0]);
    EXPECT_EQ(texel[1], dimmed[1]);
    EXPECT_EQ(texel[2], dimmed[2]);
}

}  // namespace
