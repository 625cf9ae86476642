// Hook faces: faces of a skin's level that other objects attach to, found
// by position and framed by their corners (the skin's own forms: the first
// level's).
#include "mesh/Skin.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/skin/SkinLodFill.h"

#include <cfloat>
#include <cmath>

namespace {

// The corners of face f of group g of a level, in the vertex data's frame
// state.
void FaceCorners(const SkinLod& level, int g, int f, Vec3f corners[3]) {
    // The face index f counts within the group, while the vertex indices stored in the faces count
    // over the whole level; GetVertex and BlendVertex both take the vertex relative to its group,
    // hence the subtractions.
    const FaceGroup& group = level.groups[g];
    for (int k = 0; k < 3; ++k) {
        const int vertex = level.faces[3 * (group.firstFace + f) + k];
        float out[6];
        float u, v;
        level.vertexData->GetVertex(level.groups, g, vertex - group.firstVertex, out, u, v);
        // Blending works in place on the six floats just read, so the corners come out as the
        // blended positions.
        GroupBlendData(level, group).BlendVertex(vertex - group.firstVertex, out, out, group.blendStart, group.bones);
        corners[k].SetXYZ(out[0], out[1], out[2]);
    }
}

Vec3f Centroid(const Vec3f c[3]) {
    const float third = 0.33333334f;
    return Vec3f{(c[0].x + c[1].x + c[2].x) * third, (c[0].y + c[1].y + c[2].y) * third,
                 (c[0].z + c[1].z + c[2].z) * third};
}

}  // namespace

// Returns the face whose centroid lies nearest the origin of 'placing' after 'transform' has moved
// it. The search covers the faces of all groups, and the strict comparison keeps the earlier face
// on a tie. A level without faces yields -1 and FLT_MAX.
int SkinLod::HookFaceFind(float* distanceSq, const Matrix4f& placing, const Matrix4f& transform, int f0, int f1,
                          float t) const {
    const SkinLod& level = *this;
    // The frame pair and blend factor are state kept in the vertex data, so they must be set
    // before FaceCorners reads a vertex.
    level.vertexData->SetFrames(f0, f1, t);
    Vec3f point;
    transform.TransformPoint(Vec3f{placing.m[12], placing.m[13], placing.m[14]}, point);
    float best = FLT_MAX;
    int code = -1;
    for (int g = 0; g < level.groups.count; ++g) {
        for (int f = 0; f < level.groups[g].faceCount; ++f) {
            Vec3f corners[3];
            FaceCorners(level, g, f, corners);
            const float d = Centroid(corners).DistanceSq(point);
            if (d < best) {
                best = d;
                // The group goes in the upper 16 bits and the face within the group in the lower:
                // face 5 of group 2 is 2 * 65536 + 5 = 131077. HookFaceMatrix and HookFaceUV split
                // it the same way.
                code = (g << 16) | f;
            }
        }
    }
    if (distanceSq) *distanceSq = best;
    return code;
}

// Builds a frame with its origin at the face's centroid, X towards the first corner, Z along the
// face's normal and Y completing a right-handed set.
void SkinLod::HookFaceMatrix(Matrix4f& out, int code, int f0, int f1, float t) const {
    const int g = code >> 16, f = code & 0xFFFF;
    // The sign is tested first, so the -1 of a failed search stops here and does not index the
    // groups.
    if (code < 0 || g >= groups.count || f >= groups[g].faceCount) ErrInternal("CFM: Face group/code (%i/%i)", g, code);
    vertexData->SetFrames(f0, f1, t);
    Vec3f corners[3];
    FaceCorners(*this, g, f, corners);
    const Vec3f c = Centroid(corners);
    // The identity axes and the centroid are written before any axis is computed, so the early
    // returns below leave a usable unrotated frame for a degenerate face.
    out.SetIdentity();
    out.SetTranslation(c);
    Vec3f x, toThird, z, y;
    x.SetDiff(corners[0], c);
    if (!x.NormalizeSafe()) return;
    toThird.SetDiff(corners[2], c);
    z.SetCross(x, toThird);
    // NOTE: corners on one line leave only rounding in this product, which
    // would normalise into an arbitrary frame: a Z that short (the angle at
    // the centroid below 1e-4) fails as a zero one does.
    if (z.LengthSq() <= 1e-8f * toThird.LengthSq() || !z.NormalizeSafe()) return;
    y.SetCross(z, x);
    if (!y.NormalizeSafe()) return;
    out.m[0] = x.x, out.m[1] = x.y, out.m[2] = x.z;
    out.m[4] = y.x, out.m[5] = y.y, out.m[6] = y.z;
    out.m[8] = z.x, out.m[9] = z.y, out.m[10] = z.z;
}

// Averages the texture coordinates of the three corners, which gives their value at the centroid;
// the positions GetVertex also delivers are dropped.
void SkinLod::HookFaceUV(float* out, int code) const {
    const int g = code >> 16, f = code & 0xFFFF;
    if (code < 0 || g >= groups.count || f >= groups[g].faceCount) ErrInternal("CFUV: Face group/code (%i/%i)", g, code);
    const FaceGroup& group = groups[g];
    float su = 0.0f, sv = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const int vertex = faces[3 * (group.firstFace + f) + k];
        float corner[6];
        float u, v;
        vertexData->GetVertex(groups, g, vertex - group.firstVertex, corner, u, v);
        su += u;
        sv += v;
    }
    out[0] = su * 0.33333334f;
    out[1] = sv * 0.33333334f;
}

// The search covers the first level only, so the code it returns fits the matrix and UV forms
// below, which read that level too.
int Skin::HookFaceFind(const Matrix4f& placing, const Matrix4f& transform, int f0, int f1, float t,
                       float* distanceSq) const {
    if (lods.count == 0) {
        if (distanceSq) *distanceSq = FLT_MAX;
        return -1;
    }
    return lods[0].HookFaceFind(distanceSq, placing, transform, f0, f1, t);
}

void Skin::HookFaceMatrix(int code, int f0, int f1, float t, Matrix4f& out) const {
    if (lods.count == 0) ErrInternal("CFM: Face group/code (%i/%i)", code >> 16, code);
    lods[0].HookFaceMatrix(out, code, f0, f1, t);
}

void Skin::HookFaceUV(int code, float* out) const {
    if (lods.count == 0) ErrInternal("CFUV: Face group/code (%i/%i)", code >> 16, code);
    lods[0].HookFaceUV(out, code);
}

void Skin::HookFaceToWorld(Matrix4f& out, const Matrix4f& placing, const Matrix4f& face) {
    out.RelativeTo(placing, face);
}
