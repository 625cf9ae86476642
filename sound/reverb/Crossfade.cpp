#include "reverb/Crossfade.h"

namespace snd {

// No reverb can be made yet: there is nothing to fade.
void crossfadeReverb(float) {}

}  // namespace snd
