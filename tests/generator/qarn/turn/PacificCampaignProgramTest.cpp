// The Pacific career end to end on the sample installation's Midway
// campaign, as the simulator runs it: the new campaign of a US Navy carrier
// pilot ("Qarn UN 1"), turns flown sortie by sortie (three on 4 June, one on
// 5 and 7 June), the war's end with its last mission, and the turn after
// that, which finds the campaign finalised.
#include "fixtures/JournalRecord.h"
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/TextEnds.h"

#include "common/files/FileCommit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kFolder[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";
const char kPath[] = "Missions/campaign/UN/qarn_n_Sample/";
const char kJournal[] = "Missions/campaign/UN/qarn_n_Sample/commit.journal";

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class PacificCampaignProgramTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        CopySampleInstallation(dir.Path());
    }

    std::string File(const std::string& name) const { return ReadLf(std::string(kPath) + name); }
    std::vector<std::string> Status() const { return Lines(File("status.dat")); }

    // The log of the mission status.dat names last: the player's flight
    // lands on its carrier and the session ends.
    void LogOfLastMission() {
        const std::vector<std::string> status = Status();
        const std::string mission = status[2].substr(0, status[2].find(' '));
        std::string player;
        for (std::size_t i = 9; i < status.size(); ++i) {
            if (status[i].find(" Smith,John") != std::string::npos) player = status[i].substr(2, status[i].find(' ', 2) - 2);
        }
        dir.Write("eventlog.lst", "[08:30:00] Mission: " + std::string(kPath) + mission + " is Playing\n" +
                                      "08:31:00 Mission BEGIN\n" + "09:40:00 " + player +
                                      " landed at 80000.00 120000.00\n" + "09:41:00 Mission END\n" +
                                      "09:41:01 END log session\n");
    }
    int Turn(int number) const {
        return RunProgram(QARN_PROGRAM, dir.Path(), {"x", kFolder, std::to_string(number), "0", "0", "1"});
    }
    // A new career and its first three turns, each on the log of its
    // mission: the next turn (4) ends the war. ASSERTs: call through
    // ASSERT_NO_FATAL_FAILURE.
    void FlyToTheWarsEnd() {
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
        for (int number = 1; number <= 3; ++number) {
            LogOfLastMission();
            ASSERT_EQ(Turn(number), 0) << ReadLf("QarnERROR.log");
        }
    }
    // The log of the mission that the status.dat of a campaign folder (its
    // path with "/") names last, written in 'folder'; with 'kill' the player
    // shoots down the first Japanese aircraft of the crew first.
    static void LogOfLastMission(const std::string& folder, const std::string& path, bool kill = false) {
        std::ifstream in(folder + "/" + path + "status.dat", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::vector<std::string> status = Lines(Lf(bytes.str()));
        ASSERT_GE(status.size(), 10u);
        const std::string mission = status[2].substr(0, status[2].find(' '));
        std::string player, enemy;
        for (std::size_t i = 9; i < status.size(); ++i) {
            const std::string aircraft = status[i].substr(2, status[i].find(' ', 2) - 2);
            if (status[i].find(" Smith,John") != std::string::npos) player = aircraft;
            if (status[i].rfind("2 ", 0) == 0 && enemy.empty()) enemy = aircraft;
        }
        const std::string victory = kill ? "09:00:00 " + enemy + " shot down by " + player + "\n" : "";
        std::ofstream(folder + "/eventlog.lst", std::ios::binary)
            << "[08:30:00] Mission: " + path + mission + " is Playing\n" + "08:31:00 Mission BEGIN\n" + victory +
                   "09:40:00 " + player + " landed at 80000.00 120000.00\n" + "09:41:00 Mission END\n" +
                   "09:41:01 END log session\n";
    }
    // The run's log ends with the text.
    void ExpectLogEnd(const std::string& text) const {
        const std::string log = ReadLf("Qarn.log");
        ASSERT_GE(log.size(), text.size()) << log;
        EXPECT_EQ(log.substr(log.size() - text.size()), text);
    }
};

