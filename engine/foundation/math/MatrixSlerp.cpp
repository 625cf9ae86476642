// Matrix4f::Slerp: the blend of two placements that the mesh code uses.
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Quat.h"

#include <cmath>

namespace {

// The unit quaternion of a rotation matrix.
Quat QuatFromMatrix(const Matrix4f& m) {
    Quat q;
    // For a unit quaternion the trace is 4w² - 1, so a trace of 0 or more means |w| is at least
    // 0.5. The root below is then 2|w|, at least 1, and the division by it stays accurate.
    const float trace = m[0] + m[5] + m[10];
    if (trace >= 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        q.w = r * 0.5f;
        const float f = 0.5f / r;
        q.x = (m[6] - m[9]) * f;
        q.y = (m[8] - m[2]) * f;
        q.z = (m[1] - m[4]) * f;
    } else if (m[0] >= m[5] && m[0] >= m[10]) {
        // When w is small the largest diagonal element picks the component to take the root of,
        // here 4x². A half turn about x has the diagonal 1, -1, -1: r = 2 and q = (1, 0, 0, 0).
        const float r = std::sqrt(1.0f + m[0] - m[5] - m[10]);
        q.x = r * 0.5f;
        const float f = 0.5f / r;
        q.y = (m[1] + m[4]) * f;
        q.z = (m[2] + m[8]) * f;
        q.w = (m[6] - m[9]) * f;
    } else if (m[5] >= m[10]) {
        const float r = std::sqrt(1.0f + m[5] - m[0] - m[10]);
        q.y = r * 0.5f;
        const float f = 0.5f / r;
        q.x = (m[1] + m[4]) * f;
        q.z = (m[6] + m[9]) * f;
        q.w = (m[8] - m[2]) * f;
    } else {
        const float r = std::sqrt(1.0f + m[10] - m[0] - m[5]);
        q.z = r * 0.5f;
        const float f = 0.5f / r;
        q.x = (m[2] + m[8]) * f;
        q.y = (m[6] + m[9]) * f;
        q.w = (m[1] - m[4]) * f;
    }
    return q;
}

}  // namespace

void Matrix4f::Slerp(const Matrix4f& a, const Matrix4f& b, float t) {
    const Quat qa = QuatFromMatrix(a);
    Quat qb = QuatFromMatrix(b);
    float cosine = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    // q and -q are the same rotation; flipping b to a's side keeps the blend on the shorter arc.
    if (cosine < 0.0f) {
        qb = Quat{-qb.x, -qb.y, -qb.z, -qb.w};
        cosine = -cosine;
    }
    Quat q = qa;
    // Rounding can lift the cosine to 1 or more, where acos would give 0 or NaN; a's rotation is
    // then kept, while the translation is still blended.
    if (cosine < 1.0f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        if (sine != 0.0f) {
            const float wa = std::sin((1.0f - t) * angle) / sine;
            const float wb = std::sin(t * angle) / sine;
            q = Quat{wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z, wa * qa.w + wb * qb.w};
        }
    }
    Vec3f ta{a[12], a[13], a[14]}, tb{b[12], b[13], b[14]}, translation;
    translation.Lerp(ta, tb, t);
    // ToMatrix4f zeroes elements 12 to 14, so the translation has to be written after it. By now a
    // and b have been read, so either may be this matrix.
    q.ToMatrix4f(*this);
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
}
