/*
 * Gathers what the Pacific report says about times and aircraft types. The constructor marks the
 * four times as unrecorded; SetTakeOff and Record then fill them, dropping values outside the day.
 * SetOwnType names own entry 0, and CountCrew then sorts each crew line into that entry or,
 * through CountType, into the own or enemy list.
 */
#include "qarn/turn/AfterAction.h"

#include <cstring>

namespace {

bool InDay(int32_t hours, int32_t minutes) { return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59; }

bool IsNone(const char* name) { return std::strcmp(name ? name : "", "None") == 0; }

}  // namespace

AfterActionRecord::AfterActionRecord() {
    for (MissionEventTime& time : times) time = MissionEventTime{-1, 0, 0};
}

// 750 minutes give 12:30, while 1440 give hour 24 and leave the time unrecorded. A negative start
// fails on its hours or its remainder.
void AfterActionRecord::SetTakeOff(int32_t minutes) {
    const int32_t hours = minutes / 60;
    const int32_t rest = minutes % 60;
    if (InDay(hours, rest)) times[TakeOff] = MissionEventTime{hours, rest, 0};
}

bool AfterActionRecord::Recorded(int time) const {
    const MissionEventTime& t = times[time];
    return InDay(t.hour, t.minute) && t.unused >= 1 && t.unused <= 59;
}

// The first recorded time stays: once Recorded holds, later lines for the same event are dropped.
void AfterActionRecord::Record(int time, int32_t hours, int32_t minutes, int32_t seconds) {
    if (Recorded(time) || !InDay(hours, minutes) || seconds < 0 || seconds > 59) return;
    times[time] = MissionEventTime{hours, minutes, seconds};
}

void AfterActionRecord::SetOwnType(const char* planeKey) {
    own[0].name = planeKey ? planeKey : "";
    if (ownCount == 0) ownCount = 1;
}

void AfterActionRecord::CountType(bool ownSide, const char* planeKey) {
    const std::string key = planeKey ? planeKey : "";
    AircraftType* list = ownSide ? own : enemy;
    int32_t& count = ownSide ? ownCount : enemyCount;
    // The search skips own entry 0, so an unnamed aircraft of the player's type gets an entry of
    // its own.
    for (int32_t i = ownSide ? 1 : 0; i < count; ++i) {
        if (list[i].name == key) {
            ++list[i].count;
            return;
        }
    }
    if (count >= kMaxTypes) return;
    // The own list's entry 0 is the player's, so its others start at 1.
    if (ownSide && count == 0) count = 1;
    list[count].name = key;
    list[count].count = 1;
    ++count;
}

void AfterActionRecord::CountCrew(int32_t index, int32_t side, int32_t playerSide, const char* firstName,
                                  const char* lastName, const char* planeKey, int32_t crewMark) {
    if (!IsNone(firstName) || !IsNone(lastName)) {
        ++own[0].count;
        return;
    }
    const bool ownSide = side == playerSide;
    if (ownSide && index >= crewMark) return;
    CountType(ownSide, planeKey);
}
