// Converting 24.8 accumulation values to 16-bit samples: each value shifted
// right by 8 (arithmetic) and saturated to -32,768..32,767.
//
// Two implementations that give identical samples: one value at a time, and
// SSE2 four at a time (psrad, packssdw) for the largest multiple of 8 values
// with the rest one by one. pack16 picks the SSE2 one once, from the
// processor.
#pragma once

#include <cstdint>

namespace snd {

void pack16Plain(const int32_t* values, int16_t* out, int32_t count);
void pack16Sse2(const int32_t* values, int16_t* out, int32_t count);
// pack16Sse2 on processors with SSE2, else pack16Plain.
void pack16Wide(const int32_t* values, int16_t* out, int32_t count);

inline int16_t saturate16(int32_t value) {
    int32_t v = value >> 8;
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

}  // namespace snd
