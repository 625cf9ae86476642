#include "device/RenderLock.h"

#include "device/AudioDevice.h"

namespace snd {

CriticalSection& renderLock() {
    // Lives as long as the library: the stream service's tick may still hold
    // it while the device goes.
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

RenderRegion::RenderRegion() : held_(AudioDevice::current() != nullptr) {
    if (held_) renderLock().enter();
}

RenderRegion::~RenderRegion() {
    if (held_) renderLock().leave();
}

}  // namespace snd
