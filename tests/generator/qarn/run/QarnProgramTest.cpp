// The built program, run as the simulator runs it: the command line, the
// theatre choice, the rejection roads of a campaign turn with their log
// texts and exit codes, the European turn's reading of the campaign and the
// Pacific turn's up to its message tables.
#include "fixtures/PacificDatabaseFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/WarDatabaseFixture.h"

#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The trailing slash is needed because file names are appended directly to this text. The logs
// repeat the folder as it was typed, so expected log texts are built from the same constant.
const char kEuropeDir[] = "missions/campaign/de/qarn_b_Career/";
const char kPacificDir[] = "missions/campaign/UN/Career/";

// Several cases below edit single lines of this text. The first line is the campaign's date, and
// the third begins with the mission file, whose name holds a date too: 10622.mis lies one day
// before 10623. The pair "1 0" is what the damaged squadron number case turns into "1 7".
const char kEuropeStatus[] =
    "10623\nTest\n10622.mis oDeBombTown 20000.00 50000.00\nJU_87D3\nII_JG54\n1 0\n-5\n0\n"
    "Schmidt,Hans,Berlin,1915\n2 II_JG54000 JU_87D3 Schmidt,Hans\n2 II_JG54001 JU_87D3 None,None\n";
// The plane campaigns follow the inst= line. The status names Test, so a turn finds "Test JU_87D3"
// as its campaign and takes the following line, Test2, as the next one.
const char kEuropeConf[] =
    "Schmidt,Hans,Berlin,1915\nII_JG54\ndir=missions\\campaign\\de\\qarn_b_Career\\\nlang=English\ninst=false\n"
    "Test JU_87D3\nTest2 BF_109F4\n";
// The first line holds the date and the number of missions flown: "20604 9" is refused for its 9
// and "50815 1" for its date. The second line names the war database, and may name a second one
// after a blank.
const char kPacificStatus[] =
    "20604 1\nMidway1\n20604-0.mis oUsPatrol 1.00 2.00 4 0 0 4\nF4F4\nVF-3\n-2 0\n0 0\n0\nSmith,John,Boston,1918\n";
const char kCampaignList[] = "[Main]\nExecGenerator Qarn.exe\n[list]\n10622.mis\nend.mis\n";

// A marker compared by its text, so a case cannot ask for a file with exactly this content.
const char kDelete[] = "<delete>";
// Where a European turn stops once it has passed its checks and read the campaign. A case that
// expects this tail therefore says that its command line and folder were accepted.
const char kNoMessages[] = "Can't open Message file Qarn\\US_MessageEn.dat\n";

std::vector<std::string> Words(int n) {
    std::vector<std::string> words;
    for (int i = 1; i <= n; ++i) words.push_back("w" + std::to_string(i));
    return words;
}

// The blank goes in before a word once the line has text, so there is none at either end: w1 and
// w2 give "w1 w2".
std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

// A turn's six words on a campaign folder.
std::vector<std::string> TurnLine(const std::string& folder, const char* mission = "12") {
    // The first word is one that does not begin with debrief, which keeps the line on the turn
    // road. The count in the program's message includes its own name, so five words are reported
    // as 6 arguments.
    return {"x", folder, mission, "0", "0", "2"};
}

// One run of the program from a known folder: the files that differ from the standard set, the
// words given, and the exit code and log end expected. Check plays it.
struct Case {
    const char* why;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // over the standard set; kDelete removes one
    int code;
    std::string tail;  // what the log ends with ("Qarn.log", or "QarnERROR.log" for code 1)
};

// Builds a working folder, runs the real program in it and judges the run by its exit code, its
// log and the files left behind. The squadron helpers use the program's own Roster to write
// Squadron.dat, so its layout need not be repeated here.
class QarnProgramTest : public WarDatabaseTest {
protected:
    // An override replaces the base's SetUp, so that one has to be called by hand before anything
    // is written. The sample war database then gets the plane name these tests use.
    void SetUp() override {
        WarDatabaseTest::SetUp();
        WriteDb(Replaced(Replaced(kArdennesDb, "IL_2M", "UX_7MEarly"), "IL_2M", "UX_7MEarly"));
    }

