/*
 * Sets up and frees a power-of-two picture, tracking whether its memory is owned or borrowed.
 */
#include "texture/materials/PixelBuffer.h"

#include "foundation/host/ErrorReport.h"

#include <new>

namespace {

// Clearing the lowest set bit leaves 0 only for a power: 8 & 7 is 0, 6 & 5 is 4.
bool IsPowerOfTwo(int v) { return v >= 2 && (v & (v - 1)) == 0; }

}  // namespace

void TPixelBuffer::Free() {
    if (owned) {
        delete[] data;
        data = nullptr;
    }
    owned = 0;
}

void TPixelBuffer::Init(int w, int h, uint8_t* memory) {
    // Runs before the size check, so refused sizes still cost the old owned block.
    Free();
    if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) throw EngineError("TPixelBuffer:: Init() - sizes are Not power of 2");
    width = w;
    height = h;
    maskX = w - 1;
    maskY = h - 1;
    bitsPerPixel = 8;
    rowShift = 0;
    while ((1 << rowShift) < w) ++rowShift;
    if (memory) {
        data = memory;
        return;
    }
    data = new (std::nothrow) uint8_t[Size()];
    if (!data) ErrNoMemory("TPixelBuffer:: Init()");
    owned = 1;
}
