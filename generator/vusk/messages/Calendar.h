// Vusk's campaign calendar and its long date texts.
#pragma once

#include "common/campaign/CampaignDate.h"

namespace mp {

// The dates the campaign files may hold: from 65 to 6 August 1945.
constexpr CampaignDate kFirstDate = 65;
constexpr CampaignDate kLastDate = 50806;

struct Calendar : CalendarDates {
    // Start and current kFirstDate, end kLastDate.
    Calendar();

    // The current day as a long date in the message table's language, the
    // month's name looked up (GetVariant) under its English name, "June":
    // English "June 22,1941", any other language "22 <June> 1941". One
    // lookup, so one random draw when the month's key exists. The text lives
    // until the next call.
    const char* DateText() const;
    const char* DateTextEnglish() const;
};

}  // namespace mp
