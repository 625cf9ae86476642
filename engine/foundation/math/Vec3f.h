// Vec3f: a float 3-vector (a point, a direction or three angles in degrees:
// azimuth, tangage, kren).
#pragma once

struct Vec3d;

struct Vec3f {
    float x, y, z;

    void SetXYZ(float vx, float vy, float vz) {
        x = vx;
        y = vy;
        z = vz;
    }
    void Set(const Vec3f& v) { *this = v; }
    // From three floats.
    void Set(const float* xyz) { SetXYZ(xyz[0], xyz[1], xyz[2]); }
    void Copy(Vec3f& out) const { out = *this; }
    // Into three floats.
    void Get(float* xyz) const {
        xyz[0] = x;
        xyz[1] = y;
        xyz[2] = z;
    }
    void FromVec3d(const Vec3d& v);

    void SetSum(const Vec3f& a, const Vec3f& b) { SetXYZ(a.x + b.x, a.y + b.y, a.z + b.z); }
    void SetDiff(const Vec3f& a, const Vec3f& b) { SetXYZ(a.x - b.x, a.y - b.y, a.z - b.z); }
    void AddBy(const Vec3f& v) { SetXYZ(x + v.x, y + v.y, z + v.z); }
    void SubBy(const Vec3f& v) { SetXYZ(x - v.x, y - v.y, z - v.z); }
    // out = this + v, this - v.
    void Add(const Vec3f& v, Vec3f& out) const { out.SetXYZ(x + v.x, y + v.y, z + v.z); }
    void Sub(const Vec3f& v, Vec3f& out) const { out.SetXYZ(x - v.x, y - v.y, z - v.z); }
    // out = this * s.
    void Scale(float s, Vec3f& out) const { out.SetXYZ(x * s, y * s, z * s); }
    // this = this * s + v.
    void ScaleAdd(float s, const Vec3f& v) { SetXYZ(x * s + v.x, y * s + v.y, z * s + v.z); }
    // this = a * s + b.
    void SetScaleAdd(const Vec3f& a, float s, const Vec3f& b) { SetXYZ(a.x * s + b.x, a.y * s + b.y, a.z * s + b.z); }
    void Negate() { SetXYZ(-x, -y, -z); }
    // this = a + (b - a) t.
    void Lerp(const Vec3f& a, const Vec3f& b, float t) {
        SetXYZ(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    // this = a x b.
    void SetCross(const Vec3f& a, const Vec3f& b) {
        SetXYZ(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    float Dot(const Vec3f& v) const { return x * v.x + y * v.y + z * v.z; }
    float LengthSq() const { return x * x + y * y + z * z; }
    float DistanceSq(const Vec3f& v) const {
        float dx = x - v.x, dy = y - v.y, dz = z - v.z;
        return dx * dx + dy * dy + dz * dz;
    }

    // out = this turned about z by 'radians'.
    void RotateZ(Vec3f& out, float radians) const;

    // Divides by the length (no zero check).
    void Normalize();
    // 0 and unchanged for a length of 0 or less, else normalises and gives 1.
    int NormalizeSafe();
    // Scales to unit length and gives the old length; a length of 0.001 or
    // less gives 0 and leaves the vector as it was.
    float NormalizeGetLength();
};
