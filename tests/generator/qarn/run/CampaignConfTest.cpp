/*
 * Writes small conf.dat files and checks what ReadCampaignConf makes of them: the returned
 * campaign and its successor, the global language and instant-success settings, and the log. Input
 * it cannot use must end the run with exit code 1 and a message at the end of the error log. The
 * file is read in a fixed order, three head lines, language, instant success, campaigns, so each
 * test appends its text from the language line on.
 */
#include "qarn/run/CampaignConf.h"

#include "qarn/run/RunCodes.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const char kHead[] = "Schmidt,Hans,Berlin,1915\nII_JG54\ndir=x\\\n";

class CampaignConfTest : public QarnTest {
protected:
    CampaignConf Read(const std::string& text, const char* campaign, ConfRun run = ConfRun::Turn) {
        dir.Write("Camp/conf.dat", text);
        // Removes the log of an earlier read, so Log() shows this one only.
        std::remove("Qarn.log");
        return ReadCampaignConf("Camp\\", campaign, run);
    }
    void ExpectStop(const std::string& text, ConfRun run, const std::string& tail) {
        dir.Write("Camp/conf.dat", text);
        UX7_EXPECT_EXIT(ReadCampaignConf("Camp\\", "Kursk", run), ::testing::ExitedWithCode(1), "") << text;
        const std::string log = ReadLf("QarnERROR.log");
        // Must come before the subtraction: sizes are unsigned, and a log shorter than the tail
        // would wrap around and make substr throw.
        ASSERT_GE(log.size(), tail.size());
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << text;
    }
};

TEST_F(CampaignConfTest, TheCampaignAndItsSuccessor) {
    CampaignConf conf = Read(std::string(kHead) + "LANG=German\nInst=true\nKharkov BF_109F4\nkursk JU_87D3 G2\n\nOrel FW_190A4\n",
                             "Kursk");
    EXPECT_TRUE(conf.found) << "letter case ignored";
    EXPECT_EQ(conf.nextCampaign, "Orel") << "a blank line is passed over";
    EXPECT_EQ(conf.nextPlane, "FW_190A4");
    EXPECT_EQ(UiLanguage, LanguageNo::German);
    EXPECT_TRUE(InstantSuccess);
    const std::string log = Log();
    EXPECT_EQ(log.substr(log.find("Campaign found")),
              "Campaign found in confXX.ini: kursk JU_87D3 G2\nNext campaign:\nOrel\n--- <EOF> ---\n");

    // With no line after the match, the successor is empty while found stays true.
    conf = Read(std::string(kHead) + "lang=English\ninst=false\nKursk JU_87D3\n", "Kursk");
    EXPECT_TRUE(conf.found);
    EXPECT_EQ(conf.nextCampaign, "");
    EXPECT_FALSE(InstantSuccess);
    EXPECT_NE(Log().find("It was the last campaign in the list\n--- <EOF> ---\n"), std::string::npos);

    conf = Read(std::string(kHead) + "lang=English\ninst=false\nOrel JU_87D3\n", "Kursk");
    EXPECT_FALSE(conf.found);
    EXPECT_NE(Log().find("============ eof ==============\n--- <EOF> ---\n"), std::string::npos);
}

TEST_F(CampaignConfTest, DebriefSkipsTheInstantSuccessLine) {
    // Set to true first, because a false value could not be told from one the read had reset.
    InstantSuccess = true;
    const CampaignConf conf = Read(std::string(kHead) + "lang=Russian\nwhatever\nKursk IL_2\nOrel IL_2\n", "Kursk",
                                   ConfRun::Debrief);
    EXPECT_EQ(conf.nextCampaign, "Orel");
    EXPECT_EQ(UiLanguage, LanguageNo::Russian);
    EXPECT_TRUE(InstantSuccess) << "left as it was";
    // The setting is global and would otherwise carry over into later tests.
    InstantSuccess = false;
}

// Each text is valid up to the line that fails. Campaign lines before the wanted one are parsed
// too, so Kharkov without a plane stops the search for Kursk.
TEST_F(CampaignConfTest, Stops) {
    const std::string head = kHead;
    const struct {
        std::string text;
        ConfRun run;
        const char* tail;
    } cases[] = {
        {head + "idiom=English\ninst=false\n", ConfRun::Turn, "Language settings not found in confXX.ini\n"},
        {head, ConfRun::Debrief, "Language settings not found in confXX.ini\n"},
        {head + "lang=English\nsuccess=true\n", ConfRun::Turn, "Instant success settings not found in confXX.ini\n"},
        {head + "lang=English\n", ConfRun::Turn, "Instant success settings not found in confXX.ini\n"},
        {head + "lang=English\ninst\nKharkov\n", ConfRun::Turn, "Can't parse campaign description:\nKharkov\n"},
        {head + "lang=English\ninst\nKursk JU_87D3\nOrel\n", ConfRun::Turn,
         "Can't parse next campaign description:\nOrel\n"},
    };
    for (const auto& c : cases) ExpectStop(c.text, c.run, c.tail);
    std::remove("Camp/conf.dat");
    UX7_EXPECT_EXIT(ReadCampaignConf("Camp\\", "Kursk", ConfRun::Turn), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadLf("QarnERROR.log");
    // 19 is the length of the expected message, which ends the log without a line break.
    EXPECT_EQ(log.substr(log.size() - 19), "Can't open conf.dat");
}

}  // namespace
