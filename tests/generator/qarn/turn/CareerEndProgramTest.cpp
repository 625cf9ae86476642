// A career's last turn (the European last mission of the last campaign, the
// Pacific war's end) writes lines that no later turn would put in: the
// flown mission's logbook lines and, in the Pacific, the career's line in
// the hall of fame. A write, flush or rename of either that fails (a full
// disk, an I/O error: the commit's test hook) fails the turn with exit code
// 1: before the commit point nothing changed; past it the turn's retry
// finishes it. Run again, the turn ends as undisturbed, the logbook and the
// hall of fame as after an undisturbed turn. A file that cannot be written
// at all (read-only: the writers' test hook, as tests run as root) is left
// out, said in the log, and the career ends. The debriefing of that last
// mission run after its turn still writes the mission's debriefing.
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/TextEnds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string BytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(Lf(text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What fails of a file: its new version (written and flushed before the
// commit point), the temporary that puts it in place, or that temporary's
// rename over it (both past the commit point).
enum class Step { kVersion, kTemporary, kRename };

const char* StepName(Step step) {
    switch (step) {
    case Step::kVersion: return "its new version written";
    case Step::kTemporary: return "its temporary written";
    case Step::kRename: return "its rename";
    }
    return "";
}

const char kEuropeFolder[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
const char kEuropePath[] = "Missions/campaign/de/qarn_b_Sample/";
const char kPacificFolder[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";
const char kPacificPath[] = "Missions/campaign/UN/qarn_n_Sample/";

// The German last mission's turn, and its debriefing.
std::vector<std::string> EuropeTurn() { return {"x", kEuropeFolder, "2", "0", "0", "2"}; }
std::vector<std::string> EuropeDebrief() { return {"debrief", kEuropeFolder, "0", "100", "2", "debrief.txt"}; }

class CareerEndProgramTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        CopySampleInstallation(dir.Path());
    }

    // The steps of the commit of 'args' on a fresh copy of 'start' that fail
    // one of 'files' (as the run names them), each run with the commit's
    // test hook at that step and checked, then run again. The table of what
    // failed, by file.
    std::map<std::string, std::set<Step>> FailEachStep(const std::vector<std::string>& args,
                                                       const std::vector<std::string>& files) {
        testhost::TempDir work;
        const std::string reference = work / "reference";
        CopyFolder(dir.Path(), reference);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, reference, args), 0);
        const auto undisturbed = FolderFiles(reference);
        const auto before = FolderFiles(dir.Path());
        std::map<std::string, std::set<Step>> failed;
        const std::string run = work / "run";
        std::string lastFailed;  // past the commit point: the file the step before failed
        for (int k = 1; k < 200; ++k) {
            CopyFolder(dir.Path(), run);
            const int code = RunProgramWith(QARN_PROGRAM, run, args, {"UX7_TEST_COMMIT_FAIL=" + std::to_string(k)});
            if (code == 0 && FolderFiles(run) == undisturbed) break;
            const std::string error = Lf(BytesOf(fs::path(run) / "QarnERROR.log"));
            std::string named;
            bool committed = false;
            for (const std::string& file : files) {
                if (EndsWith(error, "Can't write " + file + "\n")) named = file;
                if (EndsWith(error, "Can't write " + file + ": committed, finished at the next start\n")) {
                    named = file;
                    committed = true;
                }
            }
            const std::string previous = lastFailed;
            lastFailed = committed ? named : std::string();
            if (named.empty()) continue;
            const Step step = !committed ? Step::kVersion : previous == named ? Step::kRename : Step::kTemporary;
            SCOPED_TRACE(named + ", " + StepName(step) + " (UX7_TEST_COMMIT_FAIL=" + std::to_string(k) + ")");
            failed[named].insert(step);
            EXPECT_EQ(code, 1);
            if (step == Step::kVersion) {
                EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "") << "nothing changed";
            }
            EXPECT_EQ(RunProgram(QARN_PROGRAM, run, args), 0) << BytesOf(fs::path(run) / "QarnERROR.log");
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
        }
        return failed;
    }

    // The run of 'args' with the file of that name not writable at all: it
    // ends as undisturbed (its log says 'end'), the file left out and said
    // ("<what> left out"), every other file as undisturbed.
    void ExpectLeftOut(const std::vector<std::string>& args, const std::string& name, const std::string& path,
                       const std::string& what, const std::string& end) {
        SCOPED_TRACE(name);
        testhost::TempDir work;
        const std::string reference = work / "reference";
        CopyFolder(dir.Path(), reference);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, args), 0);
        const auto undisturbed = FolderFiles(reference);
        const auto before = FolderFiles(dir.Path());
        ASSERT_NE(undisturbed.at(path), before.count(path) ? before.at(path) : std::string()) << "the turn writes it";
        const std::string run = work / "run";
        CopyFolder(dir.Path(), run);
        ASSERT_EQ(RunProgramWith(QARN_PROGRAM, run, args, {"UX7_TEST_WRITE_DENIED=" + name}), 0)
            << BytesOf(fs::path(run) / "QarnERROR.log");
        const std::string log = Lf(BytesOf(fs::path(run) / "Qarn.log"));
        std::string named = path;
        for (char& c : named) c = c == '/' ? '\\' : c;
        EXPECT_NE(log.find("Can't write " + named + "\n" + what + " left out\n"), std::string::npos) << log;
        EXPECT_NE(log.find(end), std::string::npos) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
        std::set<std::string> leftOut;
        const auto expected = WithFilesLeftOut(undisturbed, before, log, {{path, what}}, leftOut);
        EXPECT_EQ(leftOut.size(), 1u);
        EXPECT_EQ(FolderDifference(expected, FolderFiles(run)), "");
    }

    // The debriefing of the last mission in 'dir' (the fixture's folder,
    // before its turn) names each of 'lines'; run again after the turn
    // ('stopped' past its commit point: its start finishes the turn, then
    // a later one finds the turn's record; 'ended'), it writes the same
    // bytes.
    void ExpectTheSameDebriefingAfterTheTurn(const std::vector<std::string>& lines, const std::string& stopped,
                                             const std::string& ended) {
        const std::vector<std::string> turn = EuropeTurn();
        const std::vector<std::string> debrief = EuropeDebrief();
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), debrief), 0);
        const std::string undisturbed = Lf(BytesOf(fs::path(dir.Path()) / "debrief.txt"));
        fs::remove(fs::path(dir.Path()) / "debrief.txt");
        for (const std::string& line : lines) ASSERT_NE(undisturbed.find(line), std::string::npos) << undisturbed;

        ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), stopped, turn), 0);
        CopyFolder(dir.Path(), ended);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, ended, turn), 0);
        const std::pair<const char*, std::string> after[] = {{"its start finishes the turn", stopped},
                                                             {"it finds the turn's record", stopped},
                                                             {"the turn ended", ended}};
        for (const auto& [why, folder] : after) {
            SCOPED_TRACE(why);
            ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, debrief), 0) << BytesOf(fs::path(folder) / "QarnERROR.log");
            EXPECT_EQ(Lf(BytesOf(fs::path(folder) / "debrief.txt")), undisturbed);
            fs::remove(fs::path(folder) / "debrief.txt");
        }
    }
};

