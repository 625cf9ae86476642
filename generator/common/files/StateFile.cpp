#include "common/files/StateFile.h"

#include "common/files/TextIo.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <cstdarg>

StateFile::~StateFile() { Abandon(); }

bool StateFile::Open(const char* name, const char* temporaryName) {
    Abandon();
    if (!name || !*name) return false;
    target_ = platform::ResolveName("", name);
    temporary_ = temporaryName && *temporaryName ? platform::ResolveName("", temporaryName) : target_ + ".tmp";
    file_ = std::fopen(temporary_.c_str(), "wb");
    failed_ = false;
    return file_ != nullptr;
}

void StateFile::Write(const char* text) {
    if (!file_ || !text) return;
    if (!WriteText(file_, text)) failed_ = true;
}

void StateFile::WriteBytes(const std::string& bytes) {
    if (!file_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void StateFile::Format(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    const std::string text = PrintToString(format, args);
    va_end(args);
    Write(text.c_str());
}

bool StateFile::Commit() {
    if (!file_) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (!failed_ &&
        MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        temporary_.clear();
        return true;
    }
    std::remove(temporary_.c_str());
    temporary_.clear();
    return false;
}

void StateFile::Abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}
