/*
 * Scales a Vec4f to unit length; the vector must not be zero.
 */
#include "foundation/math/Vec4f.h"

#include <cmath>

void Vec4f::Normalize() {
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    Set(x / length, y / length, z / length, w / length);
}
