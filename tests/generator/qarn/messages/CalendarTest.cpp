/*
 * Exercises the campaign calendar, its stepping and day counts, and the date and time texts it
 * feeds into the message placeholders. A date is one number, (year - 1940) * 10000 + month * 100 +
 * day, so 10622 is 22 June 1941. Stepping looks the month up in kMonthEnds, which runs from June
 * 1941 to August 1945. Date texts take the month name from the loaded message file, and the random
 * draws spent on that are counted as well.
 */
#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <string>

namespace {

using CalendarTest = QarnTest;

TEST_F(CalendarTest, MonthEndsAreTheGregorianOnes) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 1941, month = 6;
    for (int i = 0; i < kMonthEndCount; ++i) {
        // A plain division by 4 is enough for 1941 to 1945, where 1944 is the one leap year.
        const int days = kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
        EXPECT_EQ(kMonthEnds[i], (year - 1940) * 10000 + month * 100 + days) << i;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // The loop has already moved on by one month, so ending at August leaves September here.
    EXPECT_EQ(year * 100 + month, 194509) << "the table ends with August 1945";
    EXPECT_EQ(MonthIndex(10622), 0);
    EXPECT_EQ(MonthIndex(50814), kMonthEndCount - 1);
    // May 1941 lies before the table; the count itself, one past the last index, means not found.
    EXPECT_EQ(MonthIndex(10531), kMonthEndCount);
}

TEST_F(CalendarTest, NewCalendar) {
    Calendar c;
    EXPECT_EQ(c.start, 10622);
    EXPECT_EQ(c.current, 10622);
    EXPECT_EQ(c.end, 50814);
    c.SetDate(12345);  // not checked
    EXPECT_EQ(c.current, 12345);
    EXPECT_EQ(c.start, 10622);
}

TEST_F(CalendarTest, NextDay) {
    const struct {
        CampaignDate from, to;
    } cases[] = {
        {10622, 10623}, {10630, 10701}, {11231, 20101}, {40228, 40229},
        {40229, 40301}, {30228, 30301}, {50813, 50814}, {20930, 21001},
    };
    for (const auto& c : cases) {
        Calendar cal;
        cal.SetDate(c.from);
        EXPECT_EQ(cal.NextDay(), c.to) << c.from;
        EXPECT_EQ(cal.current, c.to);
    }
}

TEST_F(CalendarTest, AdvanceDays) {
    Calendar cal;
    EXPECT_EQ(cal.AdvanceDays(0), 10622);
    EXPECT_EQ(cal.AdvanceDays(-3), 10622);
    // Calls add up: the 9 days start at 22 June and reach 1 July, and the 92 days below go on from
    // there to 1 October.
    EXPECT_EQ(cal.AdvanceDays(9), 10701);
    EXPECT_EQ(cal.AdvanceDays(31 + 31 + 30), 11001);
}

// The month lookup comes before the range checks: 10531 is before the start and 60101 after the
// end, yet both report a day not found. 50814 steps to 50815, which the table covers, and only
// then fails against the end date.
TEST_F(CalendarTest, NextDayStops) {
    const struct {
        CampaignDate current;
        CampaignDate start;
        const char* log;
    } cases[] = {
        {50814, 10622, "War is over: 19450815\n"},
        {10531, 10622, "Internal error: day not found"},
        {60101, 10622, "Internal error: day not found"},
        {10622, 10625, "War did not start yet: 10623\n"},
    };
    for (const auto& c : cases) {
        Calendar cal;
        cal.start = c.start;
        cal.SetDate(c.current);
        UX7_EXPECT_EXIT(cal.NextDay(), ::testing::ExitedWithCode(1), "") << c.current;
        EXPECT_EQ(ReadLf("QarnERROR.log"), c.log);
    }
}

TEST_F(CalendarTest, DaysBetween) {
    // Whole months count with the length of the first date's month. From 10622 to 10905 that is 8
    // days left in June, 30 each for July and August, and 5 in September, 73 in all.
    const struct {
        CampaignDate from, to;
        int32_t days;
        const char* why;
    } cases[] = {
        {10622, 10625, 3, "same month"},
        {10622, 10701, 9, "next month"},
        {10622, 10905, 73, "July and August count 30 days, as June"},
        {11231, 20101, 1, "over the year end"},
        {40201, 40301, 29, "leap February"},
        {10701, 10831, 61, "August counted as 31 like July"},
        {50801, 50814, 13, "last month"},
        {10622, 10622, 0, "same day"},
        {10625, 10622, -3, "an earlier second date counts back"},
        {10905, 10622, -73, "back over months as forward"},
        {20101, 11231, -1, "back over the year end"},
        {10501, 10622, 0, "a first date outside the calendar reads nothing outside the table"},
    };
    for (const auto& c : cases) EXPECT_EQ(DaysBetween(c.from, c.to), c.days) << c.why;
}

class DateTexts : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        // Juno differs from the built-in June on purpose, so a text shows whether its month came
        // from the file.
        dir.Write("Qarn/MessageEn.dat", "<June>\t<Juno>\n<July>\t<Jul\\ny>\n");
        TheMessages.Load(LanguageNo::English, 0);
    }
};

