/*
 * Checks how the [Operations] section becomes operation records: element words, objective codes,
 * validity words, limits, macros and the choice of a file to inherit from. Read writes a small
 * database, moves to the section header and runs the reader on the fixture's context; ExpectStop
 * takes the same path for input that must end the process and then compares the error log. Kept
 * returns the objective codes in order, by which the tests tell which lines were kept and which
 * file they came from. Tests that need another date or clean flags replace the context before
 * calling Read.
 */
#include "fixtures/QarnFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/database/Operations.h"
#include "qarn/database/PacificOperations.h"

#include "DeathTests.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr CampaignDate kDate = 20604;

class PacificOperationsTest : public QarnTest {
protected:
    // The [Operations] header and the lines of "Qarn\Test.DB", read for the
    // context's date.
    void Read(const std::string& header, const std::string& lines, bool carrier = false, bool newCampaign = false,
              int32_t difficulty = 1) {
        dir.Write("Qarn/Test.DB", "[Links]\n" + header + "\n" + lines);
        DatabaseFile file;
        ASSERT_TRUE(file.Open("Qarn\\Test.DB"));
        // The reader expects the section header to be the current line, so Next is called twice:
        // once for [Links] and once for the header.
        file.Next();
        file.Next();
        const PacificOperationsRead read{"Qarn\\", newCampaign, carrier, difficulty};
        ReadOperationsSection(file, *context, read);
        // The section is read to the end of the file even when the operations come from an
        // inherited file and the lines here are passed over.
        EXPECT_TRUE(file.AtEnd());
    }
    void ExpectStop(const std::string& header, const std::string& lines, const std::string& message) {
        // The error log is compared whole, and the expected text can include ordinary lines such
        // as the one about inheriting, so lines logged by an earlier case must not remain.
        std::remove("Qarn.log");
        UX7_EXPECT_EXIT(Read(header, lines), ::testing::ExitedWithCode(1), "") << message;
        const std::string log = ReadLf("QarnERROR.log");
        if (message.rfind("Refused", 0) == 0) {
            // A refusal is compared at the beginning of the log only; the text after its last
            // colon is left open.
            EXPECT_EQ(log.rfind(message, 0), 0u) << log;
        } else {
            EXPECT_EQ(log, message);
        }
    }
    // The objectives of the kept operations, in order.
    std::vector<int32_t> Kept() const {
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < context->operationCount; ++i) codes.push_back(context->operations[i].opCode);
        return codes;
    }

    std::unique_ptr<CampaignContext> context = MakeContext();

private:
    // Static, because it supplies the initial value of a member. A default context has no campaign
    // date, and validity words are judged by that date.
    static std::unique_ptr<CampaignContext> MakeContext() {
        auto context = std::make_unique<CampaignContext>();
        context->date = kDate;
        return context;
    }
};

// 0 means that the group has no such word. Most words have one code for both groups, but hB
// belongs to USN only, and K and Kr to IJN only. Letter case counts: F is 11 and f is unknown.
TEST(PacificElements, WordsOfBothGroups) {
    const struct {
        const char* word;
        int32_t usn;
        int32_t ijn;
    } cases[] = {
        {"Y", 1, 1},    {"U", 2, 2},    {"N", 3, 3},    {"Bx", 5, 5},   {"nBx", 6, 6},  {"Ff", 7, 7},
        {"nFf", 8, 8},  {"F", 11, 11},  {"nF", 12, 12}, {"aF", 13, 13}, {"A", 14, 14},  {"B", 15, 15},
        {"nB", 16, 16}, {"hB", 17, 0},  {"dB", 18, 18}, {"fB", 19, 19}, {"aB", 20, 20}, {"T", 21, 21},
        {"R", 22, 22},  {"P", 23, 23},  {"H", 24, 24},  {"Hr", 25, 25}, {"Br", 26, 26}, {"nBr", 27, 27},
        {"K", 0, 28},   {"Kr", 0, 29},  {"Z", 0, 0},    {"By", 0, 0},   {"f", 0, 0},    {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PacificElementCode(c.word, true), c.usn) << c.word;
        EXPECT_EQ(PacificElementCode(c.word, false), c.ijn) << c.word;
    }
}

