// Formatting of texts that come from data files (message texts, briefing
// templates) and hold printf conversions such as "%d" or "%s".
//
// A data text is never handed to printf as its format. FormatText walks the
// text itself: each conversion that the call's own arguments supply (flags,
// width, precision and length modifier of %d %i %u %o %x %X %c %s %f %F %e %E
// %g %G, and %%) gives exactly what printf gives for that argument; the
// conversions take the arguments in order, as in printf. A conversion with no
// argument left, one whose next argument is of another kind (that argument is
// then left for the following conversion), and one that is not known (%n and
// %p among them) is written out as it stands, and no argument is ever read
// that the call did not pass.
//
// Integer conversions follow the target's sizes: no modifier and "l" are 32
// bits, "h" 16, "hh" 8, "ll", "I64", "j" and "q" 64; "z", "t" and "I" are 32.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <class T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
    FormatArg(T value) {  // NOLINT: implicit on purpose, FormatText(text, 3, "x")
        if (std::is_signed<T>::value) {
            kind_ = Kind::Signed;
            signed_ = static_cast<int64_t>(value);
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<uint64_t>(value);
        }
    }
    FormatArg(double value) : kind_(Kind::Real), real_(value) {}
    FormatArg(float value) : kind_(Kind::Real), real_(value) {}
    FormatArg(const char* text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text.c_str()) {}

    Kind kind() const { return kind_; }
    int64_t AsSigned() const { return kind_ == Kind::Signed ? signed_ : static_cast<int64_t>(unsigned_); }
    uint64_t AsUnsigned() const { return kind_ == Kind::Unsigned ? unsigned_ : static_cast<uint64_t>(signed_); }
    double AsReal() const { return real_; }
    const char* AsText() const { return text_; }

private:
    Kind kind_;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double real_ = 0.0;
    const char* text_ = nullptr;
};

// The text with its conversions filled from the arguments, as described above.
std::string FormatData(const char* text, std::initializer_list<FormatArg> args);

template <class... Args>
std::string FormatText(const char* text, const Args&... args) {
    return FormatData(text, {FormatArg(args)...});
}
