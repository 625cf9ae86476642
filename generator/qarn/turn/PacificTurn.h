// The Pacific turn driver: one campaign step from start to exit.
#pragma once

#include "common/run/CommandLine.h"

#include <cstdint>

// Runs the step that the command line asks for; like the European driver,
// but with the Pacific loadout table, the Pacific nations and status form,
// and every rejection fatal. A turn after the war's end ends with code 2.
void RunPacificTurn(int32_t argc, CommandVector& argv);
