/*
 * Draws the static meshes placed in SharedArrays, and in a second pass their shadows on the
 * ground, with instances of the same LOD record drawn together. PrepareAll resolves the handles,
 * picks LODs and materials and sorts an index list by LOD; the passes then walk that list. With
 * the vertex-array cache, the first instance of a level gathers the others into one matrix array
 * and marks them -1; without it, each is added to a shared batch that an exit guard flushes. All
 * working state is static, so one call must finish before another starts, and the angles are
 * negated in place on the way.
 */
#include "mesh/draw/SharedArrays.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/host/NativeCall.h"
#include "land/query/TerrainQueries.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/SharedBatch.h"
#include "mesh/objects/MeshObj.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SharedArraysRec SharedArrays;

namespace {

// ---- The mesh-handle cache ----

struct HandleCacheEntry {
    int32_t handle;
    MeshObj* mesh;
};
// Kept most recently used first; an empty slot has a null mesh.
HandleCacheEntry handleCache[3];

// ---- The ground-shadow cache ----

struct GroundShadowEntry {
    int32_t key;
    float plane[4];
    Matrix4f matrix;
    // Zero means that the matrix must not be used: there is no shadow for this ground.
    int32_t valid;
};
// Newest first. Hits do not reorder it, so the entry dropped is the oldest computed.
GroundShadowEntry groundCache[8];

// ---- The instances of one call ----

struct Instance {
    const SkinLod* lod;
    TMaterial* material;
    float distance;
    float radius;
};
Instance instances[kSharedArrayCapacity];
// Indices into instances in drawing order; -1 marks one already taken into a batch.
int32_t order[kSharedArrayCapacity];
// A batch takes each instance at most once, so the instance capacity is enough.
Matrix4f batchMatrices[kSharedArrayCapacity];

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Instance i's mesh, LOD, material, distance and radius; false after the
// handle error.
bool Prepare(int i, bool materialOnlyWithLod) {
    MeshObj* mesh = SharedMesh(SharedArrays.handles[i]);
    if (!mesh) {
        ThrowJavaRuntimeException("internal pointer to object Mesh is corrupted");
        return false;
    }
    const Vec3d& p = SharedArrays.positions[i];
    const Vec3d camera{Camera.position[0], Camera.position[1], Camera.position[2]};
    Instance& it = instances[i];
    it.distance = static_cast<float>(p.Distance(camera));
    int first = -1;
    // The call also yields a material index through first; left at -1, it leaves the instance
    // without a material.
    it.lod = mesh->skin->LodAndMaterial(it.distance, first);
    it.material = nullptr;
    // The shadow pass asks for a material only where a LOD was chosen; the colour pass takes it
    // either way.
    if ((it.lod || !materialOnlyWithLod) && first >= 0 && first < mesh->materials.count)
        it.material = mesh->materials[first].Get();
    it.radius = mesh->skin->radius * mesh->scale.radiusScale;
    order[i] = i;
    return true;
}

// Every instance prepared, the order sorted by LOD record (so that the
// instances of one level follow each other) and the instances handed to the
// batched drawers; false after a handle error.
bool PrepareAll(int n, bool materialOnlyWithLod) {
    for (int i = 0; i < n; ++i) {
        if (!Prepare(i, materialOnlyWithLod)) return false;
    }
    if (n > 1) {
        // With LODs A, B, A and A ordered before B, the order becomes 0, 2, 1; the stable sort
        // keeps the host's sequence within a level. std::less is used because it orders pointers
        // to unrelated objects, which a plain < does not guarantee.
        std::stable_sort(order, order + n, [](int32_t a, int32_t b) {
            return std::less<const SkinLod*>()(instances[a].lod, instances[b].lod);
        });
    }
    MeshSharedBatch_SetInstances(SharedArrays.positions, SharedArrays.angles);
    return true;
}

// The instance's position relative to the camera's virtual origin, and its
// angles negated in place to the stored convention.
Vec3f Relative(int i, Vec3f& angles) {
    // The array itself changes: (30, 10, 5) becomes (-30, 10, -5), and a second call for the same
    // instance would undo it. Each pass therefore calls this once per instance.
    float* a = &SharedArrays.angles[3 * i];
    a[0] = -a[0];
    a[2] = -a[2];
    angles.SetXYZ(a[0], a[1], a[2]);
    const Vec3d& p = SharedArrays.positions[i];
    // Subtracting in double before narrowing keeps the fraction far from the world's origin:
    // 10000000.25 as a float loses its .25, but the difference to 10000000 does not. Height stays
    // absolute, since the virtual origin shifts x and y only.
    return Vec3f{static_cast<float>(p.x - Camera.virtOrigin.x), static_cast<float>(p.y - Camera.virtOrigin.y),
                 static_cast<float>(p.z)};
}

// The level's stream for frame 0; "unexpected vert format" without
// positions.
VAVertexStream LodStream(const SkinLod& level, VertexArrayDesc& desc) {
    VertexData& data = *level.vertexData;
    // The frame is selected before the descriptor is filled from it.
    data.SetFrames(0, 0, 0.0f);
    data.FillDescriptor(desc);
    if (level.groups.count > 0) data.FillGroup(desc, level.groups, 0);
    if (!desc.positions) ErrGeneral("unexpected vert format");
    VAVertexStream stream;
    stream.positions = desc.positions;
    stream.positionStride = desc.positionStride;
    stream.normals = desc.normals;
    stream.normalStride = desc.normalStride;
    stream.texCoords = desc.texCoords;
    // Two tightly packed floats in bytes; the shadow pass relies on this when it steps by 2 * v.
    stream.texCoordStride = 8;
    return stream;
}

// Pushes the modelview, switches culling on and gives them back however the
// draw ends.
class DrawFrame {
public:
    explicit DrawFrame(bool pushMatrix) : pushed(pushMatrix) {
        if (pushed) {
            gl.MatrixMode(GL_MODELVIEW);
            gl.PushMatrix();
        }
        // The caller's culling state is read before it is overwritten, so that the destructor
        // switches culling off only if it was off.
        culling = gl.IsEnabled(GL_CULL_FACE);
        gl.Enable(GL_CULL_FACE);
    }
    ~DrawFrame() {
        if (!culling) gl.Disable(GL_CULL_FACE);
        if (pushed) gl.PopMatrix();
    }
    DrawFrame(const DrawFrame&) = delete;
    DrawFrame& operator=(const DrawFrame&) = delete;

private:
    bool pushed;
    GLboolean culling;
};

}  // namespace

