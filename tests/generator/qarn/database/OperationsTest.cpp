/*
 * Checks ReadOperations, which turns the lines of an [Operations] section into records of a
 * CampaignContext, and the objective tables behind it. The fixture's Read writes a small database,
 * moves to the section's header and hands the open file over. The tests then look at the operation
 * count, the records, the availability slots and the log. Lines without the needed groups or
 * outside their date span are skipped, while malformed ones end the process. Tests that read more
 * than once replace the context, so that counting starts at 0 again.
 */
#include "fixtures/QarnFixture.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/database/Operations.h"

#include "DeathTests.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

class OperationsTest : public QarnTest {
protected:
    // The section of "Qarn\Test.DB": the header line, then the lines.
    void Read(const std::string& header, const std::string& lines, CampaignDate date = 10622, int32_t difficulty = 1) {
        dir.Write("Qarn/Test.DB", "[Links]\n" + header + "\n" + lines);
        DatabaseFile file;
        // A failed ASSERT leaves Read but not the test that called it.
        ASSERT_TRUE(file.Open("Qarn\\Test.DB"));
        // The first step reaches [Links], the second the header under test. ReadOperations expects
        // the header as the current line, since that is where inherited files are named.
        file.Next();
        file.Next();
        ReadOperations(file, *context, "Qarn\\", date, difficulty);
        EXPECT_TRUE(file.AtEnd());
    }
    void ExpectStop(const std::string& lines, const std::string& message) {
        std::remove("Qarn.log");
        // The reading ends the process, so the message in the log is what there is to compare.
        UX7_EXPECT_EXIT(Read("[Operations]", lines), ::testing::ExitedWithCode(1), "") << message;
        EXPECT_EQ(ReadLf("QarnERROR.log"), message);
    }

    std::unique_ptr<CampaignContext> context = std::make_unique<CampaignContext>();
};

TEST(Objectives, PresenceSlots) {
    // The usual slot is the code less 4, and codes below 4 have none. These eight exchange slots
    // in pairs: 79 would have 75 and 80 would have 76, but they have 76 and 75.
    const struct {
        int32_t opCode;
        int32_t slot;
    } swapped[] = {{79, 76}, {80, 75}, {84, 81}, {85, 80}, {88, 83}, {87, 84}, {90, 85}, {89, 86}};
    for (int32_t code = 0; code < kEuropeOpCodeCount; ++code) {
        int32_t expected = code < 4 ? -1 : code - 4;
        for (const auto& s : swapped) {
            if (s.opCode == code) expected = s.slot;
        }
        EXPECT_EQ(PresenceSlot(code), expected) << kEuropeObjectiveNames[code];
    }
}

TEST(Objectives, ElementWordsOfTheEuropeanGroups) {
    const char* const both[] = {"Y", "U", "Z", "Bx", "By", "Bz", "F", "A", "B", "dB", "fB", "aB", "T", "R", "P"};
    const int32_t codes[] = {1, 2, 4, 5, 9, 10, 11, 14, 15, 18, 19, 20, 21, 22, 23};
    // The two arrays run in parallel, 15 entries each. The flag for the side makes no difference
    // to these words.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(EuropeElementCode(both[i], true), codes[i]) << both[i];
        EXPECT_EQ(EuropeElementCode(both[i], false), codes[i]) << both[i];
    }
    // This word has a code for one side only; for the other it is unknown, which gives 0.
    EXPECT_EQ(EuropeElementCode("hB", true), 17);
    EXPECT_EQ(EuropeElementCode("hB", false), 0);
    // Case matters: "y" is unknown although "Y" has code 1.
    for (const char* pacific : {"N", "nBx", "Ff", "nFf", "nF", "aF", "nB", "H", "Hr", "Br", "nBr", "K", "Kr", "y", ""}) {
        EXPECT_EQ(EuropeElementCode(pacific, true), 0) << pacific;
    }
}

