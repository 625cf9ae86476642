// The Pacific campaign's progression on the Midway test database, with a
// mission builder of the test's own: the war's end files, the base, the next
// sortie and its state files, and the end of the war.
#include "fixtures/PacificDatabaseFixture.h"

#include "qarn/database/PacificDatabase.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/turn/PacificProgression.h"
#include "qarn/turn/TurnSteps.h"
#include "qarn/world/WarDB.h"

#include "common/text/FixedText.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kDir[] = "missions/campaign/UN/Career/";

// The builder of the tests: writes its arguments to "built.txt".
int32_t TestBuilder(CampaignContext& context, int32_t orgAF, int32_t site, double x, double y,
                    const char* lastObjective, bool success, bool linked) {
    std::FILE* file = std::fopen("built.txt", "wb");
    std::fprintf(file, "%d %d %.0f %.0f [%s] %d %d %d\n", orgAF, site, x, y, lastObjective, success, linked,
                 context.opCode);
    std::fclose(file);
    context.targetPos = Vec2{1234, 5678};
    return 1;
}

TEST(WarEndFiles, ByOutcomeSideAndNation) {
    Settings = GeneratorSettings();
    const struct {
        int32_t points, side, nation;
        const char* mis;
        const char* properties;
    } cases[] = {
        {1001, 2, NationNo::Japan, "Qarn\\Ja(V).mis", "Qarn\\Ja(V)%s.properties"},
        {-1001, 1, NationNo::UnitedStates, "Qarn\\US(D).mis", "Qarn\\US(D)%s.properties"},
        {1000, 1, NationNo::GreatBritain, "Qarn\\UK(H).mis", "Qarn\\UK(H)%s.properties"},
        {0, 1, NationNo::Australia, "Qarn\\UK(H).mis", "Qarn\\UK(H)%s.properties"},
        {5000, 1, NationNo::Netherlands, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const WarEndFiles files = WarEndFilesOf(c.points, c.side, c.nation);
        if (!c.mis) {
            EXPECT_EQ(files.mis, nullptr);
            continue;
        }
        EXPECT_STREQ(files.mis, c.mis) << c.points;
        EXPECT_STREQ(files.properties, c.properties);
    }
    EXPECT_STREQ(WarEndSuffix(LanguageNo::German), "_de");
    EXPECT_STREQ(WarEndSuffix(LanguageNo::Russian), "_ru");
    EXPECT_STREQ(WarEndSuffix(LanguageNo::English), "");
}

class PacificProgressionTest : public PacificDatabaseTest {
protected:
    TurnState turn;

    void SetUp() override {
        PacificDatabaseTest::SetUp();
        PacificTheatre = true;
        Service = ServiceNo::Navy;
        MissionBalance = 0;
        WarPoints = 0;
        SortieOfDay = 1;
        // A land-based Allied pilot intercepts reconnaissance at any site.
        const std::string db = std::string(kMidwayDb) + "oUsReconIntercept 20601:21231:AN USN 4F IJN 6F\n";
        WriteDb(db);
        // The database's second one, where missions may be flown as well.
        WriteDb(db, "Midway2");
        WriteMidway("Midway2");
        dir.Write(std::string(kDir) + "campaign.ini", "[list]\n20604-0.mis\n20604-1.mis\nend.mis\n");
        dir.Write("Qarn/USA.dat", "1 1\tBoston\n");
        dir.Write("Qarn/Americans.dat", "1\tSmith,John\n");

        turn.campaignDir = kDir;
        turn.missionNumber = 3;
        turn.points = 250;
        turn.side = 1;
        turn.fighter = true;
        CampaignStatus& s = turn.status;
        s.date = 20604;
        s.sortie = 1;
        s.campaign = "Test";
        s.missionName = "20604-1.mis";
        s.missionDate = 20604;
        s.objective = "oUsPatrol";
        s.target = Vec2{100, 200};
        s.planeKey = "F4F4";
        s.unitName = "USN_VF_3A";
        s.base = 0;
        s.lastName = "Smith";
        s.firstName = "John";
        s.birthplace = "Boston";
        s.birthDate = "1918";
        turn.roster = std::make_unique<Roster>(LanguageNo::English, 1);
        for (int i = 0; i < Roster::kRows; ++i) {
            turn.roster->rows[i].Set(i == 0 ? "John" : "F", i == 0 ? "Smith" : ("L" + std::to_string(i)).c_str(),
                                     "Boston", "1918", 0, 0, 0, 0, 0, 1);
        }
        turn.damage = std::make_unique<DamageDB>();
        turn.kills = std::make_unique<KillSummary>();
        turn.context = NewCampaignContext();
        CopyText(turn.context->campaignDir, kDir);
        turn.context->side = 1;
        ASSERT_EQ(ReadPacificDB(*turn.context, "Qarn\\Test.DB", 20604, 0, false, false, true), 1);
        SortiesPerDay = turn.context->sorties;
    }
    void TearDown() override {
        PacificTheatre = false;
        Service = ServiceNo::AirArm;
        PacificDatabaseTest::TearDown();
    }
    std::string Campaign(const std::string& name) const { return ReadLf(std::string(kDir) + name); }
};

TEST_F(PacificProgressionTest, ThePlayersBase) {
    CampaignContext& c = *turn.context;
    EXPECT_EQ(PacificBase(c, 0, true), -2) << "a carrier pilot";
    EXPECT_EQ(PacificBase(c, -1, false), c.world->PickAirfield(1));
    EXPECT_EQ(PacificBase(c, 0, false), 0);
    c.world->Airfields[0].Side = 2;
    EXPECT_NE(PacificBase(c, 0, false), 0) << "a base the enemy holds gives way";
}

TEST_F(PacificProgressionTest, TheNextSortieOfTheDay) {
    ASSERT_EQ(turn.context->sorties, 3);
    // Midway goes over to Japan the next day: the campaign goes on for a
    // pilot who is no land-based fighter pilot.
    turn.fighter = false;
    UX7_EXPECT_EXIT(PacificProgression(turn, TestBuilder), ::testing::ExitedWithCode(0), "");
    const std::string built = dir.Read("built.txt");
    ASSERT_FALSE(built.empty()) << Log() << ReadLf("QarnERROR.log");
    EXPECT_EQ(built.substr(0, built.find('[')), "0 " + built.substr(2, built.find(' ', 2) - 2) + " 100 200 ")
        << built;
    EXPECT_NE(built.find("[] 1 1"), std::string::npos) << "a fresh site: no objective flown, both flags";
    const std::string status = Campaign("status.dat");
    EXPECT_EQ(status.substr(0, status.find('\n')), "20604 2") << "the day's third sortie comes next";
    EXPECT_NE(status.find("\n20604-1.mis "), std::string::npos);
    EXPECT_NE(status.find(" 1234.00 5678.00 "), std::string::npos);
    EXPECT_EQ(Campaign("campaign.ini"), "[list]\n20604-0.mis\n20604-1.mis\n20604-1.mis\nend.mis\n");
    EXPECT_NE(Log().find("38\n"), std::string::npos);
    EXPECT_NE(Log().find("flown:1 sorties:3\n\nNext Mission OK\n"), std::string::npos);
    EXPECT_TRUE(dir.Exists(std::string(kDir) + "Damage.dat"));
}

TEST_F(PacificProgressionTest, TheEndOfTheWar) {
    turn.roster->PlayerAway = true;  // the campaign ends with the mission
    dir.Write("Qarn/US(H).mis", "[MAIN]\n  MAP Midway/load.ini\n");
    dir.Write("Qarn/US(H).properties", "The war is over, {SORTIES}.\n");
    UX7_EXPECT_EXIT(PacificProgression(turn, TestBuilder), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(dir.Exists("built.txt"));
    EXPECT_EQ(Campaign("last.mis"), "[MAIN]\n  MAP Midway/load.ini\n");
    EXPECT_TRUE(dir.Exists(std::string(kDir) + "last.properties"));
    EXPECT_EQ(Campaign("campaign.ini"), "[list]\n20604-0.mis\n20604-1.mis\nlast.mis\nend.mis\n");
    const std::string status = Campaign("status.dat");
    EXPECT_EQ(status.substr(0, status.find("F4F4")), "0 0\nTest\nlast.mis opLast 0 0 1 0 0\n");
    EXPECT_TRUE(dir.Exists("Qarn/debrifing.txt"));
    EXPECT_NE(Log().find("It was last mission of last campaign\n"), std::string::npos);
    EXPECT_NE(Log().find("\nLast Mission OK\n"), std::string::npos);
}

// A link from the objective just flown, within five days: mode 1 (flag 1)
// and mode 3 (flag 0) fly the linked objective in the main database from
// the base, with the last objective and its outcome; mode 2 (the last
// mission flown in the second database, flag 1) flies it there without a
// base.
TEST_F(PacificProgressionTest, LinkModes) {
    turn.fighter = false;  // the campaign goes on (see above)
    const int32_t intercept = GetPacificOpCode("oUsReconIntercept");
    const int32_t patrol = GetPacificOpCode("oUsPatrol");
    const struct {
        const char* why;
        bool success;
        bool second;
        const char* built;  // the builder's arguments after the site
        const char* line2;  // status.dat line 2
    } cases[] = {
        {"mode 1", true, false, " 100 200 [oUsPatrol] 1 1 ", "Test"},
        {"mode 3", false, false, " 100 200 [oUsPatrol] 0 0 ", "Test"},
        {"mode 2", true, true, " 100 200 [oUsPatrol] 1 1 ", "Test Midway2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::remove("built.txt");
        CampaignContext& context = *turn.context;
        context.linkCount = 1;
        context.links[0] = OpLink{patrol, intercept, intercept, 1, 0};
        std::snprintf(context.secondDbName, sizeof context.secondDbName, "%s", c.second ? "Midway2" : "");
        turn.status.secondDb = c.second ? "Midway2" : "";
        MissionSuccess = c.success;
        UX7_EXPECT_EXIT(PacificProgression(turn, TestBuilder), ::testing::ExitedWithCode(0), "");
        const std::string built = dir.Read("built.txt");
        // (Not an assertion: on Windows a later case's death test runs the
        // test again, without this case's process, and must go on to its own.)
        EXPECT_FALSE(built.empty()) << ReadLf("QarnERROR.log");
        EXPECT_EQ(built.substr(0, built.find(' ')), c.second ? "-1" : "0") << built;
        EXPECT_NE(built.find(std::string(c.built) + std::to_string(intercept) + "\n"), std::string::npos) << built;
        const std::string status = Campaign("status.dat");
        EXPECT_EQ(status.substr(status.find('\n') + 1, std::strlen(c.line2) + 1), std::string(c.line2) + "\n");
    }
    MissionSuccess = false;
}

// The campaign over, a next one listed: war points above the victory limit
// end the war before March 1945; from then on the career switches whatever
// the points, to the next campaign's database from its first day.
TEST_F(PacificProgressionTest, WarPointsEndTheWarBefore50301) {
    turn.roster->PlayerAway = true;
    turn.conf.nextCampaign = "Next";
    turn.conf.nextPlane = "P_39D1";  // a land-based fighter: it intercepts at any Allied site
    WriteDb(std::string(kMidwayDb) + "oUsReconIntercept 20601:21231:AN USN 4F IJN 6F\n", "Next");
    WriteMidway("Next");
    dir.Write("Qarn/US(V).mis", "[MAIN]\n  MAP Midway/load.ini\n");
    dir.Write("Qarn/US(V).properties", "Victory.\n");
    WarPoints = 1001;

    UX7_EXPECT_EXIT(PacificProgression(turn, TestBuilder), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(dir.Exists("built.txt"));
    EXPECT_EQ(Campaign("last.mis"), "[MAIN]\n  MAP Midway/load.ini\n") << "a victory";
    EXPECT_EQ(Log().find("Switching to next campaign"), std::string::npos);

    dir.Write(std::string(kDir) + "campaign.ini", "[list]\n20604-0.mis\n20604-1.mis\nend.mis\n");
    std::remove((std::string(kDir) + "last.mis").c_str());
    turn.status.missionDate = 50301;
    UX7_EXPECT_EXIT(PacificProgression(turn, TestBuilder), ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(dir.Exists("built.txt")) << ReadLf("QarnERROR.log");
    EXPECT_FALSE(dir.Exists(std::string(kDir) + "last.mis"));
    const std::string log = Log();
    EXPECT_NE(log.find("36\nSwitching to next campaign\nNext campaign:\nQarn\\Next.DB\n32\n"), std::string::npos) << log;
    EXPECT_NE(log.find("DB read\n"), std::string::npos);
    const std::string status = Campaign("status.dat");
    EXPECT_EQ(status.substr(status.find('\n') + 1, 4), "Next") << "the next campaign (or its second database)";
    EXPECT_NE(Campaign("Squadron.dat").find("EVENT: "), std::string::npos) << "the player back in the squadron";
    WarPoints = 0;
}

// The campaign over and a next one listed: the switch needs a site for the
// player in the next campaign's database, and without one stops with its
// own message.
TEST_F(PacificProgressionTest, ASwitchWithoutASiteForThePlayer) {
    turn.roster->PlayerAway = true;  // the campaign ends with the mission
    turn.conf.nextCampaign = "Next";
    turn.conf.nextPlane = "F4F4";
    WriteDb(kMidwayDb, "Next");  // nothing a land-based fighter pilot flies
    WriteMidway("Next");
    UX7_EXPECT_EXIT(PacificProgression(turn, TestBuilder), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    EXPECT_NE(log.find("Switching to next campaign\nNext campaign:\nQarn\\Next.DB\n"), std::string::npos) << log;
    const std::string stop = "Cannot pick up target randomly\n";
    ASSERT_GE(log.size(), stop.size()) << log;
    EXPECT_EQ(log.substr(log.size() - stop.size()), stop);
    EXPECT_FALSE(dir.Exists("built.txt"));
}

}  // namespace
