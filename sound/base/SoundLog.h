// The sound engine's log: "sound.log" in the working folder and an in-memory
// ring of 8,192 characters that the host drains once per frame.
//
// Every text written to the ring is followed by a NUL that separates it from
// the next; draining skips the NULs. A full ring overwrites its oldest
// characters, so it keeps the last 8,191. The file is opened (truncated, with
// "-- new session --" as its first line) by the first logMessage, logVerbose
// or logError and stays open until the process ends.
//
// The ring and the file are written from the host, timer and loader threads;
// one lock keeps each write whole.
#pragma once

#include <cstdint>

#include "platform/PrintfFormat.h"

namespace snd {

constexpr uint32_t kLogRingSize = 8192;
constexpr uint32_t kLogRingMask = kLogRingSize - 1;
constexpr int kLogLineSize = 1024;
constexpr int kLogMarkerLimit = 64;

// Gates logVerbose; on, and nothing turns it off.
extern bool verboseLog;

// Writes an already formatted text: up to 'limit' characters into the ring,
// a newline when asked and the text does not end in one, then the separator.
// The same goes to the file when it is open (logText never opens it).
void logText(const char* text, int limit, bool newline);

// Opens "sound.log" when it is not open yet; true when it is open.
bool openSoundLog();

// Formats a line (cut to 1,023 characters) into the ring and the file. When
// the file cannot be opened the message is dropped entirely and 0 returned.
int logMessage(const char* format, ...) UX7_PRINTF(1, 2);
// logMessage while verboseLog is on.
int logVerbose(const char* format, ...) UX7_PRINTF(1, 2);
// "ERROR !" and then the message, which gets a newline when it has none.
int logError(const char* format, ...) UX7_PRINTF(1, 2);

// Copies ring text (without the separators) into 'buffer', at most size - 1
// characters, and ends it with a NUL. True when anything was copied; false
// at once for a null buffer or a size of 0.
bool drainLogRing(char* buffer, int size);

// Closes the file and empties the ring, so that the next message starts a
// new session (tests; the engine never calls it).
void resetSoundLog();

}  // namespace snd
