// Texts in the fixed-size fields of the generators' records.
#pragma once

#include <cstddef>
#include <cstdio>

// Copies the text into the field, cut so that it fits with its terminating
// zero; null gives the empty text.
template <std::size_t N>
void CopyText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text ? text : "");
}
