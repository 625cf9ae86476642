// Files of name pairs, such as the town display names: one pair a line, a
// key (no blanks), blanks or a tab, and the text up to the end of the line
// (blanks at its end are part of it). Lines of blanks only are passed over.
#pragma once

#include <string>
#include <vector>

struct NamePair {
    std::string key;
    std::string text;
};

// The pairs of the file (a Windows-style name) in file order. A line with a
// key but no text is no pair; it goes to 'badLines' (without its line end)
// when that is given. False, with nothing read, when there is no such file;
// one that is there but cannot be read stops the run (StateFileRead.h).
bool ReadNamePairs(const char* path, std::vector<NamePair>& pairs, std::vector<std::string>* badLines);
