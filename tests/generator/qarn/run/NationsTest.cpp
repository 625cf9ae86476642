/*
 * Checks the lookups that turn short texts into nations, sides, services, languages and theatres.
 * They work on their arguments alone, so these tests need no fixture, files or set order. The same
 * code can give different answers for Europe and the Pacific, which is why the nation lookups take
 * a pacific flag. Many cases are near misses that pin down how strict each match is.
 */
#include "qarn/run/Nations.h"

#include "qarn/run/RunCodes.h"
#include "qarn/run/Theatre.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In Europe the first two letters decide in either case, so "Deutsch" finds De. In the Pacific UN
// and UM must be the whole word: "UNX" and "UMarines" come out as Ja, yet "USA" still finds US. A
// word with no match gives null, and so does a code from the other theatre.
TEST(Nations, NewCampaignCodes) {
    const struct {
        const char* word;
        bool pacific;
        const char* code;  // null: no new campaign
        int32_t nation;
        // The side for European rows, the service for Pacific ones.
        int32_t sideOrService;
        // Checked apart from the code, as the letter case can differ: Fr goes with confFR.ini.
        const char* file;
    } cases[] = {
        {"Ru", false, "Ru", NationNo::SovietUnion, 1, "Qarn\\confRu.ini"},
        {"rU", false, "Ru", NationNo::SovietUnion, 1, "Qarn\\confRu.ini"},
        {"fr", false, "Fr", NationNo::France, 1, "Qarn\\confFR.ini"},
        {"Sk", false, "Sk", NationNo::Slovakia, 2, "Qarn\\confSK.ini"},
        {"Deutsch", false, "De", NationNo::Germany, 2, "Qarn\\confDe.ini"},
        {"Ja", false, nullptr, 0, 0, nullptr},
        {"R", false, nullptr, 0, 0, nullptr},
        {"", false, nullptr, 0, 0, nullptr},
        {"ja", true, "Ja", NationNo::Japan, ServiceNo::AirArm, "Qarn\\confJA.ini"},
        {"In", true, "IN", NationNo::Japan, ServiceNo::Navy, "Qarn\\confIN.ini"},
        {"un", true, "UN", NationNo::UnitedStates, ServiceNo::Navy, "Qarn\\confUN.ini"},
        {"UM", true, "UM", NationNo::UnitedStates, ServiceNo::Marines, "Qarn\\confUM.ini"},
        {"UNX", true, "Ja", NationNo::Japan, ServiceNo::AirArm, "Qarn\\confJA.ini"},  // longer than the code
        {"UMarines", true, "Ja", NationNo::Japan, ServiceNo::AirArm, "Qarn\\confJA.ini"},
        {"USA", true, "US", NationNo::UnitedStates, ServiceNo::AirArm, "Qarn\\confUS.ini"},
        {"ra", true, "RA", NationNo::Australia, ServiceNo::AirArm, "Qarn\\confRA.ini"},
        {"Ru", true, nullptr, 0, 0, nullptr},
        {"Du", true, nullptr, 0, 0, nullptr},  // a folder of its own, but no new campaign
    };
    for (const auto& c : cases) {
        const NationCode* found = FindNationCode(c.word, c.pacific);
        if (!c.code) {
            EXPECT_EQ(found, nullptr) << c.word;
            continue;
        }
        // Stops the test on null, as the lines below read through the pointer.
        ASSERT_NE(found, nullptr) << c.word;
        EXPECT_STREQ(found->code, c.code) << c.word;
        EXPECT_EQ(found->nation, c.nation) << c.word;
        EXPECT_EQ(c.pacific ? found->service : found->side, c.sideOrService) << c.word;
        EXPECT_STREQ(found->file, c.file) << c.word;
    }
}

