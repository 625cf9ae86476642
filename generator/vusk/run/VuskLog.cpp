#include "vusk/run/VuskLog.h"

#include "vusk/run/RunExit.h"

#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include "platform/PathResolve.h"

#include <cstdio>

namespace mp {
namespace {

std::string logFolder;

void AppendToVuskLog(const char* text) {
    std::FILE* log = platform::OpenFile(LogPath().c_str(), "ab");
    if (!log) return;
    WriteText(log, text);
    std::fclose(log);
}

[[noreturn]] void VuskFatalStop() { EndRun(OwnFailureCode()); }

}  // namespace

void InstallRunLog() {
    SetLogWriter(AppendToVuskLog);
    SetFatalHandler(VuskFatalStop);
}

void SetLogFolder(const std::string& folder) { logFolder = folder; }

std::string LogPath() { return logFolder + "Vusk.log"; }

}  // namespace mp
