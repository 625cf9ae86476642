/*
 * Reads fields from a zero-terminated line through one cursor, p_, shared by the calls, so they
 * must come in the order of the fields. The methods scan ahead with a local pointer and store it
 * in p_ only on success, which lets a caller try another reading after a failure. The number and
 * word readers skip white space first, and that skip stays even when they fail.
 */
#include "common/text/TextScanner.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void TextScanner::SkipSpace() {
    while (IsSpace(*p_)) ++p_;
}

// A mismatch halfway returns before p_ is set, so a partly matched literal consumes nothing.
bool TextScanner::Literal(const char* text) {
    const char* p = p_;
    for (const char* t = text; *t; ++t) {
        if (IsSpace(*t)) {
            while (IsSpace(*p)) ++p;
        } else if (*p == *t) {
            ++p;
        } else {
            return false;
        }
    }
    p_ = p;
    return true;
}

bool TextScanner::Int(int32_t& value) {
    SkipSpace();
    const char* p = p_;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!IsDigit(*p)) return false;
    int64_t v = 0;
    while (IsDigit(*p)) {
        // Accumulation stops once v passes 2^31, so 64 bits cannot overflow, but the remaining
        // digits are still consumed. "99999999999" stops growing at 9999999999 and is then clamped
        // to 2147483647.
        if (v <= 0x80000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    value = static_cast<int32_t>(v);
    p_ = p;
    return true;
}

bool TextScanner::Hex(uint32_t& value) {
    SkipSpace();
    const char* p = p_;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix is skipped only when a hexadecimal digit follows; "0xg" reads as 0 and leaves
    // "xg".
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
    if (HexDigit(*p) < 0) return false;
    uint64_t v = 0;
    for (; HexDigit(*p) >= 0; ++p) {
        if (v <= 0xFFFFFFFFULL) v = v * 16 + static_cast<uint64_t>(HexDigit(*p));
    }
    if (v > 0xFFFFFFFFULL) v = 0xFFFFFFFFULL;
    // A minus sign wraps modulo 2^32, so "-1" gives 0xFFFFFFFF.
    value = static_cast<uint32_t>(negative ? 0 - v : v);
    p_ = p;
    return true;
}

bool TextScanner::Real(double& value) {
    SkipSpace();
    const char* p = p_;
    if (*p == '+' || *p == '-') ++p;
    size_t digits = 0;
    while (IsDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) ++p, ++digits;
    }
    // At least one digit is needed before or after the point: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        // An exponent counts only with a digit of its own; "5e+" gives 5 and leaves "e+".
        if (IsDigit(*e)) {
            while (IsDigit(*e)) ++e;
            p = e;
        }
    }
    // strtod sees only the characters accepted above, so forms it knows beyond these are not read:
    // "0x10" gives 0 and leaves "x10".
    std::string number(p_, p);
    double v = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    value = v;
    p_ = p;
    return true;
}

bool TextScanner::Word(std::string& word, std::size_t maxLength, bool* tooLong) {
    SkipSpace();
    const char* p = p_;
    while (*p && !IsSpace(*p)) ++p;
    if (p == p_) return false;
    if (static_cast<std::size_t>(p - p_) > maxLength) {
        // The flag is only ever set here, so the caller must clear it beforehand. The long word
        // itself is not consumed.
        if (tooLong) *tooLong = true;
        return false;
    }
    word.assign(p_, p);
    p_ = p;
    return true;
}

// An empty field fails: with stop "," the text ",x" returns false and the position stays at the
// comma.
bool TextScanner::Until(std::string& text, const char* stop) {
    const char* p = p_;
    while (*p && !std::strchr(stop, *p)) ++p;
    if (p == p_) return false;
    text.assign(p_, p);
    p_ = p;
    return true;
}

bool TextScanner::Char(char& c) {
    if (!*p_) return false;
    c = *p_++;
    return true;
}
