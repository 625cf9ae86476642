// The Pacific objective vocabulary: the 171 objective names of the Pacific
// war databases' [Operations] and [Links] lines, of "status.dat" and of the
// message keys, and their OpCodes 93 to 266 (the European half, 0 to 92, is
// EuropeObjectives.h).
//
// A name is "o", the owner ("Us" or "Jp"), the action and the target kind.
// Codes 242, 257 and 260 have no name and are never produced; other code
// tests codes by these numbers and ranges, so the table is data, never
// reordered.
#pragma once

#include <cstdint>

constexpr int32_t kFirstPacificOpCode = 93;
constexpr int32_t kLastPacificOpCode = 266;
constexpr int32_t kPacificOpCodeSlots = kLastPacificOpCode - kFirstPacificOpCode + 1;
constexpr int32_t kPacificObjectiveCount = 171;

// The names by OpCode - kFirstPacificOpCode; null for the three codes
// without a name.
extern const char* const kPacificObjectiveNames[kPacificOpCodeSlots];

// What a code without a name reads as.
extern const char kNoPacificObjective[];  // "o**None"

// The OpCode of the name (exact, case counts); -1 for any other text,
// European names and "o**None" included.
int32_t GetPacificOpCode(const char* name);

// The name of the code in this function's one buffer, which the next call
// overwrites; "o**None" for every code without a name (never null).
const char* GetPacificOpName(int32_t opCode);

// The patrol objectives (134, 136, 145, 147, 150, 154): their briefings use
// the patrol texts.
bool IsPacificPatrolObjective(int32_t opCode);
// The naval reconnaissance objectives (231, 232, 233, 246, 247, 248).
bool IsPacificNavalReconObjective(int32_t opCode);

// "<previous>-S-<next>" after a success, "<previous>-F-<next>" after a
// failure, each name without its first three characters ("AttackShips"); a
// code without a name gives "None". The message key of a linked mission's
// situation, in this function's one buffer, overwritten by the next call.
const char* GetPacificOpPairName(int32_t previous, int32_t next, bool success);
