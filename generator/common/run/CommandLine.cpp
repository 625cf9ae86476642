/*
 * Cuts the text in place in one pass and stores pointers into it, so the text must outlive the
 * vector.
 */
#include "common/run/CommandLine.h"

bool SplitCommandLine(char* text, int32_t& count, CommandVector& vector, int32_t maxWords) {
    if (maxWords > kMaxCommandWords) maxWords = kMaxCommandWords;
    count = 0;
    int32_t words = 0;
    char* p = text;
    while (p && *p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        // Tested before the store, so vector[maxWords] is the last entry written.
        if (words >= maxWords) {
            count = 0;
            return false;
        }
        vector[++words] = p;
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = '\0';
    }
    count = words + 1;
    return true;
}
