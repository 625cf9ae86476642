// The sound scene's small vector and matrix classes.
//
// Axes are the host's: x forward, y left, z up (default front (1, 0, 0), top
// (0, 0, 1)). DirectSound receives (x, z, y).
//
// The arithmetic is single precision's, each product and sum held at the
// largest float when it overflows (base/HeldFloats.h): finite vectors give
// finite results.
#pragma once

#include "base/BaseObject.h"

namespace snd {

// x . y and |x| of three floats, held as above.
float heldDot(const float* a, const float* b);
float heldLength(const float* v);

class Tuple3f : public BaseObject {
public:
    Tuple3f() = default;
    Tuple3f(float x, float y, float z) : x(x), y(y), z(z) {}

    float dot(const Tuple3f& o) const;
    float lengthSquared() const { return dot(*this); }
    // The length; taken in double precision where the squares overflow.
    float length() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class Point3f : public Tuple3f {
public:
    using Tuple3f::Tuple3f;
};

class Vector3f : public Tuple3f {
public:
    using Tuple3f::Tuple3f;
    // this x other
    Vector3f cross(const Tuple3f& other) const;
};

// A 4 x 4 matrix stored row by row, all 0 when made. Used as an affine frame:
// the first three columns are the frame's axes, the fourth its origin, the
// last row (0, 0, 0, 1).
class Matrix3f : public BaseObject {
public:
    Matrix3f();

    float& at(int row, int column) { return m[row * 4 + column]; }
    float at(int row, int column) const { return m[row * 4 + column]; }

    // Columns front, side = top x front, top, and the origin.
    void setFrame(const Tuple3f& front, const Tuple3f& top, const Tuple3f& origin);
    // The first three rows applied to (x, y, z, 1).
    Point3f transformPoint(const Tuple3f& point) const;
    // The axes of the frame applied to a direction (no origin).
    Vector3f transformVector(const Tuple3f& vector) const;

    float m[16];
};

}  // namespace snd
