// The interpolating frame loop with SSE2, four frames at a time. The
// positions and gains of the four frames are stepped one by one as in the
// plain loop; the interpolation (pmaddwd of (a, b) with (-f, f) gives
// f x (b - a) exactly) and the gain products (pmaddwd of the 16-bit sample
// and gain) are done together. A group that would reach the segment end is
// rendered frame by frame by the plain step, so ends, loops and markers
// behave exactly as there. Compiled for SSE2 whatever the build's baseline;
// reached only on processors that have it (renderInterpolating).
#pragma GCC push_options
#pragma GCC target("sse2")

#include <emmintrin.h>

#include <cstring>

#include "mix/kernels/SamplerFrameStep.h"

namespace snd {

namespace {

// The 32 bits of two neighbouring 16-bit values, the first in the low half.
inline int32_t load32(const int16_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four 16-bit values into the low half.
inline __m128i load64(const int16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Lanes of (a, b) 16-bit pairs to a + (f x (b - a)) >> 10, with 'weights'
// holding (-f, f) per lane.
inline __m128i interpolate(__m128i pairs, __m128i weights) {
    const __m128i a = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
    return _mm_add_epi32(a, _mm_srai_epi32(_mm_madd_epi16(pairs, weights), 10));
}

// (g x s) >> 7 per lane: the gains' upper halves cleared, pmaddwd gives the
// product of the two 16-bit values.
inline __m128i scale(__m128i samples, __m128i gains16) { return _mm_srai_epi32(_mm_madd_epi16(samples, gains16), 7); }

inline void addTo(int32_t* out, __m128i values) {
    __m128i* p = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), values));
}

template <int SRC, int OUT>
LoopResult interpolatingLoop(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                             SegmentEnd& end) {
    SamplerCursor c = cursor;
    const int32_t frames = values / OUT;
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i fraction = _mm_set1_epi32(1023);
    int32_t i = 0;
    while (i < frames) {
        // The four frames' positions, stepped as the plain loop steps them.
        if (frames - i >= 4) {
            int32_t s = c.step;
            const int32_t p0 = c.position;
            const int32_t p1 = wrapAdd(p0, s >> 18);
            s = wrapAdd(s, c.stepRamp);
            const int32_t p2 = wrapAdd(p1, s >> 18);
            s = wrapAdd(s, c.stepRamp);
            const int32_t p3 = wrapAdd(p2, s >> 18);
            s = wrapAdd(s, c.stepRamp);
            const int32_t p4 = wrapAdd(p3, s >> 18);
            s = wrapAdd(s, c.stepRamp);
            const uint32_t e = c.endPos;
            if (static_cast<uint32_t>(p1) < e && static_cast<uint32_t>(p2) < e && static_cast<uint32_t>(p3) < e &&
                static_cast<uint32_t>(p4) < e) {
                const int32_t g0 = c.gainNow;
                const int32_t g1 = wrapAdd(g0, c.gainRamp);
                const int32_t g2 = wrapAdd(g1, c.gainRamp);
                const int32_t g3 = wrapAdd(g2, c.gainRamp);
                const __m128i gains =
                    _mm_and_si128(_mm_srai_epi32(_mm_setr_epi32(g0, g1, g2, g3), 16), low16);
                const __m128i f = _mm_and_si128(_mm_setr_epi32(p0, p1, p2, p3), fraction);
                const __m128i weights =
                    _mm_or_si128(_mm_slli_epi32(f, 16), _mm_and_si128(_mm_sub_epi32(_mm_setzero_si128(), f), low16));
                const int16_t* f0 = data + (p0 >> 10) * SRC;
                const int16_t* f1 = data + (p1 >> 10) * SRC;
                const int16_t* f2 = data + (p2 >> 10) * SRC;
                const int16_t* f3 = data + (p3 >> 10) * SRC;
                __m128i left, right;
                if constexpr (SRC == 1) {
                    left = _mm_setr_epi32(load32(f0), load32(f1), load32(f2), load32(f3));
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
                const __m128i l = scale(interpolate(left, weights), gains);
                int32_t* o = out + i * OUT;
                if constexpr (OUT == 1) {
                    addTo(o, l);
                } else if constexpr (SRC == 1) {
                    addTo(o, _mm_unpacklo_epi32(l, l));
                    addTo(o + 4, _mm_unpackhi_epi32(l, l));
                } else {
                    const __m128i r = scale(interpolate(right, weights), gains);
                    addTo(o, _mm_unpacklo_epi32(l, r));
                    addTo(o + 4, _mm_unpackhi_epi32(l, r));
                }
                c.position = p4;
                c.step = s;
                c.gainNow = wrapAdd(g3, c.gainRamp);
                i += 4;
                continue;
            }
        }
        // Near the segment end, and the last frames: one at a time.
        if (!frameStep<SRC, OUT, true>(c, cursor, data, out + i * OUT, end)) return LoopResult{(i + 1) * OUT, true};
        ++i;
    }
    cursor = c;
    return LoopResult{frames * OUT, false};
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

#pragma GCC pop_options
