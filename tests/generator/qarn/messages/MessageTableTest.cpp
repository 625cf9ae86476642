/*
 * Tests the message table, which reads lines of the form <key> gap <text> from a language file and
 * answers lookups by key. Neighbouring lines with one key are alternatives, and a random draw
 * picks among them, so the tests reseed the generator and check how many numbers a call used.
 * Plain lookups give escaped text, raw ones the original bytes with real line breaks. Placeholders
 * set with SetMacro resolve their value through the same table and are put in by the Expand calls.
 * The tests share the global TheMessages and count on its placeholders and map variant being empty
 * at their start.
 */
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"

#include "fixtures/QarnFixture.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <string>
#include <vector>

namespace {

class MessageTableTest : public QarnTest {
protected:
    // Writes "Qarn\MessageEn.dat" and loads it in the given language.
    void LoadText(const std::string& text, int32_t language = LanguageNo::English) {
        dir.Write("Qarn/MessageEn.dat", text);
        TheMessages.Load(LanguageNo::English, 0);
        // The language chooses the escapes; the file stays the English one.
        if (language != LanguageNo::English) {
            // Load opens the file with the language's own suffix, MessageRu.dat for Russian, so
            // the text has to be written there too. This second load replaces the entries of the
            // first.
            dir.Write(std::string("Qarn/Message") + Suffix(language) + ".dat", text);
            TheMessages.Load(language, 0);
        }
    }
    static const char* Suffix(int32_t language) {
        // Indexed by the language number, so the order has to follow LanguageNo from English to
        // Hungarian.
        static const char* const kSuffixes[] = {"En", "De", "Fr", "Ru", "Cs", "Pl", "Jp", "Hu"};
        return kSuffixes[language];
    }
};

// The alternative that the next random number picks among n.
int NextPick(uint32_t seed, int n, int skip = 0) {
    // Works the pick out in advance by replaying the generator from the seed. It leaves the
    // generator advanced, so callers seed again before the call they test.
    SeedDraws(seed);
    // Passes over numbers that the tested call draws before the one that chooses; a raw lookup
    // needs skip 1.
    for (int i = 0; i < skip; ++i) CrtRand();
    return CrtRand() % n;
}

TEST_F(MessageTableTest, GroupsOfAlternatives) {
    // D has the key hello too, but another key stands between it and the first three. It is never
    // picked, because a group ends where the key changes.
    LoadText("; comment\n<hello>\t<A>\n<hello>\t<B>\n<hello>\t<C>\n<other>\t<x>\n<hello>\t<D>\n");
    const char* const texts[] = {"A", "B", "C"};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const char* expected = texts[NextPick(seed, 3)];
        SeedDraws(seed);
        EXPECT_STREQ(TheMessages.Get("hello"), expected) << seed;
        EXPECT_EQ(DrawsSince(seed), 1);
        const char* raw = texts[NextPick(seed, 3, 1)];
        SeedDraws(seed);
        EXPECT_STREQ(TheMessages.GetRaw("hello"), raw) << "the second draw chooses";
        EXPECT_EQ(DrawsSince(seed), 2);
    }
    SeedDraws(9);
    EXPECT_STREQ(TheMessages.Get("other"), "x");
    // A lone text could be returned without a draw, but every later random choice would then
    // shift.
    EXPECT_EQ(DrawsSince(9), 1) << "a group of one draws too";
}

TEST_F(MessageTableTest, AtMostTwentyAlternatives) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "<key>\t<" + std::to_string(i) + ">\n";
    LoadText(text);
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Of the 25 lines the first 20 take part, so the divisor is 20 and the texts 20 to 24
        // never come up.
        const int expected = NextPick(seed, 20);
        SeedDraws(seed);
        EXPECT_EQ(std::stoi(TheMessages.Get("key")), expected) << seed;
    }
}

