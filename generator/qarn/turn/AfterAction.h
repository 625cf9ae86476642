// The Pacific after-action record: what the report of a debrief run says
// about the mission beside the squadron's own lines. One per run; its four
// times are filled by the flown mission's file (take-off) and the event log
// (contact, over target, return), its two type lists while "status.dat" is
// read.
#pragma once

#include "qarn/messages/Calendar.h"

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <string>

// A type of aircraft and how many of it flew.
struct AircraftType {
    std::string name;  // the plane key
    int32_t count = 0;
};

struct AfterActionRecord {
    static constexpr int kMaxTypes = 20;
    // The times in their order: take-off, first contact, over the target,
    // back; 'unused' holds the seconds.
    enum Time { TakeOff = 0, Contact = 1, Target = 2, Return = 3 };

    CampaignDate date = 0;      // of the flown mission
    std::string objectiveKey;   // the log key of its objective
    MissionEventTime times[4];  // hours -1: not recorded
    int32_t ownCount = 0;
    AircraftType own[kMaxTypes];  // entry 0 the player's type
    int32_t enemyCount = 0;
    AircraftType enemy[kMaxTypes];

    AfterActionRecord();

    // The take-off time from the mission's start in minutes of the day; kept
    // only for hours 0..23 and minutes 0..59.
    void SetTakeOff(int32_t minutes);
    // A time counts as recorded with hours 0..23, minutes 0..59 and seconds
    // 1..59; a line's time fills an unrecorded one when its hours, minutes
    // and seconds lie in 0..23, 0..59 and 0..59.
    bool Recorded(int time) const;
    void Record(int time, int32_t hours, int32_t minutes, int32_t seconds);

    // Own entry 0 names the player's type (the list counts at least it).
    void SetOwnType(const char* planeKey);
    // One more aircraft of the key: among the own types after entry 0 or the
    // enemy types; a new key is appended while the list has room (a 21st
    // type is not counted).
    void CountType(bool ownSide, const char* planeKey);
    // One crew line of "status.dat" as it is read: a named pilot counts for
    // the player's type; an unnamed aircraft for its type, except those of
    // the player's side at or beyond the crew mark (the task force's).
    void CountCrew(int32_t index, int32_t side, int32_t playerSide, const char* firstName, const char* lastName,
                   const char* planeKey, int32_t crewMark);
};
