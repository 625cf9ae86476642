// Four values at a time with SSE2. Compiled for SSE2 whatever the build's
// baseline; reached only on processors that have it (pack16Wide).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#include <emmintrin.h>

#include "stream/kernels/Pack16.h"

namespace snd {

void pack16Sse2(const int32_t* values, int16_t* out, int32_t count) {
    const int32_t wide = count > 0 ? count & ~7 : 0;
    for (int32_t i = 0; i < wide; i += 8) {
        __m128i low = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i)), 8);
        __m128i high = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i + 4)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
    for (int32_t i = wide; i < count; ++i) out[i] = saturate16(values[i]);
}

}  // namespace snd

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
