// What the landscape, the sky and the render manager read of the one cloud
// layer (effects/clouds/Clouds1.h), and the light queries it answers.
//
// The cloud layer lies at CloudHeight over cells of 4000 units; while it has
// never been made, nothing casts a shadow. Colours are packed RGBA words
// with red in the low byte.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

// Height of the cloud layer in metres; 1000 until a layer sets it.
extern float CloudHeight;
// Cloud type given when the layer was created (types above 4 are overcast
// and cast no shadow); 0 without a layer.
extern int32_t CloudTypeAtLoad;

// How far the camera is inside a cloud this frame (0..1) and the fog colour
// there, published by the cloud layer for Landscape.getDynamicFogAlpha and
// getDynamicFogRGB; the alpha is zeroed at every frame start.
extern float InCloudFogAlpha;
extern uint32_t InCloudFogRGB;

// Per channel c + diffuse x 0.5 x facing x the sun colour, with c = ambient
// x 0.37 + diffuse x 0.47, times 1 + 0.2 z while the sun direction's z is
// above 0. Writes three floats; returns out.
float* SunAmbientColor(float* out, float facing);
// The frame's point lights at a world point: 0..255 in bits 8 to 15.
uint32_t PointLightsAt(const Vec3f& p);
// Point light in bits 8 to 15, cloud shadow 0..255 in bits 0 to 7 (faded
// out towards the layer's visible range).
uint32_t LightAndCloudShadowAt(const Vec3f& p);
// Cloud shadow 0..255 at a ground point.
int CloudShadowAt(const Vec3f& p);
