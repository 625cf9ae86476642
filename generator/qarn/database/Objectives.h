// The European objective vocabulary: the 93 objective names of the war
// databases' [Operations] and [Links] lines and their OpCodes 0 to 92.
#pragma once

#include <cstdint>

constexpr int32_t kEuropeOpCodeCount = 93;

// The names, indexed by OpCode.
extern const char* const kEuropeObjectiveNames[kEuropeOpCodeCount];

// The OpCode of the name (exact, case counts); -1 for any other text.
int32_t GetOpCode(const char* name);