TEST_F(PacificCampaignProgramTest, ANewCampaignToTheWarsEnd) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    ExpectLogEnd("\nNew Campaign OK\n\n");
    std::vector<std::string> status = Status();
    ASSERT_GE(status.size(), 10u) << File("status.dat");
    EXPECT_EQ(status[0], "20604 1") << "the day's next sortie";
    EXPECT_EQ(status[1], "Midway1");
    EXPECT_EQ(status[2].rfind("20604-0.mis oUsReinforce ", 0), 0u) << status[2];
    EXPECT_EQ(status[3], "F4F4");
    EXPECT_EQ(status[5], "-2 0") << "a carrier pilot";
    EXPECT_NE(File("status.dat").find(" USN_VF_3A0"), std::string::npos) << "the player's squadron in the crew";
    const std::string mis = File("20604-0.mis");
    EXPECT_EQ(mis.rfind("[MAIN]\n  briefSound samples/sounds/", 0), 0u) << mis;
    EXPECT_NE(mis.find("  MAP Midway/load.ini\n"), std::string::npos);
    EXPECT_NE(mis.find("  Parachute 0\n"), std::string::npos) << "Japanese crews in June 1942";
    EXPECT_NE(mis.find(" 0_Chief 0 &0\n"), std::string::npos) << "the player's flight takes off from his carrier";
    EXPECT_NE(mis.find("  0_Chief Ships.USSLexingtonCV2 1 0 0 5.0\n"), std::string::npos);
    EXPECT_NE(mis.find("3 2 1 120 501 80000 120000 500 0 0_Chief 80000 120000\n"), std::string::npos)
        << "the carrier as a named target";
    EXPECT_EQ(mis.find(" 9000\n"), std::string::npos) << "a carrier pilot's mission has no home area";
    EXPECT_EQ(mis.find("IJNAkagiCV"), std::string::npos) << "the Japanese fleet, unvisited, stays out";
    const std::string briefing = File("20604-0.properties");
    EXPECT_NE(briefing.find("Description June 1942: the Japanese fleet sails for Midway1."), std::string::npos)
        << briefing;
    EXPECT_NE(briefing.find("Japanese aircraft are out for our ships in sector ("), std::string::npos) << briefing;
    EXPECT_NE(briefing.find("Your group:\\n    "), std::string::npos);
    EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")), "[list]\n20604-0.mis\nend.mis\n");

    // Sortie by sortie: "date sortie" of the next mission.
    const struct {
        const char* mission;
        const char* next;
    } turns[] = {
        {"20604-1.mis", "20604 2"},
        {"20604-2.mis", "20605 0"},
        {"20605-0.mis", "20607 0"},
    };
    int number = 1;
    for (const auto& t : turns) {
        SCOPED_TRACE(t.mission);
        LogOfLastMission();
        ASSERT_EQ(Turn(number++), 0) << ReadLf("QarnERROR.log");
        ExpectLogEnd("\nNext Mission OK\n\n");
        status = Status();
        EXPECT_EQ(status[0], t.next);
        EXPECT_EQ(status[2].rfind(std::string(t.mission) + " oUsReinforce ", 0), 0u) << status[2];
        EXPECT_TRUE(dir.Exists(std::string(kPath) + t.mission));
        EXPECT_NE(File("campaign.ini").find(std::string(t.mission) + "\nend.mis\n"), std::string::npos);
    }

    // The last day's turn: the campaign has no later date and the career no
    // next campaign: the war is over.
    LogOfLastMission();
    ASSERT_EQ(Turn(number++), 0) << ReadLf("QarnERROR.log");
    ExpectLogEnd("\nLast Mission OK\n\n");
    status = Status();
    EXPECT_EQ(status[0], "0 0");
    EXPECT_EQ(status[2], "last.mis opLast 0 0 1 0 0");
    EXPECT_TRUE(dir.Exists(std::string(kPath) + "last.mis"));
    EXPECT_NE(File("last.properties").find("Description "), std::string::npos);
    EXPECT_NE(File("campaign.ini").find("20605-0.mis\nlast.mis\nend.mis\n"), std::string::npos) << File("campaign.ini");

    // The war's end run again on the log it has debriefed (the simulator
    // starting the same step twice) is the turn after it: the campaign is
    // finalised, its list loses "end.mis", exit code 2; where the war's end
    // wrote no last mission (its list then only lost its "end.mis") nothing
    // changes, exit code 2 too.
    testhost::TempDir work;
    const std::string again = work / "again";
    CopyFolder(dir.Path(), again);
    const std::vector<std::string> warsEnd = {"x", kFolder, std::to_string(number - 1), "0", "0", "1"};
    EXPECT_EQ(RunProgram(QARN_PROGRAM, again, warsEnd), 2);
    EXPECT_TRUE(EndsWith(Lf(ReadBytes(fs::path(again) / "Qarn.log")), "\n\nCampaign Finalized OK\n\n"));
    std::string list = dir.Read(std::string(kPath) + "campaign.ini");
    EXPECT_EQ(ReadBytes(fs::path(again) / kPath / "campaign.ini"), list.substr(0, list.find("end.mis\r\n")));
    const std::string bare = work / "bare";
    CopyFolder(dir.Path(), bare);
    for (const char* name : {"last.mis", "last.properties"}) fs::remove(fs::path(bare) / kPath / name);
    list.erase(list.find("last.mis\r\n"));
    std::ofstream(fs::path(bare) / kPath / "campaign.ini", std::ios::binary) << list;
    const auto bareEnded = FolderFiles(bare);
    EXPECT_EQ(RunProgram(QARN_PROGRAM, bare, warsEnd), 2);
    EXPECT_EQ(FolderDifference(bareEnded, FolderFiles(bare)), "");

    // And the turn after: the campaign is finalised, however often it is run;
    // so does its retry after a stop anywhere past its commit, exit 2 again.
    LogOfLastMission();
    EXPECT_GE(ForEachStepPastCommit(QARN_PROGRAM, dir.Path(), work / "after",
                                    {"x", kFolder, std::to_string(number), "0", "0", "1"}),
              3);
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(Turn(number), 2);
        ExpectLogEnd("\n\nCampaign Finalized OK\n\n");
        EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")),
                  "[list]\n20604-0.mis\n20604-1.mis\n20604-2.mis\n20605-0.mis\nlast.mis\n");
    }
}

