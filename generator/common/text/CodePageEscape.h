// Escapes of player texts for the simulator's briefing files.
//
// Those files are read as ISO 8859-1, so the generators write Cyrillic (code
// page 1251) and Central European (code page 1250) letters as "\uXXXX" with
// four upper-case hexadecimal digits of the character's code point.
//   1251: bytes C0 to FF become \u0410 to \u044F, A8 \u0401 and B8 \u0451;
//         every other byte stays.
//   1250: a byte from 80 to FF becomes the escape of its code-page character
//         when that character differs from the ISO 8859-1 character of the
//         same code, and so do AB and B4; the other bytes, the five bytes the
//         code page leaves undefined (81 83 88 90 98) and all bytes below 80
//         stay.
#pragma once

#include <cstddef>
#include <string>

enum class EscapeCodePage { Cp1251, Cp1250 };

// The text escaped into a buffer of 'capacity' bytes: the conversion stops
// before the first piece (a byte or an escape) that would not fit with the
// terminating zero, so the result has at most capacity - 1 characters.
std::string EscapeText(EscapeCodePage codePage, const char* text, std::size_t capacity);

// The Unicode code point of a code-page 1250 byte (0 for the undefined ones).
unsigned Cp1250CodePoint(unsigned char byte);
