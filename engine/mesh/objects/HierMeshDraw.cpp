// The frame's work of a hierarchical mesh: the pre-render test (one level of
// detail for every chunk, a sphere test per chunk), the draw of the visible
// chunks with their decals and the collision views, and its two kinds of
// shadow.
#include "mesh/objects/HierMeshObj.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "land/LandState.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/draw/CollisionViews.h"
#include "mesh/draw/ObjectDraw.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "mesh/shadow/ShadowSegment.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Lighting.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"

#include <cmath>

namespace {

const char kSphereMaterial[] = "3do/textures/collisionSH.mat";
const char kPartsMaterial[] = "3do/textures/collisionH.mat";

Vec3f WorldPosition(const PosATK& placement) {
    return Vec3f{static_cast<float>(placement.position[0]), static_cast<float>(placement.position[1]),
                 static_cast<float>(placement.position[2])};
}

}  // namespace

// Returns the bits that the frame's later passes are chosen by: the materials' own flags of the
// visible chunks, plus 4 when a chunk casts a shadow that may be seen. 0 means that there is
// nothing to draw. Render and the shadow draws read the chunks' world matrices without updating
// them, so they rely on the update made here.
int HierMeshObj::PreRender() {
    placement.RefreshTranslation();
    Vec3f c;
    placement.RelativePosition(c);
    TRenderManager& rm = RenderManager;

    // Remembers whether the shadow's segment from p1 to p2 is in view. The shadow can be seen
    // while the object itself is not, so this is settled before the object's own test.
    int s = 0;
    Vec3f p1, p2;
    if (rm.ShadowMode() != 0 && shadowChunks > 0 && ShadowSegment(c, p1, p2))
        s = Camera.IsSegmentVisible(p1, p2, visR) ? 1 : 0;

    const Vec3f world = WorldPosition(placement);
    bool visible = Camera.IsSphereVisible(c, visR);
    if (visible) {
        rm.SetObjectPos(world, visR, FastSqrt(c.DistanceSq(Camera.relPosition)), 0);
        // The landscape's answer through the drawing paths' record of it.
        if (rm.fogEnabled && !RenderLand.visibleThroughFog(world, visR)) visible = false;
    }
    // Out of sight or lost in the fog, the object may still need its shadow drawn. The chunk
    // matrices are updated for that draw, and 4 alone is returned without looking at the chunks.
    if (!visible) {
        if (!s) return 0;
        UpdateChunkMatrices();
        return 4;
    }

    UpdateChunkMatrices();
    // The distance is taken from the object and not from each chunk, so that the chunks change
    // their level of detail by the same measure. Render computes it the same way.
    const double d = std::sqrt(static_cast<double>(c.DistanceSq(Camera.relPosition)));
    const Matrix4f& M = placement.GetMatrix();
    int result = 0;
    for (int i = 1; i < chunks.count; ++i) {
        const HierChunk& chunk = chunks[i];
        if (chunk.Hidden() || !chunk.mesh) continue;
        const Skin& mesh = *chunk.mesh;
        int f = 0;
        const int lod = mesh.LodIndexAt(d);
        // A negative index means that the mesh has no level for this distance. The chunk then adds
        // no material flags, but it can still add the shadow bit below.
        if (lod >= 0) {
            Vec3f centre;
            // Elements 12 to 14 are the chunk's origin in the object's space; the placement moves
            // it to where the camera test works. The radius is that of the level's vertices in the
            // chunk's present frames.
            M.TransformPoint(Vec3f{chunk.world.m[12], chunk.world.m[13], chunk.world.m[14]}, centre);
            const SkinLod& level = mesh.lods[lod];
            const float r = level.vertexData->Radius(chunk.frame0, chunk.frame1, chunk.blend);
            if (Camera.IsSphereVisible(centre, r)) {
                for (int k = 0; k < level.materialMap.count; ++k) {
                    const int slot = level.materialMap[k];
                    // The level's map can name a slot that the chunk does not have, so both ends
                    // are checked before the slot is read.
                    if (slot >= 0 && slot < chunk.materials.count) f |= MaterialPreRenderAtObject(chunk.materials[slot].Get());
                }
            }
        }
        // Bit 4 is kept for the shadow, so whatever the materials put there is removed first.
        // Material flags of 5 become 1, and go back to 5 only if the shadow is in view and this
        // chunk casts one.
        f &= ~4;
        if (s && chunk.CastsShadow()) f |= 4;
        result |= f;
    }
    return result;
}

