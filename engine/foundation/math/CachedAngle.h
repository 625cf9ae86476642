// CachedAngle: an angle in radians with its sine and cosine, and the table of
// whole degrees.
#pragma once

#include <cstdint>

struct CachedAngle {
    float angle;   // radians
    float sine;
    float cosine;
    int32_t wrap;  // 1: keep the angle within [0, 2 pi]

    // Stores the angle (wrapped when 'wrap' is 1) with its sine and cosine.
    void Set(float radians);
};

// {0, 0, 1, 0}.
extern const CachedAngle ZeroCachedAngle;

// Entry i for i degrees, built at load.
extern CachedAngle DegreeTable[360];
