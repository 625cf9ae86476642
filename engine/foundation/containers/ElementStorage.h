// Storage blocks of the engine's containers.
//
// Blocks come from the global allocation operators. Every slot of a block
// holds a constructed element: class elements are built one by one, plain
// elements start as zero bytes and are copied as bytes. A failed allocation
// (or a size that does not fit the address space) gives null; the container
// reports it with its own message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace storage {

// Size in bytes of n elements, as the int that the messages print.
template <class T>
int ByteCount(int64_t n) {
    int64_t bytes = n * static_cast<int64_t>(sizeof(T));
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
}

template <class T>
void* RawAllocate(size_t bytes) {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(bytes, std::align_val_t(alignof(T)), std::nothrow);
    else
        return ::operator new(bytes, std::nothrow);
}

template <class T>
void RawFree(void* block) {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(block, std::align_val_t(alignof(T)));
    else
        ::operator delete(block);
}

// Destroys the n elements of a block and frees it; null is allowed.
template <class T>
void FreeBlock(T* block, int n) {
    if (!block) return;
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (int i = 0; i < n; ++i) block[i].~T();
    }
    RawFree<T>(block);
}

// A block of n (> 0) constructed elements, or null.
template <class T>
T* NewBlock(int64_t n) {
    if (n <= 0 || static_cast<uint64_t>(n) > SIZE_MAX / sizeof(T)) return nullptr;
    const size_t bytes = static_cast<size_t>(n) * sizeof(T);
    void* raw = RawAllocate<T>(bytes);
    if (!raw) return nullptr;
    T* block = static_cast<T*>(raw);
    if constexpr (std::is_trivially_default_constructible_v<T>) {
        std::memset(raw, 0, bytes);
    } else {
        int64_t built = 0;
        try {
            for (; built < n; ++built) new (block + built) T();
        } catch (...) {
            FreeBlock(block, static_cast<int>(built));
            throw;
        }
    }
    return block;
}

// to[i] = from[i] for n elements of distinct blocks (moved for class elements).
template <class T>
void MoveElements(T* from, T* to, int n) {
    if (n <= 0) return;
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), static_cast<size_t>(n) * sizeof(T));
    } else {
        for (int i = 0; i < n; ++i) to[i] = std::move(from[i]);
    }
}

// Moves the first 'count' elements into a new block of newCapacity slots and
// frees the old block; false, with nothing changed, when the block cannot be
// had (or newCapacity is beyond the int range).
template <class T>
bool Regrow(T*& data, int32_t& capacity, int count, int64_t newCapacity) {
    T* block = newCapacity <= INT32_MAX ? NewBlock<T>(newCapacity) : nullptr;
    if (!block) return false;
    MoveElements(data, block, count);
    FreeBlock(data, capacity);
    data = block;
    capacity = static_cast<int32_t>(newCapacity);
    return true;
}

// Moves the n elements at 'at' one place up (to at + 1 ...), within a block.
template <class T>
void ShiftUp(T* at, int n) {
    if (n <= 0) return;
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at), static_cast<size_t>(n) * sizeof(T));
    } else {
        for (int i = n; i > 0; --i) at[i] = std::move(at[i - 1]);
    }
}

// Moves the n elements after 'at' one place down, over *at.
template <class T>
void ShiftDown(T* at, int n) {
    if (n <= 0) return;
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(static_cast<void*>(at), static_cast<const void*>(at + 1), static_cast<size_t>(n) * sizeof(T));
    } else {
        for (int i = 0; i < n; ++i) at[i] = std::move(at[i + 1]);
    }
}

}  // namespace storage
