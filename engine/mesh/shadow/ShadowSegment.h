// Where an object's ground shadow can lie: the segment from the centre
// along the sun's shadow light between the terrain's heights, and whether
// the camera may see it.
#pragma once

#include "foundation/math/Vec3f.h"

// 0 while the Shadows setting is 0. Else 1 with p1 at height h (the centre's
// height kept between the lowest terrain height and the highest, raised by
// 25 for volumetric shadows) and p2 at the lowest height, both on the line
// from the centre c (camera-relative) along the light.
int ShadowSegment(const Vec3f& c, Vec3f& p1, Vec3f& p2);
// Whether the shadow of a sphere (c, r) may be in view: its segment widened
// by r; 0 while the Shadows setting is 0.
int IsShadowInFrustum(const Vec3f& c, float r);
