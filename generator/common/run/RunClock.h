// The clock readings of a generator run: the tick count that seeds the run's
// random sequence, and the machine's date and time.
//
// A run can be made reproducible from its environment:
//   UX7_GEN_SEED=<n>   every seeding of the run uses n (0 to 4294967295)
//                      instead of the tick count;
//   UX7_GEN_TIME=<t>   the machine's clock reads t, given as seconds since
//                      1970-01-01 UTC or as YYYY-MM-DDTHH:MM:SS (UTC).
// Without them the run reads the real clocks. A value that cannot be read is
// reported in the log (once a run) and the real clock is used.
#pragma once

#include <cstdint>

// The seed of the run's random sequence: the tick count (GetTickCount), or
// UX7_GEN_SEED.
uint32_t RunSeed();

// Seeds the run's random sequence (CrtSrand) with RunSeed and returns it.
uint32_t SeedRunRandom();

// A moment of the machine's clock in UTC.
struct UtcTime {
    int32_t year;     // 2004
    int32_t month;    // 1 to 12
    int32_t day;      // 1 to 31
    int32_t hour;     // 0 to 23
    int32_t minute;   // 0 to 59
    int32_t second;   // 0 to 59
    int32_t weekday;  // 0 Sunday to 6 Saturday
};

// Now, in UTC: the system clock, or UX7_GEN_TIME.
UtcTime RunUtcTime();

// The UTC date and time of a count of seconds since 1970-01-01.
UtcTime UtcTimeFromSeconds(int64_t seconds);
