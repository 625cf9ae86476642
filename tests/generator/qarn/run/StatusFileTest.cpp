// "status.dat" written and read back in every form, and the reader's
// rejections with their texts and exit codes.
#include "qarn/run/StatusFile.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The crew is not part of CampaignStatus: WriteStatus and ReadStatus pass it through the globals
// MissionCrew and CrewCount. Those outlive a test, so the fixture empties the table on both sides
// of each one.
class StatusFileTest : public QarnTest {
protected:
    // The base SetUp runs first because dir is used right after it. Writing .keep puts a file into
    // Camp, so the folder is there when WriteStatus opens status.dat in it.
    void SetUp() override {
        QarnTest::SetUp();
        dir.Write("Camp/.keep", "");
        CrewCount = 0;
    }
    void TearDown() override {
        CrewCount = 0;
        QarnTest::TearDown();
    }
    // Appends at CrewCount. Setting the count to 0 leaves old entries in the array, so the slot is
    // reset before it is filled; otherwise a tally such as down could carry over from an earlier
    // test.
    static void AddCrew(int32_t side, const char* aircraft, const char* plane, const char* last, const char* first) {
        CrewEntry& entry = MissionCrew[CrewCount++];
        entry = CrewEntry();
        entry.side = side;
        std::strcpy(entry.aircraftName, aircraft);
        std::strcpy(entry.planeKey, plane);
        std::strcpy(entry.lastName, last);
        std::strcpy(entry.firstName, first);
    }
    // A European turn whose date and mission date differ, so that swapping them would show. The
    // target has three decimals while the file keeps two: 123456.789 is written as 123456.79 and
    // 23.004 as 23.00.
    static CampaignStatus Europe() {
        CampaignStatus s;
        s.date = 10627;
        s.campaign = "Barbarossa";
        s.missionDate = 10622;
        s.objective = "oRuAttackSoft";
        s.target = Vec2{123456.789, 23.004};
        s.planeKey = "IL_2M";
        s.unitName = "4ShAP";
        s.base = 3;
        s.squadron = 2;
        s.balance = -15;
        s.lastBaseChange = 7;
        s.lastName = "Ivanov";
        s.firstName = "Ivan";
        s.birthplace = "Orel";
        s.birthDate = "1915";
        return s;
    }
    // Starts from Europe() and adds what the Pacific form alone writes: the sortie, a second
    // database, three flight sizes, the crew mark and the war points. Fields not set here, such as
    // balance -15, stay as in Europe().
    static CampaignStatus Pacific() {
        CampaignStatus s = Europe();
        s.date = 21207;
        s.sortie = 2;
        s.campaign = "Guadal1";
        s.secondDb = "Guadal1b";
        s.missionDate = 21207;
        s.missionSortie = 1;
        s.objective = "oUsBombShips";
        s.flightSizes[0] = 4;
        s.flightSizes[1] = 2;
        s.flightSizes[2] = 0;
        s.crewMark = 9;
        s.base = -2;
        s.warPoints = 350;
        return s;
    }
    // Each call starts from a new CampaignStatus, so a field that the chosen form does not read
    // shows its default. The word is what the reader quotes in "Wrong date: 12". The crew comes
    // back through the globals, not in the result.
    CampaignStatus Read(StatusRun run = StatusRun::Turn, const char* word = "12") {
        CampaignStatus status;
        ReadStatus("Camp\\", run, word, status);
        return status;
    }
    // Reading the file stops the run: its exit code and the log.
    void ExpectStop(const std::string& text, StatusRun run, int code, const std::string& log) {
        dir.Write("Camp/status.dat", text);
        // Both logs go first, so a message from an earlier case cannot satisfy the comparison
        // below.
        std::remove("Qarn.log");
        std::remove("QarnERROR.log");
        UX7_EXPECT_EXIT(Read(run, "12"), ::testing::ExitedWithCode(code), "") << text;
        // The exit code tells which log to look in: a stop with code 0 reports in Qarn.log, any
        // other in QarnERROR.log.
        EXPECT_EQ(ReadLf(code == 0 ? "Qarn.log" : "QarnERROR.log"), log) << text;
    }
};

