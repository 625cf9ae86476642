/*
 * Builds, combines and inverts column-major 4x4 matrices: m[0..2], m[4..6] and m[8..10] are the
 * axes, m[12..14] the translation and m[3], m[7], m[11], m[15] the bottom row. The setters for
 * rotation or translation write only their own elements, and SetLocAngles joins them into a full
 * placement. The affine operations take the bottom row as 0 0 0 1 without checking it, while
 * MulTo, Invert and InvertTo use all sixteen elements. Products and inverses are computed in a
 * local array and stored last, so the target may also be an operand.
 */
#include "foundation/math/Matrix4f.h"

#include "foundation/math/MathConstants.h"
#include "foundation/math/Matrix4d.h"

#include <cmath>
#include <cstring>

namespace {

// Element (row, column) of a column-major array.
inline float& At(float* m, int row, int column) { return m[column * 4 + row]; }
inline float At(const float* m, int row, int column) { return m[column * 4 + row]; }

// Cosine and sine of an angle in degrees; exactly 1 and 0 for 0.
void CosSinDegrees(float degrees, float& c, float& s) {
    // Negative zero also lands here, so a negated angle of 0 gives a sine of +0.
    if (degrees == 0.0f) {
        c = 1.0f;
        s = 0.0f;
        return;
    }
    const float radians = degrees * kDegreesToRadians;
    c = std::cos(radians);
    s = std::sin(radians);
}

// The 2x2 minors of rows 0-1 (s) and rows 2-3 (c), and their expansion.
struct Minors {
    // One minor per column pair, in the order 01, 02, 03, 12, 13, 23; c uses the same order.
    float s[6];
    float c[6];
    float det;