    // The standard working folder: settings, event log, a European and a
    // Pacific campaign folder, nation files.
    void WriteStandard(const std::map<std::string, std::string>& overrides) {
        // Squadron.dat is not in this set, so one written earlier by a helper survives each later
        // call. The set has nation files for US and RA alone, and the other nation codes stop at
        // opening theirs.
        std::map<std::string, std::string> files = {
            {"conf.ini", "eventlog=events.lst\nMaxFLAK=20\n"},
            {"events.lst", "[12:00:00] Mission: 10622.mis is Playing\n"},
            {std::string(kEuropeDir) + "status.dat", kEuropeStatus},
            {std::string(kEuropeDir) + "conf.dat", kEuropeConf},
            {std::string(kEuropeDir) + "campaign.ini", kCampaignList},
            {std::string(kPacificDir) + "status.dat", kPacificStatus},
            {std::string(kPacificDir) + "conf.dat", "Smith,John,Boston,1918\nVF-3\ndir=x\nlang=English\ninst=true\nMidway1 F4F4\n"},
            {std::string(kPacificDir) + "campaign.ini", "[list]\n20604-0.mis\nend.mis\n"},
            {"Qarn/confUS.ini", "S,J,B,1918\nVF-3\ndir=missions\\campaign\\US\\C\\\nlang\ninst\nMidway1 F4F4\n"},
            {"Qarn/confRA.ini", "S,J,B,1918\nRAAF\ndir=missions\\campaign\\RA\\C\\\nlang\ninst\nBad\n"},
            {"Qarn/Germany.dat", "1 1\tBerlin\n2 1\tHamburg\n"},
            {"Qarn/Germans.dat", "1\tSchmidt,Hans\n1\tMeyer,Karl\n2\tWeber,Otto\n"},
        };
        // An override takes the place of the standard entry or adds a new one. Standard files
        // changed or deleted by one case are back for the next, as with events.lst, but an added
        // file such as missions/campaign/de/X/status.dat stays until something overwrites it.
        for (const auto& file : overrides) files[file.first] = file.second;
        for (const auto& file : files) {
            if (file.second == kDelete) {
                // The path is relative to the process's working directory, so this relies on that
                // being the test folder. The result is ignored, since the file may not exist:
                // confRu.ini is marked for deletion though the standard set has none.
                std::remove(file.first.c_str());
            } else {
                dir.Write(file.first, file.second);
            }
        }
    }

    // Squadron.dat of 16 US pilots in the Pacific folder, the player first,
    // and the US names they are drawn from.
    void WritePacificSquadron() {
        dir.Write("Qarn/USA.dat", "1 1\tBoston\n");
        dir.Write("Qarn/Americans.dat", "1\tSmith,John\n");
        // Nation and PacificTheatre are globals, set before the Roster is built so that it is made
        // and written for the Pacific. PacificTheatre is put back to false after the write, while
        // Nation keeps its value; the European helper sets its own.
        Nation = NationNo::UnitedStates;
        PacificTheatre = true;
        Roster roster(LanguageNo::English, 1);
        for (int i = 0; i < Roster::kRows; ++i) {
            // Row 0 must be the player of the Pacific status.dat, Smith,John,Boston,1918. The
            // others become F L1, F L2 and so on, and the debrief test names L1,F as a crew. The
            // text behind c_str() is a temporary that lives until the end of this statement, long
            // enough for the call.
            roster.rows[i].Set(i == 0 ? "John" : "F", i == 0 ? "Smith" : ("L" + std::to_string(i)).c_str(), "Boston",
                               "1918", 0, 0, 0, 0, 0, 1);
        }
        roster.WriteSquadron(kPacificDir);
        PacificTheatre = false;
    }

    // Squadron.dat of 16 German pilots, the player first.
    void WriteSquadron(const std::string& folder) {
        // The standard files go first, so the German name and town files are there before the
        // Roster is built.
        WriteStandard({});
        Nation = NationNo::Germany;
        Roster roster(LanguageNo::English, 2);
        for (int i = 0; i < Roster::kRows; ++i) {
            const std::string n = std::to_string(i);
            // Row 0 matches the player in kEuropeStatus and kEuropeConf. The fifth value varies
            // over the others from 0 to 6: row 6 gets 6, row 7 gets 0 and row 15 gets 1.
            roster.rows[i].Set(i == 0 ? "Hans" : ("First" + n).c_str(), i == 0 ? "Schmidt" : ("Last" + n).c_str(),
                               "Berlin", "1915", i == 0 ? 3 : i % 7, 0, 0, 0, 0, 2);
        }
        roster.WriteSquadron(folder.c_str());
    }