// The sample's German career whose first turn is its last: no next
// campaign in conf.dat, and the player wounded in the first mission.
void ToTheEuropeanLastMission(const testhost::TempDir& dir) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"De", "2"}), 0);
    std::string conf = dir.Read(std::string(kEuropePath) + "conf.dat");
    conf.erase(conf.find("Prokhorovka2"));
    dir.Write(std::string(kEuropePath) + "conf.dat", conf);
    dir.Write("eventlog.lst",
              "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
              "13:30:00 Mission BEGIN\n"
              "13:41:12 5GvIAP000 shot down by III_JG5_2001\n"
              "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n"
              "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n"
              "14:11:00 Mission END\n"
              "14:11:01 END log session\n");
}

// The same last mission with three of the player's mates lost: Weber
// killed, Schwarz baled out over the enemy's side, Lange wounded.
void WithMatesLost(const testhost::TempDir& dir) {
    dir.Write("eventlog.lst",
              "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
              "13:30:00 Mission BEGIN\n"
              "13:41:12 5GvIAP000 shot down by III_JG5_2001\n"
              "13:45:00 III_JG5_2002(0) was killed at 80000.00 70000.00\n"
              "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n"
              "13:48:00 III_JG5_2003(0) was wounded at 80000.00 70000.00\n"
              "13:49:00 III_JG5_2000 bailed out at 120000.00 120000.00\n"
              "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n"
              "14:11:00 Mission END\n"
              "14:11:01 END log session\n");
}

