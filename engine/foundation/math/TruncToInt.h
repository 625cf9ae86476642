// Truncation toward zero of a float or double into an int, with the 32-bit
// x86 conversion's answer for what does not fit: NaN and values beyond the
// int range give INT_MIN, so that such a coordinate lies outside every map
// and such a count makes no step.
#pragma once

#include <climits>

inline int TruncToInt(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(v);
}
inline int TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
    return static_cast<int>(v);
}

// Truncation toward zero with the nearest int end for what does not fit
// (INT_MIN for NaN): for the ends of a range of pixels, which then still
// reaches as far past a map as the true value does.
inline int TruncToIntClamped(float v) {
    if (v >= 2147483648.0f) return INT_MAX;
    if (!(v > -2147483648.0f)) return INT_MIN;
    return static_cast<int>(v);
}
inline int TruncToIntClamped(double v) {
    if (v >= 2147483647.0) return INT_MAX;
    if (!(v > -2147483648.0)) return INT_MIN;
    return static_cast<int>(v);
}