TEST_F(MessageTableTest, MissingKeys) {
    LoadText("<known>\t<text>\n");
    const char* key = "Unknown";
    SeedDraws(3);
    // Compares the pointers: Get hands back the caller's own string, so its result lives no longer
    // than that string. The Find calls give null instead, which lets a caller tell a missing key
    // from a found text.
    EXPECT_EQ(TheMessages.Get(key), key) << "the key itself";
    EXPECT_EQ(TheMessages.GetRaw(key), key);
    EXPECT_EQ(TheMessages.Find(key), nullptr);
    EXPECT_EQ(TheMessages.FindRaw(key), nullptr);
    EXPECT_EQ(TheMessages.FindVariant(key, "Moscow"), nullptr);
    EXPECT_EQ(DrawsSince(3), 0) << "no draw for a missing key";
    EXPECT_STREQ(TheMessages.Get("known "), "known ") << "keys are compared exactly";
    EXPECT_STREQ(TheMessages.Get("KNOWN"), "KNOWN");
}

TEST_F(MessageTableTest, LineBreaks) {
    // The file holds a backslash and an n, two characters that only the raw lookups turn into a
    // line break. Words after the closing bracket are dropped.
    LoadText("<two>  <first\\nsecond> trailing words\n");
    EXPECT_STREQ(TheMessages.Get("two"), "first\\nsecond");
    EXPECT_STREQ(TheMessages.GetRaw("two"), "first\nsecond");
    EXPECT_STREQ(TheMessages.FindRaw("two"), "first\nsecond");
}

TEST_F(MessageTableTest, UnparsableLinesAreLoggedAndKept) {
    // A line needs a key, a gap and a text. The first three each lack one of them and are logged,
    // while a missing closing bracket is accepted and the text runs to the end of the line.
    LoadText(
        "<nogap><text>\r\n"
        "<>\t<empty key>\n"
        "<notext>\t\n"
        "<open>\t<no closing bracket\n"
        "<fine>\t<ok>\n");
    EXPECT_EQ(Log(),
              "Can't parse message line:\n<nogap><text>\n"
              "Can't parse message line:\n<>\t<empty key>\n"
              "Can't parse message line:\n<notext>\t\n");
    // The three logged lines count as entries too, so they also take up room in the table.
    EXPECT_EQ(TheMessages.EntryCount(), 5);
    SeedDraws(4);
    EXPECT_STREQ(TheMessages.Get("nogap"), "") << "stored with an empty text";
    // The draw shows that the key was found; a missing key would have cost none.
    EXPECT_EQ(DrawsSince(4), 1);
    EXPECT_STREQ(TheMessages.Get("open"), "no closing bracket");
    EXPECT_STREQ(TheMessages.Get("fine"), "ok");
}

TEST_F(MessageTableTest, PercentSignsInTextsAreData) {
    // Texts must never serve as a printf format: %s would read arguments that aren't there, and %n
    // would write to memory.
    LoadText("<fmt>\t<%s shot down %n %d>\n");
    EXPECT_STREQ(TheMessages.Get("fmt"), "%s shot down %n %d");
    EXPECT_STREQ(TheMessages.GetRaw("fmt"), "%s shot down %n %d");
    TheMessages.SetMacro("{PLANE}", "%s%s%s%n");
    EXPECT_STREQ(TheMessages.ExpandMacros("<{PLANE}>"), "<%s%s%s%n>");
}

