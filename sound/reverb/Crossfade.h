// The reverbs' cross-fade, which the device's flush advances once per frame
// after the scene flush (seconds since the previous flush).
#pragma once

namespace snd {

void crossfadeReverb(float seconds);

}  // namespace snd
