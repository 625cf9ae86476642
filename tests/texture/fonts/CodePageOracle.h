// glibc's iconv as the oracle of the code-page tests.
#pragma once

#include <string>

namespace fonttest {

// The Unicode value of one byte of an iconv code page ("CP1251"), or -1
// when the page leaves the byte undefined.
int IconvUnicode(const char* page, int byte);
// The byte of a Unicode value in that page, or -1.
int IconvByte(const char* page, int unicode);
// A code-page file of the page's bytes 128 to 255 (hexadecimal pairs).
std::string CodePageFileOf(const char* page);

}  // namespace fonttest
