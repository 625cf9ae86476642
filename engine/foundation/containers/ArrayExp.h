// ArrayExp<T>: a list with a fixed growth step; a step of 0 or less makes
// the capacity a hard limit.
#pragma once

#include "foundation/containers/ElementStorage.h"
#include "foundation/host/ErrorReport.h"

#include <cstdint>
#include <utility>

template <class T>
class ArrayExp {
public:
    T* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t step = 0;

    ArrayExp() = default;
    explicit ArrayExp(int growth) : step(growth) {}
    ~ArrayExp() { Free(); }
    ArrayExp(const ArrayExp&) = delete;
    ArrayExp& operator=(const ArrayExp&) = delete;

    // count = n, n in 0 .. capacity.
    void SetCount(int n) {
        if (n < 0 || n > capacity) ErrInternal("ArrayExp: count is out of range (%i, sz:%i)", n, capacity);
        count = n;
    }

    // Makes room for n more elements and counts them; returns the first.
    T* Exp(int n) {
        const int64_t wanted = static_cast<int64_t>(count) + n;
        if (wanted < 0) ErrInternal("ArrayExp: count is out of range (%i, sz:%i)", static_cast<int>(wanted), capacity);
        if (capacity < wanted) {
            if (step <= 0) ErrInternal("ArrayExp: Exp: Too many elements");
            Reallocate(wanted + step);
        }
        T* first = data + count;
        count = static_cast<int32_t>(wanted);
        return first;
    }

    void Add(T element) {
        if (count + 1 > capacity) {
            if (step <= 0) ErrInternal("ArrayExp: Add: Too many elements");
            Reallocate(static_cast<int64_t>(capacity) + step);
        }
        data[count++] = std::move(element);
    }

    // Frees the storage; count and capacity 0, the step kept.
    void Free() {
        storage::FreeBlock(data, capacity);
        data = nullptr;
        count = 0;
        capacity = 0;
    }

    T& operator[](int index) { return data[index]; }
    const T& operator[](int index) const { return data[index]; }

protected:
    // Storage of newCapacity elements, the counted ones moved over.
    void Reallocate(int64_t newCapacity) {
        if (!storage::Regrow(data, capacity, count, newCapacity))
            ErrNoMemory("ArrayExp[%i]", storage::ByteCount<T>(newCapacity));
    }
};
