// A skin's shadow geometry handed to the render manager's shadows: the
// projective shadow of the level of the shadow's distance (flattened by the
// caster's projection in the render manager, or drawn through the object
// vertex-array cache), and its shadow volume.
#include "mesh/Skin.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/MeshScale.h"
#include "mesh/skin/SkinLodFill.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "render/vacache/ObjectVACache.h"

namespace {

// The volume limits apply to each face group of a boned level, but to the whole shadow mesh of an
// unboned one. They are checked before the scratch arrays are written.
constexpr int kVolumeVertices = 10000;
constexpr int kVolumeFaces = 3000;
constexpr int kReceiverFaces = 3000;

}  // namespace

// Builds one volume per face group. The vertices are posed by the bones first and then copied to
// the scratch in the object's own space; the matrix reaches the render manager separately, as
// casterEyeMatrix.
int SkinLod::RenderShadowVolumeSkinned(const Matrix4f& matrix, int f0, int f1, float t) const {
    const SkinLod& level = *this;
    TRenderManager& rm = RenderManager;
    rm.casterEyeMatrix.Mul(Camera.virtView, matrix);
    rm.casterEyeIdentity = 0;
    level.vertexData->SetFrames(f0, f1, t);
    VertexArrayDesc desc;
    // The output has to be prepared before any group is blended, because the bone tables raise an
    // error on an unprepared descriptor.
    PrepareLodOutput(level, desc);
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        FillAndBlendGroup(level, desc, g);
        if (group.vertexCount > kVolumeVertices) ErrInternal("Too many V shadow verts (%i)", group.vertexCount);
        if (group.faceCount > kVolumeFaces) ErrInternal("Too many V shadow faces (%i)", group.faceCount);
        for (int j = 0; j < group.vertexCount; ++j) {
            // The stride counts bytes, hence the step through a char pointer: with stride 24,
            // firstVertex 100 and j = 2 the position starts at byte 2448.
            const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(desc.outPositions) +
                                                            static_cast<ptrdiff_t>(group.firstVertex + j) *
                                                                desc.outPositionStride);
            scratch.vertices[j] = TRenderTriangleVertex{p[0], p[1], p[2], 1.0f, 0, 0, 0.0f, 0.0f};
        }
        // Faces outside their group are left out: they would name vertices
        // not copied.
        int faces = 0;
        for (int f = 0; f < group.faceCount; ++f) {
            const uint16_t* index = level.faces.data + 3 * (group.firstFace + f);
            int32_t* out = scratch.shadowIndices + 3 * faces;
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                // Indices become relative to the group, as only its vertices were copied. With
                // firstVertex 100 and vertexCount 20, index 105 becomes 5, while 125 becomes 25
                // and rules the face out.
                out[k] = index[k] - group.firstVertex;
                inside = inside && out[k] >= 0 && out[k] < group.vertexCount;
            }
            // A rejected face does not advance the count, so the next face overwrites its three
            // slots.
            if (inside) ++faces;
        }
        // Has to run inside the loop, because the next group reuses the same scratch arrays.
        ShadowVolume_Build(scratch.vertices, group.vertexCount, scratch.shadowIndices, faces);
    }
    return 1;
}

// Hands the level's shadow mesh to the render manager as a surface that receives shadows. The
// positions stay in object space and the transform goes along with them. Returns 0 when the level
// has no shadow mesh.
int SkinLod::RenderShadowReceiver(const Matrix4f& transform, int f0, int f1, float t) const {
    const SkinLod& level = *this;
    if (!level.shadowData || level.ShadowFaceCount() == 0) return 0;
    level.shadowData->SetFrames(f0, f1, t);
    const int faces = level.ShadowFaceCount();
    if (faces > kReceiverFaces) ErrInternal("Too many shadow rcv faces (%i)", faces);
    int own = 0;
    const float* positions = level.shadowData->GetPositions(own);
    const int n = level.shadowData->VertexCount();
    if (!positions || n <= 0) ErrGeneral("No vertices in shad rcv draw");
    // Checked before the loop below writes n records into the shared scratch.
    if (n > kDrawScratchShadowVertices) ErrInternal("Too many shadow rcv verts (%i)", n);
    TRenderTriangleVertex_V* out = MeshDrawScratch().shadowVertices;
    for (int i = 0; i < n; ++i) out[i] = TRenderTriangleVertex_V{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2], 0};
    RenderManager.StartShadowReceiver(transform, out, static_cast<int>(sizeof(TRenderTriangleVertex_V)), n,
                                      level.shadowFaces.data, 6, faces);
    return 1;
}

