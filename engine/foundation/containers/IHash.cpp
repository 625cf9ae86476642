/*
 * Keeps int32 pairs in two parallel arrays, a key and its value sharing a slot. Lookups and
 * insertions go through Probe, which finds the key's slot or the place it would take. An insertion
 * writes the value, then Take stores and counts the key; once the load passes highMark, Rehash
 * moves the live pairs into a table sized for their number.
 */
#include "foundation/containers/IHash.h"

#include <cstdlib>

namespace {

// Ascending primes: 17, then each the smallest prime not below 1.2 times
// the one before (truncated).
const int32_t kPrimes[100] = {
    17, 23, 29, 37, 47, 59, 71, 89, 107, 131,
    157, 191, 229, 277, 337, 409, 491, 593, 719, 863,
    1039, 1249, 1499, 1801, 2161, 2593, 3119, 3761, 4513, 5417,
    6521, 7829, 9397, 11279, 13537, 16249, 19501, 23417, 28109, 33739,
    40487, 48589, 58309, 69991, 84011, 100823, 120997, 145207, 174257, 209123,
    250949, 301141, 361373, 433651, 520381, 624467, 749383, 899263, 1079123, 1294957,
    1553971, 1864769, 2237743, 2685301, 3222379, 3866857, 4640231, 5568287, 6681947, 8018347,
    9622021, 11546449, 13855747, 16626941, 19952329, 23942797, 28731359, 34477637, 41373173, 49647809,
    59577379, 71492873, 85791451, 102949741, 123539747, 148247713, 177897311, 213476789, 256172149, 307406587,
    368887919, 442665511, 531198691, 637438433, 764926171, 917911471, 1101493807, 1321792573, 1586151131, 1903381357,
};

// The size for n keys: PrimeSize of n / 0.25 + 0.5, truncated.
int SizeFor(int n) {
    double wanted = n / 0.25 + 0.5;
    // The cap keeps the cast in range and is still above the last prime, so PrimeSize reports it.
    if (wanted > INT32_MAX) wanted = INT32_MAX;
    return IHash::PrimeSize(static_cast<int>(wanted));
}

// With a low mark of 0, the smallest table passes the check in Rehash even with few or no keys.
int32_t LowMarkOf(int size) { return size == 17 ? 0 : static_cast<int32_t>(0.1 * size + 0.5); }
int32_t HighMarkOf(int size) { return static_cast<int32_t>(0.4 * size + 0.5); }

}  // namespace

int IHash::PrimeSize(int n) {
    if (n <= 17) return 17;
    if (n > kPrimes[99]) ErrGeneral("IHash: too big size (%i)", n);
    int lo = 0, hi = 99;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (kPrimes[mid] < n)
            lo = mid + 1;
        else
            hi = mid;
    }
    return kPrimes[lo];
}

void IHash::Resize(int size) {
    if (keys.count != size || !keys.data || !values.data) {
        // Built aside, so that a failed allocation leaves the table as it was.
        Array<int32_t> newKeys;
        Array<int32_t> newValues;
        newKeys.SetSize(size);
        newValues.SetSize(size);
        keys.Swap(newKeys);
        values.Swap(newValues);
    }
    // New arrays are zero-filled and 0 is a valid key, so the slots need the empty mark. Old
    // values may stay: an insertion overwrites them.
    for (int i = 0; i < size; ++i) keys.data[i] = kEmpty;
    count = 0;
    deleted = 0;
    lowMark = LowMarkOf(size);
    highMark = HighMarkOf(size);
}

void IHash::SetSize(int n) { Resize(SizeFor(n)); }

int IHash::Probe(int32_t key, int& kind) const {
    const int32_t size = keys.count;
    int slot = std::abs((key ^ 0x4000000) % size);
    int firstDeleted = -1;
    int step = 0;
    for (;;) {
        const int32_t here = keys.data[slot];
        if (here == key) {
            kind = 1;
            return slot;
        }
        if (here == kEmpty) break;
        if (here == kDeleted && firstDeleted < 0) firstDeleted = slot;
        // A step in 1 .. size - 1 with a prime size reaches every slot before repeating, and
        // highMark leaves empty slots to end the search. With 17 slots, key 5 tries 9, then by
        // steps of 6, 15 and 4.
        if (step == 0) step = std::abs(key % (size - 1)) + 1;
        // Near the largest sizes slot + step exceeds int32, hence the 64-bit sum.
        slot = static_cast<int>((static_cast<int64_t>(slot) + step) % size);
    }
    if (firstDeleted >= 0) {
        kind = -1;
        return firstDeleted;
    }
    kind = 0;
    return slot;
}

int32_t* IHash::Find(int32_t key) {
    int kind;
    int slot = Probe(key, kind);
    return kind == 1 ? values.data + slot : nullptr;
}

const int32_t* IHash::Find(int32_t key) const { return const_cast<IHash*>(this)->Find(key); }

void IHash::Take(int slot, int kind, int32_t key) {
    keys.data[slot] = key;
    ++count;
    // With 17 slots and none deleted, highMark is 7, so the eighth key brings a rebuild with 37
    // slots.
    if (kind == -1) {
        --deleted;
    } else if (count + deleted > highMark) {
        Rehash();
    }
}

void IHash::Set(int32_t key, int32_t value) {
    int kind;
    int slot = Probe(key, kind);
    // Written before Take, whose rehash would make this slot number stale.
    values.data[slot] = value;
    if (kind != 1) Take(slot, kind, key);
}

int32_t* IHash::FindOrInsert(int32_t key, int& found) {
    int kind;
    int slot = Probe(key, kind);
    found = kind == 1;
    if (found) return values.data + slot;
    values.data[slot] = 0;
    Take(slot, kind, key);
    // Take may have moved the pair, so it is looked up again.
    return Find(key);
}

void IHash::Rehash() {
    const int oldCount = count;
    Array<int32_t> oldKeys;
    Array<int32_t> oldValues;
    const int32_t oldLow = lowMark, oldHigh = highMark, oldDeleted = deleted;
    // The swap leaves the members without storage, so Resize allocates and cannot wipe the old
    // keys.
    oldKeys.Swap(keys);
    oldValues.Swap(values);
    try {
        Resize(SizeFor(oldCount));
    } catch (...) {
        // Restores the old table, including a key that Take has just stored.
        keys.Swap(oldKeys);
        values.Swap(oldValues);
        lowMark = oldLow;
        highMark = oldHigh;
        count = oldCount;
        deleted = oldDeleted;
        throw;
    }
    for (int i = 0; i < oldKeys.count; ++i) {
        const int32_t key = oldKeys.data[i];
        if (key == kEmpty || key == kDeleted) continue;
        int kind;
        int slot = Probe(key, kind);
        keys.data[slot] = key;
        values.data[slot] = oldValues.data[i];
        ++count;
    }
    if (count + deleted > highMark)
        ErrGeneral("IHash: rehash hi (%i+%i > %i). N is %i, old cnt is %i", count, deleted, highMark, keys.count, oldCount);
    if (count < lowMark) ErrGeneral("IHash: rehash lo");
}
