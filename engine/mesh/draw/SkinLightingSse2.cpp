// The SSE2 packing of lit colours: the three components times 255,
// converted with the processor's rounding (nearest) and saturated to 0..255
// by the packing instructions. ColorToByte's bytes up to one.
#include "mesh/draw/SkinLighting.h"

#include <emmintrin.h>

#if defined(__GNUC__) && !defined(__SSE2__)
#define UX7_TARGET_SSE2 __attribute__((target("sse2")))
#else
#define UX7_TARGET_SSE2
#endif

UX7_TARGET_SSE2 uint32_t PackLitColourSse2(const float* rgb) {
    const __m128 scaled = _mm_mul_ps(_mm_set_ps(1.0f, rgb[2], rgb[1], rgb[0]), _mm_set1_ps(255.0f));
    const __m128i words = _mm_cvtps_epi32(scaled);
    const __m128i halves = _mm_packs_epi32(words, words);
    const __m128i bytes = _mm_packus_epi16(halves, halves);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
}