// Names are compared in full: oUsDDayPara and oUsDDay begin alike but give 79 and 80. An unknown
// name gives -1.
TEST(PacificElements, ObjectivesOfOperations) {
    EXPECT_EQ(PacificOperationCode("oUsFTransfer"), 93);
    EXPECT_EQ(PacificOperationCode("oJpReinforce"), 266);
    EXPECT_EQ(PacificOperationCode("oUsDDayPara"), 79);
    EXPECT_EQ(PacificOperationCode("oUsDDay"), 80);
    EXPECT_EQ(PacificOperationCode("oRuPatrol"), -1) << "no other European objective";
    EXPECT_EQ(PacificOperationCode("o**None"), -1);
    EXPECT_EQ(PacificOperationCode(""), -1);
}

// A validity word has three fields: first date, last date and letters, with A for land and N for
// carrier service. A line is kept when the date lies in the span and the letters include the
// service. With an empty third field it is an ordinary word that limits nothing, so 20101:21231:
// is kept even on 50101.
TEST_F(PacificOperationsTest, ValidityWordsByDateAndService) {
    const struct {
        const char* word;
        CampaignDate date;
        bool carrier;
        bool kept;
    } cases[] = {
        {"20101:21231:A", 20315, false, true},
        {"20101:21231:A", 20315, true, false},
        {"20101:21231:AN", 20315, true, true},
        {"20101:21231:AN", 20315, false, true},
        {"20101:21231:N", 20315, false, false},
        {"20101:21231:AN", 30101, false, false},
        {"20101:21231:AN", 30101, true, false},
        {"20101:21231:A", 20101, false, true},   // both ends belong to the span
        {"20101:21231:A", 21231, false, true},
        {"20101:21231:A", 20100, false, false},
        {"20101:21231:a", 20315, false, false},  // letters are compared as written
        {"plain", 20315, true, true},            // a word of another form limits nothing
        {"20101:21231", 50101, true, true},      // two fields are no validity word
        {"20101:21231:", 50101, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " on " + std::to_string(c.date) + (c.carrier ? " carrier" : " land"));
        // A new context for each case, so that a flag set by an earlier line cannot pass for one
        // set by this line.
        context = std::make_unique<CampaignContext>();
        context->date = c.date;
        Read("[Operations]", std::string("oUsPatrol ") + c.word + " USN 4F IJN 2F\n", c.carrier);
        EXPECT_EQ(context->operationCount, c.kept ? 1 : 0);
        EXPECT_EQ(context->opAvailable[146 - 4], c.kept ? 1 : 0) << "a skipped line flags nothing";
    }
}

TEST_F(PacificOperationsTest, RecordsOfKeptLines) {
    // The x stands in the place of the validity word and limits nothing. The last line is not
    // valid on 20604, so it leaves neither a record nor a flag. A line with an unknown objective
    // is kept with code -1.
    Read("[Operations]",
         "oUsDefendCarrier x USN IJN\n"
         "oUsFTransfer x USN 2F IJN\n"
         "oJpBTransfer x USN IJN 2F\n"
         "oNoSuchObjective x USN 0F 39hB IJN 3N 2K 1Kr\n"
         "oUsDDayPara x USN 1Y IJN\n"
         "   \n"
         "\n"
         "oUsPatrolCarrier 30101:31231:A USN IJN\n");
    EXPECT_EQ(Kept(), (std::vector<int32_t>{244, 93, 96, -1, 79})) << "blank lines hold no operation";
    const OperationRecord& empty = context->operations[0];
    EXPECT_STREQ(empty.text, "oUsDefendCarrier x USN IJN\n");
    EXPECT_EQ(empty.red.side, 1);
    EXPECT_EQ(empty.red.count, 0);
    EXPECT_EQ(empty.blue.side, 2);
    EXPECT_EQ(empty.blue.count, 0);
    const OperationRecord& unknown = context->operations[3];
    ASSERT_EQ(unknown.red.count, 2);
    EXPECT_EQ(unknown.red.kind[0], 11);
    // 0 and 39 are the ends of the range for element numbers; MalformedOperationsStop has -1 and
    // 40 refused.
    EXPECT_EQ(unknown.red.number[0], 0);
    EXPECT_EQ(unknown.red.kind[1], 17);
    EXPECT_EQ(unknown.red.number[1], 39);
    EXPECT_EQ(unknown.red.naval, 0);
    ASSERT_EQ(unknown.blue.count, 3);
    EXPECT_EQ(unknown.blue.kind[0], 3);
    EXPECT_EQ(unknown.blue.kind[2], 29);
    EXPECT_EQ(unknown.blue.naval, 1);

    std::vector<int32_t> flagged;
    for (int32_t slot = 0; slot < CampaignContext::kOpCodeFlags; ++slot) {
        if (context->opAvailable[slot]) flagged.push_back(slot);
    }
    // Slot 240 is 244 less 4. For oUsDDayPara, code 79, the same sum would give 75, which is the
    // slot of oUsDDay; its own slot is 76.
    EXPECT_EQ(flagged, (std::vector<int32_t>{76, 240}))
        << "oUsDDayPara and oUsDefendCarrier (not oUsPatrolCarrier); transfers and unknown names flag nothing";
}

