/*
 * Checks how map positions, keys and counts turn into words: town and place tables read from disk,
 * the side and compass phrase of the nearest town, airfield names, and the number words and flight
 * splits behind the placeholders. Tests write tables or load messages first, then query a fixture
 * world of four places: Orel at (100, 100) km, Kromy (150, 100), Bryansk (100, 200) and Anino
 * (150, 200). UiLanguage, Settings, Nation and the placeholder values are globals, so they are set
 * before the call that reads them. Malformed tables end the process with code 1 and leave the
 * reason in QarnERROR.log.
 */
#include "fixtures/RosterFixture.h"

#include "qarn/messages/CountWords.h"
#include "qarn/messages/FlightSize.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "DeathTests.h"

#include <memory>
#include <string>

namespace {

// Compass words of the English test messages.
const char kEnglishCompass[] =
    "<dirN> <north of>\n<dirS> <south of>\n<dirE> <east of>\n<dirW> <west of>\n<dirNE> <northeast of>\n"
    "<dirNW> <northwest of>\n<dirSE> <southeast of>\n<dirSW> <southwest of>\n<dirOver> <over>\n<dirIn> <in>\n";

// A world of one airfield at (50000, 50000) named "AF_Orel".
int TestNearest(const WarDB*, Vec2 point) { return PointDistance(point, Vec2{50000, 50000}) < 300000 ? 0 : -1; }
// The test functions leave the WarDB argument unread, which is why they can answer for a context
// whose world is null.
Vec2 TestPosition(const WarDB*, int) { return Vec2{50000, 50000}; }
const char* TestName(const WarDB*, int) { return "AF_Orel"; }

}  // namespace

TEST_F(RosterTest, TownDisplayNamesComeFromTheirTable) {
    // A missing table is not fatal, unlike a malformed one: the key comes back as its own name and
    // the log notes the absent file.
    EXPECT_STREQ(TownDisplayName("Bad_Freienwalde"), "Bad_Freienwalde") << "without a table every key stays";
    EXPECT_EQ(Tail(Log(), "Town names"), "Town names file does not exist: Qarn\\TownNames.dat\n");
}

TEST_F(RosterTest, TownDisplayNamesByKey) {
    // The text mixes CR LF and LF ends, an empty line, a tab and a run of spaces as separators,
    // two keys that differ in case, and a repeated key. The key ends at the first blank, while the
    // name may hold one, as in "Bad Freienwalde".
    dir.Write("Qarn/TownNames.dat",
              "Bad_Freienwalde\tBad Freienwalde\r\n\r\nKurivskoy   Aristovo\nOrel\tOrel\nbad_freienwalde\tlower\n"
              "Kurivskoy\tSecond\n");
    EXPECT_STREQ(TownDisplayName("Bad_Freienwalde"), "Bad Freienwalde");
    EXPECT_STREQ(TownDisplayName("bad_freienwalde"), "lower") << "keys compare with case";
    EXPECT_STREQ(TownDisplayName("Kurivskoy"), "Aristovo") << "the first pair wins";
    EXPECT_STREQ(TownDisplayName("Orel"), "Orel");
    EXPECT_STREQ(TownDisplayName("Unknown_Place"), "Unknown_Place");
}