void HierMeshObj::Render(TLightPoint** lights, int count) {
    placement.RefreshTranslation();
    Vec3f c;
    placement.RelativePosition(c);
    const double d = std::sqrt(static_cast<double>(c.DistanceSq(Camera.relPosition)));
    TRenderManager& rm = RenderManager;
    rm.SetObjectPos(WorldPosition(placement), visR, static_cast<float>(d), 0);
    // In the land passes other than 0 the sphere is tested with its height negated, and the object
    // is skipped when that sphere is out of view.
    if (LandRenderPass() != 0 && !Camera.IsSphereVisible(Vec3f{c.x, c.y, -c.z}, visR)) return;

    // The mask picks the views: 4 the collision sphere, 2 the collision parts, 1 the mesh itself.
    // A mask of 6 therefore shows both collision views with no mesh, and 3 draws the parts first
    // and the mesh after them.
    if ((DrawCollisionsMask & (2 | 4)) && collision.radius > 0.0f) {
        if (DrawCollisionsMask & 4) {
            MakeViewMaterialCurrent(kSphereMaterial);
            rm.drawMatrixClass = 1;
            DrawCollisionSphere(placement.GetMatrix(), collision.radius);
        }
        if (DrawCollisionsMask & 2) {
            const uint8_t* single = collision.PartList(0);
            const uint8_t* multi = collision.PartList(1);
            if (single[0] || multi[0]) {
                MakeViewMaterialCurrent(kPartsMaterial);
                const Matrix4f& M = placement.GetMatrix();
                for (int i = 1; i < chunks.count; ++i) {
                    // Collision entries leave out the root, so chunk i has entry i - 1. The chunk
                    // is passed over unless one of its masks is above 128: 129 is drawn, 128 is
                    // not.
                    const CollisSelectionEntry& entry = collision.entries[i - 1];
                    if (chunks[i].Hidden() || (entry.singleMask <= 128 && entry.multiMask <= 128)) continue;
                    Matrix4f placed;
                    placed.MulAffine(M, chunks[i].world);
                    DrawCollisionParts(entry, placed);
                }
            }
        }
    }

    if (DrawCollisionsMask & 1) {
        // The caller's culling state is remembered, since the chunks are drawn with culling on and
        // it is switched off again at the end if it was off before.
        const GLboolean culling = gl.IsEnabled(GL_CULL_FACE);
        gl.Enable(GL_CULL_FACE);
        const int k = PreparePointLights(lights, count, static_cast<float>(d));
        const Matrix4f& M0 = placement.GetMatrix();
        for (int i = 1; i < chunks.count; ++i) {
            const HierChunk& chunk = chunks[i];
            if (chunk.Hidden() || !chunk.mesh) continue;
            Matrix4f M;
            M.MulAffine(M0, chunk.world);
            // Decals follow only on a chunk that reports having been drawn, and only when the
            // object has records at all. The node number i tells the decal draw which chunk it is
            // working on.
            if (chunk.mesh->RenderChunk(lights, k, d, visR, chunk.materials, M, chunk.frame0, chunk.frame1,
                                        chunk.blend) &&
                decals.RecordCount() > 0) {
                chunk.mesh->RenderDecals(decals, i, lights, k, d, M);
            }
        }
        VAMeshes_End();
        if (!culling) gl.Disable(GL_CULL_FACE);
    }
}

// Draws the casting chunks with the receiver's projection P and returns 1 if at least one of them
// drew something. The placement's translation is not refreshed here, so the caller must have done
// it, as the native does before it looks for the receiver.
int HierMeshObj::RenderShadowProjective(const Matrix4f& P, float e) {
    TRenderManager& rm = RenderManager;
    if (SliderState(rm.sliderShadows, 1) == 0 || shadowChunks == 0 || LandRenderPass() != 0) return 0;
    EnsureObjectVACache();
    Vec3f c;
    placement.RelativePosition(c);
    rm.SetShadowCaster(c, visR);
    rm.ShadowProjective_Begin(P);
    const Matrix4f& M0 = placement.GetMatrix();
    int result = 0;
    for (int i = 1; i < chunks.count; ++i) {
        const HierChunk& chunk = chunks[i];
        if (chunk.Hidden() || !chunk.CastsShadow()) continue;
        Matrix4f M;
        M.MulAffine(M0, chunk.world);
        if (chunk.mesh->RenderShadowProjective(P, e, M, nullptr, chunk.frame0, chunk.frame1, chunk.blend, 0)) result = 1;
    }
    rm.ShadowProjective_Flush();
    return result;
}