// The war's end changes files of the campaign folder and of the data folder
// (the hall of fame, the last debriefing): stopped before any step of its
// commit and run again, it ends as a turn that was never stopped.
TEST_F(PacificCampaignProgramTest, TheWarsEndStoppedAtEveryCommitStep) {
    ASSERT_NO_FATAL_FAILURE(FlyToTheWarsEnd());
    const int number = 4;
    LogOfLastMission();
    const std::vector<std::string> turn = {"x", kFolder, std::to_string(number), "0", "0", "1"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    ASSERT_EQ(undisturbed.count("Qarn/HallOfFame.txt"), 1u);
    ASSERT_NE(undisturbed.at(std::string(kPath) + "campaign.ini").find("last.mis"), std::string::npos);

    // Past its commit point the war has ended: the next start, a debrief
    // run's (which then writes no report) or the turn's run again on the log
    // it has debriefed, finishes it.
    const std::vector<std::string> debrief = {"debrief", kFolder, "0", "250", "1", "d.txt"};
    const std::string committed = work / "committed";
    int before = 0, finished = 0;
    const int steps = ForEachCommitStep("UX7_TEST_COMMIT_STOP", QARN_PROGRAM, dir.Path(), work / "run", turn, undisturbed,
                      [&](const std::string& folder, int code) {
                          const bool stoppedBefore = code == filecommit::kStoppedExit;
                          if (!stoppedBefore && finished++ == 0) CopyFolder(folder, committed);
                          if (stoppedBefore) ++before;
                          if (!stoppedBefore && finished % 2 == 0) {
                              // A debrief run's start finishes it and keeps
                              // the turn's record, which the turn run again
                              // then matches.
                              ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, debrief), 0);
                              EXPECT_EQ(FolderDifference(undisturbed, WithoutRecord(FolderFiles(folder), kJournal)),
                                        "");
                          }
                          ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
                          EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "") << "exit code " << code;
                      });
    EXPECT_GT(steps, 20);
    EXPECT_GE(before, 3);
    EXPECT_GE(finished, 6);

    // The first start after the commit point, stopped on its way through
    // the journal, then the turn again: the war has ended once.
    ASSERT_EQ(DataFolderNotices(committed).size(), 1u) << "the notice of a run that writes the hall of fame";
    const auto check = [&](const std::string& folder) {
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
    };
    EXPECT_GE(ForEachRecoveryStep(QARN_PROGRAM, committed, work / "run", turn, check), 1);
    check(committed);
}

