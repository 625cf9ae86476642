/*
 * Wraps single SSE instructions as functions on 16-byte records in memory. Each operation loads
 * its inputs into registers, computes, and only then stores, so the output may be one of the
 * inputs.
 */
#include "foundation/math/SseVec4.h"

#include <xmmintrin.h>

// Enables SSE code generation per function, so the rest of the file needs no such compiler
// setting; the processor must still support it.
#define UX7_SSE __attribute__((target("sse")))

namespace {

// The aligned load and the store below fault on an address that is not a multiple of 16.
UX7_SSE inline __m128 Load(const SseVec4* v) { return _mm_load_ps(v->lane); }
UX7_SSE inline void Store(SseVec4* v, __m128 x) { _mm_store_ps(v->lane, x); }

}  // namespace

// _mm_set_ps takes the highest lane first: Set(out, 4, 3, 2, 1) leaves lanes 1, 2, 3, 4.
UX7_SSE void SseVec4::Set(SseVec4* out, float a, float b, float c, float d) { Store(out, _mm_set_ps(a, b, c, d)); }
UX7_SSE void SseVec4::And(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_and_ps(Load(a), Load(b)));
}
UX7_SSE void SseVec4::Add(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_add_ps(Load(a), Load(b)));
}
UX7_SSE void SseVec4::Sub(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_sub_ps(Load(a), Load(b)));
}
UX7_SSE void SseVec4::Mul(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_mul_ps(Load(a), Load(b)));
}
UX7_SSE void SseVec4::MulEq(SseVec4* a, const SseVec4* b) { Store(a, _mm_mul_ps(Load(a), Load(b))); }
UX7_SSE void SseVec4::Sqrt(SseVec4* out, const SseVec4* a) { Store(out, _mm_sqrt_ps(Load(a))); }
// A lane with a NaN on either side compares false and gives a zero mask.
UX7_SSE void SseVec4::CmpLE(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_cmple_ps(Load(a), Load(b)));
}
UX7_SSE void SseVec4::CmpGE(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_cmpge_ps(Load(a), Load(b)));
}
// If either value in a lane is NaN, the instruction gives b's value, so the operand order matters.
UX7_SSE void SseVec4::Max(SseVec4* out, const SseVec4* a, const SseVec4* b) {
    Store(out, _mm_max_ps(Load(a), Load(b)));
}
UX7_SSE void SseVec4::Splat0(SseVec4* out, const SseVec4* a) {
    const __m128 x = Load(a);
    Store(out, _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 0, 0, 0)));
}
UX7_SSE void SseVec4::Splat1(SseVec4* out, const SseVec4* a) {
    const __m128 x = Load(a);
    Store(out, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)));
}
UX7_SSE void SseVec4::Splat2(SseVec4* out, const SseVec4* a) {
    const __m128 x = Load(a);
    Store(out, _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 2, 2)));
}
UX7_SSE void SseVec4::Splat3(SseVec4* out, const SseVec4* a) {
    const __m128 x = Load(a);
    Store(out, _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3)));
}
