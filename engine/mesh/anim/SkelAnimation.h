// A skeletal animation: key times and, per key, a key for each of its
// channels (each channel drives one bone of the skeleton the animation was
// read for). Loaded from an animation file ("ani") and shared by name;
// read-only once loaded. Its contract: channelBones holds channelCount bone
// indices and keys holds key count x channelCount records (index key x
// channelCount + channel).
//
// File (section file, ";" comments): "[AnimatedBones]" names 1 to 250 bones,
// parents before their descendants (names that are no bone are skipped with
// a warning); "[Common]" "NumFrames" (at least 1), "TimeIn", "TimeOut" (at
// least 1, their sum below the last time) and "FPS" (default 30); "[Time]"
// one strictly increasing time per frame; "[AnimBone<i>]" for every line i
// of "[AnimatedBones]" that names a bone, and the optional "[AnchorFrames]",
// one line per frame: qx qy qz qw px py pz.
//
// Bone names are resolved when the file is read: the caller makes the
// skeleton current with SetSkeletonForLoad before it asks the named-object
// table for the file, and clears it afterwards.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/objects/FObj.h"
#include "foundation/objects/GObjRef.h"
#include "mesh/anim/BoneKey.h"
#include "mesh/anim/Skeleton.h"
#include "mesh/anim/Timelist.h"

#include <cstdint>

class SkelAnimation : public FObj {
public:
    SkelAnimation() { timelist.name = "skelanim"; }

    CppClassRec* GetCppClassRec() override;  // "SkelAnimation"
    GObj* Clone() override { return nullptr; }
    // Reads the file of the object's name for the skeleton made current;
    // false after a reported error.
    bool Load() override;
    bool ReLoad() override { return false; }

    // The skeleton the next Load reads for (null: none). No link is taken:
    // Load takes its own and clears the setting, so the caller only sets it
    // around its request.
    static void SetSkeletonForLoad(Skeleton* skeleton);

    // Reads an animation file for 'bones' into this object, replacing what
    // it held.
    void Parse(const char* fileName, Skeleton* bones);

    int32_t LastTime() const { return timelist.Last(); }
    const BoneKey& Key(int key, int channel) const { return keys[key * channelCount + channel]; }

    // Adds one channel per animation channel, at 'time' with 'weight'
    // (clamped to 0..1), to the channel list of its bone: a weight of 1 or
    // more empties the list first (the slot overrides earlier ones), a
    // weight of 0 or less adds with weight 1 only to an empty list (filling
    // bones that nothing else animates). Raises "animation time is < 0" and
    // "animation time is too big" for a time outside 0 .. LastTime().
    void Sample(int64_t time, float weight);

    GObjRef<Skeleton> skeleton;  // the one read for
    int32_t timeIn = 0;          // fade-in length, in key-time units
    int32_t timeOut = 0;         // fade-out length
    float fps = 30.0f;
    int32_t channelCount = 0;
    Array<int32_t> channelBones;  // bone index per channel
    Timelist timelist;            // one time per frame
    Array<BoneKey> keys;
    Array<BoneKey> anchorFrames;  // one per frame, or none
};