    // Sets the folder up, runs the program once and compares the exit code, the end of the log and
    // the European status.dat. Files that a test wrote outside the standard set, such as a
    // squadron or a second database, are left in place for the run.
    void Check(const Case& c) {
        SCOPED_TRACE(c.why);
        WriteStandard(c.files);
        // Both logs go before the run, or a text left by the case before could satisfy this one.
        std::remove("Qarn.log");
        std::remove("QarnERROR.log");
        // Read after the case's own files are written, so a status.dat the case has altered is the
        // text that must stay unchanged.
        const std::string statusBefore = dir.Read(std::string(kEuropeDir) + "status.dat");
        EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), c.args), c.code) << ReadLf("QarnERROR.log");
        // A run that ends with code 1 has its log kept under the error name; with the other codes
        // it stays in Qarn.log.
        const std::string log = ReadLf(c.code == 1 ? "QarnERROR.log" : "Qarn.log");
        // A log shorter than the tail would make the unsigned subtraction below wrap to a huge
        // position, and substr would throw. The assertion leaves Check alone, so the remaining
        // cases of the test still run.
        ASSERT_GE(log.size(), c.tail.size()) << log;
        EXPECT_EQ(log.substr(log.size() - c.tail.size()), c.tail) << log;
        EXPECT_EQ(dir.Read(std::string(kEuropeDir) + "status.dat"), statusBefore) << "no campaign file changes";
    }
};

// Nought and twenty words are refused as a command line, while nineteen get through to the turn's
// own count, which reports 20 with the program's name. A debrief needs its sixth word, the output
// file; without it the line is treated as a turn.
TEST_F(QarnProgramTest, CommandLines) {
    std::vector<std::string> nineteen = Words(19);
    // The second word has to be a real campaign folder, since a turn opens status.dat there before
    // it counts its words. With "w2" the run would stop at that file instead.
    nineteen[1] = kEuropeDir;
    std::string entries = "Qarn.exe\n";
    for (const std::string& word : nineteen) entries += word + "\n";
    const Case cases[] = {
        {"no words", {}, {}, 0, "Wrong command line"},
        {"twenty words: the whole line follows", Words(20), {}, 0, "Wrong command line" + Joined(Words(20))},
        {"nineteen words are taken (to the turn's count check)", nineteen, {}, 0,
         "Qarn: Not enough arguments: 20\n" + entries},
        {"a trailing blank makes no word: a new campaign, here without its nation file", {"Ru", "0 "}, {}, 1,
         "Can't open confRu.ini"},
        // The debrief runs read the campaign as far as its roster, which
        // these folders lack (the Pacific one its names first).
        {"a debrief run", {"debrief", kEuropeDir, "1", "20", "2", "out.txt"}, {}, 1,
         "Can't open roster file for reading\n" + std::string(kEuropeDir) + "Squadron.dat\n"},
        {"a first word that begins with debrief in any case", {"DEBRIEFING", kPacificDir, "1", "20", "2", "o.txt"},
         {}, 1, "Can't open location file:\nQarn\\USA.dat\n"},
        {"debrief with five words takes the turn road", {"debrief", kEuropeDir, "1", "20", "2"}, {}, 0,
         "Qarn: Not enough arguments: 6\nQarn.exe\ndebrief\n" + std::string(kEuropeDir) + "\n1\n20\n2\n"},
    };
    for (const Case& c : cases) Check(c);
}

