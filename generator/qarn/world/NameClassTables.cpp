/*
 * Sorts ships and planes into kinds by testing a text against fixed name lists, each closed by a
 * null entry. Two further helpers limit the size of a flight and normalise a path, both changing
 * the caller's data in place.
 */
#include "qarn/world/NameClassTables.h"

#include <cctype>
#include <cstring>

namespace {

const char* const kLandingCraft[] = {"LVT_2WAT", "LCVP", "DUKW_WAT", "DaihatsuLC", nullptr};

// Holds every entry of the Royal Navy and US lists plus the IJN ships. The escort carriers stand
// in the US list as well, so a new one belongs in three lists for the tests below to agree.
const char* const kCarriers[] = {
    "IJNAkagiCV",      "IJNShokakuCV", "IJNZuikakuCV",    "IJNCVGeneric",       "HMSIllustriousCV",
    "USSLexingtonCV2", "USSEssexCV9",  "USSIntrepidCV11", "USSSaratogaCV3",     "USSCVGeneric",
    "USSCasablancaCVE55", "USSKitkunBayCVE71", "USSShamrockBayCVE84", nullptr,
};

const char* const kEscortCarriers[] = {"USSCasablancaCVE55", "USSKitkunBayCVE71", "USSShamrockBayCVE84", nullptr};

const char* const kRoyalNavyCarriers[] = {"HMSIllustriousCV", nullptr};

const char* const kUSCarriers[] = {
    "USSLexingtonCV2", "USSEssexCV9",        "USSIntrepidCV11",   "USSSaratogaCV3",
    "USSCVGeneric",    "USSCasablancaCVE55", "USSKitkunBayCVE71", "USSShamrockBayCVE84", nullptr,
};

const char* const kBomberSkillPlanes[] = {
    "JU_52_3MG4E",   "LI_2",          "ME_323",        "BLENHEIM1",     "BLENHEIM4",   "R_10",
    "U_2VS",         "FW_189A2",      "FI_156",        "BF_110C4",      "BF_110C4B",   "ME_210CA1",
    "ME_210CA1ZSTR", "BF_110G2",      "SB_2M100A",     "SB_2M103",      "PE_2SERIES1", "PE_2SERIES84",
    "PE_2SERIES110", "PE_2SERIES359", "PE_3SERIES1",   "PE_3BIS",       "PE_8",        "TB_3_4M_17",
    "TU_2S",         "IL_4_DB3B",     "IL_4_DB3M",     "IL_4_DB3T",     "IL_4_DB3F",   "IL_4_IL4",
    "UX_7_1941Late", "UX_7MEarly",    "UX_7MLate",     "UX_7Type3",     "UX_7Type3M",  "JU_87B2",
    "JU_87D3",       "JU_87D5",       "JU_87G1",       "JU_88A4",       "HE_111H2",    "HE_111H6",
    "B_17G",         "B_25C25",       "B_25G1",        "B_25H1",        "B_25J1",      nullptr,
};

}  // namespace

bool IsLandingCraft(const char* text) { return ContainsAnyName(text, kLandingCraft); }
bool IsCarrier(const char* text) { return ContainsAnyName(text, kCarriers); }
bool IsEscortCarrier(const char* text) { return ContainsAnyName(text, kEscortCarriers); }
bool IsRoyalNavyCarrier(const char* text) { return ContainsAnyName(text, kRoyalNavyCarriers); }
bool IsUSCarrier(const char* text) { return ContainsAnyName(text, kUSCarriers); }
bool IsBomberSkillPlane(const char* text) { return ContainsAnyName(text, kBomberSkillPlanes); }

// Both changes the argument and returns it. A unit name containing "CVE" limits 6 planes to 4;
// other names, and a null one, limit 12 to 9. There is no lower limit, so zero or less passes
// unchanged.
int32_t CapFlightSize(const char* unitName, int32_t& planes) {
    if (unitName && std::strstr(unitName, "CVE") && planes > 4) {
        planes = 4;
    } else if (planes > 9) {
        planes = 9;
    }
    return planes;
}

void LowerCasePath(char* text) {
    if (!text) return;
    for (char* p = text; *p; ++p) {
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        // A backslash in first place is kept and later ones become slashes: "\Maps\A" turns into
        // "\maps/a".
        if (*p == '\\' && p != text) *p = '/';
    }
}
