// A mesh's geometry as it lies in a mesh file (".msh", class "SkinTL"):
// levels of detail, each with its materials, face groups, vertex data,
// faces, blending tables and shadow-volume geometry, plus the mesh's
// collision blocks and hooks. Shared by name; every mesh of the engine is
// one (static meshes, the chunks of hierarchical meshes, skinned meshes).
// It holds no placement and no pose: the objects that draw it supply them.
//
// A skin loaded while a skeleton is offered (SetSkeletonForLoad) is boned:
// its bone list, bind matrices, the bones of its face groups and its
// bone-based hooks refer to that skeleton, and it keeps one collision slot
// per bone. Read-only once loaded, apart from the level-of-detail base and
// switch distances, the height-map mesh and the material values, which
// their users own.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/objects/FObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/anim/Skeleton.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/skin/MaterialsNames.h"
#include "mesh/skin/SkinLod.h"

#include <cstdint>
#include <memory>

class DecalSet;
class MaterialArray;
class TMaterial;
struct MeshScale;
class HeightMapMesh;
struct DecalItem;
struct TLightPoint;

enum SkinFramesType : int32_t {
    kFramesSingle = 0,     // "Single"
    kFramesAnimation = 1,  // "Animation": tweened frames
    kFramesMorph = 2,      // "Morph": morph targets
};

struct SkinHook {
    char name[16];  // at most 15 characters
    int32_t bone;   // skeleton bone, or -1 on the mesh's base
};

class Skin : public FObj {
public:
    Skin();
    ~Skin() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "SkinTL"
    GObj* Clone() override { return nullptr; }
    // Reads the file of the object's name, boned when a skeleton is offered;
    // false after a reported error.
    bool Load() override;
    bool ReLoad() override { return false; }

    // The skeleton the next Load makes its skin boned with (null: none). No
    // link is taken: Load takes its own and clears the setting at its start,
    // so that skins loaded on the way (and later) see none.
    static void SetSkeletonForLoad(Skeleton* skeleton);

    // Switch distances from the file distances with MeshLodExponent:
    // base (lodBaseDistance when above 0, else the last LOD's distance)
    // x (distance / base) ^ exponent.
    void RemapLodDistances();

    // The level of detail for a camera distance d: with the uniform distance
    // u = (float)(d x scale + offset) of the camera, -1 when u is at or
    // beyond the last level's switch distance (nothing is drawn), else the
    // first level whose switch distance is greater than u.
    int LodIndexAt(double d) const;
    // That level's record, or null.
    const SkinLod* LodAt(double d) const;

    // Whether a collision slot holds a block of positive radius.
    bool HasCollisionBlock() const;

    // ---- Decal geometry (mesh/skin/SkinDecalGeometry.cpp) ----
    // Level 'lod''s SkinLod::BuildDecal (T: the decal frame in the skin's
    // space, its x, y and z axes and centre; U: the skin's space in the
    // decal's; non-zero flags mirror the first texture coordinate); 0 for a
    // level that does not exist.
    int ClipDecal(int lod, int minGroupVertices, int maxGroupVertices, const Matrix4f& T, const Matrix4f& U,
                  float size, int flags) const;
    // The first level's SkinLod::NormalInBox (half-edge 'size' about
    // 'point'); 0 without levels.
    int SurfaceNormalInBox(const Vec3f& direction, const Vec3f& point, float size, Vec3f& out) const;

    // ---- Drawing (mesh/draw/SkinDraw.cpp) ----
    // A static mesh's level at distance d: a scale of exactly 1 counts as
    // none; another makes a single-frame level's data dynamic the first time
    // (unless hardware transform and lighting keeps them).
    void Render(TLightPoint** lights, int lightCount, double d, float radius, const MaterialArray& materials,
                const Matrix4f& matrix, const MeshScale* scale, int f0, int f1, float t);
    // The level of distance d (null beyond the last) and the first entry of
    // its material index list.
    const SkinLod* LodAndMaterial(double d, int& firstMaterial) const;
    // The OR of the pre-render results (at the current object) of the
    // level's materials, 0 without a level or when its frame sphere at the
    // centre c (its radius times the scale's radius factor) is out of view.
    int PreRenderLod(const MaterialArray& materials, double d, float radius, const Vec3f& c, const MeshScale* scale,
                     int f0, int f1, float t) const;
    // The same without the sphere test.
    int PreRenderLodNoCull(const MaterialArray& materials, double d) const;
    // A chunk of a hierarchical mesh at distance d: its level, unless none
    // or its frame sphere (mirrored in z during the landscape's mirrored
    // passes) is out of view. 1 when drawn.
    int RenderChunk(TLightPoint** lights, int lightCount, double d, float radius, const MaterialArray& materials,
                    const Matrix4f& matrix, int f0, int f1, float t) const;

    // The level of distance d into a mirror view: the faces that turn
    // toward the mirror's eye, placed by 'view' (object to the mirror's eye
    // space), grey, their texture coordinates where 'projection' puts their
    // world points ('object' x p). Nothing beyond the last level or when
    // the sphere at 'centre' (camera-relative) is out of view. "Skin: Wrong
    // materials (%s)" unless the materials are the mesh's, "Mirr for 2D"
    // with the orthographic camera.
    void RenderMirror(double d, const MaterialArray& materials, const Vec3f& centre, const Matrix4f& view,
                      const Matrix4f& object, const Matrix4f& projection) const;

