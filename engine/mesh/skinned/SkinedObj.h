// The skinned object behind the host's SMesh: one animated instance of a
// boned skin, with its own materials, the animations loaded for it, the
// animation slots the host edits, its pose and its collision selection.
//
// Its mixer (Mix) turns the slots into one matrix per bone at a moment of
// game time: every slot samples its animation at the slot's local time with
// a weight that fades in and out, each bone blends its samples in slot
// order, and the bones are chained from parent to child into the object's
// root frame. The pose is computed once per time: later calls at the same
// time reuse it, and editing the slots shows from the next other time on.
// PrepareSkinning then fills the skinning matrices the blending tables use.
//
// Engine thread only: the mixing lists and the skinning matrices are
// process-wide, so a mix and the draw that consumes it must not interleave
// with another object's.
#pragma once

#include "foundation/containers/ArrayGrow.h"
#include "foundation/objects/GObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/Skin.h"
#include "mesh/anim/SkelAnimation.h"
#include "mesh/anim/SkinPose.h"
#include "mesh/collision/CollisSelection.h"
#include "mesh/objects/PosATK.h"
#include "mesh/skin/MaterialArray.h"

#include <cstdint>

class SkinedObj : public GObj {
public:
    SkinedObj();
    ~SkinedObj() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/SMesh
    CppClassRec* GetCppClassRec() override;    // "SkinedObj"
    GObj* Clone() override { return nullptr; }

    // ---- Creation ----
    // The skeleton file, then the skin file loaded boned with it (a skin
    // already loaded keeps the skeleton it was loaded with), then SetSkin.
    // Raises "Missing filename of skeleton '%s'", "Can't load skeleton
    // '%s'", "Can't create skin '%s:%s'" and SetSkin's messages.
    void Load(const char* skeletonName, const char* skinName);
    // Takes a boned skin ("Skin '%s' has no skeleton" otherwise): bone
    // matrices sized to its skeleton, the materials of its material names
    // ("Material: Can't load '%s'"), the pose cache emptied and the
    // collision selection built (one entry per bone, every part enabled).
    void SetSkin(Skin* boned);
    // Loads an animation for the skin's skeleton and appends it; its index.
    // "Can't load skeleton '%s'", "Can't load animation '%s'". An animation
    // already loaded for another skeleton is taken as it is.
    int LoadAnimation(const char* name);

    // ---- Slots ----
    // A slot playing animation 'animation' from now at percent/100 weight:
    // mode 0 once with its fades, 1 looping without end, any other once and
    // then holding its last pose. Placed after the plain slots, before the
    // first with a block or sub-block; returns its index.
    int AddAnimation(int animation, int mode, int percent);
    // Places a slot after every slot whose block x 256 + sub-block is not
    // greater than its own; returns its index.
    int AddAnimationSlot(const SkinAnimSlot& slot);
    // "ArrayGrow: Del: index:%i, sz:%i" outside the slots.
    void DelAnimationSlot(int index);
    int SlotCount() const { return pose.slots.count; }
    // Checked accessors ("ArrayGrow: At: index:%i, sz:%i" outside).
    const SkinAnimSlot& Slot(int index) const;
    SkelAnimation* Animation(int index) const;

    // ---- Pose ----
    // 1 with the bone matrices of time 'now', 0 without slots (then nothing
    // is to be drawn). Raises the pose's "bone %i w/o animation (...)" and
    // the sampling's time messages.
    int Mix(int64_t now);
    // Mix at the current game time.
    int MixNow();
    // SkinningMatrices[b] = bone matrix b x the skin's inverse bind matrix
    // of b, for every bone of the skeleton.
    void PrepareSkinning() const;

    // ---- Collision (SkinedObjCollision.cpp) ----
    // The pose of now places the bones' blocks (placement x bone matrix);
    // hits are named by their bone. -1 without slots, no pose sampled.
    int CollisionPoint(const Matrix4f& placement, const Vec3f& point);
    float CollisionLine(const Matrix4f& placement, const Vec3f& start, const Vec3f& end);

    // ---- Placement and drawing (SkinedObjDraw.cpp) ----
    // The position, and the angles as the host gives them (yaw as azimuth,
    // pitch as tangage, roll as kren; not negated); the rotation is rebuilt
    // when an angle changed or it was not valid.
    void SetPlacement(double x, double y, double z, float yaw, float pitch, float roll);
    // Between the frame's pre-renders: the OR of the level's materials'
    // pre-render results at this object, the shadow bit (4) set exactly
    // when shadows are on and the skin casts them; 0 when out of view or
    // beyond the last level.
    int PreRender();
    // The pose of now drawn (nothing without slots), with the collision
    // parts when DrawCollisionsMask asks for them.
    void Render();
    // The shadow volume of the pose of now, when the render manager takes
    // the object as a caster.
    void RenderShadowVolume();
    // The mesh hook matrix of hook 'hook' in the pose of now, in the
    // object's root frame: a bone hook's bone matrix x its stored matrix,
    // a base hook's stored matrix; the identity without slots or for an
    // index outside the hooks.
    void HookMatrix(int hook, Matrix4f& out);

    GObjRef<Skin> skin;  // boned; its skeleton is the object's
    MaterialArray materials;
    ArrayGrow<GObjRef<SkelAnimation>> animations{4};  // the index is the host's id
    SkinPose pose;  // slots, last mixed time, bone matrices
    CollisSelection collision;
    PosATK placement;

private:
    void BuildCollision();
};