TEST_F(RosterTest, AMalformedTownNamesTableStops) {
    // The first line is valid and is also the key asked for, so the exit shows that the whole file
    // is parsed before a lookup is answered.
    dir.Write("Qarn/TownNames.dat", "Orel\tOrel\nKromy\n");
    // The expected error output is left empty because the reason is checked in QarnERROR.log
    // afterwards.
    UX7_EXPECT_EXIT(TownDisplayName("Orel"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Can't"), "Can't parse town names file. Line:\nKromy\n");
}

TEST_F(RosterTest, PlaceTablesAreReadOncePerMap) {
    // A row is name, x, y and a town flag, parted by spaces or a tab. The numbers may carry a
    // fraction, a sign or an exponent: "2e4" must read as 20000.
    dir.Write("Qarn/Places/Kursk.dat", "Kursk 120000.5 80000 1\r\n\r\nPonyri\t95000 140000 0\nOboyan -1 2e4 1\n");
    const MapSite* table = LoadPlaceTable("Kursk");
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table[0].Name, "Kursk");
    EXPECT_EQ(table[0].Position.x, 120000.5);
    EXPECT_EQ(table[0].Position.y, 80000.0);
    EXPECT_EQ(table[0].Town, 1);
    EXPECT_STREQ(table[1].Name, "Ponyri");
    EXPECT_EQ(table[1].Town, 0);
    EXPECT_EQ(table[2].Position.x, -1.0);
    EXPECT_EQ(table[2].Position.y, 20000.0);
    // Callers get a bare pointer without a count, so a row with x 0 marks the end of the three
    // places. This is also why a real place at x 0 is refused below.
    EXPECT_EQ(table[3].Position.x, 0.0) << "the end row";
    // Comparing the pointers, not the contents, shows that the second call did not read the file
    // again.
    EXPECT_EQ(LoadPlaceTable("Kursk"), table) << "the same rows for the whole run";

    // A failed load exits instead of keeping rows, so Orel can serve three times with different
    // text. The rows cover a missing file, too few fields, a field too many, the reserved x of 0,
    // and a map name that would leave the places directory.
    const struct {
        const char* map;
        const char* text;  // null: no file
        const char* message;
    } cases[] = {
        {"Moscow", nullptr, "Can't open place table:\nQarn\\Places\\Moscow.dat\n"},
        {"Orel", "Orel 1 2\n", "Can't parse place table Qarn\\Places\\Orel.dat. Line:\nOrel 1 2\n"},
        {"Orel", "Orel 1 2 1 x\n", "Can't parse place table Qarn\\Places\\Orel.dat. Line:\nOrel 1 2 1 x\n"},
        {"Orel", "Orel 0 2 1\n", "A place at x 0 would end the table Qarn\\Places\\Orel.dat. Line:\nOrel 0 2 1\n"},
        {"..\\..\\..\\Orel", nullptr, "Refused file name Qarn\\Places\\..\\..\\..\\Orel.dat"},
    };
    for (const auto& c : cases) {
        if (c.text) dir.Write(std::string("Qarn/Places/") + c.map + ".dat", c.text);
        UX7_EXPECT_EXIT(LoadPlaceTable(c.map), ::testing::ExitedWithCode(1), "") << c.message;
        // The message is searched for anywhere in the file, so other text around it does not
        // matter.
        EXPECT_NE(Read("QarnERROR.log").find(c.message), std::string::npos) << c.message;
    }
}

TEST_F(RosterTest, TheSideOfAPointIsThatOfItsNearestTown) {
    // Side 1 holds the towns at y = 100 km, side 2 those at y = 200 km.
    EXPECT_EQ(SideOfPoint(*context, Vec2{100000, 149999}), 1);
    // One metre past the middle the side 2 town is 49,999 m away and the side 1 town 50,001 m, so
    // the answer flips.
    EXPECT_EQ(SideOfPoint(*context, Vec2{100000, 150001}), 2);
    EXPECT_EQ(SideOfPoint(*context, Vec2{100000, 150000}), 2) << "equal distances give 2";
    // Towns 2 and 3 are the ones at y = 200 km, so from here on all four towns belong to side 1
    // and an answer of 2 can no longer come from a town.
    context->towns[2].side = 1;
    context->towns[3].side = 1;
    EXPECT_EQ(SideOfPoint(*context, Vec2{100000, 600000}), 1) << "towns of side 1 only";
    // The bound holds for the squared distance. The point is 9.8e6 m from the nearest town, which
    // would pass 4e11 as metres, but its square is about 9.6e13. The point before it, 400 km off,
    // gives 1.6e11 and passes.
    EXPECT_EQ(SideOfPoint(*context, Vec2{100000, 1e7}), 2) << "nothing nearer than the 4e11 bound";
    // The town rows are still filled in; the count alone decides that there is nothing to search.
    context->townCount = 0;
    EXPECT_EQ(SideOfPoint(*context, Vec2{100000, 100000}), 2) << "no towns";
}

TEST_F(RosterTest, DirectionPhrasesByCompass) {
    LoadMessages(kEnglishCompass);
    // Offsets are from Orel. Each axis is judged by itself and counts from 3,000 m on: (0, 3000)
    // is north, (0, -2999) is still over, and (2999, -10000) is plain south because the x offset
    // falls one metre short. The angle plays no part, so (-5000, 9000) is northwest.
    const struct {
        double dx, dy;
        const char* phrase;
    } cases[] = {
        {2000, 2500, "over Orel"},  // both offsets below 3,000 m
        {4000, 2000, "east of Orel"},       {-4000, -4000, "southwest of Orel"},
        {0, 3000, "north of Orel"},         {0, -2999, "over Orel"},
        {-3000, 0, "west of Orel"},         {3000, 3000, "northeast of Orel"},
        {-5000, 9000, "northwest of Orel"}, {5000, -9000, "southeast of Orel"},
        {2999, -10000, "south of Orel"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(DirectionPhrase(*context, Vec2{100000 + c.dx, 100000 + c.dy}), c.phrase) << c.dx << " " << c.dy;
    }
    // One kilometre off on both axes is the range where DirectionPhrase says "over"; this variant
    // says "in" instead.
    EXPECT_STREQ(DirectionPhraseIn(*context, Vec2{101000, 99000}), "in Orel");
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{149000, 200000}), "over Anino") << "the nearest place";
    // Bryansk is exactly 400,000 m away, so the limit itself already counts as out of reach.
    // SideOfPoint reaches further and still finds a side for this same point.
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{100000, 600000}), "") << "nothing within 400 km";
    EXPECT_STREQ(NearestTownText(*context, Vec2{100000, 600000}), "");
}

