// The sun of the current scene, as the host last gave it.
#pragma once

#include "foundation/math/Vec3f.h"

struct SunStateRec {
    Vec3f sunLightRaw;  // direction of the light (from the sun)
    Vec3f sunLight;     // the same, no higher than the elevation limit (shadows)
    Vec3f toSun;        // direction toward the sun (lighting)
    float sunAmbient;
    float sunDiffuse;
    float sunSpecular;
    float sunColour[3];
};

extern SunStateRec SunState;

// Sun.setNative: the direction toward the sun, the three levels and the
// colour. The shadows' light never falls flatter than z = -0.42.
void SetSun(float dx, float dy, float dz, float ambient, float diffuse, float specular, float r, float g, float b);
