/*
 * Holds the Vec3f operations that need a square root, trigonometry or Vec3d.
 */
#include "foundation/math/Vec3f.h"

#include "foundation/math/FastMath.h"
#include "foundation/math/Vec3d.h"

#include <cmath>

void Vec3f::FromVec3d(const Vec3d& v) {
    // A float keeps 24 significant bits, so coordinates beyond 16777216 lose whole units.
    SetXYZ(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void Vec3f::RotateZ(Vec3f& out, float radians) const {
    const float c = std::cos(radians), s = std::sin(radians);
    // Both sums are computed before out is written, so out may be this vector. A quarter turn
    // takes (1, 0) to (0, 1).
    out.SetXYZ(x * c - y * s, x * s + y * c, z);
}

void Vec3f::Normalize() {
    const float length = FrameSqrt(LengthSq());
    SetXYZ(x / length, y / length, z / length);
}

int Vec3f::NormalizeSafe() {
    const float length = FrameSqrt(LengthSq());
    // Written as a negated test so that a NaN length is refused too.
    if (!(length > 0.0f)) return 0;
    SetXYZ(x / length, y / length, z / length);
    return 1;
}

float Vec3f::NormalizeGetLength() {
    const float length = std::sqrt(LengthSq());
    if (!(length > 0.001f)) return 0.0f;
    SetXYZ(x / length, y / length, z / length);
    return length;
}
