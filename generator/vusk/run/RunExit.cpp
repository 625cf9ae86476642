#include "vusk/run/RunExit.h"

#include "common/files/FileCommit.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {
EndRunHandler endRunHandler = nullptr;
int32_t ownFailureCode = exitcode::Generated;
}  // namespace

void SetOwnFailureCode(int32_t code) { ownFailureCode = code; }
int32_t OwnFailureCode() { return ownFailureCode; }

void SetEndRunHandler(EndRunHandler handler) { endRunHandler = handler; }

void EndRun(int32_t code) {
    // A debriefing that stops before its commit changes nothing.
    AbandonFiles();
    // The last act: a run stopped before it is known by its journal.
    if (!EndRunLogged()) code = OwnFailureCode();
    if (endRunHandler) endRunHandler(code);
    std::exit(code);
}

void StopRun(int32_t code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = PrintToString(format, args);
    va_end(args);
    LogText(text.c_str());
    EndRun(code);
}
