// The engine object behind the host's HierMesh: one placed instance of a
// hierarchy file, or of a subtree cut out of another instance.
//
// Per chunk (one per hierarchy node, in node position order; chunk 0 is the
// root and has no mesh) it keeps the mesh, its own copy of the mesh's
// materials (the host may replace them), flags, an animation frame pair and
// three matrices: the attaching matrix from the file, the chunk's own
// transform the host changes (a turning propeller, a lowered flap) and the
// world matrix relative to the root, parent world x attach x local.
//
// World matrices are recomputed lazily: whoever changes a chunk's local
// matrix marks the chunk and its subtree (state 2) and sets matrixDirty;
// UpdateChunkMatrices then recomputes exactly the marked chunks, parents
// before children. Chunk k's collision entry is entry k - 1.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec4f.h"
#include "foundation/objects/GObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/Skin.h"
#include "mesh/collision/CollisSelection.h"
#include "mesh/decals/DecalSet.h"
#include "mesh/hierarchy/HIM.h"
#include "mesh/hierarchy/Hierarchy.h"
#include "mesh/objects/PosATK.h"
#include "mesh/skin/MaterialArray.h"

#include <cstdint>
#include <memory>

class MeshObj;
class TMaterial;
struct TLightPoint;

struct HierChunk {
    GObjRef<Skin> mesh;      // empty for the root
    MaterialArray materials; // as many as the mesh's material names
    uint8_t flags = 0;       // kChunkHidden, kChunkSlippery, kChunkSeparable
    int32_t frame0 = 0, frame1 = 0;
    float blend = 0.0f;      // 0..1: weight of frame1
    Matrix4f attach;         // placement in the parent
    Matrix4f local;          // the chunk's own transform
    Matrix4f world;          // relative to the root

    HierChunk() {
        attach.SetIdentity();
        local.SetIdentity();
        world.SetIdentity();
    }

    // Stores the frames and the blend clamped to 0..1.
    void SetFrame(int f0, int f1, float t);
    // The frames at fraction t (clamped to 0..1, counted from 'last' when it
    // lies below 'first') of the range: frame A its whole part, frame B the
    // next, the blend the rest.
    void SetFrameFromRange(int first, int last, float t);
    // On clears Hidden, off sets it.
    void SetVisible(int on);
    bool Hidden() const { return (flags & kChunkHidden) != 0; }
    // The mesh has shadow data.
    bool CastsShadow() const { return mesh && mesh->shadowFlag > 0; }
};

class HierMeshObj : public GObj {
public:
    HierMeshObj();
    ~HierMeshObj() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/HierMeshObj
    CppClassRec* GetCppClassRec() override;    // "HierMeshObj"
    GObj* Clone() override { return nullptr; }

    // ---- Building (both raise on failure, leaving the object partly filled) ----
    // "HierMeshObj: Can't load HIM %s" for a name that is no hierarchy file.
    void LoadHIM(const char* name);
    // A new root over the source's current chunk and its descendants; with a
    // frame the subtree keeps its place relative to it.
    void BuildSubtree(HierMeshObj& source, const Matrix4f* frame);

    // ---- Chunk matrices ----
    // "HierMesh: ROOT changed" when the root is marked.
    void UpdateChunkMatrices();
    // Recomputes a marked chunk and its marked ancestors, top down.
    void UpdateChunkMatrix(int p);
    // Marks chunk p and its subtree for recomputation.
    void MarkSubtree(int p);

    // "HierMesh: Wrong chunk idx (%i, N:%i)" unless 1 <= i < chunk count.
    void CheckChunk(int i) const;
    int ChunkCount() const { return chunks.count; }
    HierChunk& Chunk(int i) { return chunks[i]; }
    const HierChunk& Chunk(int i) const { return chunks[i]; }
    const char* ChunkName(int i) const { return hierarchy->Name(i); }

    // ---- Subtrees named by a prefix (each returns the count written) ----
    // Hides the chunks of every subtree whose top chunk's name begins with
    // the prefix; lists (p - 1) those that were visible and separable.
    int HideChunksInSubtrees(const char* prefix, int* out, int max);
    // Lists (p - 1) every chunk of those subtrees.
    int GetChunksInSubtrees(const char* prefix, int* out, int max);
    // The same, a name matching only when no digit follows the prefix (with
    // an empty prefix: when the name does not begin with a digit).
    int GetChunksInSubtreesSpec(const char* prefix, int* out, int max);
    // Per chunk p: out[3p .. 3p + 2] = parent, first child, next brother.
    void CopyHierarchyLinks(int* out) const;

