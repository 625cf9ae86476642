/*
 * Tells what kind of object a text names by substring search; the tank and warship tests share one
 * table walk, while the ship test looks for a single word.
 */
#include "common/campaign/NameTests.h"

#include <cstring>

namespace {

// The closing null ends the walk, so new names go before it; an empty name would match every text.
const char* const kTanks[] = {
    "T60",    "T40S",    "BT7",      "T70M",     "ValentineII", "M4A2",        "M4A2_76W",  "T34",      "T34_85",
    "KV1",    "IS2",     "SU76M",    "SU85",     "SU100",       "ISU152",      "PzIIF",     "PzIIIG",   "PzIIIJ",
    "PzIIIM", "PzIIIN",  "TuranI",   "TuranII",  "PzIVE",       "PzIVF",       "PzIVF2",    "PzIVJ",    "PzVA",
    "PzVIE",  "PzVIB",   "ZrinyiII", "Hetzer",   "Jagdpanther", "Ferdinand",   "StuGIIIG",  "StuGIV",   nullptr,
};

const char* const kWarships[] = {
    "Marat",
    "Kirov",
    "Aurora",
    "Tashkent",
    "Destroyer",
    "Tirpitz",
    "MBoat",
    "Murgesku",
    "Niobe",
    "Illmarinen",
    "Vainamoinen",
    "USSIndianapolisCA35",
    "USSWardDD139",
    "USSDentDD116",
    "USSFletcherDD445",
    "USSOBannonDD450",
    "USSKiddDD661",
    "HMSKingGeorgeVBB",
    "HMSPoWBB",
    "HMSDukeOfYorkBB",
    "IJNAmatsukazeDD41",
    "IJNKageroDD41",
    "IJNArashiDD41",
    "IJNYukikazeDD41",
    "IJNAkizukiDD42",
    "IJNAmatsukazeDD43",
    "IJNNowakiDD43",
    "IJNYukikazeDD43",
    "IJNAmatsukazeDD45",
    "IJNYukikazeDD45",
    nullptr,
};

}  // namespace

bool ContainsAnyName(const char* text, const char* const* table) {
    if (!text) return false;
    // Only yes or no comes back, so the order cannot change the answer: "PzIVF2" already stops at
    // "PzIVF".
    for (const char* const* name = table; *name; ++name) {
        if (std::strstr(text, *name)) return true;
    }
    return false;
}

// Independent of the warship table: "Ships.USSEssexCV9" is a ship here but no warship below.
bool IsShip(const char* text) { return text && std::strstr(text, "Ship") != nullptr; }
bool IsTank(const char* text) { return ContainsAnyName(text, kTanks); }
bool IsWarship(const char* text) { return ContainsAnyName(text, kWarships); }
