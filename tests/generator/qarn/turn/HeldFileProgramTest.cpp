// A file a run reads that is there but cannot be opened now (on Windows a
// virus scanner or a backup tool holding it, one failed open) is no missing
// file: the run stops with "Can't read <file>: nothing changed" and the code
// of a failure, where a missing file gives its own message, which sends the
// player to a backup. Nothing is changed, and the same step run again, the
// file let go, ends as it would have. The career's files, the settings, the
// mission the turn or debriefing awaits and the data files, in both
// theatres and both runs of a career, and the new campaign's nation file.
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace heldfile {

const char kEurope[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
const char kPacific[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";

enum class RunKind { kTurn, kDebrief };

std::string PathOf(const std::string& folder) {
    std::string path = folder;
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
}

// The log of the mission a career's status.dat names last: the player's
// aircraft lands and the session ends.
std::string LandingLog(const std::string& installation, const std::string& folder, const std::string& player) {
    std::ifstream in(fs::path(installation) / (PathOf(folder) + "status.dat"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::istringstream lines(Lf(bytes.str()));
    std::string line, mission, aircraft;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (n == 3) mission = line.substr(0, line.find(' '));
        if (n >= 10 && line.size() > player.size() && line.compare(line.size() - player.size(), player.size(), player) == 0) {
            aircraft = line.substr(2, line.find(' ', 2) - 2);
        }
    }
    EXPECT_FALSE(aircraft.empty()) << bytes.str();
    return "[08:30:00] Mission: " + PathOf(folder) + mission + " is Playing\n08:31:00 Mission BEGIN\n09:40:00 " +
           aircraft + " landed at 80000.00 120000.00\n09:41:00 Mission END\n09:41:01 END log session\n";
}

// Which rows of a table a test runs. The Windows build's own part of a
// stop is its look whether the file is there (and the error logs it keeps):
// the rows marked 'windows' try it on a file of each kind of folder (the
// working folder, a career's, the data folder and a folder in it) and run on
// both systems; the others (the same reader on another file) are left to
// the Linux build under Wine (.ci/wine-tests.sh).
enum class Rows { kWindowsToo, kOthers };

bool Runs(Rows rows, bool windows) { return windows == (rows == Rows::kWindowsToo); }

class HeldFileProgramTest : public QarnTest {
protected:
    // Each open of a file a turn or a debrief run reads, failed once or at
    // every open: the run stops, nothing changed, and says the file cannot
    // be read; run again, it ends as the same step undisturbed.
    void StopsTheTurnAndTheDebrief(Rows rows);
    // The new campaign's nation file: the theatre's choice of a code that
    // may be of either ("US"), the nation file's own reading, and its copy
    // into the career's conf.dat.
    void StopsTheNewCampaign(Rows rows);
};

void HeldFileProgramTest::StopsTheTurnAndTheDebrief(Rows rows) {
    CopySampleInstallation(dir.Path());
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"De", "2"}), 0) << ReadLf("QarnERROR.log");
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    const std::string europeLog = LandingLog(dir.Path(), kEurope, " Schmidt,Hans");
    const std::string pacificLog = LandingLog(dir.Path(), kPacific, " Smith,John");
    const std::string eu = kEurope;
    const std::string pa = kPacific;
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL: the opens it fails
        bool pacific;
        RunKind kind;
        std::string named;  // as the stop names the file
        bool windows;
    } cases[] = {
        // The theatre's choice reads status.dat first, the status reader
        // at its fourth open.
        {"status.dat", false, RunKind::kTurn, eu + "status.dat", true},
        {"status.dat:4", false, RunKind::kTurn, eu + "status.dat", false},
        {"status.dat", false, RunKind::kDebrief, eu + "status.dat", false},
        {"status.dat:4", false, RunKind::kDebrief, eu + "status.dat", false},
        {"status.dat", true, RunKind::kTurn, pa + "status.dat", false},
        {"status.dat:4", true, RunKind::kTurn, pa + "status.dat", false},
        {"status.dat", true, RunKind::kDebrief, pa + "status.dat", false},
        {"status.dat:4", true, RunKind::kDebrief, pa + "status.dat", false},
        // Read by a turn; a European one reads it again for its rewrite.
        {"campaign.ini", false, RunKind::kTurn, eu + "campaign.ini", false},
        {"campaign.ini:2", false, RunKind::kTurn, eu + "campaign.ini", false},
        {"campaign.ini", true, RunKind::kTurn, pa + "campaign.ini", false},
        {"conf.dat", false, RunKind::kTurn, eu + "conf.dat", false},
        {"conf.dat", false, RunKind::kDebrief, eu + "conf.dat", false},
        {"conf.dat", true, RunKind::kTurn, pa + "conf.dat", false},
        {"conf.dat", true, RunKind::kDebrief, pa + "conf.dat", false},
        // The mission flown: its time of day.
        {"30705.mis", false, RunKind::kTurn, eu + "30705.mis", false},
        {"20604-0.mis", true, RunKind::kTurn, pa + "20604-0.mis", false},
        {"20604-0.mis", true, RunKind::kDebrief, pa + "20604-0.mis", false},
        {"conf.ini", false, RunKind::kTurn, "conf.ini", false},
        {"conf.ini", false, RunKind::kDebrief, "conf.ini", true},
        {"conf.ini", true, RunKind::kTurn, "conf.ini", false},
        {"conf.ini", true, RunKind::kDebrief, "conf.ini", false},
        // The roster's own open, after its copy into the log and its check.
        {"Squadron.dat:3", false, RunKind::kTurn, eu + "Squadron.dat", false},
        // Data files: names and places of new pilots, the war database, the
        // map's places and data, the templates, the messages.
        {"Germany.dat", false, RunKind::kTurn, "Qarn\\Germany.dat", true},
        {"Germans.dat", false, RunKind::kTurn, "Qarn\\Germans.dat", false},
        {"Prokhorovka1.DB", false, RunKind::kDebrief, "Qarn\\Prokhorovka1.DB", false},
        {"Prokhorovka.dat", false, RunKind::kTurn, "Qarn\\Places\\Prokhorovka.dat", true},
        {"Prokhorovka.dat:2", false, RunKind::kTurn, "Qarn\\Maps\\Prokhorovka.dat", false},
        {"Prokhorovka1Red.mis", false, RunKind::kTurn, "Qarn\\Prokhorovka1Red.mis", false},
        {"Prokhorovka1Blue.mis", false, RunKind::kTurn, "Qarn\\Prokhorovka1Blue.mis", false},
        {"MessageEn.dat", false, RunKind::kDebrief, "Qarn\\MessageEn.dat", false},
        {"USA.dat", true, RunKind::kTurn, "Qarn\\USA.dat", false},
        {"Americans.dat", true, RunKind::kDebrief, "Qarn\\Americans.dat", false},
        {"Midway1.DB", true, RunKind::kTurn, "Qarn\\Midway1.DB", false},
        {"Midway.dat", true, RunKind::kTurn, "Qarn\\Maps\\Midway.dat", false},
        {"Midway1Red.mis", true, RunKind::kDebrief, "Qarn\\Midway1Red.mis", false},
        {"Zemt_MessageEn.dat", true, RunKind::kTurn, "Qarn\\Zemt_MessageEn.dat", false},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    // The files each step leaves undisturbed, made once a step.
    std::map<std::vector<std::string>, std::map<std::string, std::string>> undisturbed;
    for (const auto& c : cases) {
        if (!Runs(rows, c.windows)) continue;
        SCOPED_TRACE(std::string(c.hook) + (c.pacific ? ", Pacific" : ", Europe") +
                     (c.kind == RunKind::kTurn ? " turn" : " debrief"));
        const std::string folder = c.pacific ? kPacific : kEurope;
        const std::string rank = c.pacific ? "1" : "2";
        const std::vector<std::string> args =
            c.kind == RunKind::kTurn ? std::vector<std::string>{"x", folder, c.pacific ? "1" : "2", "0", "0", rank}
                                : std::vector<std::string>{"debrief", folder, "0", "250", rank, "debrief.txt"};
        const auto start = [&] {
            CopyFolder(dir.Path(), run);
            std::ofstream(fs::path(run) / "eventlog.lst", std::ios::binary) << (c.pacific ? pacificLog : europeLog);
        };
        if (undisturbed.count(args) == 0) {
            start();
            ASSERT_EQ(RunProgram(QARN_PROGRAM, run, args), 0) << ReadLf("QarnERROR.log");
            undisturbed[args] = FolderFiles(run);
        }
        start();
        ExpectStopOnUnreadFile(run, args, c.hook, c.named);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, args), 0) << ReadLf("QarnERROR.log");
        EXPECT_EQ(FolderDifference(undisturbed[args], FolderFiles(run)), "");
    }
}