    explicit Minors(const float* m) {
        const float a00 = At(m, 0, 0), a01 = At(m, 0, 1), a02 = At(m, 0, 2), a03 = At(m, 0, 3);
        const float a10 = At(m, 1, 0), a11 = At(m, 1, 1), a12 = At(m, 1, 2), a13 = At(m, 1, 3);
        const float a20 = At(m, 2, 0), a21 = At(m, 2, 1), a22 = At(m, 2, 2), a23 = At(m, 2, 3);
        const float a30 = At(m, 3, 0), a31 = At(m, 3, 1), a32 = At(m, 3, 2), a33 = At(m, 3, 3);
        s[0] = a00 * a11 - a10 * a01;
        s[1] = a00 * a12 - a10 * a02;
        s[2] = a00 * a13 - a10 * a03;
        s[3] = a01 * a12 - a11 * a02;
        s[4] = a01 * a13 - a11 * a03;
        s[5] = a02 * a13 - a12 * a03;
        c[0] = a20 * a31 - a30 * a21;
        c[1] = a20 * a32 - a30 * a22;
        c[2] = a20 * a33 - a30 * a23;
        c[3] = a21 * a32 - a31 * a22;
        c[4] = a21 * a33 - a31 * a23;
        c[5] = a22 * a33 - a32 * a23;
        // Each minor of the upper rows meets the one of the lower rows on the other two columns:
        // s[1] (columns 0 and 2) goes with c[4] (columns 1 and 3).
        det = s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

// ---- Construction and access ----

void Matrix4f::SetIdentity() {
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Translation and bottom row stay as they were; a caller that needs a whole matrix must set them
// too.
void Matrix4f::SetIdentityRotation() {
    m[0] = 1.0f, m[1] = 0.0f, m[2] = 0.0f;
    m[4] = 0.0f, m[5] = 1.0f, m[6] = 0.0f;
    m[8] = 0.0f, m[9] = 0.0f, m[10] = 1.0f;
}

void Matrix4f::SetAffineRow() {
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void Matrix4f::SetTranslation(const Vec3f& v) {
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
}

// Gives the most general kind that applies: 4 for a full matrix or when 'affine' is 0, 3 with a
// translation, 2 with only a linear part, 1 for the identity. A result of 3 says nothing about the
// rotation, since the translation is tested first.
int Matrix4f::Classify(int affine) const {
    constexpr float kZero = 1e-30f;
    if (affine == 0 ||
        std::fabs(m[3]) + std::fabs(m[7]) + std::fabs(m[11]) + std::fabs(m[15] - 1.0f) >= kZero)
        return 4;
    if (std::fabs(m[12]) + std::fabs(m[13]) + std::fabs(m[14]) >= kZero) return 3;
    // The floats nearest 1 differ from it by far more than 1e-30, so the diagonal must equal 1
    // exactly.
    if (std::fabs(m[0] - 1.0f) + std::fabs(m[5] - 1.0f) + std::fabs(m[10] - 1.0f) >= kZero ||
        std::fabs(m[1]) + std::fabs(m[2]) + std::fabs(m[4]) + std::fabs(m[6]) + std::fabs(m[8]) +
                std::fabs(m[9]) >= kZero)
        return 2;
    return 1;
}

void Matrix4f::GetOrigin(Vec3f& out) const { out.SetXYZ(m[12], m[13], m[14]); }
void Matrix4f::GetTranslation(Vec3f& out) const { out.SetXYZ(m[12], m[13], m[14]); }

void Matrix4f::Set(float r0c0, float r0c1, float r0c2, float r0c3,
                   float r1c0, float r1c1, float r1c2, float r1c3,
                   float r2c0, float r2c1, float r2c2, float r2c3,
                   float r3c0, float r3c1, float r3c2, float r3c3) {
    const float rows[16] = {r0c0, r0c1, r0c2, r0c3, r1c0, r1c1, r1c2, r1c3,
                            r2c0, r2c1, r2c2, r2c3, r3c0, r3c1, r3c2, r3c3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) At(m, r, c) = rows[r * 4 + c];
}

void Matrix4f::FromMatrix4d(const Matrix4d& d) {
    // Large coordinates lose their fraction: from 2^23 = 8388608 on, a float holds whole numbers
    // only.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(d.m[i]);
}

// All matrices share the one static buffer, so the result holds only until the next call on any of
// them.
const float* Matrix4f::GLBuffer() const {
    static float buffer[16];
    std::memcpy(buffer, m, sizeof buffer);
    return buffer;
}

// ---- Orientation ----

void Matrix4f::SetAnglesATK(float azimuth, float tangage, float kren) {
    float ca, sa, ct, st, ck, sk;
    // The product Rz(azimuth) Ry(-tangage) Rx(-kren), so kren acts first on a vector. The negated
    // angles make m[2] = sin(tangage): a tangage of 90 turns the x axis to +z, and an azimuth of
    // 90 alone turns it to +y.
    CosSinDegrees(azimuth, ca, sa);
    CosSinDegrees(-tangage, ct, st);
    CosSinDegrees(-kren, ck, sk);
    m[0] = ct * ca;
    m[1] = ct * sa;
    m[2] = -st;
    m[4] = ca * st * sk - ck * sa;
    m[5] = ck * ca + st * sk * sa;
    m[6] = sk * ct;
    m[8] = sk * sa + ca * ck * st;
    m[9] = ck * st * sa - sk * ca;
    m[10] = ck * ct;
}

// SetAnglesATK with sk = 0 and ck = 1 put in, which saves a sine, a cosine and several products.
// Changes to one must be matched in the other.
void Matrix4f::SetAnglesAT(float azimuth, float tangage) {
    float ca, sa, ct, st;
    CosSinDegrees(azimuth, ca, sa);
    CosSinDegrees(-tangage, ct, st);
    m[0] = ct * ca;
    m[1] = ct * sa;
    m[2] = -st;
    m[4] = -sa;
    m[5] = ca;
    m[6] = 0.0f;
    m[8] = ca * st;
    m[9] = st * sa;
    m[10] = ct;
}

// Writes the 3x3 part only. Null angles mean no rotation.
void Matrix4f::SetOrientation(const Vec3f* angles) {
    if (!angles)
        SetIdentityRotation();
    else if (angles->z == 0.0f)
        SetAnglesAT(angles->x, angles->y);
    else
        SetAnglesATK(angles->x, angles->y, angles->z);
}

// Between them the three steps write all sixteen elements, so the matrix needs no earlier setup. A
// null position places it at the origin.
void Matrix4f::SetLocAngles(const Vec3f* position, const Vec3f* angles) {
    SetOrientation(angles);
    if (position)
        SetTranslation(*position);
    else
        m[12] = m[13] = m[14] = 0.0f;
    SetAffineRow();
}

void Matrix4f::SetRotationAxisAngle(const Vec3f& axis, float degrees) {
    const float radians = degrees * kDegreesToRadians;
    SetRotationAxisCosSin(axis, std::cos(radians), std::sin(radians));
}

// The axis must have unit length, as nothing here normalises it. For axis (0, 0, 1) with c = 0 and
// s = 1, m[1] is 1 and m[4] is -1: a quarter turn from x to y. Any earlier translation is cleared.
void Matrix4f::SetRotationAxisCosSin(const Vec3f& axis, float c, float s) {
    const float x = axis.x, y = axis.y, z = axis.z;
    const float t = 1.0f - c;
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
    m[12] = m[13] = m[14] = 0.0f;
    SetAffineRow();
}

// ---- Products and transforms ----

void Matrix4f::MulTo(const Matrix4f& a, const Matrix4f& b, Matrix4f& out) {
    // A local result, because writing into out directly would spoil a or b when out is one of
    // them.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = At(a.m, row, 0) * At(b.m, 0, c) + At(a.m, row, 1) * At(b.m, 1, c) +
                             At(a.m, row, 2) * At(b.m, 2, c) + At(a.m, row, 3) * At(b.m, 3, c);
    std::memcpy(out.m, r, sizeof r);
}

void Matrix4f::Mul(const Matrix4f& a, const Matrix4f& b) { MulTo(a, b, *this); }

void Matrix4f::MulAffine(const Matrix4f& a, const Matrix4f& b) {
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 4 + row] = At(a.m, row, 0) * At(b.m, 0, c) + At(a.m, row, 1) * At(b.m, 1, c) +
                             At(a.m, row, 2) * At(b.m, 2, c);
    // Only the last column takes a's translation, since b's bottom row is taken as 0 0 0 1.
    r[12] += a.m[12];
    r[13] += a.m[13];
    r[14] += a.m[14];
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    std::memcpy(m, r, sizeof r);
}

// The bottom row is ignored and there is no division by w, so a perspective matrix is not applied
// in full here.
void Matrix4f::TransformPoint(const Vec3f& src, Vec3f& dst) const {
    const float x = src.x, y = src.y, z = src.z;
    dst.SetXYZ(m[0] * x + m[4] * y + m[8] * z + m[12],
               m[1] * x + m[5] * y + m[9] * z + m[13],
               m[2] * x + m[6] * y + m[10] * z + m[14]);
}

void Matrix4f::TransformVector(const Vec3f& src, Vec3f& dst) const {
    const float x = src.x, y = src.y, z = src.z;
    dst.SetXYZ(m[0] * x + m[4] * y + m[8] * z,
               m[1] * x + m[5] * y + m[9] * z,
               m[2] * x + m[6] * y + m[10] * z);
}

// Amounts to src times a translation by offset times a scaling. The offset is given in src's own
// axes and is not scaled: with an identity src, offset (1, 0, 0) and scales of 2, the translation
// is 1 and the axes have length 2. Either pointer may be null to skip its step.
void Matrix4f::ApplyScaleOffset(const Matrix4f& src, Matrix4f& dst, const float* scales, const Vec3f* offset) {
    Matrix4f r = src;
    if (offset) {
        Vec3f moved;
        src.TransformPoint(*offset, moved);
        r.SetTranslation(moved);
    }
    if (scales) {
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 4; ++row) r.m[c * 4 + row] *= scales[c];
    }
    dst = r;
}

// Scales the bottom row too, so an affine matrix does not stay affine unless f is 1.
void Matrix4f::MulScalar(float f) {
    if (f == 1.0f) return;
    for (float& e : m) e *= f;
}

// ---- Inverses and measures ----

void Matrix4f::InvertAffine(const Matrix4f& a) {
    float r[16];
    // The transpose is the inverse only while the axes are perpendicular and of unit length; a
    // scaled matrix needs Invert or InvertTo.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r[c * 4 + row] = a.m[row * 4 + c];
    const float tx = a.m[12], ty = a.m[13], tz = a.m[14];
    // Minus the old translation, turned by the new rotation. It reads r, so the transpose must be
    // complete first.
    r[12] = -(r[0] * tx + r[4] * ty + r[8] * tz);
    r[13] = -(r[1] * tx + r[5] * ty + r[9] * tz);
    r[14] = -(r[2] * tx + r[6] * ty + r[10] * tz);
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    std::memcpy(m, r, sizeof r);
}

// Gives b^-1 a, the placement of a as seen from b. The limits of InvertAffine apply to b.
void Matrix4f::RelativeTo(const Matrix4f& a, const Matrix4f& b) {
    Matrix4f inverse;
    inverse.InvertAffine(b);
    MulAffine(inverse, a);
}

int Matrix4f::Invert() {
    const Minors k(m);
    // The limit is absolute, so small scales are refused: a uniform 0.004 has determinant 6.4e-8.
    // The matrix is then left unchanged.
    if (std::fabs(k.det) <= 1e-7f) return 0;
    const float* s = k.s;
    const float* c = k.c;
    const float a00 = At(m, 0, 0), a01 = At(m, 0, 1), a02 = At(m, 0, 2), a03 = At(m, 0, 3);
    const float a10 = At(m, 1, 0), a11 = At(m, 1, 1), a12 = At(m, 1, 2), a13 = At(m, 1, 3);
    const float a20 = At(m, 2, 0), a21 = At(m, 2, 1), a22 = At(m, 2, 2), a23 = At(m, 2, 3);
    const float a30 = At(m, 3, 0), a31 = At(m, 3, 1), a32 = At(m, 3, 2), a33 = At(m, 3, 3);
    float r[16];
    // The adjugate, built from the shared minors: the first two columns use those of rows 2-3, the
    // last two those of rows 0-1. Dividing by the determinant below completes the inverse.
    At(r, 0, 0) = a11 * c[5] - a12 * c[4] + a13 * c[3];
    At(r, 0, 1) = -a01 * c[5] + a02 * c[4] - a03 * c[3];
    At(r, 0, 2) = a31 * s[5] - a32 * s[4] + a33 * s[3];
    At(r, 0, 3) = -a21 * s[5] + a22 * s[4] - a23 * s[3];
    At(r, 1, 0) = -a10 * c[5] + a12 * c[2] - a13 * c[1];
    At(r, 1, 1) = a00 * c[5] - a02 * c[2] + a03 * c[1];
    At(r, 1, 2) = -a30 * s[5] + a32 * s[2] - a33 * s[1];
    At(r, 1, 3) = a20 * s[5] - a22 * s[2] + a23 * s[1];
    At(r, 2, 0) = a10 * c[4] - a11 * c[2] + a13 * c[0];
    At(r, 2, 1) = -a00 * c[4] + a01 * c[2] - a03 * c[0];
    At(r, 2, 2) = a30 * s[4] - a31 * s[2] + a33 * s[0];
    At(r, 2, 3) = -a20 * s[4] + a21 * s[2] - a23 * s[0];
    At(r, 3, 0) = -a10 * c[3] + a11 * c[1] - a12 * c[0];
    At(r, 3, 1) = a00 * c[3] - a01 * c[1] + a02 * c[0];
    At(r, 3, 2) = -a30 * s[3] + a31 * s[1] - a32 * s[0];
    At(r, 3, 3) = a20 * s[3] - a21 * s[1] + a22 * s[0];
    if (k.det != 1.0f) {
        const float inverse = 1.0f / k.det;
        for (float& e : r) e *= inverse;
    }
    std::memcpy(m, r, sizeof r);
    return 1;
}

// Gauss-Jordan elimination. Unlike Invert it has no size limit on the determinant and refuses only
// a pivot of exactly 0. On failure out is not written.
int Matrix4f::InvertTo(Matrix4f& out) const {
    // Rows of [M | I], eliminated to [I | M^-1].
    float a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            a[row][c] = At(m, row, c);
            a[row][c + 4] = row == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        // Taking the largest remaining element as pivot keeps rounding errors down and gets past a
        // 0 on the diagonal of an invertible matrix.
        for (int row = c + 1; row < 4; ++row)
            if (std::fabs(a[row][c]) > std::fabs(a[pivot][c])) pivot = row;
        if (a[pivot][c] == 0.0f) return 0;
        if (pivot != c)
            for (int k = 0; k < 8; ++k) {
                float t = a[c][k];
                a[c][k] = a[pivot][k];
                a[pivot][k] = t;
            }
        const float inverse = 1.0f / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inverse;
        // Clears the column above the pivot as well as below, so no back substitution is needed.
        for (int row = 0; row < 4; ++row) {
            if (row == c) continue;
            const float f = a[row][c];
            if (f == 0.0f) continue;
            for (int k = 0; k < 8; ++k) a[row][k] -= f * a[c][k];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) At(out.m, row, c) = a[row][c + 4];
    return 1;
}

float Matrix4f::Determinant() const { return Minors(m).det; }

Matrix4f& Matrix4f::Transposed(Matrix4f& out) const {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) At(r, c, row) = At(m, row, c);
    std::memcpy(out.m, r, sizeof r);
    // Returned so that the call can be used inside an expression.
    return out;
}

// ---- Projection ----

int Matrix4f::SetPlaneProjection(const Vec3f& normal, float distance, const Vec3f& direction) {
    const float along = normal.Dot(direction);
    // The direction must run against the normal. A parallel or opposite one gives 0 and leaves the
    // matrix as it was.
    if (along >= -1e-7f) return 0;
    // p' = p - direction (normal . p + distance) / along
    const float n[3] = {normal.x, normal.y, normal.z};
    // Dividing by along makes the length of direction irrelevant. For normal (0, 0, 1), distance
    // -2 and direction (0, 0, -1), d is (0, 0, 1), m[10] becomes 0 and m[14] becomes 2, so every
    // point lands on z = 2.
    const float d[3] = {direction.x / along, direction.y / along, direction.z / along};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) At(m, row, c) = (row == c ? 1.0f : 0.0f) - d[row] * n[c];
    m[12] = -d[0] * distance;
    m[13] = -d[1] * distance;
    m[14] = -d[2] * distance;
    SetAffineRow();
    return 1;
}
