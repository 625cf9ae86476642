// A growable array of plain values (pointers and small records).
#pragma once

#include "base/ArrayStorage.h"
#include "base/BaseObject.h"
#include "base/SoundError.h"

#include <cstdint>
#include <type_traits>

namespace snd {

template <class T>
class FastArray : public BaseObject {
    static_assert(std::is_trivially_copyable<T>::value, "FastArray holds plain values");

public:
    explicit FastArray(uint32_t growth = 16, uint32_t capacity = 0) : growth_(growth) {
        if (capacity) reserveEmpty(capacity);
    }
    FastArray(const FastArray&) = delete;
    FastArray& operator=(const FastArray&) = delete;
    ~FastArray() override { freeArrayStorage(block_, capacity_); }

    // Stores the value in the next slot, growing by the step when full. When
    // growing fails the array is emptied and "Out of memory.\n" raised.
    void append(const T& value) {
        T copy = value;  // the value may live in the block that growing frees
        if (count_ >= capacity_ && !growArrayStorage(block_, capacity_, count_, growth_, sizeof(T))) {
            count_ = 0;
            freeArrayStorage(block_, capacity_);
            raiseStdError(this, kErrOutOfMemory);
        }
        items()[count_++] = copy;
    }

    // "Array index out of range.\n" at or beyond the count.
    T& operator[](uint32_t index) {
        if (index >= count_) raiseStdError(this, kErrIndexOutOfRange);
        return items()[index];
    }
    const T& operator[](uint32_t index) const {
        if (index >= count_) raiseStdError(this, kErrIndexOutOfRange);
        return items()[index];
    }

    // The last element takes the removed one's place.
    void removeSwapLast(uint32_t index) {
        if (index >= count_) raiseStdError(this, kErrIndexOutOfRange);
        items()[index] = items()[count_ - 1];
        --count_;
    }

    // Empty, keeping the storage.
    void clear() { count_ = 0; }

    // Empty, with fresh storage for 'capacity' elements.
    void reserveEmpty(uint32_t capacity) {
        count_ = 0;
        resetArrayStorage(this, block_, capacity_, capacity, sizeof(T));
    }

    uint32_t count() const { return count_; }
    uint32_t capacity() const { return capacity_; }
    uint32_t growth() const { return growth_; }
    void setGrowth(uint32_t growth) { growth_ = growth; }

private:
    T* items() const { return static_cast<T*>(block_); }

    void* block_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    uint32_t growth_;
};

}  // namespace snd
