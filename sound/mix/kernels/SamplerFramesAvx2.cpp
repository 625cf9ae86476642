// The interpolating frame loop with AVX2, eight frames at a time: the SSE2
// kernel's arithmetic (SamplerFramesSse2.cpp) on eight lanes, the steps,
// positions and gains kept in vectors from group to group, and the eight
// frames' sample pairs fetched by one gather. A group that would reach the
// segment end, and the last frames of a block, are rendered frame by frame
// by the plain step, so ends, loops and markers behave exactly as there.
// Compiled for AVX2 whatever the build's baseline, function by function
// (UX7_AVX2: both compilers honour the attribute, and what the headers
// define stays at the baseline); reached only on processors that have it
// (renderInterpolating).
#include <immintrin.h>

#include "mix/kernels/SamplerFrameStep.h"

#define UX7_AVX2 __attribute__((target("avx2")))

namespace snd {

namespace {

UX7_AVX2 inline void addTo(int32_t* out, __m256i values) {
    __m256i* p = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(p, _mm256_add_epi32(_mm256_loadu_si256(p), values));
}

// (v, v + r, ..., v + 7r), wrapping.
UX7_AVX2 inline __m256i ramp8(int32_t v, int32_t r) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r)));
}

inline int32_t times8(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 8u); }

// Lanes of (a, b) 16-bit pairs, with (1024 - f, f) in 'weights', to
// (a + (f x (b - a)) >> 10) at gain g: (g x s) >> 7.
UX7_AVX2 inline __m256i interpolateScaled(__m256i pairs, __m256i weights, __m256i gains16) {
    const __m256i s = _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), 10);
    return _mm256_srai_epi32(_mm256_madd_epi16(s, gains16), 7);
}

template <int SRC, int OUTCH>
UX7_AVX2 LoopResult interpolatingLoop(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                                      SegmentEnd& end) {
    SamplerCursor c = cursor;
    const int32_t frames = values / OUTCH;
    const __m256i fraction = _mm256_set1_epi32(1023);
    const __m256i unity = _mm256_set1_epi32(1024);
    const __m256i bias = _mm256_set1_epi32(INT32_MIN);
    const __m256i last = _mm256_set1_epi32(7);
    const int* const base = reinterpret_cast<const int*>(data);
    int32_t i = 0;
    while (i < frames) {
        if (frames - i >= 8) {
            // Unsigned comparisons with the end as signed ones of biased values.
            const __m256i endBiased = _mm256_set1_epi32(static_cast<int32_t>(c.endPos ^ 0x80000000u));
            const __m256i stepRamp8 = _mm256_set1_epi32(times8(c.stepRamp));
            const __m256i gainRamp8 = _mm256_set1_epi32(times8(c.gainRamp));
            __m256i steps = ramp8(c.step, c.stepRamp);
            __m256i gains = ramp8(c.gainNow, c.gainRamp);
            __m256i position = _mm256_set1_epi32(c.position);
            do {
                // Each frame moves the position by its step >> 18: the
                // positions after the eight frames are the running sums,
                // taken in each half and the low half's total carried up.
                const __m256i moves = _mm256_srai_epi32(steps, 18);
                __m256i sums = _mm256_add_epi32(moves, _mm256_slli_si256(moves, 4));
                sums = _mm256_add_epi32(sums, _mm256_slli_si256(sums, 8));
                const __m256i lowTotal = _mm256_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3));
                sums = _mm256_add_epi32(sums, _mm256_permute2x128_si256(lowTotal, lowTotal, 0x08));
                const __m256i after = _mm256_add_epi32(position, sums);
                if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(endBiased, _mm256_xor_si256(after, bias))) != -1) break;
                const __m256i at = _mm256_sub_epi32(after, moves);
                // (1024 - f, f) per lane.
                const __m256i f = _mm256_and_si256(at, fraction);
                const __m256i weights = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(f, 16), f), unity);
                const __m256i gains16 = _mm256_srli_epi32(gains, 16);
                const __m256i frame = _mm256_srai_epi32(at, 10);
                __m256i l, r;
                if constexpr (SRC == 1) {
                    // The 32 bits at each frame: its sample and the next.
                    l = interpolateScaled(_mm256_i32gather_epi32(base, frame, 2), weights, gains16);
                    r = l;
                } else {
                    // (L0 R0) and (L1 R1) of each frame to (L0 L1) and (R0 R1).
                    const __m256i index = _mm256_add_epi32(frame, frame);
                    const __m256i first = _mm256_i32gather_epi32(base, index, 2);
                    const __m256i second = _mm256_i32gather_epi32(base + 1, index, 2);
                    const __m256i left = _mm256_blend_epi16(first, _mm256_slli_epi32(second, 16), 0xAA);
                    const __m256i right = _mm256_blend_epi16(_mm256_srli_epi32(first, 16), second, 0xAA);
                    l = interpolateScaled(left, weights, gains16);
                    r = interpolateScaled(right, weights, gains16);
                }
                int32_t* o = out + i * OUTCH;
                if constexpr (OUTCH == 1) {
                    addTo(o, l);
                } else {
                    // Lanes (0 0 1 1 | 4 4 5 5) and (2 2 3 3 | 6 6 7 7) into
                    // frame order.
                    const __m256i low = _mm256_unpacklo_epi32(l, r);
                    const __m256i high = _mm256_unpackhi_epi32(l, r);
                    addTo(o, _mm256_permute2x128_si256(low, high, 0x20));
                    addTo(o + 8, _mm256_permute2x128_si256(low, high, 0x31));
                }
                position = _mm256_permutevar8x32_epi32(after, last);
                steps = _mm256_add_epi32(steps, stepRamp8);
                gains = _mm256_add_epi32(gains, gainRamp8);
                i += 8;
            } while (frames - i >= 8);
            c.position = _mm256_cvtsi256_si32(position);
            c.step = _mm256_cvtsi256_si32(steps);
            c.gainNow = _mm256_cvtsi256_si32(gains);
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

// Declared in SamplerLoops.h without the attribute (which would make it a
// second version of the function): it only picks the loop.
LoopResult renderInterpolatingAvx2(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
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
