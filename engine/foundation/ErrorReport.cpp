/*
 * Builds error text in the shared MessageBuffer, sends it to the host's printer method or to
 * standard error, and where asked throws it or raises it as a Java exception. The raising
 * functions go through ReportError, which formats, may ask the user, prints, and tells by a null
 * result that the caller may go on. A thrown pointer refers to MessageBuffer itself, so the next
 * message formatted there replaces the text. CurEnv must be set before the host can be reached.
 */
#include "foundation/ErrorReport.h"

#include "platform/Win32.h"

#include <cstdio>
#include <cstring>

JNIEnv* CurEnv = nullptr;
char MessageBuffer[kMessageBufferSize];

namespace {

const char* const kSeverityWords[4] = {
    "INTERNAL ERROR",
    "ERROR: Not enough memory",
    "ERROR",
    "Unknown ERROR",
};

int printerLookupDone = 0;
jclass printerClass = nullptr;
jmethodID printerMethod = nullptr;

// Appends formatted text at 'used' and keeps room for "\n" and the zero: a
// text that does not fit is cut.
int AppendFormatted(char* buffer, int used, const char* format, va_list arguments) {
    const int room = kMessageBufferSize - 1 - used;  // one byte stays for "\n"
    if (room <= 0) return used;
    int n = std::vsnprintf(buffer + used, static_cast<size_t>(room), format, arguments);
    if (n < 0) return used;
    // vsnprintf returns the full length wanted even when it cut the text, so the result is limited
    // to the room - 1 characters really written. After "WARNING: " used is 9, and the highest
    // result is kMessageBufferSize - 2, which leaves the last two bytes to FinishLine.
    return used + (n < room ? n : room - 1);
}

void FinishLine(char* buffer, int used) {
    buffer[used] = '\n';
    buffer[used + 1] = '\0';
}

void FormatLine(const char* prefix, const char* format, va_list arguments) {
    int used = 0;
    if (prefix) {
        used = static_cast<int>(std::strlen(prefix));
        std::memcpy(MessageBuffer, prefix, static_cast<size_t>(used));
    }
    used = AppendFormatted(MessageBuffer, used, format, arguments);
    FinishLine(MessageBuffer, used);
}

// Thrown as char*, so handlers for char* match as well as those for const char*; a thrown const
// char* would pass the former by.
[[noreturn]] void ThrowMessage(const char* text) { throw const_cast<char*>(text); }

}  // namespace

void ErrPrintLine(const char* text) {
    JNIEnv* env = CurEnv;
    if (!printerLookupDone && env) {
        jclass found = env->FindClass("com/qorvex/qmx/QMX");
        if (found) {
            // FindClass gives a local reference that ends with the native call; the class is kept
            // across calls, so it needs a global one.
            printerClass = static_cast<jclass>(env->NewGlobalRef(found));
            env->DeleteLocalRef(found);
            if (printerClass) {
                printerMethod = env->GetStaticMethodID(printerClass, "cppErrPrint", "(Ljava/lang/String;)V");
            }
        }
        // A missing class or method leaves a host exception pending; the
        // lines go to standard error from now on instead.
        if (!printerMethod && env->ExceptionCheck()) env->ExceptionClear();
        printerLookupDone = 1;
    }
    if (printerMethod && env) {
        jstring line = env->NewStringUTF(text);
        env->CallStaticVoidMethod(printerClass, printerMethod, line);
        if (line) env->DeleteLocalRef(line);
        return;
    }
    std::fprintf(stderr, "%s", text);
    std::fflush(stderr);
}

void ErrWarning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormatLine("WARNING: ", format, arguments);
    va_end(arguments);
    ErrPrintLine(MessageBuffer);
}

void ErrMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormatLine(nullptr, format, arguments);
    va_end(arguments);
    ErrPrintLine(MessageBuffer);
}

// The low byte of levelWord is the severity, the next byte the action: 0x0102 means severity 2,
// "ERROR", and action 1, which prints and returns null. Action 3 lets the user choose; if the box
// gives none of the three answers, action stays 3 and the text is returned, as for abort or retry.
const char* ReportError(unsigned levelWord, const char* format, va_list arguments) {
    unsigned severity = levelWord & 0xffu;
    if (severity > 3) severity = 3;
    int used = std::snprintf(MessageBuffer, sizeof MessageBuffer, "%s: ", kSeverityWords[severity]);
    used = AppendFormatted(MessageBuffer, used, format, arguments);
    FinishLine(MessageBuffer, used);

    unsigned action = (levelWord >> 8) & 0xffu;
    if (action == 3) {
        switch (MessageBoxA(nullptr, MessageBuffer, "Error", MB_ABORTRETRYIGNORE)) {
        case IDABORT: action = 2; break;
        case IDRETRY: action = 0; break;
        case IDIGNORE: action = 1; break;
        default: break;
        }
    }
    ErrPrintLine(MessageBuffer);
    return action == 1 ? nullptr : MessageBuffer;
}

void ErrRaise(unsigned levelWord, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const char* text = ReportError(levelWord, format, arguments);
    va_end(arguments);
    if (text) ThrowMessage(text);
}

// These levels do not go back to the caller: even when ReportError answers null, the text is
// thrown from MessageBuffer.
#define UX7_RAISE_WITH_LEVEL(level)                                   \
    va_list arguments;                                                \
    va_start(arguments, format);                                      \
    const char* text = ReportError(level, format, arguments);        \
    va_end(arguments);                                                \
    ThrowMessage(text ? text : MessageBuffer)

void ErrInternal(const char* format, ...) { UX7_RAISE_WITH_LEVEL(kLevelInternal); }
void ErrNoMemory(const char* format, ...) { UX7_RAISE_WITH_LEVEL(kLevelNoMemory); }
void ErrGeneral(const char* format, ...) { UX7_RAISE_WITH_LEVEL(kLevelGeneral); }

#undef UX7_RAISE_WITH_LEVEL

void ThrowJavaRuntimeException(const char* format, ...) {
    JNIEnv* env = CurEnv;
    if (!env) return;
    // ExceptionDescribe prints the pending exception and also clears it, which FindClass and
    // ThrowNew below need.
    if (env->ExceptionOccurred()) env->ExceptionDescribe();
    jclass runtime = env->FindClass("java/lang/RuntimeException");
    if (!runtime) {
        env->ExceptionClear();
        return;
    }
    // The text is often MessageBuffer itself: format through a copy.
    char text[kMessageBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::memcpy(MessageBuffer, text, sizeof text);
    env->ThrowNew(runtime, MessageBuffer);
    env->DeleteLocalRef(runtime);
}

void ResetErrPrinterBinding() {
    if (printerClass && CurEnv) CurEnv->DeleteGlobalRef(printerClass);
    printerClass = nullptr;
    printerMethod = nullptr;
    printerLookupDone = 0;
}
