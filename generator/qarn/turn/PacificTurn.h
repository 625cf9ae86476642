// The Pacific turn driver: one campaign step from start to exit.
#pragma once

#include "common/run/CommandLine.h"

#include <cstdint>

struct TurnState;

// Runs the step that the command line asks for; like the European driver,
// but with the Pacific loadout table, the Pacific nations and status form,
// and every rejection fatal. A turn after the war's end ends with code 2.
void RunPacificTurn(int32_t argc, CommandVector& argv);

// Step 12 of a Pacific turn: the Pacific message table of the language and
// the placeholders of the player's record that the briefings and reports
// name: "{POINTS}" (command word 5), "{SORTIES}" (word 3), "{AKILLS}" and
// "{GKILLS}" (the player's row), "{PLANE}", "{DATE}" (the mission date),
// "{FIRSTNAME}", "{LASTNAME}", "{RANK}" and "{FULLRANK}" (the keys of the
// player's rank); each value is looked up as a message key.
void LoadPacificTurnMessages(const TurnState& turn);
