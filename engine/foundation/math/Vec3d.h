// Vec3d: a double 3-vector (world positions).
#pragma once

#include <cmath>

// Has no constructor, so a declared Vec3d holds indeterminate values until set. Results are passed
// to Set by value, which lets an output be one of the operands.
struct Vec3d {
    double x, y, z;

    void Set(double vx, double vy, double vz) {
        x = vx;
        y = vy;
        z = vz;
    }
    // out = this - v.
    void Sub(const Vec3d& v, Vec3d& out) const { out.Set(x - v.x, y - v.y, z - v.z); }
    // this = a * s + b.
    void SetScaleAdd(const Vec3d& a, double s, const Vec3d& b) { Set(a.x * s + b.x, a.y * s + b.y, a.z * s + b.z); }
    double Dot(const Vec3d& v) const { return x * v.x + y * v.y + z * v.z; }
    double LengthSq() const { return x * x + y * y + z * z; }
    // Comparing squared distances saves the root: from the origin to (1, 2, 2) this is 9, while
    // Distance gives 3.
    double DistanceSq(const Vec3d& v) const {
        double dx = x - v.x, dy = y - v.y, dz = z - v.z;
        return dx * dx + dy * dy + dz * dz;
    }
    double Distance(const Vec3d& v) const { return std::sqrt(DistanceSq(v)); }
};
