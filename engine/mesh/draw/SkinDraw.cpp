// Drawing a skin's level of detail for a mesh object: the placement
// composed with the camera's view, then face group by face group (a boned
// level moved by the skinning matrices) through the object vertex-array
// cache, or culled, lit per vertex and handed on as one triangle list with
// the group's material; and the mirrored draw of a level for mirror views.
#include "mesh/Skin.h"

#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/SkinLighting.h"
#include "mesh/draw/MeshScale.h"
#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/SkinLodFill.h"
#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/materials/Material.h"


namespace {

// The material a face group maps to, or null.
TMaterial* GroupMaterial(const SkinLod& level, const MaterialArray& materials, const FaceGroup& group) {
    // Both steps are range-checked: the group's number indexes the level's map, and the map's
    // value indexes the object's materials. An index outside either gives null, so callers must be
    // ready for it.
    const int slot =
        group.material >= 0 && group.material < level.materialMap.count ? level.materialMap[group.material] : -1;
    return slot >= 0 && slot < materials.count ? materials[slot].Get() : nullptr;
}

// The eye in the object's space from the model-view: the view axis for the
// orthographic camera, else the camera's position.
Vec3f ObjectEye(const Matrix4f& modelView) {
    // Matrices here are column-major with the translation in m[12] to m[14], so m[2], m[6], m[10]
    // form the third row of the rotation. The inverse below holds for a rotation without scale: no
    // rotation and a translation of (0, 0, -5) put the eye at (0, 0, 5).
    const float* m = modelView.m;
    if (Camera.mode == kCameraOrtho2D) return Vec3f{m[2], m[6], m[10]};
    // -R^T t
    return Vec3f{-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]), -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]),
                 -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14])};
}

}  // namespace

void SkinLod::Render(TLightPoint** lights, int lightCount, float distance, float radius,
                     const MaterialArray& materials, const Matrix4f& matrix, const MeshScale* scale, int f0, int f1,
                     float t) const {
    const SkinLod& level = *this;
    TRenderManager& rm = RenderManager;
    Matrix4f modelView;
    modelView.MulAffine(Camera.virtView, matrix);
    // The bottom row is set to 0 0 0 1 outright, so the matrix is classified and handed on as a
    // plain affine one whatever the product left there.
    modelView.m[3] = modelView.m[7] = modelView.m[11] = 0.0f;
    modelView.m[15] = 1.0f;
    rm.SetObjectMatrix(&modelView, nullptr, nullptr);
    rm.drawMatrixClass = modelView.Classify(1);
    const bool skinned = IsSkinnedLod(level);
    // Leaves before lighting and vertex output are set up, so a scaled boned level draws nothing;
    // only the object matrix and its class have changed by then.
    if (scale && skinned) {
        ErrWarning("*** Scaling not supported for bones (sc==%f)", static_cast<double>(scale->uniform));
        return;
    }

    VertexData& data = *level.vertexData;
    SetupSkinLighting(materials, level.materialMap, matrix, ObjectEye(modelView), radius, distance, lights,
                      lightCount, data.VertexCount());
    // The frames and their blend are chosen before the output descriptor is prepared, and both
    // before any group is filled.
    data.SetFrames(f0, f1, t);
    VertexArrayDesc desc;
    PrepareLodOutput(level, desc);
    // The cache draw below takes no light list, so a single point light sends all groups down the
    // per-vertex path; the cache is not even asked for then.
    const bool cacheable = lightCount < 1 && EnsureObjectVACache() == 1;
    // The stored face planes belong to the unscaled shape. With a scale they no longer match the
    // positions, so null is passed instead.
    const Vec4f* planes = level.facePlanes.count > 0 && !scale ? level.facePlanes.data : nullptr;
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        // Every group is drawn, also one sharing the previous group's
        // material: a boned level split by bone lists has such runs.
        TMaterial* material = GroupMaterial(level, materials, group);
        if (!material) continue;
        FillAndBlendGroup(level, desc, g);
        if (scale) {
            // The scale is multiplied into the output positions in place. They must be scratch
            // filled anew for this draw, as static positions would grow again with each one;
            // Skin::Render marks the level dynamic for this.
            if (desc.isStatic) ErrGeneral("Unexpected scale static");
            for (int j = 0; j < group.vertexCount; ++j) {
                float* p = reinterpret_cast<float*>(reinterpret_cast<char*>(desc.outPositions) +
                                                    static_cast<ptrdiff_t>(group.firstVertex + j) * desc.outPositionStride);
                p[0] *= scale->x;
                p[1] *= scale->y;
                p[2] *= scale->z;
            }
        }
        // Materials that sort or blur with motion bypass the cache even when the rest of the level
        // uses it, so one level can mix both paths.
        if (cacheable && !(material->flags & (tfShouldSort | tfMotionBlur))) {
            rm.VAMeshes_Begin(desc.isStatic ? 0 : kVARunUncached);
            rm.SetMaterial(material);
            ObjectVACache* cache = rm.vaCache[rm.vaCacheBuffer];
            if (!cache) continue;
            // The entry of this group: the material's and the vertex array's
            // identities with the group's index.
            const uintptr_t key = reinterpret_cast<uintptr_t>(material) ^
                                  (reinterpret_cast<uintptr_t>(desc.outPositions) + static_cast<uintptr_t>(g));
            VAVertexStream stream;
            stream.positions = desc.outPositions;
            stream.positionStride = desc.outPositionStride;
            stream.normals = desc.outNormals;
            stream.normalStride = desc.outNormalStride;
            stream.texCoords = desc.texCoords;
            stream.texCoordStride = 8;
            // The indices start at the group's first face, three to a face: firstFace 10 begins at
            // index 30. The stream, in contrast, starts at the level's first vertex, and the one
            // matrix stands for a single instance.
            cache->Draw(reinterpret_cast<const void*>(key), material, group.faceCount, group.vertexCount,
                        level.faces.data + 3 * group.firstFace, stream, &matrix, 1);
            continue;
        }
        // Mend: a sorting material with motion blur is drawn at once, so the run ends for it too (its faces were lost).
        if (!MaterialSorts(material->flags)) VAMeshes_End();
        // Unlike the cache draw, this takes the level's whole index array and finds the group's
        // faces through the group itself.
        LightAndDrawFaceGroup(material, desc, group, level.faces.data, planes, nullptr, 0);
    }
}

