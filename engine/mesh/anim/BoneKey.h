// A bone's pose in its parent's frame: a position and a rotation
// quaternion (x, y, z, w).
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"

struct BoneKey {
    Vec3f position;
    Vec4f rotation;

    // out = a blended towards b by t: positions linearly, rotations along the
    // shorter arc (linearly from a cosine of 0.85 on). 1 when the rotation
    // needs no renormalising, 0 when it should be normalised. out may be a.
    static int Interpolate(const BoneKey& a, const BoneKey& b, float t, BoneKey& out);
    // The key as a rigid matrix (the rotation scaled by 2 / |q|^2).
    void ToMatrix(Matrix4f& out) const;
};
