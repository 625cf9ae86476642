/*
 * Sends each message to the in-memory ring and to the log file under one lock. The public
 * functions take the lock and then call helpers that expect it to be held; the mutex is not
 * recursive, so a helper must not call a public function. Formatted messages need the file and
 * open it on demand, while logText fills the ring even without one. Draining takes text from the
 * ring only.
 */
#include "base/SoundLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace snd {

bool verboseLog = true;

namespace {

std::mutex logLock;

char ring[kLogRingSize];
uint32_t ringWrite = 0;
uint32_t ringRead = 0;

std::FILE* logFile = nullptr;

// Shared by all threads, so it may be touched only under logLock.
char lineBuffer[kLogLineSize];

// ---- Under logLock ----

void ringPut(char c) {
    ring[ringWrite] = c;
    // The mask works as a modulo because the ring size is a power of two: 8191 + 1 wraps to 0.
    ringWrite = (ringWrite + 1) & kLogRingMask;
    // Equal indices mean an empty ring. When the writer catches up, the oldest character is given
    // up so that a full ring does not look empty.
    if (ringWrite == ringRead) ringRead = (ringRead + 1) & kLogRingMask;
}

// Up to 'limit' characters of the text; returns the last one written (0 for none).
char ringPutText(const char* text, int limit) {
    char last = 0;
    for (int i = 0; i < limit && text[i]; ++i) {
        ringPut(text[i]);
        last = text[i];
    }
    return last;
}

bool openLocked() {
    if (logFile) return true;
    logFile = std::fopen("sound.log", "wt+");
    if (!logFile) return false;
    std::fputs("-- new session --\n", logFile);
    std::fflush(logFile);
    return true;
}

void fileWrite(const char* text) {
    if (!logFile) return;
    std::fputs(text, logFile);
}

bool endsInNewline(const char* text) {
    size_t n = std::strlen(text);
    return n > 0 && text[n - 1] == '\n';
}

// The body of logMessage, and the message part of logError.
void writeLine(const char* format, va_list arguments, bool forceNewline) {
    std::vsnprintf(lineBuffer, sizeof lineBuffer, format, arguments);
    ringPutText(lineBuffer, kLogLineSize);
    bool addNewline = forceNewline && !endsInNewline(lineBuffer);
    if (addNewline) ringPut('\n');
    ringPut('\0');
    fileWrite(lineBuffer);
    if (addNewline) fileWrite("\n");
    // The callers have made sure that the file is open; fflush on a null stream would flush every
    // open output stream.
    std::fflush(logFile);
}

int messageV(const char* format, va_list arguments) {
    std::lock_guard<std::mutex> guard(logLock);
    if (!openLocked()) return 0;
    writeLine(format, arguments, false);
    return 1;
}

}  // namespace

void logText(const char* text, int limit, bool newline) {
    if (!text) return;
    std::lock_guard<std::mutex> guard(logLock);
    char last = ringPutText(text, limit);
    // 'last' is 0 for an empty text, so that still gets its newline when one is asked.
    bool addNewline = newline && last != '\n';
    if (addNewline) ringPut('\n');
    ringPut('\0');
    if (logFile) {
        fileWrite(text);
        if (addNewline) fileWrite("\n");
        std::fflush(logFile);
    }
}

bool openSoundLog() {
    std::lock_guard<std::mutex> guard(logLock);
    return openLocked();
}

int logMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = messageV(format, arguments);
    va_end(arguments);
    return result;
}

int logVerbose(const char* format, ...) {
    if (!verboseLog) return 0;
    va_list arguments;
    va_start(arguments, format);
    int result = messageV(format, arguments);
    va_end(arguments);
    return result;
}

int logError(const char* format, ...) {
    static const char kMarker[] = "ERROR !";
    std::lock_guard<std::mutex> guard(logLock);
    if (!openLocked()) return 0;
    ringPutText(kMarker, kLogMarkerLimit);
    // The marker is a ring entry of its own, but draining skips the separator, so the host reads
    // it joined to the message.
    ringPut('\0');
    fileWrite(kMarker);
    va_list arguments;
    va_start(arguments, format);
    writeLine(format, arguments, true);
    va_end(arguments);
    return 1;
}

bool drainLogRing(char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    std::lock_guard<std::mutex> guard(logLock);
    int copied = 0;
    // One byte is kept for the NUL. Text that does not fit stays in the ring for the next call;
    // with a size of 1 nothing is taken.
    while (ringRead != ringWrite && copied < size - 1) {
        char c = ring[ringRead];
        // Separators are consumed without being copied, so a ring holding only those is emptied
        // and gives false.
        if (c) buffer[copied++] = c;
        ringRead = (ringRead + 1) & kLogRingMask;
    }
    buffer[copied] = '\0';
    return copied > 0;
}

void resetSoundLog() {
    std::lock_guard<std::mutex> guard(logLock);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    ringWrite = ringRead = 0;
}

}  // namespace snd
