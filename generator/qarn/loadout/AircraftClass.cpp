/*
 * Answers which class bits a plane key has, asking the career's data file first and the built-in
 * table second. GetPlaneClass leads through both: it serves the kept answer while key and file
 * name still match, else scans the file, and turns to the table when that scan gives 0. Only an
 * answer of the file is kept, in three variables that belong together. A change to the data file
 * is therefore not seen for a kept key until ClearPlaneClassCache runs or another key is asked
 * for.
 */
#include "qarn/loadout/AircraftClass.h"

#include "qarn/loadout/ClassFile.h"

#include "common/text/AsciiCase.h"

#include <cstring>
#include <string>

namespace {

struct ClassWord {
    const char* word;
    int32_t value;
};

// The values are sums of class bits: GROUND is 4 + 8 + 16 = 28, JABO adds 1 to make 29, LIGHT is 1
// + 2 + 4 = 7. An "_N" word adds the carrier bit 64 to its plain form, so FIGHTER 3 becomes
// FIGHTER_N 67; TANK has no such form.
const ClassWord kClassWords[] = {
    {"GROUND", 28},   {"TANK", 12},   {"JABO", 29},     {"LIGHT", 7},
    {"ALL", 31},      {"FIGHTER", 3}, {"GROUND_N", 92}, {"JABO_N", 93},
    {"LIGHT_N", 71},  {"ALL_N", 95},  {"FIGHTER_N", 67},
};

// An entry without the prefix flag must equal the whole key, which keeps variants apart: "P_40E"
// gives 3 and does not catch "P_40EM105", which has its own entry with 31.
struct ClassEntry {
    const char* key;
    bool prefix;  // matches every key that begins with it
    int32_t value;
};

// The first entry that matches decides. "HurricaneMkIIb" must stand before
// "Hurricane".
const ClassEntry kBuiltInClasses[] = {
    {"P_400", false, 3},
    {"P_40SUKAISVOLOCHHAWKA2", false, 3},
    {"P_40SUKAISVOLOCHB", false, 3},
    {"P_40SUKAISVOLOCHC", false, 3},
    {"P_40SUKAISVOLOCH2A", false, 3},
    {"P_40SUKAISVOLOCH2B", false, 3},
    {"P_40E", false, 3},
    {"P_40M", false, 3},
    {"F2A_B239", false, 3},
    {"G50", false, 3},
    {"HurricaneMkIIb", true, 31},
    {"Hurricane", true, 3},
    {"SPITFIRE5", true, 3},
    {"SPITFIRE8", true, 3},
    {"YAK_3", false, 3},
    {"YAK_3P", false, 3},
    {"YAK_7A", false, 3},
    {"I_185M71", false, 3},
    {"I_185M82A", false, 3},
    {"YAK_7B", false, 3},
    {"YAK_9", false, 3},
    {"YAK_9D", false, 3},
    {"YAK_9M", false, 3},
    {"YAK_9UT", false, 3},
    {"YAK_9K", false, 3},
    {"YAK_9T", false, 3},
    {"YAK_9U", false, 3},
    {"BF_109E7NZ", false, 3},
    {"HE_162A2", false, 3},
    {"KI_43", true, 3},
    {"KI_46", true, 3},
    {"J2M3", true, 3},

    {"LAGG_3SERIES4", false, 7},
    {"LAGG_3SERIES29", false, 7},
    {"LAGG_3SERIES35", false, 7},
    {"LAGG_3IT", false, 7},
    {"LAGG_3SERIES66", false, 7},
    {"MIG_3U", false, 7},
    {"MIG_3AM38", false, 7},
    {"MIG_3UB", false, 7},
    {"MIG_3SHVAK", false, 7},
    {"GLADIATOR", true, 7},
    {"BF_109E4", false, 7},
    {"BF_109F2", false, 7},
    {"BF_109F4", false, 7},
    {"BF_109G2", false, 7},
    {"BF_109G6", false, 7},
    {"BF_109G6Late", false, 7},
    {"BF_109G6AS", false, 7},
    {"BF_109G10", false, 7},
    {"BF_109G14", false, 7},
    {"BF_109K4", false, 7},
    {"FW_190D9", false, 7},
    {"FW_190D9LATE", false, 7},
    {"ME_262A1A", false, 7},
    {"IAR_80", false, 7},
    {"TA_152H1", false, 7},
    {"A6M2", false, 7},
    {"A6M2N", false, 7},
    {"A6M5C", false, 7},
    {"A6M7_62", false, 7},
    {"A6M7_63", false, 7},
    {"N1K1J", true, 7},

    {"JU_87G1", false, 12},

    {"JU_87B2", false, 28},
    {"JU_87D3", false, 28},
    {"JU_87D5", false, 28},
    {"UX_7_1940Early", false, 28},
    {"UX_7_1940Late", false, 28},
    {"UX_7_1941Early", false, 28},
    {"UX_7_1941Late", false, 28},
    {"UX_7MEarly", false, 28},
    {"UX_7MLate", false, 28},
    {"UX_7T", false, 28},
    {"UX_7Type3", false, 28},
    {"UX_7Type3M", false, 28},
    {"TB_3_4M_17", false, 28},
    {"TB_3_4M_34R", false, 28},
    {"HE_111H2", false, 28},
    {"HE_111H6", false, 28},
    {"G4M1_11", false, 28},
    {"A_20G", false, 28},
    {"B_25J1", false, 28},
    {"BEAU21", false, 28},

    {"I_153_M62", false, 29},
    {"I_153P", false, 29},
    {"P_11C", false, 29},
    {"YAK_9B", false, 29},
    {"BF_109E4B", false, 29},
    {"BF_109E7", false, 29},
    {"FW_190A5", false, 29},
    {"FW_190A6", false, 29},
    {"FW_190F8", false, 29},
    {"ME_262A2A", false, 29},
    {"P_38J", false, 29},
    {"P_38L", false, 29},
    {"IAR_81A", false, 29},
    {"IAR_81C", false, 29},
    {"BF_110G2", false, 29},

    {"UX_7I", false, 31},
    {"P_47", true, 31},
    {"P_51", true, 31},
    {"I_16TYPE18", false, 31},
    {"I_16TYPE24", false, 31},
    {"LA_5", false, 31},
    {"LA_5F", false, 31},
    {"LA_5FN", false, 31},
    {"LA_7", false, 31},
    {"LA_7B20", false, 31},
    {"MIG_3EARLY", false, 31},
    {"MIG_3UD", false, 31},
    {"P_63C", false, 31},
    {"P_39D1", false, 31},
    {"P_39D2", false, 31},
    {"P_39N", false, 31},
    {"P_39Q1", false, 31},
    {"P_39Q10", false, 31},
    {"P_40EM105", false, 31},
    {"YAK_1", false, 31},
    {"CR_42", false, 31},
    {"SPITFIRE9", true, 31},
    {"YAK_1B", false, 31},
    {"FW_190A4", false, 31},
    {"FW_190A8", false, 31},
    {"FW_190A9", false, 31},
    {"KI_61", true, 31},
    {"KI_84", true, 31},

    {"ME_163B1A", false, 32},

    {"A6M2_21", false, 71},
    {"A6M3", false, 71},
    {"A6M5", false, 71},
    {"A6M5A", false, 71},
    {"A6M5B", false, 71},
    {"F6F3", false, 71},
    {"F4F", true, 71},
    {"F6F5", false, 71},
    {"F4U1A", false, 71},
    {"F4U1C", false, 71},
    {"F4U1D", false, 71},
    {"SEAFIRE3", false, 71},
    {"SEAFIRE3F", false, 71},
    {"F4UCORSAIR1", false, 71},
    {"F4UCORSAIR2", false, 71},
    {"F4UCORSAIR4", false, 71},

    {"D3A1", false, 93},
    {"SBD3", false, 93},
    {"SBD5", false, 93},
};

// The one kept answer of the data file: its key and value (0: none kept).
int32_t CachedClass = 0;
// The key and the file name may be set while no answer is kept; they count only while CachedClass
// is not 0.
std::string CachedKey;
std::string cachedFile;

int32_t ClassWordValue(const std::string& word) {
    for (const ClassWord& entry : kClassWords) {
        if (ascii::EqualNoCase(word.c_str(), entry.word)) return entry.value;
    }
    // No class word has the value 0, so it can stand for an unknown word.
    return 0;
}

}  // namespace

