// Fog at a point: the layered opacity from the eye, the far fade, the fog
// colour from the colour map with its 35 m cache per frame, the packed RGBA
// query and the visibility test.
#include "land/LandState.h"
#include "land/fog/FogLayers.h"
#include "land/map/Landscape.h"
#include "render/manager/RenderManager.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using landtest::LandTest;

class Fog : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        FogLayers& f = FogLayerTable;
        f.h[0] = 0.0f;
        f.h[1] = 300.0f;
        f.h[2] = 4000.0f;
        f.d[0] = 0.002f;
        f.d[1] = 0.001f;
        f.d[2] = 0.0f;
        for (int k = 0; k < 2; ++k) {
            f.slope[k] = (f.d[k] - f.d[k + 1]) / (f.h[k] - f.h[k + 1]);
            f.offset[k] = f.d[k] - f.slope[k] * f.h[k];
        }
        // A 4 x 4 fog colour map: red rises to the east, green to the south,
        // blue 7.
        FogColorMap& map = land.Light.FogMap;
        map.FogPixels.Init(4, 4, nullptr, 24);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                uint8_t* t = map.FogPixels.AtWrapped(x, y);
                t[0] = static_cast<uint8_t>(60 * x);
                t[1] = static_cast<uint8_t>(60 * y);
                t[2] = 7;
            }
        }
        LandLoaded = 1;
    }
};

