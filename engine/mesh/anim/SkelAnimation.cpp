/*
 * Turns an animation and a time into one record per channel, filed under the channel's bone in a
 * table that all animations share. SkinPose empties the lists, lets its slots sample in order and
 * then blends each list, so the order of samples decides which records survive.
 */
#include "mesh/anim/SkelAnimation.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/anim/BoneChannels.h"

BoneChannelList BoneChannelLists[kSkelMaxBones];
int BoneChannelListsTouched = 0;

void EmptyBoneChannelLists(int count) {
    // Covers lists beyond count that earlier samples filled: with count 20 and 35 touched, lists 0
    // to 34 are emptied.
    const int end = count > BoneChannelListsTouched ? count : BoneChannelListsTouched;
    for (int j = 0; j < end && j < kSkelMaxBones; ++j) BoneChannelLists[j].Empty();
    BoneChannelListsTouched = 0;
}

namespace {

CppClassRec skelAnimationRec("SkelAnimation");

class SkelAnimationLink : public FObjLink {
public:
    SkelAnimationLink() : FObjLink(&skelAnimationRec, "ani") {}
    FObj* Create(const char*) override { return new SkelAnimation; }
};

SkelAnimationLink skelAnimationLink;

}  // namespace

CppClassRec* SkelAnimation::GetCppClassRec() { return &skelAnimationRec; }

void SkelAnimation::Sample(int64_t time, float weight) {
    // Written as a negation so that a NaN weight also becomes 0.
    if (!(weight > 0.0f)) {
        weight = 0.0f;
    } else if (weight > 1.0f) {
        weight = 1.0f;
    }
    if (time < 0) ErrGeneral("animation time is < 0");
    if (time > LastTime()) ErrGeneral("animation time is too big");
    int key0 = 0;
    float fraction = 0.0f;
    const int between = timelist.Find(time, key0, fraction);
    // On an exact key, or at either end, both keys are the same and the fraction is 0, so key0 + 1
    // cannot pass the last key.
    const int key1 = between ? key0 + 1 : key0;
    for (int c = 0; c < channelCount; ++c) {
        const int bone = channelBones[c];
        // The bone indexes the fixed table of channel lists.
        if (bone < 0 || bone >= kSkelMaxBones) ErrGeneral("animation bone %i is out of range", bone);
        BoneChannelList& list = BoneChannelLists[bone];
        if (bone >= BoneChannelListsTouched) BoneChannelListsTouched = bone + 1;
        const BoneChannel record{this, c, weight, key0, key1, fraction};
        if (weight >= 1.0f) {
            list.Empty();
            list.Add(record);
        } else if (weight <= 0.0f) {
            if (list.count == 0) {
                BoneChannel full = record;
                full.weight = 1.0f;
                list.Add(full);
            }
        } else {
            list.Add(record);
        }
    }
}