    // ---- Shadows (mesh/shadow/SkinShadows.cpp) ----
    // The shadow geometry of the level of distance e, placed by 'matrix', to
    // the projective shadow begun with P (through the object vertex-array
    // cache when 'cached'). 1 when anything was handed over. "No vertices in
    // shad draw", "Too many shadow verts (%i)", "HW Shadows not works on
    // mesh with scaling".
    int RenderShadowProjective(const Matrix4f& P, float e, const Matrix4f& matrix, const MeshScale* scale, int f0,
                               int f1, float t, int cached) const;
    // The shadow volume of that level (volumetric shadows only); a boned
    // level's from its posed face groups, never scaled. 1 when built. "Too many shadow vol verts (%i)", "No vertices in shad vol
    // draw", "Too many shadow vol faces (%i)".
    int RenderShadowVolume(float e, const Matrix4f& matrix, const MeshScale* scale, int f0, int f1, float t) const;

    // ---- Hook faces (mesh/skin/SkinHookFaces.cpp) ----
    // The first level's SkinLod::HookFaceFind, SkinLod::HookFaceMatrix and
    // SkinLod::HookFaceUV (faces by code: face group << 16 | face in the
    // group); without levels no face is found and every code is refused.
    int HookFaceFind(const Matrix4f& placing, const Matrix4f& transform, int f0, int f1, float t,
                     float* distanceSq = nullptr) const;
    void HookFaceMatrix(int code, int f0, int f1, float t, Matrix4f& out) const;
    void HookFaceUV(int code, float* out) const;
    // out = rigid inverse of 'face' x 'placing': the placing in the face's frame.
    static void HookFaceToWorld(Matrix4f& out, const Matrix4f& placing, const Matrix4f& face);

    // ---- Visual rays (mesh/skin/SkinVisualRay.cpp) ----
    // Level 'lod''s SkinLod::VisualRayHit; 0 (the hit record cleared) for a
    // level that does not exist.
    int VisualRayHit(int lod, int side, int mode, const Vec3f& o, const Vec3f& d, float t0, float t1,
                     const MaterialArray& materials, int (*filter)(TMaterial*), int f0, int f1, float t) const;

    // ---- Decals (mesh/decals) ----
    // Clips the first three levels by the decal (T, U, size, flags as
    // ClipDecal) into the scratch, one item per level after the template
    // (its lod, starts and counts set). 1 after the last level, 0 at the
    // first level that gives nothing (the levels before stay), or the
    // negative code of the clipper or of the item limits (-101, -102).
    int CollectDecalFaces(const Matrix4f& T, const Matrix4f& U, float size, int flags, DecalItem& item) const;
    // Draws the decal batches of a chunk at the level of distance d with the
    // object state the chunk's own draw has set. "Wrong dec matcode: %i".
    void RenderDecals(const DecalSet& decals, int chunk, TLightPoint** lights, int lightCount, double d,
                      const Matrix4f& matrix) const;

    // A boned skin's bind matrices of skeleton bone b: the bone's placement
    // in the root frame, and its inverse.
    const Matrix4f& BindPlacement(int bone) const { return boneMatrices[2 * bone + 1]; }
    const Matrix4f& InverseBind(int bone) const { return boneMatrices[2 * bone]; }
    int HookCount() const { return hooks.count; }
    // Hook h's matrix in the frame state (f0, f1, t) into 'out': tweened
    // hooks blend their frames, morphing ones keep their base frame; a bone
    // hook is placed by 'bones' (skeleton bone matrices) or, without them,
    // by its bone's rest placement. 0 for an index that names no hook.
    int HookMatrixAt(int hook, Matrix4f& out, const Matrix4f* bones, int f0, int f1, float t) const;
    // Hook h's matrix in hook frame f (relative to its bone for a bone hook).
    const Matrix4f& HookMatrix(int hook, int frame) const { return hookMatrices[hook * hookFrameCount + frame]; }
    // The height-map mesh the mesh natives build on demand (owned; freed at
    // every load and at destruction).
    void SetHeightMap(HeightMapMesh* mesh);
    HeightMapMesh* HeightMap() const { return heightMap.get(); }

    GObjRef<Skeleton> skeleton;  // boned skins only
    int32_t framesType = kFramesSingle;
    // Per skeleton bone, in bone order: its inverse bind matrix, then its
    // placement in the root frame.
    Array<Matrix4f> boneMatrices;
    Array<SkinHook> hooks;
    int32_t hookFrameCount = 0;
    Array<Matrix4f> hookMatrices;  // hook by hook, frame within hook
    MaterialsNames materials;
    Array<SkinLod> lods;           // at least one once loaded
    // Common base of the switch distances (the meshes of one hierarchy share
    // the largest); -1 at load: the last level's own distance is the base.
    float lodBaseDistance = -1.0f;
    float radius = 0.0f;           // over every level and frame, about the origin
    int32_t shadowFlag = 0;        // 1 when the skin casts shadow volumes
    // Collision slots: one, or one per bone of a boned skin; a slot that the
    // file does not fill keeps radius -1 and no parts.
    Array<CollisMesh> collision;

private:
    std::unique_ptr<HeightMapMesh> heightMap;
};

// Remaps every Skin of the named-object table.
void RemapAllSkinLods();
