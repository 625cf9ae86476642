// The landscape's pixel buffers: power-of-two images whose texels wrap, of
// 4-byte texels (the land-type samples) or 3-byte RGB texels (the sky faces
// and the fog colour map). The same record as the texture subsystem's 8-bit
// pixel buffer, with the landscape's sizes.
//
// Texel (x, y) starts at data + (((y & maskY) << shift) + (x & maskX)) x
// bytes per texel.
#pragma once

#include <cstdint>

// Three colour bytes, red first.
struct Rgb8 {
    uint8_t r, g, b;
};

class LandPixelBuffer {
public:
    int32_t SizeX = 0;
    int32_t SizeY = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* data = nullptr;
    int32_t owns = 0;
    int32_t shift = 0;
    int32_t maskX = 0;
    int32_t maskY = 0;

    LandPixelBuffer() = default;
    ~LandPixelBuffer() { Free(); }
    LandPixelBuffer(const LandPixelBuffer&) = delete;
    LandPixelBuffer& operator=(const LandPixelBuffer&) = delete;

    // w x h texels of bitsPerPixel (32, or 24 for RGB) in the given memory,
    // or in w x h texels allocated and owned here. Owned storage held before
    // is freed first. Sides that are not powers of two throw the text
    // "TPixelBuffer:: Init() - sizes are Not power of 2" (an EngineError, not
    // printed).
    void Init(int w, int h, uint8_t* memory, int bits = 32);
    // Frees owned storage; the buffer is empty afterwards.
    void Free();

    int BytesPerTexel() const { return bitsPerPixel / 8; }
    uint8_t* AtWrapped(int x, int y) {
        return data + ((static_cast<int64_t>(y & maskY) << shift) + (x & maskX)) * BytesPerTexel();
    }

    // Bilinear sample at normalised (u, v) with 8-bit fractions: the first
    // three channels (fewer for narrower texels; the rest 0). The right and
    // lower neighbours never leave the buffer: an index that would take them
    // past the last column or row becomes the one before it, fraction 0.
    // An empty buffer gives black.
    Rgb8 SampleRGB(float u, float v) const;
};
