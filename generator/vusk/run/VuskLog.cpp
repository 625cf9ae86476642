/*
 * Ties the shared log and fatal stop to Vusk; the path is rebuilt for each text, so setting a
 * folder redirects the lines that follow.
 */
#include "vusk/run/VuskLog.h"

#include "vusk/run/RunExit.h"

#include "common/run/RunLog.h"

namespace mp {
namespace {

std::string logFolder;

void AppendToVuskLog(const char* text) { AppendToLog(LogPath(), text); }

[[noreturn]] void VuskFatalStop() { EndRun(OwnFailureCode()); }

}  // namespace

void InstallRunLog() {
    SetLogWriter(AppendToVuskLog);
    SetFatalHandler(VuskFatalStop);
}

void SetLogFolder(const std::string& folder) { logFolder = folder; }

std::string LogPath() { return logFolder + "Vusk.log"; }

}  // namespace mp