TEST_F(Fog, LayeredOpacityFromTheEye) {
    land.LandEyePos.SetXYZ(0.0f, 0.0f, 100.0f);
    EXPECT_EQ(land.LayerFogAlpha(Vec3f{1000, 0, 100}), 0.0f) << "fog switch off";
    RenderManager.fogEnabled = 1;
    // Level with the eye (within 0.05 m): the density at the eye, 0.0016667:
    // depth 1000^2 x 0.0016667^2 = 2.7778.
    EXPECT_NEAR(land.LayerFogAlpha(Vec3f{1000, 0, 100.01f}), 0.8111189f, 1e-4f);
    // Straight up from the ground to 300 m: mean density 0.45 / 300.
    land.LandEyePos.SetXYZ(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(land.LayerFogAlpha(Vec3f{0, 0, 300}), 0.3623779f, 1e-4f);
    // Downward gives the same mean density.
    land.LandEyePos.SetXYZ(0.0f, 0.0f, 300.0f);
    EXPECT_NEAR(land.LayerFogAlpha(Vec3f{0, 0, 0}), 0.3623779f, 1e-4f);
}

TEST_F(Fog, FarFadeOnBothPaths) {
    struct Case {
        int tl;
        float distance;
        float alpha;
        const char* why;
    } cases[] = {
        {1, 20000.0f, 0.0f, "vertex-buffer path: the fade starts at 20 km"},
        {1, std::sqrt(712000000.0f), 0.5f, "half way at 712,000,000 square metres"},
        {1, 32000.0f, 1.0f, "fully faded at 32 km"},
        {0, 17000.0f, 0.0f, "classic path: from 17 km"},
        {0, 19000.0f, 0.4736842f, "(361e6 - 289e6) x 6.578947e-9"},
        {0, 21000.0f, 1.0f, "fully faded at 21 km"},
        {0, 40000.0f, 1.0f, "and beyond"},
    };
    land.LandEyePos.SetXYZ(1000.0f, 1000.0f, 500.0f);
    for (const Case& c : cases) {
        LandTLMode = c.tl;
        const Vec3f p{1000.0f + c.distance * 0.6f, 1000.0f + c.distance * 0.8f, -3000.0f};
        EXPECT_NEAR(land.FogAlpha(p), c.alpha, 2e-5f) << c.why;
    }
    // With the layered fog on the fade adds to it: a + e (1 - a).
    RenderManager.fogEnabled = 1;
    LandTLMode = 0;
    land.LandEyePos.SetXYZ(0.0f, 0.0f, 100.0f);
    const Vec3f p{19000.0f, 0.0f, 100.0f};
    const float a = land.LayerFogAlpha(p);
    EXPECT_GT(a, 0.9f);
    EXPECT_NEAR(land.FogAlpha(p), a + 0.4736842f * (1.0f - a), 1e-5f);
}

TEST_F(Fog, ColourMapSample) {
    const FogColorMap& map = land.Light.FogMap;
    EXPECT_EQ(map.Sample(0.0f, 0.0f), 0x070000u);
    // (1, 1): texel (2, 2) with fractions 0.
    EXPECT_EQ(map.Sample(1.0f, 1.0f), 7u << 16 | 120u << 8 | 120u);
    // u = 0.5: X = 768 x 0.5 = 384: texel 1, fraction 128: red 60 + 30.
    EXPECT_EQ(map.Sample(0.5f, 0.0f) & 0xFF, 90u);
    EXPECT_EQ(map.Sample(-3.0f, 9.0f), 7u << 16 | 120u << 8) << "clamped to the edges";
}

TEST_F(Fog, ColourCacheWithin35MetresInAFrame) {
    // The eye at the map's centre: a point (dx, dy) samples (dx, dy) / 64000
    // + 0.5.
    const Vec3f first{16000.0f, 0.0f, 0.0f};
    const uint32_t colour = land.FogColorAt(first);
    EXPECT_EQ(land.FogRecomputed, 1);
    EXPECT_EQ(colour & 0xFF, 135u) << "u = 0.75: X = 576, texel 2, fraction 64: 120 + 15";

    // Change the map: cached answers do not see it.
    land.Light.FogMap.FogPixels.AtWrapped(2, 1)[0] = 255;
    land.Light.FogMap.FogPixels.AtWrapped(2, 2)[0] = 255;
    EXPECT_EQ(land.FogColorAt(Vec3f{16000.0f, 35.0f, 0.0f}), colour) << "35 m away: the cached colour";
    EXPECT_EQ(land.FogRecomputed, 0);
    EXPECT_NE(land.FogColorAt(Vec3f{16000.0f, 35.1f, 0.0f}), colour) << "35.1 m away: recomputed";
    EXPECT_EQ(land.FogRecomputed, 1);
    const uint32_t moved = land.FogColorAt(Vec3f{16000.0f, 35.1f, 0.0f});
    EXPECT_EQ(land.FogRecomputed, 0);
    landtest::NextFrame();
    land.Light.FogMap.FogPixels.AtWrapped(2, 1)[0] = 0;
    land.Light.FogMap.FogPixels.AtWrapped(2, 2)[0] = 0;
    EXPECT_NE(land.FogColorAt(Vec3f{16000.0f, 35.1f, 0.0f}), moved) << "a new frame recomputes at the same point";
}

TEST_F(Fog, PackedRGBAAndItsCache) {
    LandTLMode = 0;
    const Vec3f far{19000.0f, 0.0f, 0.0f};  // fade 0.4736842 -> byte 121
    const uint32_t rgba = LandFogAt(far);
    EXPECT_EQ(rgba >> 24, 121u);
    EXPECT_EQ(rgba & 0xFFFFFF, land.FogColorAt(far) & 0xFFFFFF);
    landtest::NextFrame();
    EXPECT_EQ(LandFogAt(far), rgba);
    // 30 m further the same frame gives the same value (no fade computed);
    // 40 m further it is recomputed.
    EXPECT_EQ(LandFogAt(Vec3f{19030.0f, 0.0f, 0.0f}), rgba);
    EXPECT_NE(LandFogAt(Vec3f{19040.0f, 0.0f, 0.0f}) >> 24, rgba >> 24);

    LandLoaded = 0;
    EXPECT_EQ(LandFogAt(far), 0x00FFFFFFu);
}

TEST_F(Fog, RGBAIsNeverTakenFromAnotherPoint) {
    // A colour query elsewhere moves the shared colour cache; an RGBA query
    // near that point then computes its own opacity instead of handing back
    // the RGBA of the first point.
    LandTLMode = 0;
    const uint32_t faded = LandFogAt(Vec3f{19000.0f, 0.0f, 0.0f});
    EXPECT_EQ(faded >> 24, 121u);
    land.FogColorAt(Vec3f{100.0f, 0.0f, 0.0f});
    const uint32_t clear = LandFogAt(Vec3f{110.0f, 0.0f, 0.0f});
    EXPECT_EQ(clear >> 24, 0u);
    EXPECT_EQ(clear & 0xFFFFFF, land.FogColorAt(Vec3f{100.0f, 0.0f, 0.0f}) & 0xFFFFFF);
}

TEST_F(Fog, VisibilityThroughFog) {
    // Classic path, fog switch off: opacity is the far fade alone, 1 from
    // 21 km.
    LandTLMode = 0;
    struct Case {
        Vec3f centre;
        float radius;
        int visible;
        const char* why;
    } cases[] = {
        {{21100, 0, 0}, 501.0f, 1, "large spheres are always visible"},
        {{10000, 0, 0}, 10.0f, 1, "thin fog at the centre"},
        {{21100, 0, 0}, 70.0f, 0, "small sphere in thick fog: no probes"},
        {{21100, 0, 0}, 100.0f, 0, "every probe in thick fog"},
        {{21100, 0, 0}, 200.0f, 1, "the probe 200 m nearer lies below 0.98"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsVisibleThroughFog(c.centre, c.radius), c.visible) << c.why;
    LandLoaded = 0;
    EXPECT_EQ(IsVisibleThroughFog(Vec3f{21100, 0, 0}, 10.0f), 1) << "no map";
}

}  // namespace
