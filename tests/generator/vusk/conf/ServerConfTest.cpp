/*
 * Checks how ReadConf turns the text of conf.dat into the global TheConf, for both the generate
 * and the debrief form. Most tests build a complete file with ConfText or Options, varying one
 * part and leaving the rest valid, then look at the fields read. Since TheConf is shared, loops
 * assign a fresh ServerConf before each reading, or values of the case before would show through.
 * Later tests cover the mission list, the language line, the day list and the dates derived from
 * mission numbers, and the end of the file pins the refusals with their log texts and exit codes.
 */
#include "fixtures/VuskFixture.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/run/RunExit.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// The variable parts of a conf.dat, with defaults that make a valid file: 4 missions a day, three
// days, no missions yet. options and missions hold whole lines including their line ends, while
// mpd and lang are bare, because ConfText ends those lines itself.
struct ConfParts {
    std::string options;
    std::string missions;
    std::string mpd = "4";
    std::string lang = "lang English";
    // Holds the closing [end] as well, so a test can leave it out or have nothing but it.
    std::string days = "10622\n10623\n10624\n[end]\n";
};

// Puts the sections in the order ReadConf expects them. Within [$data] the position gives the
// meaning: database name, language line, missions per day, then the days.
std::string ConfText(const ConfParts& p) {
    return "[$select]\n" + p.options + "[$missions]\n" + p.missions + "[$locale]\n  AIskill 1\n[$data]\n  coral.txt\n" +
           p.lang + "\n" + p.mpd + "\n" + p.days;
}

// A valid file in which just the option lines differ. Its [$data] says 4 missions per day, which
// is the MPD a test sees when no usable MPD option is given.
std::string Options(const std::string& lines) {
    ConfParts p;
    p.options = lines;
    return ConfText(p);
}

class ServerConfTest : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        // Reading the language line also loads the message table, so the message files have to
        // exist before the first ReadConf.
        WriteMessages();
    }
};

