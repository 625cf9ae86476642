/*
 * Checks the text WriteInfoProperties puts into a campaign folder's info.properties. The fixture
 * writes a small message table and loads it into TheMessages, the shared table the headings come
 * from, so the table has to be loaded before the call. Each test then compares the whole file, or
 * the logged message when the folder can't be written.
 */
#include "qarn/run/InfoProperties.h"

#include "qarn/messages/MessageTable.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each heading has wording of its own, so the expected text shows which key was picked by length,
// nation and F or B. The %d takes only the last digit of the year: date 30705 gives 3, and "194%d"
// becomes 1943.
const char kMessages[] =
    "<Qarn:> <Career>\n"
    "<hShortRuF> <Fighters over %s, 194%d>\n<hShortRuB> <Bombers over %s, 194%d>\n"
    "<hShortDeF> <Jagd %s 194%d>\n<hShortDeB> <Kampf %s 194%d>\n"
    "<hShortJaF> <Sentai %s 194%d>\n<hShortJaB> <Hikotai %s 194%d>\n"
    "<hLongRuF> <A long war over %s in 194%d.>\n<hLongRuB> <Long bombers %s 194%d>\n"
    "<hLongDeF> <Lang Jagd %s 194%d>\n<hLongDeB> <Lang Kampf %s 194%d>\n"
    "<hLongJaF> <Long Sentai %s 194%d>\n<hLongJaB> <Long Hikotai %s 194%d>\n"
    "<Kursk> <the Kursk bulge>\n<IL_2M> <Il-2M>\n<July> <July>\n";

class InfoPropertiesTest : public QarnTest {
protected:
    // The table has to be on disk before Load reads it. The .keep file is there only to make the
    // folder Camp exist.
    void SetUp() override {
        QarnTest::SetUp();
        dir.Write("Qarn/MessageEn.dat", kMessages);
        TheMessages.Load(0, 0);
        dir.Write("Camp/.keep", "");
    }
};

TEST_F(InfoPropertiesTest, Forms) {
    // Date 10715 reads as year 1, month 07, day 15, hence "July 15,1941". Date 0 has no month or
    // day: that part and the line break drop out, and the long heading follows the comma with
    // 1940.
    const struct {
        InfoForm form;
        bool pacific;
        int32_t side;
        bool fighter;
        CampaignDate date;
        const char* text;
    } cases[] = {
        {InfoForm::NewCampaign, false, 1, true, 30705,
         "Name Career Fighters over the Kursk bulge, 1943\nA long war over the Kursk bulge in 1943."},
        {InfoForm::NewCampaign, false, 2, false, 30705, "Name Career Kampf the Kursk bulge 1943\nLang Kampf the Kursk bulge 1943"},
        {InfoForm::NewCampaign, true, 2, true, 21207, "Name Career Sentai the Kursk bulge 1942\nLong Sentai the Kursk bulge 1942"},
        {InfoForm::NewCampaign, true, 1, false, 21207,
         "Name Career Bombers over the Kursk bulge, 1942\nLong bombers the Kursk bulge 1942"},
        {InfoForm::AfterTurn, false, 1, false, 10715,
         "Name Career Il-2M the Kursk bulge, July 15,1941\nLong bombers the Kursk bulge 1941"},
        {InfoForm::AfterTurn, true, 2, true, 10715,
         "Name Career Il-2M the Kursk bulge, July 15,1941\nLang Jagd the Kursk bulge 1941"},  // no Japanese keys after a turn
        {InfoForm::AfterTurn, false, 2, true, 0, "Name Career Il-2M the Kursk bulge, Lang Jagd the Kursk bulge 1940"},
    };
    for (const auto& c : cases) {
        WriteInfoProperties("Camp\\", c.form, c.pacific, c.side, c.fighter, "Kursk", "IL_2M", c.date);
        EXPECT_EQ(ReadLf("Camp/info.properties"), c.text);
    }
    // This looks at the file the last case left, the one with date 0.
    EXPECT_EQ(dir.Read("Camp/info.properties").find("\r\n"), std::string::npos) << "one line, no final break";
}

TEST_F(InfoPropertiesTest, HeadingsAreDataNotFormats) {
    // The first %s takes the place and the first %d after it the year digit; all other marks stay
    // as text. In the long heading no %s comes first, so its %d marks stay too. The new table has
    // no Kursk entry, so the key itself is printed.
    dir.Write("Qarn/MessageEn.dat", "<Qarn:> <%s%n>\n<hShortRuF> <%s %d %s %n %p>\n<hLongRuF> <%d%d%d>\n");
    TheMessages.Load(0, 0);
    WriteInfoProperties("Camp\\", InfoForm::NewCampaign, false, 1, true, "Kursk", "IL_2M", 30705);
    EXPECT_EQ(ReadLf("Camp/info.properties"), "Name %s%n Kursk 3 %s %n %p\n%d%d%d");
}

TEST_F(InfoPropertiesTest, Unwritable) {
    UX7_EXPECT_EXIT(WriteInfoProperties("Nowhere\\", InfoForm::AfterTurn, false, 1, true, "Kursk", "IL_2M", 10715),
                ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't write Nowhere\\info.properties\n");
}

}  // namespace
