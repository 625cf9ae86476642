/*
 * Formats messages, logs them and, for errors, throws them. Raising and reporting share one buffer
 * per thread, so each message overwrites the thread's previous one; the exception therefore
 * carries its own copy. formatInto leaves that buffer alone and uses the caller's.
 */
#include "base/SoundError.h"

#include <cstdarg>
#include <cstdio>

namespace snd {

namespace {

// Indexed by ErrorNumber, so the order here must follow the enum.
const char* const kErrorTexts[kErrorTextCount] = {
    "Unknown control code",
    "Null pointer not allowed.\n",
    "Heap error.\n",
    "Out of memory.\n",
    "Internal error.\n",
    "Hardware error.\n",
    "Invalid handle.\n",
    "A invalid parameter was passed to function.\n",
    "Invalid methiod call\n",
    "Invalid state of object.\n",
    "Object already exists\n",
    "Array index out of range.\n",
};

// One per thread: texts raised on two threads at once never mix.
thread_local char messageBuffer[kMessageSize];

}  // namespace

SoundError::SoundError(const char* text) { std::snprintf(text_, sizeof text_, "%s", text ? text : ""); }

const char* errorText(int number) {
    if (number < 0 || number >= kErrorTextCount) return nullptr;
    return kErrorTexts[number];
}

void raiseError(const BaseObject*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(messageBuffer, sizeof messageBuffer, format, arguments);
    va_end(arguments);
    // Logged before the throw, so the text is recorded even when a catcher drops the exception.
    logText(messageBuffer, kMessageSize, true);
    throw SoundError(messageBuffer);
}

void raiseStdError(const BaseObject* reporter, int number) {
    const char* text = errorText(number);
    // Passed as an argument and not as the format, so a percent sign in a text would stay literal.
    raiseError(reporter, "%s", text ? text : "");
}

void reportMessage(const BaseObject*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(messageBuffer, sizeof messageBuffer, format, arguments);
    va_end(arguments);
    logText(messageBuffer, kMessageSize, true);
}

char* formatInto(char* buffer, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // A longer result is cut to 255 characters and still ends in a NUL.
    std::vsnprintf(buffer, kFormatSize, format, arguments);
    va_end(arguments);
    logText(buffer, kFormatSize, true);
    return buffer;
}

}  // namespace snd