// A group is naval when it holds N or a word that begins with "n", wherever
// in the group it stands; no other word makes it so.
TEST_F(PacificOperationsTest, CarrierWordsMakeTheirGroupNaval) {
    // Each group of words is used for both sides, so hB, K and Kr are absent: each is valid for
    // one side only. 0nF shows that the word decides and not the number.
    const struct {
        const char* group;
        int naval;
    } cases[] = {
        {"4nF 2nB", 1}, {"4F 2nBx", 1}, {"2nFf", 1}, {"2B 1nBr", 1}, {"3N", 1}, {"0nF", 1},
        {"4F 2B 2Bx 2Ff", 0}, {"2Br 2Y 2U", 0}, {"2H 2Hr 2aF", 0}, {"2aB 2dB 2fB", 0}, {"2A 2T 2R 2P", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const std::string line = std::string("oUsPatrol x USN ") + c.group + " IJN " + c.group + "\n";
        Read("[Operations]", line);
        // The context is not replaced between cases, so a size of 1 also shows that each read
        // starts the list anew.
        ASSERT_EQ(Kept().size(), 1u);
        EXPECT_EQ(context->operations[0].red.naval, c.naval);
        EXPECT_EQ(context->operations[0].blue.naval, c.naval);
    }
}

TEST_F(PacificOperationsTest, MalformedOperationsStop) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "oUsPatrol x USN IJN\n";
    // The objective, the x, USN, IJN and sixteen elements make twenty words. Each group has only
    // eight elements, so the word limit is what stops the line.
    const std::string twentyWords = "oUsPatrol x USN 1F 1F 1F 1F 1F 1F 1F 1F IJN 1F 1F 1F 1F 1F 1F 1F 1F\n";
    const std::string longWord = "oUsPatrol " + std::string(80, 'x') + " USN IJN\n";
    // Six short words and 240 blanks make 265 characters before the line end, so the length alone
    // stops this line.
    const std::string longLine = "oUsPatrol x USN 1F IJN 1F" + std::string(240, ' ') + "\n";
    // The row with eleven USN elements has only fifteen words, so it meets the limit of ten
    // elements in a group and not the limit on words.
    const struct {
        std::string header;
        std::string lines;
        std::string message;
    } cases[] = {
        {"[Operation]", "", "Error - [Operations] header was expected\n"},
        {"[Operations]", "oUsPatrol x US 4F IJN\n", "Invalid param US, USN expected\n"},
        {"[Operations]", "oUsPatrol x\n", "Invalid param , USN expected\n"},
        {"[Operations]", "oUsPatrol x USN F IJN\n", "Invalid USN element: F\n"},
        {"[Operations]", "oUsPatrol x USN 4 IJN\n", "Invalid USN element: 4\n"},
        {"[Operations]", "oUsPatrol x USN 40F IJN\n", "Invalid USN element number: 40F\n"},
        {"[Operations]", "oUsPatrol x USN -1F IJN\n", "Invalid USN element number: -1F\n"},
        {"[Operations]", "oUsPatrol x USN 2K IJN\n", "Invalid VVS element code: K"},
        {"[Operations]", "oUsPatrol x USN 2Kr IJN\n", "Invalid VVS element code: Kr"},
        {"[Operations]", "oUsPatrol x USN 4F 2B\n", "Invalid param 2B, IJN expected\n"},
        {"[Operations]", "oUsPatrol x USN\n", "Invalid param , IJN expected\n"},
        {"[Operations]", "oUsPatrol x USN IJN 4\n", "Invalid IJN element: 4\n"},
        {"[Operations]", "oUsPatrol x USN IJN 41F\n", "Invalid IJN element number: 41F\n"},
        {"[Operations]", "oUsPatrol x USN IJN 2hB\n", "Invalid LW element code: hB"},
        {"[Operations]", "oUsPatrol x USN 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 2F IJN\n", "Too many USN elements: 2F\n"},
        {"[Operations]", twentyWords, "Too many words in operation: " + twentyWords + "\n"},
        {"[Operations]", longWord, "Operation word too long: " + std::string(80, 'x') + "\n"},
        {"[Operations]", longLine, "Operation line too long: " + longLine + "\n"},
        {"[Operations]", thousand + "oUsPatrol x USN IJN\n", "Error - more than 1000 operations\n"},
        {"[Operations] <<Missing.DB", "", "Inherits operations from Qarn\\Missing.DB\nError - can't open Qarn\\Missing.DB\n"},
        {"[Operations] <<..\\Other.DB", "", "Refused file name ..\\Other.DB: "},
        {"[Operations] <<C:\\Other.DB", "", "Refused file name C:\\Other.DB: "},
    };
    for (const auto& c : cases) ExpectStop(c.header, c.lines, c.message);
}

