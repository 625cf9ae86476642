// The last visual ray hit of a skin level (SkinLod::VisualRayHit) and what is
// worked out from it on demand: the barycentric weights of the hit in its
// face, and the point, unit normal and texture coordinates they give.
// One process-wide record, engine thread only.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

struct SkinLod;

struct VisualHitRec {
    int32_t hit = 0;
    const SkinLod* lod = nullptr;
    float t = 0.0f;
    Vec3f point{0.0f, 0.0f, 0.0f};
    int32_t group = 0;
    int32_t face = 0;
    int32_t infoReady = 0;
    float weights[3] = {0.0f, 0.0f, 0.0f};
    Vec3f infoPoint{0.0f, 0.0f, 0.0f};
    Vec3f normal{0.0f, 0.0f, 0.0f};
    float u = 0.0f, v = 0.0f;
};

extern VisualHitRec VisualHit;

// The hit's details, worked out once per hit (the level's frame state as
// the ray left it); the record.
const VisualHitRec& GetRayHitVisualInfo();
