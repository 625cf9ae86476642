/*
 * Copies the six EAX values into an object and keeps the listener's acoustics as a plain pointer,
 * not owned.
 */
#include "scene/Acoustics.h"

namespace snd {

namespace {

Acoustics* listenerOne = nullptr;

}  // namespace

void Acoustics::setEAX(const float (&values)[6]) {
    for (int i = 0; i < 6; ++i) eax_[i] = values[i];
    eaxSet_ = 1;
}

Acoustics* listenerAcoustics() { return listenerOne; }

void setListenerAcoustics(Acoustics* acoustics) { listenerOne = acoustics; }

}  // namespace snd