// The limit counts kept operations only. After a thousand of them, a line out of date and a line
// whose macro does not exist are dropped without reaching it.
TEST_F(PacificOperationsTest, AThousandOperationsAndSkippedLinesAfterThem) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "oUsPatrol x USN IJN\n";
    Read("[Operations]", lines + "oUsPatrol 30101:31231:A USN IJN\noUsFreeHunt {Nothing}\n");
    EXPECT_EQ(context->operationCount, 1000);
}

// Three files to inherit, each with one operation that names it.
void WriteOperationsFiles(const testhost::TempDir& dir) {
    dir.Write("Qarn/A.DB", "Midway\n[Operations]\noUsPatrol x USN IJN\n");
    dir.Write("Qarn/B.DB", "Midway\n[Operations]\noUsFreeHunt x USN IJN\n");
    dir.Write("Qarn/C.DB", "Midway\n[Operations]\noJpPatrol x USN IJN\n");
}

constexpr int32_t kA = 146;  // oUsPatrol
constexpr int32_t kB = 145;  // oUsFreeHunt
constexpr int32_t kC = 148;  // oJpPatrol
// The code of oUsDefendCarrier, the database's own line. It appears in the result only when no
// file is inherited.
constexpr int32_t kOwn = 244;

// The names after << are for normal, easy and hard, in that order, and a missing name falls back
// to the first: with A.DB B.DB, easy reads B, normal and hard read A. The list after (Init) serves
// a new campaign and the one before it a running one. When (Init) is present neither list stands
// in for the other, so an empty one leaves the database's own lines.
TEST_F(PacificOperationsTest, TheOperationsFileByDifficulty) {
    WriteOperationsFiles(dir);
    const struct {
        const char* header;
        bool newCampaign;
        int32_t easy, normal, hard;
    } cases[] = {
        {"[Operations] <<A.DB", false, kA, kA, kA},
        {"[Operations] <<A.DB B.DB", false, kB, kA, kA},
        {"[Operations] <<A.DB B.DB C.DB", false, kB, kA, kC},
        {"[Operations]<<A.DB  B.DB\tC.DB", false, kB, kA, kC},
        {"[Operations] no list", false, kOwn, kOwn, kOwn},
        {"[Operations] <<A.DB (Init) <<B.DB", true, kB, kB, kB},
        {"[Operations] <<A.DB (Init) <<B.DB", false, kA, kA, kA},
        {"[Operations] <<A.DB (Init) <<B.DB A.DB C.DB", true, kA, kB, kC},
        {"[Operations] <<A.DB B.DB C.DB (Init) <<C.DB", false, kA, kA, kA},
        {"[Operations] (Init) <<C.DB", true, kC, kC, kC},
        {"[Operations] (Init) <<C.DB", false, kOwn, kOwn, kOwn},
        {"[Operations] <<A.DB (Init) <<", true, kOwn, kOwn, kOwn},
    };
    for (const auto& c : cases) {
        const int32_t expected[3] = {c.easy, c.normal, c.hard};
        for (int32_t difficulty = 0; difficulty < 3; ++difficulty) {
            SCOPED_TRACE(std::string(c.header) + (c.newCampaign ? ", new campaign" : "") + ", difficulty " +
                         std::to_string(difficulty));
            context = std::make_unique<CampaignContext>();
            context->date = kDate;
            Read(c.header, "oUsDefendCarrier x USN IJN\n", false, c.newCampaign, difficulty);
            EXPECT_EQ(Kept(), std::vector<int32_t>{expected[difficulty]});
        }
    }
    const std::string log = Log();
    EXPECT_NE(log.find("Inherits operations from Qarn\\C.DB\n"), std::string::npos) << log;
}