// The road taken is read from the file or check at which each run stops. For a new campaign the
// name on the nation file's sixth line matters: with US, Midway1 leads to the Pacific and
// Normandy1 to Europe. For a turn it is the name in status.dat, where Iwo or Guadal counts
// anywhere in it, so "xIwo2" in a de folder is a Pacific campaign with the wrong nation.
TEST_F(QarnProgramTest, TheatreChoice) {
    const Case cases[] = {
        {"Japanese code, any case", {"ja", "1"}, {}, 1, "Can't open confJA.ini"},
        {"JA", {"JA", "1"}, {}, 1, "Can't open confJA.ini"},
        {"Japan: the first two letters", {"Japan", "1"}, {}, 1, "Can't open confJA.ini"},
        {"RN", {"rn", "0"}, {}, 1, "Can't open confRN.ini"},
        {"Ru without a file: the European new campaign", {"Ru", "0"}, {{"Qarn/confRu.ini", kDelete}}, 1,
         "Can't open confRu.ini"},
        {"De", {"de", "3"}, {}, 1, "Can't open confDe.ini"},
        {"US on Midway: the Pacific new campaign, here without its war database", {"US", "1"}, {}, 0,
         "War DB not found or bad"},
        {"US on Normandy: the European nation file is read", {"us", "1"},
         {{"Qarn/confUS.ini", "a\nb\nc\nd\ne\nNormandy1 P_51D20NA\n"}}, 1,
         "Campaign directory not found in confXX.ini\n"},
        {"GB without its nation file", {"GB", "1"}, {}, 1, "Can't open confGB.ini"},
        {"a nation file without a campaign line", {"RA", "1"}, {}, 1, "Can't parse campaign description:\nBad\n"},
        {"a nation file of five lines", {"US", "1"}, {{"Qarn/confUS.ini", "a\nb\nc\nd\ne\n"}}, 1,
         "Can't parse campaign description:\n(empty line)\n"},
        {"status.dat of the folder names a Pacific campaign", TurnLine("missions/campaign/de/X/"),
         {{"missions/campaign/de/X/status.dat", "0\nxIwo2\n"}}, 1, "Wrong nation\nmissions/campaign/de/X/\n"},
        {"a name merely containing Guadal", TurnLine("missions/campaign/de/X/"),
         {{"missions/campaign/de/X/status.dat", "0\nNotGuadalAtAll\n"}}, 1, "Wrong nation\nmissions/campaign/de/X/\n"},
        {"no status.dat in the folder", TurnLine("nowhere/"), {}, 1, "Qarn: can't open status.datnowhere/status.dat\n"},
    };
    for (const Case& c : cases) Check(c);
}

// Each case breaks one thing, and the message shows which check caught it. Mission numbers run
// from 1 to 1000, so 0 and 1001 are the nearest refused values. "Wrong date: 7" quotes the mission
// number of the command line, not the date 10621. With a date of 0 the campaign counts as ended,
// and the date in the mission's file name is checked instead.
TEST_F(QarnProgramTest, EuropeanTurnRejections) {
    const std::string ok = "0123456789";
    const Case cases[] = {
        {"five words: the event log first, then the count", {"x", kEuropeDir, "1", "0", "0"}, {}, 0,
         std::string("Qarn: Not enough arguments: 6\nQarn.exe\nx\n") + kEuropeDir + "\n1\n0\n0\n"},
        {"two words of no nation", {"Xx", "1"}, {}, 0, "Qarn: Not enough arguments: 3\nQarn.exe\nXx\n1\n"},
        {"no event log", TurnLine(kEuropeDir), {{"events.lst", kDelete}}, 0, "Daemon: Can't open\nevents.lst\n"},
        {"no eventlog= line", TurnLine(kEuropeDir), {{"conf.ini", "MaxFLAK=1\n"}}, 1,
         "Can't find eventlog= line in conf.ini\n"},
        {"mission number 0", TurnLine(kEuropeDir, "0"), {}, 0, "Wrong parameter: 0\n"},
        {"mission number 1001", TurnLine(kEuropeDir, "1001"), {}, 0, "Wrong parameter: 1001\n"},
        {"a folder of no nation", TurnLine("camp/"), {{"camp/status.dat", kEuropeStatus}}, 0, "Wrong nation\ncamp/\n"},
        {"a folder outside the working folder", TurnLine("../missions/campaign/de/"), {}, 0,
         "Refused file name ../missions/campaign/de/: name leaves its folder\n"},
        {"a date before the war", TurnLine(kEuropeDir, "7"),
         {{std::string(kEuropeDir) + "status.dat", Replaced(kEuropeStatus, "10623\n", "10621\n")}}, 0,
         "Wrong date: 7\n"},
        {"a date of 0 and a mission date after the European war", TurnLine(kEuropeDir),
         {{std::string(kEuropeDir) + "status.dat", Replaced(Replaced(kEuropeStatus, "10623\n", "0\n"), "10622.mis", "50509.mis")}},
         0, "date==0, Previous campaign ended.\nWrong mission date: 50509.mis\n"},
        {"a damaged squadron number", TurnLine(kEuropeDir),
         {{std::string(kEuropeDir) + "status.dat", Replaced(kEuropeStatus, "1 0\n", "1 7\n")}}, 1,
         "Wrong squadron number\n1 7\n"},
        {"no conf.dat", TurnLine(kEuropeDir), {{std::string(kEuropeDir) + "conf.dat", kDelete}}, 1, "Can't open conf.dat"},
        {"conf.dat without lang", TurnLine(kEuropeDir),
         {{std::string(kEuropeDir) + "conf.dat", Replaced(kEuropeConf, "lang=English", "idiom=English")}}, 1,
         "Language settings not found in confXX.ini\n"},
    };
    for (const Case& c : cases) Check(c);
}

