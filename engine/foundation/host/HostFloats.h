// Floats from the host that a native cannot take. A value that is not a
// finite number, where the native has no meaning for it, leaves what the
// native would set as it was; the first such call of each native in the
// process prints a warning, the later ones nothing.
#pragma once

#include <atomic>
#include <cmath>

class NonFiniteWarning {
public:
    // 'native' names the native in the warning ("Mesh.SetFrameFromRange").
    explicit constexpr NonFiniteWarning(const char* native) : native_(native) {}
    NonFiniteWarning(const NonFiniteWarning&) = delete;
    NonFiniteWarning& operator=(const NonFiniteWarning&) = delete;

    // True when every value is a finite number; otherwise false, after
    // "WARNING: <native>: a value that is not a finite number is ignored"
    // the first time.
    template <class... Values>
    bool AllFinite(Values... values) {
        if ((std::isfinite(values) && ...)) return true;
        Warn();
        return false;
    }

    // The warning, the first time only.
    void Warn();

private:
    const char* native_;
    std::atomic<bool> warned_{false};
};