// The inherited file replaces the database's own operations and supplies macros. {Strike} becomes
// a Strike text that fits the date and the service: 4B against 4F on land, 6B against 2F for a
// carrier, while the text for 30101 fits neither run. Lines without a fitting text, as with {Bad}
// and {Missing}, are dropped.
TEST_F(PacificOperationsTest, AnInheritedFileGivesMacrosAndOperations) {
    dir.Write("Qarn/M.DB",
              "Midway\n"
              "[Towns]\n"
              "10 Sea\n"
              "[Macros]\n"
              "Strike 20101:21231:A USN 4B IJN 4F\n"
              "Strike 20101:21231:N USN 6B IJN 2F\n"
              "Strike 30101:31231:AN USN 8B IJN 8F\n"
              "Cap 20101:21231:AN USN 2F IJN\n"
              "Bad no validity word\n"
              "[Other]\n"
              "oUsPatrol not an operation\n"
              "[Operations]\n"
              "oUsBombShips {Strike}\n"
              "oUsPatrol {Cap} words after the brace\n"
              "oUsFreeHunt {Bad}\n"
              "oUsAttackCarrier {Missing}\n"
              "oJpPatrol 20101:21231:A USN 2F IJN 1F\n");
    for (bool carrier : {false, true}) {
        SCOPED_TRACE(carrier ? "carrier" : "land");
        context = std::make_unique<CampaignContext>();
        context->date = kDate;
        SeedDraws(7);
        Read("[Operations] <<M.DB", "oUsDefendCarrier x USN IJN\n", carrier);
        // Strike and Cap have a single fitting text each and still take a draw, while Bad and
        // Missing take none. The count pins how far a read advances the random sequence.
        EXPECT_EQ(DrawsSince(7), 2) << "one draw for each line whose macro has an alternative";
        // Macros are stored unfiltered, including those for other dates and services; the choice
        // is made when a line uses one. [Other] ends the list, so the line under it is neither a
        // macro nor an operation.
        ASSERT_EQ(context->dbMacroCount, 5);
        EXPECT_STREQ(context->dbMacros[0].name, "Strike");
        EXPECT_STREQ(context->dbMacros[4].text, "no validity word");
        EXPECT_EQ(Kept(), carrier ? (std::vector<int32_t>{159, 146}) : (std::vector<int32_t>{159, 146, 148}));
        // The text of the record is the line after the replacement: the objective, a blank and the
        // macro's text. The braces, the words after them and the line end are gone.
        EXPECT_STREQ(context->operations[0].text, carrier ? "oUsBombShips 20101:21231:N USN 6B IJN 2F"
                                                          : "oUsBombShips 20101:21231:A USN 4B IJN 4F");
        EXPECT_EQ(context->operations[0].red.number[0], carrier ? 6 : 4);
        EXPECT_STREQ(context->operations[1].text, "oUsPatrol 20101:21231:AN USN 2F IJN");
    }
}

// Once a file is inherited its result stands, even when it has no operations: the database's own
// oUsDefendCarrier line is not used in its place.
TEST_F(PacificOperationsTest, InheritedFilesWithoutOperations) {
    dir.Write("Qarn/Empty.DB", "Midway\n[Macros]\nCap 20101:21231:AN USN 2F IJN\n");
    Read("[Operations] <<Empty.DB", "oUsDefendCarrier x USN IJN\n");
    EXPECT_EQ(context->dbMacroCount, 1);
    EXPECT_EQ(context->operationCount, 0) << "the end of the file ends the scan";
}

TEST_F(PacificOperationsTest, MalformedMacrosStop) {
    // The rows break one rule each: a macro without text, a name of 20 characters, a text of 256
    // characters and a 101st macro.
    const struct {
        std::string macros;
        std::string message;
    } cases[] = {
        {"Cap\n", "Cannot parse macro descriptionCap\n\n"},
        {std::string(20, 'M') + " 1:2:A USN IJN\n", "Cannot parse macro description" + std::string(20, 'M') + " 1:2:A USN IJN\n\n"},
        {"Cap " + std::string(256, 'x') + "\n", "Cannot parse macro descriptionCap " + std::string(256, 'x') + "\n\n"},
        {[] {
             std::string many;
             for (int i = 0; i < 101; ++i) many += "Cap 1:2:A USN IJN\n";
             return many;
         }(),
         "Error - more than 100 macros\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Qarn/M.DB", "Midway\n[Macros]\n" + c.macros + "[Operations]\n");
        // The line about inheriting is logged before the file is read, so it stands in front of
        // the error in the compared log.
        ExpectStop("[Operations] <<M.DB", "", "Inherits operations from Qarn\\M.DB\n" + c.message);
    }
}

}  // namespace
