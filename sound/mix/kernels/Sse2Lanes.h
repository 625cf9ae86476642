// Lane helpers of the SSE2 kernels of this folder. Included by those files
// only, after their target pragma and <emmintrin.h>, so that the helpers are
// compiled for SSE2 with them; internal linkage, as SamplerPairLoop.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "mix/kernels/SamplerPairLoop.h"

namespace snd {
namespace {

// The 32 bits of two neighbouring 16-bit values, the first in the low half.
inline int32_t load32(const int16_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four 32-bit values added to out[0..3] (any alignment).
inline void addTo(int32_t* out, __m128i values) {
    __m128i* p = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), values));
}

inline __m128i broadcast(int32_t v) { return _mm_set1_epi32(v); }

// (a, a + b, a + b + c, a + b + c + d) of (a, b, c, d), wrapping.
inline __m128i runningSums(__m128i v) {
    const __m128i sums = _mm_add_epi32(v, _mm_slli_si128(v, 4));
    return _mm_add_epi32(sums, _mm_slli_si128(sums, 8));
}

// The cursor over a group of four frames or pairs: the position before the
// group in every lane, and the four steps and gains, each a ramp on from the
// one before, with the loops' wrapping arithmetic.
struct GroupCursor {
    __m128i position, steps, gains;
    __m128i stepRamp4, gainRamp4;
    __m128i endBiased;  // the end XOR 2^31

    GroupCursor(const SamplerCursor& c, int32_t stepRamp, int32_t gainRamp)
        : position(broadcast(c.position)),
          steps(ramp4(c.step, stepRamp)),
          gains(ramp4(c.gainNow, gainRamp)),
          stepRamp4(broadcast(times4(stepRamp))),
          gainRamp4(broadcast(times4(gainRamp))),
          endBiased(broadcast(static_cast<int32_t>(c.endPos ^ 0x80000000u))) {}

    // Every lane of 'positions' below the end, as the loops' unsigned
    // comparison: a signed one of biased values.
    bool allBelowEnd(__m128i positions) const {
        const __m128i biased = _mm_xor_si128(positions, _mm_set1_epi32(INT32_MIN));
        return _mm_movemask_epi8(_mm_cmplt_epi32(biased, endBiased)) == 0xFFFF;
    }

    // On to the next group, which starts at lane 3 of 'after'.
    void next(__m128i after) {
        position = _mm_shuffle_epi32(after, _MM_SHUFFLE(3, 3, 3, 3));
        steps = _mm_add_epi32(steps, stepRamp4);
        gains = _mm_add_epi32(gains, gainRamp4);
    }

    // Lane 0 back into the cursor.
    void store(SamplerCursor& c) const {
        c.position = _mm_cvtsi128_si32(position);
        c.step = _mm_cvtsi128_si32(steps);
        c.gainNow = _mm_cvtsi128_si32(gains);
    }

private:
    // (v, v + r, v + 2r, v + 3r), wrapping.
    static __m128i ramp4(int32_t v, int32_t r) {
        const int32_t v1 = wrapAdd(v, r);
        const int32_t v2 = wrapAdd(v1, r);
        return _mm_setr_epi32(v, v1, v2, wrapAdd(v2, r));
    }
    static int32_t times4(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 4u); }
};

}  // namespace
}  // namespace snd
