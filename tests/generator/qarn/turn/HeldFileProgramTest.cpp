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

class HeldFileProgramTest : public QarnTest {};

// Each open of a file a turn or a debrief run reads, failed once or at
// every open: the run stops, nothing changed, and says the file cannot be
// read; run again, it ends 0.
TEST_F(HeldFileProgramTest, AFileThereButUnopenedStopsTheTurnAndTheDebriefNothingChanged) {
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
    } cases[] = {
        // The theatre's choice reads status.dat first, the status reader
        // at its fourth open.
        {"status.dat", false, RunKind::kTurn, eu + "status.dat"},
        {"status.dat:4", false, RunKind::kTurn, eu + "status.dat"},
        {"status.dat", false, RunKind::kDebrief, eu + "status.dat"},
        {"status.dat:4", false, RunKind::kDebrief, eu + "status.dat"},
        {"status.dat", true, RunKind::kTurn, pa + "status.dat"},
        {"status.dat:4", true, RunKind::kTurn, pa + "status.dat"},
        {"status.dat", true, RunKind::kDebrief, pa + "status.dat"},
        {"status.dat:4", true, RunKind::kDebrief, pa + "status.dat"},
        // Read by a turn; a European one reads it again for its rewrite.
        {"campaign.ini", false, RunKind::kTurn, eu + "campaign.ini"},
        {"campaign.ini:2", false, RunKind::kTurn, eu + "campaign.ini"},
        {"campaign.ini", true, RunKind::kTurn, pa + "campaign.ini"},
        {"conf.dat", false, RunKind::kTurn, eu + "conf.dat"},
        {"conf.dat", false, RunKind::kDebrief, eu + "conf.dat"},
        {"conf.dat", true, RunKind::kTurn, pa + "conf.dat"},
        {"conf.dat", true, RunKind::kDebrief, pa + "conf.dat"},
        // The mission flown: its time of day.
        {"30705.mis", false, RunKind::kTurn, eu + "30705.mis"},
        {"20604-0.mis", true, RunKind::kTurn, pa + "20604-0.mis"},
        {"20604-0.mis", true, RunKind::kDebrief, pa + "20604-0.mis"},
        {"conf.ini", false, RunKind::kTurn, "conf.ini"},
        {"conf.ini", false, RunKind::kDebrief, "conf.ini"},
        {"conf.ini", true, RunKind::kTurn, "conf.ini"},
        {"conf.ini", true, RunKind::kDebrief, "conf.ini"},
        // The roster's own open, after its copy into the log and its check.
        {"Squadron.dat:3", false, RunKind::kTurn, eu + "Squadron.dat"},
        // Data files: names and places of new pilots, the war database, the
        // map's places and data, the templates, the messages.
        {"Germany.dat", false, RunKind::kTurn, "Qarn\\Germany.dat"},
        {"Germans.dat", false, RunKind::kTurn, "Qarn\\Germans.dat"},
        {"Prokhorovka1.DB", false, RunKind::kDebrief, "Qarn\\Prokhorovka1.DB"},
        {"Prokhorovka.dat", false, RunKind::kTurn, "Qarn\\Places\\Prokhorovka.dat"},
        {"Prokhorovka.dat:2", false, RunKind::kTurn, "Qarn\\Maps\\Prokhorovka.dat"},
        {"Prokhorovka1Red.mis", false, RunKind::kTurn, "Qarn\\Prokhorovka1Red.mis"},
        {"Prokhorovka1Blue.mis", false, RunKind::kTurn, "Qarn\\Prokhorovka1Blue.mis"},
        {"MessageEn.dat", false, RunKind::kDebrief, "Qarn\\MessageEn.dat"},
        {"USA.dat", true, RunKind::kTurn, "Qarn\\USA.dat"},
        {"Americans.dat", true, RunKind::kDebrief, "Qarn\\Americans.dat"},
        {"Midway1.DB", true, RunKind::kTurn, "Qarn\\Midway1.DB"},
        {"Midway.dat", true, RunKind::kTurn, "Qarn\\Maps\\Midway.dat"},
        {"Midway1Red.mis", true, RunKind::kDebrief, "Qarn\\Midway1Red.mis"},
        {"Zemt_MessageEn.dat", true, RunKind::kTurn, "Qarn\\Zemt_MessageEn.dat"},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + (c.pacific ? ", Pacific" : ", Europe") +
                     (c.kind == RunKind::kTurn ? " turn" : " debrief"));
        CopyFolder(dir.Path(), run);
        std::ofstream(fs::path(run) / "eventlog.lst", std::ios::binary) << (c.pacific ? pacificLog : europeLog);
        const std::string folder = c.pacific ? kPacific : kEurope;
        const std::string rank = c.pacific ? "1" : "2";
        const std::vector<std::string> args =
            c.kind == RunKind::kTurn ? std::vector<std::string>{"x", folder, c.pacific ? "1" : "2", "0", "0", rank}
                                : std::vector<std::string>{"debrief", folder, "0", "250", rank, "debrief.txt"};
        ExpectStopOnUnreadFile(run, args, c.hook, c.named);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, args), 0) << ReadLf("QarnERROR.log");
    }
}

// The new campaign's nation file: the theatre's choice of a code that may
// be of either ("US"), the nation file's own reading, and its copy into the
// career's conf.dat.
TEST_F(HeldFileProgramTest, ANationFileThereButUnopenedStopsTheNewCampaignNothingChanged) {
    CopySampleInstallation(dir.Path());
    dir.Write("Qarn/confUS.ini", dir.Read("Qarn/confDe.ini"));
    const struct {
        const char* code;
        const char* hook;
        const char* named;
    } cases[] = {
        {"De", "confDe.ini", "Qarn\\confDe.ini"},
        {"De", "confDe.ini:2", "Qarn\\confDe.ini"},
        {"UN", "confUN.ini", "Qarn\\confUN.ini"},
        {"UN", "confUN.ini:2", "Qarn\\confUN.ini"},
        {"US", "confUS.ini", "Qarn\\confUS.ini"},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ", " + c.hook);
        CopyFolder(dir.Path(), run);
        ExpectStopOnUnreadFile(run, {c.code, "1"}, c.hook, c.named);
    }
}

}  // namespace heldfile
