// Where the landscape's lighting asks for the cloud shadow and the point
// lights at a point: the cloud layer's own answers (effects/CloudLayerState.h)
// unless a test points an entry at a field of its own and puts the record
// back afterwards.
#pragma once

#include "foundation/math/Vec3f.h"

struct LandCloudServices {
    // Cloud shadow 0..255 at a ground point.
    int (*cloudShadowAt)(const Vec3f& p);
    // Point-light intensity in bits 8 to 15, cloud shadow in bits 0 to 7.
    int (*lightAndCloudShadowAt)(const Vec3f& p);
};

extern LandCloudServices LandClouds;
extern const LandCloudServices CloudLayerServices;