// The same last mission with Weber one victory short of his promotion
// (52 victories, 42 sorties) while the squadron has no place of his next
// rank (three majors): he scores it, and the turn transfers him.
void WithAMateTransferred(const testhost::TempDir& dir) {
    const std::string squadron = std::string(kEuropePath) + "Squadron.dat";
    std::string text = dir.Read(squadron);
    const std::size_t at = text.find("KILLS: 11", text.find("LAST NAME: Weber"));
    ASSERT_NE(at, std::string::npos);
    dir.Write(squadron, text.replace(at, 9, "KILLS: 52"));
    dir.Write("eventlog.lst",
              "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
              "13:30:00 Mission BEGIN\n"
              "13:41:12 5GvIAP000 shot down by III_JG5_2001\n"
              "13:42:12 5GvIAP001 shot down by III_JG5_2002\n"
              "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n"
              "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n"
              "14:11:00 Mission END\n"
              "14:11:01 END log session\n");
}

// The sample's US Navy career flown to its war's end: the new campaign and
// three sorties; the log of the fourth written.
void ToThePacificWarsEnd(const testhost::TempDir& dir) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0);
    for (int number = 1; number <= 4; ++number) {
        const std::vector<std::string> status = Lines(dir.Read(std::string(kPacificPath) + "status.dat"));
        ASSERT_GE(status.size(), 10u);
        const std::string mission = status[2].substr(0, status[2].find(' '));
        std::string player;
        for (std::size_t i = 9; i < status.size(); ++i) {
            if (status[i].find(" Smith,John") != std::string::npos) player = status[i].substr(2, status[i].find(' ', 2) - 2);
        }
        dir.Write("eventlog.lst", "[08:30:00] Mission: " + std::string(kPacificPath) + mission + " is Playing\n" +
                                      "08:31:00 Mission BEGIN\n09:40:00 " + player +
                                      " landed at 80000.00 120000.00\n09:41:00 Mission END\n"
                                      "09:41:01 END log session\n");
        if (number < 4) {
            ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"x", kPacificFolder, std::to_string(number), "0", "0", "1"}),
                      0);
        }
    }
    dir.Write("Qarn/HallOfFame.txt", "1500 Jones, a career of another campaign\r\n");
}

TEST_F(CareerEndProgramTest, TheLastMissionsLogbookThatCannotBeWrittenFailsTheTurn) {
    ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(dir));
    const std::string logbook = std::string(kEuropeFolder) + "logbook.dat";
    const auto failed = FailEachStep({"x", kEuropeFolder, "2", "0", "0", "2"}, {logbook});
    const std::set<Step> all = {Step::kVersion, Step::kTemporary, Step::kRename};
    EXPECT_EQ(failed.count(logbook) ? failed.at(logbook) : std::set<Step>(), all);
}

