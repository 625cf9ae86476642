/*
 * Checks how a validity word such as 20101:21231:AN is read and applied to a date and a carrier
 * flag, and how a {name} in an objective line gives way to one macro text that holds. The fixture
 * owns a campaign context, and the tests fill its macro table through Add. Expand seeds the
 * generator, expands a line and counts the draws, so a test can pin the text and the random
 * numbers used together.
 */
#include "fixtures/QarnFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/pacific/DbMacros.h"

#include "common/text/FixedText.h"

#include <memory>
#include <string>

namespace {

class DbMacrosTest : public QarnTest {
protected:
    void Add(const char* name, const char* text) {
        DBMacro& macro = context->dbMacros[context->dbMacroCount++];
        CopyText(macro.name, name);
        CopyText(macro.text, text);
    }
    // The expansion and the numbers it drew.
    std::string Expand(const char* line, bool carrier, int* draws = nullptr) {
        // DrawsSince gets the same seed as SeedDraws and runs after the expansion, since it counts
        // from that seed's start.
        SeedDraws(11);
        const std::string result = ExpandDBMacro(*context, line, carrier);
        if (draws) *draws = DrawsSince(11);
        return result;
    }

    std::unique_ptr<CampaignContext> context = std::make_unique<CampaignContext>();
};

TEST(Validity, WordsAndWhenTheyHold) {
    Validity v;
    ASSERT_TRUE(ScanValidity("20101:21231:AN USN 4F", v));
    EXPECT_EQ(v.from, 20101);
    EXPECT_EQ(v.to, 21231);
    EXPECT_EQ(v.letters, "AN");
    for (const char* text : {"20101:21231", "20101:21231:", "20101 21231 A", "x:1:A", ""}) {
        EXPECT_FALSE(ScanValidity(text, v)) << text;
    }
    const struct {
        const char* letters;
        CampaignDate date;
        bool carrier;
        bool holds;
    } cases[] = {
        {"A", 20101, false, true}, {"A", 21231, false, true}, {"A", 30101, false, false},
        {"A", 20315, true, false}, {"N", 20315, true, true},  {"N", 20315, false, false},
        {"AN", 20315, true, true}, {"NA", 20315, false, true}, {"xAx", 20315, false, true},
    };
    // Both end dates are inside the range. A carrier needs an N and a land base an A, anywhere in
    // the letters, so "NA" and "xAx" hold ashore.
    for (const auto& c : cases) {
        const Validity validity{20101, 21231, c.letters};
        EXPECT_EQ(ValidityHolds(validity, c.date, c.carrier), c.holds) << c.letters << " " << c.date;
    }
}

TEST_F(DbMacrosTest, LinesWithoutAMacroComeBackUnchanged) {
    Add("Cap", "20101:21231:AN USN 2F IJN");
    context->date = 20604;
    // Cap holds on 20604, so "{Cap} USN" stays as it is because no objective precedes the brace,
    // not for want of an alternative.
    for (const char* line : {"oUsPatrol 20101:21231:A USN 2F IJN\n", "{Cap} USN\n", "oUsPatrol {}\n", "", "\n"}) {
        int draws = -1;
        EXPECT_EQ(Expand(line, false, &draws), line);
        EXPECT_EQ(draws, 0) << line;
    }
}

TEST_F(DbMacrosTest, OneAlternativeThatHoldsIsDrawn) {
    context->date = 20604;
    Add("Strike", "20101:21231:A USN 4B IJN 4F");
    Add("Cap", "20101:21231:AN USN 2F IJN");
    Add("Strike", "20101:21231:N USN 6B IJN 2F");
    Add("Strike", "20101:21231:AN USN 8B IJN 8F");
    Add("Strike", "30101:31231:AN USN 1B IJN 1F");
    Add("Strike", "no validity word");
    Add("strike", "20101:21231:AN USN 9B IJN");

    for (unsigned seed = 1; seed < 40; ++seed) {
        // Ashore on 20604 only the A and AN texts of Strike hold, hence modulo 2: an even first
        // draw takes 4B, an odd one 8B. The lower-case "strike" would hold too, but names are
        // matched by case.
        const int k = testdraws::FirstDraw(seed) % 2;
        CrtSrand(seed);
        EXPECT_EQ(std::string(ExpandDBMacro(*context, "oUsBombShips {Strike} dropped\n", false)),
                  std::string("oUsBombShips ") + (k == 0 ? "20101:21231:A USN 4B IJN 4F" : "20101:21231:AN USN 8B IJN 8F"))
            << "seed " << seed;
    }
    int draws = -1;
    EXPECT_EQ(Expand("oUsBombShips {Strike}\n", true, &draws).substr(0, 33), "oUsBombShips 20101:21231:N USN 6B");
    EXPECT_EQ(draws, 1) << "one draw, also for the first of two";
    EXPECT_EQ(Expand("oUsPatrol {Cap}", true), "oUsPatrol 20101:21231:AN USN 2F IJN") << "AN serves both";

    context->date = 30315;
    EXPECT_EQ(Expand("oUsBombShips {Strike}\n", false), "oUsBombShips 30101:31231:AN USN 1B IJN 1F");
    // With no text that holds, the whole line becomes empty, objective included, and no number is
    // drawn.
    context->date = 40101;
    EXPECT_EQ(Expand("oUsBombShips {Strike}\n", false, &draws), "") << "none for the date";
    EXPECT_EQ(draws, 0);
    context->date = 20604;
    EXPECT_EQ(Expand("oUsFreeHunt {Missing}\n", false, &draws), "");
    EXPECT_EQ(draws, 0);
}

}  // namespace
