#include "mix/kernels/SamplerLoops.h"

#include "mix/kernels/SamplerFrameStep.h"

#include "platform/Qmx.h"

namespace snd {

namespace {

// One output frame per step. The unity loop reads whole frames and moves one
// frame on; the interpolating loop reads between a frame and the next and
// moves by the step, which ramps like the gain.
template <int SRC, int OUTCH, bool INTERPOLATE>
LoopResult frameLoop(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values, SegmentEnd& end) {
    SamplerCursor c = cursor;
    const int32_t frames = values / OUTCH;
    for (int32_t i = 0; i < frames; ++i) {
        if (!frameStep<SRC, OUTCH, INTERPOLATE>(c, cursor, data, out + i * OUTCH, end))
            return LoopResult{(i + 1) * OUTCH, true};
    }
    cursor = c;
    return LoopResult{frames * OUTCH, false};
}

using LoopFunction = LoopResult (*)(SamplerCursor&, const int16_t*, int32_t*, int32_t, SegmentEnd&);

template <template <int, int> class Loop>
LoopFunction pick(uint32_t sourceChannels, uint32_t outChannels) {
    bool stereoIn = sourceChannels >= 2;
    bool stereoOut = outChannels >= 2;
    if (stereoIn) return stereoOut ? Loop<2, 2>::run : Loop<2, 1>::run;
    return stereoOut ? Loop<1, 2>::run : Loop<1, 1>::run;
}

template <int SRC, int OUTCH>
struct Unity {
    static constexpr LoopFunction run = frameLoop<SRC, OUTCH, false>;
};

template <int SRC, int OUTCH>
struct Interpolating {
    static constexpr LoopFunction run = frameLoop<SRC, OUTCH, true>;
};

}  // namespace

LoopResult renderUnity(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                       uint32_t outChannels, int32_t values, SegmentEnd& end) {
    return pick<Unity>(sourceChannels, outChannels)(cursor, data, out, values, end);
}

LoopResult renderInterpolatingPlain(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                                    uint32_t outChannels, int32_t values, SegmentEnd& end) {
    return pick<Interpolating>(sourceChannels, outChannels)(cursor, data, out, values, end);
}

// The one place where the SIMD kernels are chosen: once, from the processor.
bool pairsUseSse2() {
    static const bool sse2 = (QMX_CpuidLeaf1Edx() & (1u << 26)) != 0;
    return sse2;
}

// AVX2 in the processor and its registers saved by the system (the
// compiler's check covers both).
bool framesUseAvx2() {
#if defined(__i386__) || defined(__x86_64__)
    static const bool avx2 = pairsUseSse2() && __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

LoopResult renderInterpolating(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                               uint32_t outChannels, int32_t values, SegmentEnd& end) {
    static const InterpolatingFunction chosen = framesUseAvx2()  ? renderInterpolatingAvx2
                                                : pairsUseSse2() ? renderInterpolatingSse2
                                                                 : renderInterpolatingPlain;
    return chosen(cursor, data, sourceChannels, out, outChannels, values, end);
}

LoopResult renderPairs(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values, SegmentEnd& end) {
    static const LoopFunction chosen = pairsUseSse2() ? renderPairsSse2 : renderPairsPlain;
    return chosen(cursor, data, out, values, end);
}

}  // namespace snd
