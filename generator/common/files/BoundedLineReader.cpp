/*
 * Reads a text file line by line through a fixed buffer, so an overlong line is passed over
 * without being stored whole. The constructors open the file and find where its text starts; Next
 * then calls Fill whenever the buffer runs out. Two hashes run along: one restarts with each line,
 * the other covers everything from the marked line on.
 */
#include "common/files/BoundedLineReader.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"

#include <cstring>

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

BoundedLineReader::BoundedLineReader(const char* path, std::size_t maxLength)
    : file_(path ? OpenTextFile(path) : nullptr), maxLength_(maxLength), buffer_(kBufferSize) {
    Begin();
}

BoundedLineReader::BoundedLineReader(const std::string& path, std::size_t maxLength, StateFileTag)
    : file_(OpenStateFileOrStop(path.c_str())), maxLength_(maxLength), buffer_(kBufferSize) {
    Begin();
}

void BoundedLineReader::Begin() {
    // Past a byte-order mark the first line does not begin at 0.
    base_ = file_ ? TextStart(file_) : 0;
    markOffset_ = base_;
}

// Takes over the last line's hash, so the marked hash includes that line as well as those read
// after it.
void BoundedLineReader::MarkLine() {
    markOffset_ = lineOffset_;
    marked_ = line_;
}

BoundedLineReader::~BoundedLineReader() {
    if (file_) std::fclose(file_);
}

bool BoundedLineReader::Fill() {
    if (!file_) return false;
    // Adds the old chunk's size before fread replaces it, keeping base_ the file offset of the
    // buffer's first byte.
    base_ += static_cast<int64_t>(end_);
    begin_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    StopIfReadFailed(file_);
    return end_ > 0;
}

bool BoundedLineReader::Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    lineOffset_ = base_ + static_cast<int64_t>(begin_);
    line_ = Fnv1a();
    // One character more than the limit is kept, so that a line of exactly
    // maxLength characters before its CR LF is still known to fit.
    const std::size_t keep = maxLength_ + 1;
    std::size_t length = 0;
    bool any = false;
    bool ended = false;
    while (!ended) {
        if (begin_ == end_ && !Fill()) break;
        any = true;
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* newline = std::memchr(start, '\n', available);
        const std::size_t take =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start) : available;
        if (line.size() < keep) line.append(start, take < keep - line.size() ? take : keep - line.size());
        length += take;
        const std::size_t consumed = newline ? take + 1 : take;
        line_.Add(start, consumed);
        marked_.Add(start, consumed);
        begin_ += consumed;
        ended = newline != nullptr;
    }
    // A last line without a newline still counts; only a call that finds no bytes returns false.
    if (!any) return false;
    ++number_;
    // With maxLength 5, "abcde" CR LF keeps 6 characters and fits once the CR goes; "abcdef" CR LF
    // has length 7 with 6 kept, so it is too long.
    if (length == line.size() && !line.empty() && line.back() == '\r') {
        line.pop_back();
        --length;
    }
    if (length > maxLength_) {
        tooLong = true;
        line.clear();
        return true;
    }
    // Cuts the line at its first NUL byte.
    line.resize(std::strlen(line.c_str()));
    return true;
}
