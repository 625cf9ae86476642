/*
 * Turns words of the command line and of the nation files into the numbers a run works with. A new
 * campaign's word goes through FindNationCode and the theatre's code table, while a turn's folder
 * goes through NationOfFolder and the theatre's folder table. ClassifyEuropePlane and
 * LanguageOfLine walk ordered tables and fall back to a default when nothing matches. The
 * functions keep no changing state, and the entry FindNationCode returns lies in a constant table,
 * so the caller has nothing to free.
 */
#include "qarn/run/Nations.h"

#include "qarn/run/RunCodes.h"

#include "common/text/AsciiCase.h"

#include <cstring>
#include <iterator>

namespace {

// No two rows share their letters, so the order of the rows does not affect a lookup here.
const NationCode kEuropeCodes[] = {
    {"Ru", "Qarn\\confRu.ini", NationNo::SovietUnion, 1, 0},  {"Fr", "Qarn\\confFR.ini", NationNo::France, 1, 0},
    {"Pl", "Qarn\\confPl.ini", NationNo::Poland, 1, 0},       {"US", "Qarn\\confUS.ini", NationNo::UnitedStates, 1, 0},
    {"GB", "Qarn\\confGB.ini", NationNo::GreatBritain, 1, 0}, {"De", "Qarn\\confDe.ini", NationNo::Germany, 2, 0},
    {"Fi", "Qarn\\confFi.ini", NationNo::Finland, 2, 0},      {"Hu", "Qarn\\confHu.ini", NationNo::Hungary, 2, 0},
    {"Ro", "Qarn\\confRo.ini", NationNo::Romania, 2, 0},      {"Sk", "Qarn\\confSK.ini", NationNo::Slovakia, 2, 0},
};

// The first row doubles as the answer for longer words beginning with "UN" or "UM", so the "Ja"
// row has to stay first.
const NationCode kPacificCodes[] = {
    {"Ja", "Qarn\\confJA.ini", NationNo::Japan, 0, ServiceNo::AirArm},
    {"IN", "Qarn\\confIN.ini", NationNo::Japan, 0, ServiceNo::Navy},
    {"US", "Qarn\\confUS.ini", NationNo::UnitedStates, 0, ServiceNo::AirArm},
    {"UN", "Qarn\\confUN.ini", NationNo::UnitedStates, 0, ServiceNo::Navy},
    {"UM", "Qarn\\confUM.ini", NationNo::UnitedStates, 0, ServiceNo::Marines},
    {"GB", "Qarn\\confGB.ini", NationNo::GreatBritain, 0, ServiceNo::AirArm},
    {"RN", "Qarn\\confRN.ini", NationNo::GreatBritain, 0, ServiceNo::Navy},
    {"RA", "Qarn\\confRA.ini", NationNo::Australia, 0, ServiceNo::AirArm},
};

// The campaign folders of a turn: the folder code and its nation and service.
struct FolderCode {
    // Compared without regard to case, so the mixed spelling in the two tables makes no
    // difference.
    const char* code;
    int32_t nation;
    int32_t service;
};

const FolderCode kEuropeFolders[] = {
    {"ru", NationNo::SovietUnion, 0}, {"de", NationNo::Germany, 0},      {"fi", NationNo::Finland, 0},
    {"hu", NationNo::Hungary, 0},     {"sk", NationNo::Slovakia, 0},     {"ro", NationNo::Romania, 0},
    {"pl", NationNo::Poland, 0},      {"FR", NationNo::France, 0},       {"US", NationNo::UnitedStates, 0},
    {"GB", NationNo::GreatBritain, 0},
};

// "Du" has no row in kPacificCodes, so the Netherlands can be reached by a folder but not by a new
// campaign's word.
const FolderCode kPacificFolders[] = {
    {"ja", NationNo::Japan, ServiceNo::AirArm},          {"in", NationNo::Japan, ServiceNo::Navy},
    {"UN", NationNo::UnitedStates, ServiceNo::Navy},     {"UM", NationNo::UnitedStates, ServiceNo::Marines},
    {"US", NationNo::UnitedStates, ServiceNo::AirArm},   {"GB", NationNo::GreatBritain, ServiceNo::AirArm},
    {"RN", NationNo::GreatBritain, ServiceNo::Navy},     {"RA", NationNo::Australia, ServiceNo::AirArm},
    {"Du", NationNo::Netherlands, ServiceNo::AirArm},
};

bool SameLetter(char a, char b) { return ascii::Lower(a) == ascii::Lower(b); }

bool SameTwoLetters(const char* word, const char* code) {
    // Each letter of the word is tested for the end before it is compared, so an empty or
    // one-letter word fails without a read past its terminator. "Russia" matches "Ru" because the
    // rest is ignored.
    return word[0] && SameLetter(word[0], code[0]) && word[1] && SameLetter(word[1], code[1]);
}

bool IsWholeCode(const char* word, const char* code) { return SameTwoLetters(word, code) && word[2] == '\0'; }

// "missions\campaign\<code>\" with either slash at each separator.
bool HasFolderPrefix(const char* folder, const char* code) {
    const char* const parts[] = {"missions", "campaign", code};
    const char* p = folder;
    for (const char* part : parts) {
        for (const char* c = part; *c; ++c, ++p) {
            // The test for the end comes first, so a folder shorter than the prefix fails here.
            if (!*p || !SameLetter(*p, *c)) return false;
        }
        // The separator is required after the code too: "missions/campaign/RU/" matches "ru", but
        // "missions/campaign/rux/" and a folder ending right after the code do not.
        if (*p != '\\' && *p != '/') return false;
        ++p;
    }
    return true;
}

// One row gives the same side and role to every key that contains one of its texts; the list of
// texts ends with a null pointer.
struct PlaneRule {
    const char* const* keys;
    int32_t side;
    bool fighter;
};

const char* const kAxisFighters1[] = {"BF_109", "HurricaneMkIa", "F2A_B239", "IAR_", "CR_42", "GLADIATOR", "G50", nullptr};
const char* const kStuka[] = {"JU_87", nullptr};
const char* const kAxisFighters2[] = {"FW_190", "ME_", "HE_162", "TA_152", "BF_110", "IAR_", "P_11C", nullptr};
const char* const kHeinkel[] = {"HE_111", nullptr};
const char* const kRedBombers1[] = {"UX_7", nullptr};
const char* const kRedFighters[] = {"I_153", "P_47", nullptr};
const char* const kRedBombers2[] = {"TB_3", nullptr};

// Rows are tried from the top and the first hit decides, so a text that fits several rows takes
// its values from the earliest. "IAR_" stands in both the first and the third row and gives side
// 2, fighter, from the first.
const PlaneRule kPlaneRules[] = {
    {kAxisFighters1, 2, true}, {kStuka, 2, false},      {kAxisFighters2, 2, true}, {kHeinkel, 2, false},
    {kRedBombers1, 1, false},  {kRedFighters, 1, true}, {kRedBombers2, 1, false},
};

}  // namespace

