// Vusk's entry point: the command line's words drive one server turn.
#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"
#include "vusk/run/VuskLog.h"

#include "common/run/CommandLine.h"
#include "common/run/RunLog.h"

#include "platform/Win32.h"

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    mp::InstallRunLog();
    static char programName[] = "Qarn.exe";
    const std::string asGiven = commandLine ? commandLine : "";
    std::string words = asGiven;
    CommandVector argv = {};
    argv[0] = programName;
    int32_t argc = -1;
    if (!words.empty() && SplitCommandLine(&words[0], argc, argv) && argc >= 1 && argc <= kMaxCommandWords) {
        RunServerTurn(argc, argv);
    }
    // The whole line as it was given: the split has cut it into words.
    LogText("Wrong command line");
    LogText(asGiven.c_str());
    EndRun(exitcode::Generated);
}
