/*
 * Expands a printf-style text against a list of typed arguments without handing the text itself to
 * printf. FormatData copies plain characters and passes what follows each percent sign to Parse,
 * which splits it into a Conversion; Known then decides whether that conversion is honoured. The
 * argument kinds are checked next, and only then does Emit call snprintf, with a format rebuilt
 * from the checked parts. A conversion that fails a check is written out as it stands and takes no
 * argument.
 */
#include "common/text/SafeFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Widths and precisions beyond this are not honoured: the conversion is
// written out as it stands.
constexpr int kMaxField = 9999;

enum class Size { Default, Char, Short, Long, LongLong, SizeT, LongDouble };

struct Conversion {
    std::string flags;
    bool widthStar = false;
    int width = -1;  // -1: none
    bool precisionStar = false;
    bool hasPrecision = false;
    int precision = -1;  // -1 with hasPrecision: "." alone, read as 0
    Size size = Size::Default;
    char type = 0;
    bool tooLarge = false;
};

// Reads decimal digits; false when the value passes kMaxField.
int ReadField(const char*& p, bool& tooLarge) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        // Accumulation stops once the value has passed kMaxField, so it peaks at 99999 and cannot
        // overflow however many digits follow. The digits are still consumed, so the conversion
        // ends at its type letter and is copied out whole.
        if (value <= kMaxField) value = value * 10 + (*p - '0');
        ++p;
    }
    if (value > kMaxField) tooLarge = true;
    return value;
}

// Parses the conversion after '%'; returns the character after it, or null
// when the text ends inside the conversion.
const char* Parse(const char* p, Conversion& c) {
    while (*p && std::strchr("-+ #0", *p)) c.flags += *p++;
    if (*p == '*') {
        c.widthStar = true;
        ++p;
    } else if (*p >= '0' && *p <= '9') {
        c.width = ReadField(p, c.tooLarge);
    }
    if (*p == '.') {
        c.hasPrecision = true;
        ++p;
        if (*p == '*') {
            c.precisionStar = true;
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            c.precision = ReadField(p, c.tooLarge);
        } else {
            c.precision = 0;
        }
    }
    // The longer modifiers are tried before the single letters: otherwise "hh" would read as 'h'
    // with a second 'h' as the type, and "I64" as 'I' with the type '6'.
    if (p[0] == 'h' && p[1] == 'h') {
        c.size = Size::Char;
        p += 2;
    } else if (p[0] == 'l' && p[1] == 'l') {
        c.size = Size::LongLong;
        p += 2;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        c.size = Size::LongLong;
        p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        c.size = Size::Long;
        p += 3;
    } else if (*p == 'h') {
        c.size = Size::Short;
        ++p;
    } else if (*p == 'l') {
        c.size = Size::Long;
        ++p;
    } else if (*p == 'j' || *p == 'q') {
        c.size = Size::LongLong;
        ++p;
    } else if (*p == 'z' || *p == 't' || *p == 'I') {
        c.size = Size::SizeT;
        ++p;
    } else if (*p == 'L') {
        c.size = Size::LongDouble;
        ++p;
    }
    if (!*p) return nullptr;
    c.type = *p;
    return p + 1;
}

// strchr also finds the terminating zero, so a zero type would count as a match here and in
// IsRealType; Parse returns null before it could store one.
bool IsIntegerType(char t) { return std::strchr("diuoxXc", t) != nullptr; }
bool IsRealType(char t) { return std::strchr("fFeEgG", t) != nullptr; }

// Whether the conversion is one we honour with this length modifier.
bool Known(const Conversion& c) {
    if (c.tooLarge) return false;
    // Tested before the integer types, which include 'c': a character or text with any length
    // modifier, such as "%ls", is not honoured.
    if (c.type == 'c' || c.type == 's') return c.size == Size::Default;
    if (IsIntegerType(c.type)) return c.size != Size::LongDouble;
    if (IsRealType(c.type)) {
        return c.size == Size::Default || c.size == Size::Long || c.size == Size::LongDouble;
    }
    // Every other letter ends here, 'n' and 'p' among them, so neither ever reaches snprintf.
    return false;
}

