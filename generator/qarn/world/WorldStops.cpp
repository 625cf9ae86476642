/*
 * Logs the reason, then ends the run through FatalError; CopyField stops this way when a text does
 * not fit.
 */
#include "qarn/world/WorldStops.h"

#include "common/run/RunLog.h"

#include <cstring>

void StopWith(const char* text) {
    LogText(text);
    FatalError();
}

void StopWithLine(const char* text, const std::string& line) {
    LogText(text);
    LogText(QuotedLine(line).c_str());
    FatalError();
}

void StopAtCapacity(const char* format, int capacity) {
    LogFormat(format, capacity);
    FatalError();
}

void CopyField(char* field, std::size_t size, const std::string& text, const std::string& line) {
    // Equality fails too, because the terminator needs a byte: 50 bytes hold 49 characters.
    if (text.size() >= size) StopWithLine("Word too long for its field in line:\n", line);
    std::memcpy(field, text.c_str(), text.size() + 1);
}
