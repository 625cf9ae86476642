// Array<T>: a table sized once (SetSize) and indexed without checks.
#pragma once

#include "foundation/containers/ElementStorage.h"
#include "foundation/host/ErrorReport.h"

#include <cstdint>

template <class T>
class Array {
public:
    T* data = nullptr;
    int32_t count = 0;

    Array() = default;
    ~Array() { Clear(); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    // Frees the old elements and makes n new ones (n below 0 counts as 0).
    // A failed allocation leaves the array empty: no count without its data.
    void SetSize(int n) {
        Clear();
        if (n <= 0) return;
        data = storage::NewBlock<T>(n);
        if (!data) ErrNoMemory("Array[%i]", n);
        count = n;
    }

    void Clear() {
        storage::FreeBlock(data, count);
        data = nullptr;
        count = 0;
    }

    void Swap(Array& other) {
        T* d = data;
        data = other.data;
        other.data = d;
        int32_t c = count;
        count = other.count;
        other.count = c;
    }

    T& operator[](int index) { return data[index]; }
    const T& operator[](int index) const { return data[index]; }
};
