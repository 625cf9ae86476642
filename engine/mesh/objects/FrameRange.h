// The frame of an animation range at a fraction of it, as the SetFrameFromRange
// natives of Mesh and HierMesh take it: t clamped to 0..1 and counted from the
// other end when first > last; c = t (hi - lo) + lo; the frame is c truncated
// toward zero (held to the int range), the blend what c has beyond it.
#pragma once

#include "foundation/math/TruncToInt.h"

#include <cstdint>

struct FrameAtFraction {
    int frame;
    float blend;

    FrameAtFraction(int first, int last, float t) {
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        if (first > last) t = 1.0f - t;
        const int lo = first < last ? first : last, hi = first < last ? last : first;
        const float c = t * static_cast<float>(int64_t{hi} - lo) + static_cast<float>(lo);
        frame = TruncToIntClamped(c);
        blend = c - static_cast<float>(frame);
    }
};
