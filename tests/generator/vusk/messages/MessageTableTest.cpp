/*
 * Checks how message files are found, parsed, looked up and escaped, and how a load that fails
 * ends the run. The tests share one global table, Messages: SetPrefix and Load choose and read the
 * file, and Get then picks one text among neighbouring lines of equal key by a random draw. Since
 * generated output depends on the sequence of draws, the tests count the draws as well as compare
 * the texts. FreeMessageTables empties the table, after which the next Load counts as the first of
 * the run.
 */
#include "fixtures/VuskFixture.h"

#include "fixtures/RandomDraws.h"

#include "vusk/messages/MessageTable.h"
#include "vusk/run/RunExit.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using mp::Messages;

class VuskMessageTableTest : public VuskTest {
protected:
    // Language and suffix go together: with another suffix the text would land in a file that Load
    // does not read for that language.
    void Load(const std::string& text, int32_t language = mp::language::English, const char* suffix = "En") {
        dir.Write(std::string("Vusk/US_Message") + suffix + ".dat", text);
        Messages.SetPrefix("US_");
        Messages.Load(language);
    }
};

TEST_F(VuskMessageTableTest, FileNames) {
    EXPECT_EQ(mp::MessageTable::FileName("SU_", mp::language::Russian), "Vusk\\SU_MessageRu.dat");
    EXPECT_EQ(mp::MessageTable::FileName("US_", mp::language::Hungarian), "Vusk\\US_MessageHu.dat");
    EXPECT_EQ(mp::MessageTable::FileName("(N)Zemt_", 9), "Vusk\\(N)Zemt_MessageEn.dat") << "any other language";
}

TEST_F(VuskMessageTableTest, RunsOfEqualKeysUnderAFixedSeed) {
    Load("comment\n<hMETEO> <A>\n<hMETEO>\t<B>\n<hMETEO> <C>\n<other> <x>\n<hMETEO> <D>\n");
    const char* const texts[] = {"A", "B", "C"};
    // The index is the first draw modulo the length of the run, here 3. D has the same key but
    // stands after another one, so it is outside the run and never expected.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const char* expected = texts[testdraws::FirstDraw(seed) % 3];
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { EXPECT_STREQ(Messages.Get("hMETEO"), expected); }), 1);
    }
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_STREQ(Messages.Get("other"), "x"); }), 1)
        << "a run of one draws too";
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_STREQ(Messages.Get("hmeteo"), "hmeteo"); }), 0)
        << "keys keep their case; a missing key is its own text and draws nothing";
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [] { EXPECT_EQ(Messages.Find("missing"), nullptr); }), 0);
}

TEST_F(VuskMessageTableTest, AtMostTenAlternatives) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "<key> <" + std::to_string(i) + ">\n";
    Load(text);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        CrtSrand(seed);
        EXPECT_LT(std::stoi(Messages.Get("key")), 10) << "the 11th and 12th are never chosen";
        const int expected = testdraws::FirstDraw(seed) % 10;
        // The generator is seeded again because the Get above has used up the first draw; without
        // this the text would come from a later draw than the one in expected.
        CrtSrand(seed);
        EXPECT_EQ(std::stoi(Messages.Get("key")), expected);
    }
}

TEST_F(VuskMessageTableTest, LineGrammar) {
    Load("<a> <text with %s and %n> rest ignored\n"
         "<b>\t\t<no closing bracket\n"
         "<> <empty key>\n"
         "<c><no separator>\n"
         "<d> <>\n"
         " <e> <not at the start>\n");
    // The five are a, b, the empty key, c and d: the three lines reported in the log are still
    // stored. The line that starts with a blank is neither stored nor reported.
    EXPECT_EQ(Messages.PairCount(), 5);
    EXPECT_STREQ(Messages.Get("a"), "text with %s and %n") << "texts are returned as they stand";
    EXPECT_STREQ(Messages.Get("b"), "no closing bracket");
    EXPECT_EQ(Messages.Find("e"), nullptr);
    EXPECT_STREQ(Messages.Get("c"), "") << "stored with its empty text";
    EXPECT_EQ(Log(),
              "Can't parse message line:\n<> <empty key>\n"
              "Can't parse message line:\n<c><no separator>\n"
              "Can't parse message line:\n<d> <>\n");
}

