// A skin's geometry for decals: the faces of a level cut by a decal box
// into the decal scratch (SkinLod::BuildDecal), and the surface normal
// inside a cube (SkinLod::NormalInBox). Only the levels of single-frame
// skins without bones have face planes; the others give nothing.
#include "mesh/Skin.h"

#include "mesh/decals/DecalScratch.h"

#include <cmath>
#include <cstring>

namespace {

// Corners of a clipped polygon: enough for a triangle cut by six planes
// and split at its seam.
constexpr int kMaxCorners = 32;

struct ClipVertex {
    Vec3f p;
    Vec3f n;
    float u;  // depth along the decal's x axis, in half sizes
};

struct DecalPolygon {
    ClipVertex v[kMaxCorners];
    int count = 0;
};

// Keeps the part of the polygon where a . p <= limit (positions and normals
// interpolated at the crossings).
void ClipBy(const DecalPolygon& in, const Vec3f& a, float limit, DecalPolygon& out) {
    out.count = 0;
    for (int i = 0; i < in.count; ++i) {
        const ClipVertex& from = in.v[i];
        const ClipVertex& to = in.v[(i + 1) % in.count];
        const float df = a.Dot(from.p) - limit;
        const float dt = a.Dot(to.p) - limit;
        if (df <= 0.0f && out.count < kMaxCorners) out.v[out.count++] = from;
        if ((df < 0.0f && dt > 0.0f) || (df > 0.0f && dt < 0.0f)) {
            const float s = df / (df - dt);
            if (out.count < kMaxCorners) {
                ClipVertex& x = out.v[out.count++];
                x.p.Lerp(from.p, to.p, s);
                x.n.Lerp(from.n, to.n, s);
                x.u = 0.0f;
            }
        }
    }
}

Vec3f Column(const Matrix4f& m, int c) { return Vec3f{m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }

// The six half-spaces of a box (axes and centre of T, half size h), in the
// order +y, -y, +z, -z, +x, -x; false when the polygon is gone.
bool ClipToBox(DecalPolygon& polygon, const Matrix4f& box, float h) {
    Vec3f c;
    box.GetTranslation(c);
    const int axes[3] = {1, 2, 0};
    DecalPolygon scratch;
    for (int a : axes) {
        Vec3f e = Column(box, a);
        ClipBy(polygon, e, h + e.Dot(c), scratch);
        if (scratch.count < 3) return false;
        e.Negate();
        ClipBy(scratch, e, h + e.Dot(c), polygon);
        if (polygon.count < 3) return false;
    }
    return true;
}

// The position and normal of a level's vertex.
void LevelVertex(const SkinLod& level, int vertex, Vec3f& p, Vec3f& n) {
    const FaceGroups& groups = level.groups;
    int g = 0;
    while (g + 1 < groups.count && vertex >= groups[g].firstVertex + groups[g].vertexCount) ++g;
    float out[6];
    float u, v;
    level.vertexData->GetVertex(groups, g, vertex - groups[g].firstVertex, out, u, v);
    p.SetXYZ(out[0], out[1], out[2]);
    n.SetXYZ(out[3], out[4], out[5]);
}

}  // namespace

int SkinLod::BuildDecal(int minGroupVertices, int maxGroupVertices, const Matrix4f& T, const Matrix4f& U, float h,
                        int mirror) const {
    const SkinLod& level = *this;
    if (level.facePlanes.count == 0 || level.facePlanes.count != level.FaceCount()) return 0;
    Vec3f centre;
    T.GetTranslation(centre);
    DecalScratchRec& scratch = DecalScratch;
    int added = 0;
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        if (group.vertexCount < minGroupVertices || group.vertexCount > maxGroupVertices) continue;
        for (int f = group.firstFace; f < group.firstFace + group.faceCount; ++f) {
            const Vec4f& plane = level.facePlanes[f];
            if (!(std::fabs(plane.Dot3(centre) + plane.w) < h)) continue;
            DecalPolygon polygon;
            polygon.count = 3;
            for (int k = 0; k < 3; ++k) LevelVertex(level, level.faces[3 * f + k], polygon.v[k].p, polygon.v[k].n);
            if (!ClipToBox(polygon, T, h)) continue;
            // The limits count the polygon as the box leaves it; the corners
            // added at depth 0 below come on top (the scratch grows).
            if (scratch.vertices.count + polygon.count > kDecalScratchMaxVertices) return kDecalTooManyVertices;
            if (scratch.triangles.count + polygon.count - 2 > kDecalScratchMaxTriangles) return kDecalTooManyTriangles;

            // Depth along the decal's x axis; a polygon crossing the middle
            // gets a corner there, where it is drawn fully.
            for (int i = 0; i < polygon.count; ++i) {
                const Vec3f& p = polygon.v[i].p;
                polygon.v[i].u = (U.m[0] * p.x + U.m[4] * p.y + U.m[8] * p.z + U.m[12]) / h;
            }
            DecalPolygon split;
            for (int i = 0; i < polygon.count && split.count < kMaxCorners; ++i) {
                const ClipVertex& a = polygon.v[i];
                const ClipVertex& b = polygon.v[(i + 1) % polygon.count];
                split.v[split.count++] = a;
                const float ua = a.u, ub = b.u;
                if (std::fabs(ua - ub) > 0.3f) {
                    const float s = ua / (ua - ub);
                    if (std::fabs(ua) + (std::fabs(ub) - std::fabs(ua)) * s > 0.3f && split.count < kMaxCorners) {
                        ClipVertex& x = split.v[split.count++];
                        x.p.Lerp(a.p, b.p, s);
                        x.n.Lerp(a.n, b.n, s);
                        x.u = 0.0f;
                    }
                }
            }
            const int n = split.count;

            // From the corner nearest the middle.
            int first = 0;
            for (int i = 1; i < n; ++i) {
                if (std::fabs(split.v[i].u) < std::fabs(split.v[first].u)) first = i;
            }
            const int base = scratch.vertices.count;
            DecalVertex* out = scratch.vertices.Exp(n);
            uint8_t* bytes = scratch.vertexBytes.Exp(n);
            for (int i = 0; i < n; ++i) {
                ClipVertex v = split.v[(first + i) % n];
                if (v.n.LengthSq() > 0.0f) {
                    v.n.Normalize();
                } else {
                    v.n.SetXYZ(0.0f, 0.0f, 1.0f);
                }
                Vec3f q;
                U.TransformPoint(v.p, q);
                float s = (1.0f - q.y / h) * 0.5f;
                if (mirror) s = 1.0f - s;
                const float t = (1.0f - q.z / h) * 0.5f;
                const float fade = 1.0f - v.u * v.u;
                int alpha = fade <= 0.0f ? 0 : static_cast<int>(255.0f * fade);
                if (alpha > 255) alpha = 255;
                DecalVertex& d = out[i];
                v.p.Get(d.position);
                v.n.Get(d.normal);
                d.extra[0] = s;
                d.extra[1] = t;
                bytes[i] = static_cast<uint8_t>(alpha);
            }
            DecalTriangle* triangles = scratch.triangles.Exp(n - 2);
            for (int k = 2; k < n; ++k) {
                triangles[k - 2].v[0] = static_cast<uint16_t>(base);
                triangles[k - 2].v[1] = static_cast<uint16_t>(base + k - 1);
                triangles[k - 2].v[2] = static_cast<uint16_t>(base + k);
            }
            added = 1;
        }
    }
    return added;
}