// The war's end on a full disk: a step that fails before its commit point
// changes nothing; one after it stops the turn, which the turn run again
// finishes; but for a document, which is left out (its old version
// standing, said in the log) while the war ends. The logbook and the hall
// of fame, the career's last lines, are no documents here: a step of
// theirs that fails fails the turn, and its retry writes them.
TEST_F(PacificCampaignProgramTest, TheWarsEndOnAFullDiskLeavesOutOnlyItsDocuments) {
    ASSERT_NO_FATAL_FAILURE(FlyToTheWarsEnd());
    LogOfLastMission(dir.Path(), kPath, true);
    const auto before = FolderFiles(dir.Path());
    const std::vector<std::string> turn = {"x", kFolder, "4", "0", "0", "1"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string airKills = std::string(kPath) + "AirKills.txt";
    ASSERT_EQ(undisturbed.count(airKills), 1u);
    ASSERT_EQ(before.count(airKills), 0u);

    const std::map<std::string, std::string> optional = {
        {std::string(kPath) + "AirKills.txt", "Document"},
        {std::string(kPath) + "Personnel.txt", "Document"},
    };
    std::set<std::string> leftOut;
    int unfinished = 0;
    int hallFailed = 0;
    int logbookFailed = 0;
    const auto check = [&](const std::string& folder, int code) {
        if (code != 0) {
            EXPECT_EQ(code, 1);
            if (!fs::exists(fs::path(folder) / kJournal)) {
                EXPECT_TRUE(DataFolderNotices(folder).empty());
                EXPECT_EQ(FolderDifference(before, FolderFiles(folder)), "");
                return;
            }
            // Failed after its commit point: the turn run again finishes it.
            ++unfinished;
            std::ifstream error(fs::path(folder) / "QarnERROR.log", std::ios::binary);
            std::stringstream text;
            text << error.rdbuf();
            EXPECT_NE(Lf(text.str()).find(": committed, finished at the next start\n"), std::string::npos);
            if (Lf(text.str()).find("Can't write Qarn\\HallOfFame.txt: committed") != std::string::npos) ++hallFailed;
            if (Lf(text.str()).find("logbook.dat: committed") != std::string::npos) ++logbookFailed;
            EXPECT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
            return;
        }
        std::ifstream in(fs::path(folder) / "Qarn.log", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string log = Lf(bytes.str());
        const auto expected = WithFilesLeftOut(undisturbed, before, log, optional, leftOut);
        ASSERT_FALSE(expected == undisturbed) << "a war's end that went on without saying what it left out\n" << log;
        EXPECT_EQ(FolderDifference(expected, FolderFiles(folder)), "");
    };
    const int steps =
        ForEachCommitStep("UX7_TEST_COMMIT_FAIL", QARN_PROGRAM, dir.Path(), work / "run", turn, undisturbed, check);
    EXPECT_GT(steps, 20);
    // The files created are put in place last, the hall of fame (the data
    // folder's) among them: every step the sweep left out, from the last one
    // back.
    const std::string run = work / "run";
    for (int k = steps; k > 1; --k) {
        if (k % 3 == 1) continue;
        SCOPED_TRACE("UX7_TEST_COMMIT_FAIL=" + std::to_string(k));
        CopyFolder(dir.Path(), run);
        const int code = RunProgramWith(QARN_PROGRAM, run, turn, {"UX7_TEST_COMMIT_FAIL=" + std::to_string(k)});
        // (A write of the log after the commit point cannot fail.)
        if (code == 0 && FolderFiles(run) == undisturbed) continue;
        check(run, code);
    }
    EXPECT_TRUE(leftOut.count(airKills)) << "no step of AirKills.txt was failed";
    EXPECT_GT(hallFailed, 0) << "no step of the hall of fame was failed";
    EXPECT_GT(logbookFailed, 0) << "no step of the logbook was failed";
    EXPECT_GT(unfinished, 10);
}

// Two careers in one installation share the data folder's hall of fame and
// last debriefing. The first career's war's end is stopped past its commit
// point, nothing in place yet (its journal in its folder, its notice in the
// data folder); the second career then ends its war, and the first one's is
// run again. The hall of fame holds each career's line once, as when the two
// had ended one after the other undisturbed: the second career's start put
// the first's line in place through its notice before it added its own. So
// it does when that start is itself stopped on the way and run again. (And
// with the first career's folder deleted, below: its notice is void.)
TEST_F(PacificCampaignProgramTest, TwoCareersEndTheirWarsWhileTheFirstIsInterrupted) {
    const char kSecond[] = "Missions\\campaign\\UN\\qarn_n_Second\\";
    const char kSecondPath[] = "Missions/campaign/UN/qarn_n_Second/";
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    std::string conf = dir.Read("Qarn/confUN.ini");
    conf.replace(conf.find("qarn_n_Sample"), 13, "qarn_n_Second");
    dir.Write("Qarn/confUN.ini", conf);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    const auto turn = [](const char* folder, int number) {
        return std::vector<std::string>{"x", folder, std::to_string(number), "0", "0", "1"};
    };
    for (int number = 1; number <= 3; ++number) {
        LogOfLastMission(dir.Path(), kPath);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), turn(kFolder, number)), 0) << ReadLf("QarnERROR.log");
        LogOfLastMission(dir.Path(), kSecondPath);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), turn(kSecond, number)), 0) << ReadLf("QarnERROR.log");
    }
    // The war's end of a career in a folder: the log of its last mission,
    // then the turn.
    std::string logs[2];
    for (const bool first : {true, false}) {
        LogOfLastMission(dir.Path(), first ? kPath : kSecondPath);
        logs[first] = dir.Read("eventlog.lst");
    }
    const auto warsEnd = [&](const std::string& folder, bool first, const std::vector<std::string>& environment) {
        std::ofstream(folder + "/eventlog.lst", std::ios::binary) << logs[first];
        return RunProgramWith(QARN_PROGRAM, folder, turn(first ? kFolder : kSecond, 4), environment);
    };
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(warsEnd(reference, true, {}), 0);
    ASSERT_EQ(warsEnd(reference, false, {}), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string line = "0 John Smith: 4 sorties, 0 victories\r\n";
    ASSERT_EQ(undisturbed.at("Qarn/HallOfFame.txt"), line + line);

    // The first step past its commit point: its notice in the data folder,
    // the hall of fame as it was.
    const std::string stopped = work / "stopped";
    const auto stopAt = [&](const std::string& folder, int k) {
        return warsEnd(folder, true, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
    };
    std::ofstream(dir.Path() + "/eventlog.lst", std::ios::binary) << logs[true];
    const int k = FirstStepPastCommit(QARN_PROGRAM, dir.Path(), stopped, turn(kFolder, 4));
    ASSERT_EQ(FolderFiles(stopped).count("Qarn/HallOfFame.txt"), 0u) << "k=" << k;
    ASSERT_EQ(DataFolderNotices(stopped).size(), 1u);

    // The second career's war ended first (the hall of fame there), the
    // first one's then stopped so, and the first career's folder deleted, as
    // the game deletes a career, its journal with it: its committed war's end
    // stops no other run and none of it goes in. Its notice is void, removed,
    // and the log says so: a new European campaign and a new Pacific one each
    // run on, and so does a new career in the deleted one's folder (its name
    // used again), as on a fresh installation.
    const std::string ended = work / "ended", deleted = work / "deleted";
    CopyFolder(dir.Path(), ended);
    ASSERT_EQ(warsEnd(ended, false, {}), 0);
    CopyFolder(ended, deleted);
    ASSERT_EQ(stopAt(deleted, k), filecommit::kStoppedAfterCommitExit);
    ASSERT_EQ(FolderFiles(deleted).at("Qarn/HallOfFame.txt"), line);
    fs::remove_all(fs::path(deleted) / kPath);
    const std::string run = work / "run";
    const struct {
        std::vector<std::string> args;
        bool sameFolder;  // the nation file names the deleted career's folder
    } starts[] = {{{"De", "2"}, false}, {{"UN", "1"}, false}, {{"UN", "1"}, true}};
    for (const auto& start : starts) {
        const std::vector<std::string>& args = start.args;
        SCOPED_TRACE(args[0] + (start.sameFolder ? " in the deleted career's folder" : ""));
        CopyFolder(deleted, run);
        if (start.sameFolder) {
            std::ifstream nationIn(run + "/Qarn/confUN.ini", std::ios::binary);
            std::stringstream nationText;
            nationText << nationIn.rdbuf();
            std::string nation = nationText.str();
            nation.replace(nation.find("qarn_n_Second"), 13, "qarn_n_Sample");
            std::ofstream(run + "/Qarn/confUN.ini", std::ios::binary) << nation;
        }
        ASSERT_EQ(RunProgram(QARN_PROGRAM, run, args), 0);
        std::ifstream in(run + "/Qarn.log", std::ios::binary);
        std::stringstream log;
        log << in.rdbuf();
        std::string text = Lf(log.str());
        std::replace(text.begin(), text.end(), '\\', '/');
        EXPECT_NE(text.find("Commit notice of no interrupted run removed: " + DataFolderNotices(deleted)[0] + "\n"),
                  std::string::npos)
            << text;
        for (const auto& file : FolderFiles(run)) {
            const bool leftBeside =
                file.first.rfind("Qarn/HallOfFame.txt.", 0) == 0 || file.first.rfind("Qarn/commit.", 0) == 0;
            EXPECT_FALSE(leftBeside) << file.first;
        }
        EXPECT_EQ(FolderFiles(run).at("Qarn/HallOfFame.txt"), line);
        if (!start.sameFolder) continue;
        // The new career as on an installation where the deleted one never
        // ended its war.
        const std::string fresh = work / "fresh";
        CopyFolder(ended, fresh);
        fs::remove_all(fs::path(fresh) / kPath);
        for (const char* file : {"Qarn/confUN.ini", "eventlog.lst"}) {
            std::ofstream(fresh + "/" + file, std::ios::binary) << ReadBytes(fs::path(run) / file);
        }
        ASSERT_EQ(RunProgram(QARN_PROGRAM, fresh, args), 0);
        EXPECT_EQ(FolderDifference(FolderFiles(fresh), FolderFiles(run)), "");
    }

    const auto check = [&](const std::string& folder) {
        ASSERT_EQ(warsEnd(folder, false, {}), 0);
        ASSERT_EQ(warsEnd(folder, true, {}), 0);
        // The simulator's event log as the reference's last war's end left it.
        std::ofstream(folder + "/eventlog.lst", std::ios::binary) << logs[false];
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
    };
    std::ofstream(stopped + "/eventlog.lst", std::ios::binary) << logs[false];
    EXPECT_GT(ForEachRecoveryStep(QARN_PROGRAM, stopped, work / "run", turn(kSecond, 4), check), 1);
    check(stopped);
}

// Another career's notice that cannot be read now (an I/O error at its
// read): the war's end, which adds the career's line to the hall of fame,
// stops, nothing changed, naming the notice. (Left out, the line was lost
// for good: the retry found the war ended.) A new career, which only shows
// the hall of fame, leaves its copy out, as before. Once the notice can be
// read (damaged here: void), the war's end goes through with the line.
TEST_F(PacificCampaignProgramTest, AWarsEndThatFindsANoticeItCannotReadChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(FlyToTheWarsEnd());
    LogOfLastMission();
    const char kNotice[] = "commit.0123456789abcdef.notice";
    dir.Write(std::string("Qarn/") + kNotice, "another career's");
    const std::vector<std::string> unreadable = {std::string("UX7_TEST_READ_FAIL=") + kNotice};
    const auto before = FolderFiles(dir.Path());
    EXPECT_EQ(RunProgramWith(QARN_PROGRAM, dir.Path(), {"x", kFolder, "4", "0", "0", "1"}, unreadable), 1);
    EXPECT_EQ(FolderDifference(before, FolderFiles(dir.Path())), "");
    const std::string said = std::string("Can't read Qarn\\") + kNotice + ": nothing changed\n";
    const std::string log = ReadLf("QarnERROR.log");
    EXPECT_TRUE(log.size() >= said.size() && log.compare(log.size() - said.size(), said.size(), said) == 0) << log;

    testhost::TempDir work;
    const std::string other = work / "other";
    CopyFolder(dir.Path(), other);
    std::string conf = dir.Read("Qarn/confUN.ini");
    conf.replace(conf.find("qarn_n_Sample"), 13, "qarn_n_Second");
    std::ofstream(other + "/Qarn/confUN.ini", std::ios::binary) << conf;
    EXPECT_EQ(RunProgramWith(QARN_PROGRAM, other, {"UN", "1"}, unreadable), 0);
    EXPECT_NE(Lf(ReadBytes(fs::path(other) / "Qarn.log")).find("Can't read Qarn\\HallOfFame.txt\nHall of fame left out\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(other) / "Qarn" / kNotice));

    EXPECT_EQ(Turn(4), 0) << ReadLf("QarnERROR.log");
    EXPECT_FALSE(dir.Exists(std::string("Qarn/") + kNotice));
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), "0 John Smith: 4 sorties, 0 victories\r\n");
}

// The program's hall of fame there but unreadable at the war's end (at its
// open or part way): the war's end, which adds the career's line, stops,
// nothing changed, naming the file (left out, the line was lost for good);
// once it can be read, the war's end goes through with the line.
TEST_F(PacificCampaignProgramTest, AWarsEndWhoseHallOfFameCannotBeReadChangesNothing) {
    const std::string line = "1500 Jones, a career of another campaign\r\n";
    dir.Write("Qarn/HallOfFame.txt", line);
    ASSERT_NO_FATAL_FAILURE(FlyToTheWarsEnd());
    LogOfLastMission();
    const std::vector<std::string> hooks = {"HallOfFame.txt",
#ifndef _WIN32
                                            "HallOfFame.txt@20",
#endif
    };
    const auto before = FolderFiles(dir.Path());
    for (const std::string& hook : hooks) {
        SCOPED_TRACE(hook);
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, dir.Path(), {"x", kFolder, "4", "0", "0", "1"},
                                 {"UX7_TEST_READ_FAIL=" + hook}),
                  1);
        EXPECT_EQ(FolderDifference(before, FolderFiles(dir.Path())), "");
        EXPECT_TRUE(EndsWith(ReadLf("QarnERROR.log"), "Can't read Qarn\\HallOfFame.txt: nothing changed\n"))
            << ReadLf("QarnERROR.log");
    }
    EXPECT_EQ(Turn(4), 0) << ReadLf("QarnERROR.log");
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), line + "0 John Smith: 4 sorties, 0 victories\r\n");
}

