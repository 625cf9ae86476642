// The pair loop with SSE2, four pairs (eight values) at a time. The four
// pairs' steps and gains stay in vectors from group to group, each lane half
// a ramp on from the one before (the ramps advance once per pair); each pair
// moves the position twice by its step >> 18, so the positions after the
// pairs are the running sums of twice the increments, with the plain loop's
// wrapping integer arithmetic. Per value, one pmulhw gives the high products
// of its two samples with their weights and one pmaddwd their sum at the
// pair's gain, as the plain loop computes them. A group that would reach the
// segment end, and the last values of a block, are rendered pair by pair by
// the plain stepping (pairStep) with the same arithmetic, so ends, loops and
// markers behave exactly as there. Compiled for SSE2 whatever the build's
// baseline; reached only on processors that have it (pairsUseSse2).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#include <emmintrin.h>

#include "mix/kernels/SamplerPairLoop.h"
#include "mix/kernels/Sse2Lanes.h"

namespace snd {

namespace {

// One pair, or its first value alone.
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

// A sample and the next in lane 0.
inline __m128i samplePair(const int16_t* p) { return _mm_cvtsi32_si128(load32(p)); }

// Four values at positions 'at' with (g, g) in each lane of 'gains': the
// samples s0, s1 at and after each position in the 16-bit halves of a lane,
// the weights (1,023 - f) x 32 and f x 32 likewise, the two high products
// summed at the gain and shifted by 7.
inline __m128i fourValues(const int16_t* data, __m128i at, __m128i gains) {
    alignas(16) int32_t frame[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(frame), _mm_srai_epi32(at, 10));
    const __m128i samples = _mm_unpacklo_epi64(_mm_unpacklo_epi32(samplePair(data + frame[0]), samplePair(data + frame[1])),
                                               _mm_unpacklo_epi32(samplePair(data + frame[2]), samplePair(data + frame[3])));
    const __m128i f32 = _mm_slli_epi32(_mm_and_si128(at, _mm_set1_epi32(1023)), 5);
    const __m128i weights = _mm_add_epi32(_mm_sub_epi32(_mm_set1_epi32(1023 * 32), f32), _mm_slli_epi32(f32, 16));
    return _mm_srai_epi32(_mm_madd_epi16(_mm_mulhi_epi16(samples, weights), gains), 7);
}

}  // namespace

LoopResult renderPairsSse2(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                           SegmentEnd& end) {
    SamplerCursor c = cursor;
    const __m128i upperHalves = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    int32_t written = 0;
    while (written < values) {
        if (values - written >= 8) {
            GroupCursor g(c, c.stepRamp >> 1, c.gainRamp >> 1);
            do {
                const __m128i incs = _mm_srli_epi32(g.steps, 18);
                const __m128i twice = _mm_add_epi32(incs, incs);
                // After each pair; its first value's position, and its
                // second's (the position after the first value).
                const __m128i after = _mm_add_epi32(g.position, runningSums(twice));
                const __m128i first = _mm_sub_epi32(after, twice);
                const __m128i second = _mm_add_epi32(first, incs);
                // The plain loop's end test after every value of the group.
                if (!g.allBelowEnd(second) || !g.allBelowEnd(after)) break;
                // The gain's upper 16 bits in both halves of each lane.
                const __m128i pairGains = _mm_or_si128(_mm_srli_epi32(g.gains, 16), _mm_and_si128(g.gains, upperHalves));
                int32_t* o = out + written;
                addTo(o, fourValues(data, _mm_unpacklo_epi32(first, second), _mm_unpacklo_epi32(pairGains, pairGains)));
                addTo(o + 4,
                      fourValues(data, _mm_unpackhi_epi32(first, second), _mm_unpackhi_epi32(pairGains, pairGains)));
                g.next(after);
                written += 8;
            } while (values - written >= 8);
            g.store(c);
            if (written == values) break;
        }
        // Near the segment end, and the last values: one pair at a time.
        const int32_t n = values - written >= 2 ? 2 : 1;
        if (!pairStep<Sse2PairMath>(c, cursor, data, out + written, n, end)) return LoopResult{written, true};
        written += n;
    }
    cursor = c;
    return LoopResult{written, false};
}

}  // namespace snd

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
