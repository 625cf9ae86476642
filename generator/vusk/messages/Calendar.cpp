#include "vusk/messages/Calendar.h"

#include "vusk/messages/MessageTable.h"

#include <cstdio>
#include <string>

namespace mp {
namespace {

// The month's name as the message file gives it. A month outside 1 to 12
// has no key: its number stands in its place, and nothing is looked up.
std::string MonthName(CampaignDate date) {
    static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    const int32_t month = DateMonth(date);
    if (month < 1 || month > 12) return std::to_string(month);
    return Messages.GetVariant(kMonths[month - 1]);
}

}  // namespace

Calendar::Calendar() : CalendarDates{kFirstDate, kFirstDate, kLastDate} {}

const char* Calendar::DateText() const {
    if (Messages.Language() == language::English) return DateTextEnglish();
    static std::string text;
    const std::string month = MonthName(current);
    char head[16], tail[16];
    std::snprintf(head, sizeof head, "%d ", static_cast<int>(DateDay(current)));
    std::snprintf(tail, sizeof tail, " 194%d", static_cast<int>(DateYearDigit(current)));
    text = head + month + tail;
    return text.c_str();
}

const char* Calendar::DateTextEnglish() const {
    static std::string text;
    const std::string month = MonthName(current);
    char tail[32];
    std::snprintf(tail, sizeof tail, " %d,194%d", static_cast<int>(DateDay(current)),
                  static_cast<int>(DateYearDigit(current)));
    text = month + tail;
    return text.c_str();
}

}  // namespace mp
