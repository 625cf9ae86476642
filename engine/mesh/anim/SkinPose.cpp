#include "mesh/anim/SkinPose.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/sys/EngineTime.h"
#include "mesh/anim/BoneChannels.h"
#include "mesh/anim/Skeleton.h"

void SkinPose::SamplePose() { SampleAt(TimeNow(useRealTime)); }

void SkinPose::SampleAt(int64_t now) {
    if (now == lastSampleTime) return;
    // A skeleton's bones are a Hierarchy: at most 250, as the channel lists.
    const int boneCount = skeleton ? skeleton->BoneCount() : 0;
    // The time is kept only after a whole sampling: a sampling that failed
    // must fail again rather than leave half-made matrices standing.
    lastSampleTime = -1;
    if (boneMatrices.count != boneCount) boneMatrices.SetSize(boneCount);
    // Mend: the lists beyond the object's bones that an animation read for a
    // larger skeleton fills are emptied too, else they grow by every mix.
    EmptyBoneChannelLists(boneCount);
    for (int s = 0; s < slots.count; ++s) slots.data[s].Evaluate(now);
    if (boneCount > 0) BlendBoneChannels(*skeleton, slots.data, slots.count, now, boneMatrices.data);
    lastSampleTime = now;
}

void BlendBoneChannels(const Skeleton& skeleton, const SkinAnimSlot* slots, int slotCount, int64_t now,
                       Matrix4f* matrices) {
    const int boneCount = skeleton.BoneCount();
    for (int j = 0; j < boneCount; ++j) {
        const BoneChannelList& list = BoneChannelLists[j];
        if (list.count == 0) {
            const SkinAnimSlot* first = slotCount > 0 ? &slots[0] : nullptr;
            ErrGeneral("bone %i w/o animation (curTm: %i animTm: %i %i %i %i sc: %f)", j, static_cast<int>(now),
                       first ? first->tmSt : 0, first ? first->tmIn : 0, first ? first->tmOu : 0,
                       first ? first->tmEn : 0, first ? static_cast<double>(first->weight) : 0.0);
        }
        const BoneChannel& head = list.data[0];
        BoneKey pose;
        int unit = BoneKey::Interpolate(head.animation->Key(head.key0, head.channel),
                                        head.animation->Key(head.key1, head.channel), head.fraction, pose);
        for (int c = 1; c < list.count; ++c) {
            const BoneChannel& next = list.data[c];
            if (!unit) pose.rotation.Normalize();
            BoneKey key;
            if (!BoneKey::Interpolate(next.animation->Key(next.key0, next.channel),
                                      next.animation->Key(next.key1, next.channel), next.fraction, key))
                key.rotation.Normalize();
            unit = BoneKey::Interpolate(pose, key, next.weight, pose);
        }
        pose.ToMatrix(matrices[j]);
    }
    for (int j = 0; j < boneCount; ++j) {
        const int parent = skeleton.BoneParent(j);
        if (parent >= 0) matrices[j].MulAffine(matrices[parent], matrices[j]);
    }
}
