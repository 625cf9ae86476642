// The European campaign turn and the debrief run as the simulator runs them,
// in a copy of the sample installation after its new campaign ("Qarn De
// 2"): an event log of the first mission authored from its mission file,
// then turns in a row, each reading the log of the mission before; debrief
// runs that change no state; the switch to the career's next campaign and
// its end; damaged and hostile logs; runs killed at any moment.
#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/JournalRecord.h"
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/TextEnds.h"

#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "qarn/loadout/PlaneLookup.h"
#include "qarn/run/Theatre.h"

#include "platform/FileLock.h"
#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kFolder[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
const char kPath[] = "Missions/campaign/de/qarn_b_Sample/";
const char kJournal[] = "Missions/campaign/de/qarn_b_Sample/commit.journal";
const char* const kStateFiles[] = {"status.dat", "campaign.ini", "Squadron.dat", "Damage.dat"};

// The first mission of the sample's career (seed 5): the player flies
// III_JG5_2001 and shoots down a La-5 of 5GvIAP, which burns its pilot;
// Lange (III_JG5_2003) is shot down by a Yak and taken prisoner; the player
// destroys a parked La-5, Schwarz (III_JG5_2000) the Soviet supply column;
// the first target is done and the player lands at Streletskoe.
const char kFirstMission[] =
    "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n"
    "13:30:00 Mission BEGIN\n"
    "13:41:12 5GvIAP000 shot down by III_JG5_2001\n"
    "13:42:30 5GvIAP000(0) was killed\n"
    "13:44:05 III_JG5_2003 shot down by 40GvIAP000\n"
    "13:44:20 III_JG5_2003 bailed out at 70500.00 69000.00\n"
    "13:45:00 III_JG5_2003(0) was captured at 70600.00 69100.00\n"
    "13:47:00 30_RedStatic destroyed by III_JG5_2001 at 86500.00 85400.00\n"
    "13:47:10 0_Chief0 destroyed by III_JG5_2000 at 81000.00 69000.00\n"
    "13:48:00 Target 0 Complete\n"
    "14:10:00 III_JG5_2001 landed at 28600.00 30000.00\n"
    "14:11:00 Mission END\n"
    "14:11:01 END log session\n";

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

#ifndef _WIN32
// The German career's run (or the one of 'campaign') with a line in the
// data folder's hall of fame, stopped at step k in 'folder' (a process of
// its own); true when it stopped past its commit point (its journal in its
// folder, its notice in "Qarn\") with the line not yet in place.
bool CommittedWithAHallOfFameLine(const std::string& folder, int k, const std::string& campaign = kFolder) {
    const std::string hall = "Qarn/HallOfFame.txt";
    const std::string before = ReadBytes(fs::path(folder) / hall);
    const int code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k, [&] {
        if (chdir(folder.c_str()) != 0) return 2;
        BeginFileCommit(CommitPlace{campaign, "Qarn\\", {"HallOfFame.txt", "debrifing.txt"}, {"HallOfFame.txt"}});
        StateFile kills;
        kills.OpenAppending((campaign + "kills.dat").c_str());
        kills.Write("30705 LA_5\n");
        kills.Commit();
        StateFile fame;
        fame.OpenAppending("Qarn\\HallOfFame.txt");
        fame.Write("900 Interrupted Ace\n");
        fame.Commit();
        std::string failed;
        return CommitFiles(failed) == CommitResult::kDone ? 0 : 1;
    });
    return code == filecommit::kStoppedAfterCommitExit && ReadBytes(fs::path(folder) / hall) == before;
}

// A copy of the installation in 'from', in a folder of 'work', where that
// run (CommittedWithAHallOfFameLine) stopped past its commit point; "" when
// no step did.
std::string CopyCommittedWithAHallOfFameLine(const std::string& from, const testhost::TempDir& work,
                                             const std::string& campaign = kFolder) {
    for (int k = 1; k < 40 && !::testing::Test::HasFailure(); ++k) {
        const std::string run = work / ("run" + std::to_string(k));
        CopyFolder(from, run);
        if (CommittedWithAHallOfFameLine(run, k, campaign)) return run;
    }
    return std::string();
}

// The German career's run whose logbook could not be put in place after its
// commit point (the test hook fails its first step), stopped once its
// journal records that, before it said so, in 'folder' (a process of its
// own): true when it left that journal.
bool StoppedWithTheLogbookLeftOut(const std::string& folder) {
    const std::string campaign = kFolder;
    const auto run = [&](const std::string& in) {
        if (chdir(in.c_str()) != 0) return 2;
        BeginFileCommit(CommitPlace{campaign, "Qarn\\", {"HallOfFame.txt", "debrifing.txt"}});
        StateFile book;
        book.SetOptional();
        book.OpenAppending((campaign + "logbook.dat").c_str());
        book.Write("lines of the turn\n");
        book.Commit();
        StateFile kills;
        kills.OpenAppending((campaign + "kills.dat").c_str());
        kills.Write("30705 LA_5\n");
        kills.Commit();
        std::string failed;
        return CommitFiles(failed) == CommitResult::kDone && LeftOutFiles().size() == 1 ? 0 : 1;
    };
    testhost::TempDir work;
    const std::string scratch = work / "scratch";
    for (int k = 1; k < 20; ++k) {
        CopyFolder(folder, scratch);
        if (ExitCodeInChild("UX7_TEST_COMMIT_FAIL", k, [&] { return run(scratch); }) != 0) continue;
        // Failed there again, and stopped past the journal's rewrite (its
        // temporary, its rename).
        const int code = ExitCodeInChild("UX7_TEST_COMMIT_STOP", k + 3, [&] {
            setenv("UX7_TEST_COMMIT_FAIL", std::to_string(k).c_str(), 1);
            return run(folder);
        });
        return code == filecommit::kStoppedAfterCommitExit && fs::exists(fs::path(folder) / kPath / "commit.journal");
    }
    return false;
}
#endif

class CampaignTurnProgramTest : public QarnTest {
protected:
    void SetUp() override {
        QarnTest::SetUp();
        CopySampleInstallation(dir.Path());
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"De", "2"}), 0);
    }

    std::string File(const std::string& name) const { return ReadLf(std::string(kPath) + name); }
    std::map<std::string, std::string> StateFiles() const {
        std::map<std::string, std::string> files;
        for (const char* name : kStateFiles) files[name] = dir.Read(std::string(kPath) + name);
        return files;
    }

    // A turn with the mission number as the simulator counts it.
    int Turn(int number) const {
        return RunProgram(QARN_PROGRAM, dir.Path(), {"x", kFolder, std::to_string(number), "0", "0", "2"});
    }
    int Debrief(const std::string& output = "debrief.txt") const {
        return RunProgram(QARN_PROGRAM, dir.Path(), {"debrief", kFolder, "0", "250", "2", output});
    }

    // A log of the mission that status.dat names last: the player shoots
    // down the first enemy aircraft of the crew, the target is done, he
    // lands and the session ends.
    std::string LogOfLastMission() const {
        const std::vector<std::string> status = Lines(File("status.dat"));
        const std::string mission = status[2].substr(0, status[2].find(' '));
        std::string player, enemy;
        for (std::size_t i = 9; i < status.size(); ++i) {
            std::istringstream line(status[i]);
            std::string side, aircraft, plane, names;
            line >> side >> aircraft >> plane;
            std::getline(line, names);
            if (names == " Schmidt,Hans") player = aircraft;
            if (side == "1" && enemy.empty()) enemy = aircraft;
        }
        EXPECT_FALSE(player.empty()) << File("status.dat");
        return "[08:00:00] Mission: " + std::string(kPath) + mission + " is Playing\n" + "08:30:00 " + enemy +
               " shot down by " + player + "\n" + "08:31:00 Target 0 Complete\n" + "09:00:00 " + player +
               " landed at 10.00 10.00\n" + "09:01:00 Mission END\n" + "09:01:01 END log session\n";
    }
};

