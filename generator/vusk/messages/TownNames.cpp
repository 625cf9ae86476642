#include "vusk/messages/TownNames.h"

#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include "platform/PathResolve.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mp {
namespace {

const char kTownNamesFile[] = "Vusk\\TownNames.dat";

struct TownName {
    const char* key;
    const char* display;
};

// The pairs quoted with the table. Trailing blanks of a display name are
// part of it.
const TownName kBuiltinTownNames[] = {
    {"Polotnyanyy_Zavod", "Polotnianiy Zavod"},
    {"Frankfurt_an_der_Oder", "Frankfurt an der Oder"},
    {"Kostrzyn(Kuestrin)", "Kostrzyn (Kustrin)"},
    {"Dubki", "Tuchkovo"},
    {"Tuchkovo", "Vorobievo"},
    {"Kubinka", "Kubinka  "},
};

using TownNames = std::vector<std::pair<std::string, std::string>>;

TownNames ReadTownNames() {
    TownNames names;
    std::FILE* file = platform::OpenFile(kTownNamesFile, "rb");
    if (!file) {
        LogText("Town names file does not exist: ");
        LogLine(kTownNamesFile);
        return names;
    }
    std::string line;
    while (ReadLine(file, line)) {
        const std::string text = WithoutLineEnd(line.c_str());
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        TextScanner s(text.c_str());
        std::string key;
        std::string display;
        if (!(s.Word(key, text.size()) && s.Literal(" ") && s.Until(display, ""))) {
            LogText("Town names file line without a display name: ");
            LogLine(text.c_str());
            continue;
        }
        names.emplace_back(std::move(key), std::move(display));
    }
    std::fclose(file);
    return names;
}

std::unique_ptr<TownNames> townNames;

}  // namespace

const char* TownDisplayName(const char* key) {
    if (!key) return key;
    for (const TownName& town : kBuiltinTownNames) {
        if (std::strcmp(town.key, key) == 0) return town.display;
    }
    if (!townNames) townNames = std::make_unique<TownNames>(ReadTownNames());
    for (const auto& town : *townNames) {
        if (town.first == key) return town.second.c_str();
    }
    return key;
}

void ForgetTownNames() { townNames.reset(); }

}  // namespace mp