TEST_F(CareerEndProgramTest, TheWarsEndsLogbookAndHallOfFameThatCannotBeWrittenFailTheTurn) {
    ASSERT_NO_FATAL_FAILURE(ToThePacificWarsEnd(dir));
    const std::string logbook = std::string(kPacificFolder) + "logbook.dat";
    const std::string hall = "Qarn\\HallOfFame.txt";
    const auto failed = FailEachStep({"x", kPacificFolder, "4", "0", "0", "1"}, {logbook, hall});
    const std::set<Step> all = {Step::kVersion, Step::kTemporary, Step::kRename};
    EXPECT_EQ(failed.count(logbook) ? failed.at(logbook) : std::set<Step>(), all);
    EXPECT_EQ(failed.count(hall) ? failed.at(hall) : std::set<Step>(), all);
}

TEST_F(CareerEndProgramTest, ALogbookOrHallOfFameThatCannotBeWrittenAtAllIsLeftOutAndTheCareerEnds) {
    ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(dir));
    ExpectLeftOut({"x", kEuropeFolder, "2", "0", "0", "2"}, "logbook.dat", std::string(kEuropePath) + "logbook.dat",
                  "Logbook", "It was the last mission\n");

    testhost::TempDir pacific;
    CopySampleInstallation(pacific.Path());
    ASSERT_NO_FATAL_FAILURE(ToThePacificWarsEnd(pacific));
    CopyFolder(pacific.Path(), dir.Path());
    const std::vector<std::string> warsEnd = {"x", kPacificFolder, "4", "0", "0", "1"};
    ExpectLeftOut(warsEnd, "logbook.dat", std::string(kPacificPath) + "logbook.dat", "Logbook",
                  "\nLast Mission OK\n\n");
    ExpectLeftOut(warsEnd, "HallOfFame.txt", "Qarn/HallOfFame.txt", "Hall of fame", "\nLast Mission OK\n\n");
}

// The last mission's debriefing run after its turn is done (the turn stopped
// past its commit point, as a power cut there, its journal finished by the
// debriefing's start or its record found by a later one; or the turn ended):
// that turn took the lost mates off the roster, and each is named from his
// archive record with his fate from the event log, as the debriefing before
// the turn names him. A pilot the debriefing names who is neither on the
// roster nor in the archive still stops it.
TEST_F(CareerEndProgramTest, TheLastMissionsDebriefingAfterItsTurnNamesTheMatesItLost) {
    ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(dir));
    WithMatesLost(dir);
    testhost::TempDir work;
    const std::string stopped = work / "stopped";
    const std::string ended = work / "ended";
    ASSERT_NO_FATAL_FAILURE(ExpectTheSameDebriefingAfterTheTurn(
        {"Hptm. Weber killed in action\n", "Obstlt. Schwarz missing\n", "Lt. Lange wounded\n"}, stopped, ended));
    for (const std::string& folder : {stopped, ended}) {
        const std::string squadron = BytesOf(fs::path(folder) / kEuropePath / "Squadron.dat");
        EXPECT_EQ(squadron.find("LAST NAME: Weber"), std::string::npos) << "the turn took him off the roster";
    }
    EXPECT_EQ(BytesOf(fs::path(ended) / kEuropePath / "commit.journal"), "") << "a turn that ended leaves no record";

    // Lange's crew line names a stranger: before the turn, and after it.
    for (const std::string& folder : {dir.Path(), stopped, ended}) {
        SCOPED_TRACE(folder);
        const fs::path status = fs::path(folder) / kEuropePath / "status.dat";
        std::string text = BytesOf(status);
        const std::size_t at = text.find("Lange,Josef");
        ASSERT_NE(at, std::string::npos);
        std::ofstream(status, std::ios::binary) << text.replace(at, 11, "Nemo,Karl");
        EXPECT_EQ(RunProgram(QARN_PROGRAM, folder, EuropeDebrief()), 1);
        EXPECT_TRUE(EndsWith(Lf(BytesOf(fs::path(folder) / "QarnERROR.log")), "Pilot Nemo,Karl not found\n"));
        EXPECT_FALSE(fs::exists(fs::path(folder) / "debrief.txt"));
    }
}