// printf of one conversion with a format we build ourselves from checked parts.
template <class T>
void Emit(std::string& out, const std::string& format, T value) {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
    char small[128];
    // snprintf returns the full length even when the buffer cuts the text, so this first call also
    // measures what the larger buffer needs.
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        // Appended by count, not as a zero-terminated text, so a zero byte printed by "%c" is
        // kept.
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::vector<char> large(static_cast<size_t>(n) + 1);
    std::snprintf(large.data(), large.size(), format.c_str(), value);
    out.append(large.data(), static_cast<size_t>(n));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// Cuts the value to the width its modifier names, as a variadic printf would read it. Default,
// Long and SizeT all mean 32 bits here: 4294967295 under "%d" gives -1, and 70000 under "%hd"
// gives 4464.
int64_t SignedOfSize(int64_t v, Size size) {
    switch (size) {
    case Size::Char: return static_cast<int8_t>(v);
    case Size::Short: return static_cast<int16_t>(v);
    case Size::LongLong: return v;
    default: return static_cast<int32_t>(v);
    }
}

uint64_t UnsignedOfSize(uint64_t v, Size size) {
    switch (size) {
    case Size::Char: return static_cast<uint8_t>(v);
    case Size::Short: return static_cast<uint16_t>(v);
    case Size::LongLong: return v;
    default: return static_cast<uint32_t>(v);
    }
}

}  // namespace

std::string FormatData(const char* text, std::initializer_list<FormatArg> args) {
    std::string out;
    if (!text) return out;
    const FormatArg* next = args.begin();
    const FormatArg* end = args.end();
    const char* p = text;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p;
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        Conversion c;
        const char* after = Parse(p + 1, c);
        if (!after) {  // the text ends inside the conversion
            // Copies from the percent sign to the end of the text, so an unfinished conversion
            // stays visible.
            out += start;
            break;
        }
        p = after;
        const std::string asItStands(start, after);
        if (!Known(c)) {
            out += asItStands;
            continue;
        }
        // One argument for the value and one for each star; when fewer remain, none is taken.
        int needed = 1 + (c.widthStar ? 1 : 0) + (c.precisionStar ? 1 : 0);
        if (end - next < needed) {
            out += asItStands;
            continue;
        }
        // The arguments this conversion would take; they are taken only when
        // their kinds fit it.
        const FormatArg* arg = next;
        std::string flags = c.flags;
        int width = c.width;
        int precision = c.hasPrecision ? c.precision : -1;
        bool kindsMatch = true;
        auto isInteger = [](const FormatArg& a) {
            return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
        };
        if (c.widthStar) {
            const FormatArg& a = *arg++;
            // Read as a 32-bit int but held in 64 bits, so negating the lowest int below cannot
            // overflow. A width of -8 becomes the flag '-' and the width 8.
            int64_t w = isInteger(a) ? static_cast<int32_t>(a.AsSigned()) : 0;
            if (w < 0) {
                flags += '-';
                w = -w;
            }
            kindsMatch = kindsMatch && isInteger(a) && w <= kMaxField;
            width = static_cast<int>(w);
        }
        if (c.precisionStar) {
            const FormatArg& a = *arg++;
            int64_t v = isInteger(a) ? static_cast<int32_t>(a.AsSigned()) : 0;
            kindsMatch = kindsMatch && isInteger(a) && v <= kMaxField;
            precision = v < 0 ? -1 : static_cast<int>(v);  // negative: as if omitted
        }
        const FormatArg& value = *arg++;
        if (IsIntegerType(c.type)) {
            kindsMatch = kindsMatch && isInteger(value);
        } else if (IsRealType(c.type)) {
            kindsMatch = kindsMatch && value.kind() == FormatArg::Kind::Real;
        } else {  // 's'
            kindsMatch = kindsMatch && value.kind() == FormatArg::Kind::Text;
        }
        if (!kindsMatch) {
            out += asItStands;
            continue;
        }
        // The arguments are consumed only here, after every check has passed. "%s %d" with the
        // single argument 5 therefore gives "%s 5": the mismatched "%s" leaves the 5 for "%d".
        next = arg;
        // Stars are replaced by their numbers and the integer length modifier by "ll", to match
        // the type Emit passes. "%*hd" with -6 and 70000 becomes "%-6lld" with 4464.
        std::string format = "%" + flags;
        if (width >= 0) format += std::to_string(width);
        if (precision >= 0) format += "." + std::to_string(precision);
        switch (c.type) {
        case 'd':
        case 'i':
            Emit(out, format + "lld", static_cast<long long>(SignedOfSize(value.AsSigned(), c.size)));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            Emit(out, format + "ll" + c.type,
                 static_cast<unsigned long long>(UnsignedOfSize(value.AsUnsigned(), c.size)));
            break;
        case 'c':
            // Reduced to one unsigned byte first, so characters from 80 hexadecimal up are passed
            // as positive values.
            Emit(out, format + "c", static_cast<int>(static_cast<unsigned char>(value.AsSigned())));
            break;
        case 's':
            // A null pointer given to "%s" is undefined in printf, so a fixed text stands in for
            // it.
            Emit(out, format + "s", value.AsText() ? value.AsText() : "(null)");
            break;
        default:
            Emit(out, format + c.type, value.AsReal());
            break;
        }
    }
    return out;
}
