// Line reading for files that other machines or players fill (a game
// server's event log): every line comes back whole or not at all.
//
// A line longer than the reader's limit is consumed to its end and reported
// as too long; it is never cut into pieces that would read as lines of their
// own. Lines end in LF or CR LF; a NUL byte ends the line's text as it would
// for the C string functions. Memory stays bounded whatever the file holds.
// The reader also keeps a digest of the bytes it read from a line it was
// told to mark on, so that a caller can record what it read there.
#pragma once

#include "common/files/Fnv1a.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class BoundedLineReader {
public:
    // Opens a Windows-style name (relative names from the working folder), as
    // the run sees it (OpenForReading of FileCommit.h).
    BoundedLineReader(const char* path, std::size_t maxLength);
    // A state file (StateFileRead.h): not open when there is none; one that
    // is there but cannot be opened stops the run. (A read that fails stops
    // it whatever the file, StopIfReadFailed of TextIo.h.)
    enum StateFileTag { kStateFile };
    BoundedLineReader(const std::string& path, std::size_t maxLength, StateFileTag);
    ~BoundedLineReader();
    BoundedLineReader(const BoundedLineReader&) = delete;
    BoundedLineReader& operator=(const BoundedLineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // The next line without its line end; false at the end of the file. A
    // line of more than maxLength characters gives tooLong and an empty text.
    bool Next(std::string& line, bool& tooLong);

    // Lines read so far, the current one included (the first line is 1).
    int64_t LineNumber() const { return number_; }
    // Where the current line begins in the file, in bytes from its start.
    int64_t LineOffset() const { return lineOffset_; }

    // A digest of what was read from a marked line on: MarkLine marks the
    // current line (before any mark, the first line is marked, past a
    // byte-order mark); MarkedBytes and MarkedHash (FNV-1a) cover every byte
    // from that line's start to the end of what was read, line ends and
    // over-long lines included.
    void MarkLine();
    int64_t MarkedBytes() const { return base_ + static_cast<int64_t>(begin_) - markOffset_; }
    uint64_t MarkedHash() const { return marked_.value; }

private:
    void Begin();
    bool Fill();

    std::FILE* file_;
    std::size_t maxLength_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    int64_t number_ = 0;
    int64_t base_ = 0;  // the file offset of buffer_[0]
    int64_t lineOffset_ = 0;
    Fnv1a line_;  // the current line's bytes so far
    Fnv1a marked_;
    int64_t markOffset_ = 0;
};
