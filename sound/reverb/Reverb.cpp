/*
 * Keeps the requested reverb, the active one and the fade level in one process-wide state, and
 * makes reverbs by type number. A reverb enters itself when built, if the state is free, and takes
 * itself out when destroyed, so no pointer to it stays behind.
 */
#include "reverb/Reverb.h"

#include "device/PropertySets.h"
#include "reverb/ReverbKinds.h"
#include "reverb/ReverbState.h"

namespace snd {

ReverbState& reverbState() {
    static ReverbState state;
    return state;
}

Reverb::Reverb() {
    ReverbState& s = reverbState();
    if (!s.requested && !s.active) s.requested = this;
}

Reverb::~Reverb() {
    ReverbState& s = reverbState();
    if (s.requested == this) s.requested = nullptr;
    if (s.active == this) s.active = nullptr;
}

// With no property set open the write reached nothing, so the whole record stays due.
void Reverb::written() { pending_ = listenerPropertySet().isOpen() ? kNothing : kWholeRecord; }

Reverb* Reverb::create(int32_t type) {
    switch (type) {
    case kEax1:
        return new EAX1Reverb;
    case kEax2:
        return new EAX2Reverb;
    case kI3dl2:
        return new IAL2Reverb;
    case kEax3:
        return new EAX3Reverb;
    default:
        return nullptr;
    }
}

Reverb* requestedReverb() { return reverbState().requested; }
void setRequestedReverb(Reverb* reverb) { reverbState().requested = reverb; }
Reverb* activeReverb() { return reverbState().active; }
float reverbFadeLevel() { return reverbState().fade; }

void resetReverbState() { reverbState() = ReverbState(); }

}  // namespace snd
