// The tests of one collision part in one frame against world shapes.
#include "mesh/collision/CollisPart.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisBoxPart.h"
#include "mesh/collision/CollisShapes.h"

#include <cmath>

namespace {

inline Vec3f Point3(const Vec4f& v) { return Vec3f{v.x, v.y, v.z}; }

}  // namespace

// The radius in the part's frame also holds in the world, because a placement only rotates and
// moves. That is why callers use centreRadius unscaled.
void CollisPart::WorldCentre(int frame, const Matrix4f& placement, Vec3f& out) const {
    Vec3f centre;
    bounds[frame].Centre(centre);
    placement.TransformPoint(centre, out);
}

// The comparison is strict, so a point exactly on a plane stays inside.
int CollisPlanesContainPoint(const Vec4f* planes, int count, const Vec3f& point) {
    for (int i = 0; i < count; ++i) {
        if (PlaneValue(planes[i], point) > 0.0f) return 0;
    }
    return 1;
}

// With unit normals the plane value is a distance, so it can be compared with the radius directly.
int CollisPlanesTouchSphere(const Vec4f* planes, int count, const Vec3f& point, float radius) {
    for (int i = 0; i < count; ++i) {
        if (PlaneValue(planes[i], point) > radius) return 0;
    }
    return 1;
}

// The point is brought into the part's frame instead of moving the planes into the world: one
// transform serves up to 700 faces.
int CollisPart::TestPoint(int frame, const Matrix4f& placement, const Vec3f& point) const {
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    const float r = bounds[frame].centreRadius;
    if (point.DistanceSq(centre) > r * r) return 0;
    Vec3f local;
    PointToFrame(placement, point, local);
    return CollisPlanesContainPoint(planes[frame].data, faces.count, local);
}

int CollisPart::TestSphere(int frame, const Matrix4f& placement, const Vec3f& sphereCentre, float radius) const {
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    const float reach = radius + bounds[frame].centreRadius;
    if (sphereCentre.DistanceSq(centre) > reach * reach) return 0;
    Vec3f local;
    PointToFrame(placement, sphereCentre, local);
    return CollisPlanesTouchSphere(planes[frame].data, faces.count, local, radius);
}

// The direction against the normal is turned into the part's frame for the search, and the vertex
// found is measured in the world. For the plane z = 0 with normal (0,0,1) and a lowest vertex at z
// = -2 the result is 2; a part wholly in front gives a negative value.
float CollisPart::SupportDepth(int frame, const Matrix4f& placement, const Vec4f& plane) const {
    const Vec3f against{-plane.x, -plane.y, -plane.z};
    Vec3f dir;
    DirectionToFrame(placement, against, dir);
    const int v = Support(vertices[frame].data, 0, dir);
    Vec3f world;
    placement.TransformPoint(Point3(vertices[frame][v]), world);
    return -PlaneValue(plane, world);
}

float CollisPart::PlaneDepth(int frame, const Matrix4f& placement, const Vec4f& plane) const {
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    if (PlaneValue(plane, centre) > bounds[frame].centreRadius) return -1.0f;
    const float depth = SupportDepth(frame, placement, plane);
    // A part that just touches the plane has depth 0 and counts as a hit; negative depths become
    // the single miss value -1.
    return depth >= 0.0f ? depth : -1.0f;
}

// On a miss kind is not written, so it has meaning only when the result is 0 or more.
float CollisPart::SegmentHit(int frame, const Matrix4f& placement, const Vec3f& start, const Vec3f& end,
                             int& kind) const {
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    if (!SegmentNearSphere(start, end, centre, bounds[frame].centreRadius)) return -1.0f;
    return SegmentEntry(frame, placement, start, end, kind);
}

// Looks for the face whose plane the segment crosses from front to back at a point inside the
// triangle. A segment enters a convex part at most once, so the first such face ends the search.
float CollisPart::SegmentEntry(int frame, const Matrix4f& placement, const Vec3f& start, const Vec3f& end,
                               int& kind) const {
    Vec3f a, b;
    PointToFrame(placement, start, a);
    PointToFrame(placement, end, b);
    const Vec4f* plane = planes[frame].data;
    const Vec4f* vertex = vertices[frame].data;
    int behind = 0;
    for (int i = 0; i < faces.count; ++i) {
        const float ka = PlaneValue(plane[i], a);
        const float kb = PlaneValue(plane[i], b);
        // The part lies behind each of its planes, so a segment with both ends in front of one, or
        // on it, misses. Past this line ka >= 0 implies kb < 0, so the divisor ka - kb below is
        // positive.
        if (ka >= 0.0f && kb >= 0.0f) return -1.0f;  // wholly outside this face
        if (ka < 0.0f) {
            ++behind;
            continue;  // inside this face, or leaving through it
        }
        // With the start 3 in front and the end 1 behind, t = 3 / (3 + 1) = 0.75.
        const float t = ka / (ka - kb);
        Vec3f x;
        x.Lerp(a, b, t);
        const CollisFace& face = faces[i];
        const Vec3f n{plane[i].x, plane[i].y, plane[i].z};
        if (FaceContainsPoint(n, Point3(vertex[face.v[0]]), Point3(vertex[face.v[1]]), Point3(vertex[face.v[2]]), x)) {
            kind = kSegmentEnter;
            return t;
        }
    }
    // The start is behind all planes, so it lies inside. Otherwise some plane was crossed from the
    // front, but at a point off its triangle, and the segment misses.
    if (behind == faces.count) {
        kind = kSegmentInside;
        return 0.0f;
    }
    return -1.0f;
}

