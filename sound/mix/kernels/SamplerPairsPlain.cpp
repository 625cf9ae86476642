// The pair loop in plain integer code, exactly as the 16-bit multiply
// instructions of the SSE2 kernel compute it (SamplerPairsSse2.cpp).
#include "mix/kernels/SamplerPairLoop.h"

namespace snd {

namespace {

struct PlainPairMath {
    static int32_t high(int32_t s, int32_t w) { return (s * w) >> 16; }
    static void add(int32_t* out, const PairTap* taps, int32_t n, int16_t g) {
        for (int32_t k = 0; k < n; ++k) {
            int32_t sum = high(taps[k].s0, taps[k].w0) * g + high(taps[k].s1, taps[k].w1) * g;
            out[k] += sum >> 7;
        }
    }
};

}  // namespace

LoopResult renderPairsPlain(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                            SegmentEnd& end) {
    return pairLoop<PlainPairMath>(cursor, data, out, values, end);
}

}  // namespace snd
