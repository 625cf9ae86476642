// Errors of the sound engine: exceptions whose payload is the message text.
//
// raiseError formats into a 2,048-byte message buffer, logs the text and
// throws a const char* to that buffer. The buffer belongs to the raising
// thread, so a caught text stays valid while that thread handles it. Every
// native catches whatever leaves the engine (NativeGuard.h).
#pragma once

#include "base/SoundLog.h"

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
