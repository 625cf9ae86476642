#include "common/files/LineReader.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"

#include <cstring>

LineReader::LineReader(const char* path) : file_(path ? OpenTextFile(path) : nullptr) {}

LineReader::LineReader(const std::string& path, StateFileTag)
    : file_(OpenStateFileOrStop(path.c_str())), stateFile_(path) {}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

bool LineReader::Next() {
    const bool read = file_ && ReadLine(file_, raw_);
    // A line cut by the failure is not given either.
    if (file_ && !stateFile_.empty() && std::ferror(file_)) StopUnreadableStateFile(stateFile_.c_str());
    if (!read) {
        raw_.clear();
        text_.clear();
        return false;
    }
    text_ = WithoutLineEnd(raw_.c_str());
    return true;
}

bool LineReader::Begins(const char* prefix) const {
    return text_.compare(0, std::strlen(prefix), prefix) == 0;
}
