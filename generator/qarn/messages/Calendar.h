// Qarn's campaign calendar: from 22 June 1941 (10622) to 14 August 1945
// (50814), day by day, with the date texts and placeholders of the briefings.
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>

constexpr CampaignDate kWarStart = 10622;
constexpr CampaignDate kWarEnd = 50814;

// The last day of every month from June 1941 to August 1945, in order.
constexpr int kMonthEndCount = 51;
extern const CampaignDate kMonthEnds[kMonthEndCount];

// The index of the date's month in kMonthEnds; kMonthEndCount when the month
// lies outside the calendar.
int MonthIndex(CampaignDate date);

struct Calendar : CalendarDates {
    Calendar();

    // Advances the current day by one and returns it. A month outside the
    // calendar, a day before the start or after the end stops the run.
    CampaignDate NextDay();
    // NextDay n times (none for n <= 0); returns the current day.
    CampaignDate AdvanceDays(int32_t n);

    // The current day as a long date in the player's language, the month name
    // from the message table, escaped (DateText) or raw (DateTextRaw). Each
    // text lives until the next call of the same.
    const char* DateText() const;
    const char* DateTextRaw() const;
    // Sets "{DATE_D.MY}", "{DATE_MDY}", "{DATE_DMY}", "{DATE}" and
    // "{DATE_DM,Y}" for the current day.
    void SetDateMacros() const;
};

// Days from one date to a later one, counting every whole month between them
// with the length of the first date's month (10622 to 10905 gives 73); the
// same number negative when the second date is the earlier one.
int32_t DaysBetween(CampaignDate from, CampaignDate to);

// One time of a Pacific mission's after-action record: hour, minute and a
// third value that is not used here.
struct MissionEventTime {
    int32_t hour;
    int32_t minute;
    int32_t unused;
};

// Sets "{MTIME_TAKEOFF}" ("0905") and "{TIME_TAKEOFF}" ("09:05"), then the same
// for CONTACT, TARGET and LANDING, from the record's four times in that order.
void SetTimeMacros(const MissionEventTime (&times)[4]);
