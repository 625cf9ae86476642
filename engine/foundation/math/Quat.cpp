/*
 * Converts a quaternion to a rotation matrix and blends two quaternions. SetSlerp loads the start
 * value into this and SlerpTowards then moves it in place, linearly for close rotations and by
 * sines otherwise.
 */
#include "foundation/math/Quat.h"

#include "foundation/math/Matrix4f.h"

#include <cmath>

void Quat::ToMatrix4f(Matrix4f& out) const {
    const float sum = x * x + y * y + z * z + w * w;
    // The zero quaternion gets s = 0 and so yields the identity rather than a division by zero.
    const float s = sum == 0.0f ? 0.0f : 2.0f / sum;
    float* m = out.m;
    m[0] = 1.0f - s * (y * y + z * z);
    m[1] = s * (x * y + w * z);
    m[2] = s * (x * z - w * y);
    m[4] = s * (x * y - w * z);
    m[5] = 1.0f - s * (x * x + z * z);
    m[6] = s * (y * z + w * x);
    m[8] = s * (x * z + w * y);
    m[9] = s * (y * z - w * x);
    m[10] = 1.0f - s * (x * x + y * y);
    m[12] = m[13] = m[14] = 0.0f;
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

int Quat::SetSlerp(const Quat& a, const Quat& b, float t) {
    *this = a;
    return SlerpTowards(b, t);
}

int Quat::SlerpTowards(const Quat& target, float t) {
    Quat b = target;
    float c = x * b.x + y * b.y + z * b.z + w * b.w;
    if (c < 0.0f) {
        b = Quat{-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    if (c >= 1.0f) return 1;
    // The linear blend shortens the result: at cosine 0.85 and t = 0.5 unit inputs give a length
    // of about 0.96.
    if (c >= 0.85f) {
        x += t * (b.x - x);
        y += t * (b.y - y);
        z += t * (b.z - z);
        w += t * (b.w - w);
        return c >= 0.99f ? 1 : 0;
    }
    const float theta = std::acos(c);
    const float sine = std::sin(theta);
    // Guards the divisions below; this then keeps its start value.
    if (sine == 0.0f) return 1;
    const float ka = std::sin((1.0f - t) * theta) / sine;
    const float kb = std::sin(t * theta) / sine;
    x = x * ka + b.x * kb;
    y = y * ka + b.y * kb;
    z = z * ka + b.z * kb;
    w = w * ka + b.w * kb;
    return 0;
}
