// Substring tests of the texts the generators read (class names, map names,
// event-log lines).
#pragma once

#include <cstring>

// Whether 'text' contains 'part'.
inline bool Has(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }
