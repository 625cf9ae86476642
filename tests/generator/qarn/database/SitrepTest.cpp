/*
 * Checks the sentence that reports which towns changed hands between two campaign dates. A test
 * writes a small database, Report() passes Sitrep() a date and a point total for both ends, and
 * the sentence or the logs are compared. Side 2 holds the leading towns whose values fit its
 * budget, which is the schedule's points up to the date plus the points passed in. The message and
 * name files have to be on disk before the tables are loaded from them.
 */
#include "fixtures/WarDatabaseFixture.h"

#include "qarn/database/Sitrep.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/run/RunCodes.h"

#include "DeathTests.h"

#include <cstdio>
#include <string>

namespace {

// The standard database: four Ardennes towns worth 10, 20, 30 and 40; the
// schedule adds 10 on 10625 and 5 on 10701.
const std::string kSitrepDb = Replaced(Replaced(kArdennesDb, "Ardennes\n", "Ardennes and the rest of the line\n"),
                                       "10622 25 3\n10623 10\n10701 5 12\n", "10622 0 3\n10625 10\n10701 5\n");

class SitrepTest : public WarDatabaseTest {
protected:
    void SetUp() override {
        WarDatabaseTest::SetUp();
        // Three ways to name a town: Bastogne has a message of its own and reads BASTOGNE, St_Vith
        // becomes St. Vith through TownNames.dat, and Houffalize has neither, so its key is
        // printed.
        dir.Write("Qarn/MessageEn.dat",
                  "<TOWNLIB>\t<%s liberated.>\n<TOWNLOST>\t<%s lost %d.>\n<AND>\t< and >\n<Bastogne>\t<BASTOGNE>\n");
        dir.Write("Qarn/TownNames.dat", "St_Vith\tSt. Vith\n");
        ForgetTownNames();
        TheMessages.Load(LanguageNo::English, 0);
        WriteDb(kSitrepDb, "Sitrep");
    }
    void TearDown() override {
        ForgetTownNames();
        WarDatabaseTest::TearDown();
    }

