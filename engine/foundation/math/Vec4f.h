// Vec4f: four floats, a plane (a, b, c, d) or a quaternion.
#pragma once

#include "foundation/math/Vec3f.h"

struct Vec4f {
    float x, y, z, w;

    void Set(float vx, float vy, float vz, float vw) {
        x = vx;
        y = vy;
        z = vz;
        w = vw;
    }
    // a x + b y + c z, without d.
    float Dot3(const Vec3f& v) const { return x * v.x + y * v.y + z * v.z; }
    // Divides all four components by the 4-D length.
    void Normalize();
};
