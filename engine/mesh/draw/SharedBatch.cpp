#include "mesh/draw/SharedBatch.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/host/NativeCall.h"
#include "foundation/math/BBox.h"
#include "foundation/objects/GObjRef.h"
#include "foundation/text/Str.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/skin/SkinLod.h"
#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kBatchVertices = 1024;
constexpr int kMaxInstances = 2048;

const Vec3d* instancePositions = nullptr;
const float* instanceAngles = nullptr;

// The lighting mode bits of the current run's first instance: 1 sun
// diffuse (with 4), 2 specular.
int runLightMode = 0;

// Tree lines: materials whose names begin so cast the tree shadow.
const char kTreeLinePrefix[] = "3do/tree/line";

// The shadow material of the tree lines, looked up once a frame.
struct TreeShadowRec {
    int32_t frame = -1;
    GObjRef<TMaterial> material;
    ~TreeShadowRec() { CurEnv = nullptr; }
};
TreeShadowRec& TreeShadow() {
    // Made after the handle table, so that the material can still leave it
    // when the library goes.
    static const bool handlesFirst = (FindHandle(0), true);
    (void)handlesFirst;
    static TreeShadowRec remembered;
    return remembered;
}

// One grey level as a vertex colour (alpha 255).
uint32_t Grey(float level) { return 0xFF000000u + uint32_t{ColorToByte(level)} * 0x010101u; }

// How the vertices of one instance are lit: every vertex 'flat', or per
// vertex base + (sun . normal) x diffuse where that is positive.
struct GreyLight {
    int perVertex = 0;
    uint32_t flat = 0xFFFFFFFFu;
    float base = 0.0f;
    float diffuse = 0.0f;
    Vec3f sun{0.0f, 0.0f, 0.0f};  // toward the sun, in the object's space
};

struct Batch {
    int vertices = 0;
    int faces = 0;
    int instances = 0;
    int32_t entries[kMaxInstances];
    TMaterial* material = nullptr;
    float radius = 0.0f;
    const SkinLod* lod = nullptr;

    void Empty() {
        vertices = faces = instances = 0;
        material = nullptr;
        lod = nullptr;
    }
    // Whether the instance continues this batch. Only with the batch's own
    // material: the batch is drawn with one, so another would repaint it.
    bool Continues(const SkinLod& level, TMaterial* m, int sameLod, int more) const {
        return instances > 0 && sameLod && &level == lod && m == material && vertices + more <= kBatchVertices;
    }
    // Whether an instance fits the scratch at all.
    static bool Fits(int vertices, int faces) {
        return vertices <= kDrawScratchVertices && 3 * faces <= kDrawScratchIndices;
    }
    // The sphere of the batch's instances: one gives its position and the
    // instance radius; several the middle of the box of their positions and
    // half its diagonal plus twice the instance radius. 'distance' from the
    // camera.
    void Bounds(Vec3f& centre, float& r, float& distance) const {
        BBox3d box{instancePositions[entries[0]], instancePositions[entries[0]]};
        for (int i = 1; i < instances; ++i) BBox_AddPoint(box, instancePositions[entries[i]]);
        const Vec3d middle{(box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5,
                           (box.min.z + box.max.z) * 0.5};
        r = radius;
        if (instances > 1) r = static_cast<float>(0.5 * std::sqrt(box.max.DistanceSq(box.min))) + 2.0f * radius;
        const Vec3d camera{Camera.position[0], Camera.position[1], Camera.position[2]};
        centre.SetXYZ(static_cast<float>(middle.x), static_cast<float>(middle.y), static_cast<float>(middle.z));
        distance = static_cast<float>(middle.Distance(camera));
    }
    // The instance list handed to the render manager for the tree shadows
    // and the land shadows.
    void HandInstances() const {
        TRenderManager::InstanceArray& a = RenderManager.instances;
        a.positions = instancePositions;
        a.angles = instanceAngles;
        a.entries = entries;
        a.count = instances;
        a.radius = radius;
    }
};

Batch meshes;
Batch shadows;

// Appends the level's first face group placed by 'matrix' to the scratch
// of a batch, lit by 'light' (white without).
void Append(Batch& batch, const SkinLod& level, const Matrix4f& matrix, const GreyLight* light) {
    const FaceGroup& group = level.groups[0];
    VertexData& data = *level.vertexData;
    data.SetFrames(0, 0, 0.0f);
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    data.FillGroup(desc, level.groups, 0);
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    const int base = batch.vertices;
    float lastDot = 0.0f;
    uint32_t lastColour = 0;
    for (int i = 0; i < group.vertexCount; ++i) {
        const int v = group.firstVertex + i;
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(desc.positions) +
                                                        static_cast<ptrdiff_t>(v) * desc.positionStride);
        Vec3f world;
        matrix.TransformPoint(Vec3f{p[0], p[1], p[2]}, world);
        uint32_t colour = light ? light->flat : 0xFFFFFFFFu;
        if (light && light->perVertex) {
            const float* n = reinterpret_cast<const float*>(reinterpret_cast<const char*>(desc.normals) +
                                                            static_cast<ptrdiff_t>(v) * desc.normalStride);
            const float d = n[0] * light->sun.x + n[1] * light->sun.y + n[2] * light->sun.z;
            // A vertex facing as the one before keeps its colour.
            if (i > 0 && d == lastDot) {
                colour = lastColour;
            } else {
                colour = Grey(d <= 0.0f ? light->base : light->base + d * light->diffuse);
            }
            lastDot = d;
            lastColour = colour;
        }
        const float* uv = desc.texCoords + 2 * v;
        scratch.vertices[base + i] = TRenderTriangleVertex{world.x, world.y, world.z, 1.0f, colour, 0, uv[0], uv[1]};
    }
    const uint16_t* faces = level.faces.data + 3 * group.firstFace;
    for (int k = 0; k < 3 * group.faceCount; ++k) {
        const int index = faces[k] - group.firstVertex;
        scratch.indices[3 * batch.faces + k] =
            static_cast<uint32_t>(base + (index >= 0 && index < group.vertexCount ? index : 0));
    }
    batch.vertices += group.vertexCount;
    batch.faces += group.faceCount;
}

