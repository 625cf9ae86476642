// The career's optional aircraft data file "Qarn\classes<career id>.dat".
//
// Its lines hold words separated by blanks or tabs: class lines (plane key and
// class word) and carrier lines (plane key, campaign and kind). The file is
// read in pieces of at most 131 characters with the line end, and each piece
// counts as a line, so the tail of a longer line is read as a line of its own.
#pragma once

#include <cstdio>
#include <string>

class ClassFile {
public:
    // Opens the file of the career id; a missing file leaves it closed.
    explicit ClassFile(const char* careerId);
    ~ClassFile();
    ClassFile(const ClassFile&) = delete;
    ClassFile& operator=(const ClassFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // Reads the next line and splits off up to 'wanted' (at most 3) of its
    // first words; returns the number of words found, or -1 at the end of
    // the file.
    int NextLine(int wanted);
    const std::string& Word(int index) const { return words_[index]; }

    // "Qarn\classes<career id>.dat".
    static std::string Name(const char* careerId);

private:
    std::FILE* file_ = nullptr;
    std::string words_[3];
};
