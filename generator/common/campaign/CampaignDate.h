// Campaign dates: a day as one int, (year - 1940) * 10000 + month * 100 + day.
// 10622 is 22 June 1941, 50814 is 14 August 1945. Dates compare as plain ints;
// texts write the year as "194" and the year digit.
#pragma once

#include <cstdint>

using CampaignDate = int32_t;

inline int32_t DateYearDigit(CampaignDate date) { return date / 10000; }
inline int32_t DateMonth(CampaignDate date) { return date % 10000 / 100; }
inline int32_t DateDay(CampaignDate date) { return date % 100; }
// The month of a date as one number: 106 for June 1941.
inline int32_t DateMonthKey(CampaignDate date) { return date / 100; }

// The three dates of a campaign calendar, in this order. Each generator's
// calendar starts from its own values and adds its date texts.
struct CalendarDates {
    CampaignDate start;
    CampaignDate current;
    CampaignDate end;

    // Makes the date the current day; nothing else changes and the date is
    // not checked.
    void SetDate(CampaignDate date) { current = date; }
};