// A mate the last turn transferred (due for a promotion with no place free)
// is archived too: the debriefing after that turn names him as before it.
TEST_F(CareerEndProgramTest, TheLastMissionsDebriefingAfterItsTurnNamesTheMateItTransferred) {
    ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(dir));
    ASSERT_NO_FATAL_FAILURE(WithAMateTransferred(dir));
    testhost::TempDir work;
    const std::string stopped = work / "stopped";
    const std::string ended = work / "ended";
    ASSERT_NO_FATAL_FAILURE(ExpectTheSameDebriefingAfterTheTurn({"Hptm. Weber: 1 victory\n"}, stopped, ended));
    const std::string squadron = BytesOf(fs::path(ended) / kEuropePath / "Squadron.dat");
    EXPECT_EQ(squadron.find("LAST NAME: Weber"), std::string::npos) << "the turn transferred him";
    const std::string archive = Lf(BytesOf(fs::path(ended) / kEuropePath / "Archive.dat"));
    EXPECT_NE(archive.find("LAST NAME: Weber\n"), std::string::npos) << archive;
    EXPECT_NE(archive.find(" Transferred\n-"), std::string::npos) << archive;
}

// The record of the pilot of 'names' in a squadron file that holds no
// history yet, as the archive would hold another pilot of those names: of
// the rank and year of birth given, his one event line 'event'.
std::string RecordOf(const std::string& squadron, const std::string& names, const std::string& rank,
                     const std::string& born, const std::string& event) {
    const std::size_t from = squadron.find(names);
    if (from == std::string::npos) return "";
    const std::size_t end = squadron.find("-----", from);
    std::string record = squadron.substr(from, end - from) + "EVENT: " + event + "\r\n" +
                         squadron.substr(end, squadron.find('\n', end) + 1 - end);
    const std::size_t rankAt = record.find("RANK: ");
    record.replace(rankAt, record.find('\r', rankAt) - rankAt, "RANK: " + rank);
    const std::size_t bornAt = record.find("DATE OF BIRTH: ");
    record.replace(bornAt, record.find('\r', bornAt) - bornAt, "DATE OF BIRTH: " + born);
    return record;
}

const char kWeber[] = "FIRST NAME: Paul\r\nLAST NAME: Weber\r\n";
const char kSchwarz[] = "FIRST NAME: Gerhard\r\nLAST NAME: Schwarz\r\n";

// The same last mission with Weber killed and Schwarz scoring a victory.
// Pilots of their names left before: the archive holds a lieutenant Paul
// Weber and a first lieutenant Gerhard Schwarz, both killed.
void WithWeberKilled(const testhost::TempDir& dir) {
    const std::string squadron = dir.Read(std::string(kEuropePath) + "Squadron.dat");
    const std::string weber = RecordOf(squadron, kWeber, "1", "1918", "1 July 1943 Killed in action near Belgorod");
    const std::string schwarz = RecordOf(squadron, kSchwarz, "2", "1917", "3 July 1943 Killed in action near Ivnya");
    ASSERT_NE(weber, "");
    ASSERT_NE(schwarz, "");
    dir.Write(std::string(kEuropePath) + "Archive.dat", weber + schwarz);
    dir.Write("eventlog.lst",
              "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
              "13:30:00 Mission BEGIN\n"
              "13:41:12 5GvIAP000 shot down by III_JG5_2001\n"
              "13:42:12 5GvIAP001 shot down by III_JG5_2000\n"
              "13:45:00 III_JG5_2002(0) was killed at 80000.00 70000.00\n"
              "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n"
              "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n"
              "14:11:00 Mission END\n"
              "14:11:01 END log session\n");
}

