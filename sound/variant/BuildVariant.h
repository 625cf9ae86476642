// Where the two builds of the library differ: hv_snd converts floats to
// integers by truncation and computes some products in double precision;
// hv_snd_sse (HV_SSE_BUILD) rounds to the nearest integer and keeps those
// products in single precision. Both conversions are compiled in both
// builds; kSseBuild picks the one the build uses.
#pragma once

#include <cmath>
#include <cstdint>

namespace snd {

#if defined(HV_SSE_BUILD)
constexpr bool kSseBuild = true;
#else
constexpr bool kSseBuild = false;
#endif

// Both saturate at the 32-bit range; NaN gives 0.
inline int32_t saturateToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}
inline int32_t truncateToInt(double v) { return saturateToInt(v); }
inline int32_t roundToInt(double v) { return saturateToInt(std::nearbyint(v)); }

// The build's conversion.
inline int32_t buildToInt(double v) { return kSseBuild ? roundToInt(v) : truncateToInt(v); }

}  // namespace snd
