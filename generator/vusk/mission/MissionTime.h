// The mission's start hour, cloud type and cloud base, drawn when the
// mission file is written.
//
// The day's missions share the forty quarter hours from 7:00 to 17:00: the
// slot of the day picks its share, two draws pick the hour and the quarter
// within it. The day's weather code and the hour's band pick a distribution
// of cloud types, and a third draw one type from it; a fourth draws the
// cloud base.
#pragma once

#include "vusk/mission/MissionRecord.h"

#include <cstdint>

namespace mp {

// Sets TIME, CloudType and CloudHeight from the conf.dat record's MPD, slot
// and dayWeather (four draws); 1.
int32_t SetMissionTime(MissionRecord& mission);

// The cloud type 0..6 for a weather code (0..18) at an hour: one draw. A
// code outside the table gives 0, with the draw still made.
int32_t PickWeather(int32_t weatherCode, double time);

}  // namespace mp
