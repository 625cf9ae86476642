// The ascending key times of an animation.
#pragma once

#include "foundation/containers/Array.h"

#include <cstdint>

struct Timelist {
    const char* name = "";  // in the check's messages
    Array<int32_t> times;

    int Count() const { return times.count; }
    // The last key time (the animation's length); 0 without keys.
    int32_t Last() const { return times.count > 0 ? times[times.count - 1] : 0; }

    // The key at or before 'time': at or before the first time key 0, at or
    // after the last time the last key, on a key time that key (result 0);
    // between two keys the first of them and the fraction towards the next
    // (result 1). A list without keys gives key 0 and result 0.
    int Find(int64_t time, int& key, float& fraction) const;

    // Raises unless there are times and each is above the one before:
    // "Timelist('<name>'):check(anim) No data at all", "... same time
    // detected (...)", "... decreasing time detected (...)".
    void Check() const;
};