const NationCode* FindNationCode(const char* word, bool pacific) {
    if (!word) return nullptr;
    if (!pacific) {
        for (const NationCode& code : kEuropeCodes) {
            if (SameTwoLetters(word, code.code)) return &code;
        }
        return nullptr;
    }
    const NationCode* accepted = nullptr;
    for (const NationCode& code : kPacificCodes) {
        if (SameTwoLetters(word, code.code)) accepted = &code;
    }
    if (!accepted) return nullptr;
    // The word "un" gives the "UN" row, while "Unit" matches the same two letters, is not a whole
    // code and gets the "Ja" row instead. "USA" is not held to this and gives "US".
    const bool naval = SameTwoLetters(word, "UN") || SameTwoLetters(word, "UM");
    if (naval && !IsWholeCode(word, accepted->code)) return &kPacificCodes[0];
    return accepted;
}

bool NationOfFolder(const char* campaignDir, bool pacific, int32_t& nation, int32_t& service) {
    if (!campaignDir) return false;
    auto find = [&](const FolderCode* begin, const FolderCode* end) {
        for (const FolderCode* f = begin; f != end; ++f) {
            if (!HasFolderPrefix(campaignDir, f->code)) continue;
            // The outputs are written on a match alone, so after a false result the caller's
            // nation and service are unchanged.
            nation = f->nation;
            service = f->service;
            return true;
        }
        return false;
    };
    if (pacific) return find(std::begin(kPacificFolders), std::end(kPacificFolders));
    return find(std::begin(kEuropeFolders), std::end(kEuropeFolders));
}

void ClassifyEuropePlane(const char* planeKey, int32_t& side, bool& fighter) {
    for (const PlaneRule& rule : kPlaneRules) {
        for (const char* const* key = rule.keys; *key; ++key) {
            // The search is case-sensitive and finds the text anywhere in the key. A null key
            // matches no row and reaches the default below.
            if (planeKey && std::strstr(planeKey, *key)) {
                side = rule.side;
                fighter = rule.fighter;
                return;
            }
        }
    }
    side = 1;
    fighter = true;
}

int32_t LanguageOfLine(const char* line) {
    static const struct {
        const char* word;
        int32_t language;
    } kWords[] = {
        {"Russian", LanguageNo::Russian}, {"German", LanguageNo::German},       {"French", LanguageNo::French},
        {"Czech", LanguageNo::Czech},     {"Polish", LanguageNo::Polish},       {"Hungarian", LanguageNo::Hungarian},
        {"Japanese", LanguageNo::Japanese},
    };
    // The order of the table decides, not the place in the line: one that holds "German" and then
    // "Russian" gives Russian.
    for (const auto& w : kWords) {
        if (line && std::strstr(line, w.word)) return w.language;
    }
    return LanguageNo::English;
}
