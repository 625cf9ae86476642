/*
 * Holds a power-of-two image, in its own or a caller's memory, and samples it bilinearly in
 * integer arithmetic. Init must run before sampling gives anything but black. SampleRGB turns each
 * coordinate into a texel index and fraction through SampleStep, then blends the four surrounding
 * texels.
 */
#include "land/layers/LandPixelBuffer.h"

#include "foundation/host/ErrorReport.h"
#include "land/layers/LandMath.h"

#include <new>

namespace {

// Clearing the lowest set bit leaves 0 only for a power of two; the first test refuses 0 and
// negative sides.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Log2Exact(int n) {
    int s = 0;
    while ((1 << s) < n) ++s;
    return s;
}

// Index and 8-bit fraction along one side of 'size' texels for a normalised
// coordinate.
void SampleStep(float t, int size, int& index, int& fraction) {
    // Coordinate 1 maps to the last texel, not past it. With 256 texels, t = 0.5 gives 32640:
    // index 127, fraction 128, halfway between texels 127 and 128.
    const int fixed = TruncToInt((static_cast<float>(size) * 256.0f - 256.0f) * t);
    index = fixed >> 8;
    fraction = fixed & 255;
    if (fixed < 0) {
        index = 0;
        fraction = 0;
    } else if (index + 1 > size - 1) {
        index = size - 2;
        fraction = 0;
    }
    if (index < 0) index = 0;  // a one-texel side
}

}  // namespace

void LandPixelBuffer::Init(int w, int h, uint8_t* memory, int bits) {
    // Freeing before the side check means a throw leaves the buffer empty.
    Free();
    static char notPowerOf2[] = "TPixelBuffer:: Init() - sizes are Not power of 2";
    if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) throw EngineError(notPowerOf2);
    SizeX = w;
    SizeY = h;
    bitsPerPixel = bits;
    if (memory) {
        data = memory;
    } else {
        const int64_t bytes = int64_t{w} * h * (bits / 8);
        // The trailing parentheses zero the texels. A size beyond INT32_MAX bytes is reported the
        // same way as a failed allocation.
        data = bytes <= INT32_MAX ? new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]() : nullptr;
        if (!data) ErrNoMemory("TPixelBuffer[%i x %i]", w, h);
        owns = 1;
    }
    maskX = w - 1;
    maskY = h - 1;
    shift = Log2Exact(w);
}

void LandPixelBuffer::Free() {
    // Memory supplied by the caller is only forgotten here, never deleted.
    if (owns) delete[] data;
    data = nullptr;
    owns = 0;
    SizeX = SizeY = 0;
    bitsPerPixel = 0;
    shift = maskX = maskY = 0;
}

Rgb8 LandPixelBuffer::SampleRGB(float u, float v) const {
    Rgb8 result{0, 0, 0};
    if (!data) return result;
    int x, fx, y, fy;
    SampleStep(u, SizeX, x, fx);
    SampleStep(v, SizeY, y, fy);
    const int texel = BytesPerTexel();
    const int64_t row = int64_t{1} << shift;
    const int x1 = x + 1 < SizeX ? x + 1 : x;
    const int y1 = y + 1 < SizeY ? y + 1 : y;
    const uint8_t* p00 = data + (y * row + x) * texel;
    const uint8_t* p10 = data + (y * row + x1) * texel;
    const uint8_t* p01 = data + (y1 * row + x) * texel;
    const uint8_t* p11 = data + (y1 * row + x1) * texel;
    uint8_t channels[3] = {0, 0, 0};
    const int n = texel < 3 ? texel : 3;
    for (int c = 0; c < n; ++c) {
        // Each blend scales by 256, hence the final shift by 16. Values 100 and 200 with fx = 128
        // give 38400, which is 150 x 256.
        const int top = p00[c] * 256 + fx * (p10[c] - p00[c]);
        const int bottom = p01[c] * 256 + fx * (p11[c] - p01[c]);
        channels[c] = static_cast<uint8_t>((top * 256 + fy * (bottom - top)) >> 16);
    }
    result.r = channels[0];
    result.g = channels[1];
    result.b = channels[2];
    return result;
}
