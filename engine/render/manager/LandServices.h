// What the drawing paths ask of the landscape, as one record of entry points.
// By default they are the landscape's own answers: fog and visibility from
// land/fog, the ray hit and the ground plane from land/query, the point
// lights and the cube pbuffer of the loaded map (land/LandState.h). A test
// points an entry at a ground of its own to fix an answer (a fog amount, a
// terrain plane) and puts the record back.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

struct LandPointLight;
struct TPBuffer;

struct RenderLandServices {
    // Fog colour and amount (top byte) at a camera-relative point.
    uint32_t (*fogAt)(const Vec3f& p);
    int (*visibleThroughFog)(const Vec3f& centre, float radius);
    // The terrain hit of a ray from a world point; 1 when there is one.
    int (*rayHit)(const Vec3f& start, const Vec3f& direction, Vec3f& out);
    // The plane a x + b y + c z + d = 0 of the ground under (x, y).
    void (*equationAt)(float x, float y, float* plane, int normalise);
    const LandPointLight* (*pointLightAt)(const Vec3f& p, float radius, float* weight);
    TPBuffer* (*pbuffer)();
};

extern RenderLandServices RenderLand;
// The landscape's own entry points.
extern const RenderLandServices LandscapeServices;
