// In-place sorting of key/value records and binary search by key.
#pragma once

#include <cstdint>

struct IntKeyPair {
    int32_t key;
    int32_t value;
};

struct FloatKeyPair {
    float key;
    int32_t value;  // an index into the caller's records
};

// Ascending by key; a quicksort with the median of three as pivot and the
// records equal to the pivot gathered beside it. Not stable: the order of
// equal keys is the sort's own.
void SortIntKeyPairs(IntKeyPair* pairs, int n);
// Records whose key is not a finite number (NaN, an infinity) come first, in
// an order of their own; the finite keys follow, ordered exactly as the same
// records without those would be.
void SortFloatKeyPairs(FloatKeyPair* pairs, int n);

// The record with 'key' among n records sorted ascending, or null.
IntKeyPair* BSearchIntKey(int32_t key, IntKeyPair* records, int n);
const IntKeyPair* BSearchIntKey(int32_t key, const IntKeyPair* records, int n);