// A new pilot: the names file keeps only the squadron's names, so the one
// free is that of the pilot who left.
void WithANamesakeReplacement(const testhost::TempDir& dir) {
    const std::string squadron = dir.Read(std::string(kEuropePath) + "Squadron.dat");
    std::string names;
    for (const std::string& line : Lines(dir.Read("Qarn/Germans.dat"))) {
        const std::size_t comma = line.find(',');
        const std::size_t tab = line.find('\t');
        ASSERT_NE(comma, std::string::npos);
        ASSERT_NE(tab, std::string::npos);
        const std::string pilot = "FIRST NAME: " + line.substr(comma + 1) + "\r\nLAST NAME: " +
                                  line.substr(tab + 1, comma - tab - 1) + "\r\n";
        if (squadron.find(pilot) != std::string::npos) names += line + "\n";
    }
    ASSERT_NE(names.find("\tWeber,Paul\n"), std::string::npos) << names;
    dir.Write("Qarn/Germans.dat", names);
}

// A pilot back from hospital: the archive holds a third Paul Weber, a
// lieutenant wounded before, whom the name of the one present kept there.
void WithANamesakeInHospital(const testhost::TempDir& dir) {
    const std::string squadron = dir.Read(std::string(kEuropePath) + "Squadron.dat");
    const std::string weber = RecordOf(squadron, kWeber, "1", "1921", "2 July 1943 Wounded   and in hospital");
    ASSERT_NE(weber, "");
    dir.Write(std::string(kEuropePath) + "Archive.dat", dir.Read(std::string(kEuropePath) + "Archive.dat") + weber);
}

// The last turn fills the place of a mate it took off with a pilot of his
// names: the debriefing after it names the mate as he flew, from his
// archive record, as the debriefing before it does; not the namesake's row.
TEST_F(CareerEndProgramTest, TheLastMissionsDebriefingAfterItsTurnNamesTheMateNotHisNamesake) {
    const struct {
        const char* name;
        void (*prepare)(const testhost::TempDir&);
        const char* namesakeRank;  // the rank line of the Weber in the squadron after the turn
    } cases[] = {
        {"a new pilot of his names", WithANamesakeReplacement, "RANK: 0"},
        {"a pilot of his names back from hospital", WithANamesakeInHospital, "RANK: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::TempDir start;
        CopySampleInstallation(start.Path());
        ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(start));
        ASSERT_NO_FATAL_FAILURE(WithWeberKilled(start));
        ASSERT_NO_FATAL_FAILURE(c.prepare(start));
        CopyFolder(start.Path(), dir.Path());
        testhost::TempDir work;
        const std::string stopped = work / "stopped";
        const std::string ended = work / "ended";
        // Schwarz flew and stayed: his row, not the archive's Schwarz.
        ASSERT_NO_FATAL_FAILURE(ExpectTheSameDebriefingAfterTheTurn(
            {"Obstlt. Schwarz: 1 victory\n", "Hptm. Weber killed in action\n"}, stopped, ended));
        const std::string squadron = Lf(BytesOf(fs::path(ended) / kEuropePath / "Squadron.dat"));
        const std::size_t weber = squadron.find(Lf(kWeber));
        ASSERT_NE(weber, std::string::npos) << "the turn put a namesake in: " << squadron;
        EXPECT_EQ(squadron.find("RANK: ", weber), squadron.find(std::string(c.namesakeRank) + "\n", weber));
    }
}

