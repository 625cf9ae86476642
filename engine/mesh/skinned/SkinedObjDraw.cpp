// A skinned object's placement, its frame's work (pre-render, draw, shadow
// volume) and its hook matrices. Each draw mixes the pose of now first; an
// object without slots draws nothing.
#include "mesh/draw/CollisionViews.h"
#include "mesh/draw/ObjectDraw.h"
#include "mesh/skin/SkinLod.h"
#include "mesh/skinned/SkinedObj.h"
#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"
#include "render/manager/RenderManager.h"

#include <cmath>

namespace {

// The material used for the parts view in Render, made current once before the loop over the
// bones' entries.
const char kPartsMaterial[] = "3do/textures/collisionH.mat";

// The placement's translation refreshed; the camera-relative centre, the
// world position and the camera distance.
struct DrawStart {
    Vec3f c;
    Vec3f world;
    float d;

    // Both c and Camera.relPosition are measured from the camera's virtual origin, so d comes from
    // small differences and stays exact far out in the world. The translation is refreshed before
    // c is taken from the placement.
    explicit DrawStart(PosATK& placement) {
        placement.RefreshTranslation();
        placement.RelativePosition(c);
        const double* p = placement.position;
        world.SetXYZ(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        d = std::sqrt(c.DistanceSq(Camera.relPosition));
    }
};

}  // namespace

// The position is stored on each call, but the matrix is marked stale only when an angle differs
// or it was not valid already. An object that only moves keeps its rotation; DrawStart refreshes
// the translation later.
void SkinedObj::SetPlacement(double x, double y, double z, float yaw, float pitch, float roll) {
    placement.SetPosition(x, y, z);
    float* a = placement.angles;
    if (placement.matrixValid == 1 && a[0] == yaw && a[1] == pitch && a[2] == roll) return;
    a[0] = yaw;
    a[1] = pitch;
    a[2] = roll;
    placement.matrixValid = 0;
}

// Returns 0 when the sphere is out of view or no level of detail fits the distance, otherwise the
// materials' bits joined by OR.
int SkinedObj::PreRender() {
    TRenderManager& rm = RenderManager;
    const float r = skin->radius;
    const DrawStart at(placement);
    if (!Camera.IsSphereVisible(at.c, r)) return 0;
    const int lod = skin->LodIndexAt(at.d);
    if (lod < 0) return 0;
    rm.SetObjectPos(at.world, r, at.d, 0);
    const SkinLod& level = skin->lods[lod];
    int bits = 0;
    // The level's map leads from its own material numbers to the object's slots. Entries out of
    // range and empty slots are skipped.
    for (int k = 0; k < level.materialMap.count; ++k) {
        const int slot = level.materialMap[k];
        if (slot >= 0 && slot < materials.count && materials[slot]) bits |= MaterialPreRenderAtObject(materials[slot].Get());
    }
    // Bit 4 is decided here alone: a material's own bit 4 is overwritten. With bits 5 and shadows
    // off, the result is 1.
    if (rm.ShadowMode() != 0 && skin->shadowFlag > 0) return bits | 4;
    return bits & ~4;
}

void SkinedObj::Render() {
    if (!MixNow()) return;
    PrepareSkinning();
    TRenderManager& rm = RenderManager;
    const float r = skin->radius;
    const DrawStart at(placement);
    rm.SetObjectPos(at.world, r, at.d, 0);
    const Matrix4f& M = placement.GetMatrix();
    // Entry i belongs to bone i, so the loop stops at the shorter of the two lists.
    if ((DrawCollisionsMask & 2) && collision.Refresh()) {
        MakeViewMaterialCurrent(kPartsMaterial);
        for (int i = 0; i < collision.entries.count && i < pose.boneMatrices.count; ++i) {
            if (!collision.EntryHasParts(i)) continue;
            Matrix4f placed;
            placed.MulAffine(M, pose.boneMatrices[i]);
            DrawCollisionParts(collision.entries[i], placed);
        }
    }
    skin->Render(nullptr, 0, at.d, r, materials, M, nullptr, 0, -1, 0.0f);
}

// The caster test comes before MixNow, so a rejected object costs no mixing or skinning.
void SkinedObj::RenderShadowVolume() {
    TRenderManager& rm = RenderManager;
    const DrawStart at(placement);
    if (!rm.SetShadowCaster(at.c, skin->radius)) return;
    if (!MixNow()) return;
    PrepareSkinning();
    skin->RenderShadowVolume(at.d, placement.GetMatrix(), nullptr, 0, -1, 0.0f);
}

// The out matrix is the identity on each early return. The result is in the object's space, since
// the placement is not applied. A hook whose bone index is out of range keeps its stored matrix of
// frame 0.
void SkinedObj::HookMatrix(int hook, Matrix4f& out) {
    out.SetIdentity();
    const int mixed = MixNow();
    if (!mixed || hook < 0 || hook >= skin->HookCount() || skin->hookFrameCount <= 0) return;
    const SkinHook& h = skin->hooks[hook];
    const Matrix4f& stored = skin->HookMatrix(hook, 0);
    if (h.bone >= 0 && h.bone < pose.boneMatrices.count) {
        out.MulAffine(pose.boneMatrices[h.bone], stored);
    } else {
        out = stored;
    }
}