// A stop keeps its run's log as "QarnERROR.log" and the log of the run
// before as "QarnERROR2.log", in place of an earlier stop's two; the log
// of the run before that stays "Qarn3.log".
TEST_F(QarnProgramTest, AStopKeepsTheLogsOfItsRunAndTheOneBefore) {
    // Without an eventlog= line the run stops with code 1. Each old log has a text of its own, so
    // the checks below can tell which file ended up under which name; "three runs before" is in
    // none of them.
    WriteStandard({{"conf.ini", "MaxFLAK=1\n"}});
    dir.Write("Qarn.log", "the run before\r\n");
    dir.Write("Qarn2.log", "two runs before\r\n");
    dir.Write("Qarn3.log", "three runs before\r\n");
    dir.Write("QarnERROR.log", "an earlier stop\r\n");
    dir.Write("QarnERROR2.log", "the run before the earlier stop\r\n");
    EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), TurnLine(kEuropeDir)), 1);
    // Read without converting line ends, so the "\r\n" of the log is checked too. The whole text
    // is compared, which works because the run's seed is fixed at 5.
    EXPECT_EQ(dir.Read("QarnERROR.log"),
              "= Qarn 3.1.3.4 (17/12/04) =\r\nseed: 5\r\nCan't find eventlog= line in conf.ini\r\n");
    EXPECT_EQ(dir.Read("QarnERROR2.log"), "the run before\r\n");
    EXPECT_EQ(dir.Read("Qarn3.log"), "two runs before\r\n");
    EXPECT_FALSE(dir.Exists("Qarn.log"));
    EXPECT_FALSE(dir.Exists("Qarn2.log"));
}

// The event log's path is the player's setting in the simulator's conf.ini:
// an absolute one is opened and read (the turn goes on to its next check),
// in both theatres; a log missing there is still a rejection.
TEST_F(QarnProgramTest, AnAbsoluteEventLogPath) {
    // Mission number 0 is refused after the event log has been read. Reaching "Wrong parameter: 0"
    // therefore shows that the log at the absolute path was opened.
    dir.Write("logs/events.lst", "[12:00:00] Mission: 10622.mis is Playing\n");
    const std::string absolute = dir.Path() + "/logs/events.lst";  // "C:/..." on Windows
    ASSERT_TRUE(std::filesystem::path(absolute).is_absolute());
    Check({"Europe", TurnLine(kEuropeDir, "0"), {{"conf.ini", "eventlog=" + absolute + "\n"}}, 0,
           "Wrong parameter: 0\n"});
    Check({"Pacific", TurnLine(kPacificDir, "0"), {{"conf.ini", "eventlog=" + absolute + "\n"}}, 1,
           "Wrong parameter: 0\n"});
    // The added "x" names a file that does not exist in a folder that does, so the failure is the
    // log's own and the message must give the full path.
    Check({"missing there", TurnLine(kEuropeDir, "0"), {{"conf.ini", "eventlog=" + absolute + "x\n"}}, 0,
           "Daemon: Can't open\n" + absolute + "x\n"});
}

