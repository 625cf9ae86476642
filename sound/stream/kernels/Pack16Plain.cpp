#include "stream/kernels/Pack16.h"

#include "platform/Qmx.h"

namespace snd {

void pack16Plain(const int32_t* values, int16_t* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = saturate16(values[i]);
}

// The one place where the wide kernel is chosen: once, from the processor.
void pack16Wide(const int32_t* values, int16_t* out, int32_t count) {
    static const bool sse2 = (QMX_CpuidLeaf1Edx() & (1u << 26)) != 0;
    if (sse2) pack16Sse2(values, out, count);
    else pack16Plain(values, out, count);
}

}  // namespace snd
