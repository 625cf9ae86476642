#include "mix/kernels/SamplerLoops.h"

#include "mix/kernels/SamplerPairLoop.h"

#include "platform/Qmx.h"

namespace snd {

namespace {

// Source frames are read with a stride of SRC values, output frames written
// with OUT. A stereo source into mono output plays its left channel; a mono
// source into stereo output feeds both channels.
template <int SRC, int OUT>
struct Channels {
    static void add(int32_t* out, int32_t g, int32_t left, int32_t right) {
        int32_t l = (g * left) >> 7;
        out[0] += l;
        if (OUT == 2) out[1] += SRC == 2 ? (g * right) >> 7 : l;
    }
};

// One output frame per step. The unity loop reads whole frames and moves one
// frame on; the interpolating loop reads between a frame and the next and
// moves by the step, which ramps like the gain.
template <int SRC, int OUT, bool INTERPOLATE>
LoopResult frameLoop(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values, SegmentEnd& end) {
    SamplerCursor c = cursor;
    const int32_t frames = values / OUT;
    for (int32_t i = 0; i < frames; ++i) {
        const int16_t* frame = data + (c.position >> 10) * SRC;
        int32_t left = frame[0];
        int32_t right = frame[SRC - 1];
        if (INTERPOLATE) {
            const int32_t f = c.position & 1023;
            left += (f * (frame[SRC] - frame[0])) >> 10;
            right = SRC == 2 ? frame[1] + ((f * (frame[SRC + 1] - frame[1])) >> 10) : left;
            c.position = wrapAdd(c.position, c.step >> 18);
            c.step = wrapAdd(c.step, c.stepRamp);
        } else {
            c.position = wrapAdd(c.position, 1024);
        }
        Channels<SRC, OUT>::add(out + i * OUT, c.gainNow >> 16, left, right);
        c.gainNow = wrapAdd(c.gainNow, c.gainRamp);
        if (static_cast<uint32_t>(c.position) >= c.endPos) {
            cursor = c;
            bool goesOn = end.reachedEnd();
            c = cursor;
            if (!goesOn) return LoopResult{(i + 1) * OUT, true};
        }
    }
    cursor = c;
    return LoopResult{frames * OUT, false};
}

using LoopFunction = LoopResult (*)(SamplerCursor&, const int16_t*, int32_t*, int32_t, SegmentEnd&);

template <template <int, int> class Loop>
LoopFunction pick(uint32_t sourceChannels, uint32_t outChannels) {
    bool stereoIn = sourceChannels >= 2;
    bool stereoOut = outChannels >= 2;
    if (stereoIn) return stereoOut ? Loop<2, 2>::run : Loop<2, 1>::run;
    return stereoOut ? Loop<1, 2>::run : Loop<1, 1>::run;
}

template <int SRC, int OUT>
struct Unity {
    static constexpr LoopFunction run = frameLoop<SRC, OUT, false>;
};

template <int SRC, int OUT>
struct Interpolating {
    static constexpr LoopFunction run = frameLoop<SRC, OUT, true>;
};

}  // namespace

LoopResult renderUnity(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                       uint32_t outChannels, int32_t values, SegmentEnd& end) {
    return pick<Unity>(sourceChannels, outChannels)(cursor, data, out, values, end);
}

LoopResult renderInterpolating(SamplerCursor& cursor, const int16_t* data, uint32_t sourceChannels, int32_t* out,
                               uint32_t outChannels, int32_t values, SegmentEnd& end) {
    return pick<Interpolating>(sourceChannels, outChannels)(cursor, data, out, values, end);
}

// The one place where the pair kernel is chosen: once, from the processor.
bool pairsUseSse2() {
    static const bool sse2 = (QMX_CpuidLeaf1Edx() & (1u << 26)) != 0;
    return sse2;
}

LoopResult renderPairs(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values, SegmentEnd& end) {
    static const LoopFunction chosen = pairsUseSse2() ? renderPairsSse2 : renderPairsPlain;
    return chosen(cursor, data, out, values, end);
}

}  // namespace snd
