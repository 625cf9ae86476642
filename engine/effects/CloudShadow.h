// What the cloud layer answers of its shadow on the ground, and the frame's
// point lights at a point, for the landscape's lighting, its objects and its
// roads.
//
// The shadow projects a point along the light onto the cloud layer's field;
// until a cloud layer gives a field there is nothing to project onto and the
// shadow is 0 everywhere. The point lights are those of the frame
// (render/lighting).
#pragma once

#include "foundation/math/Vec3f.h"

// Cloud shadow strength 0..255 at a ground point.
int CloudShadowAt(const Vec3f& p);
// ColorToByte of the summed weight of the frame's point lights at the point,
// in bits 8 to 15: a light of range r counts 1 within sqrt(0.005 x 3) r,
// 0.005 x 3 r^2 / d^2 out to sqrt(3) r, nothing beyond.
int PointLightsAt(const Vec3f& p);
// PointLightsAt in bits 8 to 15 with the cloud shadow in bits 0 to 7.
int LightAndCloudShadowAt(const Vec3f& p);
