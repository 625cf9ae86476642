#include "common/files/CutShort.h"

#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"

#include <algorithm>

bool CutShort(const std::string& bytes, CutLine& cut) {
    if (!bytes.empty() && bytes.back() == '\n') return false;
    const std::size_t end = bytes.rfind('\n');
    cut.text = end == std::string::npos ? bytes : bytes.substr(end + 1);
    if (!cut.text.empty() && cut.text.back() == '\r') cut.text.pop_back();
    cut.number = static_cast<int64_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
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

bool StopIfCutShort(const char* name) {
    CutLine cut;
    const StateEnd end = ReadStateEnd(name, cut);
    if (end == StateEnd::kCut) StopCutShort(name, cut);
    return end == StateEnd::kWhole;
}

void StopCutShort(const char* name, const CutLine& cut) {
    const std::string path = name ? name : "";
    LogFormat("%s: can't parse %s\n", path.substr(path.find_last_of("\\/") + 1).c_str(), QuotedLine(cut.text).c_str());
    FatalError();
}
