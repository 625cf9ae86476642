/*
 * Translates town keys into the names players see. TownDisplayName tries the built-in pairs, then
 * the pairs of the names file, which it loads when a key first gets that far, and otherwise hands
 * the key back.
 */
#include "vusk/messages/TownNames.h"

#include "common/files/NamePairs.h"
#include "common/run/RunLog.h"

#include <cstring>
#include <memory>
#include <string>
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

using TownNames = std::vector<NamePair>;

TownNames ReadTownNames() {
    TownNames names;
    std::vector<std::string> badLines;
    if (!ReadNamePairs(kTownNamesFile, names, &badLines)) {
        LogText("Town names file does not exist: ");
        LogLine(kTownNamesFile);
    }
    for (const std::string& line : badLines) {
        LogText("Town names file line without a display name: ");
        LogLine(QuotedLine(line).c_str());
    }
    return names;
}

// Null means not read yet. A missing file leaves an empty list here, which is why it is logged
// once and not at each lookup.
std::unique_ptr<TownNames> townNames;

}  // namespace

const char* TownDisplayName(const char* key) {
    if (!key) return key;
    // One step, not a chain: "Dubki" gives "Tuchkovo" and is not looked up again to become
    // "Vorobievo".
    for (const TownName& town : kBuiltinTownNames) {
        if (std::strcmp(town.key, key) == 0) return town.display;
    }
    if (!townNames) townNames = std::make_unique<TownNames>(ReadTownNames());
    for (const auto& town : *townNames) {
        // Points into the loaded list, so it is valid until ForgetTownNames.
        if (town.key == key) return town.text.c_str();
    }
    return key;
}

void ForgetTownNames() { townNames.reset(); }

}  // namespace mp
