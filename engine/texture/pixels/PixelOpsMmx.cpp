/*
 * Runs the MMX loops for halving pictures and swapping red and blue, working on 8-byte quadwords.
 * The halving functions widen bytes to 16-bit words, add, shift and pack again, and cover the
 * whole picture. The swap functions stop early and return how many pixels they finished. The
 * caller must have checked for MMX. Each function ends with _mm_empty, because MMX registers
 * overlap the x87 ones and later floating-point code could otherwise fail.
 */
#include "texture/pixels/PixelOpsMmx.h"

#include <mmintrin.h>

#include <cstddef>
#include <cstring>

#define UX7_MMX __attribute__((target("mmx")))

namespace {

// Going through memcpy lets p have any alignment, which pixel rows need.
UX7_MMX inline __m64 Load(const uint8_t* p) {
    __m64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

UX7_MMX inline void Store(uint8_t* p, __m64 v) { std::memcpy(p, &v, sizeof v); }

UX7_MMX inline __m64 Mask(uint64_t bits) {
    return _mm_set_pi32(static_cast<int>(static_cast<uint32_t>(bits >> 32)), static_cast<int>(static_cast<uint32_t>(bits)));
}

// Byte masks of a 24-byte block of eight RGB pixels, for its qword j: the
// bytes that stay (green), that take the byte two to the left (blue from
// red) and that take the byte two to the right (red from blue).
constexpr uint64_t BlockMask(int j, int kind) {
    // The position within the whole 24-byte block decides the channel, since 8 is not a multiple
    // of 3. For j = 0 and kind 1, bytes 1, 4 and 7 are set, giving 0xFF0000FF0000FF00.
    uint64_t mask = 0;
    for (int b = 0; b < 8; ++b)
        if ((8 * j + b) % 3 == kind) mask |= uint64_t{0xFF} << (8 * b);
    return mask;
}
// For each qword the three masks are disjoint and together cover all eight bytes, so OR-ing the
// masked parts rebuilds it without gaps or overlap.
constexpr uint64_t kStays[3] = {BlockMask(0, 1), BlockMask(1, 1), BlockMask(2, 1)};
constexpr uint64_t kFromLeft[3] = {BlockMask(0, 2), BlockMask(1, 2), BlockMask(2, 2)};
constexpr uint64_t kFromRight[3] = {BlockMask(0, 0), BlockMask(1, 0), BlockMask(2, 0)};

}  // namespace

UX7_MMX void HalveRGBA32MMX(const uint8_t* src, int width, int height, uint8_t* dst) {
    const int outWidth = width / 2, outHeight = height / 2;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * 4;
    const __m64 zero = _mm_setzero_si64();
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* top = src + 2 * y * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * outWidth * 4;
        for (int x = 0; x < outWidth; ++x) {
            // One quadword holds the two texels of a block row.
            const __m64 t = Load(top + 8 * x), b = Load(bottom + 8 * x);
            // The low half of the quadword is the left texel and the high half the right one. As
            // words, four bytes add up to at most 1020 and cannot overflow.
            __m64 sum = _mm_add_pi16(_mm_unpacklo_pi8(t, zero), _mm_unpackhi_pi8(t, zero));
            sum = _mm_add_pi16(sum, _mm_add_pi16(_mm_unpacklo_pi8(b, zero), _mm_unpackhi_pi8(b, zero)));
            // After the shift each word is at most 255, so the saturating pack changes nothing.
            // Bytes 10, 20, 30 and 41 give 101 >> 2 = 25.
            const int packed = _mm_cvtsi64_si32(_mm_packs_pu16(_mm_srli_pi16(sum, 2), zero));
            std::memcpy(out + 4 * x, &packed, 4);
        }
    }
    _mm_empty();
}

