// The layered height fog: densities, layer integrals and the opacity of an
// optical depth.
#include "land/fog/FogLayers.h"

#include "land/map/Landscape.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Densities 0.002 at the ground, 0.001 at 300 m, 0 at 4000 m.
class FogTable : public landtest::LandTest {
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
    }
};

TEST_F(FogTable, DensityByLayer) {
    EXPECT_FLOAT_EQ(FogDensityAt(-10.0f), 0.002f) << "clamped to the ground";
    EXPECT_FLOAT_EQ(FogDensityAt(150.0f), 0.0015f);
    EXPECT_FLOAT_EQ(FogDensityAt(300.0f), 0.001f) << "layer 1 from h1 up";
    EXPECT_FLOAT_EQ(FogDensityAt(2150.0f), 0.0005f);
    EXPECT_NEAR(FogDensityAt(5000.0f), 0.0f, 1e-9f) << "clamped to 4000 m";
}

TEST_F(FogTable, LayerIntegrals) {
    struct Case {
        float za, zb;
        int layer;
        float integral;
        const char* why;
    } cases[] = {
        {0.0f, 300.0f, 0, 0.45f, "the whole first layer: mean 0.0015 over 300 m"},
        {300.0f, 0.0f, 0, -0.45f, "downward: negative"},
        {-50.0f, 150.0f, 0, 0.2625f, "clipped to the layer's bottom: 0.002 - 0.0015 average 0.00175 x 150"},
        {500.0f, 1000.0f, 0, 0.0f, "misses the layer"},
        {0.0f, 5000.0f, 1, 1.85f, "the whole second layer: mean 0.0005 over 3700 m"},
        {5000.0f, 0.0f, 1, -1.85f, "downward, clipped both ends"},
        {100.0f, 100.0f, 0, 0.0f, "no height"},
    };
    for (const Case& c : cases) EXPECT_NEAR(FogLayerIntegral(c.za, c.zb, c.layer), c.integral, 1e-4f) << c.why;
}

TEST(FogAlphaFromDepth, TablesAndExactFormula) {
    struct Case {
        float d;
        float alpha;
        float tolerance;
        const char* why;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, "no depth"},
        {0.01f, 0.0951626f, 1e-6f, "below 1/64: exact"},
        {0.015f, 1.0f - std::exp(-std::sqrt(0.015f)), 1e-6f, "just below 1/64: exact"},
        // q = 0.032: j = round(8.192) = 8, f = 8.16 - 8 = 0.16 between near
        // entries 8 and 9.
        {0.016f, 0.1187876f, 1e-6f, "just above 1/64: the near table"},
        {0.2025f, 0.3623779f, 1e-6f, "near table"},
        // q = 0.5 / 30.749 = 0.01626: j = 4, f = 0.1465 between far entries 4 and 5.
        {0.5f, 0.5064349f, 1e-6f, "far table"},
        {5.0f, 0.8931666f, 1e-6f, "far table"},
        {30.74f, 0.99609f, 1e-4f, "just below the limit"},
        {30.75f, 1.0f, 0.0f, "from (ln 256)^2 exactly 1"},
        {1e9f, 1.0f, 0.0f, "deep"},
    };
    for (const Case& c : cases) EXPECT_NEAR(FogAlphaFromDepth(c.d), c.alpha, c.tolerance) << c.why << " d=" << c.d;
    // Everywhere within a few thousandths of 1 - exp(-sqrt(d)).
    for (float d = 0.0f; d < 31.0f; d += 0.0137f) {
        EXPECT_NEAR(FogAlphaFromDepth(d), 1.0f - std::exp(-std::sqrt(d)), 4e-3f) << d;
    }
}

}  // namespace
