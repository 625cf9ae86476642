// The light levels of the land for the frame, computed by the per-frame
// set-up from the sun and the map's [LIGHT] materials, and read by the
// light map, the vertex lights and the passes.
#pragma once

#include "foundation/math/Vec3f.h"

// Ambient and direct light of the land (sun levels times the LandLightMat
// material's ambient and diffuse).
extern float LandAmbient;
extern float LandDirect;
// LandDirect / 255, LandLightMat's diffuse / 255, CloudShadowsMat's diffuse
// / 255 and that diffuse itself.
extern float LandDirect255;
extern float LandLightDiffuse255;
extern float CloudShadowDiffuse255;
extern float CloudShadowDiffuseRaw;
// The direction in which the sun's light travels (the negated direction
// toward the sun, as the host gave it).
extern Vec3f LandLightDir;
