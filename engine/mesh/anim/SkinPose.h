// The animated pose of a skinned object: its animation slots, the time of
// its last sampling and one matrix per bone of its skeleton, each the bone's
// placement in the object's root frame. The skinned object owns one and
// samples it before it draws or answers a collision query; its bone
// matrices are then the entry matrices of its collision selection.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/containers/ArrayGrow.h"
#include "foundation/math/Matrix4f.h"
#include "mesh/anim/SkinAnimSlot.h"

#include <cstdint>

class Skeleton;

class SkinPose {
public:
    const Skeleton* skeleton = nullptr;  // the owner holds its link
    ArrayGrow<SkinAnimSlot> slots{4};    // in the owner's block, sub-block order
    int32_t useRealTime = 0;             // clock flag for TimeNow
    int64_t lastSampleTime = -1;
    Array<Matrix4f> boneMatrices;        // sized to the skeleton's bones

    // SampleAt the current time of the object's clock.
    void SamplePose();
    // Brings the bone matrices up to date for 'now' (nothing when they were
    // sampled at that time): every slot adds its channels, every bone blends
    // its channels in list order into one key, and each bone is chained to
    // its parent. Raises "bone %i w/o animation (...)" for a bone that no
    // slot reaches.
    void SampleAt(int64_t now);
};

// Blends the channel lists of bones 0 .. skeleton's count - 1 into
// 'matrices' (one per bone) and chains every bone to its parent. The slots
// name the first slot's times in the message of a bone without channels.
void BlendBoneChannels(const Skeleton& skeleton, const SkinAnimSlot* slots, int slotCount, int64_t now,
                       Matrix4f* matrices);
