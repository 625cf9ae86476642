// The process-wide reverb state that the reverbs and the cross-fade share.
#pragma once

namespace snd {

class Reverb;

struct ReverbState {
    Reverb* requested = nullptr;
    Reverb* active = nullptr;
    float fade = 0.0f;  // 0.0 at load; not reset when the device stops
};

ReverbState& reverbState();

}  // namespace snd
