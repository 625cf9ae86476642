#include "foundation/host/ErrorReport.h"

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

// Builds 'prefix' + the formatted text + "\n" in MessageBuffer. The text is
// formatted in a scratch copy first, since an argument may point into
// MessageBuffer itself (a caught message passed on); a text that does not fit
// is cut, and the newline and the zero always fit.
void FormatLine(const char* prefix, const char* format, va_list arguments) {
    char line[kMessageBufferSize];
    int used = std::snprintf(line, sizeof line - 1, "%s", prefix ? prefix : "");
    if (used < 0) used = 0;
    if (used > kMessageBufferSize - 2) used = kMessageBufferSize - 2;
    const int room = kMessageBufferSize - 1 - used;  // one byte stays for "\n"
    int n = std::vsnprintf(line + used, static_cast<size_t>(room), format, arguments);
    if (n > 0) used += n < room ? n : room - 1;
    line[used] = '\n';
    line[used + 1] = '\0';
    std::memcpy(MessageBuffer, line, static_cast<size_t>(used) + 2);
}

[[noreturn]] void ThrowMessage(const char* text) { throw EngineError(text); }

void WriteToStandardError(const char* text) {
    std::fprintf(stderr, "%s", text);
    std::fflush(stderr);
}

}  // namespace

void ErrPrintLine(const char* text) {
    JNIEnv* env = CurEnv;
    if (!env) {
        WriteToStandardError(text);
        return;
    }
    // A host exception already pending (a native that made one and goes on
    // reporting) is set aside for the calls below and raised again after.
    jthrowable pending = env->ExceptionOccurred();
    if (pending) env->ExceptionClear();

    if (!printerLookupDone) {
        jclass found = env->FindClass("com/qorvex/qmx/QMX");
        if (found) {
            printerClass = static_cast<jclass>(env->NewGlobalRef(found));
            env->DeleteLocalRef(found);
            if (printerClass) {
                printerMethod = env->GetStaticMethodID(printerClass, "cppErrPrint", "(Ljava/lang/String;)V");
            }
        }
        // A missing class or method leaves a host exception; the lines go to
        // standard error from now on instead.
        if (env->ExceptionCheck()) env->ExceptionClear();
        printerLookupDone = 1;
    }
    jstring line = printerMethod ? env->NewStringUTF(text) : nullptr;
    if (line) {
        env->CallStaticVoidMethod(printerClass, printerMethod, line);
        // The printer never throws into the engine: a failure of the host's
        // printer is described (printed and cleared) there.
        if (env->ExceptionCheck()) env->ExceptionDescribe();
        env->DeleteLocalRef(line);
    } else {
        if (env->ExceptionCheck()) env->ExceptionClear();
        WriteToStandardError(text);
    }
    if (pending) {
        env->Throw(pending);
        env->DeleteLocalRef(pending);
    }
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

const char* ReportError(unsigned levelWord, const char* format, va_list arguments) {
    unsigned severity = levelWord & 0xffu;
    if (severity > 3) severity = 3;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%s: ", kSeverityWords[severity]);
    FormatLine(prefix, format, arguments);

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
    if (env->ExceptionCheck()) env->ExceptionDescribe();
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

void ErrorLineText(const EngineError& error, char* out, int size) {
    if (size < 1) return;
    std::snprintf(out, static_cast<size_t>(size), "%s", error.what());
    const size_t n = std::strlen(out);
    if (n > 0 && out[n - 1] == '\n') out[n - 1] = '\0';
}
