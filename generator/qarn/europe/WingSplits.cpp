/*
 * Turns the number of aircraft an element asks for into the sizes of up to three, six or twelve
 * flights of at most four. Counts up to 12 share one three-flight table; larger ones have sizes
 * just in the six and twelve flight splits. The air intensity setting can lower or raise the
 * total, so the sizes need not add up to the count. Unused slots are 0, and a first slot of 0
 * means nothing to place.
 */
#include "qarn/europe/WingSplits.h"

#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/run/Settings.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int32_t kLow = 0;
constexpr int32_t kHigh = 2;

// Writes the sizes from the first output on.
void Put(int32_t* w, std::initializer_list<int32_t> sizes) { std::copy(sizes.begin(), sizes.end(), w); }

// The three-flight split into w[0..2]; false when the count has no sizes
// (nothing written then).
bool SplitThree(int32_t* w, int32_t n, const LoadoutRecord& plane, SplitRule rule) {
    const bool fighterCode = IsFighterLoadoutCode(plane.code);
    // Decides how a pair shares its six aircraft: 4 and 2 for these fighters, 3 and 3 for other
    // planes.
    const bool fourAndTwo = fighterCode && (plane.side == 2 || plane.serviceFrom > 20101);
    const auto pair = [&] { Put(w, {fourAndTwo ? 4 : 3, fourAndTwo ? 2 : 3, 0}); };

    // Counts without a case here fall through to the plain table, so 5 stays 3 and 2 even at low
    // intensity.
    if (Settings.AirIntensity == kLow) {
        switch (n) {
        case 4: Put(w, {2, 0, 0}); return true;
        case 6: Put(w, {4, 0, 0}); return true;
        case 8:
        case 9:
        case 12: pair(); return true;
        default: break;
        }
    } else if (Settings.AirIntensity == kHigh) {
        switch (n) {
        case 2:
        case 3:
            if (rule == SplitRule::Pacific) Put(w, {4, 0, 0});
            else pair();
            return true;
        case 4: Put(w, {4, 4, 0}); return true;
        case 6:
            if (fighterCode) Put(w, {4, 4, 0});
            else Put(w, {3, 3, 3});
            return true;
        default: break;
        }
    }
    switch (n) {
    case 1:
    case 2:
    case 3:
    case 4: Put(w, {n, 0, 0}); return true;
    case 5: Put(w, {3, 2, 0}); return true;
    case 6: pair(); return true;
    case 7: Put(w, {4, 3, 0}); return true;
    case 8: Put(w, {4, 4, 0}); return true;
    case 9: Put(w, {3, 3, 3}); return true;
    case 12: Put(w, {4, 4, 4}); return true;
    default: return false;
    }
}

// The count that the six-flight table is read with for 13 aircraft or more.
int32_t SixWingCount(int32_t n) {
    // With 26 aircraft the table is read at 13, 26 or 39, which gives 12, 24 and 24 aircraft.
    if (n == 26) return Settings.AirIntensity == kLow ? 13 : (Settings.AirIntensity == kHigh ? 39 : 26);
    return Settings.AirIntensity == kLow ? n / 2 : n;
}

}  // namespace

void SplitIntoWings(int32_t (&w)[3], int32_t n, const LoadoutRecord& plane, SplitRule rule) {
    SplitThree(w, n, plane, rule);
}

void SplitIntoSixWings(int32_t (&w)[6], int32_t n, const LoadoutRecord& plane, SplitRule rule) {
    std::fill(std::begin(w), std::end(w), 0);
    // 10 and 11 have no sizes in the shared table, so for them the array stays all zero.
    if (n <= 12) {
        SplitThree(w, n, plane, rule);
        return;
    }
    const int32_t m = SixWingCount(n);
    // m is at least 6 here, since 13 halved is 6 and becomes 3 and 3.
    if (m <= 7) Put(w, {3, m - 3});
    else if (m == 8) Put(w, {4, 4});
    else if (m <= 11) Put(w, {3, 3, 3});
    else if (m <= 13) Put(w, {4, 4, 4});
    else if (m <= 15) Put(w, {3, 3, 3, 3, 3});
    else if (m == 16) Put(w, {4, 4, 4, 4});
    else if (m <= 19) Put(w, {3, 3, 3, 3, 3, 3});
    else if (m == 20) Put(w, {2, 4, 4, 2, 4, 4});
    else if (m <= 22) Put(w, {4, 4, 4, 4, 4});
    else Put(w, {4, 4, 4, 4, 4, 4});
}

void SplitIntoTwelveWings(int32_t (&w)[12], int32_t n, const LoadoutRecord& plane, SplitRule rule) {
    std::fill(std::begin(w), std::end(w), 0);
    if (n <= 12) {
        SplitThree(w, n, plane, rule);
        return;
    }
    // Built from blocks of 13 aircraft (3, 3, 4, 3): one at low intensity or for 13, two for 14 to
    // 26, three above. So 20 aircraft become 26.
    if (Settings.AirIntensity == kLow || n == 13) Put(w, {3, 3, 4, 3});
    else if (n <= 26) Put(w, {3, 3, 4, 3, 3, 3, 4, 3});
    else Put(w, {3, 3, 4, 3, 3, 3, 4, 3, 3, 3, 4, 3});
}