TEST_F(DateTexts, LongDatesInEveryLanguage) {
    const struct {
        int32_t language;
        const char* text;
        const char* raw;
    } cases[] = {
        {LanguageNo::English, "Juno 22,1941", "22 Juno 1941"},
        {LanguageNo::German, "22. Juno 1941", "22. Juno 1941"},
        {LanguageNo::French, "22 Juno 1941", "22 Juno 1941"},
        {LanguageNo::Russian, "22 Juno 1941", "22 Juno 1941"},
        {LanguageNo::Czech, "22.Juno 1941", "22.Juno 1941"},
        {LanguageNo::Polish, "22 Juno 1941", "22 Juno 1941"},
        {LanguageNo::Japanese, "22 Juno 1941", "22 Juno 1941"},
        {LanguageNo::Hungarian, "22 Juno 1941", "22 Juno 1941"},
    };
    Calendar cal;
    for (const auto& c : cases) {
        // Only the date format follows UiLanguage here; the English messages stay loaded, hence
        // Juno in every row.
        UiLanguage = c.language;
        SeedDraws(5);
        EXPECT_STREQ(cal.DateText(), c.text) << c.language;
        EXPECT_EQ(DrawsSince(5), 1) << "one lookup";
        SeedDraws(5);
        EXPECT_STREQ(cal.DateTextRaw(), c.raw) << c.language;
        EXPECT_EQ(DrawsSince(5), 2) << "one raw lookup";
    }
}

TEST_F(DateTexts, MonthNamesFromTheMessageFile) {
    Calendar cal;
    cal.SetDate(10715);
    EXPECT_STREQ(cal.DateText(), "Jul\\ny 15,1941") << "escaped text keeps the two characters";
    EXPECT_STREQ(cal.DateTextRaw(), "15 Jul\ny 1941") << "raw text has the line break";
    cal.SetDate(30105);
    SeedDraws(5);
    EXPECT_STREQ(cal.DateText(), "January 5,1943") << "a missing key prints the English name";
    EXPECT_EQ(DrawsSince(5), 0);
}

TEST_F(DateTexts, DateMacros) {
    Calendar cal;
    cal.SetDate(40229);
    dir.Write("Qarn/MessageEn.dat", "<February>\t<Feb>\n");
    TheMessages.Load(LanguageNo::English, 0);
    // Date and messages have to be in place first, as the placeholders are filled from both.
    cal.SetDateMacros();
    EXPECT_STREQ(TheMessages.ExpandMacros("{DATE_D.MY}|{DATE_MDY}|{DATE_DMY}|{DATE}|{DATE_DM,Y}"),
                 "29. Feb 1944|Feb 29,1944|29 Feb 1944|29 Feb 1944|29 Feb, 1944");
}

TEST_F(CalendarTest, TimeMacros) {
    // The entries are takeoff, contact, target and landing, in that order. The third number of
    // each, such as 77 or -1, doesn't show in the texts.
    MissionEventTime times[4] = {{9, 5, 77}, {14, 30, 0}, {0, 0, 0}, {23, 59, -1}};
    SetTimeMacros(times);
    EXPECT_STREQ(TheMessages.ExpandMacros("{MTIME_TAKEOFF} {TIME_TAKEOFF} {MTIME_CONTACT} {TIME_CONTACT}"),
                 "0905 09:05 1430 14:30");
    EXPECT_STREQ(TheMessages.ExpandMacros("{MTIME_TARGET} {TIME_TARGET} {MTIME_LANDING} {TIME_LANDING}"),
                 "0000 00:00 2359 23:59");
    // Four times with two placeholders each, one with a colon and one without.
    EXPECT_EQ(TheMessages.MacroCount(), 8);
}

}  // namespace