// The turn reads the whole campaign, then loads the message tables of its
// map, which these folders lack: a folder taken goes as far as that.
TEST_F(QarnProgramTest, EuropeanFoldersInAnyCaseAndSlash) {
    // Written once ahead of the loop: Check renews the standard files but leaves Squadron.dat,
    // without which the turn would stop at the roster.
    WriteSquadron(kEuropeDir);
    for (const char* folder : {"missions/campaign/de/qarn_b_Career/", "MISSIONS\\CAMPAIGN\\DE\\QARN_B_Career\\",
                               "missions\\campaign/De/qarn_b_career/"}) {
        // The three spellings must lead to the same folder even where the file system tells upper
        // from lower case. Check compares status.dat under the folder's real name.
        Check({folder, TurnLine(folder), {}, 1, kNoMessages});
    }
    // Both ends of the accepted range, next to the refused 0 and 1001.
    Check({"mission number 1000", TurnLine(kEuropeDir, "1000"), {}, 1, kNoMessages});
    Check({"mission number 1", TurnLine(kEuropeDir, "1"), {}, 1, kNoMessages});
}

TEST_F(QarnProgramTest, EuropeanTurnReadsTheCampaignInOrder) {
    WriteSquadron(kEuropeDir);
    WriteStandard({});
    const std::string squadron = dir.Read(std::string(kEuropeDir) + "Squadron.dat");
    // The words after the folder differ from one another, so the command line echoed in the log
    // shows each in its place.
    EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"w1", kEuropeDir, "12", "4", "5", "1"}), 1);
    const std::string log = ReadLf("QarnERROR.log");
    // Each step is searched for from just behind the start of the one before, so a text that is
    // present but out of order is not found.
    std::size_t at = 0;
    for (const std::string& step : {
             std::string("= Qarn 3.1.3.4 (17/12/04) =\nseed: 5\n"),
             std::string("===== events.lst =====\n[12:00:00] Mission: 10622.mis is Playing\n"),
             std::string("Career ID: DeB\n"),
             std::string("w1 ") + kEuropeDir + " 12 4 5 1\n",
             std::string("===== ") + kEuropeDir + "status.dat =====\n",
             std::string("===== ") + kEuropeDir + "conf.dat =====\n",
             std::string("Campaign found in confXX.ini: Test JU_87D3\nNext campaign:\nTest2\n--- <EOF> ---\n"),
             std::string("Ardennes\n"),
             // Then the message tables of the map, which this folder lacks.
             std::string(kNoMessages),
         }) {
        const std::size_t found = log.find(step, at);
        // This has to end the test: npos plus 1 is 0, and the search for the next step would start
        // again from the top of the log.
        ASSERT_NE(found, std::string::npos) << step << "\n" << log;
        at = found + 1;
    }
    EXPECT_EQ(dir.Read(std::string(kEuropeDir) + "status.dat"), kEuropeStatus);
    EXPECT_EQ(dir.Read(std::string(kEuropeDir) + "campaign.ini"), kCampaignList);
    EXPECT_EQ(dir.Read(std::string(kEuropeDir) + "Squadron.dat"), squadron);
}

// The Pacific turn ends with code 1 where the European turn ends with 0 for the same refusal, as
// with five words, a missing event log or mission number 1001. The log to look in changes with the
// code.
TEST_F(QarnProgramTest, PacificTurnRejections) {
    const std::string pacificStatus = std::string(kPacificDir) + "status.dat";
    const Case cases[] = {
        {"five words", {"x", kPacificDir, "1", "0", "0"}, {}, 1,
         std::string("Qarn: Not enough arguments: 6\nQarn.exe\nx\n") + kPacificDir + "\n1\n0\n0\n"},
        {"no event log", TurnLine(kPacificDir), {{"events.lst", kDelete}}, 1, "Daemon: Can't open\nevents.lst\n"},
        {"mission number 1001", TurnLine(kPacificDir, "1001"), {}, 1, "Wrong parameter: 1001\n"},
        {"a European folder code", TurnLine("missions/campaign/de/P/"),
         {{"missions/campaign/de/P/status.dat", kPacificStatus}}, 1, "Wrong nation\nmissions/campaign/de/P/\n"},
        {"a date after the war", TurnLine(kPacificDir), {{pacificStatus, Replaced(kPacificStatus, "20604 1", "50815 1")}},
         1, "Wrong date: 50815 1\n"},
        {"nine sorties flown", TurnLine(kPacificDir), {{pacificStatus, Replaced(kPacificStatus, "20604 1", "20604 9")}},
         1, "Wrong number of flown missions: 9\n"},
        {"read up to the message tables", TurnLine(kPacificDir),
         {{"Qarn/USA.dat", "1 1\tBoston\n"}, {"Qarn/Americans.dat", "1\tSmith,John\n"}}, 1,
         "Can't open Message file Qarn\\Zemt_MessageEn.dat\n"},
    };
    // The database, the world and the squadron are needed by the last case, which reads as far as
    // the message tables. They are outside the standard set or unchanged by it, so writing them
    // once serves the whole loop.
    WriteStandard({});
    WriteDb(kMidwayDb, "Midway1");
    WriteWorld("Midway1", "Midway", {{120000, 40000}});
    WritePacificSquadron();
    for (const Case& c : cases) Check(c);
}