namespace {

// Keeps the part of the polygon where sign x p[axis] <= sign x limit.
void ClipAxis(const DecalPolygon& in, int axis, float limit, float sign, DecalPolygon& out) {
    Vec3f a{0.0f, 0.0f, 0.0f};
    (&a.x)[axis] = sign;
    ClipBy(in, a, sign * limit, out);
}

}  // namespace

int SkinLod::NormalInBox(float size, const Vec3f& direction, const Vec3f& point, Vec3f& out) const {
    out.SetXYZ(0.0f, 0.0f, 0.0f);
    const SkinLod& level = *this;
    if (level.FaceCount() == 0 || level.facePlanes.count != level.FaceCount()) return 0;
    int found = 0;
    for (int f = 0; f < level.FaceCount(); ++f) {
        const Vec4f& plane = level.facePlanes[f];
        const Vec3f n{plane.x, plane.y, plane.z};
        if (n.Dot(direction) > 0.0f) continue;
        if (!(std::fabs(n.Dot(point) + plane.w) < size)) continue;
        DecalPolygon polygon, other;
        polygon.count = 3;
        for (int k = 0; k < 3; ++k) LevelVertex(level, level.faces[3 * f + k], polygon.v[k].p, polygon.v[k].n);
        bool left = true;
        for (int axis = 0; axis < 3 && left; ++axis) {
            const float c = (&point.x)[axis];
            ClipAxis(polygon, axis, c - size, -1.0f, other);  // the low side
            ClipAxis(other, axis, c + size, 1.0f, polygon);   // the high side
            left = other.count >= 3 && polygon.count >= 3;
        }
        if (!left) continue;
        float area = 0.0f;
        for (int i = 1; i + 1 < polygon.count; ++i) {
            Vec3f e1, e2, x;
            e1.SetDiff(polygon.v[i].p, polygon.v[0].p);
            e2.SetDiff(polygon.v[i + 1].p, polygon.v[0].p);
            x.SetCross(e1, e2);
            area += 0.5f * std::sqrt(x.LengthSq());
        }
        out.SetXYZ(out.x + n.x * area, out.y + n.y * area, out.z + n.z * area);
        found = 1;
    }
    return found;
}

int Skin::ClipDecal(int lod, int minGroupVertices, int maxGroupVertices, const Matrix4f& T, const Matrix4f& U,
                    float size, int flags) const {
    if (lod < 0 || lod >= lods.count) return 0;
    return lods[lod].BuildDecal(minGroupVertices, maxGroupVertices, T, U, size, flags);
}

int Skin::SurfaceNormalInBox(const Vec3f& direction, const Vec3f& point, float size, Vec3f& out) const {
    if (lods.count == 0) {
        out.SetXYZ(0.0f, 0.0f, 0.0f);
        return 0;
    }
    return lods[0].NormalInBox(size, direction, point, out);
}
