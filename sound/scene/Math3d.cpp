/*
 * Does the scene's vector arithmetic in single precision, holding each step at the largest float.
 * The dot product underlies the lengths and both matrix transforms; the tuple methods copy their
 * fields into arrays to use it.
 */
#include "scene/Math3d.h"

#include "base/HeldFloats.h"

#include <cmath>

namespace snd {

namespace {

// a x b - c x d.
float heldCross(float a, float b, float c, float d) { return heldDifference(heldProduct(a, b), heldProduct(c, d)); }

}  // namespace

float heldDot(const float* a, const float* b) {
    return heldSum(heldSum(heldProduct(a[0], b[0]), heldProduct(a[1], b[1])), heldProduct(a[2], b[2]));
}

float heldLength(const float* v) {
    const float squares = heldDot(v, v);
    // A sum held at FLT_MAX has lost the true length. For (2e19, 0, 0) the square, 4e38, is too
    // large for a float, but the double path still gives 2e19.
    if (squares < FLT_MAX) return std::sqrt(squares);
    const double x = v[0], y = v[1], z = v[2];
    return heldFloat(std::sqrt(x * x + y * y + z * z));
}

float Tuple3f::dot(const Tuple3f& o) const {
    const float a[3] = {x, y, z}, b[3] = {o.x, o.y, o.z};
    return heldDot(a, b);
}

float Tuple3f::length() const {
    const float v[3] = {x, y, z};
    return heldLength(v);
}

Vector3f Vector3f::cross(const Tuple3f& o) const {
    return Vector3f(heldCross(y, o.z, z, o.y), heldCross(z, o.x, x, o.z), heldCross(x, o.y, y, o.x));
}

Matrix3f::Matrix3f() {
    for (float& v : m) v = 0.0f;
}

void Matrix3f::setFrame(const Tuple3f& f, const Tuple3f& t, const Tuple3f& p) {
    // Top (0, 0, 1) x front (1, 0, 0) gives (0, 1, 0), the left. Nothing is normalized, so axes
    // that are not of unit length scale what they transform.
    Vector3f s = Vector3f(t.x, t.y, t.z).cross(f);
    const float rows[16] = {f.x, s.x, t.x, p.x,  //
                            f.y, s.y, t.y, p.y,  //
                            f.z, s.z, t.z, p.z,  //
                            0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i) m[i] = rows[i];
}

Point3f Matrix3f::transformPoint(const Tuple3f& p) const {
    const float v[3] = {p.x, p.y, p.z};
    return Point3f(heldSum(heldDot(m, v), m[3]), heldSum(heldDot(m + 4, v), m[7]), heldSum(heldDot(m + 8, v), m[11]));
}

Vector3f Matrix3f::transformVector(const Tuple3f& t) const {
    const float v[3] = {t.x, t.y, t.z};
    return Vector3f(heldDot(m, v), heldDot(m + 4, v), heldDot(m + 8, v));
}

}  // namespace snd
