#include "platform/CrtRand.h"

#include <atomic>
#include <cstdint>

namespace {
// The run time keeps one state; seeding with 1 is the start-up state.
std::atomic<uint32_t> randState{1};
}  // namespace

extern "C" void CrtSrand(unsigned int seed) {
    randState.store(static_cast<uint32_t>(seed), std::memory_order_relaxed);
}

extern "C" int CrtRand(void) {
    uint32_t next = randState.load(std::memory_order_relaxed) * 214013u + 2531011u;
    randState.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7fffu);
}
