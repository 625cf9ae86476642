// Filling the flights of the mission being built: the next slot, the wing
// name and the objective waypoint's object, each checked against its field.
#pragma once

#include <cstdint>

struct Flight;
struct MissionRecord;

// The next flight of the mission, as a new Flight; its index through 'index'.
// A full mission stops the run ("Maximum 40 flights allowed").
Flight& NextFlight(MissionRecord& mission, int32_t& index);
// The wing name given; none, or one longer than the field, stops the run.
void NameFlight(Flight& flight, const char* wing);
// The objective waypoint's object; a text longer than the field stops the
// run.
void SetWayTarget(Flight& flight, const char* target);
