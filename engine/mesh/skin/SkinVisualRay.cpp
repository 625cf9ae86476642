/*
 * Casts a ray against a level's faces as posed for the given frames and describes the point hit.
 * The work is split: the cast fills the global VisualHit with level, group, face and distance, and
 * GetRayHitVisualInfo later derives weights, normal and texture coordinates from it on request.
 * That second step reads the vertices again, so it belongs after a hit, before the next cast
 * replaces the record and while the level still exists.
 */
#include "mesh/skin/SkinVisualRay.h"

#include "mesh/Skin.h"
#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/SkinLodFill.h"

#include <cmath>

VisualHitRec VisualHit;

namespace {

Vec3f At(const float* base, int i, int stride) {
    const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) + static_cast<ptrdiff_t>(i) * stride);
    return Vec3f{p[0], p[1], p[2]};
}

float Component(const Vec3f& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// Whether p lies inside or on the triangle, seen along the axis where the
// normal is largest (its sign giving the winding).
bool Inside(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& n, const Vec3f& p) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The triangle is flattened by dropping the axis where the normal is longest, which keeps the
    // projected area largest. Taking i and j in cyclic order makes the flat winding follow the
    // sign of that component: for n = (0, 0, -2), k is 2, i and j are 0 and 1, and sign is -1.
    const int k = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    const float sign = Component(n, k) < 0.0f ? -1.0f : 1.0f;
    const Vec3f corner[3] = {a, b, c};
    for (int e = 0; e < 3; ++e) {
        const Vec3f& s = corner[e];
        const Vec3f& f = corner[(e + 1) % 3];
        const float cross = (Component(f, i) - Component(s, i)) * (Component(p, j) - Component(s, j)) -
                            (Component(f, j) - Component(s, j)) * (Component(p, i) - Component(s, i));
        // Zero passes, so a point exactly on an edge is a hit.
        if (sign * cross < 0.0f) return false;
    }
    return true;
}

// Corner k of the hit face through the vertex data and the group's table.
void Corner(const SkinLod& level, int g, int f, int k, float* out, float& u, float& v) {
    const FaceGroup& group = level.groups[g];
    // Faces store level-wide indices while the calls below take one relative to the group: 43 in a
    // group starting at 40 becomes 3.
    const int index = level.faces[3 * (group.firstFace + f) + k] - group.firstVertex;
    level.vertexData->GetVertex(level.groups, g, index, out, u, v);
    GroupBlendData(level, group).BlendVertex(index, out, out, group.blendStart, group.bones);
}

}  // namespace

int Skin::VisualRayHit(int lod, int side, int mode, const Vec3f& o, const Vec3f& d, float t0, float t1,
                       const MaterialArray& materials, int (*filter)(TMaterial*), int f0, int f1, float t) const {
    if (lod < 0 || lod >= lods.count) {
        // Cleared here too, so that a level index out of range does not leave an earlier hit to be
        // read.
        VisualHit = VisualHitRec{};
        return 0;
    }
    return lods[lod].VisualRayHit(side, mode, o, d, t0, t1, materials, filter, f0, f1, t);
}

int SkinLod::VisualRayHit(int side, int mode, const Vec3f& o, const Vec3f& d, float t0, float t1,
                          const MaterialArray& materials, int (*filter)(TMaterial*), int f0, int f1, float t) const {
    VisualHit = VisualHitRec{};
    const SkinLod& level = *this;
    // Frames come first, because the descriptor is then filled for the current ones.
    level.vertexData->SetFrames(f0, f1, t);
    VertexArrayDesc desc;
    PrepareLodOutput(level, desc);
    VisualHit.lod = &level;
    const bool planes = level.facePlanes.count > 0;
    TMaterial* previous = nullptr;
    int answer = 0;
    bool asked = false;
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        const int slot =
            group.material >= 0 && group.material < level.materialMap.count ? level.materialMap[group.material] : -1;
        TMaterial* material = slot >= 0 && slot < materials.count ? materials[slot].Get() : nullptr;
        // The flag is needed because a first group without material gives null, which equals the
        // initial 'previous' and would go unasked.
        if (!asked || material != previous) {
            answer = filter ? filter(material) : 1;
            previous = material;
            asked = true;
        }
        if (!answer) continue;
        FillAndBlendGroup(level, desc, g);
        for (int f = 0; f < group.faceCount; ++f) {
            const int face = group.firstFace + f;
            const uint16_t* index = level.faces.data + 3 * face;
            const Vec3f a = At(desc.outPositions, index[0], desc.outPositionStride);
            const Vec3f b = At(desc.outPositions, index[1], desc.outPositionStride);
            const Vec3f c = At(desc.outPositions, index[2], desc.outPositionStride);
            Vec3f n;
            if (planes) {
                n.SetXYZ(level.facePlanes[face].x, level.facePlanes[face].y, level.facePlanes[face].z);
            } else {
                Vec3f ab, ac;
                ab.SetDiff(b, a);
                ac.SetDiff(c, a);
                n.SetCross(ab, ac);
            }
            const float nd = n.Dot(d);
            // Also drops faces edge-on to the ray and degenerate ones with a zero normal, so the
            // division below never meets zero.
            if (side == 0 ? nd < 1e-7f : nd > -1e-7f) continue;
            Vec3f ao;
            ao.SetDiff(a, o);
            // The normal's length cancels in this quotient, so the raw cross product serves as
            // well as a unit plane normal.
            const float at = ao.Dot(n) / nd;
            // Written as a negation so that a NaN distance is refused too.
            if (!(t0 <= at && at <= t1)) continue;
            const Vec3f p{o.x + at * d.x, o.y + at * d.y, o.z + at * d.z};
            if (!Inside(a, b, c, n, p)) continue;
            VisualHit.hit = 1;
            VisualHit.t = at;
            VisualHit.group = g;
            VisualHit.face = f;
            if (mode < 0) {
                // Shrinking the range leaves only nearer faces: after a hit at 30, one at 50 fails
                // the test above. The bounds are inclusive, so a later face at exactly 30 takes
                // over.
                t1 = at;
            } else if (mode == 0) {
                VisualHit.point = p;
                return 1;
            } else {
                t0 = at;
            }
        }
    }
    if (!VisualHit.hit) return 0;
    const float h = VisualHit.t;
    VisualHit.point.SetXYZ(o.x + h * d.x, o.y + h * d.y, o.z + h * d.z);
    return 1;
}

