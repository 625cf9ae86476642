// Applying decals: the projection of a decal frame onto a mesh's surface,
// the collection of the cut geometry of each chunk's levels of detail into
// the scratch, and its addition to the object's decal set. For a plain mesh
// the mesh is chunk 0 and its space the decal set's.
#include "mesh/decals/DecalApply.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/objects/HierMeshObj.h"
#include "mesh/objects/MeshObj.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The level-of-detail groups a decal is cut from.
constexpr int kDecalLods = 3;

Vec3f Column(const Matrix4f& m, int c) { return Vec3f{m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }

// The 3 x 3 product r x f (f's translation left 0).
Matrix4f RotateFrame(const Matrix4f& r, const Matrix4f& f) {
    Matrix4f out;
    out.MulAffine(r, f);
    out.m[12] = out.m[13] = out.m[14] = 0.0f;
    return out;
}

}  // namespace

int DecalDirection(float s, const Vec3f& N, const Vec3f& D, const Vec3f& X, Vec3f& out) {
    const float s2 = s * s;
    Vec3f v{N.x + s2 * D.x - 0.5f * s2 * X.x, N.y + s2 * D.y - 0.5f * s2 * X.y, N.z + s2 * D.z - 0.5f * s2 * X.z};
    float length = std::sqrt(v.LengthSq());
    if (!(length > 0.0f)) {
        v.SetDiff(D, X);
        length = std::sqrt(v.LengthSq());
        if (!(length > 0.0f)) {
            v = D;
            length = std::sqrt(v.LengthSq());
            if (!(length > 0.0f)) return 0;
        }
    }
    out.SetXYZ(-v.x / length, -v.y / length, -v.z / length);
    return 1;
}

namespace {

// The decal frame of a decal aimed at a mesh whose space is W: 1 with F, or
// -6 when no surface lies under the decal, -7 without a direction.
int DecalFrameOn(const Skin& mesh, const Matrix4f& W, const Matrix4f& frame, float size, float angle,
                 const Vec3f& direction, Matrix4f& F) {
    Matrix4f local;
    local.RelativeTo(frame, W);
    Vec3f N;
    if (!mesh.SurfaceNormalInBox(Column(local, 0), Vec3f{local.m[12], local.m[13], local.m[14]}, size, N)) return -6;
    Vec3f Nw;
    W.TransformVector(N, Nw);
    const Vec3f X = Column(frame, 0);
    Vec3f V;
    if (!DecalDirection(size, Nw, direction, X, V)) return -7;

    F = frame;
    F.m[12] = F.m[13] = F.m[14] = 0.0f;
    Vec3f a;
    a.SetCross(X, V);
    const float length = std::sqrt(a.LengthSq());
    if (!(length < 0.001f)) {
        Matrix4f r;
        r.SetRotationAxisCosSin(Vec3f{a.x / length, a.y / length, a.z / length}, X.Dot(V), length);
        F = RotateFrame(r, F);
    }
    if (angle != 0.0f) {
        Matrix4f r;
        r.SetRotationAxisAngle(V, angle);
        F = RotateFrame(r, F);
    }
    F.m[12] = frame.m[12];
    F.m[13] = frame.m[13];
    F.m[14] = frame.m[14];
    return 1;
}

// A number plus base, wrapping as the host's 32-bit ints do.
int PlusBase(uint32_t number, int base) { return static_cast<int>(number + static_cast<uint32_t>(base)); }

// The chunk element i of a list names: its whole number plus base. Elements
// 4 bytes apart or more are the host's 32-bit numbers, checked whole: their
// low byte alone would take 256 for 0.
int ListedChunk(const uint8_t* list, int i, int stride, int base) {
    const uint8_t* at = list + static_cast<ptrdiff_t>(i) * stride;
    uint32_t number = *at;
    if (stride >= 4) std::memcpy(&number, at, sizeof number);
    return PlusBase(number, base);
}

// The scratch's result of one object: 1 added, -8 nothing, or the limits'.
int AddCollected(DecalSet& decals, const Matrix4f& F, float size, const Matrix4f* worlds, int stride) {
    const int r = decals.AddFromScratch(F, size, worlds, stride);
    if (r < -100) return r;
    return r > 0 ? 1 : -8;
}

}  // namespace

int Skin::CollectDecalFaces(const Matrix4f& T, const Matrix4f& U, float size, int flags, DecalItem& item) const {
    DecalScratchRec& scratch = DecalScratch;
    const int levels = lods.count < kDecalLods ? lods.count : kDecalLods;
    for (int k = 0; k < levels; ++k) {
        item.lod = static_cast<uint8_t>(k);
        const int vertexStart = scratch.vertices.count;
        const int triangleStart = scratch.triangles.count;
        const int n = ClipDecal(k, 3, INT_MAX, T, U, size, flags);
        if (n < 0) return n;
        if (n == 0) return 0;
        const int vertices = scratch.vertices.count - vertexStart;
        const int triangles = scratch.triangles.count - triangleStart;
        if (vertices > kDecalBatchMaxVertices) return kDecalTooManyVertices;
        if (triangles > kDecalBatchMaxTriangles) return kDecalTooManyTriangles;
        // An item's triangles index its own vertices, as a batch's do.
        for (int t = triangleStart; t < scratch.triangles.count; ++t) {
            for (uint16_t& v : scratch.triangles[t].v) v = static_cast<uint16_t>(v - vertexStart);
        }
        item.vertexStart = static_cast<uint16_t>(vertexStart);
        item.triangleStart = static_cast<uint16_t>(triangleStart);
        item.vertexCount = static_cast<uint16_t>(vertices);
        item.triangleCount = static_cast<uint16_t>(triangles);
        item.code = static_cast<uint16_t>(item.code & ~1u);
        scratch.items.Add(item);
    }
    return 1;
}