// Returns 1 when the level was handed to the draw, 0 when the distance has no level or the sphere
// is out of view.
int Skin::RenderChunk(TLightPoint** lights, int lightCount, double d, float radius, const MaterialArray& materials,
                      const Matrix4f& matrix, int f0, int f1, float t) const {
    const int lod = LodIndexAt(d);
    if (lod < 0) return 0;
    // This radius of the blended frames serves the visibility test only; the caller's radius goes
    // on to the lighting.
    const float r = lods[lod].vertexData->Radius(f0, f1, t);
    Vec3f centre{matrix.m[12], matrix.m[13], matrix.m[14]};
    // In a nonzero land pass the sphere is tested at its mirrored height, 12 becoming -12, while
    // the matrix itself is passed on unchanged.
    if (LandRenderPass() != 0) centre.z = -centre.z;
    if (!Camera.IsSphereVisible(centre, r)) return 0;
    lods[lod].Render(lights, lightCount, static_cast<float>(d), radius, materials, matrix, nullptr, f0, f1, t);
    return 1;
}

namespace {

// Gathers the materials' flags by OR, so results 1 and 4 give 5. The distance and radius come from
// the render manager and must be set for this object beforehand. A material mapped twice is
// pre-rendered twice.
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

// firstMaterial is a slot in the material array, not checked against its size; it is -1 when there
// is no level or the level maps no material.
const SkinLod* Skin::LodAndMaterial(double d, int& firstMaterial) const {
    const SkinLod* level = LodAt(d);
    firstMaterial = level && level->materialMap.count > 0 ? level->materialMap[0] : -1;
    return level;
}

// The radius follows the scale: 2 with a radiusScale of 1.5 is tested as 3. A result of 0 can mean
// no level, out of view, or materials that returned no flags.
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
    // A scale of 1 is dropped, which lets boned levels draw instead of being refused and keeps the
    // stored face planes usable.
    if (scale && scale->uniform == 1.0f) scale = nullptr;
    SkinLod& level = lods[lod];
    // Done once per level, and the mark is never taken back here. The single-frame check is what
    // permits the cast to VertexDataSimple below.
    if (scale && framesType == kFramesSingle && !level.scaleMarked) {
        level.scaleMarked = 1;
        // A scaled draw changes the positions in the vertex scratch.
        if (!HardwareTLFlag) static_cast<VertexDataSimple&>(*level.vertexData).SetDynamic();
    }
    level.Render(lights, lightCount, static_cast<float>(d), radius, materials, matrix, scale, f0, f1, t);
}

