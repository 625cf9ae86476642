// A war database file as its readers walk it: one current line at a time.
//
// Lines are read through a buffer of 5,000 bytes (the situation report's
// reader: 1,024), so a line of more than 4,999 (1,023) characters, its line
// end included, arrives as several lines. A line
// keeps its line end ("\r\n" read as "\n"); patterns stop at it. At the end of
// the file the current line is empty and begins with nothing.
#pragma once

#include <cstdio>
#include <string>

class DatabaseFile {
public:
    static constexpr int kLineBuffer = 5000;

    // 'buffer' of 2 to kLineBuffer bytes.
    explicit DatabaseFile(int buffer = kLineBuffer) : buffer_(buffer) {}
    ~DatabaseFile() { Close(); }
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // Opens a Windows-style name; false when there is none (one there that
    // cannot be opened stops the run, OpenStateFileOrStop). A file open
    // before is closed first.
    bool Open(const char* path);
    void Close();

    // Reads the next line; false (and an empty line) at the end of the file.
    bool Next();
    const std::string& Line() const { return line_; }
    const char* Text() const { return line_.c_str(); }
    bool AtEnd() const { return atEnd_; }
    // The current line begins with the text (case counts).
    bool Begins(const char* prefix) const;
    // The current line begins with "[" or the file has ended: a section's
    // lines are over.
    bool SectionOver() const { return atEnd_ || Begins("["); }

private:
    int buffer_;
    std::FILE* file_ = nullptr;
    std::string line_;
    bool atEnd_ = false;
};

// The database readers' fatal stop: logs before, the text and after, then
// FatalError.
[[noreturn]] void DatabaseStop(const char* before, const std::string& text, const char* after);
// Logs the message and stops.
[[noreturn]] void DatabaseStop(const char* message);

// The text begins with the prefix (case counts).
bool BeginsWith(const char* text, const char* prefix);
