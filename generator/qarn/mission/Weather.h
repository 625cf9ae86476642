// The time of day, weather class and cloud base of a generated mission.
//
// The mission writers call RandomizeWeather right after the map line (which
// settles the record's winter flag) and, in the Pacific, SetMissionTime after
// it. Both change only the record's time, cloudType and cloudHeight, and draw
// from the run's random sequence in a fixed order, so a seeded run repeats its
// weather.
#pragma once

#include <cstdint>

struct MissionRecord;

// Weather classes and the words the writers give them.
namespace CloudClass {
enum : int32_t { Clear = 0, Good = 1, Hazy = 2, Poor = 3, Blind = 4, Rain = 5, Thunderstorm = 6 };
}
constexpr int32_t kCloudClasses = 7;

// Time of day (summer 5:00 to 16:45, winter 7:00 to 14:45, night 0:00 to
// 4:45; the ice-road and D-Day objectives keep their own hours), a weather
// class from the map's table of 40 entries, and a cloud base of 500 to
// 1,500 m. NoBadWeather holds the class at Poor; Hawaii is always clear.
void RandomizeWeather(MissionRecord& mission);

// Pacific: spreads the day's missions over the daylight hours by SortieOfDay
// and SortiesPerDay, logs the choice, and holds the class at Hazy. Returns 1.
int32_t SetMissionTime(MissionRecord& mission);