// Looks in the three-entry cache before resolving the handle. From 7, 4, 9 a request for 9 leaves
// 9, 7, 4; a miss on 5 then leaves 5, 9, 7. A handle without a mesh or skin returns null and is
// not cached.
MeshObj* SharedMesh(int32_t handle) {
    for (int i = 0; i < 3; ++i) {
        if (handleCache[i].mesh && handleCache[i].handle == handle) {
            // Copied first, because the shift below overwrites this slot.
            const HandleCacheEntry found = handleCache[i];
            for (int k = i; k > 0; --k) handleCache[k] = handleCache[k - 1];
            handleCache[0] = found;
            return found.mesh;
        }
    }
    MeshObj* mesh = HandleAs<MeshObj>(handle);
    if (!mesh || !mesh->skin) return nullptr;
    handleCache[2] = handleCache[1];
    handleCache[1] = handleCache[0];
    handleCache[0] = HandleCacheEntry{handle, mesh};
    return mesh;
}

void ResetMeshHandleCache() {
    for (HandleCacheEntry& e : handleCache) e = HandleCacheEntry{0, nullptr};
}

void ResetGroundShadowCache() {
    for (GroundShadowEntry& e : groundCache) {
        e.key = 0;
        for (float& p : e.plane) p = 0.0f;
        e.valid = 0;
    }
}

// Finds the matrix that flattens a mesh onto the ground under the position, along the sun's light.
// It tries the terrain triangle's key, then the exact plane, so that neighbouring triangles of one
// flat area share a projection, and computes only when both miss. The virtual origin and the sun
// enter the result but not the key, so the cache must be reset whenever they may have changed.
int GroundShadowMatrix(const Vec3d& position, Matrix4f& out) {
    const float x = static_cast<float>(position.x), y = static_cast<float>(position.y);
    const int key = LandTriangleAt(x, y);
    for (const GroundShadowEntry& e : groundCache) {
        if (e.key == key) {
            out = e.matrix;
            return e.valid;
        }
    }
    float plane[4];
    RenderLand.equationAt(x, y, plane, 0);
    for (const GroundShadowEntry& e : groundCache) {
        // A bytewise match: planes differing in the last bit just cost another computation.
        if (std::memcmp(e.plane, plane, sizeof plane) == 0) {
            out = e.matrix;
            return e.valid;
        }
    }
    for (int i = 7; i > 0; --i) groundCache[i] = groundCache[i - 1];
    GroundShadowEntry& entry = groundCache[0];
    entry.key = key;
    std::memcpy(entry.plane, plane, sizeof plane);
    // Set up front so that a plane without a normal is cached as having no shadow.
    entry.valid = 0;
    entry.matrix.SetIdentity();
    const float length = FrameSqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length > 0.0f) {
        // Normal and offset are divided by the same length, which leaves the plane where it was.
        // For level ground at height 50 the normal is (0, 0, 1) and d is -50, so D is -50.1 and
        // the shadow lies at 50.1.
        const Vec3f n{plane[0] / length, plane[1] / length, plane[2] / length};
        const float d = plane[3] / length;
        // Relative to the virtual origin, 0.1 above the ground.
        const float D = d + n.x * Camera.virtOrigin.x + n.y * Camera.virtOrigin.y - 0.1f;
        entry.valid = entry.matrix.SetPlaneProjection(n, D, SunState.sunLight);
    }
    out = entry.matrix;
    return entry.valid;
}