    // The report, "(none)" for none.
    static std::string Report(int32_t side, CampaignDate earlier, int32_t earlierPoints, CampaignDate later,
                              int32_t laterPoints, const char* path = "Qarn\\Sitrep.DB") {
        const char* report = Sitrep(path, side, earlier, earlierPoints, later, laterPoints);
        // A std::string must not be built from a null pointer, so a missing report becomes a text
        // that can be compared.
        return report ? report : "(none)";
    }
};

TEST_F(SitrepTest, TownsThatChangedHands) {
    // Example for the line after the later date: on 10630 the budget is 0 + 10 + 15 = 25, which
    // still covers Bastogne alone. With the 5 points of 10701 it would be 30 and Houffalize would
    // change hands too.
    const struct {
        const char* why;
        int32_t side;
        CampaignDate earlier;
        int32_t earlierPoints;
        CampaignDate later;
        int32_t laterPoints;
        const char* report;
    } cases[] = {
        {"35 then 15 points: Houffalize lost by side 2", 2, 10622, 35, 10622, 15, "Houffalize lost %d."},
        {"the same for a side 1 player", 1, 10622, 35, 10622, 15, "Houffalize liberated."},
        {"side 2 gains", 2, 10622, 15, 10622, 35, "Houffalize liberated."},
        {"-5 points hold nothing", 2, 10622, -5, 10622, 10, "BASTOGNE liberated."},
        {"two towns", 2, 10622, 0, 10622, 30, "BASTOGNE and Houffalize liberated."},
        {"two towns lost by side 1", 1, 10622, 0, 10622, 30, "BASTOGNE and Houffalize lost %d."},
        {"four towns: only three named", 2, 10622, 100, 10622, 0, "BASTOGNE,Houffalize and St. Vith lost %d."},
        {"the schedule's points up to each date", 2, 10622, 0, 10625, 0, "BASTOGNE liberated."},
        {"a line after the later date does not count", 1, 10622, 15, 10630, 15, "(none)"},
        {"equal dates and equal points", 1, 10625, 10, 10625, 10, "(none)"},
        {"equal dates, other points", 2, 10625, 20, 10625, 0, "Houffalize lost %d."},
        {"a later date of 0", 1, 10622, 0, 0, 30, "(none)"},
        {"an earlier date of 0", 1, 0, 0, 10622, 30, "(none)"},
        {"the later date first", 1, 10701, 0, 10622, 30, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Report(c.side, c.earlier, c.earlierPoints, c.later, c.laterPoints), c.report) << c.why;
    }
}

TEST_F(SitrepTest, LogsItsSteps) {
    // The budget falls from 0 + 100 to 0 + 10 + 5 - 15 = 0, so side 2 goes from four towns to
    // none. The log gives the later count first and the earlier one in brackets.
    Report(2, 10622, 100, 10701, -15);
    const std::string log = Log();
    EXPECT_NE(log.find("Sitrep: 410622(100)->410701(-15)\nSitrep: De:0(4) Ru:4(0)\nSitrep: n=3\n"),
              std::string::npos)
        << log;
    Report(2, 10622, 0, 0, 0);
    EXPECT_EQ(Log().substr(log.size()), "Sitrep: 410622(0)->40(0)\n") << "nothing is read";
}

TEST_F(SitrepTest, APacificDatabase) {
    WriteDb("Midway\n[Towns]\n10 Sea\n5 Midway\n[Schedule]\n20604 10\n", "Pacific");
    // The budget rises from 10 to 15 and now covers Sea (10) and Midway (5), so side 1 loses
    // Midway.
    EXPECT_EQ(Report(1, 20604, 0, 20604, 5, "Qarn\\Pacific.DB"), "Midway lost %d.");
}

TEST_F(SitrepTest, MalformedDatabasesStop) {
    std::string tooManyTowns;
    for (int i = 0; i < 300; ++i) tooManyTowns += "10 Gouvy\n";
    const struct {
        const char* from;
        std::string to;
        std::string message;
    } cases[] = {
        {"Ardennes and", "ardennes and", "Sitrep - mapname was expected\nardennes and the rest of the line\n"},
        {"[Towns]\n", "[Town]\n", "Sitrep - [Towns] header was expected\n"},
        {"10 Bastogne\n20 Houffalize\n30 St_Vith\n40 Gouvy\n", "", "No towns found\n"},
        {"10 Bastogne\n", "Bastogne\n", "Cannot parse Bastogne\n\n"},
        {"10 Bastogne\n", "0 Bastogne\n", "Sitrep -- Wrong town value: 0 Bastogne\n\n"},
        {"10 Bastogne\n", "101 Bastogne\n", "Sitrep -- Wrong town value: 101 Bastogne\n\n"},
        {"10 Bastogne\n", "10 bastogne\n", "Sitrep -- Cannot find town bastogne\n"},
        {"40 Gouvy\n", tooManyTowns, "Sitrep -- more than 299 towns\n"},
        {"[Schedule]\n", "[Schedul]\n", "Sitrep - [Schedule] header was expected\n"},
        {"10625 10\n", "10625\n", "Cannot parse point 10625\n\n"},
        {"10625 10\n", "10621 10\n", "Wrong date: 10621 10\n\n"},
        {"10625 10\n", "50510 10\n", "Wrong date: 50510 10\n\n"},
        {"10625 10\n", "10625 2001\n", "Wrong daily points: 10625 2001\n\n"},
        {"10625 10\n", "10625 -2001\n", "Wrong daily points: 10625 -2001\n\n"},
    };
    for (const auto& c : cases) {
        WriteDb(Replaced(kSitrepDb, c.from, c.to), "Sitrep");
        UX7_EXPECT_EXIT(Report(1, 10622, 0, 10625, 0), ::testing::ExitedWithCode(1), "") << c.message;
        const std::string log = ErrorLog();
        // Exit code 1 is the same for every case, so the end of the log tells them apart. The
        // min() keeps substr() in range when the log is shorter than the message.
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), c.message.size())), c.message);
    }
    UX7_EXPECT_EXIT(Report(1, 10622, 0, 10625, 0, "Qarn\\Missing.DB"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ErrorLog(), "Sitrep: 410622(0)->410625(0)\nSitrep - can't open Qarn\\Missing.DB\n");
}

TEST_F(SitrepTest, DatesUpTo50509AndPointsOf2000Pass) {
    // Both limits are accepted and cancel out, which leaves the 10 points of 10625 for Bastogne.
    WriteDb(Replaced(kSitrepDb, "10701 5\n", "50509 2000\n50509 -2000\n"), "Sitrep");
    EXPECT_EQ(Report(2, 10622, 0, 50509, 0), "BASTOGNE liberated.");
}

}  // namespace