// The start of an addition: the batch flushed unless the instance continues
// it; false when the instance cannot be drawn at all.
bool Begin(Batch& batch, void (*flush)(), const SkinLod& level, TMaterial* material, float radius, int sameLod) {
    if (level.groups.count == 0) return false;
    const FaceGroup& group = level.groups[0];
    if (!batch.Continues(level, material, sameLod, group.vertexCount) && batch.instances > 0) flush();
    if (!Batch::Fits(batch.vertices + group.vertexCount, batch.faces + group.faceCount)) {
        flush();
        if (!Batch::Fits(group.vertexCount, group.faceCount)) {
            ErrWarning("To many faces %i or Vertexes  %i", group.faceCount, group.vertexCount);
            return false;
        }
    }
    batch.material = material;
    batch.radius = radius;
    batch.lod = &level;
    return true;
}

// The tree shadow under a batch of tree-line meshes (LandShading state 3):
// the digit before ".mat" gives the level (digit + 1; 0 for no digit),
// the shadow material is the same name with a 1 there. Levels 1 and 2 draw
// with the batch's texture, level 3 with the shadow material's.
void DrawTreeLineShadow(TMaterial* material) {
    TRenderManager& rm = RenderManager;
    if (SliderState(rm.sliderLandShading) != 3 || !material) return;
    const char* name = material->Name();
    const int length = name ? static_cast<int>(std::strlen(name)) : 0;
    const int prefix = static_cast<int>(sizeof kTreeLinePrefix) - 1;
    if (length < prefix || length < 5 || Str_CmpNoCaseN(name, kTreeLinePrefix, prefix) != 0) return;
    const char digit = name[length - 5];
    const int level = digit >= '0' && digit <= '9' ? digit - '0' + 1 : 0;

    TreeShadowRec& shadow = TreeShadow();
    if (shadow.frame != rm.frameCounter) {
        shadow.frame = rm.frameCounter;
        shadow.material.Reset();
        std::string sibling(name);
        sibling[static_cast<size_t>(length - 5)] = '1';
        if (TMaterial* found = FObj::GetRelativeAs<TMaterial>("", sibling.c_str())) {
            shadow.material.Assign(found);
            found->Release();
        }
    }
    if (!shadow.material || level < 1 || level > 3) return;
    if (level == 3) {
        const MaterialLayer* layer = shadow.material->layers[0];
        if (!layer) return;
        rm.ApplyLayer(layer);
    }
    rm.instances.treeLineType = level;
    rm.DrawTreeShadow();
}

}  // namespace

const TMaterial* MeshSharedBatch_TreeShadowMaterial() { return TreeShadow().material.Get(); }

void MeshSharedBatch_SetInstances(const Vec3d* positions, const float* angles) {
    instancePositions = positions;
    instanceAngles = angles;
}

