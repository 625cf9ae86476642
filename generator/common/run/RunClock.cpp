/*
 * Supplies a run's random seed and its UTC time. An environment setting wins when it parses; a bad
 * one is logged, and the tick count or the system clock serves instead. Dates and day counts are
 * converted both ways with years that begin in March, which puts the leap day at the end of a
 * year.
 */
#include "common/run/RunClock.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"
#include "platform/Win32.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

const char kSeedVariable[] = "UX7_GEN_SEED";
const char kTimeVariable[] = "UX7_GEN_TIME";

// Decimal digits only, within [0, limit].
bool ReadNumber(const char* text, uint64_t limit, uint64_t& value) {
    if (!text || !*text) return false;
    value = 0;
    for (const char* p = text; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Checked after each digit, so with the limits used here the next multiplication by 10
        // cannot overflow.
        if (value > limit) return false;
    }
    return true;
}

// Once a run, however often the run reads the setting.
void ReportBadValue(const char* variable, const char* value) {
    LogOnce(std::string("Ignored ") + variable + "=" + value + ": not a valid value\n");
}

// Days since 1970-01-01 of a Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February belong to the year before, as its last two months.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, counted from March: for May, (153 * 2 + 2) / 5 = 61, the 31 of March
    // and 30 of April.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YYYY-MM-DDTHH:MM:SS (a blank may stand for the T).
bool ReadIsoTime(const char* text, int64_t& seconds) {
    int y, mo, d, h, mi, s;
    char sep;
    int used = 0;
    // %n is not counted in the result, so 7 means every field was read; the position it stores
    // lets the next test refuse trailing text.
    if (std::sscanf(text, "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &used) != 7) return false;
    if (text[used] != '\0' || (sep != 'T' && sep != ' ')) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) {
        return false;
    }
    if (d > kDays[mo - 1] + (mo == 2 && IsLeap(y) ? 1 : 0)) return false;
    seconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

}  // namespace

uint32_t RunSeed() {
    if (const char* fixed = std::getenv(kSeedVariable)) {
        uint64_t value;
        if (ReadNumber(fixed, 0xffffffffu, value)) return static_cast<uint32_t>(value);
        ReportBadValue(kSeedVariable, fixed);
    }
    return GetTickCount();
}

uint32_t SeedRunRandom() {
    uint32_t seed = RunSeed();
    // The seed is fetched once and handed back, since another RunSeed call could meet a later tick
    // count.
    CrtSrand(seed);
    return seed;
}

UtcTime UtcTimeFromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates towards zero, so a time before 1970 needs a step back: -1 becomes day -1
    // with 86399 seconds, 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from the day count.
    const int64_t z = days + 719468;
    // The shift makes the truncating division round down for a negative day count.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 10 and 11 become January and February, and the next line gives them
    // back their calendar year.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    UtcTime t;
    t.year = static_cast<int32_t>(y);
    t.month = static_cast<int32_t>(m);
    t.day = static_cast<int32_t>(d);
    t.hour = static_cast<int32_t>(rest / 3600);
    t.minute = static_cast<int32_t>(rest / 60 % 60);
    t.second = static_cast<int32_t>(rest % 60);
    int64_t weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
    // Sunday is 0. A remainder can be negative before 1970: day -5 gives -1, which becomes 6, a
    // Saturday.
    t.weekday = static_cast<int32_t>(weekday < 0 ? weekday + 7 : weekday);
    return t;
}

UtcTime RunUtcTime() {
    if (const char* fixed = std::getenv(kTimeVariable)) {
        uint64_t value;
        int64_t seconds;
        // Plain digits are taken as seconds since 1970, so 86400 is 2 January 1970; other text is
        // then tried as a date.
        if (ReadNumber(fixed, 0x7fffffffffffull, value)) return UtcTimeFromSeconds(static_cast<int64_t>(value));
        if (ReadIsoTime(fixed, seconds)) return UtcTimeFromSeconds(seconds);
        ReportBadValue(kTimeVariable, fixed);
    }
    return UtcTimeFromSeconds(static_cast<int64_t>(std::time(nullptr)));
}
