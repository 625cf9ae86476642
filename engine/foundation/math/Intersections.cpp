/*
 * Tests a stretch of a ray against an oriented box by narrowing a parameter interval, and a
 * segment against a triangle by cutting its plane first. Neither function keeps state.
 */
#include "foundation/math/Intersections.h"

#include <cmath>

int RayBoxOverlap(const Vec3f& origin, const Vec3f& direction, float t0, float t1, const Matrix4f& box,
                  const Vec3f& boxMin, const Vec3f& boxMax) {
    Vec3f centre;
    box.GetOrigin(centre);
    Vec3f toCentre;
    centre.Sub(origin, toCentre);
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3f u{box.m[axis * 4], box.m[axis * 4 + 1], box.m[axis * 4 + 2]};
        const float e = u.Dot(direction);
        // A ray parallel to this slab does not restrict the interval.
        if (std::fabs(e) < 1e-7f) continue;
        const float f = u.Dot(toCentre);
        // Parameters where the ray crosses the two faces of this axis. With f = 5, e = 1 and
        // extents -1 and 1 they are 4 and 6; a negative e reverses them, hence the swap.
        float ta = (f + lo[axis]) / e;
        float tb = (f + hi[axis]) / e;
        if (ta > tb) {
            float t = ta;
            ta = tb;
            tb = t;
        }
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
        if (t0 > t1) return 0;
    }
    return 1;
}

int IntersectSegmentTriangle(const Vec3f* segment, const Vec3f* triangle, Vec3f& point) {
    const Vec3f& p0 = segment[0];
    const Vec3f& a = triangle[0];
    Vec3f d, e1, e2, n;
    d.SetDiff(segment[1], p0);
    e1.SetDiff(triangle[1], a);
    e2.SetDiff(triangle[2], a);
    n.SetCross(e1, e2);
    const float f = n.Dot(d);
    // Compares squares to avoid roots. A zero-length segment or a triangle without area also ends
    // here, so f is not 0 in the division below.
    if (n.LengthSq() * d.LengthSq() * 1e-6f >= f * f) return 0;
    Vec3f fromA;
    fromA.SetDiff(p0, a);
    const float t = -n.Dot(fromA) / f;
    if (t < 0.0f || t > 1.0f) return 0;
    Vec3f q;
    q.SetScaleAdd(d, t, fromA);  // p0 + t d - A
    const float d00 = e1.Dot(e1), d01 = e1.Dot(e2), d11 = e2.Dot(e2);
    const float d20 = e1.Dot(q), d21 = e2.Dot(q);
    // Barycentric weights of e1 and e2, both still multiplied by the determinant d00 * d11 - d01 *
    // d01, which saves a division. Points exactly on an edge count as hits.
    const float u = d20 * d11 - d21 * d01;
    const float v = d21 * d00 - d20 * d01;
    if (u < 0.0f || v < 0.0f || std::fabs(d00 * d11 - d01 * d01) < u + v) return 0;
    point.SetScaleAdd(d, t, p0);
    return 1;
}