// The same last mission with Schwarz scoring a victory, then 'lines' (his
// fate, the player's landing and the mission's end, in the log's order);
// the archive holds an earlier first lieutenant Gerhard Schwarz, killed.
void WithTheFateOfSchwarz(const testhost::TempDir& dir, const std::string& lines) {
    const std::string squadron = dir.Read(std::string(kEuropePath) + "Squadron.dat");
    const std::string schwarz = RecordOf(squadron, kSchwarz, "2", "1917", "3 July 1943 Killed in action near Ivnya");
    ASSERT_NE(schwarz, "");
    dir.Write(std::string(kEuropePath) + "Archive.dat", schwarz);
    dir.Write("eventlog.lst",
              "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
              "13:30:00 Mission BEGIN\n"
              "13:42:12 5GvIAP001 shot down by III_JG5_2000\n"
              "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n" +
                  lines + "14:11:01 END log session\n");
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Whom the last turn took off is what the turn read in the event log, where
// the debriefing reads it otherwise: the turn takes the place where a pilot
// came down from his capture, wound, death and landing lines too, and stops
// at the mission's end. The debriefing after the turn names the mate as the
// one before it does: not the pilot of his names the turn put in, nor the
// earlier one of his names the archive holds.
TEST_F(CareerEndProgramTest, TheLastMissionsDebriefingAfterItsTurnTellsWhoLeftAsTheTurnReadTheLog) {
    const char kEnd[] = "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n14:11:00 Mission END\n";
    const struct {
        const char* name;
        std::string lines;
        void (*prepare)(const testhost::TempDir&);
        const char* line;    // Schwarz's line in the debriefing, before the turn and after it
        bool lost;           // the turn took him off (a new pilot of his names in his place)
    } cases[] = {
        {"baled out over his side, captured over the enemy's: missing for the turn",
         std::string("13:45:00 III_JG5_2000 bailed out at 28600.00 30000.00\n"
                     "13:46:00 III_JG5_2000(0) was captured at 120000.00 120000.00\n") + kEnd,
         WithANamesakeReplacement, "Obstlt. Schwarz: 1 victory\n", true},
        {"baled out over the enemy's side, captured over his: kept by the turn",
         std::string("13:45:00 III_JG5_2000 bailed out at 120000.00 120000.00\n"
                     "13:46:00 III_JG5_2000(0) was captured at 28600.00 30000.00\n") + kEnd,
         nullptr, "Obstlt. Schwarz: 1 victory, missing\n", false},
        {"baled out over his side, landed on the enemy's: missing for the turn",
         std::string("13:45:00 III_JG5_2000 bailed out at 28600.00 30000.00\n"
                     "13:50:00 III_JG5_2000 landed at 120000.00 120000.00\n") + kEnd,
         WithANamesakeReplacement, "Obstlt. Schwarz: 1 victory\n", true},
        {"killed after the mission's end: kept by the turn",
         kEnd + std::string("14:11:30 III_JG5_2000(0) was killed at 80000.00 70000.00\n"), nullptr,
         "Obstlt. Schwarz: 1 victory, killed\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::TempDir start;
        CopySampleInstallation(start.Path());
        ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(start));
        ASSERT_NO_FATAL_FAILURE(WithTheFateOfSchwarz(start, c.lines));
        if (c.prepare) {
            ASSERT_NO_FATAL_FAILURE(c.prepare(start));
        }
        CopyFolder(start.Path(), dir.Path());
        const std::string before = Lf(dir.Read(std::string(kEuropePath) + "Squadron.dat"));
        testhost::TempDir work;
        const std::string stopped = work / "stopped";
        const std::string ended = work / "ended";
        ASSERT_NO_FATAL_FAILURE(ExpectTheSameDebriefingAfterTheTurn({c.line}, stopped, ended));
        const std::string squadron = Lf(BytesOf(fs::path(ended) / kEuropePath / "Squadron.dat"));
        const std::string archive = Lf(BytesOf(fs::path(ended) / kEuropePath / "Archive.dat"));
        const std::size_t schwarz = squadron.find(Lf(kSchwarz));
        ASSERT_NE(schwarz, std::string::npos) << squadron;
        const std::string rank = squadron.substr(squadron.find("RANK: ", schwarz), 8);
        const std::string rankBefore = before.substr(before.find("RANK: ", before.find(Lf(kSchwarz))), 8);
        EXPECT_EQ(rank != rankBefore, c.lost) << "the Schwarz holding the row: " << rank;
        EXPECT_EQ(Count(archive, Lf(kSchwarz)), c.lost ? 2u : 1u) << archive;
    }
}

// A line the turn reads as a landing or the target done, though it also
// holds another mission's start, ends the mission for the debriefing's
// reading only: the turn goes on reading, and Weber killed after it leaves
// the squadron (a new pilot of another name in his place). The debriefing
// after the turn names him from the archive, as the turn read the log,
// and writes what the one before it does.
TEST_F(CareerEndProgramTest, TheLastMissionsDebriefingAfterItsTurnTakesWhomItTookOffThoughItsOwnReadingLeftTheMission) {
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"a landing", "13:44:00 III_JG5_2003 landed at 28600.00 30000.00 "},
        {"the target done", "13:44:00 Target 0 Complete "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::TempDir start;
        CopySampleInstallation(start.Path());
        ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(start));
        start.Write("eventlog.lst",
                    "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
                    "13:30:00 Mission BEGIN\n"
                    "13:41:12 5GvIAP000 shot down by III_JG5_2001\n" +
                        std::string(c.line) +
                        "[13:44:00] Mission: Missions/campaign/de/qarn_b_Sample/30708.mis is Playing\n"
                        "13:45:00 III_JG5_2002(0) was killed at 80000.00 70000.00\n"
                        "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n"
                        "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n"
                        "14:11:00 Mission END\n"
                        "14:11:01 END log session\n");
        CopyFolder(start.Path(), dir.Path());
        testhost::TempDir work;
        const std::string stopped = work / "stopped";
        const std::string ended = work / "ended";
        ASSERT_NO_FATAL_FAILURE(ExpectTheSameDebriefingAfterTheTurn({}, stopped, ended));
        const std::string squadron = BytesOf(fs::path(ended) / kEuropePath / "Squadron.dat");
        EXPECT_EQ(squadron.find("LAST NAME: Weber"), std::string::npos) << "the turn took him off the roster";
    }
}

