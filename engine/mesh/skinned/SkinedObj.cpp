/*
 * Builds an animated object from a skeleton and a skin, keeps its ordered list of animation slots
 * and turns them into bone matrices. Load ends in SetSkin, which sizes the pose and builds the
 * collision selection, so it must come before animations are loaded or mixed. Slots refer to
 * loaded animations; Mix samples them into the pose, and PrepareSkinning afterwards combines that
 * pose with the skin's inverse bind matrices in a process-wide table.
 */
#include "mesh/skinned/SkinedObj.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/sys/EngineTime.h"
#include "mesh/skin/BlendData.h"

namespace {

CppClassRec skinedObjRec("SkinedObj");
JavaClassRec smeshClass("com/qorvex/ux7/engine/SMesh");

// The collision selection's parameter for a skinned object.
constexpr float kCollisionParameter = 3.0f;

// Offers a skeleton to one load and takes it back whatever happens.
template <class Loaded>
class OfferedSkeleton {
public:
    explicit OfferedSkeleton(Skeleton* skeleton) { Loaded::SetSkeletonForLoad(skeleton); }
    ~OfferedSkeleton() { Loaded::SetSkeletonForLoad(nullptr); }
    OfferedSkeleton(const OfferedSkeleton&) = delete;
    OfferedSkeleton& operator=(const OfferedSkeleton&) = delete;
};

// The skeleton of that name with one link, or the load message.
Skeleton* GetSkeleton(const char* name) {
    FObj* object = FObj::GetRelative("", name);
    Skeleton* skeleton = dynamic_cast<Skeleton*>(object);
    if (!skeleton) {
        // A file that loads as some other class still carries a link, which must be given back
        // before raising.
        if (object) object->Release();
        ErrInternal("Can't load skeleton '%s'", name);
    }
    return skeleton;
}

// a + b in 32 bits, wrapping as the host's ints do.
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Block 1 with sub-block 2 gives 258; a sub-block stays below 256, so it cannot outrank a higher
// block.
int OrderKey(const SkinAnimSlot& slot) { return slot.block * 256 + slot.subblock; }

}  // namespace

SkinedObj::SkinedObj() = default;

SkinedObj::~SkinedObj() noexcept(false) {
    // Users go before what they use: slots before the animations they refer to, then the collision
    // entries and the borrowed skeleton pointer before the skin that owns their targets.
    pose.slots.Destroy();
    animations.Destroy();
    materials.Clear();
    collision.Clear();
    pose.skeleton = nullptr;
    skin.Reset();
}

JavaClassRec* SkinedObj::GetJavaClassRec() { return &smeshClass; }

CppClassRec* SkinedObj::GetCppClassRec() { return &skinedObjRec; }

void SkinedObj::Load(const char* skeletonName, const char* skinName) {
    if (!skeletonName || !skeletonName[0])
        ErrGeneral("Missing filename of skeleton '%s'", skeletonName ? skeletonName : "");
    GObjRef<Skeleton> skeleton;
    Skeleton* found = GetSkeleton(skeletonName);
    skeleton.Assign(found);
    // The local reference keeps the skeleton alive from here, so the link that came with
    // GetSkeleton is returned.
    found->Release();

    FObj* object;
    {
        OfferedSkeleton<Skin> offer(skeleton.Get());
        // The skeleton reaches the loader through a static offer, which the closing brace
        // withdraws before the result is examined.
        object = FObj::GetRelative("", skinName ? skinName : "");
    }
    Skin* loaded = dynamic_cast<Skin*>(object);
    if (!loaded) {
        if (object) object->Release();
        ErrInternal("Can't create skin '%s:%s'", skeletonName, skinName ? skinName : "");
    }
    GObjRef<Skin> held(loaded);
    loaded->Release();
    SetSkin(held.Get());
}

void SkinedObj::SetSkin(Skin* boned) {
    // A skin loaded before without a skeleton (for a static mesh) has no bone
    // tables to pose.
    if (!boned->skeleton) ErrInternal("Skin '%s' has no skeleton", boned->Name());
    skin.Assign(boned);
    // A plain pointer, valid as long as the skin is held.
    pose.skeleton = boned->skeleton.Get();
    pose.lastSampleTime = -1;
    pose.boneMatrices.SetSize(pose.skeleton->BoneCount());
    // Until the first mix, each bone has the identity.
    for (int b = 0; b < pose.boneMatrices.count; ++b) pose.boneMatrices[b].SetIdentity();
    boned->materials.LoadInto(materials, nullptr);
    BuildCollision();
}