TEST_F(CampaignTurnProgramTest, ThreeTurnsInARowAndDebriefRunsThatChangeNoState) {
    dir.Write("eventlog.lst", kFirstMission);

    // Right after the mission: the debriefing, and no state changed.
    auto before = StateFiles();
    ASSERT_EQ(Debrief(), 0) << ReadLf("QarnERROR.log");
    EXPECT_TRUE(StateFiles() == before);
    const std::string debriefing = ReadLf("debrief.txt");
    EXPECT_NE(debriefing.find("Oblt. Schmidt: 1 victory\n"), std::string::npos) << debriefing;
    EXPECT_NE(debriefing.find("Lt. Lange missing\n"), std::string::npos) << "the squadron's mate, by his wing";
    EXPECT_NE(debriefing.find("We lost one aircraft.\nThe enemy lost one aircraft.\n"), std::string::npos)
        << "the same mate, by his names";
    EXPECT_NE(debriefing.find("Your victories in this mission: \n1 aircraft \n1 aircraft on the ground \n"),
              std::string::npos);

    // Turn 1 reads that log.
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    std::vector<std::string> status = Lines(File("status.dat"));
    EXPECT_EQ(status[0], "30707");
    EXPECT_EQ(status[2].rfind("30706.mis ", 0), 0u);
    EXPECT_EQ(status[6], "1") << "the mission went well for side 2: the balance moves";
    EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")), "[list]\n30705.mis\n30706.mis\nend.mis\n");
    EXPECT_EQ(File("kills.dat"), "30705 LA_5\n");
    EXPECT_EQ(File("Summary.dat"), "1 1 0 0 0 0 0 0\n");
    const std::string damage = File("Damage.dat");
    EXPECT_NE(damage.find("[World]\n0_Chief 1 1 30705\n[Planes]\n"), std::string::npos) << damage;
    EXPECT_NE(damage.find("Planes: 1 2\nCrews: 0 1\n"), std::string::npos) << damage;
    EXPECT_NE(File("logbook.dat").find("EVENT: 13:41 Shot down a La-5 south-west of Belgorod\n"), std::string::npos);
    EXPECT_NE(File("logbook.dat").find("EVENT: 14:10 Landed at Streletskoe\nFLIGHT TIME: 0:40\n"), std::string::npos);
    // Lange left: the roster matched his wing; his row has a new pilot.
    EXPECT_EQ(File("Squadron.dat").find("LAST NAME: Lange\n"), std::string::npos);
    EXPECT_NE(File("Archive.dat").find("Missing in action"), std::string::npos);
    const std::string log = ReadLf("Qarn.log");
    for (const char* line : {"Mission found, reset\nit is our Mission\n", "reporting a kill\n",
                             "Plane losses. \nGerman: 1  Russian: 1\n", "Debriefing begins\n", "Debriefing done\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }

    // Turns 2 and 3, each on the log of the mission before.
    for (int number : {3, 4}) {
        SCOPED_TRACE("turn of mission " + std::to_string(number));
        dir.Write("eventlog.lst", LogOfLastMission());
        ASSERT_EQ(Turn(number), 0) << ReadLf("QarnERROR.log");
        EXPECT_NE(ReadLf("Qarn.log").find("it is our Mission\n"), std::string::npos);
    }
    status = Lines(File("status.dat"));
    EXPECT_EQ(status[0], "30710");
    EXPECT_EQ(status[2].rfind("30708.mis ", 0), 0u);
    EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")),
              "[list]\n30705.mis\n30706.mis\n30707.mis\n30708.mis\nend.mis\n");
    for (const char* mission : {"30706", "30707", "30708"}) {
        EXPECT_TRUE(dir.Exists(std::string(kPath) + mission + ".mis")) << mission;
        EXPECT_TRUE(dir.Exists(std::string(kPath) + mission + ".properties")) << mission;
    }
    EXPECT_EQ(Lines(File("kills.dat")).size(), 3u) << "a victory in each mission";

    // The debriefing of the third turn's mission changes nothing either.
    dir.Write("eventlog.lst", LogOfLastMission());
    before = StateFiles();
    const std::string summary = File("Summary.dat");
    dir.Write("out/.keep", "");
    ASSERT_EQ(Debrief("out/debriefing.txt"), 0) << ReadLf("QarnERROR.log");
    EXPECT_TRUE(StateFiles() == before);
    EXPECT_EQ(File("Summary.dat"), summary);
    EXPECT_NE(ReadLf("out/debriefing.txt").find("Your victories in this mission: \n1 aircraft \n"), std::string::npos)
        << ReadLf("out/debriefing.txt");
}

// The player wounded: he goes to hospital, the campaign ends with this
// mission and the career goes on in the nation file's next campaign, with
// the player back from hospital.
TEST_F(CampaignTurnProgramTest, AWoundedPlayerEndsTheCampaignAndReturnsInTheNext) {
    std::string log = kFirstMission;
    log.insert(log.find("13:48:00"), "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n");
    dir.Write("eventlog.lst", log);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    const std::vector<std::string> status = Lines(File("status.dat"));
    EXPECT_EQ(status[1], "Prokhorovka2");
    EXPECT_EQ(status[2].rfind("30803.mis ", 0), 0u) << status[2];
    EXPECT_EQ(status[0], "30804");
    EXPECT_EQ(status[7], "2") << "the switch is a base change";
    EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")), "[list]\n30705.mis\n30803.mis\nend.mis\n");
    const std::string damage = File("Damage.dat");
    EXPECT_NE(damage.find("[World]\n[Planes]\n[Carriers]\n[Losses]\nSquad: 0\nResupply: 0\nPlanes: 0 0\n"),
              std::string::npos)
        << "the next campaign starts without losses: " << damage;
    const std::string squadron = File("Squadron.dat");
    EXPECT_NE(squadron.find("EVENT: 3 August 1943 Returned to the squadron\n"), std::string::npos) << squadron;
    const std::string briefing = File("30803.properties");
    EXPECT_NE(briefing.find("You are back with the squadron."), std::string::npos) << briefing;
    EXPECT_NE(briefing.find("August 1943: the Soviet armies go over to the offensive (Prokhorovka2)."),
              std::string::npos);
    const std::string text = ReadLf("Qarn.log");
    EXPECT_NE(text.find("Switching to next campaign\nNext campaign:\nQarn\\Prokhorovka2.DB\n"), std::string::npos);
    EXPECT_NE(text.find("DB read\n"), std::string::npos);
}

// The next campaign flies a bomber: from the switch on the player is a
// bomber pilot, as the turn's heading says, not the fighter pilot he was.
TEST_F(CampaignTurnProgramTest, TheNextCampaignsPlaneGivesThePilotsRole) {
    std::string conf = dir.Read(std::string(kPath) + "conf.dat");
    const std::string fighter = "Prokhorovka2 BF_109G6";
    const std::size_t next = conf.find(fighter);
    ASSERT_NE(next, std::string::npos) << conf;
    conf.replace(next, fighter.size(), "Prokhorovka2 JU_87D3");
    dir.Write(std::string(kPath) + "conf.dat", conf);
    std::string log = kFirstMission;
    log.insert(log.find("13:48:00"), "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n");
    dir.Write("eventlog.lst", log);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    EXPECT_EQ(Lines(File("status.dat"))[1], "Prokhorovka2");
    const std::string info = File("info.properties");
    EXPECT_NE(info.find("Name Qarn Ju 87 D-3 Prokhorovka"), std::string::npos) << info;
    EXPECT_NE(info.find("\nA bomber pilot of the Luftwaffe over Prokhorovka in 1943"), std::string::npos) << info;
}

TEST_F(CampaignTurnProgramTest, TheLastMissionOfTheLastCampaign) {
    std::string conf = dir.Read(std::string(kPath) + "conf.dat");
    conf.erase(conf.find("Prokhorovka2"));
    dir.Write(std::string(kPath) + "conf.dat", conf);
    std::string log = kFirstMission;
    log.insert(log.find("13:48:00"), "13:47:30 III_JG5_2001(0) was wounded at 80000.00 70000.00\n");
    dir.Write("eventlog.lst", log);
    const std::string status = dir.Read(std::string(kPath) + "status.dat");
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    EXPECT_NE(ReadLf("Qarn.log").find("It was the last mission\n"), std::string::npos);
    EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")), "[list]\n30705.mis\n");
    EXPECT_EQ(dir.Read(std::string(kPath) + "status.dat"), status) << "no other state file";
    EXPECT_FALSE(dir.Exists(std::string(kPath) + "Damage.dat"));

    // The same last turn again (the status still names its mission) changes
    // nothing: no second debriefing, no mission dropped from the list.
    const auto ended = FolderFiles(dir / kPath);
    EXPECT_EQ(ended.at("kills.dat"), "30705 LA_5\r\n");
    for (int again = 0; again < 3; ++again) {
        ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
        EXPECT_NE(ReadLf("Qarn.log").find("It was the last mission\n"), std::string::npos);
        EXPECT_TRUE(FolderFiles(dir / kPath) == ended) << File("campaign.ini") << File("kills.dat");
    }
}

// A war database that leaves a side without towns at the status date (here
// a balance that gives every town away) ends the campaign: the career goes
// on in the next one, and the base is not judged against a world not read.
TEST_F(CampaignTurnProgramTest, ADatabaseThatEndsTheCampaignAtTheStatusDate) {
    dir.Write("eventlog.lst", kFirstMission);
    std::vector<std::string> status = Lines(File("status.dat"));
    status[6] = "-100000";
    std::string text;
    for (const std::string& line : status) text += line + "\n";
    dir.Write(std::string(kPath) + "status.dat", text);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    const std::string log = ReadLf("Qarn.log");
    EXPECT_NE(log.find("No Axis cites left\n"), std::string::npos);
    EXPECT_EQ(log.find("Wrong base airfield"), std::string::npos);
    EXPECT_NE(log.find("Switching to next campaign\n"), std::string::npos);
    EXPECT_EQ(Lines(File("status.dat"))[1], "Prokhorovka2");
}

// Logs the simulator never writes: the turn and the debriefing read what
// they can, say in the log what they passed over, and end as always.
TEST_F(CampaignTurnProgramTest, DamagedAndHostileEventLogs) {
    const struct {
        const char* why;
        std::string log;
        const char* logLine;
    } cases[] = {
        {"over-long lines, read in pieces", std::string(kFirstMission) + std::string(100000, 'x') + "\n" + std::string(3000, 'y'),
         "Debriefing done\n"},
        {"unknown events, zero bytes and no line ends",
         std::string("\0\0garbage\n%s%n%s (0) was killed \r\r\n") + kFirstMission + "13:50:00 Bridge1 destroyed by",
         "it is our Mission\n"},
        // Seven times the lines the log copies, and more kills than every
        // record holds (EventLogTest fills them from a million lines).
        {"thirty thousand lines", std::string(), "Event log: the rest of its lines are read without being copied here\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string log = c.log;
        if (log.empty()) {
            log = std::string(kFirstMission, static_cast<const char*>(std::strstr(kFirstMission, "13:30:00")));
            log.insert(0, "[13:29:00] Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n");
            std::string block;
            for (int i = 0; i < 1000; ++i) block += "13:50:00 0_Chief0 destroyed by III_JG5_2001 at 1 2\nEND log session\n30705.mis\n";
            for (int i = 0; i < 10; ++i) log += block;
        }
        const fs::path folder = fs::path(dir.Path()) / c.why;
        fs::create_directories(folder);
        CopySampleInstallation(folder.string());
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder.string(), {"De", "2"}), 0);
        std::ofstream(folder / "eventlog.lst", std::ios::binary) << log;
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder.string(), {"debrief", kFolder, "0", "250", "2", "d.txt"}), 0);
        EXPECT_FALSE(ReadBytes(folder / "d.txt").empty());
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder.string(), {"x", kFolder, "2", "0", "0", "2"}), 0);
        const std::string text = ReadBytes(folder / "Qarn.log");
        EXPECT_NE(Lf(text).find(c.logLine), std::string::npos);
        // Every state file whole: status.dat names the next mission.
        EXPECT_EQ(Lines(Lf(ReadBytes(folder / kPath / "status.dat")))[2].rfind("30706.mis ", 0), 0u);
        EXPECT_TRUE(AllLinesEndInCrLf(ReadBytes(folder / kPath / "Damage.dat")));
    }
}

TEST_F(CampaignTurnProgramTest, TheSameSeedGivesTheSameTurn) {
    dir.Write("eventlog.lst", kFirstMission);
    const fs::path other = fs::path(dir.Path()) / "other";
    fs::create_directories(other);
    CopySampleInstallation(other.string());
    ASSERT_EQ(RunProgram(QARN_PROGRAM, other.string(), {"De", "2"}), 0);
    std::ofstream(other / "eventlog.lst", std::ios::binary) << kFirstMission;
    ASSERT_EQ(Turn(2), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, other.string(), {"x", kFolder, "2", "0", "0", "2"}), 0);
    for (const auto& entry : fs::directory_iterator(fs::path(dir.Path()) / kPath)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(other / kPath / name)) << name;
    }
}

TEST_F(CampaignTurnProgramTest, ATurnKilledAtAnyMomentLeavesWholeFiles) {
    dir.Write("eventlog.lst", kFirstMission);
    const auto old = StateFiles();
    const fs::path reference = fs::path(dir.Path()) / "reference";
    fs::create_directories(reference);
    CopySampleInstallation(reference.string());
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference.string(), {"De", "2"}), 0);
    std::ofstream(reference / "eventlog.lst", std::ios::binary) << kFirstMission;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference.string(), {"x", kFolder, "2", "0", "0", "2"}), 0);
    const long duration = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    std::map<std::string, std::string> fresh;
    for (const char* name : kStateFiles) fresh[name] = ReadBytes(reference / kPath / name);

    const int kRuns = 10;
    for (int run = 0; run < kRuns; ++run) {
        const long after = duration * run / (kRuns - 3);
        SCOPED_TRACE("killed after " + std::to_string(after) + " us");
        for (const auto& file : old) dir.Write(std::string(kPath) + file.first, file.second);
        RunProgramKilled(QARN_PROGRAM, dir.Path(), {"x", kFolder, "2", "0", "0", "2"}, after);
        for (const auto& file : StateFiles()) {
            EXPECT_TRUE(file.second == old.at(file.first) || file.second == fresh.at(file.first)) << file.first;
        }
    }
}

