#include "vusk/mission/MissionTime.h"

#include "vusk/conf/ServerConf.h"

#include "platform/CrtRand.h"

namespace mp {
namespace {

// Per weather code, the distribution of each band of hours: before 9, 9 to
// 11, 11 to 13, 13 to 16, from 16.
constexpr int32_t kWeatherProfiles[][5] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4},
    {5, 5, 5, 5, 5}, {5, 7, 3, 5, 8}, {1, 2, 3, 4, 7}, {6, 2, 3, 3, 3}, {5, 5, 3, 3, 8},
    {0, 2, 3, 7, 8}, {8, 4, 4, 3, 2}, {4, 4, 4, 8, 4}, {6, 4, 2, 0, 0}, {6, 7, 4, 3, 2},
    {5, 7, 5, 5, 8}, {0, 0, 2, 8, 3}, {0, 2, 3, 4, 8}, {4, 3, 3, 2, 0},
};
constexpr int32_t kWeatherCodes = sizeof kWeatherProfiles / sizeof kWeatherProfiles[0];

// Each distribution as the first draw (0..39) of each cloud type 1 to 6;
// a draw below the first bound gives type 0. Distribution 0 is all type 0.
constexpr int32_t kNever = 40;
constexpr int32_t kTypeStarts[9][6] = {
    {kNever, kNever, kNever, kNever, kNever, kNever},
    {30, 35, kNever, kNever, kNever, kNever},
    {25, 35, kNever, kNever, kNever, kNever},
    {20, 35, kNever, kNever, kNever, kNever},
    {15, 30, kNever, kNever, kNever, kNever},
    {5, 25, 35, kNever, kNever, kNever},
    {0, 25, 35, kNever, kNever, kNever},
    {5, 25, 33, 33, 36, kNever},
    {5, 25, 33, 33, 36, 39},
};

int32_t Band(double time) {
    if (time < 9.0) return 0;
    if (time < 11.0) return 1;
    if (time < 13.0) return 2;
    if (time < 16.0) return 3;
    return 4;
}

}  // namespace

int32_t PickWeather(int32_t weatherCode, double time) {
    const int32_t r = CrtRand() % 40;
    if (weatherCode < 0 || weatherCode >= kWeatherCodes) return 0;
    const int32_t* starts = kTypeStarts[kWeatherProfiles[weatherCode][Band(time)]];
    int32_t type = 0;
    for (int32_t t = 0; t < 6; ++t) {
        if (r >= starts[t]) type = t + 1;
    }
    return type;
}

int32_t SetMissionTime(MissionRecord& mission) {
    // conf.dat refuses fewer than one mission a day.
    const int32_t m = TheConf.MPD > 0 ? TheConf.MPD : 1;
    const int32_t s = TheConf.slot;
    const int32_t b = s * 40 / m + 28;
    int32_t c = 40 / m;
    if (c == 0) c = 1;
    const int32_t quarter = (CrtRand() % c + b) % 4;
    const int32_t hour = (CrtRand() % c + b) / 4;
    mission.TIME = hour + 0.25 * quarter;
    mission.CloudType = PickWeather(TheConf.dayWeather, mission.TIME);
    mission.CloudHeight = 500 + 100 * (CrtRand() % 11);
    return 1;
}

}  // namespace mp
