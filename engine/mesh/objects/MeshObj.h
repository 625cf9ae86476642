// The engine object behind the host's Mesh: one placed instance of a static
// mesh, loaded through a ".sim" description or copied from one chunk of a
// hierarchical mesh. It holds its geometry (a Skin shared by name), its own
// material slots, its collision selection (one entry: the skin's first
// collision block), its decals, its placement, a scale and an animation
// frame pair.
//
// The placement's position is not set here: the host places a mesh before
// it is drawn.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/objects/GObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/Skin.h"
#include "mesh/collision/CollisSelection.h"
#include "mesh/decals/DecalSet.h"
#include "mesh/draw/MeshScale.h"
#include "mesh/objects/PosATK.h"
#include "mesh/objects/SIM.h"
#include "mesh/skin/MaterialArray.h"

#include <cstdint>

class HeightMapMesh;
class HierMeshObj;
struct TLightPoint;

class MeshObj : public GObj {
public:
    MeshObj();
    ~MeshObj() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/Mesh
    CppClassRec* GetCppClassRec() override;    // "MeshObj"
    GObj* Clone() override { return nullptr; }

    // ---- Filling ----
    // From a description: its skin, the collision entry of the skin's first
    // block and the materials of its names. "MeshObj: Can't load SIM %s",
    // "Material: Can't load '%s'".
    void LoadSIM(const char* name);
    // From a chunk: its skin, its collision entry (as the chunk has it) and
    // its materials. "MeshObj: chunk is empty", "Material set: NULL pointer".
    void FromChunk(Skin* mesh, const CollisSelectionEntry& entry, const MaterialArray& slots);

    // ---- Frames ----
    // The collision entry's frame: frame1 when frame1 >= 0 and blend > 0.5,
    // else frame0; 0 when that is not a frame of the block.
    void UpdateCollisionFrame();
    void SetFrame(int frame);
    void SetFrame(int f0, int f1, float t);
    // The frames around position t (0..1) between 'from' and 'to'.
    void SetFrameFromRange(int from, int to, float t);

    // ---- Hooks ----
    // Hook h's matrix in the current frame state (false for an index
    // outside the hooks).
    bool HookMatrix(int hook, Matrix4f& out) const;

    // ---- Decals ----
    // 1, or the codes of HierMeshObj::ApplyDecal (-1, -6, -7, -8, -101, -102).
    int ApplyDecal(int material, float size, float angle, int flags, const Matrix4f& frame, const Vec3f& direction);

    // ---- The mesh's ground (MeshGround.cpp) ----
    // The skin's height-map mesh, built from its first level on first use
    // and kept with the skin (every mesh of that skin shares it). "Skin: HMM
    // not allowed", "HMM store", "Skin: can't create HMM".
    HeightMapMesh& Ground();
    // The surface under the world point (x, y), by the placement's turn about
    // z only; false when no face lies there. The height in world z, the
    // normal turned by the azimuth, the plane (a, b, c, d) in world
    // coordinates. Without a face: the normal (0, 0, 1) and the horizontal
    // plane at the ground's lowest point.
    bool GroundHeight(double x, double y, float& height);
    bool GroundNormal(double x, double y, float normal[3]);
    bool GroundPlane(double x, double y, double plane[4]);
    // The fraction along the world segment a -> b of the first ground face
    // hit, or -1; the segment taken into the mesh's frame by the whole
    // placement.
    float GroundRayHit(const double a[3], const double b[3]);

    // ---- Drawing (MeshDraw.cpp; each refreshes the placement first) ----
    // Between the frame's pre-renders: 1 draw, 2 draw sorted, 4 the ground
    // shadow may be seen; 0 nothing. Leaves the render manager's current
    // object at this mesh.
    int PreRender();
    // The mesh with its decals and the lights given (the draw's copy), and
    // the collision views DrawCollisionsMask asks for.
    void Render(TLightPoint** lights, int count);
    // The projective shadow on the ground under the mesh: 0 when drawn or
    // not drawable (no shadows, no receiving ground), the shadow mode (128,
    // 256) when the skin casts no shadow or nothing was drawn.
    int RenderShadowProjective();
    void RenderShadowVolume();

    // ---- Collision queries (placement: the mesh's matrix) ----
    int DetectPoint(const Matrix4f& placement, const Vec3f& point);
    int DetectBox(const Matrix4f& placement, const Vec3f& reference, float h, float zl, float zh);
    int DetectSphere(const Matrix4f& placement, const Vec3f& centre, float radius);
    float DetectPlane(const Matrix4f& placement, const Vec4f& plane);
    float DetectSegment(const Matrix4f& placement, const Vec3f& start, const Vec3f& end);
    float DetectQuad(const Matrix4f& placement, const Vec3f corners[4]);
    int DetectMesh(const Matrix4f& placement, MeshObj& other, const Matrix4f& otherPlacement);
    int DetectSegmentMulti(const Matrix4f& placement, const Vec3f& start, const Vec3f& end, int entryAndExit);
    int DetectQuadMulti(const Matrix4f& placement, const Vec3f corners[4]);

    GObjRef<SIM> sim;  // null for a mesh made from a chunk
    GObjRef<Skin> skin;
    MaterialArray materials;
    CollisSelection collision;
    DecalSet decals;
    PosATK placement;
    MeshScale scale;
    int32_t frame0 = 0, frame1 = 0;
    float blend = 0.0f;
    int32_t fastShadow = 0;

private:
    // Drops the description, skin and materials; scale 1, frames 0,
    // collision empty.
    void Reset();
};
