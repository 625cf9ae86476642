// The interpolating frame loop with SSE2, four frames at a time. The four
// frames' steps, positions and gains stay in vectors from group to group:
// the position increments (step >> 18) are summed across the lanes, which is
// the plain loop's stepping with the same wrapping integer arithmetic. The
// interpolation a + (f x (b - a)) >> 10 is taken as (a x (1024 - f) + b x f)
// >> 10, the same value, one pmaddwd of the (a, b) pairs with (1024 - f, f);
// the gain product is a second pmaddwd. A group that would reach the segment
// end is rendered frame by frame by the plain step, so ends, loops and
// markers behave exactly as there. Compiled for SSE2 whatever the build's
// baseline; reached only on processors that have it (renderInterpolating).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#include <emmintrin.h>

#include "mix/kernels/SamplerFrameStep.h"
#include "mix/kernels/Sse2Lanes.h"

namespace snd {

namespace {

// Four 16-bit values into the low half.
inline __m128i load64(const int16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

template <int SRC, int OUTCH>
LoopResult interpolatingLoop(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                             SegmentEnd& end) {
    SamplerCursor c = cursor;
    const int32_t frames = values / OUTCH;
    const __m128i fraction = _mm_set1_epi32(1023);
    const __m128i unity = _mm_set1_epi32(1024);
    int32_t i = 0;
    while (i < frames) {
        if (frames - i >= 4) {
            GroupCursor g(c, c.stepRamp, c.gainRamp);
            do {
                // Each frame moves the position by its step >> 18: the
                // positions after the four frames are the running sums.
                const __m128i moves = _mm_srai_epi32(g.steps, 18);
                const __m128i after = _mm_add_epi32(g.position, runningSums(moves));
                if (!g.allBelowEnd(after)) break;
                const __m128i at = _mm_sub_epi32(after, moves);
                // (1024 - f, f) per lane.
                const __m128i f = _mm_and_si128(at, fraction);
                const __m128i weights = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(f, 16), f), unity);
                const __m128i gains16 = _mm_srli_epi32(g.gains, 16);
                alignas(16) int32_t frame[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(frame), _mm_srai_epi32(at, 10));
                const int16_t* f0 = data + frame[0] * SRC;
                const int16_t* f1 = data + frame[1] * SRC;
                const int16_t* f2 = data + frame[2] * SRC;
                const int16_t* f3 = data + frame[3] * SRC;
                __m128i left, right;
                if constexpr (SRC == 1) {
                    left = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(load32(f0)), _mm_cvtsi32_si128(load32(f1))),
                                              _mm_unpacklo_epi32(_mm_cvtsi32_si128(load32(f2)), _mm_cvtsi32_si128(load32(f3))));
                    right = left;
                } else {
                    // (L0 R0 L1 R1) of each frame to (L0 L1 R0 R1).
                    const __m128i q0 = _mm_shufflelo_epi16(load64(f0), _MM_SHUFFLE(3, 1, 2, 0));
                    const __m128i q1 = _mm_shufflelo_epi16(load64(f1), _MM_SHUFFLE(3, 1, 2, 0));
                    const __m128i q2 = _mm_shufflelo_epi16(load64(f2), _MM_SHUFFLE(3, 1, 2, 0));
                    const __m128i q3 = _mm_shufflelo_epi16(load64(f3), _MM_SHUFFLE(3, 1, 2, 0));
                    const __m128i x = _mm_unpacklo_epi32(q0, q1);
                    const __m128i y = _mm_unpacklo_epi32(q2, q3);
                    left = _mm_unpacklo_epi64(x, y);
                    right = _mm_unpackhi_epi64(x, y);
                }
                // (g x s) >> 7: the interpolated sample fits 16 bits, the
                // gain's upper half is cleared.
                const __m128i l = _mm_srai_epi32(_mm_madd_epi16(_mm_srai_epi32(_mm_madd_epi16(left, weights), 10), gains16), 7);
                int32_t* o = out + i * OUTCH;
                if constexpr (OUTCH == 1) {
                    addTo(o, l);
                } else if constexpr (SRC == 1) {
                    addTo(o, _mm_unpacklo_epi32(l, l));
                    addTo(o + 4, _mm_unpackhi_epi32(l, l));
                } else {
                    const __m128i r =
                        _mm_srai_epi32(_mm_madd_epi16(_mm_srai_epi32(_mm_madd_epi16(right, weights), 10), gains16), 7);
                    addTo(o, _mm_unpacklo_epi32(l, r));
                    addTo(o + 4, _mm_unpackhi_epi32(l, r));
                }
                g.next(after);
                i += 4;
            } while (frames - i >= 4);
            g.store(c);
            if (i == frames) break;
        }
        // Near the segment end, and the last frames: one at a time.
        if (!frameStep<SRC, OUTCH, true>(c, cursor, data, out + i * OUTCH, end)) return LoopResult{(i + 1) * OUTCH, true};
        ++i;
    }
    cursor = c;
    return LoopResult{frames * OUTCH, false};
}

}  // namespace

LoopResult renderInterpolatingSse2(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                                   uint32_t outChannels, int32_t values, SegmentEnd& end) {
    const bool stereoIn = sourceChannels >= 2;
    const bool stereoOut = outChannels >= 2;
    if (stereoIn) {
        return stereoOut ? interpolatingLoop<2, 2>(cursor, data, out, values, end)
                         : interpolatingLoop<2, 1>(cursor, data, out, values, end);
    }
    return stereoOut ? interpolatingLoop<1, 2>(cursor, data, out, values, end)
                     : interpolatingLoop<1, 1>(cursor, data, out, values, end);
}

}  // namespace snd

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
