/*
 * Multiplies and applies double-precision column-major matrices. Results are built from local
 * copies, so an output may be the same object as an input. The transforms read only the upper
 * three rows and never divide by a fourth coordinate.
 */
#include "foundation/math/Matrix4d.h"

#include "foundation/math/Matrix4f.h"

#include <cstring>

void Matrix4d::Mul(const Matrix4d& a, const Matrix4d& b) {
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                             a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
    std::memcpy(m, r, sizeof r);
}

void Matrix4d::TransformPoint(const Vec3d& src, Vec3d& dst) const {
    const double x = src.x, y = src.y, z = src.z;
    dst.Set(m[0] * x + m[4] * y + m[8] * z + m[12],
            m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]);
}

// Leaves out the translation, so directions and offsets keep their meaning.
void Matrix4d::TransformVector(const Vec3d& src, Vec3d& dst) const {
    const double x = src.x, y = src.y, z = src.z;
    dst.Set(m[0] * x + m[4] * y + m[8] * z,
            m[1] * x + m[5] * y + m[9] * z,
            m[2] * x + m[6] * y + m[10] * z);
}

// Widening is exact; Matrix4f::FromMatrix4d, the way back, rounds.
void Matrix4d::FromMatrix4f(const Matrix4f& f) {
    for (int i = 0; i < 16; ++i) m[i] = f.m[i];
}
