/*
 * Checks the default skill shares by campaign date, and CondenseDB, which copies a campaign
 * database while adding up the daily points of its schedule. A condensing test sets the factor in
 * Settings, writes Qarn/Test.DB, calls CondenseDB and compares Qarn/Condensed.DB. The returned
 * path names the database to read from then on, which is the original when the factor is 0. Bad
 * input ends the process, so those cases check the exit code and then the text in QarnERROR.log.
 */
#include "fixtures/QarnFixture.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/CondensedDatabase.h"
#include "qarn/run/Settings.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

TEST(DefaultSkillDistribution, RowsByDate) {
    // The rows come in pairs with the same shares, and neighbouring pairs meet at a change: 20100
    // still has the first shares, 20101 has the next.
    const struct {
        CampaignDate date;
        int32_t red[3];
        int32_t blue[3];
    } cases[] = {
        {0, {5, 5, 10}, {15, 50, 25}},          {20100, {5, 5, 10}, {15, 50, 25}},
        {20101, {5, 10, 10}, {20, 50, 20}},     {30100, {5, 10, 10}, {20, 50, 20}},
        {30101, {10, 15, 20}, {20, 40, 30}},    {40100, {10, 15, 20}, {20, 40, 30}},
        {40101, {15, 20, 30}, {20, 30, 30}},    {50100, {15, 20, 30}, {20, 30, 30}},
        {50101, {20, 20, 30}, {10, 20, 30}},    {50814, {20, 20, 30}, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        // A new context for each row keeps the shares of the row before from hiding a missing
        // write.
        auto context = std::make_unique<CampaignContext>();
        DefaultSkillDistribution(*context, c.date);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(context->redSkill[i], c.red[i]) << c.date;
            EXPECT_EQ(context->blueSkill[i], c.blue[i]) << c.date;
        }
    }
}

class CondenseDBTest : public QarnTest {
protected:
    // A database of the schedule lines, with a head and a tail to copy.
    static std::string Database(const std::string& schedule) {
        return "Kursk\n[Towns]\n10 Kursk\n20 Orel\n[Schedule]\n" + schedule + kTail;
    }
    // The condensed copy's schedule for the factor.
    std::string Condensed(int32_t factor, const std::string& schedule) {
        // CondenseDB takes the factor from Settings, not as an argument, so it must be set before
        // the call.
        Settings.CondensingFactor = factor;
        dir.Write("Qarn/Test.DB", Database(schedule));
        const char* path = CondenseDB("Qarn\\Test.DB");
        EXPECT_STREQ(path, "Qarn\\Condensed.DB");
        // The copy has CR LF line ends. ReadLf gives them as plain line feeds, so the comparisons
        // can use "\n".
        const std::string copy = ReadLf("Qarn/Condensed.DB");
        const std::string head = "Kursk\n[Towns]\n10 Kursk\n20 Orel\n[Schedule]\n";
        EXPECT_EQ(copy.substr(0, head.size()), head);
        EXPECT_EQ(copy.substr(copy.size() - std::string(kTail).size()), kTail) << "the rest unchanged";
        // What lies between the head and the tail is the condensed schedule.
        return copy.substr(head.size(), copy.size() - head.size() - std::string(kTail).size());
    }
    static constexpr const char* kTail =
        "[OOB]\n=I_JG54= [x]\n[Planes]\n1 YAK_1B\n[Operations]\noRuAttackSoft 10622:11231 VVS 4Y LW 4F\n";
};

