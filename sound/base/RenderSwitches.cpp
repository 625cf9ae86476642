/*
 * Holds the switches and the tick counter as process-wide atomics. Relaxed order makes each access
 * whole but orders no other memory, so a flag cannot be used to hand over other data.
 */
#include "base/RenderSwitches.h"

#include <atomic>

namespace snd {

namespace {

// Read on the timer thread, written by the host thread.
std::atomic<bool> simdRender{true};
std::atomic<uint32_t> serviceTicks{0};
std::atomic<bool> engineIsOff{true};

}  // namespace

bool simdRenderEnabled() { return simdRender.load(std::memory_order_relaxed); }

void setSimdRender(bool on) { simdRender.store(on, std::memory_order_relaxed); }

// 0x21 and 0x201 turn it on; 0x220 lacks bit 0 and does not.
bool simdRenderFromFeatures(uint32_t featureWord) { return (featureWord & 1) && (featureWord & 0x220); }

bool engineOff() { return engineIsOff.load(std::memory_order_relaxed); }

void setEngineOff(bool off) { engineIsOff.store(off, std::memory_order_relaxed); }

uint32_t serviceTickCount() { return serviceTicks.load(std::memory_order_relaxed); }

void advanceServiceTick() { serviceTicks.fetch_add(1, std::memory_order_relaxed); }

}  // namespace snd