// The turn reads the campaign in its order, then the message tables, which
// this folder lacks: it stops there with nothing changed.
TEST_F(QarnProgramTest, PacificTurnReadsTheCampaignInOrder) {
    WriteStandard({});
    WriteWorld("Midway1", "Midway", {{120000, 40000}});
    // The mission was flown in the second database of the status.
    WriteDb(Replaced(kMidwayDb, "25 3", "25 4"), "Midway1");
    // The changed heading makes Second build on Midway1, which the log reports as "Inherits
    // Midway1". Both files must therefore exist.
    WriteDb(Replaced(kMidwayDb, "Midway -> Midway2", "Midway:Midway1"), "Second");
    dir.Write(std::string(kPacificDir) + "status.dat", Replaced(kPacificStatus, "Midway1\n", "Midway1 Second\n"));
    // Comes after WriteStandard, and the status is rewritten after it too, since that call would
    // put the standard status.dat back.
    WritePacificSquadron();
    const std::string status = dir.Read(std::string(kPacificDir) + "status.dat");
    EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), TurnLine(kPacificDir)), 1);
    const std::string log = ReadLf("QarnERROR.log");
    std::size_t at = 0;
    for (const std::string& step : {
             std::string("4\nMidway:Midway1\nInherits Midway1\nReadDB sorties:3\n"),
             std::string("\n2\n5\n"),
             std::string("6\nCan't open Message file Qarn\\Zemt_MessageEn.dat\n"),
         }) {
        const std::size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << log;
        at = found + 1;
    }
    EXPECT_EQ(dir.Read(std::string(kPacificDir) + "status.dat"), status);
}

// A date of 0 in status.dat marks the war as over. The turn then finishes the campaign and returns
// 2, a code of its own beside 0 and 1.
TEST_F(QarnProgramTest, PacificTurnAfterTheWar) {
    WriteStandard({{std::string(kPacificDir) + "status.dat",
                    "0 0\nMidway1\nlast.mis opLast 0 0 1 0 0\nF4F4\nVF-3\n-2 0\n0 350\n0\nSmith,John,Boston,1918\n"},
                   {std::string(kPacificDir) + "campaign.ini", "[list]\n20604-0.mis\nlast.mis\nend.mis\n"}});
    EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), TurnLine(kPacificDir)), 2);
    const std::string log = ReadLf("Qarn.log");
    // The expected ending is 25 characters long, its four line ends included.
    EXPECT_EQ(log.substr(log.size() - 25), "\n\nCampaign Finalized OK\n\n") << log;
    // The end.mis line is gone, which leaves last.mis, the mission named in status.dat, as the
    // last of the list.
    EXPECT_EQ(ReadLf(std::string(kPacificDir) + "campaign.ini"), "[list]\n20604-0.mis\nlast.mis\n");
}