// The data folder restored from a backup taken while a war's end stood
// committed, its notice there, after the war's end was run again and a new
// career made in the same folder: the new career's first turn finds the
// notice void (its career's journal is gone), and nothing of the old career
// goes into the new one: the files are those of the same steps with no war's
// end interrupted and the data folder restored from before it.
TEST_F(PacificCampaignProgramTest, TheDataFolderRestoredWithAStaleNoticeGivesTheNewCareerNothingOfTheOld) {
    ASSERT_NO_FATAL_FAILURE(FlyToTheWarsEnd());
    LogOfLastMission();
    const std::vector<std::string> warsEnd = {"x", kFolder, "4", "0", "0", "1"};
    testhost::TempDir work;
    std::map<std::string, std::string> files[2];
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted" : "undisturbed");
        const std::string folder = work / (interrupted ? "interrupted" : "reference");
        if (interrupted) {
            ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), folder, warsEnd), 0);
            ASSERT_EQ(DataFolderNotices(folder).size(), 1u);
        } else {
            CopyFolder(dir.Path(), folder);
        }
        const fs::path backup = fs::path(work.Path()) / (interrupted ? "backup1" : "backup0");
        fs::copy(fs::path(folder) / "Qarn", backup, fs::copy_options::recursive);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, warsEnd), 0);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, {"UN", "1"}), 0);
        fs::remove_all(fs::path(folder) / "Qarn");
        fs::copy(backup, fs::path(folder) / "Qarn", fs::copy_options::recursive);
        LogOfLastMission(folder, kPath);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, {"x", kFolder, "1", "0", "0", "1"}), 0)
            << ReadBytes(fs::path(folder) / "QarnERROR.log");
        const std::string log = Lf(ReadBytes(fs::path(folder) / "Qarn.log"));
        EXPECT_EQ(log.find("Interrupted run finished"), std::string::npos) << log;
        EXPECT_TRUE(DataFolderNotices(folder).empty());
        files[interrupted] = FolderFiles(folder);
    }
    EXPECT_EQ(FolderDifference(files[0], files[1]), "");
}

