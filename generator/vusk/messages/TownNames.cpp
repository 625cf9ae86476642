#include "vusk/messages/TownNames.h"

#include <cstring>

namespace mp {
namespace {

struct TownName {
    const char* key;
    const char* display;
};

// The pairs whose display name differs from the key; every other key shows
// as itself. Trailing blanks of a display name are part of it.
const TownName kTownNames[] = {
    {"Polotnyanyy_Zavod", "Polotnianiy Zavod"},
    {"Frankfurt_an_der_Oder", "Frankfurt an der Oder"},
    {"Kostrzyn(Kuestrin)", "Kostrzyn (Kustrin)"},
    {"Dubki", "Tuchkovo"},
    {"Tuchkovo", "Vorobievo"},
    {"Kubinka", "Kubinka  "},
};

}  // namespace

const char* TownDisplayName(const char* key) {
    if (!key) return key;
    for (const TownName& town : kTownNames) {
        if (std::strcmp(town.key, key) == 0) return town.display;
    }
    return key;
}

}  // namespace mp
