/*
 * Finds the pair of keys around a time and checks that a list of times is strictly ascending. Find
 * relies on that order both for its walk and for its divisions, so Check belongs before the first
 * Find, as the animation loader does it.
 */
#include "mesh/anim/Timelist.h"

#include "foundation/host/ErrorReport.h"

int Timelist::Find(int64_t time, int& key, float& fraction) const {
    const int n = times.count;
    fraction = 0.0f;
    key = 0;
    if (n == 0 || time <= times[0]) return 0;
    // Together with the test above this settles a list of one key, so below there are at least two
    // keys and span is positive.
    if (time >= times[n - 1]) {
        key = n - 1;
        return 0;
    }
    // A proportional guess, then a walk to the right key (in 64 bits: the
    // product can pass the int range).
    const int64_t first = times[0], span = int64_t{times[n - 1]} - first;
    // Rounded to the nearest key as if keys were evenly spaced. For times 0, 10, 20, 100 and time
    // 30 the guess is (90 + 50) / 100 = 1; the walk moves on to key 2 and the fraction is 10 / 80
    // = 0.125.
    int64_t guess = ((time - first) * (n - 1) + span / 2) / span;
    if (guess < 0) guess = 0;
    if (guess > n - 1) guess = n - 1;
    int i = static_cast<int>(guess);
    while (i > 0 && time < times[i]) --i;
    while (i + 1 < n && time >= times[i + 1]) ++i;
    key = i;
    if (time == times[i] || i + 1 >= n) return 0;
    fraction = static_cast<float>(time - times[i]) / static_cast<float>(int64_t{times[i + 1]} - times[i]);
    return 1;
}

void Timelist::Check() const {
    // The unit that defines timelists names itself in the messages.
    static const char kUnit[] = "anim";
    const int n = times.count;
    if (n == 0) ErrInternal("Timelist('%s'):check(%s) No data at all", name, kUnit);
    for (int i = 1; i < n; ++i) {
        // Equal times get their own message, apart from decreasing ones.
        if (times[i] == times[i - 1])
            ErrInternal("Timelist('%s'):check(%s) same time detected (frames:%i,%i; time:%i; ntot:%i,nfil:%i)", name,
                        kUnit, i - 1, i, times[i], n, n);
        if (times[i] < times[i - 1])
            ErrInternal(
                "Timelist('%s'):check(%s) decreasing time detected (frames:%i,%i; times:%i,%i; ntot:%i,nfil:%i)",
                name, kUnit, i - 1, i, times[i - 1], times[i], n, n);
    }
}