namespace {

// The volume's preparation: the caster, and the camera's distance to the
// shadow's segment.
bool PrepareVolume(HierMeshObj& object, float& e) {
    TRenderManager& rm = RenderManager;
    object.placement.RefreshTranslation();
    Vec3f c, p1, p2;
    object.placement.RelativePosition(c);
    // Without a shadow mode or a segment nothing is set: e keeps its value and the caster stays
    // the previous one, so callers must stop on false.
    if (rm.ShadowMode() == 0 || !ShadowSegment(c, p1, p2)) return false;
    e = PointSegmentDistance(p1, p2);
    rm.SetShadowCaster(c, object.visR);
    return true;
}

}  // namespace

int HierMeshObj::RenderShadowVolume() {
    if (SliderState(RenderManager.sliderShadows, 1) == 0 || shadowChunks == 0) return 0;
    float e = 0.0f;
    if (!PrepareVolume(*this, e)) return 0;
    const Matrix4f& M0 = placement.GetMatrix();
    int result = 0;
    for (int i = 1; i < chunks.count; ++i) {
        const HierChunk& chunk = chunks[i];
        if (chunk.Hidden() || !chunk.mesh) continue;
        Matrix4f M;
        M.MulAffine(M0, chunk.world);
        if (chunk.mesh->RenderShadowVolume(e, M, nullptr, chunk.frame0, chunk.frame1, chunk.blend)) result = 1;
    }
    return result;
}

int HierMeshObj::RenderShadowVolumeHQ() {
    if (SliderState(RenderManager.sliderShadows, 1) == 0 || shadowChunks == 0) return 0;
    float e = 0.0f;
    if (!PrepareVolume(*this, e)) return 0;
    placement.GetMatrix();
    for (int i = 1; i < chunks.count; ++i) {
        if (!chunks[i].Hidden()) ErrInternal("RS_HQ not realised");
    }
    return 0;
}

namespace {

// out = a x b for column-major doubles.
void MulDouble(const double* a, const double* b, double* out) {
    // Element r of column c is at 4 * c + r. For out[12] the sum is a[0] * b[12] + a[4] * b[13] +
    // a[8] * b[14] + a[12] * b[15], which is the rotated offset of b plus the offset of a.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
    }
}

void ToFloats(const double* d, Matrix4f& out) {
    for (int i = 0; i < 16; ++i) out.m[i] = static_cast<float>(d[i]);
}

}  // namespace

// Draws the current chunk alone, with matrices built in world coordinates. It updates that chunk's
// matrix itself and so does not depend on PreRender.
void HierMeshObj::RenderChunkMirror(const double* A, const double* B, const Matrix4f& C) {
    const int p = currentChunk;
    CheckChunk(p);
    UpdateChunkMatrix(p);
    const HierChunk& chunk = chunks[p];

    // The placement in world coordinates, in doubles.
    const Matrix4f& rotation = placement.GetMatrix();
    double P[16], chunkWorld[16], W[16];
    for (int i = 0; i < 16; ++i) P[i] = rotation.m[i];
    // The float matrix gives the rotation only; its translation is replaced by the exact world
    // position. Near 100000 neighbouring floats are about 0.008 apart, so the products are formed
    // in doubles and narrowed at the very end.
    P[12] = placement.position[0];
    P[13] = placement.position[1];
    P[14] = placement.position[2];
    for (int i = 0; i < 16; ++i) chunkWorld[i] = chunk.world.m[i];
    MulDouble(P, chunkWorld, W);
    double MAd[16], MBd[16];
    MulDouble(A, W, MAd);
    MulDouble(B, W, MBd);
    Matrix4f MA, MB;
    ToFloats(MAd, MA);
    ToFloats(MBd, MB);

    const double dx = W[12] - Camera.position[0], dy = W[13] - Camera.position[1], dz = W[14] - Camera.position[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    RenderManager.SetObjectPos(Vec3f{static_cast<float>(W[12]), static_cast<float>(W[13]), static_cast<float>(W[14])},
                               visR, static_cast<float>(d), 0);
    // The centre handed to the mesh is wanted in the placement's refreshed coordinates, not in
    // world ones. P was copied above, so the refresh cannot disturb the products already made.
    placement.RefreshTranslation();
    Vec3f centre;
    placement.GetMatrix().TransformPoint(Vec3f{chunk.world.m[12], chunk.world.m[13], chunk.world.m[14]}, centre);
    if (chunk.mesh) chunk.mesh->RenderMirror(d, chunk.materials, centre, MA, MB, C);
}
