// The SSE2 kernel of ScaleVertexColours: four colour words widened to 16 bits,
// multiplied, shifted and packed again, which gives (c x k) >> 8 exactly.
#include "render/lists/PackedColour.h"

#include <emmintrin.h>

#if defined(__GNUC__) && !defined(__SSE2__)
#define UX7_TARGET_SSE2 __attribute__((target("sse2")))
#else
#define UX7_TARGET_SSE2
#endif

UX7_TARGET_SSE2 void ScaleVertexColoursSse2(TRenderTriangleVertex* vertices, int n, uint32_t k, bool keepAlpha) {
    // With k at most 256 the largest product is 255 x 256 = 65280, which fits an unsigned 16-bit
    // lane, so the low half kept by mullo is the whole product.
    const __m128i factor = _mm_set1_epi16(static_cast<short>(k));
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(keepAlpha ? static_cast<int>(0xFF000000u) : 0);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // _mm_set_epi32 takes the highest lane first, so vertices[i] lands in lane 0 and words[j]
        // below belongs to vertices[i + j].
        const __m128i c = _mm_set_epi32(static_cast<int>(vertices[i + 3].colour), static_cast<int>(vertices[i + 2].colour),
                                        static_cast<int>(vertices[i + 1].colour), static_cast<int>(vertices[i].colour));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), factor), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), factor), 8);
        // After the shift no lane exceeds 255, so the saturating pack changes no value.
        const __m128i scaled = _mm_packus_epi16(lo, hi);
        const __m128i out = _mm_or_si128(_mm_andnot_si128(keep, scaled), _mm_and_si128(keep, c));
        alignas(16) uint32_t words[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), out);
        for (int j = 0; j < 4; ++j) vertices[i + j].colour = words[j];
    }
    // The 0 to 3 records left over; a list shorter than four is done wholly here.
    ScaleVertexColoursPlain(vertices + i, n - i, k, keepAlpha);
}