// Draws frame 0 with two transforms per corner: 'view' gives the position, while 'object' followed
// by 'projection' gives the texture coordinates, so the texture is projected onto the mesh from
// the screen.
void Skin::RenderMirror(double d, const MaterialArray& materials, const Vec3f& centre, const Matrix4f& view,
                        const Matrix4f& object, const Matrix4f& projection) const {
    // The level's map holds slots into the skin's own material list, so a replacement array must
    // have the same length.
    if (materials.count != this->materials.Count()) ErrInternal("Skin: Wrong materials (%s)", "RM");
    const int lod = LodIndexAt(d);
    if (lod < 0) return;
    const SkinLod& level = lods[lod];
    if (!Camera.IsSphereVisible(centre, level.vertexData->Radius(0, 0, 0.0f))) return;
    if (Camera.mode == kCameraOrtho2D) ErrGeneral("Mirr for 2D");
    const Vec3f eye = ObjectEye(view);

    // The vertices go out in the mirror's eye space.
    TRenderManager& rm = RenderManager;
    rm.SetObjectMatrix(nullptr, nullptr, nullptr);
    rm.drawMatrixClass = 1;
    level.vertexData->SetFrames(0, 0, 0.0f);
    VertexArrayDesc desc;
    PrepareLodOutput(level, desc);
    const bool flipT = (RenderFlags & kRfDirectX8) != 0;
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    // Corners are not shared here, so a face takes three vertices and three indices; the smaller
    // buffer sets the limit. Room for 3000 vertices and 6000 indices would give 1000 faces.
    const int perList = kDrawScratchVertices / 3 < kDrawScratchIndices / 3 ? kDrawScratchVertices / 3
                                                                            : kDrawScratchIndices / 3;
    for (int g = 0; g < level.groups.count; ++g) {
        const FaceGroup& group = level.groups[g];
        TMaterial* material = GroupMaterial(level, materials, group);
        FillAndBlendGroup(level, desc, g);
        const float* positions = desc.outPositions;
        const int stride = desc.outPositionStride;
        int n = 0;
        bool current = false;
        // The indices simply count up, since each corner has its own vertex. An empty list is not
        // drawn, so calling this after a group without visible faces is harmless.
        const auto flush = [&] {
            if (n == 0) return;
            for (int k = 0; k < n; ++k) scratch.indices[k] = static_cast<uint32_t>(k);
            SkinTriangleList(scratch.vertices, n, scratch.indices, n / 3, 0);
            n = 0;
        };
        for (int f = 0; f < group.faceCount; ++f) {
            const uint16_t* index = level.faces.data + 3 * (group.firstFace + f);
            Vec3f corner[3];
            for (int k = 0; k < 3; ++k) {
                const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(positions) +
                                                                static_cast<ptrdiff_t>(index[k]) * stride);
                corner[k].SetXYZ(p[0], p[1], p[2]);
            }
            // Faces turned from the eye are skipped, tested in object space. Corners (0,0,0),
            // (1,0,0), (0,1,0) have the normal (0,0,1): an eye at z 5 gives -5 and keeps the face,
            // one at z -5 gives 5 and drops it. Edge-on faces, at 0, are kept.
            Vec3f ab, ac, normal, toFace;
            ab.SetDiff(corner[1], corner[0]);
            ac.SetDiff(corner[2], corner[0]);
            normal.SetCross(ab, ac);
            toFace.SetDiff(corner[0], eye);
            if (toFace.Dot(normal) > 0.0f) continue;
            if (!current) {
                // The group's material, once it has a face to draw.
                current = true;
                // Refusal comes at the group's first visible face, when nothing is collected yet,
                // so leaving the loop drops the group and the flush after it does nothing.
                if (!rm.SetMaterial(material)) break;
            }
            for (int k = 0; k < 3; ++k) {
                Vec3f out, world;
                view.TransformPoint(corner[k], out);
                object.TransformPoint(corner[k], world);
                const float* c = projection.m;
                const float cx = c[0] * world.x + c[4] * world.y + c[8] * world.z + c[12];
                const float cy = c[1] * world.x + c[5] * world.y + c[9] * world.z + c[13];
                const float cw = c[3] * world.x + c[7] * world.y + c[11] * world.z + c[15];
                // Maps -1..1 after the perspective divide to 0..1: cx 1 with cw 2 gives 0.75.
                // Where t is flipped, 0.75 becomes 0.25.
                const float s = (cx / cw + 1.0f) * 0.5f;
                float t = (cy / cw + 1.0f) * 0.5f;
                if (flipT) t = 1.0f - t;
                scratch.vertices[n++] = TRenderTriangleVertex{out.x, out.y, out.z, 1.0f, 0xFFC0C0C0u, 0, s, t};
            }
            // Emptied as soon as it is full, so the next face has room for its three corners.
            if (n / 3 == perList) flush();
        }
        // The rest must go out before the next group sets another material.
        flush();
    }
}