// Draws the shadow mesh of the level chosen by e in one of two ways. With cached set, the raw
// positions and the object matrix go to the vertex-array cache, and P is not used here. Otherwise
// P is folded into the caster's eye matrix and the vertices, scaled if asked, are copied to the
// scratch and drawn as a triangle list.
int Skin::RenderShadowProjective(const Matrix4f& P, float e, const Matrix4f& matrix, const MeshScale* scale, int f0,
                                 int f1, float t, int cached) const {
    // A uniform scale of exactly 1 is no scale.
    if (scale && scale->uniform == 1.0f) scale = nullptr;
    // A negative index means that no level applies at e, so nothing is drawn.
    const int lod = LodIndexAt(e);
    if (lod < 0) return 0;
    const SkinLod& level = lods[lod];
    if (!level.shadowData || level.ShadowFaceCount() == 0) return 0;
    TRenderManager& rm = RenderManager;
    if (!cached) {
        // The caster's faces go to eye space through the projection onto
        // the ground; their own space is the receiving plane's clip space.
        Matrix4f projected;
        // A vertex passes through the object's matrix first, then P, then the camera's view;
        // swapping the factors would flatten it in the wrong space.
        projected.MulAffine(P, matrix);
        rm.casterMatrix = matrix;
        rm.casterEyeMatrix.Mul(Camera.virtView, projected);
        rm.casterEyeIdentity = 0;
    }
    level.shadowData->SetFrames(f0, f1, t);
    int own = 0;
    const float* positions = level.shadowData->GetPositions(own);
    const int n = level.shadowData->VertexCount();
    if (!positions || n <= 0) ErrGeneral("No vertices in shad draw");
    if (n > kDrawScratchShadowVertices) ErrInternal("Too many shadow verts (%i)", n);
    // The cached path passes unscaled positions and has no place for a scale, so a scaled caster
    // is turned away before a cache run begins.
    if (scale && cached) {
        ErrWarning("HW Shadows not works on mesh with scaling");
        return 0;
    }
    if (cached) {
        // Static geometry stays in the cache; the rest is uploaded per draw.
        const int isStatic = own && framesType == kFramesSingle;
        // Geometry counts as static only when GetPositions has set own and the skin has a single
        // frame; anything else adds the uncached flag.
        rm.VAMeshes_Begin(isStatic ? kVARunShadow | 8 : kVARunShadow | 8 | kVARunUncached);
        ObjectVACache* cache = rm.vaCache[rm.vaCacheBuffer];
        if (!cache) return 0;
        VAVertexStream stream;
        stream.positions = positions;
        // Three packed floats per position, matching the steps of 3 in the uncached loop.
        stream.positionStride = 12;
        cache->Draw(&level, nullptr, level.ShadowFaceCount(), n, level.shadowFaces.data, stream, &matrix, 1);
        return 1;
    }
    TRenderTriangleVertex_V* out = MeshDrawScratch().shadowVertices;
    for (int i = 0; i < n; ++i) {
        const float* p = positions + 3 * i;
        // Scaling works per axis in object space, ahead of the matrices: a scale x of 2 turns 1.5
        // into 3.
        out[i] = scale ? TRenderTriangleVertex_V{p[0] * scale->x, p[1] * scale->y, p[2] * scale->z, 0}
                       : TRenderTriangleVertex_V{p[0], p[1], p[2], 0};
    }
    VAMeshes_End();
    rm.TriangleList_ProjectiveShadow(0, out, static_cast<int>(sizeof(TRenderTriangleVertex_V)), n,
                                     level.shadowFaces.data, 6, level.ShadowFaceCount(), 0);
    return 1;
}

// Builds the volume from the level's shadow mesh, or passes a boned level on to
// RenderShadowVolumeSkinned. Returns 0 unless the shadow setting is 3, the volumetric one.
int Skin::RenderShadowVolume(float e, const Matrix4f& matrix, const MeshScale* scale, int f0, int f1, float t) const {
    TRenderManager& rm = RenderManager;
    if (SliderState(rm.sliderShadows, 1) != 3) return 0;
    // Has to come before the boned test below, which draws nothing for any scale still set.
    if (scale && scale->uniform == 1.0f) scale = nullptr;
    const int lod = LodIndexAt(e);
    if (lod < 0) return 0;
    const SkinLod& level = lods[lod];
    // Boned levels cast their volumes from their posed vertices; not scaled.
    if (IsSkinnedLod(level)) return scale ? 0 : level.RenderShadowVolumeSkinned(matrix, f0, f1, t);
    if (!level.shadowData || level.ShadowFaceCount() == 0) return 0;
    rm.casterEyeMatrix.Mul(Camera.virtView, matrix);
    rm.casterEyeIdentity = 0;
    // The frames are chosen before the positions are fetched, so that the fetch answers for this
    // pose.
    level.shadowData->SetFrames(f0, f1, t);
    const int n = level.shadowData->VertexCount();
    if (n > kVolumeVertices) ErrInternal("Too many shadow vol verts (%i)", n);
    int own = 0;
    const float* positions = level.shadowData->GetPositions(own);
    if (!positions || n <= 0) ErrGeneral("No vertices in shad vol draw");
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    for (int i = 0; i < n; ++i) {
        const float* p = positions + 3 * i;
        TRenderTriangleVertex& v = scratch.vertices[i];
        v = TRenderTriangleVertex{p[0], p[1], p[2], 1.0f, 0, 0, 0.0f, 0.0f};
        if (scale) {
            // The scale goes into the vertices themselves, since casterEyeMatrix above was made
            // without it.
            v.x *= scale->x;
            v.y *= scale->y;
            v.z *= scale->z;
        }
    }
    const int faces = level.ShadowFaceCount();
    if (faces > kVolumeFaces) ErrInternal("Too many shadow vol faces (%i)", faces);
    // The whole shadow mesh was copied from vertex 0, so its indices hold as they are, unlike the
    // group-relative ones of the boned path.
    for (int i = 0; i < 3 * faces; ++i) scratch.shadowIndices[i] = level.shadowFaces[i];
    ShadowVolume_Build(scratch.vertices, n, scratch.shadowIndices, faces);
    return 1;
}
