// The shapes that collision parts are tested against, and the small
// geometry the tests share.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"

// An axis-aligned box [x - h, x + h] x [y - h, y + h] x [z + lower,
// z + upper] about its reference point (x, y, z).
struct CollisBox {
    Vec3f point;
    Vec3f min, max;
    float half, lower, upper;

    void Set(const Vec3f& reference, float h, float zl, float zh);
};

// a x + b y + c z + d.
inline float PlaneValue(const Vec4f& plane, const Vec3f& p) { return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w; }

// A world point into a placement's frame: ((p - t) . c0, (p - t) . c1,
// (p - t) . c2) with t the translation and c0..c2 the first three columns.
inline void PointToFrame(const Matrix4f& m, const Vec3f& p, Vec3f& out) {
    const float x = p.x - m.m[12], y = p.y - m.m[13], z = p.z - m.m[14];
    out.SetXYZ(x * m.m[0] + y * m.m[1] + z * m.m[2], x * m.m[4] + y * m.m[5] + z * m.m[6],
               x * m.m[8] + y * m.m[9] + z * m.m[10]);
}
// A world direction into a placement's frame.
inline void DirectionToFrame(const Matrix4f& m, const Vec3f& v, Vec3f& out) {
    out.SetXYZ(v.x * m.m[0] + v.y * m.m[1] + v.z * m.m[2], v.x * m.m[4] + v.y * m.m[5] + v.z * m.m[6],
               v.x * m.m[8] + v.y * m.m[9] + v.z * m.m[10]);
}
inline void PlacementTranslation(const Matrix4f& m, Vec3f& out) { out.SetXYZ(m.m[12], m.m[13], m.m[14]); }

// 1 when point x of the face's plane (normal n) lies inside or on the edges
// of the triangle a, b, c: the coordinate of n's largest magnitude is
// dropped (z first, then x before y), the other two are kept in cyclic order
// after it, and b and c change places when n's dropped component is
// negative; x must lie on the left of or on every directed edge.
int FaceContainsPoint(const Vec3f& n, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& x);

// 1 when the segment passes within r of the centre.
int SegmentNearSphere(const Vec3f& start, const Vec3f& end, const Vec3f& centre, float radius);

// The plane of a quadrilateral's corners: the unit normal of
// (p2 - p1) x (p0 - p1) through p1. 0 when that has no length.
int QuadPlane(const Vec3f corners[4], Vec4f& plane);
// Its side planes: side i has the unit normal of (p(i+1) - p(i)) x normal
// through p(i). The first side without length, or -1.
int QuadSidePlanes(const Vec3f corners[4], const Vec3f& normal, Vec4f sides[4]);

// The plane of a quadrilateral (corners in order) and its four side planes,
// whose normals point away from its inside. 0 after the warning "quad coll:
// normal" or "quad coll: side <i>" for a degenerate quadrilateral.
int QuadFrame(const Vec3f corners[4], Vec4f& plane, Vec4f sides[4]);
// 1 when a sphere may touch the quadrilateral.
int QuadNearSphere(const Vec4f& plane, const Vec4f sides[4], const Vec3f& centre, float radius);
