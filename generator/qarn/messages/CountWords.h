// Counts in the player's texts: the rough count of a briefing ("15-20"), and
// the placeholders that carry an exact count or a flight size as digits and as
// words. The words are message keys, so a message file may translate them.
#pragma once

#include <cstdint>

// Up to 5 the number itself; 6 to 9 "10"; 10 to 19 "15-20"; 20 and more
// "30-40". The text lives until the next call.
const char* CountText(int32_t n);

// "{~#}": CountText of n.
void SetApproxCountMacro(int32_t n);
// "{plane}": the plane key (the message table turns a known key into its text).
void SetPlaneMacro(const char* planeKey);
// "{=#}", "{=#A}", "{=#a}": digits, capitalised and lower-case word for 1, 2,
// 3, 4, 6, 8, 9, 12, 13 and 26; any other n its digits and twice "num".
void SetExactCountMacros(int32_t n);
// "{#}", "{#A}", "{#a}": the same with words for 1 to 13 and 26.
void SetFlightSizeMacros(int32_t n);
