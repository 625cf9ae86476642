// Messages and errors of the engine core, and their way to the host.
//
// Every message is built in the one 512-byte MessageBuffer. A raised error
// prints its line first and then throws an EngineError whose text is
// MessageBuffer itself; the native's handler (NativeCall.h) turns it into a
// host RuntimeException with that text.
//
// Level word: low byte the severity (0 "INTERNAL ERROR", 1 "ERROR: Not enough
// memory", 2 "ERROR", 3 and above "Unknown ERROR"); second byte the action:
// 1 report and continue, 3 ask with an Abort/Retry/Ignore box, any other
// report and throw.
#pragma once

#include "platform/PrintfFormat.h"

#include <jni.h>

#include <cstdarg>
#include <exception>

// The JNIEnv of the host call in progress (never cleared; see NativeCall.h).
extern JNIEnv* CurEnv;

constexpr int kMessageBufferSize = 512;
extern char MessageBuffer[kMessageBufferSize];

// The one exception type of the engine core: a raised error. Its text is the
// printed line (severity word, text, newline) in MessageBuffer, so it is
// valid until the next message is formatted: handlers pass it on at once.
class EngineError : public std::exception {
public:
    explicit EngineError(const char* text) noexcept : text_(text) {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;
};

// The text of a raised error without its newline, copied into 'out' (a
// warning that quotes it must not format into MessageBuffer from there).
void ErrorLineText(const EngineError& error, char* out, int size);

// Level words in use.
enum : unsigned {
    kLevelInternal = 0x000,
    kLevelNoMemory = 0x001,
    kLevelGeneral = 0x002,
    kActionContinue = 0x100,
    kActionAsk = 0x300,
};

// Printing (never throws). One finished line to the host printer
// (com/qorvex/qmx/QMX.cppErrPrint), or to standard error without a host.
void ErrPrintLine(const char* text);
// "WARNING: " + text + "\n".
void ErrWarning(const char* format, ...) UX7_PRINTF(1, 2);
// text + "\n".
void ErrMessage(const char* format, ...) UX7_PRINTF(1, 2);

// Builds and prints the error line; returns the text to throw, or null when
// the caller is to continue.
const char* ReportError(unsigned levelWord, const char* format, va_list arguments);

// ReportError, then throws the text as an EngineError unless the level says
// continue.
void ErrRaise(unsigned levelWord, const char* format, ...) UX7_PRINTF(2, 3);
[[noreturn]] void ErrInternal(const char* format, ...) UX7_PRINTF(1, 2);
[[noreturn]] void ErrNoMemory(const char* format, ...) UX7_PRINTF(1, 2);
[[noreturn]] void ErrGeneral(const char* format, ...) UX7_PRINTF(1, 2);

// Makes a host java/lang/RuntimeException pending with the formatted text and
// returns normally. A host exception already pending is described (printed
// and cleared) first.
void ThrowJavaRuntimeException(const char* format, ...) UX7_PRINTF(1, 2);

// Host printer binding, for tests that need a fresh start.
void ResetErrPrinterBinding();
