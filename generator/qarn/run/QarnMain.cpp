// Qarn's entry point: the simulator starts it between missions with one
// command line; only the command line is used.
#include "qarn/run/Theatre.h"

#include "platform/Win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) { return RunQarn(commandLine); }