// A UTF-8 byte-order mark at the start of a file (what many editors write)
// is read as nothing: with one at the start of a file of any kind the turn
// reads, the turn writes exactly what it writes without one (the file itself
// compared without its mark, which an append keeps).
TEST_F(CampaignTurnProgramTest, AByteOrderMarkIsReadAsNothingInEveryKindOfFile) {
    dir.Write("eventlog.lst", kFirstMission);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    dir.Write("eventlog.lst", LogOfLastMission());
    const FileTree base = ReadFileTree(dir.Path());
    const std::vector<std::string> turn = {"x", kFolder, "3", "0", "0", "2"};
    const std::string reference = dir / "cases/reference";
    WriteFileTree(reference, base);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const FileTree expected = ReadFileTree(reference);
    const std::string campaign = kPath;
    const char* const state[] = {"status.dat", "conf.dat",    "campaign.ini", "Squadron.dat", "Archive.dat",
                                 "Damage.dat", "Summary.dat", "kills.dat",    "logbook.dat",  "30706.mis"};
    std::vector<std::string> files = {"conf.ini",          "eventlog.lst",          "Qarn/Prokhorovka1.DB",
                                      "Qarn/MessageEn.dat", "Qarn/Germans.dat",     "Qarn/Germany.dat",
                                      "Qarn/TownNames.dat", "Qarn/Maps/Prokhorovka.dat", "Qarn/Places/Prokhorovka.dat",
                                      "Qarn/Prokhorovka1Red.mis", "Qarn/Prokhorovka1Front.mis"};
    for (const char* name : state) files.push_back(campaign + name);
    int n = 0;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        ASSERT_EQ(base.count(name), 1u);
        const std::string folder = dir / ("cases/" + std::to_string(n++));
        FileTree marked = base;
        marked[name] = kByteOrderMark + base.at(name);
        WriteFileTree(folder, marked);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
        FileTree written = ReadFileTree(folder);
        for (auto& out : written) {
            if (out.first == name) out.second = WithoutByteOrderMark(out.second);
        }
        ExpectSameFiles(expected, written);
    }
}

// A folder where a file is expected is read as a missing file, as on the
// target: the same messages, exit code and files as without it.
TEST_F(CampaignTurnProgramTest, AFolderWhereAFileBelongsIsAMissingFile) {
    dir.Write("eventlog.lst", kFirstMission);
    const FileTree base = ReadFileTree(dir.Path());
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const std::string campaign = kPath;
    int n = 0;
    for (const std::string& name : {std::string("eventlog.lst"), std::string("conf.ini"), campaign + "status.dat",
                                    campaign + "conf.dat", campaign + "Squadron.dat"}) {
        SCOPED_TRACE(name);
        ExpectFolderReadAsMissingFile(base, name, QARN_PROGRAM, turn, dir / "cases", std::to_string(n++));
    }
}

// A turn stopped before any step of its commit (the test hook ends the run
// there as a kill would), then run again, ends exactly as a turn that was
// never stopped; stopped past its commit point, the next start finishes it:
// the turn run again then changes nothing more, whether a debrief run's
// start finished it before or its own did.
TEST_F(CampaignTurnProgramTest, ATurnStoppedAtEveryCommitStepEndsAsAnUndisturbedTurn) {
    dir.Write("eventlog.lst", kFirstMission);
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, {"x", kFolder, "2", "0", "0", "2"}), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};

    int before = 0, finished = 0;
    const int steps = ForEachCommitStep(
        "UX7_TEST_COMMIT_STOP", QARN_PROGRAM, dir.Path(), work / "run", turn, undisturbed,
        [&](const std::string& folder, int code) {
            // Whenever it stops, the mission status.dat names is there with
            // its briefing: status.dat and the list go in place last.
            const std::vector<std::string> status = Lines(ReadBytes(fs::path(folder) / kPath / "status.dat"));
            ASSERT_GE(status.size(), 3u);
            const std::string mission = status[2].substr(0, status[2].find(' '));
            EXPECT_TRUE(fs::exists(fs::path(folder) / kPath / mission)) << mission << ", exit " << code;
            EXPECT_TRUE(fs::exists(fs::path(folder) / kPath / (mission.substr(0, mission.size() - 4) + ".properties")))
                << mission;
            const bool committed = fs::exists(fs::path(folder) / kPath / "commit.journal");
            EXPECT_EQ(committed, code == filecommit::kStoppedAfterCommitExit);
            if (code == filecommit::kStoppedExit) {
                ++before;
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
                EXPECT_EQ(Lf(ReadBytes(fs::path(folder) / "Qarn.log")).find("Interrupted run finished\n"),
                          std::string::npos);
            } else if (++finished % 2 == 0) {
                // A debrief run between (the simulator's order): its start
                // finishes the turn's journal and leaves the turn's record.
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, {"debrief", kFolder, "0", "250", "2", "d.txt"}), 0);
                std::remove((folder + "/d.txt").c_str());
                EXPECT_EQ(FolderDifference(undisturbed, WithoutRecord(FolderFiles(folder), kJournal)), "");
                // The simulator runs the turn again on the log it has
                // debriefed: no mission is counted twice, and the record goes.
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
                EXPECT_NE(Lf(ReadBytes(fs::path(folder) / "Qarn.log"))
                              .find("The event log is debriefed already: nothing changed\n"),
                          std::string::npos);
            } else {
                // Its own start finishes it, on the log it consumed.
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
                const std::string log = Lf(ReadBytes(fs::path(folder) / "Qarn.log"));
                EXPECT_NE(log.find("Interrupted run finished\n"), std::string::npos) << log;
                EXPECT_NE(log.find("The event log is debriefed already: nothing changed\n"), std::string::npos) << log;
            }
            EXPECT_TRUE(FolderFiles(folder) == undisturbed);
            EXPECT_EQ(Lf(ReadBytes(fs::path(folder) / kPath / "kills.dat")), "30705 LA_5\n");
        });
    EXPECT_GT(steps, 30) << "a new version of each file, the journal, each temporary and rename";
    EXPECT_GE(before, 4);
    EXPECT_GE(finished, 8);
}

// One run at a time on a campaign: while a turn holds the campaign folder
// (the test hook keeps it there, once it has recovered the folder and
// before it reads the campaign) past the bound of a wait (none here), a
// second turn, a debrief run and a new campaign of the same folder each
// stop: exit 1, the reason and the folder at the end of "QarnERROR.log",
// every file as it was; a turn or debrief run stops before it opens its log,
// and leaves the running turn's "Qarn.log" alone. Then the first turn ends
// as an undisturbed turn. The data folder "Qarn\" that every campaign
// shares, held past the wait by another process, stops every run the same
// way; held for a while, a run waits for it, then runs.
TEST_F(CampaignTurnProgramTest, ASecondRunOnACampaignHeldPastTheWaitStops) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const auto before = FolderFiles(dir.Path());
    const std::string log = ReadBytes(fs::path(dir.Path()) / "Qarn.log");
    {
        HeldRun first(QARN_PROGRAM, dir.Path(), turn);
        ASSERT_TRUE(first.Held());
        const std::string campaignInUse =
            std::string("Campaign directory in use by another run, nothing changed:\n") + kFolder + "\n";
        const struct {
            std::vector<std::string> args;
            std::string message;
        } seconds[] = {
            {turn, campaignInUse},
            {{"debrief", kFolder, "0", "250", "2", "d.txt"}, campaignInUse},
            {{"De", "2"}, campaignInUse},
        };
        for (const auto& second : seconds) {
            SCOPED_TRACE(second.args[0]);
            // Held past the wait's bound (none here).
            EXPECT_EQ(RunProgramWith(QARN_PROGRAM, dir.Path(), second.args, {"UX7_TEST_LOCK_WAIT=0"}), 1);
            EXPECT_EQ(FolderDifference(before, FolderFiles(dir.Path())), "");
            const std::string error = Lf(ReadBytes(fs::path(dir.Path()) / "QarnERROR.log"));
            ASSERT_GE(error.size(), second.message.size()) << error;
            EXPECT_EQ(error.substr(error.size() - second.message.size()), second.message);
            if (second.args.size() > 2) {
                EXPECT_EQ(ReadBytes(fs::path(dir.Path()) / "Qarn.log"), log);
            }
        }
        EXPECT_EQ(first.Finish(), 0);
    }
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(dir.Path())), "");
    EXPECT_EQ(Lf(ReadBytes(fs::path(dir.Path()) / kPath / "kills.dat")), "30705 LA_5\n");

    const auto after = FolderFiles(dir.Path());
    platform::FileLock data;
    ASSERT_EQ(data.Take(dir / "Qarn/Qarn.lock"), platform::FileLock::kTaken);
    const std::string dataInUse = "Data directory in use by another run, nothing changed:\nQarn\\\n";
    for (const std::vector<std::string>& second :
         {turn, {"debrief", kFolder, "0", "250", "2", "d.txt"}, {"De", "2"}, {"UN", "1"}}) {
        SCOPED_TRACE(second[0]);
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, dir.Path(), second, {"UX7_TEST_LOCK_WAIT=0"}), 1);
        EXPECT_EQ(FolderDifference(after, FolderFiles(dir.Path())), "");
        const std::string error = Lf(ReadBytes(fs::path(dir.Path()) / "QarnERROR.log"));
        ASSERT_GE(error.size(), dataInUse.size()) << error;
        EXPECT_EQ(error.substr(error.size() - dataInUse.size()), dataInUse);
    }
    WaitingRun waiting(QARN_PROGRAM, dir.Path(), {"UN", "1"});
    ASSERT_TRUE(waiting.Waiting());
    data.Release();
    EXPECT_EQ(waiting.Finish(), 0);
    EXPECT_TRUE(dir.Exists("Missions/campaign/UN/qarn_n_Sample/status.dat"));

    // Held past the wait when a run takes it again (a new Pacific career,
    // for the hall of fame, once its start has let it go): the same stop.
    const auto pacific = FolderFiles(dir.Path());
    {
        HeldRun again(QARN_PROGRAM, dir.Path(), {"UN", "1"}, {"UX7_TEST_LOCK_WAIT=0"});
        ASSERT_TRUE(again.Held());
        ASSERT_EQ(data.Take(dir / "Qarn/Qarn.lock"), platform::FileLock::kTaken);
        EXPECT_EQ(again.Finish(), 1);
    }
    EXPECT_EQ(FolderDifference(pacific, FolderFiles(dir.Path())), "");
    const std::string error = Lf(ReadBytes(fs::path(dir.Path()) / "QarnERROR.log"));
    ASSERT_GE(error.size(), dataInUse.size()) << error;
    EXPECT_EQ(error.substr(error.size() - dataInUse.size()), dataInUse);
}

