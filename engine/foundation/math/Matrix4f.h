// Matrix4f: a 4x4 float matrix in OpenGL's layout.
//
// Column-major: element index = column * 4 + row, so a point p becomes
// p' = M p. The first three columns are the rotated x, y and z axes, the
// translation is in elements 12, 13 and 14 and the last row (3, 7, 11, 15)
// is normally 0, 0, 0, 1.
//
// Orientations are three angles in degrees: azimuth (about z), tangage
// (pitch: a positive tangage turns the x axis towards +z) and kren (roll).
// R = Rz(azimuth) Ry(-tangage) Rx(-kren), right-handed rotations.
#pragma once

#include "foundation/math/Vec3f.h"

struct Matrix4d;

struct Matrix4f {
    float m[16];

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    // ---- Construction and access ----
    void SetIdentity();
    void SetIdentityRotation();  // the 3x3 part only
    void SetAffineRow();         // last row 0, 0, 0, 1
    void SetTranslation(const Vec3f& v);
    void GetOrigin(Vec3f& out) const;
    void GetTranslation(Vec3f& out) const;
    // The values row by row: the first four fill row 0.
    void Set(float r0c0, float r0c1, float r0c2, float r0c3,
             float r1c0, float r1c1, float r1c2, float r1c3,
             float r2c0, float r2c1, float r2c2, float r2c3,
             float r3c0, float r3c1, float r3c2, float r3c3);
    void FromMatrix4d(const Matrix4d& d);
    // A copy in one static buffer for OpenGL's matrix calls; the next call
    // overwrites it.
    const float* GLBuffer() const;
    // Transform class: 1 identity, 2 rotation and scale only, 3 affine with
    // translation, 4 general (always 4 when affine is 0).
    int Classify(int affine) const;

    // ---- Orientation (only the 3x3 part unless stated) ----
    void SetAnglesATK(float azimuth, float tangage, float kren);
    void SetAnglesAT(float azimuth, float tangage);
    // angles = (azimuth, tangage, kren) or null for the identity rotation.
    void SetOrientation(const Vec3f* angles);
    // Rotation as SetOrientation, translation from position (zero when
    // null), last row 0, 0, 0, 1.
    void SetLocAngles(const Vec3f* position, const Vec3f* angles);
    // Right-handed rotation about a unit axis; no translation, affine row.
    void SetRotationAxisAngle(const Vec3f& axis, float degrees);
    void SetRotationAxisCosSin(const Vec3f& axis, float cosine, float sine);
    // this = the spherical blend of the rotations of a and b at t (no linear
    // shortcut for close rotations) with the linear blend of their
    // translations; affine last row (MatrixSlerp.cpp).
    void Slerp(const Matrix4f& a, const Matrix4f& b, float t);

    // ---- Products and transforms ----
    // this = a b (b applied first).
    void Mul(const Matrix4f& a, const Matrix4f& b);
    // The same for matrices whose last row is 0, 0, 0, 1 (written too).
    void MulAffine(const Matrix4f& a, const Matrix4f& b);
    static void MulTo(const Matrix4f& a, const Matrix4f& b, Matrix4f& out);
    void TransformPoint(const Vec3f& src, Vec3f& dst) const;
    void TransformVector(const Vec3f& src, Vec3f& dst) const;
    // dst = src T(offset) S(scales); either may be null.
    static void ApplyScaleOffset(const Matrix4f& src, Matrix4f& dst, const float* scales, const Vec3f* offset);
    void MulScalar(float f);

    // ---- Inverses and measures ----
    // this = inverse of a rotation-and-translation matrix.
    void InvertAffine(const Matrix4f& a);
    // this = (rigid inverse of b) a: a expressed in b's frame. The inverse is
    // (b's rotation transposed, minus that times b's translation).
    void RelativeTo(const Matrix4f& a, const Matrix4f& b);
    // In place by cofactors; 0 (unchanged) when |determinant| <= 1e-7.
    int Invert();
    // Gauss-Jordan with partial pivoting into out; 0 when a pivot is 0
    // (out then unchanged).
    int InvertTo(Matrix4f& out) const;
    float Determinant() const;
    Matrix4f& Transposed(Matrix4f& out) const;

    // ---- Projection ----
    // Moves each point along direction onto the plane normal . p + distance
    // = 0. 0 (nothing written) unless the direction points against the
    // normal (normal . direction < -1e-7).
    int SetPlaneProjection(const Vec3f& normal, float distance, const Vec3f& direction);
};