int HierMeshObj::ApplyDecal(int material, float size, float angle, int flags, const Matrix4f& frame,
                            const Vec3f& direction, int hitChunk, const uint8_t* list, int count, int stride,
                            int base) {
    const int hit = PlusBase(static_cast<uint32_t>(hitChunk), base);
    if (!(size > 0.0f)) return -1;
    if (hit < 1) return -2;
    if (count < 1) return -3;
    if (!list) return -4;
    if (stride < 1) return -5;
    CheckChunk(hit);
    UpdateChunkMatrix(hit);
    const HierChunk& aimed = chunks[hit];
    if (!aimed.mesh) return -6;
    Matrix4f F;
    const int framed = DecalFrameOn(*aimed.mesh, aimed.world, frame, size, angle, direction, F);
    if (framed < 0) return framed;
    Matrix4f Fi;
    Fi.InvertAffine(F);

    UpdateChunkMatrices();
    DecalScratch.Clear();
    DecalItem item{};
    item.code = static_cast<uint16_t>(material << 1);
    for (int i = 0; i < count; ++i) {
        const int c = ListedChunk(list, i, stride, base);
        CheckChunk(c);
        const HierChunk& chunk = chunks[c];
        if (chunk.Hidden() || !chunk.mesh) continue;
        item.chunk = static_cast<uint8_t>(c);
        Matrix4f T, U;
        T.RelativeTo(F, chunk.world);
        U.MulAffine(Fi, chunk.world);
        const int r = chunk.mesh->CollectDecalFaces(T, U, size, flags, item);
        if (r < -100) return r;
    }
    return AddCollected(decals, F, size, &chunks[0].world, static_cast<int>(sizeof(HierChunk)));
}

int HierMeshObj::ApplyGrabbedDecals(int c) {
    CheckChunk(c);
    const HierChunk& chunk = chunks[c];
    if (chunk.Hidden()) ErrGeneral("applyGrabDecal: hidden chunk (%s)", ChunkName(c));
    DecalScratchRec& scratch = DecalScratch;
    if (scratch.grabbed.count == 0) return 0;
    UpdateChunkMatrix(c);
    const Matrix4f W = chunk.world;
    Matrix4f inverseW;
    inverseW.InvertAffine(W);
    int result = 0;
    for (int g = 0; g < scratch.grabbed.count; ++g) {
        const DecalRecord record = scratch.grabbed[g];
        scratch.Clear();
        if (!chunk.mesh) continue;
        DecalItem item{};
        item.chunk = static_cast<uint8_t>(c);
        item.code = record.code;
        Matrix4f T, U;
        T.MulAffine(inverseW, record.frame);
        U.RelativeTo(W, record.frame);
        int r = chunk.mesh->CollectDecalFaces(T, U, record.size, 0, item);
        if (r < -100) return result;
        if (scratch.items.count > 0 && scratch.vertices.count > 0 && scratch.triangles.count > 0) {
            r = decals.Add(record.frame, record.size, &W, 0, scratch.items.data, scratch.items.count,
                           scratch.vertices.data, scratch.vertexBytes.data, scratch.triangles.data);
            if (r < -100) return result;
            if (r > 0) result = 1;
        }
    }
    return result;
}

int HierMeshObj::GrabDecals(int c) {
    CheckChunk(c);
    UpdateChunkMatrix(c);
    // Emptied also when the object has no decals: a later apply must not
    // take the records of an earlier grab.
    ArrayExp<DecalRecord>& held = DecalScratch.grabbed;
    held.SetCount(0);
    const Matrix4f& W = chunks[c].world;
    for (int i = 0; i < decals.RecordCount(); ++i) {
        const DecalRecord& record = decals.Record(i);
        if (record.chunk != c) continue;
        DecalRecord copy = record;
        copy.frame.MulAffine(W, record.frame);
        held.Add(copy);
    }
    return held.count;
}

int MeshObj::ApplyDecal(int material, float size, float angle, int flags, const Matrix4f& frame,
                        const Vec3f& direction) {
    if (!(size > 0.0f)) return -1;
    if (!skin) return -6;
    Matrix4f identity, F;
    identity.SetIdentity();
    const int framed = DecalFrameOn(*skin, identity, frame, size, angle, direction, F);
    if (framed < 0) return framed;
    Matrix4f Fi;
    Fi.InvertAffine(F);
    DecalScratch.Clear();
    DecalItem item{};
    item.code = static_cast<uint16_t>(material << 1);
    item.chunk = 0;
    const int r = skin->CollectDecalFaces(F, Fi, size, flags, item);
    if (r < -100) return r;
    return AddCollected(decals, F, size, nullptr, 0);
}