void RenderSharedArray(int sunElevationOnly) {
    TRenderManager& rm = RenderManager;
    // Declared before the exit guard below and so destroyed after it: the flush still runs with
    // this matrix and culling state.
    DrawFrame frame(true);
    const int cached = EnsureObjectVACache() == 1 ? 1 : 0;
    const int n = SharedArrays.count;
    // A cached pointer is returned without resolving its handle, so none may carry over from an
    // earlier call.
    ResetMeshHandleCache();

    // Mask 1 gives only the batched drawing, 2 or 4 only this mesh-by-mesh pass, and 3 both. This
    // pass reads the angles as the host gave them, so it must precede the negation in Relative.
    if (DrawCollisionsMask & (2 | 4)) {
        gl.Disable(GL_CULL_FACE);
        for (int i = 0; i < n; ++i) {
            MeshObj* mesh = SharedMesh(SharedArrays.handles[i]);
            if (!mesh) {
                ThrowJavaRuntimeException("internal pointer to object Mesh is corrupted");
                return;
            }
            const Vec3d& p = SharedArrays.positions[i];
            const float* a = &SharedArrays.angles[3 * i];
            // Several instances may share one mesh object, so its placement is set right before
            // each render; it keeps the last one afterwards.
            mesh->placement.SetPosition(p.x, p.y, p.z);
            mesh->placement.SetAngles(a[0], a[1], a[2]);
            mesh->Render(nullptr, 0);
        }
        gl.Enable(GL_CULL_FACE);
    }
    if (!(DrawCollisionsMask & 1)) return;

    rm.drawMatrixClass = 1;
    SetLightDetailFactor(0.7f);
    // The batched exit, however the draws end.
    struct Exit {
        int cached;
        ~Exit() {
            // The cache run is ended before the shared batch is flushed, also when preparing
            // fails.
            if (cached) VAMeshes_End();
            MeshSharedBatch_Flush();
            SetLightDetailFactor(1.0f);
        }
    } exit{cached};

    if (!PrepareAll(n, false)) return;
    if (cached) rm.VAMeshes_Begin(kVARunInstanced);

    const SkinLod* previous = nullptr;
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        // Skips instances already drawn in an earlier batch and those with no level at their
        // distance.
        if (i < 0 || !instances[i].lod) continue;
        const Instance& it = instances[i];
        Vec3f angles;
        const Vec3f rel = Relative(i, angles);
        if (cached) {
            VertexArrayDesc desc;
            const VAVertexStream stream = LodStream(*it.lod, desc);
            Matrix4f& first = batchMatrices[0];
            if (angles.z == 0.0f) {
                first.SetAnglesAT(angles.x, angles.y);
            } else {
                first.SetAnglesATK(angles.x, angles.y, angles.z);
            }
            first.SetTranslation(rel);
            first.SetAffineRow();
            int batch = 1;
            // With order 0, 2, 1 and LODs A, A, B, the first step draws 0 and 2 as a batch of two
            // and leaves 0, -1, 1; the next is skipped and the last draws 1.
            for (int j = k + 1; j < n; ++j) {
                const int other = order[j];
                if (other < 0 || instances[other].lod != it.lod) continue;
                Vec3f otherAngles;
                const Vec3f otherRel = Relative(other, otherAngles);
                batchMatrices[batch++].SetLocAngles(&otherRel, &otherAngles);
                order[j] = -1;
            }
            ObjectVACache* cache = rm.vaCache[rm.vaCacheBuffer];
            if (cache) {
                cache->Draw(it.lod, it.material, it.lod->FaceCount(), it.lod->vertexData->VertexCount(),
                            it.lod->faces.data, stream, batchMatrices, batch);
            }
        } else {
            Matrix4f matrix;
            matrix.SetLocAngles(&rel, &angles);
            // The last argument tells that the level is the same as in the call before; the sort
            // makes such repeats adjacent.
            it.lod->AddToSharedBatch(i, sunElevationOnly, it.distance, it.radius, it.material, matrix,
                                     it.lod == previous ? 1 : 0);
            previous = it.lod;
        }
    }
}

