// Matrix4d: Matrix4f's layout (column-major, translation in 12..14) in
// double precision, for world placements.
#pragma once

#include "foundation/math/Vec3d.h"

struct Matrix4f;

struct Matrix4d {
    double m[16];

    double& operator[](int i) { return m[i]; }
    double operator[](int i) const { return m[i]; }

    // this = a b.
    void Mul(const Matrix4d& a, const Matrix4d& b);
    void TransformPoint(const Vec3d& src, Vec3d& dst) const;
    void TransformVector(const Vec3d& src, Vec3d& dst) const;
    void FromMatrix4f(const Matrix4f& f);
    void Copy(const Matrix4d& other) { *this = other; }
};
