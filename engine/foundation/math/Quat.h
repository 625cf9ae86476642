// Quat: a rotation quaternion x, y, z, w (w the scalar part).
#pragma once

struct Matrix4f;

struct Quat {
    float x, y, z, w;

    void Assign(const Quat& q) { *this = q; }

    // The rotation of this quaternion scaled by 2 / |q|^2 (so non-unit
    // quaternions give pure rotations); no translation, affine last row.
    void ToMatrix4f(Matrix4f& out) const;

    // this = slerp of a towards b at t on the shorter arc. Gives 1 when a and
    // b were practically equal (cosine 0.99 or more), else 0; a result of 0
    // may need normalising (the linear blend from cosine 0.85 on is not).
    int SetSlerp(const Quat& a, const Quat& b, float t);
    // The same with this as a.
    int SlerpTowards(const Quat& b, float t);
};