TEST_F(RosterTest, TheFirstOfEquallyNearPlacesNamesAPoint) {
    LoadMessages(kEnglishCompass);
    // Orel and Kromy lie 25 km either side of this point.
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{125000, 100000}), "east of Orel");
    EXPECT_STREQ(NearestTownKey(*context, Vec2{125000, 100000}), "Orel");
}

TEST_F(RosterTest, FrenchPhrasesElideBeforeAVowel) {
    // The phrases end in "de", which becomes "d'" before a vowel and drops the space: "au nord de"
    // and "Anino" give "au nord d'Anino", while Bryansk keeps "de". The byte E9 is the accented e
    // of the single-byte code page.
    LoadMessages("<dirN> <au nord de>\n<dirOver> <au-dessus de>\n<dirIn> <dans la r\xE9gion de>\n", LanguageNo::French);
    UiLanguage = LanguageNo::French;
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{150000, 210000}), "au nord d'Anino");
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{150000, 200000}), "au-dessus d'Anino");
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{100000, 210000}), "au nord de Bryansk");
    EXPECT_STREQ(DirectionPhraseIn(*context, Vec2{150000, 200000}), "dans la r\xE9gion de Anino")
        << "the logbook's phrase never elides";
    // The leading space is part of the result, so the text can be put straight behind another
    // word.
    EXPECT_STREQ(NearestTownText(*context, Vec2{150000, 200000}), " Anino");
}

