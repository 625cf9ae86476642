/*
 * Reads one signed integer from text: the prefix picks the base, then digits accumulate in
 * unsigned arithmetic, where overflow wraps instead of being undefined.
 */
#include "texture/fonts/ScanInt.h"

#include <cctype>
#include <cstdint>

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any base, so it ends every digit loop.
    return 99;
}

}  // namespace

bool ScanInt(const char** text, int* value) {
    const char* p = *text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        // The zero stays as a digit: "0" gives 0, "010" gives 8.
        base = 8;
    }
    if (DigitValue(*p) >= base) return false;
    uint32_t magnitude = 0;
    while (DigitValue(*p) < base) magnitude = magnitude * static_cast<uint32_t>(base) + static_cast<uint32_t>(DigitValue(*p++));
    *value = static_cast<int>(negative ? 0u - magnitude : magnitude);
    *text = p;
    return true;
}
