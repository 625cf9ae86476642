// The per-bone channel lists of pose sampling: what each animation slot
// gives each bone at the time being sampled, blended afterwards into one key
// per bone. Global (one sampling or mixing at a time, engine thread), 250
// lists, one per bone index; emptied, not freed, between samplings.
#pragma once

#include "foundation/containers/ArrayGrow.h"

#include <cstdint>

class SkelAnimation;

// Most bones of a skeleton, and size of the channel lists.
constexpr int kSkelMaxBones = 250;

struct BoneChannel {
    SkelAnimation* animation;
    int32_t channel;  // the animation's channel index
    float weight;
    int32_t key0;
    int32_t key1;
    float fraction;  // from key 0 towards key 1
};

class BoneChannelList : public ArrayGrow<BoneChannel> {
public:
    BoneChannelList() : ArrayGrow<BoneChannel>(1) {}
    void Empty() { count = 0; }
};

extern BoneChannelList BoneChannelLists[kSkelMaxBones];

// One past the highest list that a sample added to since the lists were
// last emptied by EmptyBoneChannelLists.
extern int BoneChannelListsTouched;

// Empties lists 0 .. count - 1 and every list a sample touched beyond them.
void EmptyBoneChannelLists(int count);
