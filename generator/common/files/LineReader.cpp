/*
 * Holds one line at a time in both forms, each Next replacing the last, and closes its stream on
 * destruction.
 */
#include "common/files/LineReader.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"

#include <cstring>

LineReader::LineReader(const char* path) : file_(path ? OpenTextFile(path) : nullptr) {}

LineReader::LineReader(const std::string& path, StateFileTag)
    : file_(OpenStateFileOrStop(path.c_str())) {}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

bool LineReader::Next() {
    if (!file_ || !ReadLine(file_, raw_)) {
        raw_.clear();
        text_.clear();
        return false;
    }
    text_ = WithoutLineEnd(raw_.c_str());
    return true;
}

// A line shorter than the prefix is compared at its own length, so it does not match.
bool LineReader::Begins(const char* prefix) const {
    return text_.compare(0, std::strlen(prefix), prefix) == 0;
}