void SkinLod::AddToSharedBatch(int entry, int uniformLighting, float distance, float radius, TMaterial* material,
                               const Matrix4f& matrix, int continues) const {
    if (!Begin(meshes, MeshSharedBatch_Flush, *this, material, radius, continues)) return;
    Matrix4f modelView, inverse;
    modelView.MulAffine(Camera.virtView, matrix);
    inverse.InvertAffine(modelView);
    Vec3f eye;
    inverse.GetTranslation(eye);

    MaterialLightParams m{};
    if (material) material->GetLightParams(&m);
    // A run takes the mode of its first instance.
    if (!continues || meshes.instances == 0) {
        runLightMode = (m.diffuse != 0.0f ? 1 | 4 : 0) | (m.specular != 0.0f ? 2 : 0);
    }
    int mode = runLightMode;
    ObjectLightStateRec& o = ObjectLightState;
    o.sunElevationOnly = uniformLighting;
    SetupObjectLighting(distance, radius, matrix, eye, mode & 1, 0);
    o.sunElevationOnly = 0;
    if (o.diffuse == 0.0f) mode &= ~1;

    GreyLight light;
    const float A = m.diffuse != 0.0f ? o.ambient : o.ambientBase;
    light.base = A * m.ambient + m.shine;
    light.diffuse = m.diffuse * o.diffuse;
    light.flat = Grey(light.base);
    if (mode & 1) {
        if (uniformLighting == 1) {
            // The sun by its height alone: one level for the instance.
            const float z = -SunState.toSun.z;
            if (z < 0.0f) light.flat = Grey(light.base - z * light.diffuse);
        } else {
            light.perVertex = 1;
            light.sun = o.sunDir;
        }
    }
    Append(meshes, *this, matrix, &light);
    meshes.entries[meshes.instances++] = entry;
}

void MeshSharedBatch_Flush() {
    Batch& b = meshes;
    if (b.vertices > 0 && b.instances > 0) {
        TRenderManager& rm = RenderManager;
        Vec3f centre;
        float r = 0.0f, distance = 0.0f;
        b.Bounds(centre, r, distance);
        static double positions[3 * kMaxInstances];
        for (int i = 0; i < b.instances; ++i) {
            const Vec3d& p = instancePositions[b.entries[i]];
            positions[3 * i] = p.x;
            positions[3 * i + 1] = p.y;
            positions[3 * i + 2] = p.z;
        }
        rm.vaObjects.positions = positions;
        rm.vaObjects.index = nullptr;
        rm.vaObjects.radius = b.radius;
        rm.vaObjects.count = b.instances;
        rm.SetObjectPos(centre, r, -1.0f, 0);
        if (rm.SetMaterial(b.material)) {
            b.HandInstances();
            MeshDrawScratchRec& scratch = MeshDrawScratch();
            rm.DrawSharedBatch(scratch.vertices, b.vertices, scratch.indices, b.faces);
            rm.instances = TRenderManager::InstanceArray();
        }
        rm.vaObjects.count = 0;
    }
    b.Empty();
}

void TRenderManager::DrawSharedBatch(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* indices,
                                     int triangleCount) {
    if (triangleCount > kTriangleListMaxFaces || vertexCount > kTriangleListMaxFaces) {
        ErrWarning("To many faces %i or Vertexes  %i", triangleCount, vertexCount);
        return;
    }
    // The vertices are camera-relative: the camera's relative view.
    SetObjectMatrix(&Camera.virtView, nullptr, nullptr);
    vaMeshMode = fogEnabled && vaObjects.count > 0 ? 1 : 0;
    TriangleList(vertices, vertexCount, indices, triangleCount, 0, 0);
    vaMeshMode = 0;
    DrawTreeLineShadow(material);
}

void SkinLod::AddToSharedShadowBatch(int entry, float, float radius, TMaterial* material, const Matrix4f& matrix,
                                     int continues) const {
    if (!Begin(shadows, MeshSharedBatch_FlushShadow, *this, material, radius, continues)) return;
    Append(shadows, *this, matrix, nullptr);
    shadows.entries[shadows.instances++] = entry;
}

void MeshSharedBatch_FlushShadow() {
    Batch& b = shadows;
    if (b.vertices > 0 && b.instances > 0) {
        TRenderManager& rm = RenderManager;
        Vec3f centre;
        float r = 0.0f, distance = 0.0f;
        b.Bounds(centre, r, distance);
        rm.SetSharedBatchBounds(centre, r, distance);
        b.HandInstances();
        if (rm.SetMaterial(b.material)) {
            MeshDrawScratchRec& scratch = MeshDrawScratch();
            rm.DrawSharedShadowBatch(scratch.vertices, b.vertices, scratch.indices, b.faces);
        }
        rm.instances = TRenderManager::InstanceArray();
    }
    b.Empty();
}

void TRenderManager::SetSharedBatchBounds(const Vec3f& centre, float radius, float distance) {
    SetObjectPos(centre, radius, distance, 0);
}

void TRenderManager::DrawSharedShadowBatch(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* indices,
                                           int triangleCount) {
    if (SliderState(sliderLandShading) != 3) return;
    if (triangleCount > kTriangleListMaxFaces || vertexCount > kTriangleListMaxFaces) {
        ErrWarning("To many faces %i or Vertexes  %i", triangleCount, vertexCount);
        return;
    }
    if (material && material->layers[0]) ApplyLayer(material->layers[0]);
    int32_t* faces = MeshDrawScratch().shadowIndices;
    for (int k = 0; k < 3 * triangleCount; ++k) faces[k] = static_cast<int32_t>(indices[k]);
    DrawMeshLandShadow(vertices, vertexCount, faces, triangleCount);
}