// Leaves out target and crewMark, which need not come back equal: the target is rounded to two
// decimals, and the crew mark depends on the kind of run that reads. Tests that care check them on
// their own.
void ExpectSame(const CampaignStatus& a, const CampaignStatus& b) {
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.sortie, b.sortie);
    EXPECT_EQ(a.campaign, b.campaign);
    EXPECT_EQ(a.secondDb, b.secondDb);
    EXPECT_EQ(a.missionDate, b.missionDate);
    EXPECT_EQ(a.objective, b.objective);
    EXPECT_EQ(a.flightSizes[0], b.flightSizes[0]);
    EXPECT_EQ(a.flightSizes[1], b.flightSizes[1]);
    EXPECT_EQ(a.flightSizes[2], b.flightSizes[2]);
    EXPECT_EQ(a.planeKey, b.planeKey);
    EXPECT_EQ(a.unitName, b.unitName);
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.squadron, b.squadron);
    EXPECT_EQ(a.balance, b.balance);
    EXPECT_EQ(a.warPoints, b.warPoints);
    EXPECT_EQ(a.lastBaseChange, b.lastBaseChange);
    EXPECT_EQ(a.lastName, b.lastName);
    EXPECT_EQ(a.firstName, b.firstName);
    EXPECT_EQ(a.birthplace, b.birthplace);
    EXPECT_EQ(a.birthDate, b.birthDate);
}

// Nine lines hold the campaign and each line after them one crew entry. A last name runs up to the
// comma, which is why "von Richthofen" survives its blank.
TEST_F(StatusFileTest, EuropeanRoundTrip) {
    AddCrew(1, "r01000", "IL_2M", "Ivanov", "Ivan");
    AddCrew(2, "g02103", "BF_109F4", "None", "None");
    AddCrew(2, "g02200", "BF_109F4", "von Richthofen", "Ace");
    // The file has no place for this tally. It is set so that the check after reading can tell a
    // cleared entry from one left as it was.
    MissionCrew[0].down = 1;
    const CampaignStatus written = Europe();
    WriteStatus("Camp\\", written, StatusWrite::EuropeTurn);
    EXPECT_EQ(ReadLf("Camp/status.dat"),
              "10627\nBarbarossa\n10622.mis oRuAttackSoft 123456.79 23.00\nIL_2M\n4ShAP\n3 2\n-15\n7\n"
              "Ivanov,Ivan,Orel,1915\n1 r01000 IL_2M Ivanov,Ivan\n2 g02103 BF_109F4 None,None\n"
              "2 g02200 BF_109F4 von Richthofen,Ace\n");
    // ReadLf hands back plain LF, so the line ends have to be checked on the raw bytes.
    EXPECT_NE(dir.Read("Camp/status.dat").find("10627\r\n"), std::string::npos) << "CR LF";

    // Emptied so that the three entries counted below can only come from the file.
    CrewCount = 0;
    CampaignStatus read = Read();
    CampaignStatus expected = written;
    expected.target = Vec2{123456.79, 23.0};
    ExpectSame(read, expected);
    EXPECT_EQ(read.missionName, "10622.mis");
    EXPECT_DOUBLE_EQ(read.target.x, 123456.79) << "the reals come back as written, to two decimals";
    EXPECT_EQ(read.target.y, 23.0);
    ASSERT_EQ(CrewCount, 3);
    EXPECT_STREQ(MissionCrew[2].lastName, "von Richthofen");
    EXPECT_STREQ(MissionCrew[2].firstName, "Ace");
    EXPECT_STREQ(MissionCrew[1].aircraftName, "g02103");
    EXPECT_EQ(MissionCrew[1].side, 2);
    EXPECT_EQ(MissionCrew[0].down, 0) << "tallies cleared";

    // The debrief form reads line 6 as the base alone.
    read = Read(StatusRun::Debrief);
    EXPECT_EQ(read.base, 3);
    EXPECT_EQ(read.squadron, 0);
}

// The first file of a campaign ends after the pilot's line, with no crew. The base may be
// negative, and squadron 0 is accepted when a turn reads the file back.
TEST_F(StatusFileTest, NewEuropeanCampaign) {
    CampaignStatus s = Europe();
    s.date = 10622;
    s.missionDate = 10622;
    s.squadron = 0;
    s.balance = 0;
    s.lastBaseChange = 0;
    s.base = -1;
    WriteStatus("Camp\\", s, StatusWrite::EuropeNew);
    EXPECT_EQ(ReadLf("Camp/status.dat"),
              "10622\nBarbarossa\n10622.mis oRuAttackSoft 123456.79 23.00\nIL_2M\n4ShAP\n-1 0\n0\n0\n"
              "Ivanov,Ivan,Orel,1915\n");
    EXPECT_EQ(CrewCount, 0);
    Read();
    EXPECT_EQ(CrewCount, 0) << "nine lines: an empty crew";
}

