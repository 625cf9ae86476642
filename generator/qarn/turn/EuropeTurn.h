// The European and Eastern turn driver: one campaign step from start to exit.
#pragma once

#include "common/run/CommandLine.h"

#include <cstdint>

// Runs the step that the command line asks for (new campaign, debriefing or
// campaign turn). It ends the process itself on every road but the
// campaign turn's last, where it returns to WinMain.
void RunEuropeTurn(int32_t argc, CommandVector& argv);
