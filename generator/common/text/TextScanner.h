// Reading the fields of one line as the generators' scanf patterns read them,
// with 32-bit numbers on every system and bounded text fields.
//
//   TextScanner s(line);
//   if (s.Word(name, 79) && s.Int(kind) && s.Int(side) && s.Int(date)) ...
//
// Each call skips what scanf skips before its conversion and consumes what it
// reads; a failed call leaves its output untouched (the position may have
// moved past blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TextScanner {
public:
    explicit TextScanner(const char* text) : p_(text ? text : "") {}

    // A literal: a blank in it matches any run of white space (also none),
    // other characters match themselves.
    bool Literal(const char* text);
    // "%d" / "%ld": white space, an optional sign and decimal digits; a value
    // beyond 32 bits saturates.
    bool Int(int32_t& value);
    // "%x": white space, an optional sign, an optional "0x" and hexadecimal
    // digits; a value beyond 32 bits saturates.
    bool Hex(uint32_t& value);
    // "%lf": white space and a decimal number (digits, point, exponent); a
    // result that is not finite is refused.
    bool Real(double& value);
    // "%s": white space, then the characters up to the next white space. A
    // word longer than maxLength is refused and tooLong is set.
    bool Word(std::string& word, std::size_t maxLength, bool* tooLong = nullptr);
    // "%[^stop]": the characters up to one of 'stop' or the end, at least one
    // (no white space is skipped).
    bool Until(std::string& text, const char* stop);
    // "%c": the next character (no white space is skipped).
    bool Char(char& c);

    bool AtEnd() const { return *p_ == '\0'; }
    const char* Rest() const { return p_; }

private:
    void SkipSpace();
    const char* p_;
};