TEST_F(StatusFileTest, PacificRoundTrip) {
    PacificTheatre = true;
    AddCrew(1, "US0100", "F4F_4", "Smith", "John");
    const CampaignStatus written = Pacific();
    WriteStatus("Camp\\", written, StatusWrite::PacificTurn);
    EXPECT_EQ(ReadLf("Camp/status.dat"),
              "21207 2\nGuadal1 Guadal1b\n21207-1.mis oUsBombShips 123456.79 23.00 4 2 0 9\nIL_2M\n4ShAP\n-2 2\n"
              "-15 350\n7\nIvanov,Ivan,Orel,1915\n1 US0100 F4F_4 Smith,John\n");
    CampaignStatus read = Read();
    CampaignStatus expected = written;
    ExpectSame(read, expected);
    EXPECT_EQ(read.missionName, "21207-1.mis");
    EXPECT_EQ(read.missionDate, 21207) << "atoi stops at the sortie's dash";
    EXPECT_EQ(read.crewMark, -1) << "a turn reads three sizes only";
    // The test does not empty the table before this read, so 1 and not 2 shows that the entries
    // did not pile up.
    EXPECT_EQ(CrewCount, 1);

    read = Read(StatusRun::Debrief);
    EXPECT_EQ(read.crewMark, 9);
    EXPECT_EQ(read.sortie, 0) << "the debrief run reads line 1 by atoi";
    EXPECT_EQ(read.squadron, 0);

    CampaignStatus single = written;
    single.secondDb.clear();
    WriteStatus("Camp\\", single, StatusWrite::PacificNew);
    const std::string text = ReadLf("Camp/status.dat");
    EXPECT_EQ(text.substr(0, text.find("IL_2M")), "21207 2\nGuadal1\n21207-0.mis oUsBombShips 123456.79 23.00 4 2 0\n");
    read = Read(StatusRun::Debrief);
    EXPECT_EQ(read.secondDb, "");
    EXPECT_EQ(read.crewMark, -1) << "a new campaign's line has no crew mark";
}

// The war's end overrides much of what is passed in: date, sortie, balance and last base change
// become 0, the mission line is fixed, and the second database and the crew are dropped. Base,
// squadron, war points and the pilot are kept.
TEST_F(StatusFileTest, PacificWarEnd) {
    PacificTheatre = true;
    AddCrew(1, "US0100", "F4F_4", "Smith", "John");
    WriteStatus("Camp\\", Pacific(), StatusWrite::PacificWarEnd);
    EXPECT_EQ(ReadLf("Camp/status.dat"),
              "0 0\nGuadal1\nlast.mis opLast 0 0 1 0 0\nIL_2M\n4ShAP\n-2 2\n0 350\n0\nIvanov,Ivan,Orel,1915\n");
    const CampaignStatus read = Read();
    // "last.mis" has no leading digits, so its date is 0. The Pacific reader lets that pass, while
    // the same name stops a European turn with "Wrong mission date".
    EXPECT_EQ(read.missionDate, 0) << "the driver ends the war's last turn";
    EXPECT_EQ(read.missionName, "last.mis");
    EXPECT_EQ(read.warPoints, 350);
    EXPECT_EQ(CrewCount, 0);
    EXPECT_EQ(Log(), "date==0, Previous campaign ended.\n");
}

// A date of 0 is logged and let through, although other dates before 10622 stop a turn. The field
// stays 0; the usable date is the 30705 in missionDate.
TEST_F(StatusFileTest, ZeroDateTakesTheMissionDate) {
    dir.Write("Camp/status.dat", "0\nKursk\n30705.mis oDeBombSoft 1.00 2.00\nJU_87D3\nII/StG2\n0 1\n5\n3\nA,B,C,D\n");
    const CampaignStatus read = Read();
    EXPECT_EQ(read.date, 0);
    EXPECT_EQ(read.missionDate, 30705);
    EXPECT_EQ(Log(), "date==0, Previous campaign ended.\n");
}

TEST_F(StatusFileTest, PacificSortiesOfADay) {
    // Three sorties a day: d 1, d 2, then the next date and 0.
    const int32_t sorties = 3;
    // No step expects these starting values, so a result that was not assigned would show.
    CampaignDate date = 0;
    int32_t sortie = -1;
    const struct {
        int32_t written;
        CampaignDate date;
        int32_t sortie;
    } steps[] = {{0, 21207, 1}, {1, 21207, 2}, {2, 21210, 0}};
    // The sortie just written plus one is compared with the sorties in a day: after 1 comes 2 on
    // the same date, but after 2 comes 3, which is the limit, so the next date starts at 0.
    for (const auto& step : steps) {
        NextPacificSortie(21207, 21210, step.written, sorties, date, sortie);
        EXPECT_EQ(date, step.date);
        EXPECT_EQ(sortie, step.sortie);
    }
    NextPacificSortie(21207, 21210, 0, 1, date, sortie);
    EXPECT_EQ(date, 21210) << "one sortie a day";
    EXPECT_EQ(sortie, 0);
    // The last argument chooses the Pacific name with the sortie after a dash. The European name
    // ignores the sortie 2.
    EXPECT_EQ(MissionFileName(21207, 2, true), "21207-2.mis");
    EXPECT_EQ(MissionFileName(10622, 2, false), "10622.mis");
}

