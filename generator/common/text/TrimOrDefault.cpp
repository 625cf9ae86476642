/*
 * Trims a text buffer in place by way of a string copy, falling back to a default when only blanks
 * remain.
 */
#include "common/text/TrimOrDefault.h"

#include <cstring>
#include <string>

namespace {
const std::size_t kMaxField = 131;
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void TrimOrDefault(char* text, std::size_t size, const char* fallback) {
    if (!text || size == 0) return;
    std::size_t length = 0;
    while (length < kMaxField && length < size && text[length]) ++length;
    std::string field(text, length);
    std::size_t first = 0;
    while (first < field.size() && IsBlank(field[first])) ++first;
    std::size_t last = field.size();
    while (last > first && IsBlank(field[last - 1])) --last;
    // The result is a copy, so the buffer can be overwritten from it; a null fallback gives an
    // empty text.
    std::string result = first < last ? field.substr(first, last - first) : std::string(fallback ? fallback : "");
    // One byte is kept for the terminator: with size 8 at most 7 characters are copied.
    std::size_t n = result.size() < size - 1 ? result.size() : size - 1;
    std::memcpy(text, result.data(), n);
    text[n] = '\0';
}
