/*
 * Judges by the last byte whether a state file is complete, and can stop the run when it is not.
 * ReadStateEnd hands a file's bytes to CutShort and sorts the result. Of the two checks built on
 * it, one stops on a missing last line end, the other only on an empty file.
 */
#include "common/files/CutShort.h"

#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"

#include <algorithm>

bool CutShort(const std::string& bytes, CutLine& cut) {
    if (!bytes.empty() && bytes.back() == '\n') return false;
    cut.number = static_cast<int64_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    // A lone CR is a line end's first half and no line: empty, as ever.
    cut.empty = bytes.empty() || bytes == "\r";
    return true;
}

StateEnd ReadStateEnd(const char* name, CutLine& cut, std::string* bytes) {
    std::string read;
    std::string& kept = bytes ? *bytes : read;
    switch (ReadStateFile(name, kept)) {
    case StateRead::kMissing:
        return StateEnd::kMissing;
    case StateRead::kUnreadable:
        StopUnreadableStateFile(name);
    case StateRead::kRead:
        break;
    }
    return CutShort(kept, cut) ? StateEnd::kCut : StateEnd::kWhole;
}

std::string CutShortMessage(const std::string& name, const CutLine& cut) {
    return name + (cut.empty ? " is empty: nothing changed\n" : " ends without its line end: nothing changed\n");
}

bool StopIfCutShort(const char* name) {
    CutLine cut;
    const StateEnd end = ReadStateEnd(name, cut);
    // This does not return, so the false below can only mean a missing file.
    if (end == StateEnd::kCut) StopCutShort(name, cut);
    return end == StateEnd::kWhole;
}

bool StopIfEmpty(const char* name) {
    CutLine cut;
    const StateEnd end = ReadStateEnd(name, cut);
    if (end == StateEnd::kCut && cut.empty) StopCutShort(name, cut);
    return end != StateEnd::kMissing;
}

void StopCutShort(const char* name, const CutLine& cut) {
    LogText(CutShortMessage(name ? name : "", cut).c_str());
    FatalError();
}
