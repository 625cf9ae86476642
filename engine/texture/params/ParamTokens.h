// The words of a parameter file's value: split at white space (bytes up to
// 32), a word that begins with a double quote running to the next one (the
// quotes dropped). At most 64 words are taken.
#pragma once

#include <string>
#include <vector>

constexpr int kParamTokensMax = 64;

std::vector<std::string> SplitTokens(const char* value);
