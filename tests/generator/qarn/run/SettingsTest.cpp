/*
 * Checks how ReadSettings turns the lines of conf.ini into the global Settings, and how
 * GetEventLogPath takes one path out of the same file. A test writes the file through the
 * fixture's dir, makes the call, then compares fields of Settings or the echo left in the log.
 * Settings outlives a call, so a test that reads several files has to reset it in between. If the
 * file or the eventlog= line is missing, the call ends the process with code 1 and QarnERROR.log
 * holds the reason.
 */
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <string>

namespace {

using SettingsTest = QarnTest;

// Distance=Any is how the default MissionDistance of 60001.0 prints. SlowFire shows one decimal,
// PromotionRate six.
const char kDefaultEcho[] =
    "RandomFlights=2\nMaxFLAK=10\nMaxBomberSkill=3\nDistance=Any\nLength=VeryLong\nAI=Normal\n"
    "Missions=Normal\nAirIntensity=Medium\nGroundIntensity=Medium\nSlowFire=5.0\nPromotionRate=1.000000\n";

// The victory and defeat numbers and the parachute flag do not show in the default echo, so they
// are checked on Settings itself.
TEST_F(SettingsTest, EmptyFileKeepsEveryDefault) {
    dir.Write("conf.ini", "");
    ReadSettings();
    EXPECT_EQ(Log(), kDefaultEcho);
    EXPECT_EQ(Settings.OperationVictory, 100);
    EXPECT_EQ(Settings.OperationDefeat, -100);
    EXPECT_EQ(Settings.WarVictory, 1000);
    EXPECT_EQ(Settings.WarDefeat, -1000);
    EXPECT_FALSE(Settings.UseParachutes);
}

// check is a plain function pointer, so the lambdas in the table cannot capture anything and see
// the result through their argument.
struct Case {
    const char* lines;
    const char* why;
    void (*check)(const GeneratorSettings&);
};

TEST_F(SettingsTest, ValuesAndClamps) {
    const Case cases[] = {
        {"MissionDistance=150\n", "kilometres to metres",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.MissionDistance, 150000.0); }},
        {"MissionDistance=300\n", "300 km and more are ignored",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.MissionDistance, 60001.0); }},
        {"MissionDistance=-5\n", "negative distances are ignored",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.MissionDistance, 60001.0); }},
        {"MissionDistance=0\n", "0 becomes 1.0", [](const GeneratorSettings& s) { EXPECT_EQ(s.MissionDistance, 1.0); }},
        {"RandomFlights=-3\n", "negative gives 1", [](const GeneratorSettings& s) { EXPECT_EQ(s.RandomFlights, 1); }},
        {"RandomFlights=9\n", "above 5 gives 5", [](const GeneratorSettings& s) { EXPECT_EQ(s.RandomFlights, 5); }},
        {"PromotionRate=250\n", "100 at most", [](const GeneratorSettings& s) { EXPECT_EQ(s.PromotionRate, 100.0); }},
        {"PromotionRate=-1\n", "0 at least", [](const GeneratorSettings& s) { EXPECT_EQ(s.PromotionRate, 0.0); }},
        {"PromotionRate= 2.5\n", "blanks before the number",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.PromotionRate, 2.5); }},
        {"SlowFire=0.1\n", "0.5 at least", [](const GeneratorSettings& s) { EXPECT_EQ(s.SlowFire, 0.5); }},
        {"SlowFire=1000\n", "100 at most", [](const GeneratorSettings& s) { EXPECT_EQ(s.SlowFire, 100.0); }},
        {"MaxFLAK=101\nMaxBomberSkill=-2\n", "0..100 and 0..3",
         [](const GeneratorSettings& s) {
             EXPECT_EQ(s.MaxFLAK, 100);
             EXPECT_EQ(s.MaxBomberSkill, 0);
         }},
        {"MaxFLAK=abc\n", "an unreadable value leaves the setting",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.MaxFLAK, 10); }},
        {"  MaxFLAK=50\n", "the key must begin the line", [](const GeneratorSettings& s) { EXPECT_EQ(s.MaxFLAK, 10); }},
        {"UseParachutes=0\n", "any line with the word sets the flag",
         [](const GeneratorSettings& s) { EXPECT_TRUE(s.UseParachutes); }},
        {"NoBadWeather NoActiveFrontline\r\nx UseParkedPlanes NoAirfieldHighlight\r\n", "flags anywhere",
         [](const GeneratorSettings& s) {
             // One flag stands behind a stray x and two share a line, so flags are searched for
             // within the line, unlike a key such as MaxFLAK=, which has to begin it.
             EXPECT_TRUE(s.NoBadWeather && s.NoActiveFrontline && s.UseParkedPlanes && s.NoAirfieldHighlight);
         }},
        {"CampaignDifficulty=Hard\nCampaignAI=Easy\n", "a later line overrides",
         [](const GeneratorSettings& s) {
             // CampaignDifficulty sets both levels to 2, then CampaignAI=Easy lowers the AI alone
             // to 0.
             EXPECT_EQ(s.MissionDifficulty, 2);
             EXPECT_EQ(s.CampaignAI, 0);
         }},
        {"CampaignMissions=Easy\nCampaignAI=Whatever\n", "no word leaves the level",
         [](const GeneratorSettings& s) {
             // CampaignMissions touches the mission level alone. The unknown word keeps the AI at
             // its default 1, whereas CampaignLength falls to 0 on an unknown word.
             EXPECT_EQ(s.MissionDifficulty, 0);
             EXPECT_EQ(s.CampaignAI, 1);
         }},
        {"CampaignLength=Short\n", "=Short is 5", [](const GeneratorSettings& s) { EXPECT_EQ(s.CondensingFactor, 5); }},
        {"CampaignLength=VeryShort\n", "=VeryShort is 9",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.CondensingFactor, 9); }},
        {"CampaignLength=Long\nCampaignLength=Odd\n", "a line without a word gives 0",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.CondensingFactor, 0); }},
        {"AirIntensity=High\nGroundIntensity=Low\n", "intensity words",
         [](const GeneratorSettings& s) {
             EXPECT_EQ(s.AirIntensity, 2);
             EXPECT_EQ(s.GroundIntensity, 0);
         }},
        {"OperationVictory=250\nOperationDefeat=-50\nWarVictory=5000\nWarDefeat=-7\n", "unclamped",
         [](const GeneratorSettings& s) {
             EXPECT_EQ(s.OperationVictory, 250);
             EXPECT_EQ(s.OperationDefeat, -50);
             EXPECT_EQ(s.WarVictory, 5000);
             EXPECT_EQ(s.WarDefeat, -7);
         }},
        {"RandomFlights=99999999999\n", "a value beyond 32 bits saturates, then clamps",
         [](const GeneratorSettings& s) { EXPECT_EQ(s.RandomFlights, 5); }},
    };
    for (const Case& c : cases) {
        // Without fresh defaults a case would inherit the one before: MaxFLAK=abc expects 10 right
        // after a case that set 100.
        Settings = GeneratorSettings();
        dir.Write("conf.ini", c.lines);
        ReadSettings();
        // The trace lasts to the end of the loop body, so a failure in the lambda names its case.
        SCOPED_TRACE(c.why);
        c.check(Settings);
    }
}

