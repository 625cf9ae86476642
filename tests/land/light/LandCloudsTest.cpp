// What the landscape's lighting hears from the cloud layer by default: no
// cloud field to shade from, and the frame's point lights by distance.
#include "land/light/LandClouds.h"

#include "render/lighting/LightPoint.h"
#include "texture/pixels/PixelOps.h"

#include <gtest/gtest.h>

namespace {

class Clouds : public ::testing::Test {
protected:
    void TearDown() override {
        // The render list is global and is emptied before the handles are freed, so it never
        // refers to a freed light.
        LightPoint_ClearRender();
        for (int32_t handle : handles) LightPoint_Free(handle);
        LandClouds = CloudLayerServices;
    }
    // The light must be registered to get the handle TearDown frees it by, and added to the render
    // list for the distance query to find it.
    void Lamp(double x, double y, double z, float range) {
        auto* light = new TLightPoint{};
        light->pos[0] = x;
        light->pos[1] = y;
        light->pos[2] = z;
        light->range = range;
        handles.push_back(LightPoint_Register(light));
        LightPoint_AddToRender(light);
    }
    std::vector<int32_t> handles;
};

TEST_F(Clouds, NoCloudFieldNoShadow) {
    EXPECT_EQ(LandClouds.cloudShadowAt(Vec3f{1000.0f, 2000.0f, 0.0f}), 0);
    EXPECT_EQ(LandClouds.lightAndCloudShadowAt(Vec3f{1000.0f, 2000.0f, 0.0f}), 0);
}

TEST_F(Clouds, PointLightsByDistance) {
    // Range 10: R3 = 300; full weight within 0.005 x 300 = 1.5 (squared).
    Lamp(0.0, 0.0, 0.0, 10.0f);
    // Each lamp reaches sqrt(300) = 17.3 m, so at 100 m apart no point is lit by both.
    Lamp(100.0, 0.0, 0.0, 10.0f);
    struct Case {
        float x;
        int byte;
        const char* why;
    } cases[] = {
        {0.5f, 255, "within the full-weight ball"},
        {10.0f, ColorToByte(1.5f / 100.0f), "1.5 / d^2"},
        {17.0f, ColorToByte(1.5f / 289.0f), "still inside sqrt(300)"},
        {17.5f, 0, "beyond it"},
        {50.0f, 0, "between the lamps"},
        {95.0f, ColorToByte(1.5f / 25.0f), "the second lamp"},
    };
    for (const Case& c : cases) {
        // The light byte sits in bits 8 to 15 and the low byte stays 0 without a cloud field. At x
        // = 95 the second lamp is 5 m away: 1.5 / 25 = 0.06, converted to a byte and shifted.
        EXPECT_EQ(LandClouds.lightAndCloudShadowAt(Vec3f{c.x, 0.0f, 0.0f}), c.byte << 8) << c.why;
    }
}

}  // namespace