TEST_F(RosterTest, RussianPhrasesNameTownsAndSettlements) {
    // "севернее" and "над" in code page 1251.
    LoadMessages("<dirN> <\xF1\xE5\xE2\xE5\xF0\xED\xE5\xE5>\n<dirOver> <\xED\xE0\xE4>\n<Orel> <\xCE\xF0\xB8\xEB>\n",
                 LanguageNo::Russian);
    UiLanguage = LanguageNo::Russian;
    // Orel has a message entry and is translated; Kromy has none below and stays in Latin letters.
    // The abbreviation in front depends on whether the place is a town or a settlement.
    const std::string town = DirectionPhrase(*context, Vec2{100000, 110000});
    EXPECT_EQ(town, "\xF1\xE5\xE2\xE5\xF0\xED\xE5\xE5\x20\xE3\x2E\xCE\xF0\xB8\xEB") << "a town: \" г.\"";
    // Bytes C0 to FF map in a row from U+0410, so F1 gives 0410 + 31 = 0441 in hex. The letter at
    // B8 lies outside that row and needs its own mapping to 0451. ASCII passes through unchanged.
    EXPECT_STREQ(TheMessages.Escape(town.c_str()),
                 "\\u0441\\u0435\\u0432\\u0435\\u0440\\u043D\\u0435\\u0435 \\u0433.\\u041E\\u0440\\u0451\\u043B");
    const std::string settlement = DirectionPhrase(*context, Vec2{150000, 100000});
    EXPECT_EQ(settlement,
              "\xED\xE0\xE4\x20\xED\x2E\xEF\x2E"
              "Kromy")
        << "a settlement: \" н.п.\"";
    EXPECT_STREQ(TheMessages.Escape(settlement.c_str()), "\\u043D\\u0430\\u0434 \\u043D.\\u043F.Kromy");
    EXPECT_EQ(std::string(NearestTownText(*context, Vec2{100000, 100000})), "\x20\xE3\x2E\xCE\xF0\xB8\xEB");
    EXPECT_EQ(std::string(NearestTownText(*context, Vec2{150000, 100000})),
              "\x20\xED\x2E\xEF\x2E"
              "Kromy");
}

TEST_F(RosterTest, PlaceNamesThroughTheDisplayTable) {
    // Three stages are kept apart: the key "Kromy" becomes the display name "Kromy Town" through
    // the table, and that display name, not the key, is then looked up among the messages to give
    // the text for phrases.
    dir.Write("Qarn/TownNames.dat", "Kromy\tKromy Town\n");
    LoadMessages(std::string(kEnglishCompass) + "<Kromy Town> <Kromy (Orel oblast)>\n");
    EXPECT_STREQ(NearestTownName(*context, Vec2{150000, 100000}), "Kromy Town");
    EXPECT_STREQ(NearestTownKey(*context, Vec2{150000, 100000}), "Kromy");
    EXPECT_STREQ(NearestTownText(*context, Vec2{150000, 100000}), " Kromy (Orel oblast)");
    EXPECT_STREQ(DirectionPhrase(*context, Vec2{150000, 100000}), "over Kromy (Orel oblast)");
    // Bryansk is the nearest place at 500 km, beyond the 400 km limit, and the result is an empty
    // string, not null.
    EXPECT_STREQ(NearestTownName(*context, Vec2{100000, 700000}), "");
}

TEST_F(RosterTest, AnAirfieldIsNamedWithinThreeKilometres) {
    LoadMessages("<AF_Orel> <Orel airfield>\n");
    EXPECT_EQ(AirfieldNameAt(*context, Vec2{50000, 50000}), nullptr) << "no world: no airfields";
    // The replacement functions are asked even though the context still has no world.
    SetAirfieldLookup(AirfieldLookup{TestNearest, TestPosition, TestName});
    EXPECT_STREQ(AirfieldNameAt(*context, Vec2{53000, 50000}), "Orel airfield");
    // The naming limit includes its end: 3,000 m has a name, 3,001 m has none. AirfieldWithin
    // below leaves its limit out, so 1,999 m is within 2,000 and 2,000 m is not.
    EXPECT_EQ(AirfieldNameAt(*context, Vec2{53001, 50000}), nullptr);
    EXPECT_TRUE(AirfieldWithin(*context, Vec2{51999, 50000}, 2000.0));
    EXPECT_FALSE(AirfieldWithin(*context, Vec2{52000, 50000}, 2000.0));
    // Null functions take the test airfield out again, so with no world the very spot of the
    // airfield finds nothing.
    SetAirfieldLookup(AirfieldLookup{nullptr, nullptr, nullptr});
    EXPECT_FALSE(AirfieldWithin(*context, Vec2{50000, 50000}, 2000.0));
}

