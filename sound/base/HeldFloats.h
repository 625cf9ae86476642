// Floats from the host, and what the engine makes of them where it uses
// them.
//
// A finite value is stored as given, so a getter returns it; it is held to
// a range only where it is used: sent to the device, mixed, ranked or
// turned into an integer. A product (or quotient) of finite values that
// overflows is held at the largest finite float, so no infinity, and no NaN
// after it, grows out of finite values. A non-finite value that no rule of
// the engine reads (a NaN volume stores 0; a pitch is clamped where it
// becomes a step) is refused where it comes in: by the natives, or by the
// stream control that a native hands it to, which says so; the native logs
// it once.
#pragma once

#include <cfloat>
#include <cmath>

namespace snd {

template <class... T>
bool allFinite(T... values) {
    return (std::isfinite(values) && ...);
}

// A double as a float, held at -FLT_MAX..FLT_MAX; NaN stays NaN.
inline float heldFloat(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// The result v of an operation on a and b: held when both are finite;
// with an infinite one it is single precision's own (an infinity, or the
// NaN of an infinity times 0), which the readings of a pitch take as given.
inline float heldResult(float a, float b, double v) {
    return std::isfinite(a) && std::isfinite(b) ? heldFloat(v) : static_cast<float>(v);
}

// a x b and a / b as single precision gives them, held as above: a float
// product or quotient taken in double precision and rounded once is the
// float one.
inline float heldProduct(float a, float b) {
    return heldResult(a, b, static_cast<double>(a) * static_cast<double>(b));
}
inline float heldQuotient(float a, float b) {
    return heldResult(a, b, static_cast<double>(a) / static_cast<double>(b));
}
// a + b and a - b likewise.
inline float heldSum(float a, float b) { return heldResult(a, b, static_cast<double>(a) + static_cast<double>(b)); }
inline float heldDifference(float a, float b) {
    return heldResult(a, b, static_cast<double>(a) - static_cast<double>(b));
}

// v held to lo..hi; lo for a NaN.
inline float heldTo(float v, float lo, float hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }

}  // namespace snd