TEST_F(MessageTableTest, CapacityOfTheTable) {
    std::string text;
    // Fills the table exactly to its limit, which still loads; one entry more, written below, ends
    // the program.
    for (int i = 0; i < MessageTable::kMaxEntries; ++i) text += "<k" + std::to_string(i) + ">\t<t>\n";
    LoadText(text);
    EXPECT_EQ(TheMessages.EntryCount(), 4999);
    dir.Write("Qarn/MessageEn.dat", text + "; not an entry\n<one>\t<too many>\n");
    UX7_EXPECT_EXIT(TheMessages.Load(LanguageNo::English, 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Message file Qarn\\MessageEn.dat is too long");
}

TEST_F(MessageTableTest, OverlongFieldsStop) {
    // A key may have 63 characters and the 64th is one too many. The gap may have 511, as the
    // second file shows.
    dir.Write("Qarn/MessageEn.dat", "<" + std::string(64, 'k') + ">\t<text>\n");
    UX7_EXPECT_EXIT(TheMessages.Load(LanguageNo::English, 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Message file Qarn\\MessageEn.dat: key or gap too long in line:\n<" +
                                           std::string(64, 'k') + ">\t<text>\n");
    dir.Write("Qarn/MessageEn.dat", "<" + std::string(63, 'k') + ">" + std::string(511, ' ') + "<text>\n");
    TheMessages.Load(LanguageNo::English, 0);
    EXPECT_STREQ(TheMessages.Get(std::string(63, 'k').c_str()), "text") << "the limits themselves fit";
}

TEST_F(MessageTableTest, LongLinesAreReadInPieces) {
    // A line longer than 9,999 characters: its second piece is not an entry.
    LoadText("<long>\t<" + std::string(12000, 'x') + ">\n<next>\t<n>\n");
    EXPECT_EQ(TheMessages.EntryCount(), 2);
    // The first piece has 9999 characters, and 8 of them are the opening <long>, the tab and the
    // bracket, which leaves 9991 of the text. The remaining 2009 are read as a second piece
    // without a key and are lost.
    EXPECT_EQ(std::string(TheMessages.Get("long")).size(), 9999u - 8u);
    EXPECT_STREQ(TheMessages.Get("next"), "n");
}

TEST_F(MessageTableTest, MissingFileStops) {
    UX7_EXPECT_EXIT(TheMessages.Load(LanguageNo::German, 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open Message file Qarn\\MessageDe.dat\n");
}

TEST_F(MessageTableTest, FileNames) {
    const struct {
        // The file set chooses a prefix, and 0, 1 and 6 have none. LoadVariant has a different
        // name for set 9 and none for set 3, and LoadPacific takes no set at all.
        int kind;  // 0 Load, 1 LoadVariant, 2 LoadPacific
        int32_t language;
        int32_t fileSet;
        const char* file;
    } cases[] = {
        {0, LanguageNo::German, 0, "Qarn/MessageDe.dat"},
        {0, LanguageNo::English, 1, "Qarn/MessageEn.dat"},
        {0, LanguageNo::Russian, 2, "Qarn/FI_MessageRu.dat"},
        {0, LanguageNo::French, 3, "Qarn/HU_MessageFr.dat"},
        {0, LanguageNo::Czech, 4, "Qarn/US_MessageCs.dat"},
        {0, LanguageNo::Polish, 5, "Qarn/NN_MessagePl.dat"},
        {0, LanguageNo::Japanese, 6, "Qarn/MessageJp.dat"},
        {0, LanguageNo::Hungarian, 7, "Qarn/RO_MessageHu.dat"},
        {0, LanguageNo::German, 8, "Qarn/WP_MessageDe.dat"},
        {0, 8, 9, "Qarn/GB_MessageEn.dat"},
        {0, LanguageNo::English, 10, "Qarn/SK_MessageEn.dat"},
        {1, LanguageNo::English, 2, "Qarn/FI_MessageEn.dat"},
        {1, LanguageNo::Russian, 9, "Qarn/GB(M)_MessageRu.dat"},
        {1, LanguageNo::German, 3, "Qarn/MessageDe.dat"},
        {2, LanguageNo::Japanese, 0, "Qarn/Zemt_MessageJp.dat"},
        {2, LanguageNo::English, 0, "Qarn/Zemt_MessageEn.dat"},
    };
    for (const auto& c : cases) {
        // Each file contains its own path as text, so the lookup tells which file was opened.
        // Files of earlier cases stay in the folder, and a wrong choice would show their path.
        dir.Write(c.file, std::string("<file>\t<") + c.file + ">\n");
        if (c.kind == 0) TheMessages.Load(c.language, c.fileSet);
        if (c.kind == 1) TheMessages.LoadVariant(c.language, c.fileSet);
        if (c.kind == 2) TheMessages.LoadPacific(c.language);
        EXPECT_STREQ(TheMessages.GetRaw("file"), c.file);
        // The number is kept as given: language 8 reads the En file but is still reported as 8.
        EXPECT_EQ(TheMessages.Language(), c.language);
    }
}

TEST_F(MessageTableTest, PacificTagFilter) {
    // A gap that opens with a parenthesis lists tags, and one matching tag is enough to keep the
    // entry. The line with a blank before the parenthesis counts as untagged and is kept for
    // everyone.
    dir.Write("Qarn/Zemt_MessageEn.dat",
              "<navy>(nUS mUS)<navy or marines>\n"
              "<allied>(*U*)<allied>\n"
              "<army>(aJA)<japanese army>\n"
              "<blank> (nUS)<a gap not opening with a parenthesis keeps it>\n"
              "<plain>\t<plain>\n");
    const struct {
        int32_t nation;
        int32_t service;
        const char* kept;  // one letter per entry: navy, allied, army, blank, plain
    } cases[] = {
        {NationNo::UnitedStates, ServiceNo::Navy, "YY-YY"},
        {NationNo::UnitedStates, ServiceNo::Marines, "YY-YY"},
        {NationNo::UnitedStates, ServiceNo::AirArm, "-Y-YY"},
        {NationNo::GreatBritain, ServiceNo::AirArm, "-Y-YY"},
        {NationNo::GreatBritain, ServiceNo::Navy, "-Y-YY"},
        {NationNo::Australia, ServiceNo::AirArm, "-Y-YY"},
        {NationNo::Japan, ServiceNo::AirArm, "--YYY"},
        {NationNo::Japan, ServiceNo::Navy, "---YY"},
        {NationNo::Netherlands, ServiceNo::AirArm, "YYYYY"},  // no tags for other nations
        {NationNo::Australia, ServiceNo::Navy, "YYYYY"},
    };
    const char* const keys[] = {"navy", "allied", "army", "blank", "plain"};
    for (const auto& c : cases) {
        // Nation and Service have to be set before the load, because entries are filtered while
        // the file is read and those left out are not in the table at all.
        Nation = c.nation;
        Service = c.service;
        TheMessages.LoadPacific(LanguageNo::English);
        std::string kept;
        for (const char* key : keys) kept += TheMessages.Find(key) ? 'Y' : '-';
        EXPECT_EQ(kept, c.kept) << c.nation << "/" << c.service;
    }
    // The European loaders keep every entry.
    dir.Write("Qarn/MessageEn.dat", "<k>(aJA)<japanese army>\n");
    // Under LoadPacific this nation would lose the entry, as the army row above shows; Load treats
    // the tags as a plain gap.
    Nation = NationNo::UnitedStates;
    TheMessages.Load(LanguageNo::English, 0);
    EXPECT_EQ(TheMessages.EntryCount(), 1);
}

TEST_F(MessageTableTest, PacificLoadEmptiesThePlaceholders) {
    dir.Write("Qarn/Zemt_MessageEn.dat", "<a>\t<b>\n");
    dir.Write("Qarn/MessageEn.dat", "<a>\t<b>\n");
    TheMessages.SetMacro("{PLANE}", "F4F");
    TheMessages.Load(LanguageNo::English, 0);
    EXPECT_STREQ(TheMessages.FindMacro("{PLANE}"), "F4F") << "the European loaders leave them";
    TheMessages.LoadPacific(LanguageNo::English);
    // An unset placeholder gives an empty string, not null.
    EXPECT_STREQ(TheMessages.FindMacro("{PLANE}"), "");
    EXPECT_EQ(TheMessages.MacroCount(), 0);
}

TEST_F(MessageTableTest, Escapes) {
    LoadText("<ru>\t<\xCF\xF0\xE8>\n", LanguageNo::Russian);
    EXPECT_STREQ(TheMessages.Get("ru"), "\\u041F\\u0440\\u0438");
    EXPECT_STREQ(TheMessages.GetRaw("ru"), "\xCF\xF0\xE8");
    EXPECT_STREQ(TheMessages.Get("\xCF"), "\xCF") << "a missing key comes back unescaped";
    for (int32_t czechLike : {LanguageNo::Czech, LanguageNo::Polish, LanguageNo::Hungarian}) {
        LoadText("<cs>\t<\xE1\xE8>\n", czechLike);
        EXPECT_STREQ(TheMessages.Get("cs"), "\xE1\\u010D") << czechLike;
    }
    for (int32_t plain : {LanguageNo::English, LanguageNo::German, LanguageNo::French, LanguageNo::Japanese}) {
        LoadText("<de>\t<\xE4\xE8>\n", plain);
        EXPECT_STREQ(TheMessages.Get("de"), "\xE4\xE8") << plain;
    }
}

TEST_F(MessageTableTest, Macros) {
    LoadText("<RANK2>\t<Captain>\n<RANK2>\t<Kapitan>\n<TITLE>\t<{rank} {lastname}>\n");
    const char* const ranks[] = {"Captain", "Kapitan"};
    SeedDraws(11);
    const char* escaped = ranks[NextPick(11, 2)];
    // Skips 2, since SetMacro first calls Get with one draw and then GetRaw with two, the last of
    // which chooses. The escaped and the raw value can therefore be different alternatives.
    const char* raw = ranks[NextPick(11, 2, 2)];
    SeedDraws(11);
    TheMessages.SetMacro("{rank}", "RANK2");
    EXPECT_EQ(DrawsSince(11), 3) << "Get, then GetRaw";
    EXPECT_STREQ(TheMessages.FindMacro("{rank}"), escaped);
    EXPECT_STREQ(TheMessages.FindRawMacro("{rank}"), raw);

    SeedDraws(12);
    TheMessages.SetMacro("{lastname}", "Pokryshkin");
    // The name is no key of the table, so it is taken literally and nothing is drawn.
    EXPECT_EQ(DrawsSince(12), 0);
    // A placeholder nobody set disappears from the text, whereas an opening brace without a
    // closing one is copied as it stands.
    EXPECT_STREQ(TheMessages.ExpandMacros("Lt {lastname}, {nobody}!"), "Lt Pokryshkin, !");
    EXPECT_STREQ(TheMessages.ExpandMacros("open { brace"), "open { brace");
    EXPECT_STREQ(TheMessages.ExpandMacros("{lastname}{"), "Pokryshkin{");

    TheMessages.SetMacro("{lastname}", "Kozhedub");
    EXPECT_EQ(TheMessages.MacroCount(), 2) << "replaced in place";
    EXPECT_STREQ(TheMessages.ExpandRawMacros("{lastname}"), "Kozhedub");
}

TEST_F(MessageTableTest, AHundredPlaceholdersAtMost) {
    LoadText("<a>\t<b>\n");
    for (int i = 0; i < 100; ++i) TheMessages.SetMacro(("{m" + std::to_string(i) + "}").c_str(), "v");
    // With 100 placeholders set, a new name is dropped without an error, but a known one such as
    // {m99} can still be changed.
    TheMessages.SetMacro("{extra}", "ignored");
    EXPECT_EQ(TheMessages.MacroCount(), 100);
    EXPECT_STREQ(TheMessages.FindMacro("{extra}"), "");
    TheMessages.SetMacro("{m99}", "again");
    EXPECT_STREQ(TheMessages.FindMacro("{m99}"), "again");
}

TEST_F(MessageTableTest, EscapedAndRawPlaceholders) {
    LoadText("<city>\t<\xCC\xEE\xF1\xEA\xE2\xE0>\n", LanguageNo::Russian);
    TheMessages.SetMacro("{TO}", "city");
    TheMessages.SetMacro("{FROM}", "\xCA");
    EXPECT_STREQ(TheMessages.ExpandMacros("{TO}/{FROM}"), "\\u041C\\u043E\\u0441\\u043A\\u0432\\u0430/\\u041A");
    EXPECT_STREQ(TheMessages.ExpandRawMacros("{TO}/{FROM}"), "\xCC\xEE\xF1\xEA\xE2\xE0/\xCA");
}

TEST_F(MessageTableTest, SuffixesAndVariants) {
    LoadText("<brief>\t<plain>\n<briefUS>\t<american>\n<hROUTE:Midway>\t<at Midway>\n<hROUTE>\t<anywhere>\n");
    // Tries the key with the suffix attached, then the key alone. If both are missing, the bare
    // key comes back, none and not noneUS.
    EXPECT_STREQ(TheMessages.GetWithSuffix("brief", "US"), "american");
    EXPECT_STREQ(TheMessages.GetWithSuffix("brief", "GB"), "plain");
    EXPECT_STREQ(TheMessages.GetRawWithSuffix("brief", "US"), "american");
    EXPECT_STREQ(TheMessages.GetRawWithSuffix("none", "US"), "none");
    // The variant is joined with a colon, hROUTE:Midway, and the bare key is the fallback. An
    // empty variant goes to the bare key as well.
    EXPECT_STREQ(TheMessages.FindVariant("hROUTE", "Midway"), "at Midway");
    EXPECT_STREQ(TheMessages.FindVariant("hROUTE", "Rabaul"), "anywhere");
    EXPECT_STREQ(TheMessages.FindRawVariant("hROUTE", ""), "anywhere");
    EXPECT_EQ(TheMessages.FindVariant("none", "Midway"), nullptr);
}

TEST_F(MessageTableTest, TryKeysLogsItsSearch) {
    LoadText("<second>\t<Escort {PLANE}\\n>\n<third:Midway>\t<never>\n");
    TheMessages.SetMacro("{PLANE}", "F6F");
    TheMessages.SetMapVariant("Midway");
    // The search stops at the first hit, so third is neither tried nor logged. The log then has
    // the text before and after its placeholders are filled.
    EXPECT_STREQ(TheMessages.TryKeys("first", "second", "third"), "Escort F6F\\n");
    EXPECT_EQ(Log(), "== First:first\n== Second:second\n========= Macro =======\nEscort {PLANE}\\n\nEscort F6F\\n\n");

    dir.Write("Qarn.log", "");
    // A null or empty key is skipped without a log line, and finding nothing gives an empty string
    // rather than null.
    EXPECT_STREQ(TheMessages.TryKeys("x", nullptr, ""), "");
    EXPECT_EQ(Log(), "== First:x\n");
    dir.Write("Qarn.log", "");
    // The table has no bare third; the entry is found because the map variant turns the key into
    // third:Midway.
    EXPECT_STREQ(TheMessages.TryKeys("x", "y", "third"), "never") << "the map variant first";
    EXPECT_EQ(Log(), "== First:x\n== Second:y\n== Third:third\n========= Macro =======\nnever\nnever\n");
}

TEST_F(MessageTableTest, GetExpandedIsQuietAndRaw) {
    LoadText("<doc>\t<Dear {rank},\\nwell done>\n<doc:Midway>\t<Midway {rank}>\n");
    TheMessages.SetMacro("{rank}", "Major");
    // No map variant is set yet, so the bare doc is used. After SetMapVariant the same key leads
    // to doc:Midway.
    EXPECT_STREQ(TheMessages.GetExpanded("none", "doc"), "Dear Major,\nwell done");
    TheMessages.SetMapVariant("Midway");
    EXPECT_STREQ(TheMessages.GetExpanded("doc"), "Midway Major");
    EXPECT_STREQ(TheMessages.GetExpanded("a", "b", "c"), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(MessageTableTest, CopyTextFileExpanding) {
    LoadText("<a>\t<b>\n");
    TheMessages.SetMacro("{DATE}", "22 June 1941");
    dir.Write("template.txt", "On {DATE}:\r\n{UNKNOWN}done\n");
    // The name differs from the written file in its capital T, so the lookup ignores case.
    EXPECT_TRUE(CopyTextFileExpanding("Template.txt", "out.txt"));
    // Every line ends in \r\n in the copy, also the last one, which had a bare \n in the template.
    EXPECT_EQ(dir.Read("out.txt"), "On 22 June 1941:\r\ndone\r\n");
    EXPECT_FALSE(CopyTextFileExpanding("none.txt", "out2.txt"));
    // An output file that can't be created gives false, just as a missing template does; neither
    // ends the program.
    EXPECT_FALSE(CopyTextFileExpanding("template.txt", "nofolder\\out.txt"));
}

TEST_F(MessageTableTest, FreeEmptiesEverything) {
    LoadText("<a>\t<b>\n");
    TheMessages.SetMacro("{x}", "y");
    FreeMessageTables();
    EXPECT_EQ(TheMessages.EntryCount(), 0);
    EXPECT_EQ(TheMessages.MacroCount(), 0);
    // Lookups still work on the emptied table and treat each key as missing.
    EXPECT_STREQ(TheMessages.Get("a"), "a");
}

}  // namespace
