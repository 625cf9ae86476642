// The start of the run's random sequence.
#pragma once

#include <cstdint>

// Seeds the run's random sequence from the tick count (or UX7_GEN_SEED, see
// common/run/RunClock.h) and logs "seed: %ld". The seed is logged as the 32-bit
// signed value the target prints, so a tick count above 2^31 reads negative
// on every system. Returns the seed.
uint32_t SeedAndLogRun();
