#include "scene/Math3d.h"

#include <cmath>

namespace snd {

float Tuple3f::length() const { return std::sqrt(lengthSquared()); }

Vector3f Vector3f::cross(const Tuple3f& o) const {
    return Vector3f(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

Matrix3f::Matrix3f() {
    for (float& v : m) v = 0.0f;
}

void Matrix3f::setFrame(const Tuple3f& f, const Tuple3f& t, const Tuple3f& p) {
    Vector3f s = Vector3f(t.x, t.y, t.z).cross(f);
    const float rows[16] = {f.x, s.x, t.x, p.x,  //
                            f.y, s.y, t.y, p.y,  //
                            f.z, s.z, t.z, p.z,  //
                            0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i) m[i] = rows[i];
}

Point3f Matrix3f::transformPoint(const Tuple3f& p) const {
    return Point3f(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                   m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
}

Vector3f Matrix3f::transformVector(const Tuple3f& v) const {
    return Vector3f(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
}

}  // namespace snd
