// The generator's log and its one way to stop on an error.
//
// Every line of a run goes to the log through LogText and LogLine; the file is
// opened and closed on every call, so nothing logged is ever lost. Qarn writes
// "Qarn.log" in the working folder; Vusk installs a writer of its own.
#pragma once

#include "platform/PrintfFormat.h"

#include <cstddef>
#include <string>

enum class Recovery;
struct RecoveryReport;

// Writes one text to the log as it stands (percent signs are not formats).
using LogWriter = void (*)(const char* text);
// The writer of LogText and LogLine; null restores Qarn's "Qarn.log". Each
// call begins a run's log (AppendToLog looks at the logs' ends again, and
// LogOnce logs each text again).
void SetLogWriter(LogWriter writer);

// A writer's append to the log file 'path': opened, written, closed (a log
// that cannot be opened loses the text; one whose name cannot be matched
// because a look at its folder fails is opened by its exact name when a
// file of that name is there). A run's first text in a log, and
// its first after a write there that failed (a full disk), begins with a
// line end when the log does not end in one: an earlier run killed or
// stopped part way, a line written without its end, or a cut write left
// it so. Within a run, a text without its line end is followed as it is.
void AppendToLog(const std::string& path, const char* text);

// A folder's flush that the file system does not offer, taken as done
// (platform::FlushFolder), is said once a run ("The file system keeps no
// folder flush: ..."), before the first text logged after it, or at the
// run's end (EndRunLogged).
void LogText(const char* text);
// The line that follows a run's banner (Qarn's seed), which no note goes
// before.
void LogSeedLine(const char* text);
// The text and a newline.
void LogLine(const char* text);
// A printf-style text of the program's own (never a text from a data file:
// those go through FormatText).
void LogFormat(const char* format, ...) UX7_PRINTF(1, 2);

// Logs the text unless this run has logged it through LogOnce already: a
// setting's error, which every reading of the setting would repeat.
void LogOnce(const std::string& text);

// A line of a file as a message quotes it (a line that cannot be parsed or
// is refused): its text cut at kQuotedLineLength characters with "..."
// after it, "(empty line)" for a line without text, and its line end (LF or
// CR LF), when it has one, after that as read.
constexpr std::size_t kQuotedLineLength = 1023;
std::string QuotedLine(const std::string& line);

// Qarn's log rotation at the start of a turn: "Qarn3.log" goes, "Qarn2.log"
// becomes "Qarn3.log", "Qarn.log" becomes "Qarn2.log", and a new "Qarn.log"
// starts with the banner line.
void RotateLogs();

// Copies a text file into the log between a header and an end line, its
// lines as ReadLine of TextIo.h reads them (a NUL ends a line's text); a
// missing file, or one that is there but cannot be read (at its open or
// part way), is noted, not an error (its reader stops the run on it). A
// state file shows as the run sees it (OpenForReading of FileCommit.h).
void DumpFileToLog(const char* path);

// The fatal stop: the caller has logged the reason. The run's open commit is
// abandoned (FileCommit.h). Qarn beeps, keeps its logs as "QarnERROR.log"
// and "QarnERROR2.log" and exits with code 1. A program can install its own
// stop (it must not return).
using FatalHandler = void (*)();
void SetFatalHandler(FatalHandler handler);
[[noreturn]] void FatalError();
// Qarn's fatal stop before the run has opened its log: the text is logged
// and the stop is FatalError's, the run before's log becoming
// "QarnERROR.log". When another run holds this run's folders and may be
// writing "Qarn.log" ('logInUse'), or no log takes the text, the beep and
// the error logs of earlier stops go, "QarnERROR.log" holds the banner and
// the text alone, and "Qarn.log" and "Qarn2.log" stay as they are (in use)
// or "Qarn.log" becomes "QarnERROR2.log". Exit code 1. (An installed stop
// gets the text logged, then runs.)
[[noreturn]] void FatalErrorBeforeLog(const char* text, bool logInUse);

// What a start or a settling of the notices (FileCommit.h) did besides its
// own campaign's files: each notice found void and removed, a line.
void LogSettled(const RecoveryReport& report);
// The run's last act, its journal's end (EndRunJournal of FileCommit.h),
// logged when it fails: false when the run must end with its failure code
// ("Can't write <journal>: committed, finished at the next start"); true
// when it ends with its step's code, also once the journal was found gone
// though the flush after it failed ("Can't flush the removal of <journal>:
// the run ended, its files in place").
bool EndRunLogged();
// A start or a settling that cannot go on (any result but kNothing,
// kFinished and kRecorded): the reason with the journal, file or folder it
// names, then the fatal stop.
[[noreturn]] void StopForRecovery(Recovery what, const std::string& file);
