// ArrayGrow<T>: a list that grows by a fixed step (never by doubling).
#pragma once

#include "foundation/containers/ElementStorage.h"
#include "foundation/host/ErrorReport.h"

#include <cstdint>
#include <utility>

template <class T>
class ArrayGrow {
public:
    T* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t step;

    explicit ArrayGrow(int growth) : step(growth) {
        if (growth <= 0) ErrInternal("ArrayGrow: growth<=0");
    }
    ~ArrayGrow() { Destroy(); }
    ArrayGrow(const ArrayGrow&) = delete;
    ArrayGrow& operator=(const ArrayGrow&) = delete;

    // Appends; returns the new element's index.
    int Add(T element) {
        if (count + 1 > capacity) Grow();
        data[count] = std::move(element);
        return count++;
    }

    // Inserts at index (0 .. count); later elements move up by one.
    int Ins(int index, T element) {
        if (index < 0 || index > count) ErrInternal("ArrayGrow: Ins: index:%i, sz:%i", index, count);
        if (index == count) return Add(std::move(element));
        if (count + 1 > capacity) Grow();
        storage::ShiftUp(data + index, count - index);
        data[index] = std::move(element);
        ++count;
        return index;
    }

    // Removes the element at index; later elements move down by one.
    void Del(int index) {
        if (index < 0 || index >= count) ErrInternal("ArrayGrow: Del: index:%i, sz:%i", index, count);
        storage::ShiftDown(data + index, count - 1 - index);
        data[count - 1] = T();
        --count;
    }

    // Address of an element, unchecked.
    T* At(int index) { return data + index; }
    const T* At(int index) const { return data + index; }

    void Destroy() {
        storage::FreeBlock(data, capacity);
        data = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    void Grow() {
        const int64_t newCapacity = static_cast<int64_t>(capacity) + step;
        if (!storage::Regrow(data, capacity, count, newCapacity))
            ErrNoMemory("ArrayGrow[%i]", storage::ByteCount<T>(newCapacity));
    }
};