TEST_F(ServerConfTest, OptionLines) {
    using Check = std::function<void(const ServerConf&)>;
    // Each row is one option section with a check on the result. Many rows put two keys on one
    // line, or a key inside another key's value, because the outcome then depends on the order in
    // which keys are tried.
    const struct {
        const char* lines;
        Check check;
        const char* why;
    } cases[] = {
        {"  MPD: 6\n", [](const ServerConf& c) { EXPECT_EQ(c.MPD, 6); }, "conf.dat's MPD wins over [$data]"},
        {"  MPD: 250\n", [](const ServerConf& c) { EXPECT_EQ(c.MPD, 4); }, "above 100 counts as not given"},
        {"  MPD: -3\n", [](const ServerConf& c) { EXPECT_EQ(c.MPD, 4); }, "below 0 counts as not given"},
        {"  SlowFire: 12.5\n", [](const ServerConf& c) { EXPECT_EQ(c.SlowFire, 12.5f); }, ""},
        {"  SlowFire: 0.4\n", [](const ServerConf& c) { EXPECT_EQ(c.SlowFire, 5.0f); }, "below 0.5: 5"},
        {"  SlowFire: 100.5\n", [](const ServerConf& c) { EXPECT_EQ(c.SlowFire, 5.0f); }, "above 100: 5"},
        {"  RedDir: 90\n  BlueDir: -45\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.RedDir, 90.0);
             EXPECT_EQ(c.BlueDir, -45.0);
         },
         ""},
        {"RedDir: 10 BlueDir: 20\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.RedDir, 10.0);
             // BlueDir keeps its default of -1, as the search stops at the first key of a line.
             // The debrief form differs here and takes both directions.
             EXPECT_EQ(c.BlueDir, -1.0);
         },
         "one option per line: the first key found"},
        {"  AIskill: -1\n", [](const ServerConf& c) { EXPECT_EQ(c.AIskill, -1); }, "-1 stays: drawn per flight"},
        {"  AIskill: -5\n", [](const ServerConf& c) { EXPECT_EQ(c.AIskill, 0); }, ""},
        {"  AIskill: 9\n", [](const ServerConf& c) { EXPECT_EQ(c.AIskill, 3); }, ""},
        {"  nAttRed: -2\n  nEscBlueC: 7\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.nAttRed, -2);
             EXPECT_EQ(c.nEscBlueC, 7);
         },
         "only exactly -1 is drawn; other values stay"},
        {"  nAttRedC: 5\n  nAttRed: 3\n",
         [](const ServerConf& c) {
             // Both orders of confusion are covered: the longer key comes first in the file, and
             // the shorter one must neither overwrite it nor be taken from its line.
             EXPECT_EQ(c.nAttRedC, 5);
             EXPECT_EQ(c.nAttRed, 3);
         },
         "\"nAttRed:\" is not part of \"nAttRedC:\""},
        {"pAttRed:He111\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.pAttRed, std::optional<std::string>("He111"));
             // He111 on its own would set this to 1. Here the word is the value of a plane key, so
             // it must not count as an attack type.
             EXPECT_EQ(c.blueAttackType, 0);
         },
         "the plane key row comes before the attack-type words"},
        {"RedSquadGen:Ju87x\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.blueAttackType, 3);
             // The opposite case: Ju87 inside the skin name is found first and sets the attack
             // type, so the skin stays at its default.
             EXPECT_EQ(c.RedSquadGen, "usa01");
         },
         "the attack-type words come before the skins"},
        {"pAttRed: BF_109G6\n", [](const ServerConf& c) { EXPECT_EQ(c.pAttRed, std::optional<std::string>("")); },
         "a blank after the colon: an empty key, not none"},
        {"pEscBlue:XYZ\n", [](const ServerConf& c) { EXPECT_FALSE(c.pEscBlue.has_value()); },
         "no key for the land war's Blue escort"},
        {"pPatBlueC:A6M5A tail\n",
         [](const ServerConf& c) { EXPECT_EQ(c.pPatBlueC, std::optional<std::string>("A6M5A")); }, ""},
        {"RedSquadEsc: 3IAK\n", [](const ServerConf& c) { EXPECT_EQ(c.RedSquadEsc, "usa01"); },
         "a blank after the colon keeps the default skin"},
        {"BlueSquadAttC:I_StG2\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.BlueSquadAttC, "I_StG2");
             // The key ending in C has a field of its own; the one without C keeps its default.
             EXPECT_EQ(c.BlueSquadAtt, "g01");
         },
         ""},
        {"DiDmode\nAIvsRed\nAIvsBlue\n",
         [](const ServerConf& c) {
             EXPECT_TRUE(c.DiDmode);
             EXPECT_TRUE(c.AIvsRed);
             EXPECT_TRUE(c.AIvsBlue);
         },
         ""},
        {"AttackIsland\nReconBase\n", [](const ServerConf& c) { EXPECT_EQ(c.missionKind, 7); },
         "later lines override earlier ones"},
        {"ReconIntercept AttackCarrier\n", [](const ServerConf& c) { EXPECT_EQ(c.missionKind, 8); },
         "AttackCarrier is tried before the Recon words"},
        {"ProtectConvoy\n", [](const ServerConf& c) { EXPECT_EQ(c.missionKind, 9); }, ""},
        {"Scramble\n", [](const ServerConf& c) { EXPECT_EQ(c.missionKind, 2); }, ""},
        {"He111\nUX7\n",
         [](const ServerConf& c) {
             // Two words on two lines, each for another side, so neither replaces the other.
             EXPECT_EQ(c.blueAttackType, 1);
             EXPECT_EQ(c.redAttackType, 2);
         },
         ""},
        {"RedJABO BlueJABO\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.redAttackType, 4);
             // BlueJABO on the same line is not reached. On a line of its own it would set this to
             // 4.
             EXPECT_EQ(c.blueAttackType, 0);
         },
         "the first word found decides"},
        {"Quick:8x8\n", [](const ServerConf& c) { EXPECT_EQ(c.quickSize, 8); }, ""},
        {"HostChoice\n", [](const ServerConf& c) { EXPECT_EQ(c.quickSize, 1); }, ""},
        {"BlueCarrierRaid\n",
         [](const ServerConf& c) {
             EXPECT_TRUE(c.carrierBattle);
             EXPECT_EQ(c.carrierMode, 2);
             // A carrier word also sets the attack type of both sides to 4, whichever side makes
             // the raid.
             EXPECT_EQ(c.redAttackType, 4);
             EXPECT_EQ(c.blueAttackType, 4);
         },
         ""},
        {"CarrierBattle RedCarrierRaid\n", [](const ServerConf& c) { EXPECT_EQ(c.carrierMode, 0); },
         "generate form: the first carrier word in table order"},
        {"UX7\nRedRec\n",
         [](const ServerConf& c) {
             EXPECT_EQ(c.redRecon, 1);
             // UX7 had set 2 on the line before, so the 0 comes from RedRec and is not just the
             // default.
             EXPECT_EQ(c.redAttackType, 0);
         },
         "RedRec resets the attack type"},
        {"  complete 1\n  anything else\n", [](const ServerConf& c) { EXPECT_EQ(c.MPD, 4); },
         "lines without a key are ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lines) + " / " + c.why);
        // Options add to what is already in TheConf, so without a fresh record a field set by the
        // row before would pass for a default.
        TheConf = ServerConf();
        ReadConf(Options(c.lines));
        c.check(TheConf);
    }
}

