/*
 * Draws the run's seed, logs it in signed form and returns it unsigned.
 */
#include "qarn/run/RunSeed.h"

#include "common/run/RunClock.h"
#include "common/run/RunLog.h"

#include <string>

uint32_t SeedAndLogRun() {
    uint32_t seed = SeedRunRandom();
    // A seed of 4294967295 is logged as "seed: -1".
    LogSeedLine(("seed: " + std::to_string(static_cast<long>(static_cast<int32_t>(seed))) + "\n").c_str());
    return seed;
}