void SkinedObj::BuildCollision() {
    collision.Clear();
    collision.radius = kCollisionParameter;
    Array<CollisMesh>& blocks = skin->collision;
    collision.entries.SetSize(blocks.count);
    int parts = 0;
    for (int i = 0; i < blocks.count; ++i) {
        // The blocks stay the skin's, which the object holds.
        collision.entries[i] = CollisSelection::EntryFor(&blocks[i], 0);
        parts += blocks[i].parts.count;
    }
    // The totals are needed up front: two blocks with 3 and 2 parts give Alloc(2, 5).
    collision.Alloc(blocks.count, parts);
    collision.Fill();
}

int SkinedObj::LoadAnimation(const char* name) {
    if (!skin) ErrInternal("SkinedObj: no skin");
    Skeleton* skeleton = GetSkeleton(skin->skeleton->Name());
    FObj* object;
    {
        OfferedSkeleton<SkelAnimation> offer(skeleton);
        object = FObj::GetRelative("", name ? name : "");
    }
    // Released after the offer has ended, since the offer passes a bare pointer.
    skeleton->Release();
    SkelAnimation* animation = dynamic_cast<SkelAnimation*>(object);
    if (!animation) {
        if (object) object->Release();
        ErrInternal("Can't load animation '%s'", name ? name : "");
    }
    GObjRef<SkelAnimation> held(animation);
    animation->Release();
    return animations.Add(held);
}

SkelAnimation* SkinedObj::Animation(int index) const {
    if (index < 0 || index >= animations.count) ErrInternal("ArrayGrow: At: index:%i, sz:%i", index, animations.count);
    return animations.data[index].Get();
}

const SkinAnimSlot& SkinedObj::Slot(int index) const {
    if (index < 0 || index >= pose.slots.count) ErrInternal("ArrayGrow: At: index:%i, sz:%i", index, pose.slots.count);
    return pose.slots.data[index];
}

int SkinedObj::AddAnimation(int index, int mode, int percent) {
    SkelAnimation* animation = Animation(index);
    const int32_t now = static_cast<int32_t>(TimeNow(pose.useRealTime));
    const int32_t length = animation->LastTime();
    // With now 1000, length 2000, timeIn 200 and timeOut 300, mode 0 gives tmIn 1200, tmOu 2700
    // and tmEn 3000. The other modes keep tmIn but put markers in place of the end times.
    SkinAnimSlot slot;
    slot.animation.Assign(animation);
    slot.id = index;
    slot.tmSt = now;
    slot.tmIn = Add32(now, animation->timeIn);
    if (mode == 0) {
        slot.tmOu = Add32(Add32(now, length), -animation->timeOut);
        slot.tmEn = Add32(now, length);
    } else if (mode == 1) {
        slot.tmOu = -1;  // loops
        slot.tmEn = -1;
    } else {
        slot.tmOu = 0;  // holds the last pose
        slot.tmEn = -1;
    }
    slot.weight = static_cast<float>(percent * 0.01);
    // Plain slots stay ahead of the blocked ones.
    int at = 0;
    while (at < pose.slots.count && pose.slots.data[at].block == 0 && pose.slots.data[at].subblock == 0) ++at;
    return pose.slots.Ins(at, slot);
}

int SkinedObj::AddAnimationSlot(const SkinAnimSlot& slot) {
    // Equal keys are passed over, so a new slot follows its equals: among keys 0, 0, 258, a new 0
    // goes to index 2 and a new 258 to index 3.
    int at = 0;
    while (at < pose.slots.count && OrderKey(pose.slots.data[at]) <= OrderKey(slot)) ++at;
    return pose.slots.Ins(at, slot);
}

void SkinedObj::DelAnimationSlot(int index) { pose.slots.Del(index); }

int SkinedObj::Mix(int64_t now) {
    // Without slots the bone matrices keep their last values, so callers must heed the 0.
    if (pose.slots.count == 0) return 0;
    pose.SampleAt(now);
    return 1;
}

int SkinedObj::MixNow() { return Mix(TimeNow(pose.useRealTime)); }

void SkinedObj::PrepareSkinning() const {
    // Needs a mix first. Bones from kSkelMaxBones on are skipped to bound the writes to the shared
    // table.
    const int bones = pose.boneMatrices.count;
    for (int b = 0; b < bones && b < kSkelMaxBones; ++b)
        SkinningMatrices[b].Mul(pose.boneMatrices[b], skin->InverseBind(b));
}
