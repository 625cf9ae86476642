// One animation slot of a skinned object: an animation played from a start
// time with a fade-in, a fade-out, an end and a weight. Times are in the
// units of TimeNow and compared with the 64-bit current time after sign
// extension. The field names are those of the host's AnimationSlot.
#pragma once

#include "foundation/objects/GObjRef.h"
#include "mesh/anim/SkelAnimation.h"

#include <cstdint>

struct SkinAnimSlot {
    GObjRef<SkelAnimation> animation;
    int32_t id = 0;    // the host's slot identifier
    int32_t tmSt = 0;  // start
    int32_t tmIn = 0;  // end of the fade-in
    int32_t tmOu = 0;  // start of the fade-out; for an endless slot non-zero loops
    int32_t tmEn = 0;  // end; negative: endless
    float weight = 0.0f;
    uint8_t block = 0, subblock = 0;  // the host's ordering keys

    // Adds this slot's channels for time 'now' to the channel lists: nothing
    // before its start or (timed slots) from its end on; the fades scale its
    // weight; looping and timed slots take the animation time modulo the
    // last key time (0 when that is 0).
    void Evaluate(int64_t now) const;
};
