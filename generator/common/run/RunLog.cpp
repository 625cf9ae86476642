#include "common/run/RunLog.h"

#include "common/files/FileCommit.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

const char kLogName[] = "Qarn.log";
const char kBanner[] = "= Qarn 3.1.3.4 (17/12/04) =";

LogWriter logWriter = nullptr;
FatalHandler fatalHandler = nullptr;

// The logs whose end this run knows (it wrote there last, and whole).
std::set<std::string>& KnownEnds() {
    static std::set<std::string>* known = new std::set<std::string>;
    return *known;
}

// True when the file's last byte is no line end (an empty file ends none).
bool EndsCut(std::FILE* file) {
    if (std::fseek(file, -1, SEEK_END) != 0) return false;
    const int last = std::fgetc(file);
    return last != EOF && last != '\n';
}

void AppendToQarnLog(const char* text) { AppendToLog(kLogName, text); }

// Said once a run, before the first line logged after a folder's flush that
// the file system does not offer (platform::FlushFolder), or at the run's end.
const char kNoFolderFlush[] =
    "The file system keeps no folder flush: the run goes on without it; a power cut soon after can undo its "
    "renames\n";

void SayNoFolderFlush() {
    if (platform::TakeNoFolderFlush()) LogOnce(kNoFolderFlush);
}

// The texts this run has logged through LogOnce.
std::set<std::string>& LoggedOnce() {
    static std::set<std::string>* logged = new std::set<std::string>;
    return *logged;
}

void QuietDelete(const char* name) { DeleteFileA(name); }

void QuietRename(const char* from, const char* to) {
    std::rename(platform::ResolveName("", from).c_str(), platform::ResolveName("", to).c_str());
}

[[noreturn]] void QarnFatalStop() {
    Beep(2000, 500);
    QuietDelete("QarnERROR.log");
    QuietDelete("QarnERROR2.log");
    QuietRename("Qarn.log", "QarnERROR.log");
    QuietRename("Qarn2.log", "QarnERROR2.log");
    std::exit(1);
}

}  // namespace

void SetLogWriter(LogWriter writer) {
    logWriter = writer;
    // A run's log begins: each log's end is looked at again.
    KnownEnds().clear();
    LoggedOnce().clear();
}

void AppendToLog(const std::string& path, const char* text) {
    const bool known = KnownEnds().count(path) != 0;
    std::FILE* log = platform::OpenFile(path.c_str(), known ? "ab" : "a+b");
    // A look on the way that fails (OpenFile cannot match the name's case)
    // loses no line: the log keeps the name it was made with, or is made
    // (an earlier stop moved it aside). Its stop's reason would be lost
    // with it, and an earlier stop's error log stand as this one's.
    if (!log) log = platform::OpenExactToAppend(path.c_str(), !known);
    if (!log) return;
    bool whole = true;
    if (!known) {
        const bool cut = EndsCut(log);
        // Output after input in one stream: a seek between them.
        whole = std::fseek(log, 0, SEEK_END) == 0 && (!cut || WriteText(log, "\n"));
    }
    whole = whole && WriteText(log, text);
    whole = std::fclose(log) == 0 && whole;
    if (whole) {
        KnownEnds().insert(path);
    } else {
        KnownEnds().erase(path);
    }
}

void LogText(const char* text) {
    if (!text) return;
    SayNoFolderFlush();
    LogSeedLine(text);
}

void LogSeedLine(const char* text) {
    if (!text) return;
    filecommit::WroteAfterCommit();
    (logWriter ? logWriter : AppendToQarnLog)(text);
}

void LogLine(const char* text) {
    LogText(text);
    LogText("\n");
}

void LogFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = PrintToString(format, args);
    va_end(args);
    LogText(text.c_str());
}

void LogOnce(const std::string& text) {
    if (LoggedOnce().insert(text).second) LogText(text.c_str());
}

std::string QuotedLine(const std::string& line) {
    std::size_t end = line.size();
    if (end > 0 && line[end - 1] == '\n') --end;
    if (end > 0 && end < line.size() && line[end - 1] == '\r') --end;
    std::string quoted = line.substr(0, end);
    if (quoted.empty()) {
        quoted = "(empty line)";
    } else if (quoted.size() > kQuotedLineLength) {
        quoted.resize(kQuotedLineLength);
        quoted += "...";
    }
    return quoted + line.substr(end);
}