// A debrief run takes a status date from 0 to the war's end; the war
// database's reader judges it (here every site falls to the Allies, which
// stops nothing for a US pilot).
TEST_F(PacificCampaignProgramTest, ADebriefRunTakesAnyDateUpToTheWarsEnd) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    std::string status = File("status.dat");
    status.replace(0, status.find('\n'), "7");
    dir.Write(std::string(kPath) + "status.dat", status);
    LogOfLastMission();
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"debrief", kFolder, "0", "250", "1", "d.txt"}), 0)
        << ReadLf("QarnERROR.log");
    ExpectLogEnd("\nDebrief OK\n\n");
    EXPECT_NE(ReadLf("d.txt").find("AFTER ACTION REPORT"), std::string::npos);
    EXPECT_EQ(File("status.dat"), Lf(status)) << "a debrief run changes no state";
}

// Folders where the halls of fame belong (the campaign's page, the
// program's list): each is left out, said in the log, and the career runs
// to the war's end as always.
TEST_F(PacificCampaignProgramTest, FoldersWhereTheHallsOfFameBelongLeaveThemOut) {
    for (const std::string& hall : {std::string(kPath) + "HallOfFame.txt", std::string("Qarn/HallOfFame.txt")}) {
        dir.Write(hall + "/x", "x");
    }
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    const std::string campaignPage = std::string("Can't write ") + kFolder + "HallOfFame.txt\nHall of fame left out\n";
    EXPECT_NE(ReadLf("Qarn.log").find(campaignPage), std::string::npos) << ReadLf("Qarn.log");
    int number = 1;
    for (; number <= 3; ++number) {
        LogOfLastMission();
        ASSERT_EQ(Turn(number), 0) << ReadLf("QarnERROR.log");
        ExpectLogEnd("\nNext Mission OK\n\n");
        EXPECT_NE(ReadLf("Qarn.log").find(campaignPage), std::string::npos);
    }
    LogOfLastMission();
    ASSERT_EQ(Turn(number), 0) << ReadLf("QarnERROR.log");
    ExpectLogEnd("\nLast Mission OK\n\n");
    EXPECT_NE(ReadLf("Qarn.log").find("Can't write Qarn\\HallOfFame.txt\nHall of fame left out\n"), std::string::npos);
    EXPECT_EQ(Status()[2], "last.mis opLast 0 0 1 0 0");
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt/x"), "x");
}

// The war's end copies the game's last mission and its text into the
// campaign (last.mis, last.properties) and ends the list with them: a read
// of either, or of the list, that fails part way is no end of the file
// (taken for one, last.mis went in cut short or empty, and the list sent
// the simulator to it). The turn stops with the code of a failure, changes
// nothing, and its log ends naming the file.
TEST_F(PacificCampaignProgramTest, AReadThatFailsPartWayStopsTheWarsEnd) {
#ifdef _WIN32
    GTEST_SKIP() << "reads that fail part way: a test hook of the Linux build";
#else
    ASSERT_NO_FATAL_FAILURE(FlyToTheWarsEnd());
    const int number = 4;
    LogOfLastMission();
    const std::vector<std::string> turn = {"x", kFolder, std::to_string(number), "0", "0", "1"};
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL
        std::string named;  // as the log names it
    } cases[] = {
        {"US(H).mis@20", "Qarn\\US(H).mis"},
        {"US(H).properties@20", "Qarn\\US(H).properties"},
        {"campaign.ini@40", std::string(kFolder) + "campaign.ini"},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        CopyFolder(dir.Path(), run);
        ExpectStopOnUnreadFile(run, turn, c.hook, c.named);
    }
#endif
}