// A lock that cannot be taken is no lock: with the campaign's "Qarn.lock"
// or the data folder's a folder, or a file that cannot be made (a link into
// a folder that is not there), a turn, a debrief run and a new campaign of that folder, and a
// new Pacific career (whose folder is not there yet) on the data folder's,
// each stop: exit 1, the reason and the lock file at the end of
// "QarnERROR.log", every file as it was, and no "Qarn.log" left (the run
// before's log is kept in the error logs: a turn or debrief run stops
// before it opens its own, and the reason goes at the end of the run
// before's; no other run holds the folder). So does a new
// Pacific career whose data folder's lock file cannot be opened only when
// it takes that folder again, after its start.
TEST_F(CampaignTurnProgramTest, ALockFileThatCannotBeOpenedStopsTheRun) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const std::vector<std::string> debrief = {"debrief", kFolder, "0", "250", "2", "d.txt"};
    const std::vector<std::string> newCareer = {"De", "2"};
    const std::vector<std::string> pacific = {"UN", "1"};
    const std::string campaignLock = std::string(kPath) + "Qarn.lock";
    const std::string campaign =
        std::string("Campaign directory's lock file cannot be opened, nothing changed:\n") + kFolder + "Qarn.lock\n";
    const std::string data = "Data directory's lock file cannot be opened, nothing changed:\nQarn\\Qarn.lock\n";
    const struct {
        std::string lock;
        bool folder;  // else a link into a folder that is not there
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {campaignLock, true, turn, campaign},
        {campaignLock, true, debrief, campaign},
        {campaignLock, true, newCareer, campaign},
        {"Qarn/Qarn.lock", true, turn, data},
        {"Qarn/Qarn.lock", true, newCareer, data},
        {"Qarn/Qarn.lock", true, pacific, data},
#ifndef _WIN32  // no links for an ordinary user there
        {campaignLock, false, turn, campaign},
        {"Qarn/Qarn.lock", false, pacific, data},
#endif
    };
    const fs::path pacificFolder = fs::path(dir.Path()) / "Missions/campaign/UN";
    ASSERT_FALSE(fs::exists(pacificFolder));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock + (c.folder ? " a folder, " : " a link, ") + c.args[0]);
        const fs::path lock = fs::path(dir.Path()) / c.lock;
        fs::remove(lock);
        if (c.folder) {
            fs::create_directory(lock);
        } else {
            fs::create_symlink(fs::path("gone") / "Qarn.lock", lock);
        }
        const auto before = FolderFiles(dir.Path());
        const std::string log = "= the run before =\r\n" + c.lock + "\r\n";
        std::ofstream(fs::path(dir.Path()) / "Qarn.log", std::ios::binary) << log;
        EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), c.args), 1);
        EXPECT_EQ(FolderDifference(before, FolderFiles(dir.Path())), "");
        EXPECT_FALSE(fs::exists(pacificFolder));
        const std::string error = Lf(ReadBytes(fs::path(dir.Path()) / "QarnERROR.log"));
        EXPECT_EQ(error.substr(error.size() - std::min(error.size(), c.message.size())), c.message) << error;
        EXPECT_FALSE(fs::exists(fs::path(dir.Path()) / "Qarn.log"));
        const bool beforeItsLog = c.args[0] == "x" || c.args[0] == "debrief";
        if (beforeItsLog) {
            EXPECT_EQ(error, Lf(log) + c.message);
        } else {
            EXPECT_EQ(ReadBytes(fs::path(dir.Path()) / "QarnERROR2.log"), log);
        }
        fs::remove(lock);
    }
    // Only the later lock fails: a new Pacific career takes the data folder
    // again for the hall of fame, once its start has let it go (the test
    // hook holds the run between the two, the data folder's lock file not
    // held then).
    {
        const auto before = FolderFiles(dir.Path());
        HeldRun again(QARN_PROGRAM, dir.Path(), pacific);
        ASSERT_TRUE(again.Held());
        const fs::path lock = fs::path(dir.Path()) / "Qarn/Qarn.lock";
        fs::remove(lock);
        fs::create_directory(lock);
        EXPECT_EQ(again.Finish(), 1);
        EXPECT_EQ(FolderDifference(before, FolderFiles(dir.Path())), "");
        const std::string error = Lf(ReadBytes(fs::path(dir.Path()) / "QarnERROR.log"));
        EXPECT_EQ(error.substr(error.size() - std::min(error.size(), data.size())), data) << error;
        fs::remove(lock);
    }
    // Lock files that open again: the turn goes on.
    EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), turn), 0);
    EXPECT_EQ(Lf(ReadBytes(fs::path(dir.Path()) / kPath / "kills.dat")), "30705 LA_5\n");
}

// A turn or debrief run on a campaign folder that is not there stops before
// it opens its log: when the look at the folder works, as its status.dat
// is missing; when that look fails, as the lock file cannot be opened there
// (a folder whether there cannot be told is no missing one). Either fatal
// stop leaves no "Qarn.log": the stop's reason at the end of the run
// before's log, which is "QarnERROR.log".
TEST_F(CampaignTurnProgramTest, AFatalStopLeavesNoQarnLogWhetherOrNotTheLookAtTheFolderWorks) {
#ifdef _WIN32
    GTEST_SKIP() << "looks that fail: the Linux build's seam, and fork";
#else
    const std::string gone = "Missions\\campaign\\de\\gone\\";
    const struct {
        const char* what;
        std::string command;
    } kinds[] = {
        {"a turn", "x " + gone + " 2 0 0 2"},
        {"a debrief run", "debrief " + gone + " 0 250 2 d.txt"},
    };
    const std::string before = "= the run before =\r\nMission done\r\n";
    for (const auto& k : kinds) {
        for (const bool lookFails : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (lookFails ? ", the look at the folder failing" : ""));
            for (const char* log : {"Qarn.log", "Qarn2.log", "QarnERROR.log", "QarnERROR2.log"}) std::remove(log);
            std::ofstream(fs::path(dir.Path()) / "Qarn.log", std::ios::binary) << before;
            std::fflush(nullptr);
            const int code = ExitCodeInChild(nullptr, 0, [&] {
                ResetQarnRunState();
                SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
                if (lookFails) W32_FailFileChecks("gone", EIO);
                return static_cast<int>(RunQarn(k.command.c_str()));
            });
            EXPECT_EQ(code, 1);
            EXPECT_FALSE(dir.Exists("Qarn.log"));
            const std::string error = ReadLf("QarnERROR.log");
            const std::string reason =
                lookFails ? "Campaign directory's lock file cannot be opened, nothing changed:\n" + gone + "Qarn.lock\n"
                          : "Qarn: can't open status.dat" + gone + "status.dat\n";
            EXPECT_EQ(error, "= the run before =\nMission done\n" + reason);
        }
    }
#endif
}

// Runs on two campaigns of one installation at once both finish: while a
// turn holds its campaign (the test hook keeps it there once it has
// recovered it), a new Pacific career runs to its end without waiting (no
// wait allowed here), the turn then too, each as if run alone.
TEST_F(CampaignTurnProgramTest, RunsOnTwoCampaignsAtOnceBothFinish) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const std::vector<std::string> pacific = {"UN", "1"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, pacific), 0);
    const auto undisturbed = FolderFiles(reference);
    {
        HeldRun first(QARN_PROGRAM, dir.Path(), turn);
        ASSERT_TRUE(first.Held());
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, dir.Path(), pacific, {"UX7_TEST_LOCK_WAIT=0"}), 0)
            << ReadBytes(fs::path(dir.Path()) / "QarnERROR.log");
        EXPECT_EQ(first.Finish(), 0);
    }
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(dir.Path())), "");
}

// A run lets the data folder go after its start and takes it again before
// it reads the hall of fame: another campaign's run committed meanwhile, its
// line not yet in place, is put in place there first, so the new Pacific
// career's copy of the hall of fame lists that line, and the hall of fame
// holds it once. The rest of that run stays for its own campaign's start.
TEST_F(CampaignTurnProgramTest, ARunTakingTheDataFolderAgainSettlesWhatChangedThereMeanwhile) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::string hall = "Qarn/HallOfFame.txt";
    dir.Write(hall, "500 Old Ace\r\n");
    testhost::TempDir work;
    const std::string scratch = work / "scratch";
    int k = 1;
    for (; k < 40; ++k) {
        CopyFolder(dir.Path(), scratch);
        if (CommittedWithAHallOfFameLine(scratch, k)) break;
    }
    ASSERT_LT(k, 40);
    {
        HeldRun pacific(QARN_PROGRAM, dir.Path(), {"UN", "1"});
        ASSERT_TRUE(pacific.Held());
        ASSERT_TRUE(CommittedWithAHallOfFameLine(dir.Path(), k));
        EXPECT_EQ(pacific.Finish(), 0);
    }
    EXPECT_EQ(dir.Read(hall), "500 Old Ace\r\n900 Interrupted Ace\r\n");
    const std::string copy = dir.Read("Missions/campaign/UN/qarn_n_Sample/HallOfFame.txt");
    EXPECT_NE(copy.find("Old Ace"), std::string::npos) << copy;
    EXPECT_NE(copy.find("Interrupted Ace"), std::string::npos) << copy;
    EXPECT_TRUE(DataFolderNotices(dir.Path()).empty());
    EXPECT_TRUE(dir.Exists(kJournal)) << "its own campaign's start finishes the rest";
    EXPECT_FALSE(dir.Exists(std::string(kPath) + "kills.dat"));
#endif
}

// A run that finds its campaign held waits for it, then runs: a debrief run
// started while a turn holds the campaign waits until the turn has ended,
// then writes the debriefing of the turn's result; the turn ends as an
// undisturbed one.
TEST_F(CampaignTurnProgramTest, ARunWaitsForACampaignInUseThenRuns) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const std::vector<std::string> debrief = {"debrief", kFolder, "0", "250", "2", "d.txt"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, debrief), 0);
    const auto undisturbed = FolderFiles(reference);
    {
        HeldRun first(QARN_PROGRAM, dir.Path(), turn);
        ASSERT_TRUE(first.Held());
        WaitingRun second(QARN_PROGRAM, dir.Path(), debrief);
        ASSERT_TRUE(second.Waiting());
        EXPECT_EQ(first.Finish(), 0);
        EXPECT_EQ(second.Finish(), 0);
    }
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(dir.Path())), "");
}

// A journal of the campaign damaged after its commit (it fails its check)
// stops a turn and a debrief run at their start, every file as found, and
// names the journal; so does one of an earlier version, with what to do.
TEST_F(CampaignTurnProgramTest, ADamagedOrEarlierJournalStopsTheRunWithEveryFileAsFound) {
    dir.Write("eventlog.lst", kFirstMission);
    const struct {
        const char* bytes;
        const char* message;
    } cases[] = {
        {"UX7 commit journal 2\r\nand then anything", "Damaged commit journal, nothing changed: "},
        // Its first line rewritten by an editor: no earlier version's.
        {"\xEF\xBB\xBFUX7 commit journal 2\nand then anything", "Damaged commit journal, nothing changed: "},
        {"0\tQarn/x.staged\tQarn/x\ncommit\n",
         "Commit journal of an earlier version: run the step once with the version that wrote it, nothing changed: "},
        {"UX7 commit journal 1\r\nand then anything",
         "Commit journal of an earlier version: run the step once with the version that wrote it, nothing changed: "},
    };
    const std::vector<std::vector<std::string>> runs = {{"x", kFolder, "2", "0", "0", "2"},
                                                        {"debrief", kFolder, "0", "250", "2", "d.txt"}};
    for (const auto& c : cases) {
        dir.Write(std::string(kPath) + "commit.journal", c.bytes);
        const auto before = FolderFiles(dir.Path());
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(c.message) + run[0]);
            EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), run), 1);
            EXPECT_EQ(FolderDifference(before, FolderFiles(dir.Path())), "");
            std::string log = Lf(ReadBytes(fs::path(dir.Path()) / "QarnERROR.log"));
            std::replace(log.begin(), log.end(), '\\', '/');
            const std::string end = c.message + std::string(kPath) + "commit.journal\n";
            ASSERT_GE(log.size(), end.size()) << log;
            EXPECT_EQ(log.substr(log.size() - end.size()), end);
        }
    }
}