// The option fields of the record as texts, for comparing whole records.
std::map<std::string, std::string> OptionFields(const ServerConf& c) {
    std::map<std::string, std::string> f;
    // Numbers and flags share one text form, with flags as 0 or 1. %g drops trailing zeros, so
    // 100.0 compares as "100" and 0.5 as "0.5".
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    // The quotes keep an empty key ('') apart from no key at all (none), a difference the option
    // table makes.
    auto key = [](const std::optional<std::string>& k) { return k ? "'" + *k + "'" : std::string("none"); };
    f["MPD"] = number(c.MPD);
    f["SlowFire"] = number(c.SlowFire);
    f["RedDir"] = number(c.RedDir);
    f["BlueDir"] = number(c.BlueDir);
    f["AIskill"] = number(c.AIskill);
    const std::pair<const char*, int32_t> counts[] = {
        {"nAttRed", c.nAttRed},   {"nAttBlue", c.nAttBlue},   {"nEscRed", c.nEscRed},   {"nEscBlue", c.nEscBlue},
        {"nPatRed", c.nPatRed},   {"nPatBlue", c.nPatBlue},   {"nAttRedC", c.nAttRedC}, {"nAttBlueC", c.nAttBlueC},
        {"nEscRedC", c.nEscRedC}, {"nEscBlueC", c.nEscBlueC}, {"nPatRedC", c.nPatRedC}, {"nPatBlueC", c.nPatBlueC}};
    for (const auto& n : counts) f[n.first] = number(n.second);
    // Pointers to the fields rather than copies of the strings; they are used before c can go
    // away.
    const std::pair<const char*, const std::optional<std::string>*> planes[] = {
        {"pAttRed", &c.pAttRed},   {"pAttBlue", &c.pAttBlue},   {"pEscRed", &c.pEscRed},   {"pEscBlue", &c.pEscBlue},
        {"pPatRed", &c.pPatRed},   {"pPatBlue", &c.pPatBlue},   {"pAttRedC", &c.pAttRedC}, {"pAttBlueC", &c.pAttBlueC},
        {"pEscRedC", &c.pEscRedC}, {"pEscBlueC", &c.pEscBlueC}, {"pPatRedC", &c.pPatRedC}, {"pPatBlueC", &c.pPatBlueC}};
    for (const auto& p : planes) f[p.first] = key(*p.second);
    const std::pair<const char*, const std::string*> squads[] = {
        {"RedSquadEsc", &c.RedSquadEsc},     {"RedSquadPat", &c.RedSquadPat},     {"RedSquadAtt", &c.RedSquadAtt},
        {"RedSquadGen", &c.RedSquadGen},     {"BlueSquadEsc", &c.BlueSquadEsc},   {"BlueSquadPat", &c.BlueSquadPat},
        {"BlueSquadAtt", &c.BlueSquadAtt},   {"BlueSquadGen", &c.BlueSquadGen},   {"RedSquadEscC", &c.RedSquadEscC},
        {"RedSquadPatC", &c.RedSquadPatC},   {"RedSquadAttC", &c.RedSquadAttC},   {"BlueSquadEscC", &c.BlueSquadEscC},
        {"BlueSquadPatC", &c.BlueSquadPatC}, {"BlueSquadAttC", &c.BlueSquadAttC}};
    for (const auto& s : squads) f[s.first] = *s.second;
    f["DiDmode"] = number(c.DiDmode);
    f["AIvsRed"] = number(c.AIvsRed);
    f["AIvsBlue"] = number(c.AIvsBlue);
    f["missionKind"] = number(c.missionKind);
    f["redAttackType"] = number(c.redAttackType);
    f["blueAttackType"] = number(c.blueAttackType);
    f["quickSize"] = number(c.quickSize);
    f["carrierBattle"] = number(c.carrierBattle);
    f["carrierMode"] = number(c.carrierMode);
    f["redRecon"] = number(c.redRecon);
    f["blueRecon"] = number(c.blueRecon);
    return f;
}

