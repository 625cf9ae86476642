// Text helpers of the loaders: bounded string building, tokenising and
// number parsing. A blank is a byte of value 32 or less (unsigned).
#pragma once

#include <cstdint>

// Appends src to the zero-terminated dst whose buffer holds 'size' bytes;
// raises an error for a null dst or src, a src that starts inside dst's text
// (its zero included) and a result that does not fit. Returns dst.
char* Str_AddSafe(char* dst, const char* src, int size);
// Empties dst, then Str_AddSafe.
char* Str_CopySafe(char* dst, const char* src, int size);
// dst = path up to and including its last '\\' or '/' (nothing when it has
// none), then name, then suffix; each step as Str_AddSafe.
char* Str_SiblingPath(char* dst, const char* path, const char* name, const char* suffix, int size);

// 1 when equal ignoring ASCII case, else 0.
int Str_EqualNoCase(const char* a, const char* b);
// Removes trailing, then leading blanks (moving the rest to the front).
char* Str_Trim(char* text);

// Blank-separated words: with a text, starts there; with null, goes on where
// the last call stopped. Ends each word with a zero written over the blank
// behind it; null at the end of the text.
char* Str_NextToken(char* text);
// Where Str_NextToken goes on (shared with the section-file value readers).
extern char* StrTokenPos;

// Optional sign, then decimal digits up to the first other character; 0
// without digits.
int Str_ToInt(const char* text);
// Decimal number with an optional fraction and exponent; 0 when the text does
// not start with a number. Long forms fall back to the C run time's atof.
float Str_ToFloat(const char* text);

// 0 when the first n bytes are equal, else 1 (nothing is read past a zero).
int Str_CmpN(const char* a, const char* b, int n);
// 0 when each of the first n bytes is equal or differs only in bit 0x20,
// else 1 (nothing is read past a zero).
int Str_CmpNoCaseN(const char* a, const char* b, int n);

// Decimal text of value in one static buffer that the next call overwrites.
const char* IntToStr(int value);
