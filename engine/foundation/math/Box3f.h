// Box3f: an axis-aligned box, minimum x, y, z then maximum x, y, z, indexed
// 0..5 as the frustum planes' corner indices pick them.
#pragma once

struct Box3f {
    float v[6];

    void Set(const float* low, const float* high) {
        v[0] = low[0];
        v[1] = low[1];
        v[2] = low[2];
        v[3] = high[0];
        v[4] = high[1];
        v[5] = high[2];
    }
};
