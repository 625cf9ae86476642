/*
 * Checks how a nation's settings file is read: FindNationCode picks the nation, OpenNationFile
 * opens its file and ReadNationFile takes the lines in a fixed order of player, unit, folder,
 * language, instant success and first campaign. Reading the folder line also sets the global
 * CareerId. A line that doesn't fit ends the program with exit code 1 and a message in
 * QarnERROR.log, which the tests read back.
 */
#include "qarn/run/NationFile.h"

#include "fixtures/QarnFixture.h"

#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NationFileTest : public QarnTest {
protected:
    // The text goes to confDe.ini whatever the code, so a caller has to pass a code whose nation
    // uses that file. An unknown code would give a null pointer here.
    NationFile Read(const std::string& text, const char* code = "De") {
        dir.Write("Qarn/confDe.ini", text);
        const NationCode& nation = *FindNationCode(code, false);
        return ReadNationFile(nation, OpenNationFile(nation));
    }
    // Only the end of the log is compared, so text logged ahead of the message doesn't matter. The
    // file is opened inside the exit check, in the process that is expected to stop.
    void ExpectStop(const std::string& text, const std::string& message) {
        dir.Write("Qarn/confDe.ini", text);
        const NationCode& nation = *FindNationCode("De", false);
        UX7_EXPECT_EXIT(ReadNationFile(nation, OpenNationFile(nation)), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadLf("QarnERROR.log");
        // A log shorter than the message would make the subtraction below wrap round, and substr
        // would throw.
        ASSERT_GE(log.size(), message.size()) << log;
        EXPECT_EQ(log.substr(log.size() - message.size()), message);
    }
};

// Everything after the folder line. The second campaign row is there to show that only the first
// one is taken.
const char kTail[] = "lang=German\r\ninst=true\r\nProkhorovka1 BF_109G6\r\nNext JU_87D3\r\n";

TEST_F(NationFileTest, ReadsThePlayerTheUnitAndTheFirstCampaign) {
    const NationFile n = Read("Schmidt,Hans,Dresden,1919\r\nIII_JG5_2\r\ndir=missions\\campaign\\de\\qarn_o_One\\\r\n" +
                              std::string(kTail));
    EXPECT_EQ(n.path, "Qarn\\confDe.ini");
    EXPECT_EQ(n.lastName, "Schmidt");
    EXPECT_EQ(n.firstName, "Hans");
    EXPECT_EQ(n.birthplace, "Dresden");
    EXPECT_EQ(n.birthDate, "1919");
    EXPECT_EQ(n.unitName, "III_JG5_2");
    // The folder keeps its capital O although GetCareerId lowers the path it is given, so the
    // lowering must not reach this field.
    EXPECT_EQ(n.campaignDir, "missions\\campaign\\de\\qarn_o_One\\");
    EXPECT_EQ(n.language, LanguageNo::German);
    EXPECT_TRUE(n.instantSuccess);
    EXPECT_EQ(n.campaign, "Prokhorovka1");
    EXPECT_EQ(n.planeKey, "BF_109G6");
    EXPECT_STREQ(CareerId, "DeO") << "derived from the folder at once";
}

// Names and birthplace fall back to defaults when empty; the birth date stays empty. A field of
// blanks still counts as a field, so " , , ,x" reaches the date x, while in "Smith,,Berlin,1915"
// the empty second field ends the reading and Berlin is lost.
TEST_F(NationFileTest, PlayerFields) {
    const struct {
        const char* line;
        const char* last;
        const char* first;
        const char* place;
        const char* date;
    } cases[] = {
        {",,,", "Qwerty", "Ab", "Nsk", ""},
        {"  Meier \t, Karl ,\tBonn ,1920", "Meier", "Karl", "Bonn", "1920"},
        {"Smith,,Berlin,1915", "Smith", "Ab", "Nsk", ""},  // a field after an empty one is not read
        {"Smith,John", "Smith", "John", "Nsk", ""},
        {"", "Qwerty", "Ab", "Nsk", ""},
        {" , , ,x", "Qwerty", "Ab", "Nsk", "x"},
    };
    for (const auto& c : cases) {
        const NationFile n = Read(std::string(c.line) + "\nUnit\ndir=a\\\n" + kTail);
        EXPECT_EQ(n.lastName, c.last) << c.line;
        EXPECT_EQ(n.firstName, c.first) << c.line;
        EXPECT_EQ(n.birthplace, c.place) << c.line;
        EXPECT_EQ(n.birthDate, c.date) << c.line;
    }
}

// Only a backslash counts as the ending: a folder ending in "/" gets one added after it.
TEST_F(NationFileTest, TheFolderEndsInABackslash) {
    const struct {
        const char* line;
        const char* folder;
    } cases[] = {
        {"dir=missions\\campaign\\de\\x", "missions\\campaign\\de\\x\\"},
        {"dir=missions\\campaign\\de\\x\\", "missions\\campaign\\de\\x\\"},
        {"DIR=Missions/Campaign/De/y/", "Missions/Campaign/De/y/\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(std::string("a,b,c,d\nUnit\n") + c.line + "\n" + kTail).campaignDir, c.folder);
    EXPECT_EQ(Read(std::string("a,b,c,d\nUnit\ndir=x\\\nLanguage: Russian or German\ninstant\nC P\n")).language,
              LanguageNo::Russian)
        << "the first language word of the list decides";
    // A line with "inst" but no "true" is accepted and means false.
    EXPECT_FALSE(Read(std::string("a,b,c,d\nUnit\ndir=x\\\nlang\ninst\nC P\n")).instantSuccess);
}

TEST_F(NationFileTest, Stops) {
    // Lines are checked in order, so each case keeps the lines before the broken one valid;
    // otherwise an earlier stop would hide the one meant.
    const std::string head = "a,b,c,d\nUnit\n";
    ExpectStop(head + "directory=x\\\n" + kTail, "Campaign directory not found in confXX.ini\n");
    ExpectStop(head + "dir=x\\\nlanguage\nfast\nC P\n", "Instant success settings not found in confXX.ini\n");
    ExpectStop(head + "dir=x\\\ninst\nlang\nC P\n", "Language settings not found in confXX.ini\n");
    ExpectStop(head + "dir=x\\\nlang\ninst\nOnlyOneField\n", "Can't parse campaign description:\nOnlyOneField\n");
    ExpectStop(head + "dir=x\\\nlang\ninst\n", "Can't parse campaign description:\n(empty line)\n");
    // The backslash is added before the name is checked. That is why it shows in the message, and
    // why an empty folder turns into "\" and is refused as absolute.
    ExpectStop(head + "dir=..\\elsewhere\n" + kTail, "Refused file name ..\\elsewhere\\: name leaves its folder\n");
    ExpectStop(head + "dir=\n" + kTail, "Refused file name \\: absolute name\n");
    ExpectStop("a,b,c,d\n" + std::string(40, 'U') + "\ndir=x\\\n" + kTail,
               "Unit name too long in Qarn\\confDe.ini:\n" + std::string(40, 'U') + "\n");

    // The earlier cases left this file behind, so it has to go before the open can fail.
    // OpenNationFile stops by itself here, before any line is read.
    std::remove((dir.Path() + "/Qarn/confDe.ini").c_str());
    const NationCode& nation = *FindNationCode("De", false);
    UX7_EXPECT_EXIT(OpenNationFile(nation), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open confDe.ini");
}

}  // namespace