TEST_F(OperationsTest, InheritedOperationsByDifficulty) {
    dir.Write("Qarn/A.DB", "Kursk\n[Operations]\noRuAttackSoft - VVS 1Y LW\n");
    dir.Write("Qarn/B.DB", "[Operations] <<A.DB\noRuDefendSoft - VVS 2Y LW\n");
    dir.Write("Qarn/C.DB", "[Operations]\noDeAttackSoft - VVS 3Y LW\n");
    // Difficulty 0 takes the second name, 1 the first and 2 the third. If that name is lacking,
    // the first is taken. B.DB names A.DB in its own header, but its own operation, code 5, is the
    // one expected.
    const struct {
        const char* header;
        int32_t difficulty;
        const char* file;
        int32_t opCode;
    } cases[] = {
        {"[Operations] <<A.DB B.DB C.DB", 0, "B.DB", 5},
        {"[Operations] <<A.DB B.DB C.DB", 1, "A.DB", 4},
        {"[Operations] <<A.DB B.DB C.DB", 2, "C.DB", 6},
        {"[Operations] <<A.DB B.DB", 2, "A.DB", 4},
        {"[Operations] <<A.DB B.DB", 0, "B.DB", 5},
        {"[Operations]   <<  C.DB", 0, "C.DB", 6},
    };
    for (const auto& c : cases) {
        std::remove("Qarn.log");
        context = std::make_unique<CampaignContext>();
        Read(c.header, "oDeDefendSoft - VVS 4Y LW\n", 10622, c.difficulty);
        ASSERT_EQ(context->operationCount, 1) << c.header << " " << c.difficulty;
        EXPECT_EQ(context->operations[0].opCode, c.opCode) << "one level only, and never the own lines";
        EXPECT_EQ(Log(), std::string("Inherits operations from Qarn\\") + c.file + "\n");
    }
    // The file has an operation but no section header. Its line is not read, and the reader does
    // not fall back on the lines of the inheriting file either.
    dir.Write("Qarn/D.DB", "Kursk\noRuAttackSoft - VVS 1Y LW\n");
    context = std::make_unique<CampaignContext>();
    Read("[Operations] <<D.DB", "oDeDefendSoft - VVS 4Y LW\n");
    EXPECT_EQ(context->operationCount, 0) << "no [Operations] line in the inherited file";
}

TEST_F(OperationsTest, HeadersWithoutNamesReadTheirOwnLines) {
    // None of these names a file to inherit from: one has "<<" with nothing after it, and the last
    // has a name but not the full word "[Operations".
    for (const char* header : {"[Operations]", "[Operations of 1943]", "[Operations] <<", "[Operation <<A.DB"}) {
        context = std::make_unique<CampaignContext>();
        Read(header, "oRuAttackSoft - VVS 4Y LW\n");
        EXPECT_EQ(context->operationCount, 1) << header;
    }
}

TEST_F(OperationsTest, TheGroupTestLooksAtTheWholeLine) {
    // A capital Y, U or Z anywhere in the line is enough. The first line has none, as its "u" is
    // small, and the empty line has none either. Both are logged and make no record.
    Read("[Operations]",
         "oRuAttackSoft 10622:11231 VVS 4F LW 4F\n"
         "\n"
         "oRuAttackSoft 10622:11231 VVS 4Y LW 4F\n"
         "oUsDDay 10622 VVS LW\n");
    ASSERT_EQ(context->operationCount, 2);
    EXPECT_EQ(context->operations[0].opCode, 4);
    EXPECT_EQ(context->operations[1].opCode, 80) << "the U of its name passes the test";
    EXPECT_EQ(context->operations[1].red.count, 0);
    EXPECT_EQ(context->operations[1].blue.count, 0);
    // The side is set even when no elements follow.
    EXPECT_EQ(context->operations[1].blue.side, 2);
    EXPECT_EQ(Log(), "Groups Y, U or Z not specified - line ignoredoRuAttackSoft 10622:11231 VVS 4F LW 4F\n\n"
                     "Groups Y, U or Z not specified - line ignored(empty line)\n\n");
}

TEST_F(OperationsTest, DateSpans) {
    // Both ends of a span belong to it. A span without a readable end still holds long afterwards,
    // as 10622 does on 50814. One that runs backwards does not hold even on a date between its
    // ends.
    const struct {
        const char* span;
        CampaignDate date;
        bool holds;
    } cases[] = {
        {"10622:11231", 10622, true}, {"10622:11231", 11231, true}, {"10622:11231", 11232, false},
        {"10622:11231", 10621, false}, {"10622", 50814, true},       {"11231:10622", 11000, false},
        {"-", 10622, true},            {"10622:", 30101, true},      {"10622:x", 30101, true},
    };
    for (const auto& c : cases) {
        context = std::make_unique<CampaignContext>();
        Read("[Operations]", std::string("oRuAttackSoft ") + c.span + " VVS 4Y LW\n", c.date);
        EXPECT_EQ(context->operationCount, c.holds ? 1 : 0) << c.span << " on " << c.date;
        // Slot 0 belongs to code 4, the objective of this line.
        EXPECT_EQ(context->opAvailable[0], c.holds ? 1 : 0) << "skipped lines set no slot";
    }
    EXPECT_EQ(Log(), "") << "skipped by date without a message";
}

