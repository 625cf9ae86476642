// The sky: its derived values as tables (star scale and alpha, the cloud
// dome's alpha and in-cloud fog by height, the sun glow's level), and what
// the drawing does through the GL call recorder (the fog dome's cut-off, the
// sun glow only in cube faces, the cube's half-texel inset, the stars).
#include "effects/CloudLayerState.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/sky/Sky.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "passes/PassFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SkyValues, StarScale) {
    const struct {
        int w, h, pass, k;
    } cases[] = {
        {640, 480, 0, 256}, {1024, 768, 0, 655}, {640, 480, 1, 64}, {640, 480, 2, 32}, {512, 512, 0, 218}, {1, 1, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SkyStarScale(c.w, c.h, c.pass), c.k) << c.w << " x " << c.h << " pass " << c.pass;
    // At 1024 x 768 an alpha byte of 100 is already full.
    EXPECT_GE((100 * SkyStarScale(1024, 768, 0)) >> 8, 255);
    EXPECT_LT((99 * SkyStarScale(1024, 768, 0)) >> 8, 255);
}

TEST(SkyValues, StarAlphaBySkyBrightness) {
    const struct {
        float f, alpha;
    } cases[] = {{0.0f, 1.0f}, {25.5f, 1.0f}, {76.5f, 0.5f}, {127.55f, 0.0f}, {130.0f, 0.0f}, {255.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(SkyStarAlpha(c.f), c.alpha, 2e-3f) << c.f;
}

TEST(SkyValues, CloudDomeAlphaAndInCloudFogByHeight) {
    const struct {
        float z, alpha;
        bool written;
        float fog;
    } cases[] = {
        {3000.0f, 1.0f, false, 0.0f},   {5500.0f, 1.0f, false, 0.0f},    {6000.0f, 0.75f, true, -0.125f},
        {6500.0f, 0.5f, true, 0.0f},    {7000.0f, 0.25f, true, 0.125f},  {7500.0f, 0.0f, true, 0.25f},
        {8000.0f, 0.0f, true, 0.0f},    {8001.0f, 0.0f, false, 0.0f},    {12000.0f, 0.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(HighCloudAlpha(c.z), c.alpha) << c.z;
        float fog = 99.0f;
        EXPECT_EQ(HighCloudInCloudFog(c.z, &fog), c.written) << c.z;
        if (c.written) {
            EXPECT_NEAR(fog, c.fog, 1e-6f) << c.z;
        }
    }
}

TEST(SkyValues, SunGlowLevel) {
    const struct {
        float sz, horizontal2;
        int pass;
        float q, haze;
        int level;
    } cases[] = {
        {0.5f, 0.75f, 1, 0.0f, 0.0f, 0},                   // the haze slider at its first state
        {0.9f, 0.19f, 1, 1.0f, 0.0f, 510},                 // high sun: t = 1, b = 2
        {0.9f, 0.19f, 1, 1.0f, 1.0f, 255},                 // half under full haze
        {0.0f, 1.0f, 1, 1.0f, 0.0f, 216},                  // on the horizon: b = 0.85
        {0.0f, 1.0f, 2, 1.0f, 0.0f, 86},                   // a cube face of pass 2: x 0.4
        {1.0f, 0.0f, 1, 1.0f, 0.0f, 510},                  // straight up
    };
    for (const auto& c : cases) EXPECT_EQ(SunGlowLevel(c.sz, c.horizontal2, c.pass, c.q, c.haze), c.level) << c.sz;
}

class SkyDrawing : public landtest::PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        // Looking along the horizon.
        PlaceCamera(3200.0f, 3200.0f, 500.0f, 0.0f, 0.0f);
        land.FogColorMapSize = 128;
        land.SetViewParams(10000.0f, 0.5f);
        land.ViewFarFog = 20000.0f;
        land.LandVirtOrigin = Camera.virtOrigin;
        SkyPassCode = 0;
        InCloudFogAlpha = 0.0f;
        RenderManager.fogEnabled = 1;
        land.Light.MoonDir.SetXYZ(0.0f, 0.0f, -1.0f);
        land.Light.SunDir.SetXYZ(0.0f, -0.6f, 0.8f);
    }
    void TearDown() override {
        RenderManager.fogEnabled = 0;
        SkyPassCode = 0;
        PassTest::TearDown();
    }
    // The sky at an eye height, recorded.
    void Sky(float z, GLRecorder& recorder) {
        land.LandEyePos.SetXYZ(3200.0f, 3200.0f, z);
        Camera.ActivateWCM(1, nullptr, nullptr);
        recorder.Clear();
        land.RenderSky(land.LandEyePos);
        Camera.DeactivateWCM();
    }
    static int Strips(const GLRecorder& recorder) { return recorder.Count("Begin(0x8)"); }
};

TEST_F(SkyDrawing, TheFogDomeEndsAt8100Metres) {
    // Seen from high up only the dome's lowest rings (1000 m and 0 m) carry
    // fog; the band's rings lie at -10 m, the eye and 2 km above it.
    auto domePoints = [](const GLRecorder& recorder) {
        int n = 0;
        for (const std::string& t : recorder.Named("Vertex3fv")) n += t.find(", 1000)") != std::string::npos ? 1 : 0;
        return n;
    };
    GLRecorder recorder;
    land.LandEyePos.SetXYZ(3200.0f, 3200.0f, 8099.0f);
    land.RenderSkyFogDome();
    EXPECT_GT(domePoints(recorder), 0);
    const int below = Strips(recorder);
    recorder.Clear();
    land.LandEyePos.z = 8100.0f;
    land.RenderSkyFogDome();
    EXPECT_EQ(domePoints(recorder), 0);
    EXPECT_GT(Strips(recorder), 0) << "the horizon band";
    EXPECT_LT(Strips(recorder), below);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyDrawing, WithoutFogNeitherDomeNorBand) {
    GLRecorder recorder;
    RenderManager.fogEnabled = 0;
    Sky(1000.0f, recorder);
    const int withoutFog = Strips(recorder);
    RenderManager.fogEnabled = 1;
    Sky(1000.0f, recorder);
    EXPECT_GT(Strips(recorder), withoutFog);
}

TEST_F(SkyDrawing, NoCloudDomeFrom18000Metres) {
    GLRecorder recorder;
    RenderManager.fogEnabled = 0;
    Sky(17999.0f, recorder);
    EXPECT_GT(Strips(recorder), 0) << "drawn with alpha 0 up to 18 km";
    Sky(18000.0f, recorder);
    EXPECT_EQ(Strips(recorder), 0);
}

TEST_F(SkyDrawing, PerPixelShadingAddsTheCloudsReflection) {
    GLRecorder recorder;
    RenderManager.fogEnabled = 0;
    Sky(1000.0f, recorder);
    EXPECT_TRUE(recorder.Named("MultMatrixf").empty());
    land.PerPixelShadingCopy = 1;
    Sky(1000.0f, recorder);
    land.PerPixelShadingCopy = 0;
    EXPECT_EQ(recorder.Named("MultMatrixf").size(), 1u) << "the mirror";
    EXPECT_EQ(LandPassCode, 0);
    EXPECT_EQ(Camera.worldMode, 0) << "the bracket closed by the case";
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyDrawing, InCloudFogIsWrittenInsideTheLayer) {
    GLRecorder recorder;
    RenderManager.fogEnabled = 0;
    Sky(7500.0f, recorder);
    EXPECT_FLOAT_EQ(InCloudFogAlpha, 0.25f);
    InCloudFogAlpha = 0.5f;
    Sky(5000.0f, recorder);
    EXPECT_FLOAT_EQ(InCloudFogAlpha, 0.5f) << "nothing written below the layer";
}

TEST_F(SkyDrawing, TheSunGlowOnlyInCubeFaces) {
    GLRecorder recorder;
    const std::string additive = "BlendFunc(0x302, 0x1)";
    Sky(500.0f, recorder);
    EXPECT_EQ(recorder.Count(additive), 0) << "no moon, no glow in the normal view";
    SkyPassCode = 1;
    Sky(500.0f, recorder);
    EXPECT_EQ(recorder.Count(additive), 1);
    EXPECT_EQ(recorder.Count("Color3f(0.25, 0.25, 0.25)"), 1);
    // The moon up adds its own quad.
    SkyPassCode = 0;
    land.Light.MoonDir.SetXYZ(0.0f, 0.6f, 0.8f);
    Sky(500.0f, recorder);
    EXPECT_EQ(recorder.Count(additive), 1);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyDrawing, TheCubeStaysHalfATexelInside) {
    GLRecorder recorder;
    land.RenderSkyCube(Vec3f{3200.0f, 3200.0f, 100.0f}, 20000.0f);
    EXPECT_EQ(recorder.Count("TexCoord2f(0.00390625, 0.00390625)"), 6);
    EXPECT_EQ(recorder.Count("TexCoord2f(0.996094, 0.996094)"), 6);
    EXPECT_EQ(recorder.Count("Begin(0x7)"), 6);
}

TEST_F(SkyDrawing, StarsFadeInAtNight) {
    GLRecorder recorder;
    // A dark sky: no light colours at all.
    for (Vec3f& c : land.Light.ColorTriples) c.SetXYZ(0.0f, 0.0f, 0.0f);
    land.Light.Brightness = 0.075f;
    land.Light.SunDir.SetXYZ(0.0f, 0.0f, -1.0f);
    Sky(500.0f, recorder);
    int visible = 0;
    for (uint32_t c : SkyStarColors) visible += (c >> 24) != 0 ? 1 : 0;
    EXPECT_GT(visible, 0);
    EXPECT_EQ(recorder.Count("Begin(0x0)"), 1) << "one batch of points";
}

}  // namespace