void RotateLogs() {
    QuietDelete("Qarn3.log");
    QuietRename("Qarn2.log", "Qarn3.log");
    QuietDelete("Qarn2.log");
    QuietRename("Qarn.log", "Qarn2.log");
    std::FILE* log = platform::OpenFile(kLogName, "wb");
    // A look on the way that fails (OpenFile cannot match the name's case):
    // the log is made all the same, or the run's lines and its stop's reason
    // would have no file to go to.
    if (!log) log = platform::OpenExactToRewrite(kLogName);
    if (!log) return;
    WriteText(log, kBanner);
    WriteText(log, "\n");
    std::fclose(log);
}

void DumpFileToLog(const char* path) {
    // As the run sees it: a state file it has written shows its new text.
    std::FILE* file = nullptr;
    const StateRead opened = OpenStateFile(path, file);
    LogText("===== ");
    LogText(path);
    LogText(" =====\n");
    if (!file) {
        LogLine(opened == StateRead::kUnreadable ? "is there but cannot be read" : "does not exist");
        LogLine("-------------");
        return;
    }
    // The lines reach the log in blocks, the log opened once a block rather
    // than once a line: an event log has tens of thousands of lines. (Read
    // as the readers read them: a NUL ends a line's text, never the line.)
    std::string line;
    std::string block;
    TextRead read;
    while ((read = TryReadLine(file, line)) == TextRead::kText) {
        block += line;
        if (block.size() >= 65536) {
            LogText(block.c_str());
            block.clear();
        }
    }
    if (!block.empty()) LogText(block.c_str());
    std::fclose(file);
    // Only a copy: its reader stops the run on the failure.
    if (read == TextRead::kFailed) {
        if (!block.empty() && block.back() != '\n') LogText("\n");
        LogLine("cannot be read from here on");
        LogLine("-------------");
        return;
    }
    LogLine("============ eof ==============");
}

void SetFatalHandler(FatalHandler handler) { fatalHandler = handler; }

void FatalErrorBeforeLog(const char* text, bool logInUse) {
    AbandonFiles();
    if (fatalHandler) {
        LogText(text);
        fatalHandler();
    }
    if (!logInUse) {
        // As every fatal stop: the reason at the end of the log as it stands
        // (the run before's), which becomes "QarnERROR.log".
        KnownEnds().erase(kLogName);
        AppendToQarnLog(text);
        if (KnownEnds().count(kLogName)) QarnFatalStop();
    }
    // The log in use by another run, or the reason could not be written
    // to it: the error log holds it alone.
    Beep(2000, 500);
    QuietDelete("QarnERROR.log");
    QuietDelete("QarnERROR2.log");
    // No "Qarn.log" after a fatal stop but another run's.
    if (!logInUse) QuietRename("Qarn.log", "QarnERROR2.log");
    std::FILE* log = platform::OpenFile("QarnERROR.log", "wb");
    // A look on the way that fails (OpenFile cannot match the name's case):
    // the error log is made, or an earlier stop's gives way, all the same:
    // else this run's reason would be lost, or an earlier one stand as it.
    if (!log) log = platform::OpenExactToRewrite("QarnERROR.log");
    if (log) {
        WriteText(log, kBanner);
        WriteText(log, "\n");
        WriteText(log, text);
        std::fclose(log);
    }
    std::exit(1);
}

void FatalError() {
    // A run that stops changes none of its state files.
    AbandonFiles();
    if (fatalHandler) fatalHandler();
    QarnFatalStop();
}

void LogSettled(const RecoveryReport& report) {
    for (const std::string& notice : report.voidNotices) {
        LogFormat("Commit notice of no interrupted run removed: %s\n", notice.c_str());
    }
}

bool EndRunLogged() {
    std::string journal;
    const JournalEnd end = EndRunJournal(journal);
    SayNoFolderFlush();
    switch (end) {
    case JournalEnd::kGone:
        return true;
    case JournalEnd::kUnflushed:
        LogFormat("Can't flush the removal of %s: the run ended, its files in place\n", journal.c_str());
        return true;
    case JournalEnd::kKept:
        break;
    }
    LogFormat("Can't write %s: committed, finished at the next start\n", journal.c_str());
    return false;
}

void StopForRecovery(Recovery what, const std::string& file) {
    switch (what) {
    case Recovery::kOldFormat:
        LogFormat("Commit journal of an earlier version: run the step once with the version that wrote it, "
                  "nothing changed: %s\n",
                  file.c_str());
        break;
    case Recovery::kDamaged:
        LogFormat("Damaged commit journal, nothing changed: %s\n", file.c_str());
        break;
    case Recovery::kReset:
        LogFormat("Commit journal of a campaign reset since its run, nothing changed: %s\n", file.c_str());
        break;
    case Recovery::kUnreadable:
        StopUnreadableStateFile(file.c_str());
    default:
        LogFormat("Can't write %s: an interrupted run's commit, finished at the next start\n", file.c_str());
        break;
    }
    FatalError();
}
