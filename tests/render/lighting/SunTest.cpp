// The sun: its three directions and the elevation limit of the shadows'
// light.
#include "render/lighting/Sun.h"

#include "HostContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test reads the global SunState, two of them after calling SetSun. The checks cover three
// vectors: toSun as passed in, sunLightRaw as its negation, and sunLight, which is swapped for a
// steeper unit vector when the sun stands too low. SunState is shared, so the fixture holds a
// SavedRenderGlobals for the length of a test.
void ExpectVec(const Vec3f& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The sun given back after each case.
class SunTest : public ::testing::Test {
    SavedRenderGlobals saved;
};

TEST_F(SunTest, ValuesAtLoad) {
    ExpectVec(SunState.sunLightRaw, 0, 0, -1);
    ExpectVec(SunState.sunLight, 0, 0, -1);
    ExpectVec(SunState.toSun, 0, 0, 1);
    EXPECT_EQ(SunState.sunAmbient, 0.5f);
    EXPECT_EQ(SunState.sunDiffuse, 0.5f);
    EXPECT_EQ(SunState.sunSpecular, 1.0f);
    EXPECT_EQ(SunState.sunColour[0], 1.0f);
}

TEST_F(SunTest, ElevationLimit) {
    // The limited light has a downward part of 0.42, whose square is 0.1764, against a horizontal
    // part of 0.8236. Dividing by the length, about 0.9245, gives 0.8909 across and 0.4543 down.
    const float length = std::sqrt(0.8236f * 0.8236f + 0.1764f);
    const struct {
        const char* why;
        float dx, dy, dz;
        float lx, ly, lz;
    } cases[] = {
        {"straight up", 0, 0, 1, 0, 0, -1},
        {"on the horizon", 1, 0, 0, -0.8236f / length, 0, -0.42f / length},
        {"straight below", 0, 0, -1, 0, 0, -1},
        {"high enough: unchanged, not normalised", 0.3f, 0, 0.9f, -0.3f, 0, -0.9f},
        {"low in the south-west", -0.6f, -0.8f, 0.1f, 0.6f * 0.8236f / length, 0.8f * 0.8236f / length,
         -0.42f / length},
    };
    for (const auto& c : cases) {
        SetSun(c.dx, c.dy, c.dz, 0.3f, 0.6f, 0.9f, 0.1f, 0.2f, 0.3f);
        SCOPED_TRACE(c.why);
        ExpectVec(SunState.toSun, c.dx, c.dy, c.dz);
        ExpectVec(SunState.sunLightRaw, -c.dx, -c.dy, -c.dz);
        ExpectVec(SunState.sunLight, c.lx, c.ly, c.lz, 1e-5f);
    }
    // From here on the checks see what the last case of the loop left behind.
    EXPECT_NEAR(SunState.sunLight.x, 0.8909f * 0.6f, 1e-4f);
    EXPECT_EQ(SunState.sunAmbient, 0.3f);
    EXPECT_EQ(SunState.sunDiffuse, 0.6f);
    EXPECT_EQ(SunState.sunSpecular, 0.9f);
    EXPECT_EQ(SunState.sunColour[2], 0.3f);
}

TEST_F(SunTest, HorizonSunMatchesItsWorkedValue) {
    SetSun(1, 0, 0, 0.5f, 0.5f, 1.0f, 1, 1, 1);
    ExpectVec(SunState.sunLight, -0.8909f, 0.0f, -0.4543f, 1e-4f);
}

}  // namespace