// The lines end in CR LF here, and no CR may reach a value or the echo. The distance is stored in
// metres but echoed in kilometres, and CampaignDifficulty=Hard shows up twice, under AI and
// Missions.
TEST_F(SettingsTest, EchoLinesOfChangedValues) {
    dir.Write("conf.ini",
              "[QARN]\r\nMissionDistance=150\r\nRandomFlights=4\r\nMaxFLAK=20\r\nMaxBomberSkill=1\r\n"
              "CampaignLength=Medium\r\nCampaignDifficulty=Hard\r\nAirIntensity=Low\r\nGroundIntensity=High\r\n"
              "SlowFire=2.34\r\nPromotionRate=3\r\n");
    ReadSettings();
    EXPECT_EQ(Log(),
              "RandomFlights=4\nMaxFLAK=20\nMaxBomberSkill=1\nDistance=150 km\nLength=Medium\nAI=Hard\n"
              "Missions=Hard\nAirIntensity=Low\nGroundIntensity=High\nSlowFire=2.3\nPromotionRate=3.000000\n");
}

// The theatre flag has to be set before the read. Short would give 5 in Europe; here the factor is
// 0, which echoes as VeryLong.
TEST_F(SettingsTest, PacificCampaignsHaveNoLength) {
    PacificTheatre = true;
    dir.Write("conf.ini", "CampaignLength=Short\n");
    ReadSettings();
    EXPECT_EQ(Settings.CondensingFactor, 0);
    EXPECT_NE(Log().find("Length=VeryLong\n"), std::string::npos);
}

TEST_F(SettingsTest, FileNameWithoutRegardToCase) {
    dir.Write("CONF.INI", "MaxFLAK=7\n");
    ReadSettings();
    EXPECT_EQ(Settings.MaxFLAK, 7);
}

// The log must hold one message after the second stop too, not two.
TEST_F(SettingsTest, MissingConfIniStops) {
    UX7_EXPECT_EXIT(ReadSettings(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open conf.ini\n");
    UX7_EXPECT_EXIT(GetEventLogPath(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open conf.ini\n");
}

// The path runs from the first eventlog= to the end of its line, blanks included and CR dropped,
// even when the key stands mid-line. The second call must see the rewritten file and not the
// earlier path. An empty path is a valid answer, not an error.
TEST_F(SettingsTest, EventLogPath) {
    dir.Write("conf.ini", "[game]\r\nx eventlog=logs\\event log.lst\r\neventlog=second.lst\r\n");
    EXPECT_STREQ(GetEventLogPath(), "logs\\event log.lst");
    dir.Write("conf.ini", "eventlog=\n");
    EXPECT_STREQ(GetEventLogPath(), "");
    EXPECT_EQ(Log(), "");
}

// The key is matched with regard to case, though the file name is not, so EventLog= counts as no
// line at all.
TEST_F(SettingsTest, MissingEventLogLineStops) {
    dir.Write("conf.ini", "[game]\r\nEventLog=x.lst\r\n");
    UX7_EXPECT_EXIT(GetEventLogPath(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't find eventlog= line in conf.ini\n");
}

}  // namespace