// A turn stopped after its commit, its journal then altered (a byte
// changed, cut short, a byte appended): the next turn stops, every file as
// found, and no mission is counted twice; another campaign runs on. With the
// journal as it was (the folder restored from a backup), the turn finishes
// and ends as a finished turn.
TEST_F(CampaignTurnProgramTest, AJournalAlteredAfterItsCommitStopsOnlyItsOwnCampaign) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);

    // Stopped with its kills in place.
    const std::string stopped = work / "stopped";
    const std::string journalPath = std::string(kPath) + "commit.journal";
    std::string journal;
    for (int k = 1; k < 200 && journal.empty(); k += 3) {
        CopyFolder(dir.Path(), stopped);
        const int code = RunProgramWith(QARN_PROGRAM, stopped, turn, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
        ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << "k=" << k;
        const auto now = FolderFiles(stopped);
        if (now.count(journalPath) && now.count(std::string(kPath) + "kills.dat")) journal = now.at(journalPath);
    }
    ASSERT_FALSE(journal.empty());

    const std::string run = work / "run";
    std::string flipped = journal;
    flipped[journal.size() / 2] = static_cast<char>(flipped[journal.size() / 2] ^ 1);
    for (const std::string& altered : {flipped, journal.substr(0, journal.size() - 3), journal + "x"}) {
        CopyFolder(stopped, run);
        std::ofstream(fs::path(run) / journalPath, std::ios::binary) << altered;
        const auto before = FolderFiles(run);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, turn), 1);
        EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
        const std::string log = Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
        EXPECT_NE(log.find("Damaged commit journal, nothing changed: "), std::string::npos) << log;
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, {"UN", "1"}), 0) << "another campaign";
    }

    // Restored.
    CopyFolder(stopped, run);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0) << Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
    EXPECT_EQ(Lf(ReadBytes(fs::path(run) / kPath / "kills.dat")), "30705 LA_5\n");
}

// A turn on an event log that names no session of the campaign (an empty
// one: the player flew nothing the simulator logged) advances the campaign
// by an uneventful mission. Stopped anywhere after its commit (its last log
// lines among them) and run again on the same log, it finishes and changes
// nothing more: its journal, the run's last file to go, records the log it
// consumed. Stopped before, it runs again as undisturbed. A turn after a
// finished one on such a log again is a second uneventful flight.
TEST_F(CampaignTurnProgramTest, ATurnOnAnEmptyEventLogRunAgainAfterItsCommitChangesNothingMore) {
    dir.Write("eventlog.lst", "");
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    EXPECT_GT(ForEachStepPastCommit(QARN_PROGRAM, dir.Path(), work / "run", turn), 20);

    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    EXPECT_EQ(Lines(Lf(ReadBytes(fs::path(reference) / kPath / "status.dat")))[2].rfind("30707.mis ", 0), 0u)
        << "a second flight";
}

// A turn on an empty event log stopped past its commit point; then its
// retry, whose start finishes the journal and keeps it as the turn's record,
// stopped at every step of its start, before it removes the record, failing
// to remove it, failing to read the event log, or ending quietly at an event
// log that is gone ("Daemon: Can't open", 0, as the Part's); or a debrief run
// between (the simulator's order). The third run (the turn, the log back)
// says the log is debriefed already, and the campaign has advanced once.
TEST_F(CampaignTurnProgramTest, ATurnOnAnEmptyLogRetriedThenStoppedOrFailingEndsOnce) {
    dir.Write("eventlog.lst", "");
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string stopped = work / "stopped";
    ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), stopped, turn), 0);

    const auto third = [&](const std::string& folder) {
        ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0) << ReadBytes(fs::path(folder) / "QarnERROR.log");
        EXPECT_NE(Lf(ReadBytes(fs::path(folder) / "Qarn.log")).find("The event log is debriefed already: nothing changed\n"),
                  std::string::npos);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
    };
    EXPECT_GE(ForEachRecoveryStep(QARN_PROGRAM, stopped, work / "run", turn, third), 3);
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        int code;
        bool logGone;
    } cases[] = {
        {"stopped before it removes the record", turn, {"UX7_TEST_COMMIT_STOP=1"}, filecommit::kStoppedExit, false},
        {"the record's removal failing", turn, {"UX7_TEST_COMMIT_FAIL=1"}, 1, false},
        {"the event log unreadable", turn, {"UX7_TEST_READ_FAIL=eventlog.lst"}, 1, false},
        {"the event log gone", turn, {}, 0, true},
        {"a debrief run", {"debrief", kFolder, "0", "250", "2", "d.txt"}, {}, 0, false},
    };
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CopyFolder(stopped, run);
        if (c.logGone) fs::remove(fs::path(run) / "eventlog.lst");
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, run, c.args, c.environment), c.code);
        std::remove((run + "/d.txt").c_str());
        EXPECT_TRUE(IsJournalRecord(ReadBytes(fs::path(run) / kJournal))) << "the record";
        if (c.logGone) std::ofstream(run + "/eventlog.lst", std::ios::binary) << "";
        third(run);
    }
}

// A career folder copied (as a backup is made) while a turn of it stopped
// past its commit point: the copy's journal is the copy's own, and the turn
// in the copy finishes it there, as the undisturbed turn would have; the
// original folder is never written. Its own turn then finishes it there.
TEST_F(CampaignTurnProgramTest, ACareerFolderCopiedFinishesItsRunInTheCopyAlone) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string run = work / "run";
    ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), run, turn), 0);
    const std::string copy = "Missions/campaign/de/qarn_b_Copy/";
    // (Folders named without their trailing separator: Windows' copy wants them so.)
    fs::copy((fs::path(run) / kPath).parent_path(), (fs::path(run) / copy).parent_path(),
             fs::copy_options::recursive);
    const auto original = FolderFiles(run + "/" + kPath);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"x", "Missions\\campaign\\de\\qarn_b_Copy\\", "2", "0", "0", "2"}), 0)
        << ReadBytes(fs::path(run) / "QarnERROR.log");
    std::map<std::string, std::string> copied;
    for (const auto& file : FolderFiles(run + "/" + copy)) copied[kPath + file.first] = file.second;
    std::map<std::string, std::string> expected;
    for (const auto& file : undisturbed) {
        if (file.first.rfind(kPath, 0) == 0) expected.insert(file);
    }
    EXPECT_EQ(FolderDifference(expected, copied), "");
    EXPECT_TRUE(FolderFiles(run + "/" + kPath) == original) << "the original untouched";
    ASSERT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0);
    fs::remove_all(fs::path(run) / copy);
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
}

// A new campaign over a career whose turn stopped past its commit point,
// its journal whole or damaged since: the old career's files all go, none
// of that turn's put in place first, and the new campaign is the one a
// fresh start writes; its commit replaces the journal.
TEST_F(CampaignTurnProgramTest, ANewCampaignOverACareerWithAJournalIsAFreshOne) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string fresh = work / "fresh";
    CopyFolder(dir.Path(), fresh);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, fresh, {"De", "2"}), 0);
    const auto expected = FolderFiles(fresh);
    const std::string run = work / "run";
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), run, turn), 0);
        if (damaged) {
            std::string journal = ReadBytes(fs::path(run) / kJournal);
            journal[journal.size() / 2] = static_cast<char>(journal[journal.size() / 2] ^ 1);
            std::ofstream(fs::path(run) / kJournal, std::ios::binary) << journal;
        }
        ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"De", "2"}), 0) << ReadBytes(fs::path(run) / "QarnERROR.log");
        EXPECT_EQ(FolderDifference(expected, FolderFiles(run)), "");
    }
}

// A start that cannot finish a committed turn now (a folder stands where one
// of its files goes) stops with exit 1, "committed, finished at the next
// start" and the file; the journal stays as it was, each file old or new. A
// debrief run's start the same. Once it can, the turn run again finishes it
// and ends as a finished turn.
TEST_F(CampaignTurnProgramTest, AStartThatCannotFinishACommittedTurnStopsAndSaysSo) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string run = work / "run";
    ASSERT_GT(FirstStepPastCommit(QARN_PROGRAM, dir.Path(), run, turn), 0);
    const std::string journal = std::string(kPath) + "commit.journal";
    const std::string blocked = std::string(kPath) + "kills.dat";
    ASSERT_EQ(undisturbed.count(blocked), 1u);
    fs::remove(fs::path(run) / blocked);
    fs::create_directory(fs::path(run) / blocked);
    const auto before = FolderFiles(run);
    ASSERT_EQ(before.count(journal), 1u);
    for (const std::vector<std::string>& args : {turn, {"debrief", kFolder, "0", "250", "2", "d.txt"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, args), 1);
        const auto now = FolderFiles(run);
        EXPECT_EQ(StoppedRunDifference(before, undisturbed, now, true), "");
        EXPECT_TRUE(now.count(journal) && now.at(journal) == before.at(journal)) << "the journal as it was";
        EXPECT_TRUE(fs::is_directory(fs::path(run) / blocked));
        // The file as the platform names it: with a backslash on Windows.
        std::string log = Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
        std::replace(log.begin(), log.end(), '\\', '/');
        EXPECT_TRUE(
            EndsWith(log, "Can't write " + blocked + ": an interrupted run's commit, finished at the next start\n"))
            << log;
    }
    fs::remove(fs::path(run) / blocked);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0) << Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
    const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
    EXPECT_NE(log.find("Interrupted run finished\n"), std::string::npos) << log;
    EXPECT_NE(log.find("The event log is debriefed already: nothing changed\n"), std::string::npos) << log;
}