TEST_F(RosterTest, AirfieldsComeFromTheWorldModelByDefault) {
    LoadMessages("<AF_Orel> <Orel airfield>\n");
    // Here no lookup is set, so position and name must come from the first point and the Name of
    // the world's airfield row. The limit is tried along y this time.
    auto world = std::make_unique<WarDB>();
    world->AirfieldCount = 1;
    world->Airfields[0].Side = 1;
    world->Airfields[0].Points[0].x = 50000;
    world->Airfields[0].Points[0].y = 50000;
    world->Airfields[0].Name = "AF_Orel";
    context->world = world.get();
    EXPECT_STREQ(AirfieldNameAt(*context, Vec2{50000, 53000}), "Orel airfield");
    EXPECT_EQ(AirfieldNameAt(*context, Vec2{50000, 53001}), nullptr);
    // The world belongs to this test and is destroyed at its end, so the context must not keep
    // pointing to it.
    context->world = nullptr;
}

TEST_F(RosterTest, CountTexts) {
    // Counts up to 5 are exact, 6 to 9 read "10", 10 to 19 "15-20", and everything from 20 on
    // "30-40". The rows sit on both sides of each step.
    const struct {
        int32_t n;
        const char* text;
    } cases[] = {{-1, "-1"}, {0, "0"},      {1, "1"},      {5, "5"},      {6, "10"},
                 {9, "10"},  {10, "15-20"}, {19, "15-20"}, {20, "30-40"}, {1000, "30-40"}};
    for (const auto& c : cases) EXPECT_STREQ(CountText(c.n), c.text) << c.n;
    // 12 falls in the step from 10 to 19.
    SetApproxCountMacro(12);
    EXPECT_STREQ(TheMessages.FindRawMacro("{~#}"), "15-20");
    SetPlaneMacro("BF_109G2");
    EXPECT_STREQ(TheMessages.FindRawMacro("{plane}"), "BF_109G2");
}

TEST_F(RosterTest, CountWordsOfExactCountsAndFlightSizes) {
    // The two word lists differ: 5, 7, 10 and 11 have words as flight sizes but give "num" as
    // exact counts, and 14 and 0 have no word in either.
    const struct {
        int32_t n;
        const char* exactCapital;
        const char* exactLower;
        const char* sizeCapital;
        const char* sizeLower;
    } cases[] = {
        {1, "One", "one", "One", "one"},
        {2, "Two", "two", "Two", "two"},
        {4, "Four", "four", "Four", "four"},
        {5, "num", "num", "Five", "five"},
        {6, "Six", "six", "Six", "six"},
        {7, "num", "num", "Seven", "seven"},
        {10, "num", "num", "Ten", "ten"},
        {11, "num", "num", "Eleven", "eleven"},
        {12, "Twelve", "tweleve", "Twelve", "tweleve"},
        {13, "Thirteen", "thirteen", "Thirteen", "thirteen"},
        {14, "num", "num", "num", "num"},
        {26, "Twenty six", "twenty six", "Twenty six", "twenty six"},
        {0, "num", "num", "num", "num"},
    };
    for (const auto& c : cases) {
        // The setters fill separate placeholders, with and without the equals sign, so both can
        // run before the checks.
        SetExactCountMacros(c.n);
        SetFlightSizeMacros(c.n);
        EXPECT_EQ(TheMessages.FindRawMacro("{=#}"), std::to_string(c.n));
        EXPECT_STREQ(TheMessages.FindRawMacro("{=#A}"), c.exactCapital) << c.n;
        EXPECT_STREQ(TheMessages.FindRawMacro("{=#a}"), c.exactLower) << c.n;
        EXPECT_EQ(TheMessages.FindRawMacro("{#}"), std::to_string(c.n));
        EXPECT_STREQ(TheMessages.FindRawMacro("{#A}"), c.sizeCapital) << c.n;
        EXPECT_STREQ(TheMessages.FindRawMacro("{#a}"), c.sizeLower) << c.n;
    }
    // A message file may translate the words.
    LoadMessages("<Six> <Sechs>\n<six> <sechs>\n");
    // The English word is itself the message key, and the capital and small forms are looked up
    // separately. The setter must run again, since a placeholder keeps the text it was given.
    SetExactCountMacros(6);
    EXPECT_STREQ(TheMessages.FindRawMacro("{=#A}"), "Sechs");
    EXPECT_STREQ(TheMessages.FindRawMacro("{=#a}"), "sechs");
}

