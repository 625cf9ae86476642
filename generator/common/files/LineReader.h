// A text file read line by line, as the generators' readers take their
// files: each line as read (CR LF given as LF, the line end kept, as fgets
// gives it for the messages that quote a line) and without its line end.
// At the end of the file both are empty.
#pragma once

#include <cstdio>
#include <string>

class LineReader {
public:
    // Opens a Windows-style name (relative names from the working folder), as
    // the run sees it (OpenForReading of FileCommit.h).
    explicit LineReader(const char* path);
    explicit LineReader(const std::string& path) : LineReader(path.c_str()) {}
    // A state file (StateFileRead.h): not open when there is none; one that
    // is there but cannot be opened stops the run. (A read that fails stops
    // it whatever the file, ReadLine of TextIo.h.)
    enum StateFileTag { kStateFile };
    LineReader(const std::string& path, StateFileTag);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The next line; false at the end of the file (or when not open).
    bool Next();
    const std::string& Raw() const { return raw_; }
    const std::string& Text() const { return text_; }
    // The line begins with the text (case counts).
    bool Begins(const char* prefix) const;

private:
    std::FILE* file_;
    std::string raw_;
    std::string text_;
};