// The segment is shortened face by face, so what is left after the last face lies in the part. The
// outputs count only when 1 is returned: a miss can leave kinds and normals partly written, and a
// normal is set only for an end that was cut.
int CollisPart::SegmentClip(int frame, const Matrix4f& placement, const Vec3f& start, const Vec3f& end,
                            float fractions[2], int kinds[2], Vec3f normals[2]) const {
    Vec3f a, b;
    PointToFrame(placement, start, a);
    PointToFrame(placement, end, b);
    float tIn = 0.0f, tOut = 1.0f;
    kinds[0] = kinds[1] = kSegmentInside;
    const Vec4f* plane = planes[frame].data;
    for (int i = 0; i < faces.count; ++i) {
        const float ka = PlaneValue(plane[i], a);
        const float kb = PlaneValue(plane[i], b);
        if (ka >= 0.0f) {
            if (kb >= 0.0f) return 0;
            const float k = ka / (ka - kb);
            Vec3f moved;
            moved.Lerp(a, b, k);
            a = moved;
            // k is a fraction of the piece still left, so it is scaled back to the whole segment.
            // An entry cut at k = 0.5 gives tIn = 0.5; an exit cut at k = 0.5 of the rest then
            // gives tOut = 0.5 + 0.5 * 0.5 = 0.75.
            tIn = tIn + k * (tOut - tIn);
            // A later entry cut overwrites the kind and normal, so the face that cut last,
            // farthest along the segment, is the one reported. The exit end works the same way.
            kinds[0] = kSegmentEnter;
            normals[0].SetXYZ(plane[i].x, plane[i].y, plane[i].z);
        } else if (kb >= 0.0f) {
            const float k = ka / (ka - kb);
            Vec3f moved;
            moved.Lerp(a, b, k);
            b = moved;
            tOut = tIn + k * (tOut - tIn);
            kinds[1] = kSegmentExit;
            normals[1].SetXYZ(plane[i].x, plane[i].y, plane[i].z);
        }
    }
    fractions[0] = tIn;
    fractions[1] = tOut;
    return 1;
}

int CollisPart::TestQuad(int frame, const Matrix4f& placement, const Vec3f corners[4], const Vec4f& quadPlane,
                         const Vec4f sides[4]) const {
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    if (!QuadNearSphere(quadPlane, sides, centre, bounds[frame].centreRadius)) return -1;
    return QuadHit(frame, placement, corners);
}