// A turn's optional files, each failed in turn: a new document (the air
// victories of the player's first kill), the campaign's copy of the hall of
// fame and the index that cannot be written, and a hall of fame that cannot
// be read. Each is left out and said, and whether it could be written
// changes no draw: the next mission and every other file are those of the
// turn undisturbed (the index without the line of a new document left out).
TEST_F(PacificCampaignProgramTest, AFileLeftOutChangesNoDraw) {
    dir.Write("Qarn/HallOfFame.txt", "1500 Jones, a career of another campaign\r\n");
    // The documents' titles, which the sample's messages leave out.
    dir.Write("Qarn/Zemt_MessageEn.dat", dir.Read("Qarn/Zemt_MessageEn.dat") +
                                             "<titleAirKills> <Air victories>\r\n<titleHall> <Hall of fame>\r\n"
                                             "<fileAirKills> <Air victories>\r\n<fileHall> <Hall of fame>\r\n");
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    LogOfLastMission(dir.Path(), kPath, true);
    const std::vector<std::string> turn = {"x", kFolder, "1", "0", "0", "1"};
    const auto before = FolderFiles(dir.Path());
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string airKills = std::string(kPath) + "AirKills.txt";
    const std::string index = std::string(kPath) + "Documents.dat";
    ASSERT_TRUE(undisturbed.count(airKills) && !before.count(airKills));
    ASSERT_NE(undisturbed.at(index).find("AirKills.txt "), std::string::npos);
    const struct {
        const char* file;  // left out
        const char* said;  // the log's line before "... left out"
        const char* hook;  // UX7_TEST_READ_FAIL, or none: the file's new version blocked
    } cases[] = {
        {"AirKills.txt", "Can't write Missions\\campaign\\UN\\qarn_n_Sample\\AirKills.txt\nDocument", nullptr},
        {"HallOfFame.txt", "Can't write Missions\\campaign\\UN\\qarn_n_Sample\\HallOfFame.txt\nHall of fame",
         nullptr},
        {"Documents.dat", "Can't write Missions\\campaign\\UN\\qarn_n_Sample\\Documents.dat\nDocument", nullptr},
        {"HallOfFame.txt", "Can't read Qarn\\HallOfFame.txt\nHall of fame", "HallOfFame.txt"},
    };
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.hook ? ", its hall of fame unreadable" : ""));
        const std::string path = std::string(kPath) + c.file;
        fs::remove_all(run);
        CopyFolder(dir.Path(), run);
        if (!c.hook) {
            fs::create_directories(fs::path(run) / (path + ".staged"));
            std::ofstream(fs::path(run) / (path + ".staged") / "x") << "x";
        }
        ASSERT_EQ(RunProgramWith(QARN_PROGRAM, run, turn, {std::string("UX7_TEST_READ_FAIL=") + (c.hook ? c.hook : "")}),
                  0)
            << ReadBytes(fs::path(run) / "QarnERROR.log");
        const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
        EXPECT_NE(log.find(std::string(c.said) + " left out\n"), std::string::npos) << log;
        auto expected = undisturbed;
        if (before.count(path)) {
            expected[path] = before.at(path);
        } else {
            expected.erase(path);
        }
        if (path == airKills) {
            std::string lines = expected.at(index);
            const std::size_t at = lines.find("AirKills.txt ");
            expected[index] = lines.erase(at, lines.find('\n', at) + 1 - at);
        }
        auto now = FolderFiles(run);
        if (!c.hook) now.erase(path + ".staged/x");
        EXPECT_EQ(FolderDifference(expected, now), "");
    }
}

// A hall of fame that is there but cannot be read now (at its open or part
// way) is left out as one that cannot be written: not written afresh
// without the careers it holds.
TEST_F(PacificCampaignProgramTest, AHallOfFameThatCannotBeReadIsLeftOut) {
    const std::string line = "1500 Jones, a career of another campaign\r\n";
    dir.Write("Qarn/HallOfFame.txt", line);
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, {"UN", "1"}), 0);
    auto expected = FolderFiles(reference);
    ASSERT_EQ(expected.erase(std::string(kPath) + "HallOfFame.txt"), 1u);
    expected[std::string(kPath) + "Documents.dat"] = "";  // lists the documents there
    const std::string run = work / "run";
    const std::vector<std::string> hooks = {"HallOfFame.txt",
#ifndef _WIN32
                                            "HallOfFame.txt@20",
#endif
    };
    for (const std::string& hook : hooks) {
        SCOPED_TRACE(hook);
        CopyFolder(dir.Path(), run);
        ASSERT_EQ(RunProgramWith(QARN_PROGRAM, run, {"UN", "1"}, {"UX7_TEST_READ_FAIL=" + hook}), 0);
        const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
        EXPECT_NE(log.find("Can't read Qarn\\HallOfFame.txt\nHall of fame left out\n"), std::string::npos) << log;
        EXPECT_EQ(FolderDifference(expected, FolderFiles(run)), "");
        EXPECT_EQ(ReadBytes(fs::path(run) / "Qarn/HallOfFame.txt"), line);
    }
}

// The war diary takes the text of the game's debriefing each turn; a text
// that is there but cannot be read now (at its open or part way) leaves the
// diary out for the turn, said in the log, and the turn goes on.
TEST_F(PacificCampaignProgramTest, AWarDiaryWhoseTextCannotBeReadIsLeftOut) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    LogOfLastMission();
    dir.Write("Qarn/debrifing.txt", "A day of the war\r\n");
    const std::vector<std::string> turn = {"x", kFolder, "1", "0", "0", "1"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    auto expected = FolderFiles(reference);
    const std::string diary = std::string(kPath) + "WarDiary.txt";
    ASSERT_NE(expected.at(diary).find("A day of the war"), std::string::npos);
    expected.erase(diary);
    // The index lists the documents there.
    const std::string index = std::string(kPath) + "Documents.dat";
    EXPECT_EQ(expected.at(index).find("WarDiary.txt") == std::string::npos, false);
    expected.erase(index);
    const std::string run = work / "run";
    const std::vector<std::string> hooks = {"debrifing.txt",
#ifndef _WIN32
                                            "debrifing.txt@6",
#endif
    };
    for (const std::string& hook : hooks) {
        SCOPED_TRACE(hook);
        CopyFolder(dir.Path(), run);
        ASSERT_EQ(RunProgramWith(QARN_PROGRAM, run, turn, {"UX7_TEST_READ_FAIL=" + hook}), 0);
        const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
        EXPECT_NE(log.find("Can't read Qarn\\debrifing.txt\nDocument left out\n"), std::string::npos) << log;
        auto now = FolderFiles(run);
        EXPECT_EQ(now.count(diary), 0u);
        EXPECT_EQ(now.at(index).find("WarDiary.txt"), std::string::npos);
        now.erase(index);
        EXPECT_EQ(FolderDifference(expected, now), "");
    }
}

