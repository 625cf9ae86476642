// A skeletal animation: key times and, per key, a key for each of its
// channels (each channel drives one bone). The animation file loader fills
// it; its contract: channelBones holds channelCount bone indices and keys
// holds key count x channelCount records (index key x channelCount +
// channel).
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/objects/FObj.h"
#include "mesh/anim/BoneKey.h"
#include "mesh/anim/Timelist.h"

#include <cstdint>

class SkelAnimation : public FObj {
public:
    CppClassRec* GetCppClassRec() override;  // "SkelAnimation"
    GObj* Clone() override { return nullptr; }
    bool ReLoad() override { return false; }

    int32_t LastTime() const { return timelist.Last(); }
    const BoneKey& Key(int key, int channel) const { return keys[key * channelCount + channel]; }

    // Adds one channel per animation channel, at 'time' with 'weight'
    // (clamped to 0..1), to the channel list of its bone: a weight of 1 or
    // more empties the list first (the slot overrides earlier ones), a
    // weight of 0 or less adds with weight 1 only to an empty list (filling
    // bones that nothing else animates). Raises "animation time is < 0" and
    // "animation time is too big" for a time outside 0 .. LastTime().
    void AddChannels(int64_t time, float weight);

    int32_t channelCount = 0;
    Array<int32_t> channelBones;  // bone index per channel
    Timelist timelist;
    Array<BoneKey> keys;
};
