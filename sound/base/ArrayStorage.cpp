/*
 * Manages one malloc block per array: growing copies the elements in use into a larger block,
 * while resetting discards them. Both get their size from the same checked multiplication, where 0
 * means failure. The caller owns the block and keeps its own element count.
 */
#include "base/ArrayStorage.h"

#include "base/SoundError.h"

#include <cstdlib>
#include <cstring>

namespace snd {

namespace {

// Bytes for 'elements' of 'elementSize', or 0 when that cannot be addressed.
size_t blockBytes(uint64_t elements, size_t elementSize) {
    if (elements == 0 || elements > UINT32_MAX) return 0;
    if (elements > SIZE_MAX / elementSize) return 0;
    return static_cast<size_t>(elements) * elementSize;
}

}  // namespace

bool growArrayStorage(void*& items, uint32_t& capacity, uint32_t count, uint32_t growth, size_t elementSize) {
    uint64_t step = growth ? growth : 1;
    // Counted in 64 bits, so the sum cannot wrap before blockBytes checks it. Capacity 16, count
    // 16 and step 16 give 32.
    uint64_t wanted = capacity;
    while (wanted <= count) wanted += step;
    size_t bytes = blockBytes(wanted, elementSize);
    void* block = bytes ? std::malloc(bytes) : nullptr;
    if (!block) return false;
    if (items && count) std::memcpy(block, items, static_cast<size_t>(count) * elementSize);
    // The old block goes only once the new one is filled, so failure loses nothing.
    std::free(items);
    items = block;
    capacity = static_cast<uint32_t>(wanted);
    return true;
}

void resetArrayStorage(const BaseObject* reporter, void*& items, uint32_t& capacity, uint32_t newCapacity,
                       size_t elementSize) {
    freeArrayStorage(items, capacity);
    if (newCapacity == 0) return;
    size_t bytes = blockBytes(newCapacity, elementSize);
    void* block = bytes ? std::malloc(bytes) : nullptr;
    if (!block) raiseStdError(reporter, kErrOutOfMemory);
    items = block;
    capacity = newCapacity;
}

void freeArrayStorage(void*& items, uint32_t& capacity) {
    std::free(items);
    items = nullptr;
    capacity = 0;
}

}  // namespace snd
