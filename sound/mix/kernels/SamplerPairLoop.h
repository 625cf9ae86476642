// The pair loop's stepping, one pair at a time: the plain implementation's
// whole loop, and the SSE2 one's near the segment end and for the last
// values of a block; only the arithmetic of a pair differs (PairMath::add).
// Included by the kernel files
// of this folder only: everything here has internal linkage, so a copy
// compiled for SSE2 never stands in for the plain one.
#pragma once

#include "mix/kernels/SamplerLoops.h"

namespace snd {
namespace {

// One value of a pair: the two neighbouring samples and their weights
// (1,023 - f and f, times 32).
struct PairTap {
    int16_t s0, s1, w0, w1;
};

inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline PairTap tapAt(const int16_t* data, int32_t position) {
    const int16_t* p = data + (position >> 10);
    int32_t f = position & 1023;
    return PairTap{p[0], p[1], static_cast<int16_t>((1023 - f) * 32), static_cast<int16_t>(f * 32)};
}

// One pair (n values, 1 or 2) into 'out', PairMath::add(out, taps, n, g)
// adding its values at gain g, and the cursor c moved on; at the segment end
// the end decides (through 'cursor', which it may move). False when the
// stream ended there: a pair cut by the end is not written.
template <class PairMath>
inline bool pairStep(SamplerCursor& c, SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t n,
                     SegmentEnd& end) {
    const int32_t inc = static_cast<int32_t>(static_cast<uint32_t>(c.step) >> 18);
    PairTap taps[2];
    for (int32_t k = 0; k < n; ++k) {
        taps[k] = tapAt(data, c.position);
        c.position = wrapAdd(c.position, inc);
        if (static_cast<uint32_t>(c.position) >= c.endPos) {
            cursor = c;
            bool goesOn = end.reachedEnd();
            c = cursor;
            if (!goesOn) return false;
        }
    }
    PairMath::add(out, taps, n, static_cast<int16_t>(c.gainNow >> 16));
    c.step = wrapAdd(c.step, c.stepRamp >> 1);
    c.gainNow = wrapAdd(c.gainNow, c.gainRamp >> 1);
    return true;
}

template <class PairMath>
LoopResult pairLoop(SamplerCursor& cursor, const int16_t* data, int32_t* out, int32_t values, SegmentEnd& end) {
    SamplerCursor c = cursor;
    int32_t written = 0;
    while (written < values) {
        const int32_t n = values - written >= 2 ? 2 : 1;
        if (!pairStep<PairMath>(c, cursor, data, out + written, n, end)) return LoopResult{written, true};
        written += n;
    }
    cursor = c;
    return LoopResult{written, false};
}

}  // namespace
}  // namespace snd
