#include "common/files/BoundedLineReader.h"

#include "common/files/FileCommit.h"

#include <cstring>

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

BoundedLineReader::BoundedLineReader(const char* path, std::size_t maxLength)
    : file_(OpenForReading(path)), maxLength_(maxLength), buffer_(kBufferSize) {}

BoundedLineReader::~BoundedLineReader() {
    if (file_) std::fclose(file_);
}

bool BoundedLineReader::Fill() {
    if (!file_) return false;
    begin_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return end_ > 0;
}

bool BoundedLineReader::Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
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
        begin_ += take;
        if (newline) {
            ++begin_;
            ended = true;
        }
    }
    if (!any) return false;
    ++number_;
    if (length == line.size() && !line.empty() && line.back() == '\r') {
        line.pop_back();
        --length;
    }
    if (length > maxLength_) {
        tooLong = true;
        line.clear();
        return true;
    }
    line.resize(std::strlen(line.c_str()));
    return true;
}
