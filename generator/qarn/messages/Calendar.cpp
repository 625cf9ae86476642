/*
 * Steps the campaign date from day to day and turns dates into briefing text and message
 * placeholders. Dates are plain numbers that order correctly but have gaps at each month's end, so
 * NextDay and DaysBetween first find the month in kMonthEnds and work from its last day. The month
 * names pass through the message table, while the day and year are printed as numbers. The
 * placeholders are filled for the day or times at hand, so they need setting again after the date
 * moves.
 */
#include "qarn/messages/Calendar.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"

#include "common/run/RunLog.h"

#include <cstdio>
#include <string>

// Must stay in order without a gap, because the code takes entry i + 1 as the following month and
// j - i as the distance in months. Index 0 is June 1941 and index 50 is August 1945.
const CampaignDate kMonthEnds[kMonthEndCount] = {
    10630, 10731, 10831, 10930, 11031, 11130, 11231,                                    // 1941
    20131, 20228, 20331, 20430, 20531, 20630, 20731, 20831, 20930, 21031, 21130, 21231,  // 1942
    30131, 30228, 30331, 30430, 30531, 30630, 30731, 30831, 30930, 31031, 31130, 31231,  // 1943
    40131, 40229, 40331, 40430, 40531, 40630, 40731, 40831, 40930, 41031, 41130, 41231,  // 1944
    50131, 50228, 50331, 50430, 50531, 50630, 50731, 50831,                             // 1945
};

namespace {

const char* const kMonthKeys[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// The month's key, or "" for a month number outside 1 to 12.
const char* MonthKey(CampaignDate date) {
    int32_t month = DateMonth(date);
    return month >= 1 && month <= 12 ? kMonthKeys[month - 1] : "";
}

// The month name of a date through the message table: escaped or raw. A
// month without a name gives "" and no lookup.
std::string MonthName(CampaignDate date, bool raw) {
    const char* key = MonthKey(date);
    // An invalid month is caught here, so the message table is not asked for an empty key.
    if (!*key) return std::string();
    return raw ? TheMessages.GetRaw(key) : TheMessages.Get(key);
}

std::string Print(const char* format, int32_t a, const std::string& month, int32_t b) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, month.c_str(), b);
    return text;
}

// "%s %d,194%d"
std::string MonthDayYear(CampaignDate date, const std::string& month) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %d,194%d", month.c_str(), DateDay(date), DateYearDigit(date));
    return text;
}

std::string LongDate(CampaignDate date, bool raw) {
    const std::string month = MonthName(date, raw);
    const int32_t day = DateDay(date);
    const int32_t year = DateYearDigit(date);
    switch (UiLanguage) {
    case LanguageNo::English:
        // Only English changes its order with raw: 22 June 1941 is "June 22,1941" escaped and "22
        // June 1941" raw, given untranslated month names.
        if (!raw) return MonthDayYear(date, month);
        return Print("%d %s 194%d", day, month, year);
    case LanguageNo::German: return Print("%d. %s 194%d", day, month, year);
    case LanguageNo::Czech: return Print("%d.%s 194%d", day, month, year);
    default: return Print("%d %s 194%d", day, month, year);
    }
}

}  // namespace

int MonthIndex(CampaignDate date) {
    const int32_t key = DateMonthKey(date);
    for (int i = 0; i < kMonthEndCount; ++i) {
        if (DateMonthKey(kMonthEnds[i]) == key) return i;
    }
    return kMonthEndCount;
}

Calendar::Calendar() : CalendarDates{kWarStart, kWarStart, kWarEnd} {}