void HeldFileProgramTest::StopsTheNewCampaign(Rows rows) {
    CopySampleInstallation(dir.Path());
    dir.Write("Qarn/confUS.ini", dir.Read("Qarn/confDe.ini"));
    const struct {
        const char* code;
        const char* hook;
        const char* named;
        bool windows;
    } cases[] = {
        {"De", "confDe.ini", "Qarn\\confDe.ini", false},
        {"De", "confDe.ini:2", "Qarn\\confDe.ini", true},
        {"UN", "confUN.ini", "Qarn\\confUN.ini", false},
        {"UN", "confUN.ini:2", "Qarn\\confUN.ini", false},
        {"US", "confUS.ini", "Qarn\\confUS.ini", true},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const auto& c : cases) {
        if (!Runs(rows, c.windows)) continue;
        SCOPED_TRACE(std::string(c.code) + ", " + c.hook);
        CopyFolder(dir.Path(), run);
        ExpectStopOnUnreadFile(run, {c.code, "1"}, c.hook, c.named);
    }
}

TEST_F(HeldFileProgramTest, AFileThereButUnopenedStopsTheTurnAndTheDebriefNothingChanged) {
    StopsTheTurnAndTheDebrief(Rows::kWindowsToo);
}

TEST_F(HeldFileProgramTest, EveryOtherFileATurnOrADebriefReadsThereButUnopenedStopsItNothingChanged) {
    StopsTheTurnAndTheDebrief(Rows::kOthers);
}

TEST_F(HeldFileProgramTest, ANationFileThereButUnopenedStopsTheNewCampaignNothingChanged) {
    StopsTheNewCampaign(Rows::kWindowsToo);
}

TEST_F(HeldFileProgramTest, EveryOtherOpenOfANationFileThereButUnopenedStopsTheNewCampaign) {
    StopsTheNewCampaign(Rows::kOthers);
}

}  // namespace heldfile