// The Pacific debrief run on the Midway campaign: the after-action report
// in the output file, the campaign's summary, "Debrief OK", and no state
// changed; after the war's end no report at all.
TEST_F(QarnProgramTest, PacificDebriefRun) {
    WriteStandard({});
    WriteDb(kMidwayDb, "Midway1");
    WriteWorld("Midway1", "Midway", {{120000, 40000}});
    WritePacificSquadron();
    // The start time is in hours: 9.5 is 09:30, which agrees with the event log below and with the
    // take-off line expected in the report.
    dir.Write(std::string(kPacificDir) + "20604-0.mis", "[MAIN]\n  MAP Midway/load.ini\n  TIME 9.5\n");
    // The table that the turn tests lack, cut down to three keys. Each line pairs a key with its
    // text, and the words in braces are filled in by the run.
    dir.Write("Qarn/Zemt_MessageEn.dat",
              "<repHeader> <AFTER ACTION REPORT\\n>\n<repTimeTO> <Take-off {TIME_TAKEOFF}\\n>\n"
              "<repOwn> <{=#} {plane}\\n>\n");
    // Replaces the standard event log, which names the European mission; this one must name
    // 20604-0.mis, the mission of the Pacific status.dat.
    dir.Write("events.lst", "[09:30:00] Mission: 20604-0.mis is Playing\n09:31:00 Mission BEGIN\nEND log session\n");
    // Two named pilots of the player's squadron and a Japanese fighter.
    dir.Write(std::string(kPacificDir) + "status.dat", std::string(kPacificStatus) +
                                                           "1 USN_VF_3A000 F4F4 Smith,John\n1 USN_VF_3A001 F4F4 L1,F\n"
                                                           "2 IJN_C_Akagi_FS000 A6M2 None,None\n");
    const std::string status = dir.Read(std::string(kPacificDir) + "status.dat");
    const std::string squadron = dir.Read(std::string(kPacificDir) + "Squadron.dat");
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"debrief", kPacificDir, "1", "20", "2", "report.txt"}), 0)
        << ReadLf("QarnERROR.log");
    const std::string report = ReadLf("report.txt");
    // Starting rfind at position 0 lets it match at the very beginning or not at all, so this
    // checks how the report starts.
    EXPECT_EQ(report.rfind("SOUND samples/sounds/CarrierJAPAN1.wav\nAFTER ACTION REPORT\nTake-off 09:30\n", 0), 0u)
        << report;
    // The count is 2 because two of the three planes added to status.dat are F4F4; the A6M2 is not
    // among them.
    EXPECT_NE(report.find("2 F4F4\n      Smith L1 "), std::string::npos) << "the player's type: his named crew";
    EXPECT_TRUE(dir.Exists(std::string(kPacificDir) + "Summary.txt"));
    const std::string log = ReadLf("Qarn.log");
    EXPECT_EQ(log.substr(log.size() - 13), "\nDebrief OK\n\n");
    EXPECT_EQ(dir.Read(std::string(kPacificDir) + "status.dat"), status);
    EXPECT_EQ(dir.Read(std::string(kPacificDir) + "Squadron.dat"), squadron);
    EXPECT_FALSE(dir.Exists(std::string(kPacificDir) + "Damage.dat"));

    // After the war's end.
    dir.Write(std::string(kPacificDir) + "status.dat",
              "0 0\nMidway1\nlast.mis opLast 0 0 1 0 0\nF4F4\nVF-3\n-2 0\n0 5\n0\nSmith,John,Boston,1918\n");
    // A second file name keeps the first report from being taken for this run's output, and
    // removing it first makes its absence afterwards mean something.
    std::remove("report2.txt");
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"debrief", kPacificDir, "1", "20", "2", "report2.txt"}), 0);
    EXPECT_FALSE(dir.Exists("report2.txt"));
    const std::string ended = ReadLf("Qarn.log");
    // The ending is 20 characters long. Unlike the turn after the war, which returns 2, this
    // debrief returns 0.
    EXPECT_EQ(ended.substr(ended.size() - 20), "\nCampaign Ended OK\n\n");
}

TEST_F(QarnProgramTest, SameSeedSameRun) {
    WriteSquadron(kEuropeDir);
    WriteStandard({});
    std::string logs[2];
    // Here as far as the flown mission's start, which the folder lacks; the
    // campaign turns of the sample installation repeat themselves whole.
    for (std::string& log : logs) {
        EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), TurnLine(kEuropeDir)), 1);
        // Taken before the next run, which puts its own error log in place of this one. Both runs
        // stop without changing the campaign, so they start from the same files, and the logs are
        // compared byte for byte.
        log = dir.Read("QarnERROR.log");
    }
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
