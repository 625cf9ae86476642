// TPixelBuffer: an 8-bit picture whose sides are powers of two, addressed
// with shifts and masks: pixel (x, y) is data[(y << rowShift) + x].
#pragma once

#include <cstdint>

struct TPixelBuffer {
    TPixelBuffer() = default;
    TPixelBuffer(const TPixelBuffer&) = delete;
    TPixelBuffer& operator=(const TPixelBuffer&) = delete;
    ~TPixelBuffer() { Free(); }

    // Frees owned memory, then takes width x height bytes: 'memory' when
    // given (not owned), else a new block. Both sides must be powers of two
    // of at least 2, else the text "TPixelBuffer:: Init() - sizes are Not
    // power of 2" is thrown without being printed.
    void Init(int w, int h, uint8_t* memory);
    // Frees owned memory.
    void Free();

    uint8_t& At(int x, int y) { return data[(y << rowShift) + x]; }
    int64_t Size() const { return int64_t{width} * height; }

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* data = nullptr;
    int32_t owned = 0;
    int32_t rowShift = 0;
    int32_t maskX = 0;
    int32_t maskY = 0;
};
