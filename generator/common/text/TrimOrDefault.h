// Field clean-up of the pilot lines of configuration and debriefing files.
#pragma once

#include <cstddef>

// Removes the leading and trailing blanks and tabs of the text in 'text' (a
// buffer of 'size' bytes), looking at its first 131 characters only; when
// nothing is left the text becomes 'fallback'. The result is cut to fit the
// buffer.
void TrimOrDefault(char* text, std::size_t size, const char* fallback);