// A turn on a full disk stops on its first write that fails, and the
// campaign is as it was; run again with room, the turn is the undisturbed
// one. Past its commit point a step that fails (through its tries) stops the
// turn with exit 1, "committed, finished at the next start": the turn run
// again finishes it. A step of the logbook or of a document (its temporary,
// its rename) that fails leaves that file out, its old version standing and
// said in the log, and the turn goes on: the logbook's lines wait in
// logbook.pending.
TEST_F(CampaignTurnProgramTest, ATurnOnAFullDiskChangesNothing) {
    dir.Write("eventlog.lst", kFirstMission);
    const auto before = FolderFiles(dir.Path());
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, {"x", kFolder, "2", "0", "0", "2"}), 0);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};

    const auto undisturbed = FolderFiles(reference);
    std::set<std::string> leftOut;
    int unfinished = 0;
    const auto check = [&](const std::string& folder, int code) {
        if (code != 0) {
            EXPECT_EQ(code, 1);
            if (!fs::exists(fs::path(folder) / kPath / "commit.journal")) {
                EXPECT_TRUE(FolderFiles(folder) == before);
                return;
            }
            // Failed after its commit point: said so; the turn run again
            // finishes it and ends as a finished turn.
            ++unfinished;
            const std::string error = Lf(ReadBytes(fs::path(folder) / "QarnERROR.log"));
            EXPECT_NE(error.find(": committed, finished at the next start\n"), std::string::npos) << error;
            EXPECT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
            return;
        }
        const std::string log = Lf(ReadBytes(fs::path(folder) / "Qarn.log"));
        const auto expected = WithFilesLeftOut(
            undisturbed, before, log,
            {{std::string(kPath) + "logbook.dat", "Logbook"}, {std::string(kPath) + "Personnel.txt", "Document"}},
            leftOut);
        ASSERT_FALSE(expected == undisturbed) << "a turn that went on without saying what it left out\n" << log;
        EXPECT_EQ(FolderDifference(expected, FolderFiles(folder)), "");
    };
    const int failures =
        ForEachCommitStep("UX7_TEST_COMMIT_FAIL", QARN_PROGRAM, dir.Path(), work / "run", turn, undisturbed, check);
    EXPECT_GT(failures, 30);
    // The steps the sweep left out, from the last one back, until a step of
    // each was failed.
    const std::set<std::string> optional = {std::string(kPath) + "Personnel.txt", std::string(kPath) + "logbook.dat"};
    const std::string run = work / "run";
    for (int k = failures; k > 1 && leftOut != optional; --k) {
        if (k % 3 == 1) continue;
        SCOPED_TRACE("UX7_TEST_COMMIT_FAIL=" + std::to_string(k));
        CopyFolder(dir.Path(), run);
        const int code = RunProgramWith(QARN_PROGRAM, run, turn, {"UX7_TEST_COMMIT_FAIL=" + std::to_string(k)});
        // (A write of the log after the commit point cannot fail.)
        if (code == 0 && FolderFiles(run) == undisturbed) continue;
        check(run, code);
    }
    EXPECT_EQ(leftOut, optional);
    // (Every third step past the commit point, and each one after the last
    // of them: the journal's removal, the last step, among them.)
    EXPECT_GT(unfinished, 6);

#ifndef _WIN32  // no file size limit on Windows
    // A real disk that fills: no file may grow beyond 4 KiB.
    const std::string full = work / "full";
    CopyFolder(dir.Path(), full);
    EXPECT_EQ(RunProgramWith(QARN_PROGRAM, full, turn, {}, 4096), 1);
    EXPECT_TRUE(FolderFiles(full) == before);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, full, turn), 0);
    EXPECT_TRUE(FolderFiles(full) == FolderFiles(reference));
    EXPECT_EQ(Lf(ReadBytes(fs::path(full) / kPath / "kills.dat")), "30705 LA_5\n");
#endif
}

// The debrief run's files, written outside any commit through a temporary
// and a rename, are on the disk, their folder flushed, before the run ends
// 0: a flush of the folder that fails after the rename fails that write as
// a failed rename does ("Can't write", exit 1), no temporary left. Without
// it a power cut could take back the rename of a debriefing that the run
// said was written, and the debriefing run again would find nothing to do.
TEST_F(CampaignTurnProgramTest, AFolderFlushThatFailsAfterTheDebriefingsRenameFailsThatWrite) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seam and fork: the Linux build";
#else
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"UN", "1"}), 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* folder;  // whose flushes fail, by its last name part
        const char* said;
    } cases[] = {
        {"the European debriefing, in the working folder",
         {"debrief", kFolder, "0", "250", "2", "debrief.txt"},
         ".",
         "Can't write debriefing file debrief.txt\n"},
        {"the Pacific report's Summary.txt, in the career's folder",
         {"debrief", "Missions\\campaign\\UN\\qarn_n_Sample\\", "0", "250", "1", "debrief.txt"},
         "qarn_n_Sample",
         "Can't write Missions\\campaign\\UN\\qarn_n_Sample\\Summary.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("eventlog.lst", "");
        std::string command;
        for (const std::string& word : c.args) command += (command.empty() ? "" : " ") + word;
        std::fflush(nullptr);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
            W32_FailFolderFlushes(c.folder, EIO);
            return static_cast<int>(RunQarn(command.c_str()));
        });
        EXPECT_EQ(code, 1);
        const std::string log = ReadLf("QarnERROR.log");
        EXPECT_TRUE(EndsWith(log, c.said)) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
        const auto files = FolderFiles(dir.Path());
        EXPECT_EQ(files.count("debrief.txt.tmp") + files.count("Missions/campaign/UN/qarn_n_Sample/Summary.txt.tmp"),
                  0u);
        // The same run, nothing failing.
        EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), c.args), 0) << ReadLf("QarnERROR.log");
    }
#endif
}

// A document or the log book that cannot be written, or a document there
// but unreadable now (at its open or part way: its lines would be lost), is
// left out, said in the log, and the turn goes on and commits its state
// files. Whether it could be written changes no draw: a new document's title
// is drawn all the same, so that the mission chosen after it, and every file
// but the one left out, are those of the turn undisturbed (on the log of a
// mission flown, and on an empty one).
TEST_F(CampaignTurnProgramTest, ADocumentThatCannotBeWrittenIsLeftOut) {
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const struct {
        const char* name;
        const char* what;
        const char* hook;  // UX7_TEST_READ_FAIL on an older version, or none: its new version blocked
        bool emptyLog;     // the turn's event log empty (no mission flown)
    } cases[] = {
        {"logbook.dat", "Logbook", nullptr, false},
        {"Personnel.txt", "Document", nullptr, false},
        {"Personnel.txt", "Document", nullptr, true},
        {"Personnel.txt", "Document", "Personnel.txt", false},
#ifndef _WIN32  // reads that fail part way: a test hook of the Linux build
        {"Personnel.txt", "Document", "Personnel.txt@10", true},
#endif
    };
    testhost::TempDir work;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.hook ? std::string(", ") + c.hook : "") +
                     (c.emptyLog ? ", an empty log" : ""));
        const std::string path = std::string(kPath) + c.name;
        // The start: the log, and for a hook an older version of the file.
        const std::string start = work / "start";
        fs::remove_all(start);
        CopyFolder(dir.Path(), start);
        std::ofstream(fs::path(start) / "eventlog.lst", std::ios::binary) << (c.emptyLog ? "" : kFirstMission);
        if (c.hook) std::ofstream(fs::path(start) / path, std::ios::binary) << "An older page of the document\r\n";
        const auto started = FolderFiles(start);
        const std::string reference = work / "reference";
        fs::remove_all(reference);
        CopyFolder(start, reference);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
        const auto undisturbed = FolderFiles(reference);
        ASSERT_TRUE(undisturbed.count(path) && (!started.count(path) || started.at(path) != undisturbed.at(path)));

        const std::string run = work / "run";
        fs::remove_all(run);
        CopyFolder(start, run);
        if (!c.hook) {
            // Its new version cannot be made: a folder stands in its place.
            fs::create_directories(fs::path(run) / (path + ".staged"));
            std::ofstream(fs::path(run) / (path + ".staged") / "x") << "x";
        }
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, run, turn, {std::string("UX7_TEST_READ_FAIL=") + (c.hook ? c.hook : "")}),
                  0)
            << ReadBytes(fs::path(run) / "QarnERROR.log");
        const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
        const std::string said = std::string(c.hook ? "Can't read " : "Can't write ") + kFolder + c.name + "\n";
        EXPECT_NE(log.find(said + c.what + " left out\n"), std::string::npos) << log;
        EXPECT_EQ(log.find(std::string(c.hook ? "Can't write " : "Can't read ") + kFolder + c.name), std::string::npos)
            << log;
        // Every file as the turn undisturbed leaves it, the next mission
        // included, but the one left out, as it was (a logbook's lines
        // waiting beside it).
        auto expected = undisturbed;
        if (started.count(path)) {
            expected[path] = started.at(path);
        } else {
            expected.erase(path);
        }
        if (std::string(c.name) == "logbook.dat") {
            expected[std::string(kPath) + "logbook.pending"] = undisturbed.at(path).substr(started.at(path).size());
        }
        auto now = FolderFiles(run);
        if (!c.hook) now.erase(path + ".staged/x");
        EXPECT_EQ(FolderDifference(expected, now), "");
        EXPECT_EQ(now.count(std::string(kPath) + "commit.journal"), 0u);
    }
}

// The turn's logbook lines (the flown mission's events, the next mission's
// header) go in together or not at all: a logbook that cannot be written is
// left out whole, said in the log, and the turn goes on as undisturbed.
TEST_F(CampaignTurnProgramTest, TheTurnsLogbookLinesGoInTogetherOrNotAtAll) {
    dir.Write("eventlog.lst", kFirstMission);
    const auto before = FolderFiles(dir.Path());
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    const std::string logbook = std::string(kPath) + "logbook.dat";
    ASSERT_GT(before.at(logbook).size(), 40u);
    const struct {
        const char* why;
        const char* folder;  // made where a file goes, or none
        const char* hook;    // UX7_TEST_READ_FAIL, or none
        bool written;
    } cases[] = {
        // The turn's first new version of the logbook can be made, a
        // second one (a write in two steps) could not.
        {"a second version blocked", "logbook.dat.staged2", nullptr, true},
        {"every version blocked", "logbook.dat.staged", nullptr, false},
        {"a folder where the logbook belongs", "logbook.dat", nullptr, false},
        // The logbook there but unreadable now, at its open or part way:
        // its lines not lost, the file not taken for an empty one.
        {"a logbook that cannot be opened now", nullptr, "logbook.dat", false},
#ifndef _WIN32  // reads that fail part way: a test hook of the Linux build
        {"a logbook whose read fails part way", nullptr, "logbook.dat@40", false},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string run = work / "run";
        CopyFolder(dir.Path(), run);
        if (c.folder) {
            const fs::path blocker = fs::path(run) / kPath / c.folder;
            fs::remove(blocker);
            fs::create_directories(blocker);
            std::ofstream(blocker / "x") << "x";
        }
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, run, turn, {std::string("UX7_TEST_READ_FAIL=") + (c.hook ? c.hook : "")}),
                  0)
            << ReadBytes(fs::path(run) / "QarnERROR.log");
        const auto now = FolderFiles(run);
        if (!c.folder || std::strcmp(c.folder, "logbook.dat") != 0) {
            ASSERT_EQ(now.count(logbook), 1u);
            EXPECT_EQ(now.at(logbook), (c.written ? undisturbed : before).at(logbook));
        }
        // What could not be done with the logbook, said once.
        const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
        const std::string said = std::string(c.hook ? "Can't read " : "Can't write ") + kFolder +
                                 "logbook.dat\nLogbook left out\n";
        const std::size_t at = log.find(said);
        EXPECT_EQ(at != std::string::npos, !c.written) << log;
        EXPECT_EQ(log.find("logbook.dat\n", at == std::string::npos ? 0 : at + said.size()), std::string::npos)
            << log;
        for (const char* state : {"status.dat", "kills.dat", "campaign.ini", "Squadron.dat", "30706.mis"}) {
            const std::string file = std::string(kPath) + state;
            EXPECT_TRUE(now.count(file) && now.at(file) == undisturbed.at(file)) << state;
        }
        EXPECT_EQ(now.count(std::string(kPath) + "commit.journal"), 0u);
        // The lines left out wait for the next turn.
        const std::string pending = std::string(kPath) + "logbook.pending";
        ASSERT_EQ(now.count(pending), c.written ? 0u : 1u);
        if (!c.written) {
            EXPECT_EQ(now.at(pending), undisturbed.at(logbook).substr(before.at(logbook).size()));
        }
        fs::remove_all(run);
    }
}

