/*
 * Stores the sun as the host gives it, both as the way toward it and as the way its light travels.
 * toSun and sunLightRaw stay as given; only sunLight is altered, when the sun stands too low.
 */
#include "render/lighting/Sun.h"

#include <cmath>

SunStateRec SunState = {
    {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 0.5f, 1.0f, {1.0f, 1.0f, 1.0f},
};

namespace {

constexpr float kLowestLightZ = -0.42f;
// The horizontal length that goes with z = -0.42 in a unit vector.
constexpr float kHorizontalAtLimit = 0.8236f;

}  // namespace

void SetSun(float dx, float dy, float dz, float ambient, float diffuse, float specular, float r, float g, float b) {
    SunStateRec& s = SunState;
    s.toSun.SetXYZ(dx, dy, dz);
    s.sunLightRaw.SetXYZ(-dx, -dy, -dz);
    s.sunLight.SetXYZ(-dx, -dy, -dz);
    // z rises as the sun sinks: a sun at dz = 0.2 gives -0.2, which is above the limit.
    if (s.sunLight.z > kLowestLightZ) {
        s.sunLight.z = kLowestLightZ;
        const float h = std::sqrt(s.sunLightRaw.x * s.sunLightRaw.x + s.sunLightRaw.y * s.sunLightRaw.y);
        // A light from straight below has no heading to keep, so it is turned to shine straight
        // down.
        if (h <= 0.0f) {
            s.sunLight.SetXYZ(0.0f, 0.0f, -1.0f);
        } else {
            s.sunLight.x = s.sunLightRaw.x * kHorizontalAtLimit / h;
            s.sunLight.y = s.sunLightRaw.y * kHorizontalAtLimit / h;
            s.sunLight.Normalize();
        }
    }
    s.sunAmbient = ambient;
    s.sunDiffuse = diffuse;
    s.sunSpecular = specular;
    s.sunColour[0] = r;
    s.sunColour[1] = g;
    s.sunColour[2] = b;
}
