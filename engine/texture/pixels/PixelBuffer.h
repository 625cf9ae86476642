// TPixelBuffer: a picture whose sides are powers of two, addressed with
// shifts and masks. The procedural textures draw 8-bit pixels into it
// (pixel (x, y) is data[(y << rowShift) + x]); the landscape keeps 4-byte
// land-type samples and 3-byte RGB sky and fog pictures in the same record,
// addressed with wrapping.
#pragma once

#include <cstdint>

// Three colour bytes, red first.
struct Rgb8 {
    uint8_t r, g, b;
};

struct TPixelBuffer {
    TPixelBuffer() = default;
    TPixelBuffer(const TPixelBuffer&) = delete;
    TPixelBuffer& operator=(const TPixelBuffer&) = delete;
    ~TPixelBuffer() { Free(); }

    // An 8-bit buffer: frees owned memory, then takes width x height bytes:
    // 'memory' when given (not owned), else a new block. Both sides must be
    // powers of two of at least 2, else the text "TPixelBuffer:: Init() -
    // sizes are Not power of 2" is thrown without being printed.
    void Init(int w, int h, uint8_t* memory);
    // A buffer of 'bits' per texel (32, or 24 for RGB), as the landscape makes
    // them: sides must be powers of two (1 included); new storage is zeroed.
    void Init(int w, int h, uint8_t* memory, int bits);
    // Frees owned memory; the buffer is empty afterwards.
    void Free();

    uint8_t& At(int x, int y) { return data[(y << rowShift) + x]; }
    int64_t Size() const { return int64_t{width} * height; }
    int BytesPerTexel() const { return bitsPerPixel / 8; }
    // The texel at (x, y) with both coordinates wrapped into the buffer.
    uint8_t* AtWrapped(int x, int y) {
        return data + ((static_cast<int64_t>(y & maskY) << rowShift) + (x & maskX)) * BytesPerTexel();
    }

    // Bilinear sample at normalised (u, v) with 8-bit fractions: the first
    // three channels (fewer for narrower texels; the rest 0). The right and
    // lower neighbours never leave the buffer: an index that would take them
    // past the last column or row becomes the one before it, fraction 0.
    // An empty buffer gives black.
    Rgb8 SampleRGB(float u, float v) const;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* data = nullptr;
    int32_t owned = 0;
    int32_t rowShift = 0;
    int32_t maskX = 0;
    int32_t maskY = 0;

private:
    void InitChecked(int w, int h, uint8_t* memory, int bits, int smallestSide);
};
