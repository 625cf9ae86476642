// Text files as the simulator's platform writes them: lines end in CR LF.
// Files are opened in binary; these calls do what a text-mode stream does
// there, so the same bytes come out on every system.
#pragma once

#include <cstdio>

// Writes a text with each "\n" as "\r\n". Returns false when a write failed.
bool WriteText(std::FILE* file, const char* text);

// fgets that gives "\r\n" as "\n" (a lone "\r" stays). Like fgets, a line
// longer than size - 1 arrives in pieces. Null at the end of the file.
char* ReadText(char* buffer, int size, std::FILE* file);
