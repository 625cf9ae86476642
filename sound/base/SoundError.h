// Errors of the sound engine: exceptions whose payload is the message text.
//
// SoundError is the library's one exception type; it carries its own copy
// of the text. raiseError formats into a 2,048-byte message buffer (one per
// thread), logs the text and throws it as a SoundError; the RIFF reader
// throws its own texts as EError, the same type. Every native catches
// whatever leaves the engine (natives/NativeCall.h).
#pragma once

#include "base/SoundLog.h"

#include <exception>

namespace snd {

class BaseObject;

constexpr int kMessageSize = 2048;
constexpr int kFormatSize = 256;

// The numbers of the standard error texts.
enum ErrorNumber {
    kErrUnknownControl = 0,
    kErrNullPointer = 1,
    kErrHeap = 2,
    kErrOutOfMemory = 3,
    kErrInternal = 4,
    kErrHardware = 5,
    kErrInvalidHandle = 6,
    kErrInvalidParameter = 7,
    kErrInvalidMethodCall = 8,
    kErrInvalidState = 9,
    kErrObjectExists = 10,
    kErrIndexOutOfRange = 11,
    kErrorTextCount = 12
};

class SoundError : public std::exception {
public:
    // Keeps at most kMessageSize - 1 characters of the text; null gives "".
    explicit SoundError(const char* text);
    const char* what() const noexcept override { return text_; }

private:
    char text_[kMessageSize];
};

// The standard text of a number; null outside the table.
const char* errorText(int number);

// Formats, logs (newline asked) and throws the text. 'reporter' names the
// object that raises and is not used otherwise.
[[noreturn]] void raiseError(const BaseObject* reporter, const char* format, ...) UX7_PRINTF(2, 3);
// raiseError with a standard text.
[[noreturn]] void raiseStdError(const BaseObject* reporter, int number);

// raiseError without the throw: informational lines and warnings.
void reportMessage(const BaseObject* reporter, const char* format, ...) UX7_PRINTF(2, 3);

// Formats into the caller's buffer of kFormatSize bytes, logs it (newline
// asked) and returns the buffer.
char* formatInto(char* buffer, const char* format, ...) UX7_PRINTF(2, 3);

}  // namespace snd
