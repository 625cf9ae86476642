/*
 * Converts line ends one character at a time on binary streams, writing CR LF and reading it back
 * as LF.
 */
#include "TextIo.h"

bool WriteText(std::FILE* file, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && std::fputc('\r', file) == EOF) return false;
        if (std::fputc(*p, file) == EOF) return false;
    }
    return true;
}

char* ReadText(char* buffer, int size, std::FILE* file) {
    if (size <= 1) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        // A CR needs one character of look-ahead: in "a\r\r\n" the first CR is kept, the second
        // pushed back and then joined with the LF.
        if (c == '\r') {
            int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}
