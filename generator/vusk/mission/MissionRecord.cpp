/*
 * Hands out the first flight slot past a side's count; until CountFlight runs, repeated calls
 * return the same slot.
 */
#include "vusk/mission/MissionRecord.h"

#include "vusk/run/RunExit.h"

namespace mp {

Flight& MissionRecord::NextFlight(int32_t side) {
    const int32_t n = FlightCount(side);
    if (n < 0 || n >= kMaxFlights) {
        StopRun(exitcode::CapacityExceeded, "Maximum %d flights per side allowed\n", kMaxFlights);
    }
    return Flights(side)[n];
}

}  // namespace mp
