/*
 * Moves the reverb from the active one to the requested one in small steps, one per call. A change
 * takes several calls: fade out, drop the old reverb, apply the new one, fade in. The shared
 * ReverbState carries the progress between them.
 */
#include "reverb/Crossfade.h"

#include "reverb/Reverb.h"
#include "reverb/ReverbState.h"

namespace snd {

namespace {

constexpr float kFadePerSecond = 2.4f;

}  // namespace

void crossfadeReverb(float seconds) {
    ReverbState& s = reverbState();
    if (s.active != s.requested) {
        if (s.active) {
            // A full fade takes about 0.42 seconds; a call covering 0.1 seconds moves it by 0.24.
            s.fade -= kFadePerSecond * seconds;
            if (s.fade < 0.0f) s.fade = 0.0f;
            s.active->setLevel(s.fade);
            if (s.fade == 0.0f) s.active = nullptr;  // left at its silent setting
        } else {
            s.active = s.requested;
            s.active->apply(true, true);
        }
        return;
    }
    if (!s.active) return;
    if (s.fade < 1.0f) {
        const float step = kFadePerSecond * seconds;
        if (1.0f - s.fade > step) {
            s.active->setLevel(s.fade);
            s.fade += step;
        } else {
            s.active->setLevel(1.0f);
            s.fade = 1.0f;
        }
    } else if (s.active->pending() != Reverb::kNothing) {
        s.active->apply(false, false);
    }
}

}  // namespace snd
