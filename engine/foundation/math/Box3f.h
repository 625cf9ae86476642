// Box3f: an axis-aligned box, minimum x, y, z then maximum x, y, z, indexed
// 0..5 as the frustum planes' corner indices pick them.
#pragma once

struct Box3f {
    float v[6];

    void Set(const float* min, const float* max) {
        v[0] = min[0];
        v[1] = min[1];
        v[2] = min[2];
        v[3] = max[0];
        v[4] = max[1];
        v[5] = max[2];
    }
};
