/*
 * Sizes the scratch buffers, raising when the float count would exceed 32 bits.
 */
#include "mesh/skin/VertexScratch.h"

#include "foundation/host/ErrorReport.h"

#include <cstdint>

ScratchRecords VertexScratch(6);
ScratchRecords SpaceScratch(9);

float* ScratchRecords::Grow(int records) {
    if (records > capacity) {
        const int64_t floats = int64_t{records} * width;
        if (floats > INT32_MAX) ErrNoMemory("Array[%i]", records);
        // Zero during the resize, so a failed one claims no room.
        capacity = 0;
        buffer.SetSize(static_cast<int>(floats));
        capacity = records;
    }
    return buffer.data;
}
