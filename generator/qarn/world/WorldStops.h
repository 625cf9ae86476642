// The fatal stops of the world model's readers and builders: the reason goes
// to the log, then the run ends through FatalError.
#pragma once

#include <string>

// The text as it stands.
[[noreturn]] void StopWith(const char* text);
// The text, then the offending line as read.
[[noreturn]] void StopWithLine(const char* text, const std::string& line);
// A list that cannot take one more entry: the format with its capacity.
[[noreturn]] void StopAtCapacity(const char* format, int capacity);

// Copies a text into a fixed field of 'size' bytes; a text that does not fit
// stops the run with the line it came from.
void CopyField(char* field, std::size_t size, const std::string& text, const std::string& line);
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text, const std::string& line) {
    CopyField(field, N, text, line);
}