// A turn whose logbook lines were left out took the next mission's header
// with them: the turn after it must not put that mission's events under the
// header of the mission before (here the new campaign's, 5 July), whatever it
// then writes. The lines left out wait, turn after turn, and go in first at
// the next turn that can write the logbook: every mission's events under its
// own header, and every file as after undisturbed turns.
TEST_F(CampaignTurnProgramTest, AfterALeftOutLogbookTheNextEventsStandUnderNoOtherMission) {
    dir.Write("eventlog.lst", kFirstMission);
    testhost::TempDir work;
    const std::string start = work / "start";
    CopyFolder(dir.Path(), start);
    const std::string pending = std::string(kPath) + "logbook.pending";
    const fs::path blocker = fs::path(dir.Path()) / kPath / "logbook.dat.staged";
    // Turn n on the log of the mission before, the logbook blocked or not.
    auto turn = [&](int n, bool blocked) {
        SCOPED_TRACE("turn " + std::to_string(n));
        if (n > 2) dir.Write("eventlog.lst", LogOfLastMission());
        const bool waiting = dir.Exists(pending);
        if (blocked) {
            fs::create_directories(blocker);
            std::ofstream(blocker / "x") << "x";
        }
        ASSERT_EQ(Turn(n), 0) << ReadLf("QarnERROR.log");
        fs::remove_all(blocker);
        const std::string log = ReadLf("Qarn.log");
        EXPECT_EQ(log.find("Logbook left out\n") != std::string::npos, blocked) << log;
        EXPECT_EQ(log.find("Left-out logbook lines put in\n") != std::string::npos, waiting && !blocked) << log;
        EXPECT_EQ(dir.Exists(pending), blocked);
    };
    std::map<int, std::map<std::string, std::string>> undisturbed;
    for (int n = 2; n <= 4; ++n) {
        turn(n, false);
        undisturbed[n] = FolderFiles(dir.Path());
    }
    const struct {
        const char* why;
        int blockedTurns;  // from turn 2 on, then one turn that can write it
    } cases[] = {
        {"left out once", 1},
        {"left out two turns in a row", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CopyFolder(start, dir.Path());
        const int last = 2 + c.blockedTurns;
        for (int n = 2; n <= last; ++n) turn(n, n < last);
        EXPECT_EQ(FolderDifference(undisturbed[last], FolderFiles(dir.Path())), "");
        // Each mission's events and flight time right under its own header.
        std::string before = "DATE: ";
        for (const std::string& line : Lines(File("logbook.dat"))) {
            if (line.rfind("EVENT: ", 0) == 0) {
                EXPECT_TRUE(before.rfind("MISSION: ", 0) == 0 || before.rfind("EVENT: ", 0) == 0) << line << "\n"
                                                                                                   << File("logbook.dat");
            }
            if (before.rfind("FLIGHT TIME: ", 0) == 0) {
                EXPECT_EQ(line.rfind("DATE: ", 0), 0u) << before << "\n" << File("logbook.dat");
            }
            before = line;
        }
    }
}

// A turn that puts the lines left out before into the logbook, stopped
// before any step of its commit and run again, ends as the same turn never
// stopped: the waiting lines neither lost nor put in twice. (A turn that
// leaves its lines out commits their file as any other new state file.)
TEST_F(CampaignTurnProgramTest, ATurnThatPutsLeftOutLogbookLinesInStoppedAtEveryCommitStep) {
    dir.Write("eventlog.lst", kFirstMission);
    dir.Write(std::string(kPath) + "logbook.dat.staged/x", "x");
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    fs::remove_all(fs::path(dir.Path()) / kPath / "logbook.dat.staged");
    ASSERT_TRUE(dir.Exists(std::string(kPath) + "logbook.pending"));
    dir.Write("eventlog.lst", LogOfLastMission());
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(dir.Path(), reference);
    const std::vector<std::string> turn = {"x", kFolder, "3", "0", "0", "2"};
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
    const auto undisturbed = FolderFiles(reference);
    ASSERT_EQ(undisturbed.count(std::string(kPath) + "logbook.pending"), 0u);

    const int steps = ForEachCommitStep(
        "UX7_TEST_COMMIT_STOP", QARN_PROGRAM, dir.Path(), work / "run", turn, undisturbed,
        [&](const std::string& folder, int code) {
            if (code == filecommit::kStoppedExit) {
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
            } else {
                // A debrief run's start finishes it, the turn's record kept;
                // the turn run again then ends as the finished one.
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, {"debrief", kFolder, "0", "250", "2", "d.txt"}), 0);
                std::remove((folder + "/d.txt").c_str());
                EXPECT_EQ(FolderDifference(undisturbed, WithoutRecord(FolderFiles(folder), kJournal)), "");
                ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, turn), 0);
            }
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
        });
    EXPECT_GT(steps, 30);
}

// A blank or a tab around "end.mis" (an editor's) neither ends the campaign
// nor keeps the line in the middle of the list.
TEST_F(CampaignTurnProgramTest, BlanksAroundTheEndOfTheListDoNotEndTheCampaign) {
    dir.Write("eventlog.lst", kFirstMission);
    std::string list = dir.Read(std::string(kPath) + "campaign.ini");
    const std::size_t end = list.find("end.mis\r\n");
    ASSERT_NE(end, std::string::npos) << list;
    list.replace(end, 7, " end.mis\t");
    dir.Write(std::string(kPath) + "campaign.ini", list);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    EXPECT_NE(ReadLf("Qarn.log").find("Debriefing done\n"), std::string::npos) << ReadLf("Qarn.log");
    EXPECT_EQ(Lines(File("status.dat"))[2].rfind("30706.mis ", 0), 0u);
    EXPECT_EQ(File("campaign.ini").substr(File("campaign.ini").find("[list]")), "[list]\n30705.mis\n30706.mis\nend.mis\n");
}

// A turn run again with the event log it has debriefed already (killed
// after its commit, or started twice by the simulator): the log's session
// names a mission the campaign's list has gone past, and the
// turn changes nothing. Where the log cannot be matched to this campaign's
// earlier missions the turn goes on as always: a log of nobody's mission
// (an uneventful one) is debriefed as such.
TEST_F(CampaignTurnProgramTest, ATurnRunAgainOnTheLogItHasDebriefedChangesNothing) {
    dir.Write("eventlog.lst", kFirstMission);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    const auto after = FolderFiles(dir.Path());
    std::string otherFolder = kFirstMission;
    otherFolder.replace(otherFolder.find("qarn_b_Sample"), 13, "qarn_b_Other");
    std::string backslashes = kFirstMission;
    backslashes.replace(backslashes.find(kPath), std::strlen(kPath), "MISSIONS\\Campaign\\DE\\qarn_b_sample\\");
    std::string later = kFirstMission;
    later.replace(later.find("30705.mis"), 9, "30707.mis");
    std::string awaited = kFirstMission;
    awaited.replace(awaited.find("30705.mis"), 9, "30706.mis");
    std::string noSession = kFirstMission;
    noSession.erase(0, noSession.find('\n') + 1);
    const struct {
        const char* why;
        std::string log;
        bool stale;
    } cases[] = {
        {"the same log", kFirstMission, true},
        {"its folder in other letters and backslashes", backslashes, true},
        {"the same mission in another campaign's folder", otherFolder, false},
        {"a mission the list does not hold before the awaited one", later, false},
        // Only the log's last session counts.
        {"the awaited mission's session after the debriefed one's", std::string(kFirstMission) + awaited, false},
        {"the debriefed mission's session after the awaited one's", awaited + kFirstMission, true},
        {"a log without a session line", noSession, false},
    };
    testhost::TempDir work;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string run = work / "run";
        CopyFolder(dir.Path(), run);
        std::ofstream(fs::path(run) / "eventlog.lst", std::ios::binary) << c.log;
        ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"x", kFolder, "2", "0", "0", "2"}), 0)
            << ReadBytes(fs::path(run) / "QarnERROR.log");
        const std::string log = Lf(ReadBytes(fs::path(run) / "Qarn.log"));
        auto now = FolderFiles(run);
        now.erase("eventlog.lst");
        auto expected = after;
        expected.erase("eventlog.lst");
        if (c.stale) {
            EXPECT_NE(log.find("The event log reports 30705.mis, debriefed already: nothing changed\n"),
                      std::string::npos)
                << log;
            EXPECT_EQ(FolderDifference(expected, now), "");
        } else {
            EXPECT_NE(log.find("Debriefing done\n"), std::string::npos) << log;
            EXPECT_EQ(Lines(Lf(now.at(std::string(kPath) + "status.dat")))[2].rfind("30707.mis ", 0), 0u);
        }
        fs::remove_all(run);
    }
}

// What another campaign's run left in the data folder "Qarn\" stops no
// run: a notice damaged, or of no run that stands, is void (removed, said
// once); a journal of an earlier version, or an owner file, that an earlier
// version left there is no file of this campaign's.
TEST_F(CampaignTurnProgramTest, WhatAnotherCampaignLeftInTheDataFolderStopsNoRun) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const std::string notice = "Qarn/commit.0123456789abcdef.notice";
    const std::string earlier = "Qarn/commit.0123456789abcdef.journal";
    const std::string owner = "Qarn/commit.1234abcd.owner";
    dir.Write(notice, "UX7 commit notice 1\r\ncut short");
    dir.Write(earlier, "UX7 commit journal 1\r\ncut short");
    dir.Write(owner, "Missions/campaign/de/other/commit.journal\r\n");
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    EXPECT_EQ(File("kills.dat"), "30705 LA_5\n");
    EXPECT_FALSE(dir.Exists(notice));
    EXPECT_TRUE(dir.Exists(earlier));
    EXPECT_TRUE(dir.Exists(owner));
    std::string log = ReadLf("Qarn.log");
    std::replace(log.begin(), log.end(), '\\', '/');
    const std::string said = "Commit notice of no interrupted run removed: " + notice + "\n";
    const std::size_t at = log.find(said);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "said once";
}

// A new campaign reads the data folder's hall of fame for its own copy: a
// run of another campaign committed with its line for "Qarn\HallOfFame.txt",
// not yet in place, is put in place there first through its notice, so the
// new campaign lists it. The rest of that run stays for its own campaign's
// start, which finishes it and keeps its record.
TEST_F(CampaignTurnProgramTest, ANewCampaignSettlesAnotherCampaignsHallOfFameLineFirst) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    const std::string hall = "Qarn/HallOfFame.txt";
    dir.Write(hall, "500 Old Ace\r\n");
    testhost::TempDir work;
    const std::string run = CopyCommittedWithAHallOfFameLine(dir.Path(), work);
    ASSERT_FALSE(run.empty());

    ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"UN", "1"}), 0);
    EXPECT_EQ(ReadBytes(fs::path(run) / hall), "500 Old Ace\r\n900 Interrupted Ace\r\n");
    const std::string copy = ReadBytes(fs::path(run) / "Missions/campaign/UN/qarn_n_Sample/HallOfFame.txt");
    EXPECT_NE(copy.find("Interrupted Ace"), std::string::npos) << copy;
    EXPECT_TRUE(DataFolderNotices(run).empty());
    ASSERT_TRUE(fs::exists(fs::path(run) / kJournal)) << "its own campaign's start finishes the rest";
    EXPECT_FALSE(fs::exists(fs::path(run) / kPath / "kills.dat"));

    ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"debrief", kFolder, "0", "250", "2", "d.txt"}), 0);
    EXPECT_TRUE(IsJournalRecord(ReadBytes(fs::path(run) / kJournal)));
    EXPECT_EQ(Lf(ReadBytes(fs::path(run) / kPath / "kills.dat")), "30705 LA_5\n");
    EXPECT_EQ(ReadBytes(fs::path(run) / hall), "500 Old Ace\r\n900 Interrupted Ace\r\n");
