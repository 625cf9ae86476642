// Library-wide switches and counters that the renderers read.
//
// The SIMD render switch picks the sampler's pair loop for mono data into
// mono output (Sampler.h). It is on when the library loads; the host's
// processor-feature word decides it once at start-up (simdRenderFromFeatures).
//
// The engine-off flag is set from load until AudioDevice.initialize gets a
// window (device/DeviceLife.h); most natives do nothing while it is set.
//
// The service tick counts the stream service's ticks; group controllers step
// their tables once per tick that evaluates them.
#pragma once

#include <cstdint>

namespace snd {

bool simdRenderEnabled();
void setSimdRender(bool on);
// On when bit 0 of the word is set together with bit 5 or bit 9.
bool simdRenderFromFeatures(uint32_t featureWord);

bool engineOff();
void setEngineOff(bool off);

uint32_t serviceTickCount();
void advanceServiceTick();

}  // namespace snd
