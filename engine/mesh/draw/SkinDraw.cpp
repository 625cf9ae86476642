// Drawing a skin's level of detail for a mesh object: the placement
// composed with the camera's view, the sun's light per vertex and one
// triangle list per face group with the group's material.
#include "mesh/Skin.h"

#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/MeshScale.h"
#include "mesh/skin/MaterialArray.h"
#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Grey of a light level 0..1 (and above, clamped), opaque.
uint32_t Grey(float k) {
    const int v = k <= 0.0f ? 0 : k >= 1.0f ? 255 : static_cast<int>(k * 255.0f);
    const uint32_t b = static_cast<uint32_t>(v);
    return 0xFF000000u | b << 16 | b << 8 | b;
}

const float* At(const float* base, int i, int stride) {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) + static_cast<ptrdiff_t>(i) * stride);
}

}  // namespace

void Skin::DrawLod(int lod, TLightPoint**, int, float distance, float radius, const MaterialArray& materials,
                   const Matrix4f& matrix, const MeshScale* scale, int f0, int f1, float t) const {
    if (lod < 0 || lod >= lods.count) return;
    const SkinLod& level = lods[lod];
    TRenderManager& rm = RenderManager;
    Matrix4f modelView;
    modelView.MulAffine(Camera.virtView, matrix);
    rm.SetObjectMatrix(&modelView, nullptr, nullptr);
    if (scale && skeleton) {
        ErrWarning("*** Scaling not supported for bones (sc==%f)", static_cast<double>(scale->uniform));
        return;
    }
    // A boned level is posed by its skinned object, not here.
    if (level.groups.count > 0 && level.groups[0].boneCount != 0) return;

    // The eye and the sun in the object's space.
    Vec3f eye;
    if (Camera.mode == kCameraOrtho2D) {
        modelView.Transposed(modelView);
        modelView.TransformVector(Vec3f{0.0f, 0.0f, 1.0f}, eye);
    } else {
        Matrix4f inverse;
        inverse.InvertAffine(modelView);
        inverse.GetTranslation(eye);
    }
    SetupObjectLighting(distance, radius, matrix, eye, 1, 0);
    const ObjectLightStateRec& light = ObjectLightState;

    VertexData& data = *level.vertexData;
    data.SetFrames(f0, f1, t);
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        const int slot =
            group.material >= 0 && group.material < level.materialMap.count ? level.materialMap[group.material] : -1;
        TMaterial* material = slot >= 0 && slot < materials.count ? materials[slot].Get() : nullptr;
        if (!material) continue;
        if (group.vertexCount > kDrawScratchVertices || 3 * group.faceCount > kDrawScratchIndices) continue;
        data.FillGroup(desc, level.groups, g);
        if (scale && desc.isStatic) ErrGeneral("Unexpected scale static");
        for (int i = 0; i < group.vertexCount; ++i) {
            const int v = group.firstVertex + i;
            const float* p = At(desc.positions, v, desc.positionStride);
            const float* n = At(desc.normals, v, desc.normalStride);
            Vec3f position{p[0], p[1], p[2]};
            if (scale) position.SetXYZ(position.x * scale->x, position.y * scale->y, position.z * scale->z);
            float k = light.ambient;
            if (light.diffuse > 0.0f) {
                const float lit = n[0] * light.sunDir.x + n[1] * light.sunDir.y + n[2] * light.sunDir.z;
                k += light.diffuse * std::max(0.0f, lit);
            }
            const float* uv = desc.texCoords + 2 * v;
            scratch.vertices[i] =
                TRenderTriangleVertex{position.x, position.y, position.z, 1.0f, Grey(k), 0, uv[0], uv[1]};
        }
        // Faces index the group's own vertices; a file whose faces reach
        // into another group's cannot be drawn group by group.
        const uint16_t* faces = level.faces.data + 3 * group.firstFace;
        bool inside = true;
        for (int k = 0; k < 3 * group.faceCount && inside; ++k) {
            const uint32_t index = static_cast<uint32_t>(faces[k] - group.firstVertex);
            inside = index < static_cast<uint32_t>(group.vertexCount);
            scratch.indices[k] = index;
        }
        if (!inside || !rm.SetMaterial(material)) continue;
        rm.TriangleList(scratch.vertices, group.vertexCount, scratch.indices, group.faceCount, 0, 0);
    }
}

int Skin::RenderChunk(TLightPoint** lights, int lightCount, double d, float radius, const MaterialArray& materials,
                      const Matrix4f& matrix, int f0, int f1, float t) const {
    const int lod = LodIndexAt(d);
    if (lod < 0) return 0;
    const float r = lods[lod].vertexData->Radius(f0, f1, t);
    Vec3f centre{matrix.m[12], matrix.m[13], matrix.m[14]};
    if (LandRenderPass() != 0) centre.z = -centre.z;
    if (!Camera.IsSphereVisible(centre, r)) return 0;
    DrawLod(lod, lights, lightCount, static_cast<float>(d), radius, materials, matrix, nullptr, f0, f1, t);
    return 1;
}

namespace {

int PreRenderMaterials(const SkinLod& level, const MaterialArray& materials) {
    int flags = 0;
    TRenderManager& rm = RenderManager;
    for (int k = 0; k < level.materialMap.count; ++k) {
        const int slot = level.materialMap[k];
        if (slot < 0 || slot >= materials.count || !materials[slot]) continue;
        flags |= materials[slot]->PreRender(rm.drawDistance, rm.drawRadius);
    }
    return flags;
}

}  // namespace

const SkinLod* Skin::LodAndMaterial(double d, int& firstMaterial) const {
    const SkinLod* level = LodAt(d);
    firstMaterial = level && level->materialMap.count > 0 ? level->materialMap[0] : -1;
    return level;
}

int Skin::PreRenderLod(const MaterialArray& materials, double d, float radius, const Vec3f& c, const MeshScale* scale,
                       int f0, int f1, float t) const {
    const SkinLod* level = LodAt(d);
    if (!level) return 0;
    const float r = level->vertexData->Radius(f0, f1, t) * (scale ? scale->radiusScale : 1.0f);
    if (!Camera.IsSphereVisible(c, r)) return 0;
    return PreRenderMaterials(*level, materials);
}

int Skin::PreRenderLodNoCull(const MaterialArray& materials, double d) const {
    const SkinLod* level = LodAt(d);
    return level ? PreRenderMaterials(*level, materials) : 0;
}

void Skin::Render(TLightPoint** lights, int lightCount, double d, float radius, const MaterialArray& materials,
                  const Matrix4f& matrix, const MeshScale* scale, int f0, int f1, float t) {
    const int lod = LodIndexAt(d);
    if (lod < 0) return;
    if (scale && scale->uniform == 1.0f) scale = nullptr;
    SkinLod& level = lods[lod];
    if (scale && framesType == kFramesSingle && !level.scaleMarked) {
        level.scaleMarked = 1;
        // A scaled draw changes the positions in the vertex scratch.
        if (!HardwareTLFlag) static_cast<VertexDataSimple&>(*level.vertexData).SetDynamic();
    }
    DrawLod(lod, lights, lightCount, static_cast<float>(d), radius, materials, matrix, scale, f0, f1, t);
}