#endif
}

// A run stopped after its journal recorded its logbook left out, before it
// said so: the start that finishes it says it as that run would have.
TEST_F(CampaignTurnProgramTest, AStartSaysWhatTheRunItFinishesLeftOut) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    dir.Write("eventlog.lst", kFirstMission);
    const std::string before = File("logbook.dat");
    ASSERT_TRUE(StoppedWithTheLogbookLeftOut(dir.Path()));
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    const std::string log = ReadLf("Qarn.log");
    const std::string said = std::string("Can't write ") + kFolder + "logbook.dat\nLogbook left out\n";
    const std::size_t at = log.find(said);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_LT(at, log.find("Interrupted run finished\n")) << log;
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "said once";
    EXPECT_EQ(File("logbook.dat").find("lines of the turn"), std::string::npos);
#endif
}

}  // namespace

// An input that is there but cannot be read now (an I/O error; on Windows a
// file another program holds) is no missing one: read as none, the turn
// would draw another mission, or write totals, damage or the archive afresh.
// The turn stops and changes nothing; run again, it ends as undisturbed.
TEST_F(CampaignTurnProgramTest, AnInputThatIsThereButCannotBeReadStopsTheTurn) {
    testhost::TempDir work;
    const std::string start = work / "start";
    dir.Write("eventlog.lst", kFirstMission);
    CopyFolder(dir.Path(), start);
    // The second turn: the mission the first one drew, flown and landed.
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    dir.Write("eventlog.lst", LogOfLastMission());
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL
        bool secondTurn;
        std::string named;  // as the log names it
    } cases[] = {
        {"Prokhorovka1Front.mis", false, "Qarn\\Prokhorovka1Front.mis"},
        {"Summary.dat", true, std::string(kFolder) + "Summary.dat"},
        {"Damage.dat", true, std::string(kFolder) + "Damage.dat"},
        {"Archive.dat", true, std::string(kFolder) + "Archive.dat"},
    };
    const std::string run = work / "run";
    const std::string reference = work / "reference";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        const std::string from = c.secondTurn ? dir.Path() : start;
        const std::vector<std::string> turn = {"x", kFolder, c.secondTurn ? "3" : "2", "0", "0", "2"};
        CopyFolder(from, reference);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, turn), 0);
        CopyFolder(from, run);
        const auto before = FolderFiles(run);
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, run, turn, {std::string("UX7_TEST_READ_FAIL=") + c.hook}), 1);
        const std::string log = Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
        EXPECT_NE(log.find("Can't read " + c.named + ": nothing changed\n"), std::string::npos) << log;
        EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0);
        EXPECT_EQ(FolderDifference(FolderFiles(reference), FolderFiles(run)), "");
    }
}

// Logbook lines that wait for the logbook are a state file of the turn:
// there but unreadable now (at its open or part way), it stops the turn,
// nothing changed, and says it could not be read (not "Can't write").
TEST_F(CampaignTurnProgramTest, WaitingLogbookLinesThatCannotBeReadStopTheTurn) {
    dir.Write("eventlog.lst", kFirstMission);
    dir.Write(std::string(kPath) + "logbook.pending", "EVENT: 13:41 Shot down a La-5\r\nFLIGHT TIME: 0:45\r\n");
    const char* const hooks[] = {
        "logbook.pending",
#ifndef _WIN32  // reads that fail part way: a test hook of the Linux build
        "logbook.pending@10",
#endif
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const char* hook : hooks) {
        SCOPED_TRACE(hook);
        CopyFolder(dir.Path(), run);
        ExpectStopOnUnreadFile(run, {"x", kFolder, "2", "0", "0", "2"}, hook, std::string(kFolder) + "logbook.pending");
    }
}

// A read that fails part way through a file the turn reads (an I/O error
// after some bytes) is no end of that file: taken for one, the turn wrote
// back a campaign list or an archive cut short (a list cut before its
// missions read as a campaign that has ended), scored part of the flown
// mission, or built the next mission from part of its data. The turn stops
// with the code of a failure, changes nothing, and its log ends naming the
// file.
TEST_F(CampaignTurnProgramTest, AReadThatFailsPartWayStopsTheTurn) {
#ifdef _WIN32
    GTEST_SKIP() << "reads that fail part way: a test hook of the Linux build";
#else
    testhost::TempDir work;
    // The first turn with a wingman in hospital, listed before forty pilots
    // of the archive: he takes the place of Lange, taken prisoner, and the
    // archive is written again without him.
    dir.Write("eventlog.lst", kFirstMission);
    const std::string hospital = work / "hospital";
    CopyFolder(dir.Path(), hospital);
    std::string archive =
        "FIRST NAME: Hans\r\nLAST NAME: Lazarett\r\nRANK: 0\r\nNMEDALS: 0\r\n"
        "EVENT: 1 July 1943 Wounded   and hospitalized\r\n----------------------------------\r\n";
    for (int i = 0; i < 40; ++i) {
        archive += "FIRST NAME: Old" + std::to_string(i) +
                   "\r\nLAST NAME: Gone\r\nRANK: 1\r\nNMEDALS: 0\r\n"
                   "EVENT: 2 July 1943 Killed in action\r\n----------------------------------\r\n";
    }
    std::ofstream(fs::path(hospital) / kPath / "Archive.dat", std::ios::binary) << archive;
    // The second turn: the mission the first one drew, flown and landed.
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    dir.Write("eventlog.lst", LogOfLastMission());
    const std::string folder = kFolder;
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL
        bool inHospital;   // the first turn above, else the second
        std::string named;  // as the log names it
    } cases[] = {
        {"campaign.ini@120", false, folder + "campaign.ini"},  // in "[list]"
        // The release's read: the turn's and its append's come first.
        {"Archive.dat@3000:3", true, folder + "Archive.dat"},
        {"kills.dat@4", false, folder + "kills.dat"},
        {"status.dat@200", false, folder + "status.dat"},
        {"Damage.dat@40", false, folder + "Damage.dat"},
        {"Summary.dat@4", false, folder + "Summary.dat"},
        {"eventlog.lst@100", false, "eventlog.lst"},
        {"30706.mis@20", false, folder + "30706.mis"},  // its time of day
        {"Prokhorovka1Front.mis@200", false, "Qarn\\Prokhorovka1Front.mis"},
        {"Prokhorovka1.DB@900", false, "Qarn\\Prokhorovka1.DB"},
        {"MessageEn.dat@3000", false, "Qarn\\MessageEn.dat"},
        {"Germans.dat@100", false, "Qarn\\Germans.dat"},  // names of new pilots
    };
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        CopyFolder(c.inHospital ? hospital : dir.Path(), run);
        ExpectStopOnUnreadFile(run, {"x", kFolder, c.inHospital ? "2" : "3", "0", "0", "2"}, c.hook, c.named);
    }
#endif
}

// The event log that is there but cannot be read now is no missing one:
// missing, the turn and the debrief run end as the simulator expects (code
// 0, nothing done); there but unreadable, they stop with the code of a
// failure and say so, the flown mission waiting to be scored.
TEST_F(CampaignTurnProgramTest, AnEventLogThereButUnreadableIsNoMissingOne) {
    dir.Write("eventlog.lst", kFirstMission);
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    const std::vector<std::string> debrief = {"debrief", kFolder, "0", "250", "2", "debrief.txt"};
    const struct {
        const std::vector<std::string>& args;
        const char* hook;  // the opens the test hook fails; null: the log is missing
        int code;
        const char* logEnd;  // of Qarn.log, or QarnERROR.log for code 1
    } cases[] = {
        {turn, nullptr, 0, "Daemon: Can't open\neventlog.lst\n"},
        {turn, "eventlog.lst", 1, "Can't read eventlog.lst: nothing changed\n"},
        // Read again for its signature, which the turn's journal records.
        {turn, "eventlog.lst:3", 1, "Can't read eventlog.lst: nothing changed\n"},
        {debrief, nullptr, 0, "Debrief:Can't open\neventlog.lst\n"},
        {debrief, "eventlog.lst", 1, "Can't read eventlog.lst: nothing changed\n"},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.hook ? std::string(", unreadable: ") + c.hook : ", missing"));
        CopyFolder(dir.Path(), run);
        if (!c.hook) fs::remove(fs::path(run) / "eventlog.lst");
        const auto before = FolderFiles(run);
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, run, c.args, {std::string("UX7_TEST_READ_FAIL=") + (c.hook ? c.hook : "")}),
                  c.code);
        EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
        const std::string log = Lf(ReadBytes(fs::path(run) / (c.code == 1 ? "QarnERROR.log" : "Qarn.log")));
        EXPECT_TRUE(EndsWith(log, c.logEnd)) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
}

// The towns' display names there but unreadable at their open are no
// missing file (the turn would write the towns' own names): the turn stops;
// a missing one is passed over as the data lets it be.
TEST_F(CampaignTurnProgramTest, ATownNamesFileThereButUnreadableStopsTheTurn) {
    dir.Write("eventlog.lst", kFirstMission);
    dir.Write("Qarn/TownNames.dat", "Belgorod Belgorod-X\r\n");
    const std::vector<std::string> turn = {"x", kFolder, "2", "0", "0", "2"};
    testhost::TempDir work;
    const std::string run = work / "run";
    CopyFolder(dir.Path(), run);
    const auto before = FolderFiles(run);
    EXPECT_EQ(RunProgramWith(QARN_PROGRAM, run, turn, {"UX7_TEST_READ_FAIL=TownNames.dat"}), 1);
    EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
    const std::string log = Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
    EXPECT_TRUE(EndsWith(log, "Can't read Qarn\\TownNames.dat: nothing changed\n")) << log;
    CopyFolder(dir.Path(), run);
    fs::remove(fs::path(run) / "Qarn" / "TownNames.dat");
    EXPECT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0);
}

// The kill list without its last line's end (cut short, or written so by
// hand) is a list only appended to: the next turn goes on, and its victory
// starts a line of its own instead of running on from the last one.
TEST_F(CampaignTurnProgramTest, AKillListWithoutItsLastLineEndGetsItBeforeTheNextVictory) {
    dir.Write("eventlog.lst", kFirstMission);
    ASSERT_EQ(Turn(2), 0) << ReadLf("QarnERROR.log");
    const std::string kills = std::string(kPath) + "kills.dat";
    ASSERT_EQ(dir.Read(kills), "30705 LA_5\r\n");
    dir.Write(kills, "30705 LA_5");
    dir.Write("eventlog.lst", LogOfLastMission());
    ASSERT_EQ(Turn(3), 0) << ReadLf("QarnERROR.log");
    EXPECT_EQ(dir.Read(kills), "30705 LA_5\r\n30706 YAK_1B\r\n");
}