TEST_F(VuskMessageTableTest, TextsAreBounded) {
    Load("<long> <" + std::string(5000, 'x') + ">\n<" + std::string(64, 'k') + "> <key too long>\n");
    const std::size_t length = std::strlen(Messages.Get("long"));
    EXPECT_LE(length, mp::MessageTable::kMaxLine);
    EXPECT_GT(length, 2000u);
    EXPECT_STREQ(Messages.Get(std::string(64, 'k').c_str()), std::string(64, 'k').c_str())
        << "a key longer than 63 characters is not stored";
    EXPECT_NE(Log().find("Can't parse message line:\n<kkkk"), std::string::npos);
}

TEST_F(VuskMessageTableTest, MissingLanguageFallsBackToEnglishAndStillEscapes) {
    dir.Write("Vusk/US_MessageEn.dat", "<June> <\xC8\xFE\xED\xFC>\n<plain> <Plain>\n");
    Messages.SetPrefix("US_");
    Messages.Load(mp::language::Russian);
    EXPECT_EQ(Messages.Language(), mp::language::Russian);
    EXPECT_STREQ(Messages.Get("June"), "\\u0418\\u044E\\u043D\\u044C");
    EXPECT_STREQ(Messages.Get("plain"), "Plain") << "ASCII stays";

    Load("<word> <\xE1\xE8>\n", mp::language::Czech, "Cs");
    EXPECT_STREQ(Messages.Get("word"), "\xE1\\u010D") << "code page 1250: E1 stays, E8 is escaped";
    Load("<word> <\xE1\xE8>\n", mp::language::German, "De");
    EXPECT_STREQ(Messages.Get("word"), "\xE1\xE8") << "German texts are not escaped";
}

TEST_F(VuskMessageTableTest, PacificVariants) {
    // In Pacific mode (JA) is added to the key and that key is tried first, then the plain key,
    // and last the key itself is the text. In Europe the added key is not used even if it exists.
    Load("<hROUTE> <europe>\n<hROUTE(JA)> <pacific>\n<hOTHER> <only>\n");
    EXPECT_STREQ(Messages.GetVariant("hROUTE"), "europe");
    Messages.SetPacific(true);
    EXPECT_STREQ(Messages.GetVariant("hROUTE"), "pacific");
    EXPECT_EQ(testdraws::DrawsMadeBy(5, [] { EXPECT_STREQ(Messages.GetVariant("hOTHER"), "only"); }), 1)
        << "the missing variant draws nothing";
    EXPECT_STREQ(Messages.GetVariant("hNONE"), "hNONE");
}

TEST_F(VuskMessageTableTest, EscapeSlotsRotateAndAreBounded) {
    const char* results[5];
    // The returned pointers are kept without copying, so this holds only while each call writes to
    // a buffer of its own. C0 + i stands for the letter U+0410 + i.
    for (int i = 0; i < 5; ++i) {
        const std::string text(1, static_cast<char>(0xC0 + i));
        results[i] = mp::EscapeCp1251(text.c_str());
    }
    for (int i = 0; i < 5; ++i) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "\\u%04X", 0x410 + i);
        EXPECT_STREQ(results[i], expected) << "five results stay valid at once";
    }
    mp::EscapeCp1250("\x8A");  // the other code page's slots are its own
    EXPECT_STREQ(results[0], "\\u0410");

    // An escape takes 6 bytes, so 1,667 of them would need 10,002. The text stops after the last
    // whole escape and is never cut inside one.
    const std::string many(3000, '\xC0');
    const std::size_t length = std::strlen(mp::EscapeCp1251(many.c_str()));
    EXPECT_EQ(length, 9996u) << "1,666 whole escapes fit in 10,000 bytes with the end";
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_STREQ(mp::EscapeCp1251("\xC0\xC1" "A"), "\\u0410\\u0411A");
}

TEST_F(VuskMessageTableTest, ReloadReplacesThePairs) {
    Load("<a> <1>\n<b> <2>\n");
    Load("<b> <3>\n");
    EXPECT_EQ(Messages.PairCount(), 1);
    EXPECT_EQ(Messages.Find("a"), nullptr);
    mp::FreeMessageTables();
    EXPECT_EQ(Messages.PairCount(), 0);
}

