/*
 * Holds the career's data file open for the life of the object and hands out its lines as words,
 * each NextLine call overwriting words of the call before.
 */
#include "qarn/loadout/ClassFile.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"

namespace {

// The separators of the run time's "%s" conversion.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

ClassFile::ClassFile(const char* careerId) {
    file_ = OpenStateFileOrStop(Name(careerId).c_str());
}

ClassFile::~ClassFile() {
    if (file_) std::fclose(file_);
}

std::string ClassFile::Name(const char* careerId) {
    std::string name = "Qarn\\classes";
    if (careerId) name += careerId;
    name += ".dat";
    return name;
}

int ClassFile::NextLine(int wanted) {
    if (!file_) return -1;
    char piece[132];
    if (!ReadText(piece, sizeof piece, file_)) return -1;
    if (wanted > 3) wanted = 3;
    int found = 0;
    const char* p = piece;
    while (found < wanted) {
        while (*p && IsSpace(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !IsSpace(*p)) ++p;
        // Words beyond the returned count keep their text from an earlier line, so a caller must
        // check the count before it uses Word.
        words_[found++].assign(start, p);
    }
    return found;
}
