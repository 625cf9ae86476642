/*
 * Judges a plane's role from the text of its key. For the carrier test the career's data file is
 * asked first, and the fixed rule answers only when no line there decides; the fighter and float
 * plane tests look at the key alone. Nothing is kept between calls, so each carrier test opens and
 * scans the file anew.
 */
#include "qarn/loadout/AircraftRoles.h"

#include "qarn/loadout/ClassFile.h"

#include "common/text/AsciiCase.h"

#include <cstring>
#include <initializer_list>

namespace {

const int32_t kMarines = 2;

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

bool ContainsAny(const char* text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (Contains(text, part)) return true;
    }
    return false;
}

// The data file's answer: 1 carrier, 0 not, -1 when no line decides.
int FileSaysCarrier(const char* plane, const char* campaign, const char* careerId) {
    ClassFile file(careerId);
    for (;;) {
        int words = file.NextLine(3);
        if (words < 0) return -1;
        // Short and blank lines are passed over, so two-word class lines may stand anywhere among
        // the carrier lines.
        if (words < 3) continue;
        if (!ascii::EqualNoCase(file.Word(0).c_str(), plane)) continue;
        if (file.Word(1) != campaign) continue;
        return ascii::EqualNoCase(file.Word(2).c_str(), "CARRIER") ? 1 : 0;
    }
}

// The exceptions must stand before the general key test, which would answer true for them: an F4F
// in a "Midway" campaign is false with service 2 but true with service 1.
bool BuiltInCarrierRule(const char* plane, const char* campaign, int32_t service) {
    if (Contains(plane, "F4F") && Contains(campaign, "Wake")) return false;
    if (Contains(plane, "F4F") && Contains(campaign, "Midway") && service == kMarines) return false;
    if (Contains(plane, "F4F") && Contains(campaign, "Guadal") && service == kMarines) return false;
    if (Contains(plane, "F4U") && Contains(campaign, "Guadal") && service == kMarines) return false;
    if (ContainsAny(plane, {"F6F", "F4U", "F4F", "SBD"})) return true;
    // These keys must match whole, since a search for "A6M5" within the key would also take in
    // "A6M5C".
    for (const char* key : {"A6M2_21", "A6M3", "A6M5", "A6M5A", "A6M5B"}) {
        if (std::strcmp(plane, key) == 0) return true;
    }
    return ContainsAny(plane, {"SEAFIRE3", "D3A1"});
}

}  // namespace

bool IsCarrierPlane(const char* plane, const char* campaign, const char* careerId,
                    int32_t service) {
    if (!plane) plane = "";
    if (!campaign) campaign = "";
    int answer = FileSaysCarrier(plane, campaign, careerId);
    if (answer >= 0) return answer == 1;
    return BuiltInCarrierRule(plane, campaign, service);
}

bool IsFighterPlane(const char* plane) {
    if (!plane) return true;
    return !ContainsAny(plane, {"G4M1_11", "D3A1", "B_25", "A_20", "SBD", "BEAU"});
}

bool IsFloatPlane(const char* plane) { return plane && Contains(plane, "A6M2N"); }