    // ---- One chunk ----
    // Shows or hides chunk p: its collision entry follows, the count of
    // visible shadow casters too; a hidden chunk loses its decals. Nothing
    // when it already is so.
    void SetChunkVisibility(int p, int visible);
    // The chunk's own transform; its subtree is recomputed later.
    void SetChunkLocal(int p, const Matrix4f& local);
    // A number that changes with the pose, the visibility and the collision
    // activity of the chunks (moved chunks recomputed first).
    float PoseCRC();

    // ---- Drawing (HierMeshDraw.cpp) ----
    // Between the frame's pre-renders: 1 draw, 2 draw sorted (the chunk
    // materials' pre-render results), 4 a ground shadow may be seen; 0
    // nothing. Leaves the render manager's current object at this object.
    int PreRender();
    // The visible chunks at one level of detail with their decals and the
    // lights of the frame's list (the draw's copy, 'count' of them), and the
    // collision views DrawCollisionsMask asks for.
    void Render(TLightPoint** lights, int count);
    // The current chunk into a mirror view: A and B (column-major doubles)
    // times the chunk's world placement give the mirror's view and the
    // texture's object matrix, C the mirror's projection.
    void RenderChunkMirror(const double* A, const double* B, const Matrix4f& C);
    // The projective shadow by P (onto the ground under the object) at the
    // shadow's distance e, the placement's translation refreshed by the
    // caller. 1 when anything was drawn.
    int RenderShadowProjective(const Matrix4f& P, float e);
    // The shadow volume of every visible chunk; 1 when anything was built.
    int RenderShadowVolume();
    // The same preparation, then "RS_HQ not realised" at the first visible
    // chunk (0 when none).
    int RenderShadowVolumeHQ();

    // ---- Decals (mesh/decals/DecalApply.cpp) ----
    // Projects a decal (material index, half size, angle about the
    // projection direction in degrees, clipper flags, frame in the object's
    // space, direction) onto the chunks listed at list + i x stride (each
    // plus base: a byte, or with a stride of 4 or more a whole 32-bit
    // number), aimed at chunk hitChunk + base. 1, or -1 size
    // not above 0, -2 hit chunk below 1, -3 no chunks, -4 no list, -5 stride
    // below 1, -6 no surface under the decal, -7 no projection direction,
    // -8 nothing added, -101 / -102 too many vertices / triangles.
    int ApplyDecal(int material, float size, float angle, int flags, const Matrix4f& frame, const Vec3f& direction,
                   int hitChunk, const uint8_t* list, int count, int stride, int base);
    // Applies the grabbed decal records (DecalScratch.grabbed, frames in the
    // object's space) to chunk c; 1 when any added geometry.
    // "applyGrabDecal: hidden chunk (%s)".
    int ApplyGrabbedDecals(int c);

    // ---- Numbered hooks and material slots (HierMeshHooks.cpp) ----
    // Ids node x 65536 + index, or below 65536 (as unsigned) a flat index
    // through chunks 1..N-1 in node order, each counting countOf(chunk).
    // The node and index of an id; false when it names nothing. An encoded
    // id's node is checked ("HierMesh: Wrong chunk idx").
    bool ResolveNumbered(int id, int (*countOf)(const HierChunk&), int& node, int& index) const;

    // ---- Hooks (HierMeshHooks.cpp) ----
    // Hook ids: node x 65536 + hook within the node's mesh; a value below
    // 65536 (as unsigned) is a flat index through the hooks of chunks 1..N-1
    // in node order. The node and hook of an id; false when it names no
    // hook. An encoded id's node is checked ("HierMesh: Wrong chunk idx").
    bool ResolveHook(int id, int& node, int& hook) const;
    // The id of the first hook of that name (ignoring case; hidden chunks
    // too), or -1.
    int FindHook(const char* name) const;
    // Hook 'id''s frame in the object's space; false when it names no hook.
    bool HookMatrix(int id, Matrix4f& out);
    // Which chunks a hook-face search walks.
    enum HookFaceChunks { kFacesOfVisible, kFacesOfCurrent, kFacesOfCollision };
    // The face nearest to the query frame's position over those chunks
    // (hidden and slippery ones skipped, but collision-active ones all
    // taken): its code, its node in 'node' and the query frame in the
    // face's frame in 'out'; -1 (nothing written) when none.
    int FindHookFace(const Matrix4f& query, HookFaceChunks which, int& node, Matrix4f& out);
    // Face 'code' of chunk node p in the object's space.
    void HookFaceMatrix(int code, int p, Matrix4f& out);

