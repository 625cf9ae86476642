// The ground that receives an object's projective shadow, and the camera's
// distance to a shadow segment. Positions are relative to the camera's
// virtual origin, like the render manager's; the light vector is the sun's
// shadow light (SunState.sunLight, never flatter than z = -0.42).
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

// The terrain queries the receiver casts onto: a ray from a world point
// along a direction (1 and the world hit point, or 0), and the unit normal
// of the terrain under a world point. The landscape's LandRayHit and
// LandNormalAt; tests put scripted ground here.
struct ShadowGroundQueries {
    int (*rayHit)(const Vec3f& start, const Vec3f& direction, Vec3f& hit);
    void (*normalAt)(const Vec3f& point, Vec3f& normal);
};
extern ShadowGroundQueries ShadowGround;

// Finds the plane under the sphere (centre c, radius r) along the light: the
// plane of the hits of three rays around the centre, or the terrain normal
// under the centre hit where the ground rises under the centre. 1 with the
// projection onto that plane along the light and the shadow's distance from
// the camera; 0 when the centre ray misses, the camera sees the plane from
// below or the light runs along it.
int ComputeShadowReceiver(const Vec3f& centre, float radius, Matrix4f& projection, float& distance);

// The camera's distance to the segment p1 p2 (measured to p1 when the camera
// lies behind p1, to p2 past p2 or for a segment shorter than 0.001).
float PointSegmentDistance(const Vec3f& p1, const Vec3f& p2);
