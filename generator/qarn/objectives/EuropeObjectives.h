// The European objective vocabulary: the 93 objective names of the war
// databases' [Operations] and [Links] lines, of "status.dat" and of the
// message keys, and their OpCodes 0 to 92. The Pacific half of the one
// OpCode space (93 to 266) is PacificObjectives.h.
//
// A name is "o", the owner ("Ru", "De", "Us"), the action and the target
// kind. The numbering is not alphabetical and other code tests codes by
// these numbers: the table is data, never reordered.
#pragma once

#include <cstdint>

constexpr int32_t kEuropeOpCodeCount = 93;

// The names, indexed by OpCode.
extern const char* const kEuropeObjectiveNames[kEuropeOpCodeCount];

// The OpCode of the name (exact, case counts); -1 for any other text.
int32_t GetOpCode(const char* name);

// The name of a code 0 to 92 in this function's one buffer, which the next
// call overwrites; null (and the buffer untouched) for any other code.
const char* GetOpName(int32_t opCode);

// "<first>-s-<second>" after a success, "<first>-f-<second>" after a
// failure: the message key of a linked mission's situation. In this
// function's one buffer, overwritten by the next call. A code outside 0 to
// 92 gives "" in its place.
const char* GetOpPairName(int32_t first, int32_t second, bool success);