// A quadrilateral touches the part if it lies wholly inside or if the part's surface cuts it. One
// corner is enough to settle the first case; the loop over the faces settles the second by cutting
// each triangle with the quad's plane and clipping the cut to the quad's sides.
int CollisPart::QuadHit(int frame, const Matrix4f& placement, const Vec3f corners[4]) const {
    Vec3f local[4];
    for (int i = 0; i < 4; ++i) PointToFrame(placement, corners[i], local[i]);
    const Vec4f* plane = planes[frame].data;
    const Vec4f* vertex = vertices[frame].data;

    // The first corner inside the part is a hit.
    int outside = 0;
    for (int i = 0; i < faces.count && !outside; ++i) outside = PlaneValue(plane[i], local[0]) > 0.0f;
    if (!outside) return 0;

    Vec4f quad;
    if (!QuadPlane(local, quad)) {
        ErrWarning("quad coll: normal");
        return -1;
    }
    const Vec3f n{quad.x, quad.y, quad.z};

    Vec4f sides[4];
    bool sidesBuilt = false;
    for (int i = 0; i < faces.count; ++i) {
        const CollisFace& face = faces[i];
        Vec3f p[3];
        float s[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = Point3(vertex[face.v[k]]);
            s[k] = PlaneValue(quad, p[k]);
        }
        const int above = (s[0] >= 0.0f) + (s[1] >= 0.0f) + (s[2] >= 0.0f);
        // A face with its three vertices on one side does not cross the plane. A value of exactly
        // 0 counts as above, so a face lying in the plane is skipped too.
        if (above == 0 || above == 3) continue;
        // The vertex alone on its side is the apex; the other two in face order.
        int apex;
        if (above == 1) {
            apex = s[0] >= 0.0f ? 0 : s[1] >= 0.0f ? 1 : 2;
        } else {
            apex = s[0] < 0.0f ? 0 : s[1] < 0.0f ? 1 : 2;
        }
        // Picks the two indices other than the apex. Values (2, -1, 3) give above = 2, apex 1 and
        // the others 0 and 2.
        const int o1 = apex == 0 ? 1 : 0;
        const int o2 = apex == 2 ? 1 : 2;
        Vec3f cut[2];
        const int others[2] = {o1, o2};
        for (int k = 0; k < 2; ++k) {
            const int o = others[k];
            const float span = s[apex] - s[o];
            // Apex and other vertex lie on opposite sides, so a tiny span puts both next to the
            // plane. The apex then stands for the crossing, which avoids a division by almost
            // zero.
            if (std::fabs(span) < 0.0001f) {
                cut[k] = p[apex];
            } else {
                // With s = 2 at the apex and -1 at the other end, the crossing lies 2 / 3 of the
                // way along the edge.
                cut[k].Lerp(p[apex], p[o], s[apex] / span);
            }
        }
        // The side planes are built at the first face that crosses the quad's plane and kept for
        // the rest, so a part with no such face does without them.
        if (!sidesBuilt) {
            const int side = QuadSidePlanes(local, n, sides);
            if (side >= 0) {
                ErrWarning("quad p coll: side %i", side);
                return -1;
            }
            sidesBuilt = true;
        }
        // Clips the cut against the four outward side planes. An end that lies outside moves to
        // the crossing: v0 = 1 and v1 = -3 give -3 / -4 = 0.75 of the way from cut[1] to cut[0].
        bool survives = true;
        for (int k = 0; k < 4 && survives; ++k) {
            const float v0 = PlaneValue(sides[k], cut[0]);
            const float v1 = PlaneValue(sides[k], cut[1]);
            const bool out0 = v0 > 0.0f, out1 = v1 > 0.0f;
            if (out0 && out1) {
                survives = false;
            } else if (out0) {
                Vec3f moved;
                moved.Lerp(cut[1], cut[0], v1 / (v1 - v0));
                cut[0] = moved;
            } else if (out1) {
                Vec3f moved;
                moved.Lerp(cut[0], cut[1], v0 / (v0 - v1));
                cut[1] = moved;
            }
        }
        if (survives) return 0;
    }
    return -1;
}

int CollisPart::TestBox(int frame, const Matrix4f& placement, const CollisBox& box) const {
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    const float r = bounds[frame].centreRadius;
    // Compares the sphere's extent with the box axis by axis. Near a corner this can let a sphere
    // through that misses the box, and the exact test below then decides.
    if (centre.x + r < box.min.x || centre.x - r > box.max.x || centre.y + r < box.min.y ||
        centre.y - r > box.max.y || centre.z + r < box.min.z || centre.z - r > box.max.z)
        return 0;
    const CollisPart& boxPart = CollisBoxPart(box.half, box.lower, box.upper);
    // The box is treated as a convex part of its own, with no rotation and moved to box.point, so
    // the general part test serves it.
    Matrix4f boxPlacement;
    boxPlacement.SetIdentity();
    boxPlacement.SetTranslation(box.point);
    return ConvexIntersect(*this, vertices[frame].data, placement, boxPart, boxPart.vertices[0].data, boxPlacement);
}

// Tries the spheres about the placement origins first, as they need no point transform, then the
// tighter ones about the box centres. The other part's centre and radius come from the caller,
// which can work them out once for many calls.
int CollisPart::TestPart(int frame, const Matrix4f& placement, const CollisPart& other, int otherFrame,
                         const Matrix4f& otherPlacement, const Vec3f& otherCentre, float otherRadius) const {
    Vec3f t, otherT;
    PlacementTranslation(placement, t);
    PlacementTranslation(otherPlacement, otherT);
    const float origins = bounds[frame].originRadius + other.bounds[otherFrame].originRadius;
    if (origins * origins < t.DistanceSq(otherT)) return 0;
    Vec3f centre;
    WorldCentre(frame, placement, centre);
    const float centres = otherRadius + bounds[frame].centreRadius;
    if (centres * centres < otherCentre.DistanceSq(centre)) return 0;
    return ConvexIntersect(*this, vertices[frame].data, placement, other, other.vertices[otherFrame].data,
                           otherPlacement);
}
