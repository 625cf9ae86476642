/*
 * Checks the texts shown for dates and towns. DateText takes the month's word from the shared
 * Messages table, so the tests load a message file before asking for it, and the loaded language
 * also decides the order of day, month and year. TownDisplayName looks at built-in pairs first and
 * then at a town names file, which is read once and kept until ForgetTownNames.
 */
#include "fixtures/VuskFixture.h"

#include "fixtures/RandomDraws.h"

#include "vusk/messages/Calendar.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/messages/TownNames.h"

#include <string>

namespace {

using mp::Messages;

class VuskCalendarTest : public VuskTest {
protected:
    // The prefix must be set before Load, as the file name is built from it. The suffix has to be
    // the one that belongs to the language, or Load looks for a different file.
    void Load(const char* suffix, int32_t language, const std::string& text) {
        dir.Write(std::string("Vusk/US_Message") + suffix + ".dat", text);
        Messages.SetPrefix("US_");
        Messages.Load(language);
    }
};

TEST_F(VuskCalendarTest, NewCalendar) {
    mp::Calendar calendar;
    EXPECT_EQ(calendar.start, 65);
    EXPECT_EQ(calendar.current, 65);
    EXPECT_EQ(calendar.end, 50806);
    calendar.SetDate(10622);
    EXPECT_EQ(calendar.current, 10622);
    EXPECT_EQ(calendar.start, 65) << "only the current date changes";
}

TEST_F(VuskCalendarTest, DateTexts) {
    mp::Calendar calendar;
    calendar.SetDate(10622);
    const struct {
        const char* suffix;
        int32_t language;
        const char* file;
        const char* expected;
    } cases[] = {
        {"En", mp::language::English, "<June> <June>\n", "June 22,1941"},
        {"De", mp::language::German, "<June> <Juni>\n", "22 Juni 1941"},
        {"Ru", mp::language::Russian, "<June> <\xC8\xFE\xED\xFF>\n", "22 \\u0418\\u044E\\u043D\\u044F 1941"},
        {"Pl", mp::language::Polish, "<June> <Czerwiec>\n", "22 Czerwiec 1941"},
        {"Fr", mp::language::French, "<July> <Juillet>\n", "22 June 1941"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Load(c.suffix, c.language, c.file);
        EXPECT_EQ(testdraws::DrawsMadeBy(4, [&] { EXPECT_STREQ(calendar.DateText(), c.expected); }),
                  Messages.Find("June") ? 1 : 0)
            << "one lookup: a draw when the month's key exists";
    }
    calendar.SetDate(50806);
    Load("De", mp::language::German, "<August> <August>\n");
    EXPECT_STREQ(calendar.DateText(), "6 August 1945");
    EXPECT_STREQ(calendar.DateTextEnglish(), "August 6,1945");
}

TEST_F(VuskCalendarTest, MonthOutsideTheYearIsNoKey) {
    Load("En", mp::language::English, "<June> <June>\n");
    mp::Calendar calendar;
    // The middle digits give month 13, which has no name: the number itself is printed, and the
    // message table is not asked, hence 0 draws.
    calendar.SetDate(11322);
    EXPECT_EQ(testdraws::DrawsMadeBy(4, [&] { EXPECT_STREQ(calendar.DateText(), "13 22,1941"); }), 0);
}

using VuskTownNames = VuskTest;

TEST_F(VuskTownNames, BuiltInPairs) {
    // A name is replaced once and the result is not looked up again: Dubki gives Tuchkovo and
    // stops there, though Tuchkovo is a key too. Unknown names come back unchanged.
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"Frankfurt_an_der_Oder", "Frankfurt an der Oder"},
        {"Polotnyanyy_Zavod", "Polotnianiy Zavod"},
        {"Kostrzyn(Kuestrin)", "Kostrzyn (Kustrin)"},
        {"Dubki", "Tuchkovo"},
        {"Tuchkovo", "Vorobievo"},
        {"Kubinka", "Kubinka  "},
        {"Smolensk", "Smolensk"},
        {"dubki", "dubki"},
    };
    for (const auto& c : cases) EXPECT_STREQ(mp::TownDisplayName(c.key), c.shown) << c.key;
    EXPECT_EQ(Log(), "Town names file does not exist: Vusk\\TownNames.dat\n") << "noted once";
}

TEST_F(VuskTownNames, PairsOfTheInstallation) {
    // Key and name may be parted by a tab or several blanks, the last line needs no line end, and
    // an empty line is passed over without a note in the log. Of two lines for Smolensk the first
    // one counts.
    dir.Write("vusk/townnames.dat",
              "Polotnyanyy_Zavod Another\r\n"
              "Smolensk\tSmolensk\r\n"
              "\r\n"
              "Kaluga   Kaluga, town  \r\n"
              "Orphan\r\n"
              "Smolensk Second\r\n"
              "Yelnya Yelnya");
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"Polotnyanyy_Zavod", "Polotnianiy Zavod"},  // the built-in pairs come first
        {"Smolensk", "Smolensk"},
        {"Kaluga", "Kaluga, town  "},  // trailing blanks kept
        {"Orphan", "Orphan"},          // a line without a display name is passed over
        {"Yelnya", "Yelnya"},
        {"Vyazma", "Vyazma"},
    };
    for (const auto& c : cases) EXPECT_STREQ(mp::TownDisplayName(c.key), c.shown) << c.key;
    EXPECT_EQ(Log(), "Town names file line without a display name: Orphan\n");
    dir.Write("Vusk/TownNames.dat", "Vyazma Viazma\n");
    EXPECT_STREQ(mp::TownDisplayName("Vyazma"), "Vyazma") << "read once per run";
    mp::ForgetTownNames();
    EXPECT_STREQ(mp::TownDisplayName("Vyazma"), "Viazma");
}

}  // namespace