TEST_F(OperationsTest, ElementsAndSlots) {
    // An element is a number of planes and a group word, so "39U" gives number 39 and kind 2.
    // Elements keep the order of the line, and those after LW go to the blue side.
    Read("[Operations]",
         "oRuIceRoad - VVS 0Y 39U 2hB 1Bx LW 3Z 4By 5Bz 6dB\n"
         "oDeIceRoad - VVS 1Y LW\n"
         "oRuFTransfer - VVS 1Y LW\n"
         "oUsDDayPara - VVS 1Y LW\n");
    ASSERT_EQ(context->operationCount, 4);
    const OperationRecord& op = context->operations[0];
    EXPECT_STREQ(op.text, "oRuIceRoad - VVS 0Y 39U 2hB 1Bx LW 3Z 4By 5Bz 6dB\n") << "with its line end";
    EXPECT_EQ(op.opCode, 88);
    ASSERT_EQ(op.red.count, 4);
    EXPECT_EQ(op.red.kind[0], 1);
    EXPECT_EQ(op.red.number[0], 0) << "an element of no planes is kept";
    EXPECT_EQ(op.red.kind[1], 2);
    EXPECT_EQ(op.red.number[1], 39);
    // "hB" is the word known for one side only, and red is that side.
    EXPECT_EQ(op.red.kind[2], 17);
    EXPECT_EQ(op.red.kind[3], 5);
    ASSERT_EQ(op.blue.count, 4);
    EXPECT_EQ(op.blue.kind[0], 4);
    EXPECT_EQ(op.blue.kind[3], 18);
    EXPECT_EQ(op.blue.number[3], 6);
    EXPECT_EQ(op.red.naval, 0);
    // These slots follow the exchanged pairs: code 88 has slot 83, not 84, which belongs to code
    // 87. Slot 76 belongs to code 79.
    EXPECT_EQ(context->opAvailable[83], 1);
    EXPECT_EQ(context->opAvailable[84], 1);
    EXPECT_EQ(context->opAvailable[76], 1);
    int set = 0;
    // A set flag is 1, so the sum is the number of slots set.
    for (uint8_t flag : context->opAvailable) set += flag;
    EXPECT_EQ(set, 3) << "a transfer sets no slot";
}

TEST_F(OperationsTest, SkippedLinesLeaveTheirTextInTheNextRecord) {
    // On 20101 the second line's span is over and the third line has no groups. A line's text goes
    // into the next free record before it is judged, and a skipped line does not raise the count,
    // so record 1 ends up with the text of the last one.
    Read("[Operations]", "oRuAttackSoft - VVS 4Y LW\noRuAttackSoft 10622:10623 VVS 4Y LW\nno groups here\n", 20101);
    EXPECT_EQ(context->operationCount, 1);
    EXPECT_STREQ(context->operations[1].text, "no groups here\n");
    EXPECT_EQ(context->operations[1].opCode, -1);
}

TEST_F(OperationsTest, ALineBeginningLikeTheHeaderIsAnOperationWithoutObjective) {
    // The Y lets the line pass the group test. Without a known objective its code stays -1, but
    // its elements are read as usual.
    Read("[Operations]", "oRuAttackSoft - VVS 4Y LW\n[OperationsY - VVS 2Y LW 1F\n");
    ASSERT_EQ(context->operationCount, 2);
    EXPECT_EQ(context->operations[1].opCode, -1);
    EXPECT_EQ(context->operations[1].red.number[0], 2);
    EXPECT_EQ(context->operations[1].blue.kind[0], 11);
}

TEST_F(OperationsTest, AThousandOperationsFit) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "oRuAttackSoft - VVS 4Y LW\n";
    // A skipped line after the thousandth operation is no error; one more operation stops the
    // reading.
    Read("[Operations]", lines + "skipped line\n");
    EXPECT_EQ(context->operationCount, 1000);

    context = std::make_unique<CampaignContext>();
    ExpectStop(lines + "oRuAttackSoft - VVS 4Y LW\n", "Error - more than 1000 operations\n");
}

TEST_F(OperationsTest, ShortLinesLackTheirWords) {
    // The U in "oUsDDay" passes the group test without any element, so these short lines get as
    // far as the check for VVS and LW. The message names the word found instead, or nothing if the
    // line had ended.
    ExpectStop("oUsDDay\n", "Invalid param , VVS expected\n");
    ExpectStop("oUsDDay - VVS\n", "Invalid param , LW expected\n");
    ExpectStop("oUsDDay - VVS 2Y\n", "Invalid param 2Y, LW expected\n");
    // Ten elements a side are accepted, as the ten red ones show. The eleventh blue one is too
    // many.
    ExpectStop("oUsDDay - VVS 1Y 1Y 1Y 1Y 1Y 1Y 1Y 1Y 1Y 1Y LW 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F\n",
               "Too many LW elements: 1F\n");
}

}  // namespace
