// One output frame of the sampler's frame loops, shared by the plain loops
// and the SSE2 interpolating kernel, which falls back to it wherever a group
// of frames would reach the segment end. Included by the kernel files of
// this folder only (internal linkage, as SamplerPairLoop.h).
#pragma once

#include "mix/kernels/SamplerLoops.h"
#include "mix/kernels/SamplerPairLoop.h"

namespace snd {
namespace {

// Source frames are read with a stride of SRC values, output frames written
// with OUTCH. A stereo source into mono output plays its left channel; a mono
// source into stereo output feeds both channels.
template <int SRC, int OUTCH>
struct Channels {
    static void add(int32_t* out, int32_t g, int32_t left, int32_t right) {
        int32_t l = (g * left) >> 7;
        out[0] += l;
        if (OUTCH == 2) out[1] += SRC == 2 ? (g * right) >> 7 : l;
    }
};

// Renders one frame into 'out' and moves the cursor c on; at the segment
// end the end decides (through 'cursor', which it may move). False when the
// stream ended there.
template <int SRC, int OUTCH, bool INTERPOLATE>
inline bool frameStep(SamplerCursor& c, SamplerCursor& cursor, const int16_t* data, int32_t* out, SegmentEnd& end) {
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
    Channels<SRC, OUTCH>::add(out, c.gainNow >> 16, left, right);
    c.gainNow = wrapAdd(c.gainNow, c.gainRamp);
    if (static_cast<uint32_t>(c.position) >= c.endPos) {
        cursor = c;
        bool goesOn = end.reachedEnd();
        c = cursor;
        return goesOn;
    }
    return true;
}

}  // namespace
}  // namespace snd
