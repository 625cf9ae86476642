/*
 * Turns parameter text into numbers held within a range. The Str2 functions parse, pass the result
 * to the shared ClampCheck, and report through ErrRaise when it had to change.
 */
#include "texture/params/ValueClamp.h"

#include "foundation/host/ErrorReport.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// With kActionContinue the report returns and the caller goes on with the clamped value; a
// required value raises instead.
unsigned LevelOf(int required) { return required ? kLevelInternal : kActionContinue | kLevelInternal; }

// atoi without its undefined overflow: out-of-range texts saturate.
int TextToInt(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

namespace {

// The int overload lets the one template serve both types.
bool IsNoNumber(float value) { return std::isnan(value); }
bool IsNoNumber(int) { return false; }

template <class T>
int ClampCheck(T value, T lo, T hi, T* out) {
    // A value that is no number lies in no range: it counts as below it.
    const bool below = value < lo || IsNoNumber(value);
    const bool above = value > hi;
    *out = below ? lo : above ? hi : value;
    // 3 in 0..2 stores 2 and returns 1; a value on either bound is in range and returns 0.
    return below || above ? 1 : 0;
}

}  // namespace

int FloatClampCheck(float value, float lo, float hi, float* out) { return ClampCheck(value, lo, hi, out); }

int IntClampCheck(int value, int lo, int hi, int* out) { return ClampCheck(value, lo, hi, out); }

float Str2FloatClamp(const char* text, float defaultValue, float lo, float hi, int required) {
    // Absent text is no error here, and the default is returned without a range check.
    if (!text) return defaultValue;
    const float read = static_cast<float>(std::atof(text));
    float clamped;
    if (FloatClampCheck(read, lo, hi, &clamped)) {
        ErrRaise(LevelOf(required), "Str2FloatClamp() - Clamped %g -> %g (delta = %g) to Range %g..%g", read, clamped,
                 clamped - read, lo, hi);
    }
    return clamped;
}

int Str2IntClamp(const char* text, int lo, int hi, int required) {
    // Unlike the float version there is no default: null is reported and, if that returns, gives
    // lo.
    if (!text) {
        ErrRaise(LevelOf(required), "Str2IntClamp() - Can't convert empty string");
        return lo;
    }
    const int read = TextToInt(text);
    int clamped;
    if (IntClampCheck(read, lo, hi, &clamped)) {
        ErrRaise(LevelOf(required), "Str2IntClamp() - Clamped %i to Range %i..%i", read, lo, hi);
    }
    return clamped;
}