// The career with its logbook left out (no new version of it can be made)
// at the new campaign, at the first sortie's turn and at the war's end: the
// lines wait, and go in first, in order, at the next turn that can write it;
// those of the war's end still wait after it, and after the turn that
// finalises the campaign. Every other file as in the career undisturbed.
TEST_F(PacificCampaignProgramTest, ALogbookLeftOutTakesTheWaitingLinesLater) {
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    const std::string logbook = std::string(kPath) + "logbook.dat";
    const std::string pending = std::string(kPath) + "logbook.pending";
    // The new campaign (step 0), the turns of the three sorties, the war's
    // end (4) and the war's end again (5); the logbook blocked at the steps.
    const auto career = [&](const std::string& folder, const std::set<int>& blocked) {
        const fs::path campaign = fs::path(folder) / kPath;
        for (int step = 0; step <= 5; ++step) {
            SCOPED_TRACE(step);
            const bool waiting = fs::exists(campaign / "logbook.pending");
            for (const char* version : {"logbook.dat.tmp", "logbook.dat.staged"}) {
                if (blocked.count(step)) {
                    fs::create_directories(campaign / version);
                    std::ofstream(campaign / version / "x") << "x";
                } else {
                    fs::remove_all(campaign / version);
                }
            }
            if (step == 0) {
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, {"UN", "1"}), 0);
            } else {
                if (step < 5) LogOfLastMission(folder, kPath);  // then the war's end's again
                // The war's end run again is the turn after it: 2.
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, {"x", kFolder, std::to_string(step), "0", "0", "1"}),
                          step < 5 ? 0 : 2);
            }
            std::ifstream in(fs::path(folder) / "Qarn.log", std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string log = Lf(bytes.str());
            EXPECT_EQ(log.find("logbook.dat\nLogbook left out\n") != std::string::npos, blocked.count(step) == 1)
                << log;
            EXPECT_EQ(log.find("Left-out logbook lines put in\n") != std::string::npos,
                      waiting && !blocked.count(step) && step < 5)
                << log;
        }
        for (const char* version : {"logbook.dat.tmp", "logbook.dat.staged"}) fs::remove_all(campaign / version);
    };
    career(reference, {});
    auto undisturbed = FolderFiles(reference);
    ASSERT_EQ(undisturbed.count(pending), 0u);
    career(dir.Path(), {0, 1, 4});
    auto now = FolderFiles(dir.Path());
    ASSERT_EQ(now.count(pending), 1u);
    ASSERT_EQ(now.count(logbook), 1u);
    const std::string waiting = now.at(pending);
    EXPECT_EQ(now.at(logbook) + waiting, undisturbed.at(logbook));
    EXPECT_EQ(Lf(waiting).rfind("EVENT: 9:40 ", 0), 0u) << "the war's end's events, under the last header: " << waiting;
    EXPECT_EQ(Lf(waiting).find("DATE: "), std::string::npos) << waiting;
    for (auto* files : {&now, &undisturbed}) {
        files->erase(logbook);
        files->erase(pending);
    }
    EXPECT_EQ(FolderDifference(undisturbed, now), "");
}

// A sortie on an event log that names no session of the campaign (an empty
// one) is an uneventful mission; stopped anywhere past its commit (its last
// log line, "Next Mission OK", among them) and run again on the same log, it
// ends once, as undisturbed: its journal, the run's last file to go, tells
// the retry that it ran.
TEST_F(PacificCampaignProgramTest, ASortieOnAnEmptyEventLogStoppedPastItsCommitEndsOnce) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    dir.Write("eventlog.lst", "");
    testhost::TempDir work;
    EXPECT_GT(ForEachStepPastCommit(QARN_PROGRAM, dir.Path(), work / "run", {"x", kFolder, "1", "0", "0", "1"}), 20);
}

// A sortie's turn run again with the event log it has debriefed already
// changes nothing: no sortie counted twice, none skipped.
TEST_F(PacificCampaignProgramTest, ATurnRunAgainOnTheLogItHasDebriefedChangesNothing) {
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
    LogOfLastMission();
    ASSERT_EQ(Turn(1), 0) << ReadLf("QarnERROR.log");
    const auto after = FolderFiles(dir.Path());
    ASSERT_EQ(Status()[2].rfind("20604-1.mis ", 0), 0u);
    ASSERT_EQ(Turn(1), 0) << ReadLf("QarnERROR.log");
    ExpectLogEnd("The event log reports 20604-0.mis, debriefed already: nothing changed\n");
    EXPECT_EQ(FolderDifference(after, FolderFiles(dir.Path())), "");
}

TEST_F(PacificCampaignProgramTest, ACampaignRunTwiceIsTheSame) {
    std::string missions[2];
    for (std::string& mission : missions) {
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0) << ReadLf("QarnERROR.log");
        mission = File("20604-0.mis");
    }
    EXPECT_EQ(missions[0], missions[1]);
}

}  // namespace
