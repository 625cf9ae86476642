// IHash: int32 keys to int32 values, open addressing with double hashing.
//
// The table size is a prime of a fixed table (17 up to 1,903,381,357) and
// its load stays between the low and high marks (0.1 and 0.4 of the size).
// Key 0x80000000 marks an empty slot and 0x80000001 a deleted one; neither
// can be stored. Nothing removes keys.
#pragma once

#include "foundation/containers/Array.h"

#include <cstdint>

class IHash {
public:
    static constexpr int32_t kEmpty = INT32_MIN;
    static constexpr int32_t kDeleted = INT32_MIN + 1;

    int32_t lowMark = 0;
    int32_t highMark = 0;
    int32_t count = 0;    // live keys
    int32_t deleted = 0;  // slots marked deleted
    Array<int32_t> keys;
    Array<int32_t> values;

    IHash() { SetSize(3); }

    // Empties the table and sizes it for n keys.
    void SetSize(int n);
    int Size() const { return keys.count; }

    // The table's prime for n: 17 up to 17, else the smallest not below n.
    static int PrimeSize(int n);

    // The value stored for key, or null.
    int32_t* Find(int32_t key);
    const int32_t* Find(int32_t key) const;

    // The slot where key is (kind 1) or would go: the first deleted slot
    // passed on the way (kind -1), else the empty slot that ended the search
    // (kind 0).
    int Probe(int32_t key, int& kind) const;

    // Stores value for key (replacing an old value); may rehash.
    void Set(int32_t key, int32_t value);
    // The value slot of key, inserting it with value 0 when absent (found 0);
    // may rehash. The pointer is good until the next insertion.
    int32_t* FindOrInsert(int32_t key, int& found);

    // Rebuilds the table for the current count.
    void Rehash();

private:
    // Writes key into a free slot found by Probe and counts it.
    void Take(int slot, int kind, int32_t key);
    void Resize(int size);
};
