/*
 * Reduces a text file to its data lines and turns a failed open or a refused line into a stop with
 * the caller's code; Refuse quotes the line Next stored last.
 */
#include "vusk/world/DataFile.h"

#include "vusk/run/RunExit.h"

#include "common/run/RunLog.h"

namespace mp {

DataFile::DataFile(const std::string& path, int32_t failCode) : path_(path), failCode_(failCode), lines_(path) {
    if (!lines_.IsOpen()) StopRun(failCode_, "Error - can't open %s\n", path_.c_str());
}

bool DataFile::Next() {
    while (lines_.Next()) {
        const std::string& text = lines_.Text();
        const std::size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == ';') continue;
        // Both positions are inclusive, hence the + 1: two blanks, "ab" and a tab give first 2,
        // last 3 and length 2.
        text_ = text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
        return true;
    }
    text_.clear();
    return false;
}

void DataFile::Refuse() const {
    StopRun(failCode_, "%s: can't parse %s\n", path_.c_str(), QuotedLine(text_).c_str());
}

void DataFile::RefuseCount(const char* what, int32_t found, int32_t expected) const {
    StopRun(failCode_, "%s: %d %s, %d expected\n", path_.c_str(), static_cast<int>(found), what,
            static_cast<int>(expected));
}

}  // namespace mp
