#include "foundation/text/Str.h"

#include "foundation/host/ErrorReport.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

char* StrTokenPos = nullptr;

namespace {

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline unsigned char Lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

}  // namespace

// ---- Building ----

char* Str_AddSafe(char* dst, const char* src, int size) {
    if (!dst) ErrGeneral("Str_AddSafe: NULL+xxx");
    if (!src) ErrGeneral("Str_AddSafe: '%s'+NULL", dst);
    const size_t used = std::strlen(dst);
    // src starting anywhere in dst's text, its zero included.
    std::less_equal<const char*> notAfter;
    if (notAfter(dst, src) && notAfter(src, dst + used)) ErrGeneral("Str_AddSafe: overlay '%s'+'%s'", dst, src);
    const size_t added = std::strlen(src);
    if (size < 0 || used + added + 1 > static_cast<size_t>(size)) ErrGeneral("Str_AddSafe: Too large '%s'+'%s'", dst, src);
    // src may lie just past dst's zero, inside what is written now.
    std::memmove(dst + used, src, added + 1);
    return dst;
}

char* Str_CopySafe(char* dst, const char* src, int size) {
    if (dst) *dst = '\0';
    return Str_AddSafe(dst, src, size);
}

char* Str_SiblingPath(char* dst, const char* path, const char* name, const char* suffix, int size) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* backslash = path ? std::strrchr(path, '\\') : nullptr;
    const char* cut = !slash ? backslash : (!backslash || slash > backslash ? slash : backslash);
    // The folder part is copied aside: path may be dst itself.
    const std::string folder = cut ? std::string(path, static_cast<size_t>(cut - path) + 1) : std::string();
    Str_CopySafe(dst, folder.c_str(), size);
    Str_AddSafe(dst, name, size);
    return Str_AddSafe(dst, suffix, size);
}

// ---- Comparing and trimming ----

int Str_EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (Lower(*a) != Lower(*b)) return 0;
        if (*a == '\0') return 1;
    }
}

char* Str_Trim(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && IsBlank(text[length - 1])) --length;
    text[length] = '\0';
    size_t start = 0;
    while (start < length && IsBlank(text[start])) ++start;
    if (start > 0) std::memmove(text, text + start, length - start + 1);
    return text;
}

int Str_CmpN(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return 1;
        if (a[i] == '\0') return 0;
    }
    return 0;
}

int Str_CmpNoCaseN(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        if ((a[i] ^ b[i]) & ~0x20) return 1;
        // The bytes match; past the end of either text there is nothing to read.
        if (a[i] == '\0' || b[i] == '\0') return 0;
    }
    return 0;
}

// ---- Tokens ----

char* Str_NextToken(char* text) {
    if (text) StrTokenPos = text;
    char* at = StrTokenPos;
    if (!at) return nullptr;
    while (*at != '\0' && IsBlank(*at)) ++at;
    if (*at == '\0') {
        StrTokenPos = at;
        return nullptr;
    }
    char* word = at;
    while (*at != '\0' && !IsBlank(*at)) ++at;
    if (*at != '\0') *at++ = '\0';
    StrTokenPos = at;
    return word;
}

// ---- Numbers ----

int Str_ToInt(const char* text) {
    const char* at = text;
    bool negative = false;
    if (*at == '-' || *at == '+') negative = *at++ == '-';
    uint32_t value = 0;  // wraps like the 32-bit original instead of overflowing
    while (IsDigit(*at)) value = value * 10u + static_cast<uint32_t>(*at++ - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

namespace {

// 10^0 .. 10^38 by repeated multiplication, and their reciprocals.
struct PowersOfTen {
    double up[39];
    double down[39];
    PowersOfTen() {
        up[0] = down[0] = 1.0;
        for (int i = 1; i <= 38; ++i) {
            up[i] = up[i - 1] * 10.0;
            down[i] = 1.0 / up[i];
        }
    }
};

const PowersOfTen& Powers() {
    static const PowersOfTen powers;
    return powers;
}

const double kFractionScale[10] = {1.0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};

float RunTimeAtof(const char* text) { return static_cast<float>(std::atof(text)); }

}  // namespace

float Str_ToFloat(const char* text) {
    const char* at = text;
    bool negative = false;
    if (*at == '-' || *at == '+') negative = *at++ == '-';
    if (!IsDigit(*at) && *at != '.') return 0.0f;

    while (*at == '0') ++at;
    int32_t integer = 0;
    int integerDigits = 0;
    while (IsDigit(*at)) {
        if (++integerDigits > 9) return RunTimeAtof(text);
        integer = integer * 10 + (*at++ - '0');
    }

    double value = integer;
    if (*at == '.') {
        ++at;
        int32_t fraction = 0;
        int counted = 0;      // digits up to the last non-zero one
        int pendingZeros = 0;  // zeros not yet known to count
        while (IsDigit(*at)) {
            const int digit = *at++ - '0';
            if (digit == 0) {
                ++pendingZeros;
                continue;
            }
            counted += pendingZeros + 1;
            if (counted > 9) return RunTimeAtof(text);
            for (; pendingZeros > 0; --pendingZeros) fraction *= 10;
            fraction = fraction * 10 + digit;
        }
        value += fraction * kFractionScale[counted];
    }

    if (*at == 'e' || *at == 'E') {
        ++at;
        bool negativeExponent = false;
        if (*at == '-' || *at == '+') negativeExponent = *at++ == '-';
        if (IsDigit(*at)) {
            int exponent = 0;
            while (IsDigit(*at)) {
                exponent = exponent * 10 + (*at++ - '0');
                if (exponent > 38) return RunTimeAtof(text);
            }
            value *= negativeExponent ? Powers().down[exponent] : Powers().up[exponent];
        }
    }
    return static_cast<float>(negative ? -value : value);
}

const char* IntToStr(int value) {
    static char buffer[12];
    char* at = buffer + sizeof buffer - 1;
    *at = '\0';
    // Magnitude as unsigned, so that the most negative int has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    return at;
}
