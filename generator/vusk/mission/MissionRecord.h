// The mission of one generate run while it is built: both armies' flights,
// the moving groups ("chiefs") and stationary units taken from the world
// model, the map, and the start hour and weather the mission file writer
// draws.
//
// One record per run, on the heap: the mission builder creates it, fills it
// through the target choice and the flight builders, the mission file and
// the briefings are written from it, and the builder frees it. The lists
// hold fixed capacities; the builders' appends stop the run beyond them. The
// chiefs and statics are SlotLists: every entry reads as constructed, but
// storage is built only for the entries written.
#pragma once

#include "vusk/mission/Flight.h"
#include "vusk/world/WarDB.h"
#include "vusk/world/WorldRecords.h"

#include <cstdint>

namespace mp {

struct MissionRecord {
    static constexpr int kMaxFlights = 20;  // per side
    static constexpr int kMaxChiefs = WarDB::kMaxGroups;
    // As many as the debriefing reads back from the mission file (the world
    // model holds more: its templates' 30,000 and the airfield dressing).
    static constexpr int kMaxStatics = WarDB::kMaxTemplateStatics;

    const char* weatherWord = nullptr;  // set by the briefing writer from CloudType
    int32_t winter = 0;                 // a winter map file
    char map[80] = {};                  // the templates' MAP value
    double TIME = 12.0;                 // hour of day of the start
    int32_t CloudType = 1;              // 0 to 6
    double CloudHeight = 1000.0;        // metres
    Flight redFlights[kMaxFlights];
    Flight blueFlights[kMaxFlights];
    int32_t redFlightCount = 0;
    int32_t blueFlightCount = 0;
    GroupList<kMaxChiefs> chiefs;
    int32_t chiefCount = 0;
    ObjectList<kMaxStatics> statics;
    int32_t staticCount = 0;

    MissionRecord() = default;
    MissionRecord(const MissionRecord&) = delete;
    MissionRecord& operator=(const MissionRecord&) = delete;

    // The flights of side 1 (Red) or of any other side (Blue).
    Flight* Flights(int32_t side) { return side == 1 ? redFlights : blueFlights; }
    const Flight* Flights(int32_t side) const { return side == 1 ? redFlights : blueFlights; }
    int32_t& FlightCount(int32_t side) { return side == 1 ? redFlightCount : blueFlightCount; }
    int32_t FlightCount(int32_t side) const { return side == 1 ? redFlightCount : blueFlightCount; }

    // The side's next flight, counted in once the builder has filled it
    // (CountFlight). A side with all its flights in use stops the run
    // ("Maximum 20 flights per side allowed", code -8).
    Flight& NextFlight(int32_t side);
    void CountFlight(int32_t side) { ++FlightCount(side); }
};

}  // namespace mp
