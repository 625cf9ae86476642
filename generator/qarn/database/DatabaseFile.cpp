/*
 * Steps through a database file one line at a time, with Open leaving the line empty so that Next
 * must come before any look at it, and ends the run with a logged message when a reader meets bad
 * input.
 */
#include "qarn/database/DatabaseFile.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include <cstring>

bool DatabaseFile::Open(const char* path) {
    Close();
    file_ = OpenStateFileOrStop(path);
    atEnd_ = file_ == nullptr;
    line_.clear();
    return file_ != nullptr;
}

void DatabaseFile::Close() {
    if (file_) std::fclose(file_);
    // Cleared so that the destructor, running after an explicit Close, does not close the handle
    // twice.
    file_ = nullptr;
}

bool DatabaseFile::Next() {
    char buffer[kLineBuffer];
    const int size = buffer_ < 2 ? 2 : buffer_ > kLineBuffer ? kLineBuffer : buffer_;
    if (!file_ || !ReadText(buffer, size, file_)) {
        line_.clear();
        atEnd_ = true;
        return false;
    }
    line_ = buffer;
    atEnd_ = false;
    return true;
}

bool DatabaseFile::Begins(const char* prefix) const { return BeginsWith(line_.c_str(), prefix); }

bool BeginsWith(const char* text, const char* prefix) {
    return std::strncmp(text ? text : "", prefix, std::strlen(prefix)) == 0;
}

void DatabaseStop(const char* before, const std::string& text, const char* after) {
    LogText(before);
    LogText(text.c_str());
    LogText(after);
    FatalError();
}

void DatabaseStop(const char* message) {
    LogText(message);
    FatalError();
}