    // ---- Material slots (HierMeshMaterials.cpp) ----
    // Material ids number the chunks' slots like hook ids.
    bool ResolveMaterial(int id, int& node, int& slot) const;
    // The first slot in the flat range first..last (last below 0 or beyond:
    // to the end) whose mesh material name matches (ignoring case): its id,
    // or -1.
    int FindMaterial(const char* name, int first, int last) const;
    // The first slot of chunk node p whose mesh material name matches, as
    // an id, or -1.
    int FindMaterialInChunk(const char* name, int p) const;
    // In every chunk, the first slot whose mesh material name matches
    // takes 'material' (emptied for null).
    void ReplaceMaterialNamed(const char* meshName, TMaterial* material);
    // In every chunk whose mesh has that material name, the slot takes the
    // material file 'name' (relative to the chunk's mesh); a failure stops.
    void LoadMaterialNamed(const char* meshName, const char* name);

    // ---- Decals held between chunks (mesh/decals/DecalApply.cpp) ----
    // Copies the decal records of chunk c into DecalScratch.grabbed, their
    // frames taken into the object's space; the count copied. The held
    // list is emptied first, also when the object has no decals.
    int GrabDecals(int c);

    // ---- Visual rays (HierMeshRays.cpp) ----
    // Whether the ray o + t d, t0 <= t <= t1 (world doubles) hits a drawn
    // face of a visible chunk through an opaque layer (the nearest face of the
    // first chunk hit fills VisualHit), the object placed
    // by 'frame' (column-major doubles, rigid).
    bool VisualRayHit(const double ray[6], double t0, double t1, const double frame[16]);

    // ---- Collision queries (HierMeshCollision.cpp) ----
    // Chunk p is visible and its collision entry takes part.
    bool CollisionActive(int p) const;
    // The chunk matrices are brought up to date first; chunk k's entry is
    // placed by placement x chunk k's world matrix and named by the chunk.
    int DetectPoint(const Matrix4f& placement, const Vec3f& point);
    int DetectBox(const Matrix4f& placement, const Vec3f& reference, float h, float zl, float zh);
    int DetectSphere(const Matrix4f& placement, const Vec3f& centre, float radius);
    float DetectPlane(const Matrix4f& placement, const Vec4f& plane);
    float DetectSegment(const Matrix4f& placement, const Vec3f& start, const Vec3f& end);
    float DetectQuad(const Matrix4f& placement, const Vec3f corners[4]);
    int DetectHierMesh(const Matrix4f& placement, HierMeshObj& other, const Matrix4f& otherPlacement);
    int DetectMesh(const Matrix4f& placement, MeshObj& other, const Matrix4f& otherPlacement);
    int DetectSegmentMulti(const Matrix4f& placement, const Vec3f& start, const Vec3f& end, int entryAndExit);
    int DetectQuadMulti(const Matrix4f& placement, const Vec3f corners[4]);

    GObjRef<HIM> him;             // null for a subtree object
    Hierarchy* hierarchy = nullptr;  // the HIM's, or ownHierarchy
    std::unique_ptr<Hierarchy> ownHierarchy;
    CollisSelection collision;
    DecalSet decals;
    PosATK placement;
    int32_t currentChunk = 1;
    int32_t shadowChunks = 0;
    float visR = 0.0f;
    Array<HierChunk> chunks;
    int32_t totalMaterials = 0;
    int32_t totalHooks = 0;
    int32_t matrixDirty = 0;
    Array<uint8_t> chunkState;  // 0 world current, 2 to recompute

private:
    // Drops what the object holds (the first step of both builds).
    void Reset();
    // Shadow count, LOD base and remap, totals and collision entries of the
    // filled chunks, then the first matrices.
    void FinishChunks(float collisionRadius);
    // Walks the subtrees matching 'prefix'; calls visit(p) for each node.
    template <class Visit>
    void WalkSubtrees(const char* prefix, bool spec, Visit&& visit) const;
};