const char kRest[] = "IL_2M\n4ShAP\n3 1\n0\n0\nA,B,C,D\n";

TEST_F(StatusFileTest, EuropeanRejections) {
    const struct {
        std::string text;
        int code;
        std::string log;
    } cases[] = {
        {"10621\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest), 0, "Wrong date: 12\n"},
        {"50509\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest), 0, "Wrong date: 12\n"},
        {"-3\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest), 0, "Wrong date: 12\n"},
        {"10622\nK\n10622.mi oRuAttackSoft 1 2\n" + std::string(kRest), 0, "Can't get date from mission name\n"},
        {"10622\nK\n\n" + std::string(kRest), 0, "Can't get date from mission name\n"},
        {"10622\nK\n50509.mis oRuAttackSoft 1 2\n" + std::string(kRest), 0, "Wrong mission date: 50509.mis\n"},
        {"0\nK\nlast.mis opLast 0 0 1 0 0\n" + std::string(kRest), 0,
         "date==0, Previous campaign ended.\nWrong mission date: last.mis\n"},
        {"10622\nK\n10622.mis oRuAttackSoft 1 2\nIL_2M\n4ShAP\n3 3\n0\n0\nA,B,C,D\n", 1, "Wrong squadron number\n3 3\n"},
        {"10622\nK\n10622.mis oRuAttackSoft 1 2\nIL_2M\n4ShAP\n3\n0\n0\nA,B,C,D\n", 1, "Wrong squadron number\n3\n"},
        {"10622\nK\n10622.mis oRuAttackSoft x 2\n" + std::string(kRest), 1,
         "Can't parse mission line in status.dat:\n10622.mis oRuAttackSoft x 2\n"},
        {"10622\nK\n10622.mis oRuAttackSoft 1 2\nIL_2M\n", 1, "Qarn: status.dat ends before line 5\nCamp\\status.dat\n"},
        {"10622\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(40, 'P') + "\n4ShAP\n3 1\n0\n0\nA,B,C,D\n", 1,
         "Field too long in status.dat:\n" + std::string(40, 'P') + "\n"},
        {"10622\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest) + "1 r01000\n", 1,
         "Can't parse crew line in status.dat:\n1 r01000\n"},
        {"10622\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest) + "1 " + std::string(40, 'a') + " IL_2M x,y\n",
         1, "Can't parse crew line in status.dat:\n1 " + std::string(40, 'a') + " IL_2M x,y\n"},
    };
    for (const auto& c : cases) ExpectStop(c.text, StatusRun::Turn, c.code, c.log);

    // One line more than the limit of 100. The aircraft names repeat, as i % 4 gives only g01000
    // to g01003, so it is lines that count and not distinct aircraft.
    std::string crew;
    for (int i = 0; i < 101; ++i) crew += "2 g0100" + std::to_string(i % 4) + " BF_109F4 None,None\n";
    ExpectStop("10622\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest) + crew, StatusRun::Turn, 1,
               "Maximum 100 crew lines allowed in status.dat\n");
    // A file with no text has its own message, apart from the one for a file that ends early.
    ExpectStop("", StatusRun::Turn, 1, "Camp\\status.dat is empty: nothing changed\n");
    std::remove("Camp/status.dat");
    UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Qarn: can't open status.datCamp\\status.dat\n");
}

// A program may end the turn its own way: a rejected European turn hands its
// code to the installed handler instead of ending the process.
TEST_F(StatusFileTest, RejectionThroughTheEndOfTurnHandler) {
    // Carries the code out of the handler. Throwing it leaves ReadStatus without ending the
    // process, so the test can go on in place.
    struct TurnEnded {
        int32_t code;
    };
    dir.Write("Camp/status.dat", "10621\nK\n10622.mis oRuAttackSoft 1 2\n" + std::string(kRest));
    SetEndTurnHandler([](int32_t code) { throw TurnEnded{code}; });
    // If the handler is not called, -1 remains and the comparison with Done fails.
    int32_t code = -1;
    try {
        Read();
    } catch (const TurnEnded& ended) {
        code = ended.code;
    }
    // Taken out before the checks, since an installed handler would stay in force for later tests
    // and throw where nothing catches it.
    SetEndTurnHandler(nullptr);
    EXPECT_EQ(code, QarnExit::Done);
    EXPECT_EQ(ReadLf("Qarn.log"), "Wrong date: 12\n");
}

TEST_F(StatusFileTest, CalendarEdgesAccepted) {
    for (const char* text : {"10622\nK\n10622.mis oRuAttackSoft 1 2\n", "50508\nK\n50508.mis oRuAttackSoft 1 2\n"}) {
        dir.Write("Camp/status.dat", std::string(text) + kRest);
        const CampaignStatus read = Read();
        EXPECT_EQ(read.squadron, 1);
        EXPECT_EQ(read.birthDate, "D");
    }
}

TEST_F(StatusFileTest, PacificRejections) {
    PacificTheatre = true;
    const std::string rest = "F4F_4\nVF-3\n-2 0\n0 0\n0\nA,B,C,D\n";
    const struct {
        std::string text;
        StatusRun run;
        const char* log;
    } cases[] = {
        {"50815 1\nMidway\n50814-0.mis oUsPatrol 1 2 4 0 0 3\n" + rest, StatusRun::Turn, "Wrong date: 50815 1\n"},
        {"-1\nMidway\n10622-0.mis oUsPatrol 1 2 4 0 0 3\n" + rest, StatusRun::Debrief, "Wrong date: 12\n"},
        {"50815\nMidway\n10622-0.mis oUsPatrol 1 2 4 0 0 3\n" + rest, StatusRun::Debrief, "Wrong date: 12\n"},
        {"10621 1\nMidway\n10622-0.mis oUsPatrol 1 2 4 0 0 3\n" + rest, StatusRun::Turn, "Wrong date: 10621 1\n"},
        {"50814 0\nMidway\n50815-0.mis oUsPatrol 1 2 4 0 0 3\n" + rest, StatusRun::Turn,
         "Wrong mission date: 50815-0.mis\n"},
        {"50814 0\nMidway\n50814-0 oUsPatrol 1 2 4 0 0 3\n" + rest, StatusRun::Turn,
         "Can't get date from mission name\n"},
        {"50814 0\nMidway\n50814-0.mis oUsPatrol 1 2 4\n" + rest, StatusRun::Turn,
         "Can't parse mission line in status.dat:\n50814-0.mis oUsPatrol 1 2 4\n"},
    };
    for (const auto& c : cases) ExpectStop(c.text, c.run, 1, c.log);

    dir.Write("Camp/status.dat", "50814 8\nMidway\n50814-7.mis oUsPatrol 1 2 4 0 0 3\n" + rest);
    EXPECT_EQ(Read().sortie, 8) << "the reader leaves the sortie's range to the driver";

    // A debrief run takes any date from 0 to the war's end.
    for (const char* date : {"7", "10621", "50814"}) {
        // 10621 stops a turn in the table above but is accepted here, so the lower bound depends
        // on the kind of run.
        dir.Write("Camp/status.dat", std::string(date) + "\nMidway\n10622-0.mis oUsPatrol 1 2 4 0 0 3\n" + rest);
        EXPECT_EQ(Read(StatusRun::Debrief).date, std::atoi(date)) << date;
    }
}

// Nothing creates the folder Nowhere, so status.dat cannot be opened there. The log is compared
// whole after each stop and must hold the latest message alone.
TEST_F(StatusFileTest, UnwritableStatus) {
    UX7_EXPECT_EXIT(WriteStatus("Nowhere\\", Europe(), StatusWrite::EuropeTurn), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Qarn: can't save status.dat\bNowhere\\status.dat\n");
    UX7_EXPECT_EXIT(WriteStatus("Nowhere\\", Europe(), StatusWrite::EuropeNew), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Qarn: can't save status.dat\nNowhere\\status.dat\n");
    UX7_EXPECT_EXIT(WriteStatus("Nowhere\\", Pacific(), StatusWrite::PacificWarEnd), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Qarn: can't save status.dat\nNowhere\\status.dat\n");
}

// Fields of the mission line are separated by blanks, so a missing objective would let the
// target's numbers move up a place. It comes back as the word o**None instead.
TEST_F(StatusFileTest, MissingObjectiveStillReadsBack) {
    CampaignStatus s = Europe();
    s.objective.clear();
    WriteStatus("Camp\\", s, StatusWrite::EuropeTurn);
    EXPECT_EQ(Read().objective, "o**None");
}

}  // namespace