// The path has to start with missions/campaign/, with either slash and in any case, followed by a
// two-letter code and another separator. So "deu/" fails, and so does "de" at the end of the path.
// European folders report service 0. Du is known here although FindNationCode gives no new
// campaign for it.
TEST(Nations, CampaignFolders) {
    const struct {
        const char* folder;
        bool pacific;
        bool known;
        int32_t nation;
        int32_t service;
    } cases[] = {
        {"missions/campaign/de/qarn_b_x/", false, true, NationNo::Germany, 0},
        {"MISSIONS\\CAMPAIGN\\DE\\x\\", false, true, NationNo::Germany, 0},
        {"missions\\campaign/Fr/x/", false, true, NationNo::France, 0},
        {"missions/campaign/sk/", false, true, NationNo::Slovakia, 0},
        {"missions/campaign/ja/", false, false, 0, 0},
        {"missions/campaign/de", false, false, 0, 0},  // no separator after the code
        {"missions/campaign/deu/", false, false, 0, 0},
        {"missions/campaigns/de/", false, false, 0, 0},
        {"x/missions/campaign/de/", false, false, 0, 0},
        {"missions/campaign/ja/x/", true, true, NationNo::Japan, ServiceNo::AirArm},
        {"missions/campaign/IN/x/", true, true, NationNo::Japan, ServiceNo::Navy},
        {"missions/campaign/um/x/", true, true, NationNo::UnitedStates, ServiceNo::Marines},
        {"missions/campaign/du/x/", true, true, NationNo::Netherlands, ServiceNo::AirArm},
        {"missions/campaign/ra/x/", true, true, NationNo::Australia, ServiceNo::AirArm},
        {"missions/campaign/de/x/", true, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1, a value no case expects, shows that a known folder sets both results,
        // even the service 0. For an unknown folder the results are not checked.
        int32_t nation = -1, service = -1;
        EXPECT_EQ(NationOfFolder(c.folder, c.pacific, nation, service), c.known) << c.folder;
        if (!c.known) continue;
        EXPECT_EQ(nation, c.nation) << c.folder;
        EXPECT_EQ(service, c.service) << c.folder;
    }
}

// The letters before the underscore don't settle the side: P_11C is side 2 and P_47D10 side 1. An
// empty name comes out as a side 1 fighter.
TEST(Nations, EuropeanPlanes) {
    const struct {
        const char* plane;
        int32_t side;
        bool fighter;
    } cases[] = {
        {"BF_109F4", 2, true},   {"HurricaneMkIa", 2, true}, {"JU_87D3", 2, false}, {"FW_190A4", 2, true},
        {"ME_262", 2, true},     {"P_11C", 2, true},         {"HE_111H6", 2, false}, {"UX_7MEarly", 1, false},
        {"I_153_M62", 1, true},  {"P_47D10", 1, true},       {"TB_3_4M_17", 1, false}, {"YAK_1B", 1, true},
        {"", 1, true},
    };
    for (const auto& c : cases) {
        // No plane has side 0, so a call that left the side unset would fail every case.
        int32_t side = 0;
        bool fighter = false;
        ClassifyEuropePlane(c.plane, side, fighter);
        EXPECT_EQ(side, c.side) << c.plane;
        EXPECT_EQ(fighter, c.fighter) << c.plane;
    }
}

// The language word is matched with its capital letter, so "russian" is not found and English, the
// fallback, is returned. With two words in the line the order of the lookup's own list counts:
// "German Russian" gives Russian.
TEST(Nations, Languages) {
    const struct {
        const char* line;
        int32_t language;
    } cases[] = {
        {"lang=English", LanguageNo::English},   {"lang=Russian", LanguageNo::Russian},
        {"lang German", LanguageNo::German},     {"LANG=French", LanguageNo::French},
        {"lang=Czech", LanguageNo::Czech},       {"lang=Polish", LanguageNo::Polish},
        {"lang=Hungarian", LanguageNo::Hungarian}, {"lang=Japanese", LanguageNo::Japanese},
        {"lang=German Russian", LanguageNo::Russian},  // the list's order decides
        {"lang=russian", LanguageNo::English},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLine(c.line), c.language) << c.line;
}

// Names are matched by case, and "Guadal" is found even inside "xGuadalx". A digit after the name
// is accepted in "Wake1" and "Midway2".
TEST(Theatre, PacificCampaignNames) {
    for (const char* name : {"Hawaii", "Wake1", "CoralSea", "Midway2", "NewGuinea", "Guadal1", "xGuadalx", "SantaCruz",
                             "Tarawa", "Palau", "Marianas", "Iwo", "Chichi", "Okinawa", "Japan1"}) {
        EXPECT_TRUE(IsPacificCampaign(name)) << name;
    }
    // Near misses: "guadal1" and "MIDWAY" differ only in case, and "Japan2" only in its digit from
    // the accepted "Japan1". An empty name is not Pacific either.
    for (const char* name : {"Barbarossa", "guadal1", "Japan2", "MIDWAY", "", "Kursk"}) {
        EXPECT_FALSE(IsPacificCampaign(name)) << name;
    }
}

}  // namespace
