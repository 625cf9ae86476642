/*
 * Computes the geometry shared by the part tests: box bounds, point in triangle, segment near
 * sphere and the planes that frame a quadrilateral. QuadFrame needs the face plane first, since
 * the side planes are built from its normal. QuadNearSphere then compares plane values with a
 * radius, which is valid only because the normals have unit length.
 */
#include "mesh/collision/CollisShapes.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"

#include <cmath>

void CollisBox::Set(const Vec3f& reference, float h, float zl, float zh) {
    point = reference;
    half = h;
    lower = zl;
    upper = zh;
    min.SetXYZ(reference.x - h, reference.y - h, reference.z + zl);
    max.SetXYZ(reference.x + h, reference.y + h, reference.z + zh);
}

int FaceContainsPoint(const Vec3f& n, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& x) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // u and v: the kept coordinates in cyclic order after the dropped one.
    int u, v;
    float dropped;
    if (az >= ax && az >= ay) {
        u = 0, v = 1, dropped = n.z;
    } else if (ax > ay) {
        u = 1, v = 2, dropped = n.x;
    } else {
        u = 2, v = 0, dropped = n.y;
    }
    const float* p[3] = {&a.x, &b.x, &c.x};
    // Seen against a negative normal component the triangle's winding is reversed; swapping b and
    // c puts the inside back on the left of each edge.
    if (dropped < 0.0f) {
        p[1] = &c.x;
        p[2] = &b.x;
    }
    const float xu = (&x.x)[u], xv = (&x.x)[v];
    for (int e = 0; e < 3; ++e) {
        const float* from = p[e];
        const float* to = p[e == 2 ? 0 : e + 1];
        // For the corners (0, 0), (4, 0), (0, 4) the point (1, 1) gives 4, 8 and 4, so it is
        // inside; (3, 3) gives -8 at the second edge.
        const float side = (to[u] - from[u]) * (xv - from[v]) - (to[v] - from[v]) * (xu - from[u]);
        if (side < 0.0f) return 0;
    }
    return 1;
}

int SegmentNearSphere(const Vec3f& start, const Vec3f& end, const Vec3f& centre, float radius) {
    const float r2 = radius * radius;
    Vec3f toCentre, u;
    toCentre.SetDiff(centre, start);
    if (toCentre.LengthSq() <= r2) return 1;
    u.SetDiff(end, start);
    const float k = toCentre.Dot(u);
    // The start is out of reach and the segment leads no closer. A segment without length also
    // ends here, so uu is above 0 in the division below.
    if (k <= 0.0f) return 0;
    const float uu = u.LengthSq();
    if (k >= uu) return centre.DistanceSq(end) <= r2 ? 1 : 0;
    Vec3f closest;
    closest.SetScaleAdd(u, k / uu, start);
    return closest.DistanceSq(centre) <= r2 ? 1 : 0;
}

namespace {

// (n, -(n . p)) for n = v / |v|; 0 when |v| is not above 0.
int UnitPlane(const Vec3f& v, const Vec3f& p, Vec4f& out) {
    const float length = FrameSqrt(v.LengthSq());
    // Written as a negation so that a length that is no number fails too.
    if (!(length > 0.0f)) return 0;
    const Vec3f n{v.x / length, v.y / length, v.z / length};
    out.Set(n.x, n.y, n.z, -n.Dot(p));
    return 1;
}

}  // namespace

int QuadPlane(const Vec3f corners[4], Vec4f& plane) {
    Vec3f e1, e2, n;
    // Corner 3 takes no part, so it is assumed to lie in the plane of the other three.
    e1.SetDiff(corners[2], corners[1]);
    e2.SetDiff(corners[0], corners[1]);
    n.SetCross(e1, e2);
    return UnitPlane(n, corners[1], plane);
}

int QuadSidePlanes(const Vec3f corners[4], const Vec3f& normal, Vec4f sides[4]) {
    for (int i = 0; i < 4; ++i) {
        Vec3f edge, side;
        edge.SetDiff(corners[i == 3 ? 0 : i + 1], corners[i]);
        side.SetCross(edge, normal);
        if (!UnitPlane(side, corners[i], sides[i])) return i;
    }
    return -1;
}

int QuadFrame(const Vec3f corners[4], Vec4f& plane, Vec4f sides[4]) {
    if (!QuadPlane(corners, plane)) {
        ErrWarning("quad coll: normal");
        return 0;
    }
    const int side = QuadSidePlanes(corners, Vec3f{plane.x, plane.y, plane.z}, sides);
    if (side >= 0) {
        ErrWarning("quad coll: side %i", side);
        return 0;
    }
    return 1;
}

int QuadNearSphere(const Vec4f& plane, const Vec4f sides[4], const Vec3f& centre, float radius) {
    const float value = PlaneValue(plane, centre);
    if (!(-radius < value && value < radius)) return 0;
    for (int i = 0; i < 4; ++i) {
        // Past a corner this lets some misses through: for a unit square and radius 1, the centre
        // (1.9, 1.9, 0) has side values of 0.9 but is about 1.27 from the corner.
        if (!(PlaneValue(sides[i], centre) < radius)) return 0;
    }
    return 1;
}
