#include "qarn/run/RunSeed.h"

#include "common/run/RunClock.h"
#include "common/run/RunLog.h"

uint32_t SeedAndLogRun() {
    uint32_t seed = SeedRunRandom();
    LogFormat("seed: %ld\n", static_cast<long>(static_cast<int32_t>(seed)));
    return seed;
}
