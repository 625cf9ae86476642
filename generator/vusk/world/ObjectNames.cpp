/*
 * Sorts objects by substrings of their class names; a null name is no flak, no carrier and of kind
 * Other.
 */
#include "vusk/world/ObjectNames.h"

#include "vusk/world/WorldRecords.h"

#include "common/campaign/NameTests.h"
#include "common/text/TextSearch.h"

#include <cstring>

namespace mp {
namespace {

// The list is passed without a length, so the null must stay last.
const char* const kFlakNames[] = {"Flaq", "Zenit", nullptr};

const char* const kCarrierNames[] = {
    "IJNAkagiCV",      "IJNShokakuCV",    "IJNZuikakuCV",       "HMSIllustriousCV",   "USSLexingtonCV2",
    "USSEssexCV9",     "USSIntrepidCV11", "USSCasablancaCVE55", "USSKitkunBayCVE71", "USSShamrockBayCVE84",
    nullptr,
};

}  // namespace

bool IsFlakName(const char* className) { return className && ContainsAnyName(className, kFlakNames); }

bool IsCarrier(const char* className) { return className && ContainsAnyName(className, kCarrierNames); }

// The order decides names that match twice: one with both "Artillery" and "vehicles" in it is
// Artillery, because that test comes before the vehicle one. Moving a test can change the kind of
// such names.
int32_t ObjectKindOfName(const char* className) {
    if (!className) return ObjectKind::Other;
    if (Has(className, "Wagon") || Has(className, "Train")) return ObjectKind::Train;
    if (Has(className, "Armor") || IsTank(className)) return ObjectKind::Armour;
    if (Has(className, "Ship")) return ObjectKind::Ship;
    if (Has(className, "Artillery")) return ObjectKind::Artillery;
    if (Has(className, "Vehicle") || Has(className, "vehicle")) return ObjectKind::Vehicle;
    if (Has(className, "Bridge")) return ObjectKind::Bridge;
    if (Has(className, "Plane")) return ObjectKind::Plane;
    return ObjectKind::Other;
}

}  // namespace mp
