// What every native of the sound engine wraps its work in: whatever leaves
// the work is caught, "exception at <N>\n" is logged with the number fixed
// for that native, and the native's neutral value (0, false, 0.0 or null)
// goes back to the host. No C++ exception crosses the boundary.
#pragma once

#include "base/SoundLog.h"

namespace snd {

template <class Result, class Work>
Result guardNative(int number, Result neutral, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
    }
    try {
        logMessage("exception at <%d>\n", number);
    } catch (...) {
    }
    return neutral;
}

template <class Work>
void guardNativeVoid(int number, Work&& work) noexcept {
    guardNative(number, 0, [&] {
        work();
        return 0;
    });
}

}  // namespace snd