const VisualHitRec& GetRayHitVisualInfo() {
    VisualHitRec& r = VisualHit;
    if (!r.hit || !r.lod || r.infoReady) return r;
    r.infoReady = 1;
    const SkinLod& level = *r.lod;
    float corner[3][6], uv[3][2];
    for (int k = 0; k < 3; ++k) {
        Corner(level, r.group, r.face, k, corner[k], uv[k][0], uv[k][1]);
        Vec3f n{corner[k][3], corner[k][4], corner[k][5]};
        n.NormalizeSafe();
        corner[k][3] = n.x;
        corner[k][4] = n.y;
        corner[k][5] = n.z;
    }
    // w0 a + w1 b + w2 c = the hit point, by elimination with partial
    // pivoting; a degenerate face gives the middle.
    float m[3][4];
    const float target[3] = {r.point.x, r.point.y, r.point.z};
    for (int row = 0; row < 3; ++row) {
        // Each corner fills a column, each row is one coordinate, and the last column holds the
        // hit point.
        for (int k = 0; k < 3; ++k) m[row][k] = corner[k][row];
        m[row][3] = target[row];
    }
    float w[3] = {0.3333f, 0.3333f, 0.3334f};
    bool solved = true;
    for (int col = 0; col < 3 && solved; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row) {
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        }
        if (std::fabs(m[pivot][col]) < 0.0001f) {
            solved = false;
            break;
        }
        if (pivot != col) {
            for (int k = 0; k < 4; ++k) std::swap(m[pivot][k], m[col][k]);
        }
        for (int row = col + 1; row < 3; ++row) {
            const float factor = m[row][col] / m[col][col];
            for (int k = col; k < 4; ++k) m[row][k] -= factor * m[col][k];
        }
    }
    if (solved) {
        for (int row = 2; row >= 0; --row) {
            float sum = m[row][3];
            for (int k = row + 1; k < 3; ++k) sum -= m[row][k] * w[k];
            w[row] = sum / m[row][row];
        }
        // Rounding can push a point near an edge slightly outside, so weights are clamped and
        // rescaled to sum to 1: 0.6, 0.5, -0.1 become 0.6, 0.5, 0 and then about 0.545, 0.455, 0.
        for (float& x : w) x = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
        const float total = w[0] + w[1] + w[2];
        if (std::fabs(total) < 1e-7f) {
            w[0] = 0.3333f;
            w[1] = 0.3333f;
            w[2] = 0.3334f;
        } else {
            for (float& x : w) x /= total;
        }
    }
    for (int k = 0; k < 3; ++k) r.weights[k] = w[k];
    float p[3] = {0, 0, 0}, n[3] = {0, 0, 0}, u = 0.0f, v = 0.0f;
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            p[c] += w[k] * corner[k][c];
            n[c] += w[k] * corner[k][3 + c];
        }
        u += w[k] * uv[k][0];
        v += w[k] * uv[k][1];
    }
    r.infoPoint.SetXYZ(p[0], p[1], p[2]);
    r.normal.SetXYZ(n[0], n[1], n[2]);
    // Corner normals that cancel out leave no direction, so the first corner's is used.
    if (!r.normal.NormalizeSafe()) r.normal.SetXYZ(corner[0][3], corner[0][4], corner[0][5]);
    r.u = u;
    r.v = v;
    return r;
}
