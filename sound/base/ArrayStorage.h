// Storage shared by FastArray and FastList: one heap block of trivially
// copyable elements. Sizes are checked so that a count read from a file can
// never wrap into a block smaller than its capacity.
#pragma once

#include <cstddef>
#include <cstdint>

namespace snd {

class BaseObject;

// Grows the block so that its capacity exceeds 'count', adding 'growth'
// elements at a time (a step of 0 counts as 1). The elements in use are kept.
// False, with the block unchanged, when the memory cannot be had.
bool growArrayStorage(void*& items, uint32_t& capacity, uint32_t count, uint32_t growth, size_t elementSize);

// Replaces the block by an empty one with room for 'capacity' elements
// (none for 0). When the memory cannot be had the block is left freed
// (items null, capacity 0) and "Out of memory.\n" raised.
void resetArrayStorage(const BaseObject* reporter, void*& items, uint32_t& capacity, uint32_t newCapacity,
                       size_t elementSize);

void freeArrayStorage(void*& items, uint32_t& capacity);

}  // namespace snd