TEST_F(CondenseDBTest, GroupsOfFactorPlusOneLines) {
    const std::string seven = "10622 1 3\n10623 2\n10624 4\n10625 8\n10626 16\n10627 32\n10628 64\n";
    // The first line stands alone. After it, factor + 1 = 3 lines make a group, written under its
    // last day: 2 + 4 + 8 = 14 on 10625 and 16 + 32 + 64 = 112 on 10628.
    EXPECT_EQ(Condensed(2, seven), "10622 1\n10625 14\n10628 112\n");
    // A group that the end of the schedule cuts short is still written, under the last day it has.
    EXPECT_EQ(Condensed(2, seven + "10629 128\n"), "10622 1\n10625 14\n10628 112\n10629 128\n");
    EXPECT_EQ(Condensed(2, seven + "10629 0\n"), "10622 1\n10625 14\n10628 112\n") << "a last sum of 0 is dropped";
    // The dropping goes by the sum, not by the single days: 5 - 5 = 0.
    EXPECT_EQ(Condensed(2, seven + "10629 5\n10630 -5\n"), "10622 1\n10625 14\n10628 112\n");
    // The third number of a line does not reach the copy; the points are 20 + 30 = 50.
    EXPECT_EQ(Condensed(1, "10622 10 3\n10623 20 8\n10624 30\n"), "10622 10\n10624 50\n") << "sorties are dropped";
    // Six lines make one full group: 2 + 4 + 8 + 16 + 32 + 64 = 126. With factor 9 the same six
    // are an unfinished group, with the same result.
    EXPECT_EQ(Condensed(5, seven), "10622 1\n10628 126\n");
    EXPECT_EQ(Condensed(9, seven), "10622 1\n10628 126\n");
    EXPECT_EQ(Condensed(9, ""), "") << "an empty schedule";
    // A day of the group may hold up to 2,000 points; their sum may not.
    EXPECT_EQ(Condensed(1, "10622 10\n10623 2000\n10624 2000\n"), "10622 10\n10624 4000\n");
}

TEST_F(CondenseDBTest, FactorZeroReadsTheDatabaseItself) {
    Settings.CondensingFactor = 0;
    const char* path = "Qarn\\Test.DB";
    // This compares the pointers, not the characters: the caller's own path comes back.
    EXPECT_EQ(CondenseDB(path), path);
    EXPECT_FALSE(dir.Exists("Qarn/Condensed.DB"));
}

TEST_F(CondenseDBTest, TheCopyIsWrittenWithCrLf) {
    Condensed(1, "10622 10\n");
    // dir.Read leaves the line ends as they are in the file. The 14 characters are 5 for the name,
    // 2 for the line end and 7 for the section.
    EXPECT_EQ(dir.Read("Qarn/Condensed.DB").substr(0, 14), "Kursk\r\n[Towns]");
}

TEST_F(CondenseDBTest, Stops) {
    Settings.CondensingFactor = 2;
    UX7_EXPECT_EXIT(CondenseDB("Qarn\\Missing.DB"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Error - can't open Qarn\\Missing.DB\n");
    // There but not opened now (another program holds it): no missing file.
    dir.Write("Qarn/Test.DB", Database("10622 10\n"));
    // The variable makes reading this file fail while it exists. It is unset again because the
    // cases below need to read it.
    testhost::SetEnv("UX7_TEST_READ_FAIL", "Test.DB");
    UX7_EXPECT_EXIT(CondenseDB("Qarn\\Test.DB"), ::testing::ExitedWithCode(1), "");
    testhost::UnsetEnv("UX7_TEST_READ_FAIL");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't read Qarn\\Test.DB: nothing changed\n");
    EXPECT_FALSE(dir.Exists("Qarn/Condensed.DB"));

    // The limit of 2,000 points holds for both signs, and a line needs a number for its day as
    // well as for its points.
    const struct {
        const char* schedule;
        const char* message;
    } cases[] = {
        {"10622 10\n10623\n", "Cannot parse point 10623\n\n"},
        {"10622 10\nx 5\n", "Cannot parse point x 5\n\n"},
        {"10622 10\n10623 2001\n", "Wrong daily points: 10623 2001\n\n"},
        {"10622 -2001\n", "Wrong daily points: 10622 -2001\n\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Qarn/Test.DB", Database(c.schedule));
        UX7_EXPECT_EXIT(CondenseDB("Qarn\\Test.DB"), ::testing::ExitedWithCode(1), "") << c.message;
        EXPECT_EQ(ReadLf("QarnERROR.log"), c.message);
    }

    dir.Write("Qarn/Test.DB", Database("10622 10\n"));
    // Any file of this name must go first, or the folder could not be made in its place.
    std::remove("Qarn/Condensed.DB");
    dir.Write("Qarn/Condensed.DB/x", "");  // a folder where the copy should go
    UX7_EXPECT_EXIT(CondenseDB("Qarn\\Test.DB"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Error - can't open Qarn\\Condensed.DB\n");
}

}  // namespace
