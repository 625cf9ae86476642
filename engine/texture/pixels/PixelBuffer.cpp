/*
 * Sets up power-of-two pixel storage and samples it bilinearly. Both Init forms go through
 * InitChecked, which derives the shift and masks that later addressing depends on, and SampleRGB
 * runs SampleStep once per axis before blending. The owned flag decides whether Free deletes the
 * block or merely forgets it.
 */
#include "texture/pixels/PixelBuffer.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/TruncToInt.h"

#include <new>

namespace {

// Index and 8-bit fraction along one side of 'size' texels for a normalised
// coordinate.
void SampleStep(float t, int size, int& index, int& fraction) {
    // The scale is (size - 1) x 256, so t runs from the first texel centre to the last: size 4 and
    // t = 0.5 give 384, index 1 with fraction 128.
    const int fixed = TruncToIntClamped((static_cast<float>(size) * 256.0f - 256.0f) * t);
    index = fixed >> 8;
    fraction = fixed & 255;
    if (fixed < 0) {
        index = 0;
        fraction = 0;
    } else if (index + 1 > size - 1) {
        // With size 4, t = 1 gives index 3, which becomes 2. A side of 1 gives -1 here, hence the
        // last check below.
        index = size - 2;
        fraction = 0;
    }
    if (index < 0) index = 0;  // a one-texel side
}

}  // namespace

void TPixelBuffer::Free() {
    if (owned) delete[] data;
    data = nullptr;
    owned = 0;
    width = height = 0;
    bitsPerPixel = 0;
    rowShift = maskX = maskY = 0;
}

void TPixelBuffer::Init(int w, int h, uint8_t* memory) { InitChecked(w, h, memory, 8, 2); }

void TPixelBuffer::Init(int w, int h, uint8_t* memory, int bits) { InitChecked(w, h, memory, bits, 1); }

void TPixelBuffer::InitChecked(int w, int h, uint8_t* memory, int bits, int smallestSide) {
    // Freeing comes before the size check, so a rejected size leaves an empty buffer, not the old
    // picture.
    Free();
    auto powerOfTwo = [smallestSide](int v) { return v >= smallestSide && (v & (v - 1)) == 0; };
    if (!powerOfTwo(w) || !powerOfTwo(h)) throw EngineError("TPixelBuffer:: Init() - sizes are Not power of 2");
    width = w;
    height = h;
    maskX = w - 1;
    maskY = h - 1;
    bitsPerPixel = bits;
    rowShift = 0;
    while ((1 << rowShift) < w) ++rowShift;
    if (memory) {
        data = memory;
        return;
    }
    const int64_t bytes = Size() * (bits / 8);
    data = bytes <= INT32_MAX ? new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]() : nullptr;
    if (!data) ErrNoMemory("TPixelBuffer[%i x %i]", w, h);
    owned = 1;
}

Rgb8 TPixelBuffer::SampleRGB(float u, float v) const {
    Rgb8 result{0, 0, 0};
    if (!data) return result;
    int x, fx, y, fy;
    SampleStep(u, width, x, fx);
    SampleStep(v, height, y, fy);
    const int texel = bitsPerPixel / 8;
    const int64_t row = int64_t{1} << rowShift;
    const int x1 = x + 1 < width ? x + 1 : x;
    const int y1 = y + 1 < height ? y + 1 : y;
    const uint8_t* p00 = data + (y * row + x) * texel;
    const uint8_t* p10 = data + (y * row + x1) * texel;
    const uint8_t* p01 = data + (y1 * row + x) * texel;
    const uint8_t* p11 = data + (y1 * row + x1) * texel;
    uint8_t channels[3] = {0, 0, 0};
    const int n = texel < 3 ? texel : 3;
    for (int c = 0; c < n; ++c) {
        // Each row blend carries 8 fraction bits and the vertical blend adds 8 more, hence the
        // shift by 16. Bytes 100 and 200 with fx = 128 give 38400, which is 150 x 256.
        const int top = p00[c] * 256 + fx * (p10[c] - p00[c]);
        const int bottom = p01[c] * 256 + fx * (p11[c] - p01[c]);
        channels[c] = static_cast<uint8_t>((top * 256 + fy * (bottom - top)) >> 16);
    }
    result.r = channels[0];
    result.g = channels[1];
    result.b = channels[2];
    return result;
}