// Every key of the option table sets its own fields and nothing else.
TEST_F(ServerConfTest, EachKeySetsItsOwnFields) {
    // The baseline is a record read from a file without options, not a bare ServerConf, so that
    // values taken from [$data], such as MPD 4, are in it too.
    ReadConf(Options(""));
    const std::map<std::string, std::string> defaults = OptionFields(TheConf);
    // The numbers and names differ from key to key, so a value landing in the wrong field can be
    // told by its text. MPD 100 and SlowFire 0.5 and 100 are the outermost values still accepted.
    // BlueDir 8.9 gives 8: the fraction is dropped although the field is a double. A carrier word
    // is expected to change four fields at once.
    const struct {
        const char* line;
        std::map<std::string, std::string> changed;
    } cases[] = {
        {"MPD: 100", {{"MPD", "100"}}},
        {"SlowFire: 100", {{"SlowFire", "100"}}},
        {"SlowFire: 0.5", {{"SlowFire", "0.5"}}},
        {"RedDir: 7", {{"RedDir", "7"}}},
        {"BlueDir: 8.9", {{"BlueDir", "8"}}},
        {"AIskill: 2", {{"AIskill", "2"}}},
        {"nAttRed: 1", {{"nAttRed", "1"}}},
        {"nAttRedC: 2", {{"nAttRedC", "2"}}},
        {"nAttBlue: 3", {{"nAttBlue", "3"}}},
        {"nAttBlueC: 4", {{"nAttBlueC", "4"}}},
        {"nEscRed: 5", {{"nEscRed", "5"}}},
        {"nEscRedC: 6", {{"nEscRedC", "6"}}},
        {"nEscBlue: 7", {{"nEscBlue", "7"}}},
        {"nEscBlueC: 8", {{"nEscBlueC", "8"}}},
        {"nPatRed: 9", {{"nPatRed", "9"}}},
        {"nPatRedC: 10", {{"nPatRedC", "10"}}},
        {"nPatBlue: 11", {{"nPatBlue", "11"}}},
        {"nPatBlueC: 12", {{"nPatBlueC", "12"}}},
        {"pAttRed:A1", {{"pAttRed", "'A1'"}}},
        {"pAttRedC:A2", {{"pAttRedC", "'A2'"}}},
        {"pAttBlue:A3", {{"pAttBlue", "'A3'"}}},
        {"pAttBlueC:A4", {{"pAttBlueC", "'A4'"}}},
        {"pEscRed:A5", {{"pEscRed", "'A5'"}}},
        {"pEscRedC:A6", {{"pEscRedC", "'A6'"}}},
        {"pEscBlueC:A7", {{"pEscBlueC", "'A7'"}}},
        {"pPatRed:A8", {{"pPatRed", "'A8'"}}},
        {"pPatRedC:A9", {{"pPatRedC", "'A9'"}}},
        {"pPatBlue:A10", {{"pPatBlue", "'A10'"}}},
        {"pPatBlueC:A11", {{"pPatBlueC", "'A11'"}}},
        {"DiDmode", {{"DiDmode", "1"}}},
        {"AIvsRed", {{"AIvsRed", "1"}}},
        {"AIvsBlue", {{"AIvsBlue", "1"}}},
        {"AttackIsland", {{"missionKind", "1"}}},
        {"AttackCarrier", {{"missionKind", "8"}}},
        {"ReconCarrier", {{"missionKind", "5"}}},
        {"ReconConvoy", {{"missionKind", "6"}}},
        {"ReconBase", {{"missionKind", "7"}}},
        {"ReconIntercept", {{"missionKind", "4"}}},
        {"AttackConvoy", {{"missionKind", "10"}}},
        {"ProtectConvoy", {{"missionKind", "9"}}},
        {"Scramble", {{"missionKind", "2"}}},
        {"He111", {{"blueAttackType", "1"}}},
        {"RedJABO", {{"redAttackType", "4"}}},
        {"UX7", {{"redAttackType", "2"}}},
        {"BlueJABO", {{"blueAttackType", "4"}}},
        {"Ju87", {{"blueAttackType", "3"}}},
        {"Quick:16x16", {{"quickSize", "16"}}},
        {"Quick:12x12", {{"quickSize", "12"}}},
        {"Quick:8x8", {{"quickSize", "8"}}},
        {"Quick:6x6", {{"quickSize", "6"}}},
        {"Quick:4x4", {{"quickSize", "4"}}},
        {"HostChoice", {{"quickSize", "1"}}},
        {"CarrierBattle",
         {{"carrierBattle", "1"}, {"carrierMode", "0"}, {"redAttackType", "4"}, {"blueAttackType", "4"}}},
        {"RedCarrierRaid",
         {{"carrierBattle", "1"}, {"carrierMode", "1"}, {"redAttackType", "4"}, {"blueAttackType", "4"}}},
        {"BlueCarrierRaid",
         {{"carrierBattle", "1"}, {"carrierMode", "2"}, {"redAttackType", "4"}, {"blueAttackType", "4"}}},
        {"RedRec", {{"redRecon", "1"}}},
        {"BlueRec", {{"blueRecon", "1"}}},
        {"RedSquadEsc:s1", {{"RedSquadEsc", "s1"}}},
        {"RedSquadEscC:s2", {{"RedSquadEscC", "s2"}}},
        {"RedSquadPat:s3", {{"RedSquadPat", "s3"}}},
        {"RedSquadPatC:s4", {{"RedSquadPatC", "s4"}}},
        {"RedSquadAtt:s5", {{"RedSquadAtt", "s5"}}},
        {"RedSquadAttC:s6", {{"RedSquadAttC", "s6"}}},
        {"RedSquadGen:s7", {{"RedSquadGen", "s7"}}},
        {"BlueSquadGen:s8", {{"BlueSquadGen", "s8"}}},
        {"BlueSquadEsc:s9", {{"BlueSquadEsc", "s9"}}},
        {"BlueSquadEscC:s10", {{"BlueSquadEscC", "s10"}}},
        {"BlueSquadPat:s11", {{"BlueSquadPat", "s11"}}},
        {"BlueSquadPatC:s12", {{"BlueSquadPatC", "s12"}}},
        {"BlueSquadAtt:s13", {{"BlueSquadAtt", "s13"}}},
        {"BlueSquadAttC:s14", {{"BlueSquadAttC", "s14"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::map<std::string, std::string> expected = defaults;
        for (const auto& field : c.changed) {
            // Guards the table itself: operator[] below would quietly add a misspelled field name,
            // and the failure would then look like one of ReadConf.
            ASSERT_EQ(expected.count(field.first), 1u) << field.first;
            expected[field.first] = field.second;
        }
        TheConf = ServerConf();
        // The blanks in front show that a key need not start its line.
        ReadConf(Options(std::string("  ") + c.line + "\n"));
        // Comparing whole records is what finds side effects, for example nAttRedC: 2 changing
        // nAttRed as well.
        EXPECT_EQ(OptionFields(TheConf), expected);
    }
}

TEST_F(ServerConfTest, RandomSettingsDrawInFileOrder) {
    // The values a draw can yield, in the order of the drawn index. Reordering a table changes
    // which value a given seed produces, even though the set of values stays the same.
    static const int32_t kEscort[5] = {0, 2, 4, 6, 8};
    static const int32_t kAttack[5] = {0, 3, 4, 6, 9};
    static const int32_t kPatrol[4] = {3, 5, 4, 7};
    // Index 1 to 3 are the types that Ju87, BlueJABO and He111 set by name; index 0 leaves the
    // type at 0.
    static const int32_t kBlue[4] = {0, 3, 4, 1};
    static const int32_t kRed[4] = {0, 2, 4, 5};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        CrtSrand(seed);
        // Draws the same numbers by hand, in the order of the option lines below. The declarators
        // are evaluated left to right, so e belongs to nEscRed and r to RandomRed.
        const int e = CrtRand() % 5, a = CrtRand() % 5, p = CrtRand() % 4, b = CrtRand() % 4, r = CrtRand() % 4;
        TheConf = ServerConf();
        // Rewinds the generator, so ReadConf gets the very numbers drawn above. One extra draw
        // inside ReadConf, or two lines handled in another order, would shift the results for some
        // of the 30 seeds.
        CrtSrand(seed);
        ReadConf(Options("nEscRed: -1\nnAttBlueC: -1\nSendPatrol\nRandomBlue\nRandomRed\n"));
        EXPECT_EQ(TheConf.nEscRed, kEscort[e]);
        EXPECT_EQ(TheConf.nAttBlueC, kAttack[a]);
        EXPECT_EQ(TheConf.missionKind, kPatrol[p]);
        EXPECT_EQ(TheConf.blueAttackType, kBlue[b]);
        EXPECT_EQ(TheConf.redAttackType, kRed[r]);
    }
}

TEST_F(ServerConfTest, DebriefFormReadsOnlyItsKeys) {
    CrtSrand(77);
    // The first number after seeding serves as a marker: if it comes again after ReadConf, the
    // generator was not touched in between.
    const int first = CrtRand();
    CrtSrand(77);
    // The text begins with "anything" instead of [$select], which this form accepts. It also holds
    // options that would draw random numbers or set a plane in the generate form.
    ReadConf("anything\n  nAttRed: -1\n  SendPatrol\n  DiDmode\n  CarrierBattle RedCarrierRaid\n  RedDir: 30 BlueDir: 40\n"
             "  ProtectConvoy AttackConvoy\n  pAttRed:X\n[$missions]\nVK(1)01.mis\n  VK(1)02.mis\n[$locale]\n[$data]\n"
             "  db.txt\nlang English\n4\n10622\n[end]\n",
             ConfForm::Debrief);
    EXPECT_EQ(CrtRand(), first) << "nothing is drawn";
    // Neither the -1 of the file nor a drawn value: the nAttRed line is passed over.
    EXPECT_EQ(TheConf.nAttRed, 0);
    EXPECT_TRUE(TheConf.DiDmode);
    EXPECT_TRUE(TheConf.carrierBattle);
    EXPECT_EQ(TheConf.carrierMode, 1) << "every carrier word is tested; the last in table order wins";
    EXPECT_EQ(TheConf.RedDir, 30.0);
    EXPECT_EQ(TheConf.BlueDir, 40.0) << "both directions of one line";
    // The order of the words on the line plays no part, since AttackConvoy stands second there and
    // still loses. SendPatrol, a line further up, leaves no trace.
    EXPECT_EQ(TheConf.missionKind, 9) << "ProtectConvoy is tested after AttackConvoy";
    EXPECT_FALSE(TheConf.pAttRed.has_value());
    EXPECT_EQ(TheConf.missionCount, 2);
    // The two blanks in front of the name in the file are gone.
    EXPECT_EQ(TheConf.lastMissionLine, "VK(1)02.mis");
    EXPECT_EQ(TheConf.playedMissionPath, "VK(1)02.mis") << "no campaign folder set here";
}

TEST_F(ServerConfTest, MissionListAndHeaders) {
    // The headers are written in mixed case on purpose and must still be recognised.
    ReadConf("[$SELECT]\nMPD: 2\n[$Missions]\nVK(464)01.mis\n\n  \tVK(464)03.mis\n[$LOCALE]\n[$data]\n  coral.txt  extra\n"
             "lang English\n4\n10622\n10623\n[end]\n");
    EXPECT_EQ(TheConf.missionCount, 3) << "a blank line counts as a mission";
    EXPECT_EQ(TheConf.lastMissionLine, "VK(464)03.mis") << "leading blanks and tabs removed";
    EXPECT_EQ(TheConf.databaseName, "coral.txt") << "the first word";
    // From the option line; the 4 in [$data] gives way to it.
    EXPECT_EQ(TheConf.MPD, 2);
    EXPECT_EQ(TheConf.dayCount, 2);
    EXPECT_EQ(TheConf.currentDate, 10623) << "3 / 2 = day 1";
    // The remainder of the same division: 3 % 2 = 1.
    EXPECT_EQ(TheConf.slot, 1);
}

TEST_F(ServerConfTest, BlankLastMissionLine) {
    ConfParts p;
    // The last line of the list holds nothing but blanks. It still counts as the last mission line
    // and leaves an empty name, not that of the line before.
    p.missions = "VK(1)01.mis\n   \n";
    // Has to be set before the reading, because ReadConf joins it with the last mission line.
    TheConf.campaignDir = "camp/";
    ReadConf(ConfText(p), ConfForm::Debrief);
    EXPECT_EQ(TheConf.lastMissionLine, "");
    EXPECT_EQ(TheConf.playedMissionPath, "camp/") << "the campaign folder itself";
}

TEST_F(ServerConfTest, LanguageLine) {
    // For these two prefixes the test writes English files alone, so the Russian and German rows
    // that use them depend on the fallback checked below.
    dir.Write("Vusk/SU_MessageEn.dat", "<June> <Iyun>\n");
    dir.Write("Vusk/(N)Zemt_MessageEn.dat", "<June> <June>\n");
    // The line decides two things independently: the file prefix and the language. Pacific takes
    // precedence over USSR for the prefix, and without either it is US_. Where two languages are
    // named one wins, Polish over Hungarian and Russian over French. With no language named it is
    // English.
    const struct {
        const char* line;
        const char* prefix;
        int32_t language;
    } cases[] = {
        {"lang English", "US_", mp::language::English},
        {"lang Russian USSR", "SU_", mp::language::Russian},
        {"lang Pacific", "(N)Zemt_", mp::language::English},
        {"lang USSR Pacific German", "(N)Zemt_", mp::language::German},
        {"lang Hungarian Polish", "US_", mp::language::Polish},
        {"lang French Russian", "US_", mp::language::Russian},
        {"lang Czech", "US_", mp::language::Czech},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ConfParts p;
        p.lang = c.line;
        TheConf = ServerConf();
        ReadConf(ConfText(p));
        EXPECT_EQ(mp::Messages.Prefix(), c.prefix);
        EXPECT_EQ(mp::Messages.Language(), c.language);
        EXPECT_GT(mp::Messages.PairCount(), 0) << "the English file of the prefix stands in";
    }
}

TEST_F(ServerConfTest, DateAndSlotOfMissionNumbers) {
    ReadConf(Options(""));
    // The table below is worked out for 4 missions a day and 3 days, so there is no point in going
    // on with other values.
    ASSERT_EQ(TheConf.MPD, 4);
    ASSERT_EQ(TheConf.dayCount, 3);
    EXPECT_EQ(TheConf.endDate, 10624);
    // The day index is n / 4, held at the last day, and the slot is n % 4. Mission 11 gives day 2,
    // slot 3, the last slot of the last day, and so completes the campaign. Mission 12 would be
    // day 3: the date stays at 10624 but the slot starts again at 0, so it does not complete it,
    // while 15 does again.
    const struct {
        int32_t n;
        CampaignDate date;
        int32_t slot;
        bool complete;
    } cases[] = {
        {1, 10622, 1, false}, {3, 10622, 3, false},  {4, 10623, 0, false},
        {11, 10624, 3, true}, {12, 10624, 0, false}, {15, 10624, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        DeriveDates(c.n);
        EXPECT_EQ(TheConf.currentDate, c.date);
        EXPECT_EQ(TheConf.slot, c.slot);
        EXPECT_EQ(CompletesCampaign(), c.complete);
    }
}

TEST_F(ServerConfTest, DayList) {
    // In the first row "x" still takes up a place in the list, so 10624 is the third day and not
    // the second. In the second row the missing [end] lets the reading run on to its limit.
    const struct {
        std::string days;
        int32_t dayCount;
        CampaignDate lastStored;
        const char* why;
    } cases[] = {
        {"10622\nx\n10624\n[end]\n", 3, 10624, "an unparsable day stays 0"},
        {"10622\n10623\n", 59, 10623, "no closing line: the last line is read again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ConfParts p;
        p.days = c.days;
        TheConf = ServerConf();
        ReadConf(ConfText(p));
        EXPECT_EQ(TheConf.dayCount, c.dayCount);
        EXPECT_EQ(TheConf.dates[c.dayCount - 1], c.lastStored);
    }
    // Looks at the record left by the last row of the table, so that row has to stay last.
    EXPECT_EQ(TheConf.dates[2], 10623) << "the repeated last line fills the list";

    ConfParts p;
    p.days.clear();
    // 70 days, more than the list takes, starting at 10601.
    for (int i = 0; i < 70; ++i) p.days += std::to_string(10601 + i) + "\n";
    p.days += "[end]\n";
    TheConf = ServerConf();
    ReadConf(ConfText(p));
    EXPECT_EQ(TheConf.dayCount, 59) << "at most 60 lines are read, the 60th is left out";
    // Index 58 is the last of 59 days, so the campaign ends on 10659 and the later dates of the
    // file are dropped.
    EXPECT_EQ(TheConf.endDate, 10601 + 58);
}

// Refusals: the log says why, and the run ends. A first line that is not
// "[$select]" and a missing language line are failures before any work
// (code 0); the program's own checks end with the run's own failure code
// (here a generate run's, never the 0 of a written mission).
TEST_F(ServerConfTest, Refusals) {
    // One character more than a plane key may have; LimitsThatStillFit reads 59.
    const std::string tooLong(60, 'K');
    ConfParts noMpd;
    // Text that is not a number is read as 0, and that 0 is what the log reports.
    noMpd.mpd = "none";
    ConfParts noDays;
    // The list closes at once, so there is no day to run a campaign on.
    noDays.days = "[end]\n";
    ConfParts noLang;
    // A language name without the word "lang" in front does not count as a language line.
    noLang.lang = "English";
    // The section rows cut the file off one header later each time, so each one reaches the next
    // check. The skin of 40 characters is one over its limit. The last two rows name files outside
    // their folders, one as the database and one as the mission played.
    const struct {
        std::string text;
        ConfForm form;
        std::string log;
        bool own;  // ends with the run's own failure code, else with 0
    } cases[] = {
        {"[select]\n", ConfForm::Generate, "Expected [$select], received:[select]\n", false},
        {"", ConfForm::Generate, "Expected [$select], received:(empty line)\n", false},
        {ConfText(noLang), ConfForm::Debrief, "Language settings not found in confXX.ini\nEnglish\n", false},
        {ConfText(noLang), ConfForm::Generate, "Language settings not found in confXX.ini\nEnglish\n", false},
        {"[$select]\nMPD: 4\n", ConfForm::Generate, "conf.dat: [$missions] header was expected\n", true},
        {"[$select]\n[$missions]\nVK.mis\n", ConfForm::Debrief, "conf.dat: [$locale] header was expected\n", true},
        {"[$select]\n[$missions]\n[$locale]\n", ConfForm::Generate, "conf.dat: [$data] header was expected\n", true},
        {"[$select]\n[$missions]\n[$locale]\n[$data]\n  db\n", ConfForm::Generate,
         "conf.dat: [$data] section is incomplete\n", true},
        {ConfText(noMpd), ConfForm::Generate, "Wrong number of missions per day in conf.dat: 0\n", true},
        {ConfText(noDays), ConfForm::Generate, "No campaign days in conf.dat\n", true},
        {Options("pAttRed:" + tooLong + "\n"), ConfForm::Generate,
         "Value too long in conf.dat:pAttRed:" + tooLong + "\n", true},
        {Options("RedSquadAtt:" + std::string(40, 's') + "\n"), ConfForm::Generate,
         "Value too long in conf.dat:RedSquadAtt:" + std::string(40, 's') + "\n", true},
        {"[$select]\n[$missions]\n[$locale]\n[$data]\n  ..\\db.txt\nlang English\n4\n10622\n[end]\n",
         ConfForm::Generate, "Refused file name ..\\db.txt: name leaves its folder\n", true},
        {"[$select]\n[$missions]\n/etc/passwd\n[$locale]\n[$data]\n  db.txt\nlang English\n4\n10622\n[end]\n",
         ConfForm::Debrief, "Refused file name /etc/passwd: absolute name\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        // The log is compared as a whole, so the message of the row before has to go first.
        dir.Write("Vusk.log", "");
        const int32_t ownCode = c.form == ConfForm::Generate ? exitcode::NotGenerated : exitcode::NotDebriefed;
        // Must be set before ReadConf runs, which ends the process with this code when one of its
        // own checks fails.
        SetOwnFailureCode(ownCode);
        // ReadConf does not return here, so it runs in the death test's process and the reason is
        // read back from the log file. TheConf of this process stays as it was, which is why this
        // loop does not reset it.
        UX7_EXPECT_EXIT(ReadConf(c.text, c.form), ExitCode(c.own ? ownCode : exitcode::Generated), "");
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(ServerConfTest, LimitsThatStillFit) {
    // The longest values accepted: 59 characters for a plane key and 39 for a skin. With one more,
    // each is refused in the test above.
    ReadConf(Options("pAttRed:" + std::string(59, 'K') + "\nRedSquadAtt:" + std::string(39, 's') + "\n"));
    EXPECT_EQ(TheConf.pAttRed->size(), 59u);
    EXPECT_EQ(TheConf.RedSquadAtt.size(), 39u);
}

TEST_F(ServerConfTest, CrLfFile) {
    // The values checked below stand at line ends, where a carriage return left in place would
    // become part of the plane key, the mission name or the database name.
    ReadConf("[$select]\r\nMPD: 3\r\npAttRed:IL_2\r\n[$missions]\r\nVK(1)01.mis\r\n[$locale]\r\n[$data]\r\n  db.txt\r\n"
             "lang English\r\n4\r\n10622\r\n10623\r\n[end]\r\n");
    EXPECT_EQ(TheConf.pAttRed, std::optional<std::string>("IL_2"));
    EXPECT_EQ(TheConf.lastMissionLine, "VK(1)01.mis");
    EXPECT_EQ(TheConf.databaseName, "db.txt");
    // Two days also show that [end] was recognised with its carriage return; otherwise the list
    // would have run on to 59.
    EXPECT_EQ(TheConf.dayCount, 2);
}

}  // namespace
