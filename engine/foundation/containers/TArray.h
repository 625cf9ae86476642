// TArray<T>: storage with a capacity and a count that its users fill with
// their own growth rules. It may also point at storage that it does not own
// (a part of another array); it never frees such storage.
#pragma once

#include "foundation/containers/ElementStorage.h"
#include "foundation/host/ErrorReport.h"

#include <cstdint>

template <class T>
class TArray {
public:
    T* data = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t ownsData = 0;

    TArray() = default;
    explicit TArray(int n) { Reset(n); }
    virtual ~TArray() { Clear(); }
    TArray(const TArray&) = delete;
    TArray& operator=(const TArray&) = delete;

    // Frees owned storage and empties the array; n > 0 gives n new slots.
    void Reset(int n) {
        Clear();
        if (n > 0) {
            data = Allocate(n);
            capacity = n;
            ownsData = 1;
            allocated_ = n;
        }
    }

    void Clear() {
        if (ownsData) storage::FreeBlock(data, allocated_);
        data = nullptr;
        capacity = 0;
        count = 0;
        ownsData = 0;
        allocated_ = 0;
    }

    // Changes the capacity. Owned storage is reallocated and keeps its first
    // min(capacity, n) slots, all of them, not only the counted ones. An array
    // without storage, or one that would grow past storage it does not own,
    // gets owned storage of n slots (keeping what it pointed at).
    void Resize(int n) {
        const bool hasData = data != nullptr && capacity > 0;
        const bool reallocate = n > 0 && n != capacity && ((ownsData && hasData) || !hasData || n > capacity);
        if (!reallocate) {
            capacity = n;
            return;
        }
        T* block = Allocate(n);
        if (hasData) {
            int kept = capacity < n ? capacity : n;
            if (ownsData && kept > allocated_) kept = allocated_;
            storage::MoveElements(data, block, kept);
        }
        if (ownsData) storage::FreeBlock(data, allocated_);
        data = block;
        capacity = n;
        ownsData = 1;
        allocated_ = n;
    }

    // Takes a block of n slots made by storage::NewBlock<T> as owned,
    // count 0; owned storage held before is freed first.
    void Adopt(T* block, int n) {
        Clear();
        data = block;
        capacity = n;
        ownsData = 1;
        allocated_ = n;
    }

    // The next slot, counted: a full array grows to capacity x 3/2 + 2 first
    // (through Resize, so an array without storage of its own gets some).
    T* AddOne() {
        if (count >= capacity) Resize(capacity * 3 / 2 + 2);
        return &data[count++];
    }

    // Every slot of the capacity, not only the counted ones.
    void Fill(const T& value) {
        for (int i = 0; i < capacity; ++i) data[i] = value;
    }

    // Forgets the elements, keeping the storage.
    void ResetCount() { count = 0; }

    T& operator[](int index) { return data[index]; }
    const T& operator[](int index) const { return data[index]; }

private:
    static T* Allocate(int n) {
        T* block = storage::NewBlock<T>(n);
        if (!block) ErrNoMemory("TArray[%i]", n);
        return block;
    }

    // Slots constructed in the owned block (what Clear destroys), whatever
    // the users have done to capacity.
    int32_t allocated_ = 0;
};
