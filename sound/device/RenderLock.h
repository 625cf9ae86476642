// The render lock: serialises the scene flush, the stream service's tick
// and what changes what is played (play, stop, cancel, add of sound
// objects). Recursive: a sound object's play takes it and plays its pool,
// which takes it again. Taken before the output stream lock, never after.
#pragma once

#include "base/CriticalSection.h"

namespace snd {

CriticalSection& renderLock();

// Holds the render lock for a scope while an audio device exists; without
// a device nothing renders and nothing is taken.
class RenderRegion {
public:
    RenderRegion();
    ~RenderRegion();
    RenderRegion(const RenderRegion&) = delete;
    RenderRegion& operator=(const RenderRegion&) = delete;

private:
    bool held_;
};

}  // namespace snd