TEST_F(VuskMessageTableTest, FilesThatEndTheRun) {
    Messages.SetPrefix("US_");
    UX7_EXPECT_EXIT(Messages.Load(mp::language::French), ExitCode(0), "");
    EXPECT_EQ(Log(), "Can't open Message file Vusk\\US_MessageFr.dat\n");

    std::string text;
    for (int i = 0; i < mp::MessageTable::kMaxPairs; ++i) text += "<k" + std::to_string(i) + "> <t>\n";
    dir.Write("Vusk/US_MessageEn.dat", text);
    Messages.Load(mp::language::English);
    EXPECT_EQ(Messages.PairCount(), mp::MessageTable::kMaxPairs) << "4,999 pairs fit";

    // The log is emptied so that the exact comparison below sees the message of this load alone.
    dir.Write("Vusk.log", "");
    dir.Write("Vusk/US_MessageEn.dat", text + "<one> <more>\n");
    // Without this the load below would be a load again, after the one that succeeded above, and
    // not a first load that ends with 0.
    mp::FreeMessageTables();
    UX7_EXPECT_EXIT(Messages.Load(mp::language::English), ExitCode(0), "");
    EXPECT_EQ(Log(), "Message file Vusk\\US_MessageEn.dat is too long");
}

// The run's first load is before any work: a file missing or too long there
// ends the run with 0 whatever the run's mode. A load again (a language
// pass, once the run has built what it writes) ends it with the run's own
// failure code: a generate run never ends with the 0 of a written mission.
// A file that is there but cannot be read now is no missing one, at any
// load, the English one read in the language's place as much as the
// language's own: "Can't read" and the file, the run's own failure code.
TEST_F(VuskMessageTableTest, ALoadAgainThatFailsEndsWithTheRunsOwnFailureCode) {
    // The loop runs to kMaxPairs inclusive, which makes one pair more than the table holds.
    std::string tooLong;
    for (int i = 0; i <= mp::MessageTable::kMaxPairs; ++i) tooLong += "<k" + std::to_string(i) + "> <t>\n";
    SetOwnFailureCode(exitcode::NotGenerated);
    Messages.SetPrefix("US_");
    const char* const unreadable = "Can't read Vusk\\US_MessageEn.dat: nothing changed\n";
    const struct {
        const char* why;
        bool loadedBefore;
        const char* french;  // nullptr: no French file, and then no English one...
        const char* hook;    // ...unless it is there, with this UX7_TEST_READ_FAIL
        int32_t code;
        const char* log;
    } cases[] = {
        {"first load, no file", false, nullptr, nullptr, exitcode::Generated,
         "Can't open Message file Vusk\\US_MessageFr.dat\n"},
        {"load again, no file", true, nullptr, nullptr, exitcode::NotGenerated,
         "Can't open Message file Vusk\\US_MessageFr.dat\n"},
        {"load again, too long", true, "", nullptr, exitcode::NotGenerated,
         "Message file Vusk\\US_MessageFr.dat is too long"},
        {"first load, the English file in its place unreadable", false, nullptr, "US_MessageEn.dat",
         exitcode::NotGenerated, unreadable},
        {"load again, the English file in its place unreadable", true, nullptr, "US_MessageEn.dat",
         exitcode::NotGenerated, unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        mp::FreeMessageTables();
        std::remove((dir / "Vusk/US_MessageFr.dat").c_str());
        WriteMessages();
        // This load succeeds and makes the French one below a load again. It has to come before
        // the English file is removed or made unreadable.
        if (c.loadedBefore) Messages.Load(mp::language::English);
        // A value that is not null only says that the French file exists; what is written is
        // tooLong, not the string in the case.
        if (c.french) {
            dir.Write("Vusk/US_MessageFr.dat", tooLong);
        } else if (!c.hook) {
            std::remove((dir / "Vusk/US_MessageEn.dat").c_str());
        }
        dir.Write("Vusk.log", "");
        // Set only now, so that the earlier English load can still read its file, and taken back
        // after the exit so that the next case is not affected.
        if (c.hook) testhost::SetEnv("UX7_TEST_READ_FAIL", c.hook);
        UX7_EXPECT_EXIT(Messages.Load(mp::language::French), ExitCode(c.code), "");
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        EXPECT_EQ(Log(), c.log);
    }
}

}  // namespace