CampaignDate Calendar::NextDay() {
    const int i = MonthIndex(current);
    // This index lies one past the end of kMonthEnds, so the run must stop before the array is
    // read below.
    if (i == kMonthEndCount) {
        LogText("Internal error: day not found");
        FatalError();
    }
    CampaignDate candidate = current + 1;
    // Past the month's last day the date jumps to the first of the next month: 10630 + 1 is 10631,
    // above 10630, and the next end 10731 gives 107 * 100 + 1 = 10701. The same step crosses a
    // year, from 11231 to 20101.
    if (candidate > kMonthEnds[i] && i + 1 < kMonthEndCount) {
        candidate = DateMonthKey(kMonthEnds[i + 1]) * 100 + 1;
    }
    if (candidate < start) {
        LogFormat("War did not start yet: %d\n", candidate);
        FatalError();
    }
    if (candidate > end) {
        // The date's own digits complete the year and run on into month and day: 50815 prints as
        // 19450815.
        LogFormat("War is over: 194%d\n", candidate);
        FatalError();
    }
    // The current day changes only after both limits have been checked.
    current = candidate;
    return current;
}

CampaignDate Calendar::AdvanceDays(int32_t n) {
    for (int32_t i = 0; i < n; ++i) NextDay();
    return current;
}

const char* Calendar::DateText() const {
    // A separate buffer from that of DateTextRaw, so a caller can hold one text of each kind at
    // once.
    static std::string text;
    text = LongDate(current, false);
    return text.c_str();
}

const char* Calendar::DateTextRaw() const {
    static std::string text;
    text = LongDate(current, true);
    return text.c_str();
}

// Uses the escaped month name throughout and the same patterns in every language; the message text
// picks the form it wants by its placeholder.
void Calendar::SetDateMacros() const {
    const int32_t day = DateDay(current);
    const int32_t year = DateYearDigit(current);
    TheMessages.SetMacro("{DATE_D.MY}", Print("%d. %s 194%d", day, MonthName(current, false), year).c_str());
    TheMessages.SetMacro("{DATE_MDY}", MonthDayYear(current, MonthName(current, false)).c_str());
    const std::string dayFirst = Print("%d %s 194%d", day, MonthName(current, false), year);
    TheMessages.SetMacro("{DATE_DMY}", dayFirst.c_str());
    TheMessages.SetMacro("{DATE}", dayFirst.c_str());
    TheMessages.SetMacro("{DATE_DM,Y}", Print("%d %s, 194%d", day, MonthName(current, false), year).c_str());
}

int32_t DaysBetween(CampaignDate from, CampaignDate to) {
    const int i = MonthIndex(from);
    const int j = MonthIndex(to);
    // Within one month the numbers have no gaps, so plain subtraction is right in either
    // direction.
    if (i == j) return to - from;
    if (i == kMonthEndCount) return 0;  // never passed: a date before or after the war
    // The swap makes the earlier date the first one, so its month sets the length used for whole
    // months: 10905 to 10622 gives -73.
    if (j < i) return -DaysBetween(to, from);  // an earlier second date counts back
    const CampaignDate monthEnd = kMonthEnds[i];
    // Days left in the first month plus days into the last. For 10622 to 10905 that is 8 + 5 = 13,
    // and the two whole months between add 30 * 2 = 60, which makes 73.
    int32_t days = (monthEnd - from) + DateDay(to);
    if (j > i + 1) days += DateDay(monthEnd) * (j - i - 1);
    return days;
}

void SetTimeMacros(const MissionEventTime (&times)[4]) {
    // The rows must stay in the order of the record's four times, since one index walks both.
    static const char* const kNames[4][2] = {
        {"{MTIME_TAKEOFF}", "{TIME_TAKEOFF}"},
        {"{MTIME_CONTACT}", "{TIME_CONTACT}"},
        {"{MTIME_TARGET}", "{TIME_TARGET}"},
        {"{MTIME_LANDING}", "{TIME_LANDING}"},
    };
    for (int i = 0; i < 4; ++i) {
        char digits[64];
        char clock[64];
        // "%02.2d%02.2d" and "%2.2d:%02.2d": the 0 flag does nothing beside a
        // precision, which already pads to two digits.
        std::snprintf(digits, sizeof digits, "%2.2d%2.2d", times[i].hour, times[i].minute);
        std::snprintf(clock, sizeof clock, "%2.2d:%2.2d", times[i].hour, times[i].minute);
        TheMessages.SetMacro(kNames[i][0], digits);
        TheMessages.SetMacro(kNames[i][1], clock);
    }
}
