// The reverbs' cross-fade, which the device's flush advances once per frame
// after the scene flush (seconds since the previous flush): the active
// reverb fades out at 2.4 per second, the requested one is written silent
// and fades in at the same speed; once it plays fully, changes of its
// parameters are written at each flush.
#pragma once

namespace snd {

void crossfadeReverb(float seconds);

}  // namespace snd
