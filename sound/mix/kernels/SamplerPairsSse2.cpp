// The pair loop with SSE2: one pmulhw for the four high products of a pair
// and one pmaddwd for the gain. Compiled for SSE2 whatever the build's
// baseline; reached only on processors that have it (pairsUseSse2).
#pragma GCC push_options
#pragma GCC target("sse2")

#include <emmintrin.h>

#include "mix/kernels/SamplerPairLoop.h"

namespace snd {

namespace {

struct Sse2PairMath {
    static void add(int32_t* out, const PairTap* taps, int32_t n, int16_t g) {
        const PairTap& b = taps[n - 1];
        __m128i samples = _mm_setr_epi16(taps[0].s0, taps[0].s1, b.s0, b.s1, 0, 0, 0, 0);
        __m128i weights = _mm_setr_epi16(taps[0].w0, taps[0].w1, b.w0, b.w1, 0, 0, 0, 0);
        __m128i high = _mm_mulhi_epi16(samples, weights);
        __m128i sums = _mm_srai_epi32(_mm_madd_epi16(high, _mm_set1_epi16(g)), 7);
        if (n == 2) {
            __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_add_epi32(old, sums));
        } else {
            out[0] += _mm_cvtsi128_si32(sums);
        }
    }
};

}  // namespace

LoopResult renderPairsSse2(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                           SegmentEnd& end) {
    return pairLoop<Sse2PairMath>(cursor, data, out, values, end);
}

}  // namespace snd

#pragma GCC pop_options