void RenderSharedArrayShadows() {
    TRenderManager& rm = RenderManager;
    DrawFrame frame(false);
    const int cached = EnsureObjectVACache() == 1 ? 1 : 0;
    const int n = SharedArrays.count;
    if (cached) rm.VAMeshes_Begin(kVARunShadow | kVARunInstanced);
    rm.drawMatrixClass = 1;
    ResetMeshHandleCache();
    // The cached projections hold the virtual origin and sunlight of the pass that computed them.
    ResetGroundShadowCache();
    struct Exit {
        int cached;
        ~Exit() {
            if (cached) VAMeshes_End();
            MeshSharedBatch_FlushShadow();
        }
    } exit{cached};

    if (!PrepareAll(n, true)) return;

    const SkinLod* previous = nullptr;
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        if (i < 0 || !instances[i].lod) continue;
        const Instance& it = instances[i];
        Vec3f angles;
        const Vec3f rel = Relative(i, angles);
        if (cached) {
            const SkinLod& level = *it.lod;
            const int vertices = level.groups.count > 0 ? level.groups[0].vertexCount : 0;
            order[k] = -1;
            // The scratch holds 10000 vertices: a bigger level casts no shadow here.
            if (vertices > kDrawScratchVertices) {
                ErrWarning("Too many shadow verts (%i)", vertices);
                // Only this instance is passed over; others of the level come up in their own turn
                // and meet the same test.
                continue;
            }
            VertexArrayDesc desc;
            const VAVertexStream stream = LodStream(level, desc);
            float* packed = MeshDrawScratch().packed;
            // Eight floats per vertex: position at 0, normal at 3, texture coordinates at 6, so
            // vertex 2 starts at packed[16]. The strides are in bytes, hence the char pointers.
            for (int v = 0; v < vertices; ++v) {
                const char* p = reinterpret_cast<const char*>(stream.positions) + static_cast<ptrdiff_t>(v) * stream.positionStride;
                const char* nr = reinterpret_cast<const char*>(stream.normals) + static_cast<ptrdiff_t>(v) * stream.normalStride;
                std::memcpy(packed + 8 * v, p, 3 * sizeof(float));
                std::memcpy(packed + 8 * v + 3, nr, 3 * sizeof(float));
                std::memcpy(packed + 8 * v + 6, stream.texCoords + 2 * v, 2 * sizeof(float));
            }
            // Starts at 0, not 1: the first instance may have no usable ground while others of its
            // level do.
            int batch = 0;
            Matrix4f S;
            if (GroundShadowMatrix(SharedArrays.positions[i], S)) {
                Matrix4f placed;
                placed.SetLocAngles(&rel, &angles);
                // The mesh is placed first and then projected, so S stands on the left.
                batchMatrices[batch++].Mul(S, placed);
            }
            for (int j = k + 1; j < n; ++j) {
                const int other = order[j];
                if (other < 0 || instances[other].lod != it.lod) continue;
                // Marked before the ground test, so that an instance without a shadow is not
                // visited again.
                order[j] = -1;
                Vec3f otherAngles;
                const Vec3f otherRel = Relative(other, otherAngles);
                if (!GroundShadowMatrix(SharedArrays.positions[other], S)) continue;
                Matrix4f placed;
                placed.SetLocAngles(&otherRel, &otherAngles);
                batchMatrices[batch++].Mul(S, placed);
            }
            // When no instance of the level has usable ground there is nothing to draw.
            if (batch > 0) {
                const int faces = level.groups.count > 0 ? level.groups[0].faceCount : 0;
                rm.DrawObjectVA(&level, it.material, faces, vertices, level.faces.data, packed, batchMatrices, batch);
            }
        } else {
            Matrix4f matrix;
            matrix.SetLocAngles(&rel, &angles);
            it.lod->AddToSharedShadowBatch(i, it.distance, it.radius, it.material, matrix, it.lod == previous ? 1 : 0);
            previous = it.lod;
        }
    }
}
