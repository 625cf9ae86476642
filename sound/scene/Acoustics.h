// Acoustic environments of the host's world (a cockpit, a hangar, the open
// air): an environment number and, optionally, the six EAX values that
// sounds heard from outside it get. The host gives one to the listener and
// one to each sound object; the flush compares the two (SceneFlush.h).
//
// Nothing is computed from geometry. Acoustics objects are never destroyed
// while the library is loaded.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class Acoustics : public BaseObject {
public:
    virtual void setEnvironment(int32_t number) { environment_ = number; }
    // Reverb mix for EAX 1, occlusion (dB), occlusion low-frequency ratio,
    // occlusion room ratio, obstruction (dB), obstruction low-frequency
    // ratio.
    void setEAX(const float (&values)[6]);

    int32_t environment() const { return environment_; }
    bool eaxSet() const { return eaxSet_ != 0; }
    const float* eax() const { return eax_; }

private:
    int32_t environment_ = 0;
    uint8_t eaxSet_ = 0;
    float eax_[6] = {};
};

// The listener's acoustics (SoundListener.jniSetAcoustics), or null.
Acoustics* listenerAcoustics();
void setListenerAcoustics(Acoustics* acoustics);

}  // namespace snd
