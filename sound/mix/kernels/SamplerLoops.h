// The sampler's inner loops, chosen once per render so that the loop itself
// never branches on format or pitch.
//
// Fixed point: positions 22.10 (frame times 1,024 plus a 10-bit fraction),
// steps 4.28 (2^28 is one source frame per output frame), gains whose signed
// upper 16 bits multiply the sample; a sample s at gain g adds (g * s) >> 7
// to the 24.8 accumulator.
//
// - Unity: no interpolation, one source frame per output frame.
// - Interpolating: linear interpolation between a frame and the next.
// - Pairs (the SIMD loop, mono into mono): two values per step with 16-bit
//   high products; weights sum to 1,023 x 32, so it yields about half the
//   level of the other two, and its ramps advance by half a ramp per pair.
//   Two implementations give identical values: plain integer code, and SSE2
//   (pmulhw, pmaddwd, four pairs at a time), chosen once from the processor.
//
// Source channels are 1 or 2 (wider sources are read as if they had two);
// output channels 1 or 2. Data must hold two readable frames after the last
// frame that positions below endPos can reach.
#pragma once

#include <cstdint>

namespace snd {

struct SamplerCursor {
    int32_t position = 0;
    int32_t step = 1 << 28;
    int32_t gainNow = 0;
    int32_t stepRamp = 0;
    int32_t gainRamp = 0;
    uint32_t endPos = 0;
};

// Called when the position reaches or passes endPos after a value; may move
// the position and the end. False ends the stream.
class SegmentEnd {
public:
    virtual bool reachedEnd() = 0;

protected:
    ~SegmentEnd() = default;
};

struct LoopResult {
    int32_t written;  // values written from the start of the output
    bool ended;       // the segment end stopped the stream
};

LoopResult renderUnity(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                       uint32_t outChannels, int32_t values, SegmentEnd& end);
// The interpolating loop, with the implementation chosen for this
// processor; and each implementation on its own (tests, benchmarks). The
// SSE2 one computes four frames at a time, the AVX2 one eight, with the same
// integer arithmetic (pmaddwd), so all three give the same values.
LoopResult renderInterpolating(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                               uint32_t outChannels, int32_t values, SegmentEnd& end);
using InterpolatingFunction = LoopResult (*)(SamplerCursor&, const int16_t*, uint32_t, int32_t*, uint32_t, int32_t,
                                             SegmentEnd&);
LoopResult renderInterpolatingPlain(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                                    uint32_t outChannels, int32_t values, SegmentEnd& end);
LoopResult renderInterpolatingSse2(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                                   uint32_t outChannels, int32_t values, SegmentEnd& end);
LoopResult renderInterpolatingAvx2(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                                   uint32_t outChannels, int32_t values, SegmentEnd& end);

// The pair loop, with the implementation chosen for this processor.
LoopResult renderPairs(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values, SegmentEnd& end);
// Each implementation on its own (tests, benchmarks).
LoopResult renderPairsPlain(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                            SegmentEnd& end);
LoopResult renderPairsSse2(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values,
                           SegmentEnd& end);
// Whether this processor runs the SSE2 implementations, and the AVX2 one.
bool pairsUseSse2();
bool framesUseAvx2();

}  // namespace snd