// Before the last turn (the list still ends with "end.mis") a mate missing
// from the roster is damage, even when the archive holds a record of his
// names: the debriefing stops.
TEST_F(CareerEndProgramTest, BeforeTheLastTurnAMateMissingFromTheRosterStopsTheDebriefingThoughArchived) {
    ASSERT_NO_FATAL_FAILURE(ToTheEuropeanLastMission(dir));
    WithMatesLost(dir);
    const std::string path = std::string(kEuropePath) + "Squadron.dat";
    std::string squadron = dir.Read(path);
    const std::size_t from = squadron.find("FIRST NAME: Josef");
    const std::size_t to = squadron.find('\n', squadron.find("-----", from)) + 1;
    ASSERT_NE(from, std::string::npos);
    dir.Write(std::string(kEuropePath) + "Archive.dat", squadron.substr(from, to - from));
    const std::size_t at = squadron.find("LAST NAME: Lange");
    dir.Write(path, squadron.replace(at, 16, "LAST NAME: Lang"));
    EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), EuropeDebrief()), 1);
    EXPECT_TRUE(EndsWith(Lf(dir.Read("QarnERROR.log")), "Pilot Lange,Josef not found\n")) << dir.Read("QarnERROR.log");
    EXPECT_FALSE(dir.Exists("debrief.txt"));
}

// The Pacific war's end stopped past its commit point: the debriefing run
// next writes no report ("Campaign Ended OK", 0).
TEST_F(CareerEndProgramTest, TheWarsEndsDebriefingAfterItsTurnWritesNoReport) {
    ASSERT_NO_FATAL_FAILURE(ToThePacificWarsEnd(dir));
    testhost::TempDir work;
    const std::string stopped = work / "stopped";
    ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), stopped, {"x", kPacificFolder, "4", "0", "0", "1"}), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, stopped, {"debrief", kPacificFolder, "1", "20", "2", "report.txt"}), 0);
    EXPECT_FALSE(fs::exists(fs::path(stopped) / "report.txt"));
    EXPECT_TRUE(EndsWith(Lf(BytesOf(fs::path(stopped) / "Qarn.log")), "\nCampaign Ended OK\n\n"));
}

}  // namespace