int32_t BuiltInPlaneClass(const char* plane) {
    if (!plane) return 0;
    for (const ClassEntry& entry : kBuiltInClasses) {
        bool match = entry.prefix ? std::strncmp(plane, entry.key, std::strlen(entry.key)) == 0
                                  : std::strcmp(plane, entry.key) == 0;
        if (match) return entry.value;
    }
    return 0;
}

int32_t ReadClassOverride(const char* plane, const char* careerId) {
    if (!plane) return 0;
    ClassFile file(careerId);
    for (;;) {
        int words = file.NextLine(2);
        // NextLine gives -1 at the end or for a missing file, 0 for a blank line and 1 for a lone
        // word. All of these stop the search, so a class line below a blank line is not reached.
        if (words < 2) return 0;  // the end, or a line that ends the search
        if (!ascii::EqualNoCase(file.Word(0).c_str(), plane)) continue;
        // A word that is no class word gives 0 and the search goes on, so a carrier line, whose
        // second word is a campaign, does not hide a class line of the same plane further down.
        if (int32_t value = ClassWordValue(file.Word(1))) return value;
    }
}

int32_t GetPlaneClass(const char* plane, const char* careerId) {
    if (!plane) return 0;
    std::string file = ClassFile::Name(careerId);
    // The key is compared with case although the file ignores it, so another spelling only costs a
    // new read. The file name belongs to the match because another career may class the same plane
    // differently.
    if (CachedClass != 0 && CachedKey == plane && cachedFile == file) return CachedClass;
    CachedKey = plane;
    cachedFile = file;
    // A result of 0 leaves nothing kept, so a plane that the file does not class has the file read
    // again on each call.
    CachedClass = ReadClassOverride(plane, careerId);
    if (CachedClass != 0) return CachedClass;
    return BuiltInPlaneClass(plane);
}

void ClearPlaneClassCache() {
    CachedClass = 0;
    CachedKey.clear();
    cachedFile.clear();
}
