/*
 * Picks a mission's hour and clouds by chance, then lets fixed cases overrule the draw.
 * RandomizeWeather sets all three fields, taking the cloud class from a 40-entry table chosen by
 * map and winter flag. SetMissionTime then replaces the time and lowers the class already stored,
 * so it has to run second. Both use CrtRand, so adding, dropping or reordering a draw changes the
 * results of a seeded run.
 */
#include "qarn/mission/Weather.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <array>
#include <cstring>

namespace {

constexpr int32_t kTableSize = 40;
using WeatherTable = std::array<int32_t, kTableSize>;

// A table listing each class in ascending order as often as its count says.
WeatherTable Spread(const int32_t (&counts)[kCloudClasses]) {
    // Entries not covered by the counts stay 0, the clear class; counts beyond 40 are cut off.
    // Each list below adds up to exactly 40, so one count is a 2.5% chance.
    WeatherTable table{};
    int32_t at = 0;
    for (int32_t cloudClass = 0; cloudClass < kCloudClasses; ++cloudClass) {
        for (int32_t n = 0; n < counts[cloudClass] && at < kTableSize; ++n) table[at++] = cloudClass;
    }
    return table;
}

const WeatherTable kSummer = Spread({12, 15, 8, 2, 1, 1, 1});
const WeatherTable kCrimea = Spread({12, 16, 8, 1, 1, 1, 1});  // Crimea and Kuban, any season
const WeatherTable kWinter = Spread({12, 15, 8, 2, 1, 2, 0});
const WeatherTable kCentralWinter = Spread({12, 14, 8, 2, 2, 2, 0});  // Moscow, Berlin, Smolensk
const WeatherTable kCentralSummer = Spread({12, 14, 8, 2, 2, 1, 1});

// Matches a case-sensitive part of the map name, not the whole name.
bool MapIs(const MissionRecord& mission, const char* name) { return std::strstr(mission.mapName, name) != nullptr; }

const WeatherTable& TableFor(const MissionRecord& mission) {
    if (MapIs(mission, "Moscow") || MapIs(mission, "Berlin") || MapIs(mission, "Smolensk")) {
        return mission.winter == 1 ? kCentralWinter : kCentralSummer;
    }
    if (MapIs(mission, "Crimea") || MapIs(mission, "Kuban")) return kCrimea;
    return mission.winter == 1 ? kWinter : kSummer;
}

// The objectives with hours of their own.
constexpr int32_t kDDayEve = 79;     // oUsDDayPara
constexpr int32_t kDDay = 80;        // oUsDDay
constexpr int32_t kIceRoadDe = 87;   // oDeIceRoad
constexpr int32_t kIceRoadRu = 88;   // oRuIceRoad
constexpr int32_t kPearlHarborAttack = 262;
constexpr int32_t kPearlHarborBombing = 263;
constexpr int32_t kPearlHarborScramble = 264;

}  // namespace

void RandomizeWeather(MissionRecord& mission) {
    // Winter starts two hours later and draws from 8 hours instead of 12: 5 + 2 + 7 + 0.75 gives
    // 14.75 at the latest.
    const int32_t w = mission.winter == 1 ? 2 : 0;
    if (!mission.night) {
        const int32_t h = CrtRand() % (12 - 2 * w);
        const int32_t q = CrtRand() % 4;
        mission.time = 5 + w + h + 0.25 * q;
    } else {
        const int32_t q = CrtRand() % 4;
        const int32_t h = CrtRand() % 5;
        mission.time = h + 0.25 * q;
    }
    if (mission.opCode == kIceRoadDe || mission.opCode == kIceRoadRu) mission.time = 6 + 0.25 * (CrtRand() % 8);
    if (mission.opCode == kDDayEve) mission.time = 21.0;
    if (mission.opCode == kDDay) mission.time = 8.0;

    mission.cloudType = TableFor(mission)[CrtRand() % kTableSize];
    if (Settings.NoBadWeather && mission.cloudType > CloudClass::Poor) mission.cloudType = CloudClass::Poor;
    // Drawn even when an override below replaces it, so those missions use up as many random
    // numbers as others.
    mission.cloudHeight = 100.0 * (5 + CrtRand() % 11);
    if (mission.opCode == kDDayEve) {
        mission.cloudHeight = 1500.0;
        mission.cloudType = CloudClass::Poor;
    }
    if (MapIs(mission, "Hawaii")) {
        mission.cloudHeight = 1500.0;
        mission.cloudType = CloudClass::Clear;
    }
}

int32_t SetMissionTime(MissionRecord& mission) {
    // A day has at least one mission: no division by a count of 0.
    const int32_t perDay = SortiesPerDay < 1 ? 1 : SortiesPerDay;
    // Multiplying before dividing keeps the slots spread out. With SortieOfDay 1 and three
    // missions a day, 7 + 10 / 3 gives 10 and the interval is 3, so the time falls between 10:00
    // and 12:45.
    const int32_t mintime = 7 + SortieOfDay * 10 / perDay;
    int32_t interval = 10 / perDay;
    // More than ten missions a day makes the quotient 0, and the remainder below would divide by
    // zero.
    if (interval == 0) interval = 1;
    const int32_t hours = CrtRand() % interval;
    mission.time = mintime + hours + 0.25 * (CrtRand() % 4);
    LogFormat("flown:%d (%d) mintime:%d interval: %d thetime; %lf\n", static_cast<int>(SortieOfDay),
              static_cast<int>(SortiesPerDay), static_cast<int>(mintime), static_cast<int>(interval), mission.time);
    // Set after the log line, which therefore shows the drawn time for these objectives.
    if (mission.opCode == kPearlHarborScramble) mission.time = 8.0;
    if (mission.opCode == kPearlHarborAttack || mission.opCode == kPearlHarborBombing) mission.time = 5.9;
    if (mission.cloudType > CloudClass::Hazy) mission.cloudType = CloudClass::Hazy;
    return 1;
}