TEST_F(RosterTest, FlightSizesAndThePlayersPlace) {
    auto mission = std::make_unique<MissionRecord>();  // far too large for a stack
    context->mission = mission.get();
    struct Case {
        int32_t intensity;
        const char* plane;
        int32_t nation;
        int32_t side;
        // Dates are one number of year, month and day with the year counted from 1940: 10715 is 15
        // July 1941.
        CampaignDate date;
        // This flag selects flights of four where the size allows it: at high intensity 6 grows to
        // 9, and with the flag that 9 becomes 8, flown as 4 and 4.
        bool fighterLoad;
        int32_t planned;
        int32_t rank;
        bool handled;
        int32_t s1, s2, s3;
        // The player's flight within the group and his place in it, both from 0. Lower ranks sit
        // further back: in 4 and 4, rank 0 gets flight 1, place 3, and rank 6 gets flight 0, place
        // 0.
        int32_t flight, number;
    };
    const Case cases[] = {
        // Low intensity shrinks the group.
        {0, "IL_2M", 0, 1, 10715, false, 4, 0, true, 2, 0, 0, 0, 1},
        {0, "IL_2M", 0, 1, 10715, false, 6, 2, true, 4, 0, 0, 0, 1},
        {0, "IL_2M", 0, 1, 10715, false, 9, 6, true, 3, 3, 0, 0, 0},  // 9 -> 6, three and three
        // High intensity grows it, but not for the rocket and float fighters.
        {2, "IL_2M", 0, 1, 10715, false, 4, 0, true, 4, 4, 0, 1, 3},
        {2, "IL_2M", 0, 1, 10715, false, 2, 1, true, 3, 3, 0, 0, 2},
        {2, "IL_2M", 0, 1, 10715, false, 6, 0, true, 3, 3, 3, 2, 2},
        {2, "IL_2M", 0, 1, 10715, true, 6, 3, true, 4, 4, 0, 0, 1},
        {2, "ME_163B1", 1, 2, 40715, true, 3, 0, true, 4, 0, 0, 0, 3},  // as Medium
        {2, "A6M2N", 13, 2, 40715, false, 9, 5, true, 3, 3, 3, 1, 0},
        // Medium: with the flag 3 becomes 4 and 9 becomes 8.
        {1, "IL_2M", 0, 1, 10715, true, 3, 2, true, 4, 0, 0, 0, 1},
        {1, "IL_2M", 0, 1, 10715, false, 3, 4, true, 3, 0, 0, 0, 0},
        {1, "IL_2M", 0, 1, 10715, true, 9, 1, true, 4, 4, 0, 0, 3},
        {1, "P_47D22", 4, 1, 40715, false, 9, 0, true, 4, 4, 0, 1, 3},  // the United States always have the flag
        // Sizes of one flight.
        {1, "IL_2M", 0, 1, 10715, false, 1, 6, true, 1, 0, 0, 0, 0},
        {1, "IL_2M", 0, 1, 10715, false, 2, 3, true, 2, 0, 0, 0, 1},
        {1, "IL_2M", 0, 1, 10715, false, 2, 4, true, 2, 0, 0, 0, 0},
        {1, "IL_2M", 0, 1, 10715, false, 4, 1, true, 4, 0, 0, 0, 3},
        {1, "IL_2M", 0, 1, 10715, false, 4, 2, true, 4, 0, 0, 0, 1},
        // Six: four and two on side 2 with the flag or after 1 January 1942.
        {1, "IL_2M", 0, 1, 20101, false, 6, 0, true, 3, 3, 0, 1, 2},
        {1, "IL_2M", 0, 1, 20102, false, 6, 0, true, 4, 2, 0, 1, 1},
        {1, "BF_109F4", 1, 2, 10715, true, 6, 1, true, 4, 2, 0, 0, 3},
        {1, "BF_109F4", 1, 2, 10715, false, 6, 4, true, 3, 3, 0, 1, 0},
        {1, "IL_2M", 0, 1, 10715, false, 8, 2, true, 4, 4, 0, 1, 1},
        {1, "IL_2M", 0, 1, 10715, false, 8, 6, true, 4, 4, 0, 0, 0},
        {1, "IL_2M", 0, 1, 10715, false, 9, 4, true, 3, 3, 3, 2, 0},
        // Sizes the split does not know.
        {1, "IL_2M", 0, 1, 10715, false, 5, 0, false, -1, -1, -1, -7, -7},
        {1, "IL_2M", 0, 1, 10715, false, 7, 0, false, -1, -1, -1, -7, -7},
        {1, "IL_2M", 0, 1, 10715, false, 12, 0, false, -1, -1, -1, -7, -7},
        // A rank outside 0 to 6 leaves the place of a larger group as it was.
        {1, "IL_2M", 0, 1, 10715, false, 8, 7, true, 4, 4, 0, -7, -7},
    };
    for (const Case& c : cases) {
        Settings.AirIntensity = c.intensity;
        Nation = c.nation;
        std::snprintf(context->planeKey, sizeof context->planeKey, "%s", c.plane);
        context->side = c.side;
        context->date = c.date;
        context->rank = c.rank;
        // No valid place is -7, so finding it afterwards proves that the fields were not touched.
        // The -1 in the sizes below does the same for a group that is not handled.
        mission->playerFlightOffset = mission->playerNum = -7;
        int32_t s1 = -1, s2 = -1, s3 = -1;
        EXPECT_EQ(AdjustFlightSize(*context, s1, s2, s3, c.planned, c.fighterLoad), c.handled) << c.planned;
        const std::string where = std::to_string(c.intensity) + " " + c.plane + " " + std::to_string(c.planned) +
                                  " rank " + std::to_string(c.rank);
        EXPECT_EQ(s1, c.s1) << where;
        EXPECT_EQ(s2, c.s2) << where;
        EXPECT_EQ(s3, c.s3) << where;
        EXPECT_EQ(mission->playerFlightOffset, c.flight) << where;
        EXPECT_EQ(mission->playerNum, c.number) << where;
    }
    // The placeholders carry the adjusted size, also when it is not handled.
    Settings.AirIntensity = 2;
    std::snprintf(context->planeKey, sizeof context->planeKey, "IL_2M");
    int32_t s1, s2, s3;
    AdjustFlightSize(*context, s1, s2, s3, 4, false);
    // High intensity doubles the planned 4 to 8 before the placeholder is set.
    EXPECT_STREQ(TheMessages.FindRawMacro("{#}"), "8");
    EXPECT_STREQ(TheMessages.FindRawMacro("{#A}"), "Eight");
    Settings.AirIntensity = 1;
    // 5 has no split, yet its word must still reach the placeholder.
    AdjustFlightSize(*context, s1, s2, s3, 5, false);
    EXPECT_STREQ(TheMessages.FindRawMacro("{#a}"), "five");
}
