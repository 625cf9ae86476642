// Comparison of keys without regard to case, as the run time's _stricmp does
// it in the "C" locale: ASCII letters only, whatever the process locale.
#pragma once

namespace ascii {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (Lower(*a) != Lower(*b)) return false;
    }
    return *a == *b;
}

}  // namespace ascii
