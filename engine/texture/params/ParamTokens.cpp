/*
 * Cuts a value into words in one forward pass; null gives no words.
 */
#include "texture/params/ParamTokens.h"

std::vector<std::string> SplitTokens(const char* value) {
    std::vector<std::string> tokens;
    const char* c = value ? value : "";
    while (*c && tokens.size() < static_cast<size_t>(kParamTokensMax)) {
        while (*c && static_cast<unsigned char>(*c) <= 32) ++c;
        if (!*c) break;
        std::string token;
        if (*c == '"') {
            // Quotes count only at a word's start: "" gives an empty word, and an unclosed quote
            // runs to the end.
            ++c;
            while (*c && *c != '"') token += *c++;
            if (*c == '"') ++c;
        } else {
            while (*c && static_cast<unsigned char>(*c) > 32) token += *c++;
        }
        tokens.push_back(token);
    }
    return tokens;
}
