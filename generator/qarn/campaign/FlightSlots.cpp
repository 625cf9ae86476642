/*
 * Hands out the mission's flight slots in order and fills their fixed text fields. Input that does
 * not fit is logged and ends in FatalError instead of being cut short.
 */
#include "qarn/campaign/FlightSlots.h"

#include "qarn/campaign/Flight.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutTable.h"

#include "common/run/RunLog.h"

#include <cstdio>
#include <cstring>

Flight& NextFlight(MissionRecord& mission, int32_t& index) {
    if (mission.flightCount >= MissionRecord::kMaxFlights) {
        LogFormat("Maximum %d flights allowed\n", MissionRecord::kMaxFlights);
        FatalError();
    }
    // The old count becomes the index: with 3 flights in use the new one gets index 3 and the
    // count becomes 4.
    index = mission.flightCount++;
    Flight& flight = mission.flights[index];
    // The slot is reset to a new Flight, so nothing from earlier use remains.
    flight = Flight();
    return flight;
}

void NameFlight(Flight& flight, const char* wing) {
    if (!wing) {
        LogFormat("No wing name left for a flight of %s\n", flight.Plane->plane);
        FatalError();
    }
    // The terminator needs a byte, so the 32-byte field takes names of up to 31 characters.
    if (std::strlen(wing) >= sizeof flight.Name) {
        LogFormat("Wing name too long: %s\n", wing);
        FatalError();
    }
    std::snprintf(flight.Name, sizeof flight.Name, "%s", wing);
}

void SetWayTarget(Flight& flight, const char* target) {
    if (std::strlen(target) >= sizeof flight.wayTarget) {
        LogFormat("Target text too long: %s\n", target);
        FatalError();
    }
    std::snprintf(flight.wayTarget, sizeof flight.wayTarget, "%s", target);
}
