// The fragment-program set-ups of the shaded water on the sample map loaded
// for the vertex-buffer path, through the GL call recorder: the surface's
// constants with the haze at its lowest, the coast foam under a sun below
// the horizon, the caustics by type and the call that only records, the
// reflection image's matrix.
#include "landrender/water/WaterSetups.h"

#include "land/LandState.h"
#include "land/light/LightLevels.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "map/MapTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class WaterSetups : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        GLRecorder::InstallExtensionRecorders();
        GLExtensions.Init();
        UseVertexBuffers(true);
        ASSERT_EQ(Load(), 1) << printed;
        ASSERT_EQ(LandTLMode, 1);
        savedLevel = WaterLevel;
        savedHaze = RenderManager.sliderFogHaze->current;
    }
    void TearDown() override {
        WaterLevel = savedLevel;
        RenderManager.sliderFogHaze->current = savedHaze;
        for (const GpuProgramDesc& p : LandPrograms) {
            if (p.loaded) p.Enable(0);
        }
        MapTest::TearDown();
    }
    // The four values of local parameter n of the recorded calls (the last
    // one set).
    static std::vector<float> Param(const GLRecorder& recorder, int n) {
        std::vector<float> values;
        for (const std::string& call : recorder.Named("glProgramLocalParameter4fARB")) {
            unsigned target = 0;
            unsigned index = 99;
            float v[4];
            if (std::sscanf(call.c_str(), "glProgramLocalParameter4fARB(0x%x, 0x%x, %g, %g, %g, %g)", &target, &index,
                            &v[0], &v[1], &v[2], &v[3]) == 6 &&
                index == static_cast<unsigned>(n)) {
                values.assign(v, v + 4);
            }
        }
        return values;
    }
    static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
        ASSERT_EQ(got.size(), 4u) << what;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " " << i;
    }
    int savedLevel = 2, savedHaze = 0;
};

TEST_F(WaterSetups, TheSurfaceTakesTheHazeNeverBelowATenth) {
    ASSERT_TRUE(LandPrograms[kFpWaterSunLightBest].loaded);
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    WaterLevel = 2;
    RenderManager.sliderFogHaze->current = 0;
    GLRecorder recorder;
    SetupWaterSunLightARB(1, 0.5f, 0.2f);
    // h = 0.1: E = 0.55 L with L the sun's level 0.6.
    const float E = 0.55f * 0.6f;
    ExpectNear(Param(recorder, 0), {E * WaterColorATI[0], E * WaterColorATI[1], E * WaterColorATI[2], 0.0f}, "c0");
    const Vec3f& s = SunState.sunLightRaw;
    ExpectNear(Param(recorder, 2), {-s.x, -s.y, -s.z, 0.0f}, "c2");
    ExpectNear(Param(recorder, 3), {0.01f, 0.1755f, -0.005f, 0.98f}, "c3");
    ExpectNear(Param(recorder, 4), {0.5f, 0.2f, 0.9f, 0.5f}, "c4");
    ExpectNear(Param(recorder, 5), {0.45f * E, 0.45f * E, 0.45f * E, 0.35f * 0.4f}, "c5");
    EXPECT_EQ(Param(recorder, 8).size(), 4u) << "the reflection mapping at the best level";

    // The fast program has no light or blend constants.
    WaterLevel = 0;
    GLRecorder fast;
    SetupWaterSunLightARB(1, 0.5f, 0.2f);
    EXPECT_TRUE(Param(fast, 1).empty());
    EXPECT_TRUE(Param(fast, 4).empty());
    EXPECT_EQ(Param(fast, 3).size(), 4u);
}

TEST_F(WaterSetups, CoastFoamUnderASunBelowTheHorizon) {
    ASSERT_TRUE(LandPrograms[kFpCoastFoamFast].loaded);
    SetSun(0.0f, 0.0f, -1.0f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);  // the light travels up
    LandAmbient = 0.3f;
    LandDirect = 0.5f;
    WaterLevel = 1;
    RenderManager.sliderFogHaze->current = 0;
    GLRecorder recorder;
    SetupCoastFoamARB(1);
    EXPECT_FLOAT_EQ(WaterLandLight(), 0.3f);
    const float m = 0.16f;
    ExpectNear(Param(recorder, 4), {2.0f * m, -0.253f - m, 2.0f * 0.35f * 0.3f, 0.005f}, "c4");
    ExpectNear(Param(recorder, 3), {122.0f, 118.0f, 122.0f, 120.0f}, "c3");
}

TEST_F(WaterSetups, CausticsByTypeAndTheCallThatOnlyRecords) {
    {
        GLRecorder recorder;
        SetupCausticsARB(-1);
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_EQ(CausticStateARB, -1);
    }
    struct Case {
        int type;
        std::vector<float> c0;
    } cases[] = {{1, {7.8f, -3.25f, 7.8f, -3.25f}}, {3, {1.5f, 0.0f, 7.8f, -3.25f}}, {2, {1.5f, 0.0f, 7.8f, -3.25f}}};
    for (const Case& c : cases) {
        GLRecorder recorder;
        SetupCausticsARB(1, c.type);
        EXPECT_EQ(CausticStateARB, c.type);
        if (LandPrograms[c.type == 3 ? kFpCaustic : kFpCausticSimple].loaded) ExpectNear(Param(recorder, 0), c.c0, "c0");
    }
    SetupCausticsARB(0);
    EXPECT_EQ(CausticStateARB, -1);
}

TEST_F(WaterSetups, TheReflectionMatrixMapsClipSpaceToTheImage) {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Frustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    float m[16];
    SetupReflectionTexMatrix(m);
    // The point straight ahead lands in the image's middle, the near
    // window's corner at its corner.
    const auto image = [&m](float x, float y, float z) {
        const float s = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float t = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float q = m[3] * x + m[7] * y + m[11] * z + m[15];
        return std::vector<float>{s / q, t / q};
    };
    EXPECT_NEAR(image(0.0f, 0.0f, -5.0f)[0], 0.5f, 1e-5f);
    EXPECT_NEAR(image(0.0f, 0.0f, -5.0f)[1], 0.5f, 1e-5f);
    EXPECT_NEAR(image(1.0f, 1.0f, -1.0f)[0], 1.0f, 1e-5f);
    EXPECT_NEAR(image(-1.0f, -1.0f, -1.0f)[1], 0.0f, 1e-5f);
}

}  // namespace