UX7_MMX void HalveGrey8MMX(const uint8_t* src, int width, int height, uint8_t* dst) {
    const int outWidth = width / 2, outHeight = height / 2;
    const __m64 low = Mask(0x00FF00FF00FF00FFull);
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* top = src + static_cast<ptrdiff_t>(2 * y) * width;
        const uint8_t* bottom = top + width;
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * outWidth;
        int x = 0;
        // Eight output texels from 16 bytes of each row: the even and odd
        // bytes as words, added pairwise.
        for (; x + 8 <= outWidth; x += 8) {
            const uint8_t* t = top + 2 * x;
            const uint8_t* b = bottom + 2 * x;
            const __m64 t0 = Load(t), t1 = Load(t + 8), b0 = Load(b), b1 = Load(b + 8);
            // The mask keeps the even bytes and the shift brings down the odd ones, so each word
            // becomes the sum of one horizontal pair.
            __m64 s0 = _mm_add_pi16(_mm_and_si64(t0, low), _mm_srli_pi16(t0, 8));
            s0 = _mm_add_pi16(s0, _mm_add_pi16(_mm_and_si64(b0, low), _mm_srli_pi16(b0, 8)));
            __m64 s1 = _mm_add_pi16(_mm_and_si64(t1, low), _mm_srli_pi16(t1, 8));
            s1 = _mm_add_pi16(s1, _mm_add_pi16(_mm_and_si64(b1, low), _mm_srli_pi16(b1, 8)));
            // s0 holds output texels 0 to 3 and s1 texels 4 to 7; the pack puts them in that
            // order.
            Store(out + x, _mm_packs_pu16(_mm_srli_pi16(s0, 2), _mm_srli_pi16(s1, 2)));
        }
        // Finishes a row whose output width is no multiple of 8: of 13 texels, 8 are done above
        // and 5 here, by the same formula.
        for (; x < outWidth; ++x)
            out[x] = static_cast<uint8_t>((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1]) >> 2);
    }
    _mm_empty();
}

UX7_MMX int SwapRB24MMX(uint8_t* pixels, int count) {
    __m64 stays[3], fromLeft[3], fromRight[3];
    for (int j = 0; j < 3; ++j) {
        stays[j] = Mask(kStays[j]);
        fromLeft[j] = Mask(kFromLeft[j]);
        fromRight[j] = Mask(kFromRight[j]);
    }
    const __m64 zero = _mm_setzero_si64();
    uint8_t* p = pixels;
    int left = count;
    // The test is strict, so a run of exactly 8 pixels is left to the caller, and 16 pixels give a
    // return value of 8.
    for (; left > 8; left -= 8, p += 24) {
        // All three quadwords are loaded before the first store, so a neighbour's bytes are still
        // the old ones when they cross over. The zeros at both ends let the first and last
        // quadword use the same expressions.
        __m64 q[5] = {zero, Load(p), Load(p + 8), Load(p + 16), zero};
        for (int j = 0; j < 3; ++j) {
            // Shifted by two bytes each way, with the bytes that cross into
            // the neighbouring quadwords (the masks leave the block's ends).
            const __m64 shiftedUp = _mm_or_si64(_mm_slli_si64(q[j + 1], 16), _mm_srli_si64(q[j], 48));
            // Example for j = 1: byte 7 is block byte 15, a red, and needs block byte 17, which is
            // byte 1 of the next quadword; the shift by 48 brings it there.
            const __m64 shiftedDown = _mm_or_si64(_mm_srli_si64(q[j + 1], 16), _mm_slli_si64(q[j + 2], 48));
            const __m64 out = _mm_or_si64(_mm_and_si64(q[j + 1], stays[j]),
                                          _mm_or_si64(_mm_and_si64(shiftedUp, fromLeft[j]), _mm_and_si64(shiftedDown, fromRight[j])));
            Store(p + 8 * j, out);
        }
    }
    _mm_empty();
    return count - left;
}

UX7_MMX int SwapRB32MMX(uint8_t* pixels, int count) {
    const __m64 greenAlpha = Mask(0xFF00FF00FF00FF00ull);
    const __m64 lowByte = Mask(0x000000FF000000FFull);
    uint8_t* p = pixels;
    int left = count;
    for (; left > 8; left -= 8, p += 32) {
        for (int j = 0; j < 4; ++j) {
            const __m64 q = Load(p + 8 * j);
            // Each 32-bit half is one pixel with red lowest: 0x44332211 becomes 0x44112233, green
            // and alpha staying in place.
            const __m64 redUp = _mm_slli_pi32(_mm_and_si64(q, lowByte), 16);
            const __m64 blueDown = _mm_and_si64(_mm_srli_pi32(q, 16), lowByte);
            Store(p + 8 * j, _mm_or_si64(_mm_and_si64(q, greenAlpha), _mm_or_si64(redUp, blueDown)));
        }
    }
    _mm_empty();
    return count - left;
}
