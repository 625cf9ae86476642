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
    // A failed allocation leaves data null with count already n.
    void SetSize(int n) {
        Clear();
        if (n < 0) n = 0;
        count = n;
        if (n > 0) {
            data = storage::NewBlock<T>(n);
            if (!data) ErrNoMemory("Array[%i]", n);
        }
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
