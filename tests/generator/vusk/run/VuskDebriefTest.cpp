// The built program on a copy of the sample server folder, as the server
// runs it between two missions: generate the next mission, play it (the
// event log written here from the mission's own aircraft and units), debrief
// it, and generate again.
#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"
#include "fixtures/LineEdits.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleServer.h"
#include "fixtures/ServerSession.h"
#include "fixtures/TextEnds.h"
#include "fixtures/VuskFixture.h"

#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"
#include "vusk/run/VuskLog.h"

#include "common/files/FileCommit.h"
#include "common/run/CommandLine.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kReportSuffixes[] = {"", "_ru", "_fr", "_de", "_cs", "_pl", "_hu"};

using serversession::At;
using serversession::Played;
using serversession::PlayedGroup;
using serversession::PlayedWing;
using serversession::PlaySection;
using serversession::ReadPlayed;

// A Warriors.dat line's numbers: side rank air ground sorties points
// kiaMia; a pilot the file does not name reads as seven -1 (a case whose run
// failed fails on them, never reads past a row).
struct WarriorNumbers : std::vector<int> {
    WarriorNumbers() : std::vector<int>(7, -1) {}
};

// The numbers by pilot.
std::map<std::string, WarriorNumbers> Warriors(const std::string& text) {
    std::map<std::string, WarriorNumbers> pilots;
    std::istringstream in(Lf(text));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        WarriorNumbers numbers;
        for (int& n : numbers) {
            n = 0;
            fields >> n;
        }
        std::string name;
        fields >> name;
        pilots[name] = numbers;
    }
    return pilots;
}

// Every number of a file's lines added up.
long Total(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    long total = 0;
    while (in >> word) {
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        if (end && *end == '\0') total += n;
    }
    return total;
}

// The last copy of a file in a run log (LF line ends), between its header
// and its end line; "missing" when there is none.
std::string LastDump(const std::string& log, const std::string& path) {
    const std::string header = "===== " + path + " =====\n";
    const std::size_t at = log.rfind(header);
    if (at == std::string::npos) return "missing";
    const std::size_t from = at + header.size();
    const std::size_t end = log.find("============ eof ==============\n", from);
    return end == std::string::npos ? "missing" : log.substr(from, end - from);
}

// The exit code (as the shell sees it) of a run that is refused or fails on
// the program's own account, nothing changed: a generate run's (one word)
// says that no mission was written, a debrief run's that none was scored.
int RefusedCode(const std::vector<std::string>& args) {
    return (args.size() == 1 ? exitcode::NotGenerated : exitcode::NotDebriefed) & 0xFF;
}

// A file's bytes.
std::string BytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Name(const std::string& prefix, int n) { return prefix + (n < 10 ? "0" : "") + std::to_string(n); }

class Cycles {
public:
    Cycles(const char* folder, const char* prefix) : folder_(folder), prefix_(prefix) {}

    // Generates mission n and plays it into the log.
    Played Play(int n) {
        EXPECT_EQ(server.Generate(Conf()), 0) << server.Read(folder_ + "Vusk.log");
        const std::string name = Name(prefix_, n);
        const Played played = ReadPlayed(name, server.Read(folder_ + name + ".mis"));
        log_ += PlaySection(played, 10 + n);
        server.Write("events.log", log_);
        return played;
    }
    // ... and debriefs it.
    Played Cycle(int n) {
        const Played played = Play(n);
        EXPECT_EQ(server.Debrief(Conf()), 1);
        return played;
    }
    std::string Conf() const { return folder_ + "conf.dat"; }
    std::string File(const std::string& name) const { return server.Read(folder_ + name); }
    // The debriefing's files are whole: each line ends in CR LF.
    void ExpectWholeFiles(const std::vector<std::string>& stateFiles) const {
        std::vector<std::string> files = stateFiles;
        files.push_back("Warriors.dat");
        for (const char* suffix : kReportSuffixes) files.push_back(std::string("Report") + suffix + ".dat");
        for (const std::string& file : files) EXPECT_TRUE(AllLinesEndInCrLf(File(file))) << file;
        EXPECT_TRUE(AllLinesEndInCrLf(server.Read("Parsed.dat")));
    }

    ServerCopy server;

private:
    std::string folder_;
    std::string prefix_;
    std::string log_ = "09:00:00 Server started\n";
};

TEST(VuskDebrief, LandCampaignCycles) {
    Cycles run("land/", "VK(462)");
    long losses = 0;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        const Played played = run.Cycle(n);
        auto pilots = Warriors(run.File("Warriors.dat"));
        ASSERT_EQ(pilots.count("Alice"), 1u) << run.File("Warriors.dat");
        EXPECT_EQ(pilots["Alice"][4], n) << "sorties";
        EXPECT_EQ(pilots["Alice"][2], n) << "air kills";
        EXPECT_EQ(pilots["Bob"][4], n);
        EXPECT_EQ(pilots["Bob"][0], 2);
        EXPECT_EQ(pilots["Carol"][4], n);
        EXPECT_GT(pilots["Alice"][5], pilots["Bob"][5]) << "the winner's landed pilot scores more";
        const std::string parsed = Lf(run.server.Read("Parsed.dat"));
        EXPECT_EQ(parsed.rfind("RED PILOTS\nAlice:", 0), 0u) << parsed;
        EXPECT_NE(parsed.find("\nCarol:                        Bailed"), std::string::npos) << parsed;
        EXPECT_NE(parsed.find("\nBob:                          Crashed"), std::string::npos) << parsed;
        for (const char* suffix : kReportSuffixes) {
            EXPECT_NE(run.File(std::string("Report") + suffix + ".dat").find("Alice"), std::string::npos) << suffix;
        }
        // The losses counted near the towns add up over the day's missions.
        const long now = Total(run.File("Losses.dat"));
        EXPECT_GT(now, losses);
        losses = now;
        run.ExpectWholeFiles({"Losses.dat", "Airfields.dat"});
        const std::string log = Lf(run.File("Vusk.log"));
        for (const std::string& dump :
             {std::string("events.log"), "land/" + played.name + ".mis", std::string("Parsed.dat"),
              std::string("land/Fleet.dat"), std::string("land/Warriors.dat")}) {
            EXPECT_NE(log.find("===== " + dump + " =====\n"), std::string::npos) << dump;
        }
        // The copies show the files the debriefing put in place.
        EXPECT_EQ(LastDump(log, "Parsed.dat"), parsed);
        EXPECT_EQ(LastDump(log, "land/Warriors.dat"), Lf(run.File("Warriors.dat")));
        EXPECT_EQ(LastDump(log, "land/" + played.name + ".mis"), Lf(run.File(played.name + ".mis")));
    }
    // The next mission's briefings show the report page of the last debriefing.
    ASSERT_EQ(run.server.Generate(run.Conf()), 0);
    EXPECT_NE(run.File("VK(462)04.properties").find("Alice"), std::string::npos);
    EXPECT_NE(run.File("VK(462)04_ru.properties").find("Alice"), std::string::npos);
}

TEST(VuskDebrief, CarrierCampaignCycles) {
    Cycles run("carrier/", "VK(791)");
    std::string status = run.File("Status.dat");
    std::string fleet;
    std::vector<std::string> lost;
    int fighters = 40;  // A6M2_21 in the database's [Planes]
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        const Played played = run.Cycle(n);
        const PlayedGroup* target = played.Group(2, "DD41") ? played.Group(2, "DD41") : played.Group(2, "CV");
        ASSERT_NE(target, nullptr);
        auto pilots = Warriors(run.File("Warriors.dat"));
        EXPECT_EQ(pilots["Alice"][4], n);
        EXPECT_EQ(pilots["Alice"][3], n) << "a ship's unit each mission";
        EXPECT_EQ(pilots["Bob"][4], n);

        // A unit of a blue ship group costs Blue base strength, and the
        // ship's class is lost to the fleet; the fleets move on.
        EXPECT_NE(run.File("Status.dat"), status);
        status = run.File("Status.dat");
        const std::string newFleet = Lf(run.File("Fleet.dat"));
        lost.push_back(target->className.substr(target->className.find('.') + 1));
        EXPECT_NE(newFleet.find("\n" + lost.back() + "\n"), std::string::npos) << newFleet;
        EXPECT_NE(newFleet.substr(0, newFleet.find('\n')), fleet.substr(0, fleet.find('\n')));
        fleet = newFleet;
        // Blue's plane shot down leaves the stock.
        const PlayedWing* prey = played.Wing(2, true) ? played.Wing(2, true) : played.Wing(2, false);
        if (prey->plane == "A6M2_21") --fighters;
        EXPECT_NE(Lf(run.File("Planes.dat")).find(std::to_string(fighters) + " 13 A6M2_21\n"), std::string::npos)
            << run.File("Planes.dat");
        run.ExpectWholeFiles({"Status.dat", "Fleet.dat", "Planes.dat"});
        // The copies in the log show the files the debriefing put in place.
        const std::string log = Lf(run.File("Vusk.log"));
        EXPECT_EQ(LastDump(log, "carrier/Fleet.dat"), newFleet);
        EXPECT_EQ(LastDump(log, "Parsed.dat"), Lf(run.server.Read("Parsed.dat")));
        EXPECT_EQ(LastDump(log, "events.log"), Lf(run.server.Read("events.log")));
    }
    // The next mission starts from the fleet the debriefings left: the lost
    // ships sail no more.
    ASSERT_EQ(run.server.Generate(run.Conf()), 0);
    const std::string mission = run.File("VK(791)04.mis");
    EXPECT_NE(mission.find("Ships.IJNShokakuCV "), std::string::npos);
    for (const std::string& ship : lost) EXPECT_EQ(mission.find("Ships." + ship + " "), std::string::npos) << ship;
}

// A damaged or hostile log: very long, with over-long lines, names of any
// bytes, unknown and half-formed events. The debriefing reads what it can,
// notes the rest, and every file is whole.
TEST(VuskDebrief, HostileLog) {
    Cycles run("land/", "VK(462)");
    ASSERT_EQ(run.server.Generate(run.Conf()), 0);
    const Played played = ReadPlayed("VK(462)01", run.File("VK(462)01.mis"));
    const std::string a = played.Wing(1, false)->name + "0";
    std::string log = "10:00:00 Mission: VK(462)01.mis is Playing\n";
    log += "10:00:01 " + a + "(0) seat occupied by %s%n..\\..\\Windows\\\x01\xff at 1 1\n";
    for (int i = 0; i < 50000; ++i) {
        log += "10:01:00 Chat: " + std::string(i % 7, '%') + "n player " + std::to_string(i) + "\n";
        if (i % 1000 == 0) log += std::string(70000, 'A') + " shot down by " + a + "\n";
        if (i % 400 == 0) log += "10:02:00 " + a + " landed at nowhere\n";
        if (i % 3 == 0) log += "10:03:00 g99" + std::to_string(i) + " destroyed by " + a + "\n";
    }
    log += std::string("10:50:00 ") + a + " landed" + At(played.Wing(1, false)->homeX, played.Wing(1, false)->homeY);
    run.server.Write("events.log", log);
    ASSERT_EQ(run.server.Debrief(run.Conf()), 1);
    const std::string warriors = run.File("Warriors.dat");
    // Landed, 20 role points, which count nothing without a player on the other side.
    EXPECT_EQ(Lf(warriors), "1 0 0 0 1 0 0 %s%n..\\..\\Windows\\\x01\xff\n");
    EXPECT_NE(Lf(run.server.Read("Parsed.dat")).find("Landed"), std::string::npos);
    run.ExpectWholeFiles({"Losses.dat", "Airfields.dat"});
    const std::string vuskLog = Lf(run.File("Vusk.log"));
    EXPECT_NE(vuskLog.find("Event log line 4 longer than 1023 characters, passed over\n"), std::string::npos);
    EXPECT_NE(vuskLog.find("Event log line 5 has no time or place, passed over: 10:02:00 "), std::string::npos);
    EXPECT_NE(vuskLog.find("\nEvent log: "), std::string::npos) << "the notes beyond the first are counted";
}

// The server operator's conf.ini may name the event log by an absolute
// path: the debriefing reads it there.
TEST(VuskDebrief, AnAbsoluteEventLogPath) {
    ServerCopy server;
    const std::string absolute = server.dir.Path() + "/logs/events.log";  // "C:/..." on Windows
    ASSERT_TRUE(std::filesystem::path(absolute).is_absolute());
    std::string conf = server.Read("conf.ini");
    const std::size_t at = conf.find("eventlog=events.log");
    ASSERT_NE(at, std::string::npos) << conf;
    conf.replace(at, std::strlen("eventlog=events.log"), "eventlog=" + absolute);
    server.Write("conf.ini", conf);
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    server.Write("logs/events.log", PlaySection(ReadPlayed("VK(462)01", server.Read("land/VK(462)01.mis")), 10));
    ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
    auto pilots = Warriors(server.Read("land/Warriors.dat"));
    ASSERT_EQ(pilots.count("Alice"), 1u) << server.Read("land/Vusk.log");
    EXPECT_EQ(pilots["Alice"][4], 1) << "sorties";
    EXPECT_NE(Lf(server.Read("land/Vusk.log")).find("===== " + absolute + " =====\n"), std::string::npos);
}

// Killed at any moment, a debrief run leaves each of its files wholly old
// or wholly new.
TEST(VuskDebrief, KilledRunLeavesFilesWhole) {
    const std::vector<std::string> files = {"land/Warriors.dat", "land/Losses.dat", "land/Airfields.dat",
                                            "Parsed.dat",        "land/Report.dat", "land/Report_hu.dat"};
    // The first mission generated and played; the files before and after a
    // whole debriefing.
    ServerCopy reference;
    ASSERT_EQ(reference.Generate("land/conf.dat"), 0);
    reference.Write("events.log", PlaySection(ReadPlayed("VK(462)01", reference.Read("land/VK(462)01.mis")), 10));
    std::map<std::string, std::string> inputs;
    for (const char* file : {"land/conf.dat", "land/VK(462)01.mis", "land/History.dat", "land/Losses.dat",
                             "land/Casualties.dat", "events.log"}) {
        ASSERT_TRUE(reference.Exists(file)) << file;
        inputs[file] = reference.Read(file);
    }
    std::map<std::string, std::string> before, after;
    for (const std::string& file : files) before[file] = reference.Read(file);
    ASSERT_EQ(reference.Debrief("land/conf.dat"), 1);
    for (const std::string& file : files) {
        after[file] = reference.Read(file);
        EXPECT_NE(after[file], before[file]) << file;
    }
    int sawOld = 0, sawNew = 0;
    for (int delay = 0; delay < 100000; delay += 5000) {
        ServerCopy server;
        for (const auto& input : inputs) server.Write(input.first, input.second);
        RunProgramKilled(VUSK_PROGRAM, server.dir.Path(), {"debrief", "land/conf.dat"}, delay);
        bool allNew = true;
        for (const std::string& file : files) {
            const std::string now = server.Read(file);
            EXPECT_TRUE(now == before[file] || now == after[file]) << file << " after " << delay << " us";
            allNew = allNew && now == after[file];
        }
        (allNew ? sawNew : sawOld) += 1;
    }
    EXPECT_GT(sawOld, 0) << "some runs were stopped early";
    EXPECT_EQ(sawOld + sawNew, 20);
}

// A UTF-8 byte-order mark at the start of a file (what many editors write)
// is read as nothing: with one at the start of a file of any kind (the
// settings, the campaign database with its templates and plane catalogue,
// message, town and airfield files, the campaign's state files, Warriors.dat,
// a report page, the event log), the next mission and its debriefing are
// written as without one.
TEST(VuskDebrief, AByteOrderMarkIsReadAsNothingInEveryKindOfFile) {
    Cycles run("land/", "VK(462)");
    run.Cycle(1);
    const FileTree base = ReadFileTree(run.server.dir.Path());
    testhost::TempDir cases;
    // The next mission generated, played and debriefed; what the folder then
    // holds, the marked file and the logs without the mark.
    const auto cycle = [](const std::string& folder, const std::string& marked) {
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, folder, {"land/conf.dat"}), 0);
        FileTree files = ReadFileTree(folder);
        files["events.log"] += PlaySection(ReadPlayed("VK(462)02", files["land/VK(462)02.mis"]), 12);
        WriteFileTree(folder, {{"events.log", files["events.log"]}});
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, folder, {"debrief", "land/conf.dat"}), 1);
        files = ReadFileTree(folder);
        for (auto& file : files) {
            if (file.first == marked || file.first.find("Vusk.log") != std::string::npos) {
                file.second = WithoutByteOrderMark(file.second);
            }
        }
        // What the debriefing consumed names the event log's own bytes.
        if (marked == "events.log") files.erase("land/LastRun.dat");
        return files;
    };
    const std::string reference = cases / "reference";
    WriteFileTree(reference, base);
    const FileTree expected = cycle(reference, "");
    ASSERT_NE(expected.at("land/Warriors.dat").find("Alice"), std::string::npos);
    int n = 0;
    for (const char* name : {"conf.ini", "land/conf.dat", "desert.txt", "desertRed.mis", "desertBlue.mis",
                             "desertPlanes.dat", "Vusk/US_MessageEn.dat", "Vusk/TownNames.dat", "Vusk/Towns/Africa.dat",
                             "Vusk/Maps/SandsOfTime.dat", "land/History.dat", "land/Losses.dat", "land/Casualties.dat",
                             "land/Airfields.dat", "land/Warriors.dat", "land/Report.dat", "events.log"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(base.count(name), 1u);
        const std::string folder = cases / std::to_string(n++);
        FileTree marked = base;
        marked[name] = kByteOrderMark + base.at(name);
        WriteFileTree(folder, marked);
        FileTree written = cycle(folder, name);
        FileTree expectedHere = expected;
        if (std::string(name) == "events.log") expectedHere.erase("land/LastRun.dat");
        ExpectSameFiles(expectedHere, written);
    }
}

// A folder where a file is expected is read as a missing file, as on the
// target: the same messages, exit code and files as without it.
TEST(VuskDebrief, AFolderWhereAFileBelongsIsAMissingFile) {
    Cycles run("land/", "VK(462)");
    ASSERT_EQ(run.server.Generate(run.Conf()), 0);
    run.server.Write("events.log", PlaySection(ReadPlayed("VK(462)01", run.File("VK(462)01.mis")), 10));
    const FileTree base = ReadFileTree(run.server.dir.Path());
    testhost::TempDir cases;
    int n = 0;
    for (const char* name : {"conf.ini", "land/conf.dat", "events.log", "Vusk/US_MessageEn.dat"}) {
        for (const char* mode : {"generate", "debrief"}) {
            SCOPED_TRACE(std::string(name) + " in " + mode);
            const std::vector<std::string> args =
                std::string(mode) == "debrief" ? std::vector<std::string>{"debrief", "land/conf.dat"}
                                               : std::vector<std::string>{"land/conf.dat"};
            ExpectFolderReadAsMissingFile(base, name, VUSK_PROGRAM, args, cases.Path(), std::to_string(n++));
        }
    }
}

// The server's folder with the first land mission generated and played
// (its event log written), ready to be debriefed.
void PlayFirstLandMission(const ServerCopy& server) {
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    server.Write("events.log", PlaySection(ReadPlayed("VK(462)01", server.Read("land/VK(462)01.mis")), 10));
}

// The first land mission played ('start'), and debriefed undisturbed in a
// copy ('reference', whose files are 'undisturbed'; 'andThen' runs there
// after the debriefing).
struct FirstLandMission {
    explicit FirstLandMission(const std::vector<std::string>& andThen = {}) {
        PlayFirstLandMission(start);
        CopyFolder(start.dir.Path(), reference.dir.Path());
        EXPECT_EQ(reference.Debrief("land/conf.dat"), 1);
        if (!andThen.empty()) {
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, reference.dir.Path(), andThen), 0);
        }
        undisturbed = FolderFiles(reference.dir.Path());
    }
    ServerCopy start, reference;
    std::map<std::string, std::string> undisturbed;
};

// A debriefing stopped at any step of its commit (the test hook ends the run
// there as a kill would) and run again scores the mission once, as a
// debriefing that was never stopped. Stopped before its commit point, it
// changed nothing and the run again debriefs; stopped past it, it has scored
// the mission already: the run again finishes it and changes nothing more.
TEST(VuskDebrief, ADebriefingStoppedAtEveryCommitStepScoresTheMissionOnce) {
    ServerCopy start;
    PlayFirstLandMission(start);
    ServerCopy reference;
    CopyFolder(start.dir.Path(), reference.dir.Path());
    ASSERT_EQ(reference.Debrief("land/conf.dat"), 1);
    const auto undisturbed = FolderFiles(reference.dir.Path());
    ASSERT_EQ(Warriors(reference.Read("land/Warriors.dat"))["Alice"][4], 1) << "one sortie";

    testhost::TempDir work;
    int before = 0, finished = 0;
    const int steps = ForEachCommitStep(
        "UX7_TEST_COMMIT_STOP", VUSK_PROGRAM, start.dir.Path(), work / "run", {"debrief", "land/conf.dat"},
        undisturbed, [&](const std::string& folder, int code) {
            ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << code;
            (code == filecommit::kStoppedExit ? before : finished) += 1;
            ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"debrief", "land/conf.dat"}), 1);
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
            if (code == filecommit::kStoppedAfterCommitExit) {
                std::ifstream log(folder + "/land/Vusk.log", std::ios::binary);
                std::stringstream text;
                text << log.rdbuf();
                EXPECT_NE(Lf(text.str()).find("Interrupted run finished\nThe mission is debriefed already: "
                                              "nothing changed\n"),
                          std::string::npos);
            }
        });
    EXPECT_GT(steps, 25) << "a new version of each file, the journal, each temporary and rename";
    EXPECT_GE(before, 4);
    EXPECT_GE(finished, 8);

    // Stopped at its last step (the journal's removal), then the server's
    // next step, a generate run: that run finishes the journal, and the next
    // mission's debriefing scores it as any other. A debriefing that ended
    // and is run again on the same event log changes nothing.
    ServerCopy server;
    CopyFolder(start.dir.Path(), server.dir.Path());
    ASSERT_EQ(RunProgramWith(VUSK_PROGRAM, server.dir.Path(), {"debrief", "land/conf.dat"},
                             {"UX7_TEST_COMMIT_STOP=" + std::to_string(steps)}),
              filecommit::kStoppedAfterCommitExit);
    ASSERT_EQ(CommitJournals(server.dir.Path()).size(), 1u);
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    EXPECT_TRUE(CommitJournals(server.dir.Path()).empty());
    server.Write("events.log", server.Read("events.log") +
                                   PlaySection(ReadPlayed("VK(462)02", server.Read("land/VK(462)02.mis")), 12));
    ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
    EXPECT_EQ(Warriors(server.Read("land/Warriors.dat"))["Alice"][4], 2);

    ASSERT_EQ(reference.Debrief("land/conf.dat"), 1);
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(reference.dir.Path())), "");
    EXPECT_NE(Lf(reference.Read("land/Vusk.log")).find("The mission is debriefed already: nothing changed\n"),
              std::string::npos);
}

// A debriefing on a full disk changes no file before its commit point: the
// campaign's state, the pilots' statistics, the report pages and Parsed.dat
// stay as they were, and the log says why. It ends as a failure before any
// work, not as a finished debriefing: the mission is not scored, and the
// server must not go on as if it were. So does one that meets a folder where
// one of its files belongs. Past its commit point, a file that cannot be
// put in place (through its tries) ends it so too, "committed, finished at
// the next start": run again, it finishes and ends as debriefed already.
// Run again with room, it is the undisturbed one.
TEST(VuskDebrief, ADebriefingOnAFullDiskChangesNothing) {
    ServerCopy start;
    PlayFirstLandMission(start);
    const auto before = FolderFiles(start.dir.Path());
    ServerCopy reference;
    CopyFolder(start.dir.Path(), reference.dir.Path());
    ASSERT_EQ(reference.Debrief("land/conf.dat"), 1);

    testhost::TempDir work;
    int unfinished = 0;
    const int failures = ForEachCommitStep(
        "UX7_TEST_COMMIT_FAIL", VUSK_PROGRAM, start.dir.Path(), work / "run", {"debrief", "land/conf.dat"},
        FolderFiles(reference.dir.Path()), [&](const std::string& folder, int code) {
            EXPECT_EQ(code, 0) << "as before any work: the mission is not scored";
            const std::string log = Lf(BytesOf(folder + "/land/Vusk.log"));
            if (CommitJournals(folder).empty()) {
                EXPECT_TRUE(FolderFiles(folder) == before);
                EXPECT_NE(log.find(": the debriefing changed nothing\n"), std::string::npos) << log;
                return;
            }
            ++unfinished;
            EXPECT_NE(log.find(": committed, finished at the next start\n"), std::string::npos) << log;
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, folder, {"debrief", "land/conf.dat"}), 1);
            EXPECT_EQ(FolderDifference(FolderFiles(reference.dir.Path()), FolderFiles(folder)), "");
            const std::string again = Lf(BytesOf(folder + "/land/Vusk.log"));
            EXPECT_NE(again.find("The mission is debriefed already: nothing changed\n"), std::string::npos);
        });
    EXPECT_GT(failures, 25);
    EXPECT_GE(unfinished, 8);

#ifndef _WIN32  // no file size limit on Windows
    ServerCopy full;
    CopyFolder(start.dir.Path(), full.dir.Path());
    EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, full.dir.Path(), {"debrief", "land/conf.dat"}, {}, 512), 0);
    EXPECT_TRUE(FolderFiles(full.dir.Path()) == before);
    ASSERT_EQ(full.Debrief("land/conf.dat"), 1);
    EXPECT_TRUE(FolderFiles(full.dir.Path()) == FolderFiles(reference.dir.Path()));
#endif

    for (const char* file : {"Parsed.dat", "land/Warriors.dat"}) {
        SCOPED_TRACE(file);
        ServerCopy blocked;
        CopyFolder(start.dir.Path(), blocked.dir.Path());
        const fs::path folder = fs::path(blocked.dir.Path()) / file;
        ASSERT_TRUE(fs::create_directory(folder));
        EXPECT_EQ(blocked.Debrief("land/conf.dat"), 0);
        EXPECT_TRUE(FolderFiles(blocked.dir.Path()) == before);
        // The file as the platform names it: with a backslash on Windows.
        std::string log = Lf(blocked.Read("land/Vusk.log"));
        std::replace(log.begin(), log.end(), '\\', '/');
        EXPECT_NE(log.find(std::string("Can't write ") + file + ": the debriefing changed nothing\n"), std::string::npos)
            << log;
        fs::remove(folder);
        ASSERT_EQ(blocked.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(FolderDifference(FolderFiles(reference.dir.Path()), FolderFiles(blocked.dir.Path())), "");
    }
}

// A folder where a file of a run's commit belongs is read as no file, and
// no version of the file can take its place: the run refuses its commit,
// nothing changed, with its failure code (-101 after a generate, 0 after a
// debriefing), never a finished run's, and says which file. So it is for
// every state file a generate run or a debriefing writes (a new campaign's,
// a day's close, a carrier battle's); NewConf.dat, the rewrite's first
// step, stops the rewrite ("Can't open NewConf.dat"). With the folder gone
// (the file put back where there was one), the run is the undisturbed one.
TEST(VuskDebrief, AFolderWhereARunWritesAFileRefusesItsCommit) {
    const std::vector<std::string> land = {"land/conf.dat"};
    const std::vector<std::string> landDebrief = {"debrief", "land/conf.dat"};
    const std::vector<std::string> carrier = {"carrier/conf.dat"};
    const std::vector<std::string> carrierDebrief = {"debrief", "carrier/conf.dat"};
    // The starts: the sample; its land war's first mission generated and
    // played; the same with one mission a day, debriefed (the next generate
    // run closes the day); its carrier battle's first mission generated and
    // played.
    ServerCopy fresh, landPlayed, nextDay, carrierPlayed;
    PlayFirstLandMission(landPlayed);
    std::string conf = nextDay.Read("land/conf.dat");
    conf.replace(conf.find("\n4\n") + 1, 1, "1");
    nextDay.Write("land/conf.dat", conf);
    PlayFirstLandMission(nextDay);
    ASSERT_EQ(nextDay.Debrief("land/conf.dat"), 1);
    ASSERT_EQ(carrierPlayed.Generate("carrier/conf.dat"), 0);
    carrierPlayed.Write("events.log", PlaySection(ReadPlayed("VK(791)01", carrierPlayed.Read("carrier/VK(791)01.mis")), 10));
    const struct {
        const char* why;
        const ServerCopy& start;
        const std::vector<std::string>& args;
        std::vector<std::string> files;
    } runs[] = {
        {"a new land campaign", fresh, land,
         {"land/Losses.dat", "land/History.dat", "land/Casualties.dat", "land/LastRun.dat", "land/VK(462)01.mis",
          "land/VK(462)01.properties", "land/VK(462)01_hu.properties", "NewConf.dat"}},
        {"a land debriefing", landPlayed, landDebrief,
         {"land/Losses.dat", "land/Airfields.dat", "land/Warriors.dat", "land/Report.dat", "land/Report_hu.dat",
          "land/LastRun.dat", "Parsed.dat"}},
        {"a land generate run that closes a day", nextDay, land,
         {"land/History.dat", "land/Losses.dat", "land/Casualties.dat", "land/VK(462)02.mis"}},
        {"a new carrier battle", fresh, carrier, {"carrier/Status.dat", "carrier/LastRun.dat", "carrier/VK(791)01.mis"}},
        {"a carrier debriefing", carrierPlayed, carrierDebrief,
         {"carrier/Fleet.dat", "carrier/Status.dat", "carrier/Planes.dat", "carrier/Warriors.dat",
          "carrier/Report.dat", "carrier/LastRun.dat"}},
    };
    testhost::TempDir work;
    const std::string reference = work / "reference";
    const std::string run = work / "run";
    for (const auto& r : runs) {
        SCOPED_TRACE(r.why);
        const bool debrief = r.args.size() == 2;
        const std::string campaign = r.args.back().substr(0, r.args.back().size() - 8);
        CopyFolder(r.start.dir.Path(), reference);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, r.args), debrief ? 1 : 0);
        const auto undisturbed = FolderFiles(reference);
        for (const std::string& file : r.files) {
            SCOPED_TRACE(file);
            ASSERT_EQ(undisturbed.count(file), 1u) << "a file the run writes";
            CopyFolder(r.start.dir.Path(), run);
            const bool there = fs::exists(fs::path(run) / file);
            const std::string bytes = there ? BytesOf(run + "/" + file) : std::string();
            fs::remove(fs::path(run) / file);
            ASSERT_TRUE(fs::create_directory(fs::path(run) / file));
            const auto before = FolderFiles(run);
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, r.args), RefusedCode(r.args));
            EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "") << "nothing changed";
            EXPECT_TRUE(CommitJournals(run).empty());
            // The file as the platform names it: with a backslash on Windows.
            std::string log = Lf(BytesOf(run + "/" + campaign + "Vusk.log"));
            std::replace(log.begin(), log.end(), '\\', '/');
            const std::string said = file == "NewConf.dat" ? "Can't open NewConf.dat"
                                     : debrief ? "Can't write " + file + ": the debriefing changed nothing\n"
                                               : "Can't write " + file + ": no mission generated, nothing changed\n";
            EXPECT_TRUE(EndsWith(log, said)) << log;
            fs::remove(fs::path(run) / file);
            if (there) std::ofstream(run + "/" + file, std::ios::binary) << bytes;
            ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, r.args), debrief ? 1 : 0);
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
        }
    }
}

// The theatre's plane list is read again from its start once its lines are
// counted. A seek back that fails (an I/O error) is a failed read, not an
// empty list: read on from where the failure left the stream, the list held
// no row, every plane was "not found" (-105) and the operator was sent to
// mend a whole list. The generate run ends with -101, the debriefing with
// 0, each saying the list could not be read, nothing changed; run again,
// each ends as undisturbed.
TEST(VuskDebrief, APlaneListWhoseSeekFailsIsNoEmptyList) {
#ifdef _WIN32
    GTEST_SKIP() << "seeks that fail: a test hook of the Linux build";
#else
    const std::vector<std::string> land = {"land/conf.dat"};
    const std::vector<std::string> landDebrief = {"debrief", "land/conf.dat"};
    const std::vector<std::string> carrier = {"carrier/conf.dat"};
    const std::vector<std::string> carrierDebrief = {"debrief", "carrier/conf.dat"};
    ServerCopy fresh, landPlayed, carrierPlayed;
    PlayFirstLandMission(landPlayed);
    ASSERT_EQ(carrierPlayed.Generate("carrier/conf.dat"), 0);
    carrierPlayed.Write("events.log", PlaySection(ReadPlayed("VK(791)01", carrierPlayed.Read("carrier/VK(791)01.mis")), 10));
    const struct {
        const ServerCopy& start;
        const std::vector<std::string>& args;
        const char* list;
    } cases[] = {
        {fresh, land, "desertPlanes.dat"},
        {landPlayed, landDebrief, "desertPlanes.dat"},
        {fresh, carrier, "coralPlanes.dat"},
        {carrierPlayed, carrierDebrief, "coralPlanes.dat"},
    };
    testhost::TempDir work;
    const std::string reference = work / "reference";
    const std::string run = work / "run";
    for (const auto& c : cases) {
        const bool debrief = c.args.size() == 2;
        SCOPED_TRACE(c.args.back() + (debrief ? ", debrief" : ", generate"));
        CopyFolder(c.start.dir.Path(), reference);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, c.args), debrief ? 1 : 0);
        CopyFolder(c.start.dir.Path(), run);
        const auto before = FolderFiles(run);
        EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, run, c.args, {std::string("UX7_TEST_READ_FAIL=") + c.list + "@seek"}),
                  RefusedCode(c.args));
        EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "") << "nothing changed";
        const std::string campaign = c.args.back().substr(0, c.args.back().size() - 8);
        const std::string log = Lf(BytesOf(run + "/" + campaign + "Vusk.log"));
        EXPECT_TRUE(EndsWith(log, std::string("Can't read ") + c.list + ": nothing changed\n"))
            << log.substr(log.size() > 300 ? log.size() - 300 : 0);
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, c.args), debrief ? 1 : 0);
        EXPECT_EQ(FolderDifference(FolderFiles(reference), FolderFiles(run)), "");
    }
#endif
}

// The last step of the commit at which the test hook stops a run of 'args'
// on a copy of 'start' (the journal's removal), found by halving; 'server'
// is left stopped there.
int StopAtLastCommitStep(const ServerCopy& start, const ServerCopy& server, const std::vector<std::string>& args) {
    const auto stop = [&](int k) {
        CopyFolder(start.dir.Path(), server.dir.Path());
        const int code = RunProgramWith(VUSK_PROGRAM, server.dir.Path(), args, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
        return code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit;
    };
    int stopped = 1, through = 512;
    while (through - stopped > 1) {
        const int k = (stopped + through) / 2;
        (stop(k) ? stopped : through) = k;
    }
    EXPECT_TRUE(stop(stopped));
    return stopped;
}

// A run of bytes as LastRun.dat records it: "<bytes>:<16 hex digits>",
// their count and FNV-1a hash (as the journal's signatures give a file).
std::string SizeAndHash(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    std::string text = std::to_string(bytes.size()) + ":";
    for (int shift = 60; shift >= 0; shift -= 4) text += "0123456789abcdef"[(hash >> shift) & 0xf];
    return text;
}

// A debriefing keeps what it consumed with the campaign's state
// (LastRun.dat): the mission, the session of its event log and what it read
// of that session. The same
// mission from the same session again changes nothing, says so, and ends as
// a finished debriefing, whether the debriefing before ended or was stopped
// at its last step, its journal left behind. The same mission played again
// (the server's event log grown by another session) is debriefed again.
TEST(VuskDebrief, WhatADebriefingConsumedIsKeptWithTheCampaign) {
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    const FirstLandMission first;
    const ServerCopy& start = first.start;
    const ServerCopy& reference = first.reference;
    const auto& undisturbed = first.undisturbed;
    EXPECT_EQ(Lf(reference.Read("land/LastRun.dat")),
              "debriefed\nVK(462)01.mis\nsession 0 10:00:00 Mission: VK(462)01.mis is Playing\n" +
                  SizeAndHash(start.Read("events.log")) + "\n");

    ServerCopy stopped;
    EXPECT_GT(StopAtLastCommitStep(start, stopped, debrief), 25);
    ASSERT_EQ(CommitJournals(stopped.dir.Path()).size(), 1u);
    {
        ServerCopy server;
        CopyFolder(stopped.dir.Path(), server.dir.Path());
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(server.dir.Path())), "");
        EXPECT_NE(Lf(server.Read("land/Vusk.log")).find("The mission is debriefed already: nothing changed\n"),
                  std::string::npos);

        // Played again: its event log holds the session the debriefing read,
        // and another.
        const std::string mission = server.Read("land/VK(462)01.mis");
        CopyFolder(stopped.dir.Path(), server.dir.Path());
        server.Write("events.log", server.Read("events.log") + PlaySection(ReadPlayed("VK(462)01", mission), 12));
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(Warriors(server.Read("land/Warriors.dat"))["Alice"][4], 2) << "sorties";
        EXPECT_TRUE(CommitJournals(server.dir.Path()).empty());
    }

    // The next generate run takes its place: then the mission generated.
    ASSERT_EQ(reference.Generate("land/conf.dat"), 0);
    EXPECT_EQ(Lf(reference.Read("land/LastRun.dat")), "generated\nVK(462)02.mis\n");
}

// The server plays the land campaign's 'mission' ("VK(462)02") in 'folder':
// its session added to the event log, at the hour.
void PlayLandMission(const std::string& folder, const std::string& mission, int hour) {
    const std::string text = BytesOf(folder + "/land/" + mission + ".mis");
    std::ofstream(folder + "/events.log", std::ios::binary | std::ios::app)
        << PlaySection(ReadPlayed(mission, text), hour);
}

// The server's cycle after a generate run stopped past its commit point (at
// its first step there and every third after it, and at its last three: the
// log's last lines, the journal's removal): the operator cannot tell
// which step was running, and runs the cycle again from the debriefing. Its
// start finishes the generate run, and the mission conf.dat now lists last
// was never played (the event log's last session is the mission before's):
// the debriefing scores nothing, says so, keeps the generate run's record
// and ends with 1; run again, the same. The generate run then matches the
// record ("generated already"), the server plays that mission, and the rest
// of the cycle ends as the undisturbed one. So it does when the debriefing's
// start is itself stopped anywhere. Where the server played the mission
// conf.dat listed (the log's last session names it), the debriefing scores
// it as usual, and its commit replaces the record.
TEST(VuskDebrief, TheCycleRunAgainFromTheDebriefingAfterAGenerateStoppedPastItsCommitEndsAsUndisturbed) {
    const std::vector<std::string> generate = {"land/conf.dat"}, debrief = {"debrief", "land/conf.dat"};
    // The first mission generated, played and debriefed: the second is to
    // generate.
    const FirstLandMission first;
    const std::string start = first.reference.dir.Path();
    testhost::TempDir work;
    const std::string run = work / "run", stopped = work / "stopped";
    // The rest of the cycle: the second mission played and debriefed, the
    // third generated.
    const auto rest = [&](const std::string& folder) {
        PlayLandMission(folder, "VK(462)02", 12);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, debrief), 1);
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, generate), 0);
    };
    const std::string reference = work / "reference";
    CopyFolder(start, reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, generate), 0);
    rest(reference);
    const auto undisturbed = FolderFiles(reference);
    ASSERT_EQ(ConfMissionList(BytesOf(reference + "/land/conf.dat")), "VK(462)01.mis\nVK(462)02.mis\nVK(462)03.mis\n");
    ASSERT_EQ(Warriors(BytesOf(reference + "/land/Warriors.dat"))["Alice"][4], 2) << "two sorties";
    const std::string unplayed = "The mission VK(462)02.mis is not played yet: nothing changed\n";

    const int point = FirstStepPastCommit(VUSK_PROGRAM, start, stopped, generate);
    ASSERT_GT(point, 0);
    const std::string committed = work / "committed";
    CopyFolder(stopped, committed);
    const auto stop = [&](int k) {
        CopyFolder(start, stopped);
        return RunProgramWith(VUSK_PROGRAM, stopped, generate, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
    };
    int last = point, through = 512;
    while (through - last > 1) {
        const int k = (last + through) / 2;
        (stop(k) == filecommit::kStoppedAfterCommitExit ? last : through) = k;
    }
    EXPECT_GT(last - point, 25) << "each temporary and rename, the folders' flushes, the log's lines, the removal";
    for (int k = point; k <= last; ++k) {
        if ((k - point) % 3 != 0 && k < last - 2) continue;
        SCOPED_TRACE("the generate run stopped at step " + std::to_string(k));
        ASSERT_EQ(stop(k), filecommit::kStoppedAfterCommitExit);
        CopyFolder(stopped, run);
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, debrief), 1);
            const std::string log = Lf(BytesOf(run + "/land/Vusk.log"));
            EXPECT_TRUE(EndsWith(log, unplayed)) << log;
            ASSERT_EQ(CommitJournals(run), std::vector<std::string>{"land/commit.journal"})
                << "the generate run's record stays";
            EXPECT_EQ(Lf(BytesOf(run + "/land/LastRun.dat")), "generated\nVK(462)02.mis\n");
            EXPECT_EQ(Warriors(BytesOf(run + "/land/Warriors.dat"))["Alice"][4], 1) << "nothing scored";
        }
        ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, generate), 0);
        EXPECT_TRUE(EndsWith(Lf(BytesOf(run + "/land/Vusk.log")), "The mission is generated already: nothing changed\n"));
        EXPECT_TRUE(CommitJournals(run).empty());
        rest(run);
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
        if (::testing::Test::HasFailure()) return;
    }

    // The debriefing's start stopped anywhere while it finishes the generate
    // run, then the cycle again from the debriefing.
    EXPECT_GE(ForEachRecoveryStep(VUSK_PROGRAM, committed, run, debrief,
                                  [&](const std::string& folder) {
                                      ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, debrief), 1);
                                      EXPECT_TRUE(EndsWith(Lf(BytesOf(folder + "/land/Vusk.log")), unplayed));
                                      ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, generate), 0);
                                      rest(folder);
                                      EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
                                  }),
              5);

    // Stopped at its last step (the journal's removal), conf.dat listing the
    // new mission: the server played it, the log's last session is its own,
    // and the debriefing scores it.
    ASSERT_EQ(stop(last), filecommit::kStoppedAfterCommitExit);
    CopyFolder(stopped, run);
    PlayLandMission(run, "VK(462)02", 12);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, debrief), 1);
    const std::string log = Lf(BytesOf(run + "/land/Vusk.log"));
    EXPECT_EQ(log.find("not played yet"), std::string::npos) << log;
    EXPECT_EQ(Warriors(BytesOf(run + "/land/Warriors.dat"))["Alice"][4], 2) << "scored";
    EXPECT_TRUE(CommitJournals(run).empty()) << "the record replaced by the debriefing's commit, which ended";
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, generate), 0);
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
}

// A played mission that is not there as a file (missing, a folder in its
// place, conf.dat's last line naming a mission not there), or cut short (a
// copy stopped part way, its end lost with a disk: empty, its last line
// without its line end, or cut at a line end before its front markers, the
// section every mission Vusk writes ends with), leaves the flight unscored:
// the debriefing stops with -102 and "Can't open" and the path, or "Damaged
// mission file, nothing changed: " and the path, nothing changed (LastRun.dat
// included), so that the server does not go on as if it were scored. (Read
// as it stood, a cut file gave no sorties, or a part of them: "DRAW" at exit
// 1, the pilots not recorded, or the event log's kills of the aircraft cut
// off at -100.) Once the file is back, the debriefing scores the mission as
// an undisturbed one: the same Warriors.dat, LastRun.dat, report pages and
// state files. Cut at a line end among the front markers, which the
// debriefing does not read, it scores the mission as an undisturbed one.
TEST(VuskDebrief, APlayedMissionThatIsNotThereOrCutShortStopsTheDebriefingUnscored) {
    const FirstLandMission first;
    const std::string mission = "land/VK(462)01.mis";
    const std::string whole = first.start.Read(mission);
    ASSERT_GT(whole.size(), 2000u);
    ASSERT_TRUE(EndsWith(whole, "\r\n"));
    // The bytes up to the end of the first line after 'from' that holds 'text'.
    const auto upToLineOf = [&whole](const std::string& text, std::size_t from = 0) {
        const std::size_t at = whole.find(text, from);
        return at == std::string::npos ? std::string::npos : whole.find('\n', at) + 1;
    };
    const std::size_t statics = upToLineOf("[NStationary]");
    const std::string damaged = "Damaged mission file, nothing changed: land/VK(462)01.mis\n";
    enum class Away { kMissing, kFolder, kOtherName, kCut, kCutAtLineEnd };
    const struct {
        const char* why;
        Away away;
        std::size_t cutTo;  // the bytes kCut and kCutAtLineEnd leave
        std::string said;   // the end of the log
    } cases[] = {
        {"missing", Away::kMissing, 0, "Can't open land/VK(462)01.mis\n"},
        {"a folder in its place", Away::kFolder, 0, "Can't open land/VK(462)01.mis\n"},
        {"conf.dat's last line naming a mission not there", Away::kOtherName, 0, "Can't open land/VK(462)09.mis\n"},
        {"emptied", Away::kCut, 0, damaged},
        {"cut to 51 bytes, before its army line", Away::kCut, 51, damaged},
        {"cut to 2000 bytes, inside a line", Away::kCut, 2000, damaged},
        {"its last line end lost", Away::kCut, whole.size() - 2, damaged},
        {"cut at the line end after its TIME line", Away::kCutAtLineEnd, upToLineOf("  TIME "), damaged},
        {"cut at the line end after [Wing]'s wing names", Away::kCutAtLineEnd,
         whole.find("\n[", whole.find("[Wing]")) + 1, damaged},
        {"cut at a line end inside [NStationary]", Away::kCutAtLineEnd, upToLineOf("\n", statics), damaged},
        {"cut at the line end before [FrontMarker]", Away::kCutAtLineEnd, whole.find("[FrontMarker]"), damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ServerCopy server;
        CopyFolder(first.start.dir.Path(), server.dir.Path());
        const std::string text = server.Read(mission);
        const std::string conf = server.Read("land/conf.dat");
        if (c.away == Away::kOtherName) {
            std::string edited = conf;
            const std::size_t at = edited.find("VK(462)01.mis");
            ASSERT_NE(at, std::string::npos);
            server.Write("land/conf.dat", edited.replace(at + 8, 1, "9"));
        } else if (c.away == Away::kCut) {
            ASSERT_TRUE(c.cutTo == 0 || text[c.cutTo - 1] != '\n') << "cut inside a line";
            server.Write(mission, text.substr(0, c.cutTo));
        } else if (c.away == Away::kCutAtLineEnd) {
            ASSERT_TRUE(c.cutTo > 0 && c.cutTo < text.size() && text[c.cutTo - 1] == '\n') << "cut at a line end";
            server.Write(mission, text.substr(0, c.cutTo));
        } else {
            fs::remove(server.dir / mission);
            if (c.away == Away::kFolder) {
                ASSERT_TRUE(fs::create_directory(server.dir / mission));
            }
        }
        const auto before = FolderFiles(server.dir.Path());
        EXPECT_EQ(server.Debrief("land/conf.dat"), exitcode::BadPlayedMission & 0xFF);
        EXPECT_TRUE(EndsWith(Lf(server.Read("land/Vusk.log")), c.said)) << LogTail(server.Read("land/Vusk.log"));
        EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "") << "nothing changed";
        EXPECT_TRUE(CommitJournals(server.dir.Path()).empty());

        if (c.away == Away::kFolder) fs::remove(server.dir / mission);
        server.Write(mission, text);
        server.Write("land/conf.dat", conf);
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(Lf(server.Read("land/Vusk.log")).find("debriefed already"), std::string::npos);
        EXPECT_EQ(server.Read("land/Warriors.dat"), first.reference.Read("land/Warriors.dat"));
        for (const char* pilot : {"Alice", "Bob", "Carol"}) {
            EXPECT_NE(server.Read("land/Warriors.dat").find(pilot), std::string::npos) << pilot << " recorded";
        }
        EXPECT_EQ(server.Read("land/LastRun.dat"), first.reference.Read("land/LastRun.dat"));
        EXPECT_EQ(server.Read("land/Report.dat"), first.reference.Read("land/Report.dat"));
        EXPECT_EQ(FolderDifference(first.undisturbed, FolderFiles(server.dir.Path())), "");
    }

    // Cut at the line end after its "[FrontMarker]" line: scored at once.
    const std::size_t markers = upToLineOf("[FrontMarker]");
    ASSERT_LT(markers, whole.size());
    ServerCopy server;
    CopyFolder(first.start.dir.Path(), server.dir.Path());
    server.Write(mission, whole.substr(0, markers));
    ASSERT_EQ(server.Debrief("land/conf.dat"), 1) << LogTail(server.Read("land/Vusk.log"));
    EXPECT_EQ(server.Read("land/Warriors.dat"), first.reference.Read("land/Warriors.dat"));
    EXPECT_EQ(server.Read("land/LastRun.dat"), first.reference.Read("land/LastRun.dat"));
    server.Write(mission, whole);
    EXPECT_EQ(FolderDifference(first.undisturbed, FolderFiles(server.dir.Path())), "");
}

// A template whose last line has no line end (an editor saved it so) ends
// every mission of its campaign: the writer ends that line before its front
// markers' header, which the game finds on a line of its own, and the
// debriefing scores the mission.
TEST(VuskDebrief, AMissionWhoseTemplateEndsWithoutALineEndIsScored) {
    ServerCopy server;
    server.Write("desertRed.mis", server.Read("desertRed.mis") + "[Rocket]");
    PlayFirstLandMission(server);
    ASSERT_NE(server.Read("land/VK(462)01.mis").find("\r\n[Rocket]\r\n[FrontMarker]\r\n"), std::string::npos);
    ASSERT_EQ(server.Debrief("land/conf.dat"), 1) << LogTail(server.Read("land/Vusk.log"));
    EXPECT_EQ(Warriors(server.Read("land/Warriors.dat"))["Alice"][4], 1) << "one sortie";
}

// The first n lines of a file's bytes, with their line ends.
std::string FirstLines(const std::string& bytes, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = bytes.find('\n', at) + 1;
    return bytes.substr(0, at);
}
// Line n (from 1), with its line end.
std::string LineOf(const std::string& bytes, int n) { return FirstLines(bytes, n).substr(FirstLines(bytes, n - 1).size()); }
// A line without its line end (CR LF or LF).
std::string WithoutEnd(const std::string& line) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}
std::size_t LineCount(const std::string& bytes) { return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')); }
std::string Repeated(const std::string& text, int n) {
    std::string repeated;
    for (int i = 0; i < n; ++i) repeated += text;
    return repeated;
}

// A state file damaged as a copy or a disk leaves it, run on in a generate
// and a debriefing: the modes whose reader stops on it, with the log's last
// line and the code; in the others the run goes on as on the file 'asRead'.
enum StopsIn { kInNeither = 0, kInGenerate = 1, kInDebriefing = 2, kInBoth = 3 };
struct DamagedStateFile {
    const char* why;
    const char* file;
    std::string bytes;
    StopsIn stops;
    std::string said;    // the log's last line when it stops
    int code;            // ... and its code
    std::string asRead;  // a file the run goes on as on (kNoFile: none)
};
const char kNoFile[] = "(no file)";
// What a stop for a file cut short or emptied says: the file's path, and what is wrong.
std::string NoLineEnd(const std::string& path) { return path + " ends without its line end: nothing changed"; }
std::string IsEmpty(const std::string& path) { return path + " is empty: nothing changed"; }
// A row that stops the run with -101 in 'stops', and in any other mode is
// not read: the run is that on the whole file 'whole'.
DamagedStateFile Stops(const char* why, const char* file, const std::string& bytes, StopsIn stops,
                       const std::string& said, const std::string& whole = std::string()) {
    return {why, file, bytes, stops, said, exitcode::BadStateFile, whole};
}
// A row that runs on in both modes, as on 'asRead'.
DamagedStateFile RunsOn(const char* why, const char* file, const std::string& bytes, const std::string& asRead) {
    return {why, file, bytes, kInNeither, "", 0, asRead};
}

// Runs each row on the campaign 'folder' of 'generated' (a generate) and of
// 'played' (a debriefing): a stop changes nothing, byte for byte; a run that
// goes on ends as the same run on the file as read, and writes the same
// files.
void ExpectDamagedStateFiles(const std::string& folder, const ServerCopy& generated, const ServerCopy& played,
                             const std::vector<DamagedStateFile>& cases) {
    const std::string conf = folder + "conf.dat";
    ServerCopy server;
    // The run on the campaign with the file's bytes (none: no file): its
    // code, its files but that one, and that one, or "as it was" when the
    // run left it so.
    struct Outcome {
        int code;
        std::map<std::string, std::string> files;
        std::string file;
    };
    const std::string kAsItWas = "(as it was)";
    const auto runOn = [&](const ServerCopy& base, const std::string& path, const std::string& bytes, bool generate) {
        CopyFolder(base.dir.Path(), server.dir.Path());
        if (bytes != kNoFile) {
            server.Write(path, bytes);
        } else {
            fs::remove(server.dir / path);
        }
        Outcome outcome{generate ? server.Generate(conf) : server.Debrief(conf), FolderFiles(server.dir.Path()),
                        kNoFile};
        const auto it = outcome.files.find(path);
        if (it != outcome.files.end()) outcome.file = it->second;
        outcome.files.erase(path);
        if (outcome.file == bytes) outcome.file = kAsItWas;
        return outcome;
    };
    for (const auto& c : cases) {
        for (const bool generate : {true, false}) {
            SCOPED_TRACE(std::string(c.why) + (generate ? ", generate" : ", debriefing"));
            const ServerCopy& base = generate ? generated : played;
            const std::string path = folder + c.file;
            if (c.stops & (generate ? kInGenerate : kInDebriefing)) {
                CopyFolder(base.dir.Path(), server.dir.Path());
                server.Write(path, c.bytes);
                const auto before = FolderFiles(server.dir.Path());
                EXPECT_EQ(generate ? server.Generate(conf) : server.Debrief(conf), c.code & 0xFF);
                const std::string log = Lf(server.Read(folder + "Vusk.log"));
                EXPECT_TRUE(EndsWith(log, c.said + "\n")) << LogTail(log);
                EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "") << "nothing changed";
                EXPECT_TRUE(CommitJournals(server.dir.Path()).empty());
                continue;
            }
            const Outcome damaged = runOn(base, path, c.bytes, generate);
            EXPECT_EQ(damaged.code, generate ? exitcode::Generated : exitcode::Debriefed)
                << LogTail(Lf(server.Read(folder + "Vusk.log")));
            if (c.asRead == c.bytes) continue;
            const Outcome asRead = runOn(base, path, c.asRead, generate);
            EXPECT_EQ(asRead.code, damaged.code);
            EXPECT_EQ(FolderDifference(asRead.files, damaged.files), "");
            // Written again by both runs alike, or left as it was by both.
            if (damaged.file != kAsItWas || asRead.file != kAsItWas) {
                EXPECT_EQ(damaged.file, asRead.file == kAsItWas ? c.asRead : asRead.file) << c.file;
            }
        }
    }
}

// The land war's state files and the pilots' statistics damaged, on a
// campaign in its second day. A generate reads History.dat, Losses.dat,
// Airfields.dat and Casualties.dat; a debriefing all but Casualties.dat, and
// Warriors.dat. Every line of each ends with its line end, as its writer
// writes it: a file cut inside a line (its last line without its end,
// though it would parse: a number, a date or a name cut short reads as
// another) stops the run with -101, "<file> ends without its line end",
// nothing changed. So does one emptied that its writer never leaves empty
// ("<file> is empty"): Losses.dat, Airfields.dat (the world has airfields),
// History.dat and Casualties.dat (rewritten whole by every generate, a line
// a day: read as the lines that parse, a date cut short added the mission's
// day again and its figures counted twice in the totals), and History.dat
// cut at a line end before its header ("ends before [History]"). An emptied
// Warriors.dat (as the debriefing writes it with no pilot) is read as none.
// Cut at a line end, a file is read as the shorter one its form allows:
// Losses.dat's and Airfields.dat's entries past its end take its last
// line's numbers, History.dat, Casualties.dat and Warriors.dat lose the days
// or pilots cut off.
TEST(VuskDebrief, DamagedLandStateFilesStopTheRunOrAreReadAsTheirFormReadsThem) {
    Cycles run("land/", "VK(462)");
    for (int n = 1; n <= 4; ++n) run.Cycle(n);  // mission 4 the second day's first
    ServerCopy generated;
    CopyFolder(run.server.dir.Path(), generated.dir.Path());
    run.Play(5);

    const std::string losses = run.File("Losses.dat");
    const std::string airfields = run.File("Airfields.dat");
    const std::string casualties = run.File("Casualties.dat");
    const std::string history = run.File("History.dat");
    const std::string warriors = run.File("Warriors.dat");
    ASSERT_EQ(LineCount(losses), 8u);
    ASSERT_EQ(LineCount(airfields), 6u);
    ASSERT_EQ(LineCount(casualties), 2u);
    ASSERT_EQ(LineCount(history), 3u);
    ASSERT_EQ(LineOf(history, 2), "[History]\r\n");
    ASSERT_EQ(LineCount(warriors), 3u);
    const std::string lastDay = WithoutEnd(LineOf(casualties, 2));
    const std::string lastPilot = WithoutEnd(LineOf(warriors, 3));
    ASSERT_EQ(lastPilot.rfind("2 0 0 0 4 0 0 ", 0), 0u) << lastPilot;  // seven numbers, then the name
    const std::string lastPilotCut = lastPilot.substr(0, lastPilot.size() - 1);
    const std::string lastPilotNumbers = lastPilot.substr(0, 9);
    ExpectDamagedStateFiles("land/", generated, run.server, {
        Stops("Losses.dat emptied", "Losses.dat", "", kInBoth, IsEmpty("land/Losses.dat")),
        RunsOn("Losses.dat cut at a line end, 3 of its 8 lines", "Losses.dat", FirstLines(losses, 3),
               FirstLines(losses, 3) + Repeated(LineOf(losses, 3), 5)),
        Stops("Losses.dat cut inside a line", "Losses.dat", FirstLines(losses, 3) + LineOf(losses, 4).substr(0, 8),
              kInBoth, NoLineEnd("land/Losses.dat")),
        Stops("Losses.dat's last line end lost", "Losses.dat", losses.substr(0, losses.size() - 2), kInBoth,
              NoLineEnd("land/Losses.dat")),
        Stops("Airfields.dat emptied", "Airfields.dat", "", kInBoth, IsEmpty("land/Airfields.dat")),
        RunsOn("Airfields.dat cut at a line end, 2 of its 6 lines", "Airfields.dat", FirstLines(airfields, 2),
               FirstLines(airfields, 2) + Repeated(LineOf(airfields, 2), 4)),
        Stops("Airfields.dat cut inside a line", "Airfields.dat",
              FirstLines(airfields, 2) + LineOf(airfields, 3).substr(0, 5), kInBoth,
              NoLineEnd("land/Airfields.dat")),
        Stops("Airfields.dat's last line end lost", "Airfields.dat", airfields.substr(0, airfields.size() - 1),
              kInBoth, NoLineEnd("land/Airfields.dat")),
        Stops("History.dat emptied", "History.dat", "", kInBoth, IsEmpty("land/History.dat")),
        Stops("History.dat cut at a line end before its header", "History.dat", FirstLines(history, 1), kInBoth,
              "land/History.dat ends before [History]: nothing changed"),
        RunsOn("History.dat cut at a line end, its header its last line", "History.dat", FirstLines(history, 2),
               FirstLines(history, 2)),
        // Read as it stood, the closed day was lost from the sums.
        Stops("History.dat cut inside a line, after its header", "History.dat",
              FirstLines(history, 1) + "[History]", kInBoth, NoLineEnd("land/History.dat")),
        Stops("History.dat's last line end lost", "History.dat", history.substr(0, history.size() - 2), kInBoth,
              NoLineEnd("land/History.dat")),
        Stops("Casualties.dat emptied", "Casualties.dat", "", kInGenerate, IsEmpty("land/Casualties.dat"),
              casualties),
        RunsOn("Casualties.dat cut at a line end, 1 of its 2 lines", "Casualties.dat", FirstLines(casualties, 1),
               FirstLines(casualties, 1)),
        Stops("Casualties.dat cut inside a line, before its numbers", "Casualties.dat",
              FirstLines(casualties, 1) + lastDay.substr(0, 21), kInGenerate, NoLineEnd("land/Casualties.dat"),
              casualties),
        Stops("Casualties.dat cut inside its last date", "Casualties.dat",
              FirstLines(casualties, 1) + lastDay.substr(0, lastDay.size() - 1), kInGenerate,
              NoLineEnd("land/Casualties.dat"), casualties),
        Stops("Casualties.dat's last line end lost", "Casualties.dat", casualties.substr(0, casualties.size() - 2),
              kInGenerate, NoLineEnd("land/Casualties.dat"), casualties),
        RunsOn("Warriors.dat emptied", "Warriors.dat", "", kNoFile),
        RunsOn("Warriors.dat cut at a line end, 2 of its 3 pilots", "Warriors.dat", FirstLines(warriors, 2),
               FirstLines(warriors, 2)),
        // Read as it stood, the pilot's statistics went to a name cut short,
        // or were lost.
        Stops("Warriors.dat cut inside its last pilot's name", "Warriors.dat",
              FirstLines(warriors, 2) + lastPilotCut, kInDebriefing, NoLineEnd("land/Warriors.dat"), warriors),
        Stops("Warriors.dat cut inside its last pilot's numbers", "Warriors.dat",
              FirstLines(warriors, 2) + lastPilotNumbers, kInDebriefing, NoLineEnd("land/Warriors.dat"), warriors),
        Stops("Warriors.dat's last line end lost", "Warriors.dat", warriors.substr(0, warriors.size() - 2),
              kInDebriefing, NoLineEnd("land/Warriors.dat"), warriors),
    });
}

// The carrier battle's state files damaged, on a battle three missions
// in, its fleets having lost three ships. A generate and a debriefing both
// read Fleet.dat, Status.dat and Planes.dat. Every line of each ends with its
// line end: a file cut inside a line (a ship's class cut short marks no
// ship lost, or another; a value cut short reads as another) stops the run,
// "<file> ends without its line end", nothing changed: -101, and for
// Planes.dat -105. Emptied, each stops so too, "<file> is empty" (Planes.dat
// with its own "No planes found"). Cut at a line end, a
// file is read as the shorter one its form allows: the lost ships after the
// cut sail again, the planes after it are none.
TEST(VuskDebrief, DamagedCarrierStateFilesStopTheRunOrAreReadAsTheirFormReadsThem) {
    Cycles run("carrier/", "VK(791)");
    for (int n = 1; n <= 3; ++n) run.Cycle(n);
    ServerCopy generated;
    CopyFolder(run.server.dir.Path(), generated.dir.Path());
    run.Play(4);

    const std::string fleet = run.File("Fleet.dat");
    const std::string status = run.File("Status.dat");
    const std::string planes = run.File("Planes.dat");
    ASSERT_EQ(LineCount(fleet), 4u) << fleet;
    ASSERT_EQ(LineCount(status), 1u);
    ASSERT_EQ(LineCount(planes), 10u);
    const std::string fleetPoints = WithoutEnd(LineOf(fleet, 1));
    const std::string lastShip = WithoutEnd(LineOf(fleet, 4));
    const std::string values = WithoutEnd(status);
    ExpectDamagedStateFiles("carrier/", generated, run.server, {
        RunsOn("Fleet.dat cut at a line end, 2 of its 3 ships lost", "Fleet.dat", FirstLines(fleet, 3),
               FirstLines(fleet, 3)),
        Stops("Fleet.dat cut inside its fleets' points", "Fleet.dat", fleetPoints.substr(0, fleetPoints.size() - 2),
              kInBoth, NoLineEnd("carrier/Fleet.dat")),
        Stops("Fleet.dat cut inside its last ship's class", "Fleet.dat",
              FirstLines(fleet, 3) + lastShip.substr(0, lastShip.size() - 2), kInBoth,
              NoLineEnd("carrier/Fleet.dat")),
        Stops("Fleet.dat's last line end lost", "Fleet.dat", fleet.substr(0, fleet.size() - 2), kInBoth,
              NoLineEnd("carrier/Fleet.dat")),
        Stops("Fleet.dat emptied", "Fleet.dat", "", kInBoth, IsEmpty("carrier/Fleet.dat")),
        Stops("Status.dat cut inside a value", "Status.dat", values.substr(0, values.size() - 8), kInBoth,
              NoLineEnd("carrier/Status.dat")),
        Stops("Status.dat's line end lost", "Status.dat", values, kInBoth, NoLineEnd("carrier/Status.dat")),
        Stops("Status.dat emptied", "Status.dat", "", kInBoth, IsEmpty("carrier/Status.dat")),
        RunsOn("Planes.dat cut at a line end, 8 of its 10 lines", "Planes.dat", FirstLines(planes, 8),
               FirstLines(planes, 8)),
        {"Planes.dat's last line end lost", "Planes.dat", planes.substr(0, planes.size() - 2), kInBoth,
         NoLineEnd("carrier/Planes.dat"), exitcode::BadDatabase, ""},
        {"Planes.dat emptied", "Planes.dat", "", kInBoth, "No planes found", exitcode::BadDatabase, ""},
    });
}

// A debriefing stopped at its last step (its journal not yet removed): the
// next start finishes it and keeps its record. A debriefing with no event
// log there to read consumed nothing: it says the mission is debriefed
// already and leaves the record; the one with the log back matches it and
// removes it. A run of another kind (the generate run) leaves it, and its
// own commit replaces it.
TEST(VuskDebrief, ARecordIsMatchedOnlyByARunThatConsumedWhatItRecords) {
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    const FirstLandMission first;
    ServerCopy stopped;
    StopAtLastCommitStep(first.start, stopped, debrief);
    ASSERT_EQ(CommitJournals(stopped.dir.Path()), std::vector<std::string>{"land/commit.journal"});

    ServerCopy server;
    CopyFolder(stopped.dir.Path(), server.dir.Path());
    const std::string log = server.Read("events.log");
    fs::remove(server.dir / "events.log");
    ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
    EXPECT_TRUE(EndsWith(Lf(server.Read("land/Vusk.log")), "The mission is debriefed already: nothing changed\n"));
    EXPECT_EQ(CommitJournals(server.dir.Path()), std::vector<std::string>{"land/commit.journal"}) << "consumed nothing";
    server.Write("events.log", log);
    ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
    EXPECT_TRUE(EndsWith(Lf(server.Read("land/Vusk.log")), "The mission is debriefed already: nothing changed\n"));
    EXPECT_EQ(FolderDifference(first.undisturbed, FolderFiles(server.dir.Path())), "") << "the record matched";

    CopyFolder(stopped.dir.Path(), server.dir.Path());
    ASSERT_EQ(server.Generate("land/conf.dat"), 0);
    EXPECT_EQ(ConfMissionList(server.Read("land/conf.dat")), "VK(462)01.mis\nVK(462)02.mis\n");
    EXPECT_TRUE(CommitJournals(server.dir.Path()).empty()) << "replaced by the generate run's commit, which ended";
}

// A debriefing run again when it can read no event log (the server's log
// moved away, or the played mission's file) cannot tell the session it
// debriefed from another: the session recorded stands, and once the files
// are back it is debriefed already, even where only the debriefing itself
// can tell (a chat line with the session's words added). The run without
// them changes nothing: with no log there, the mission stands debriefed (a
// carrier battle's convoy would else bring its cargo in again); with no
// played mission there, it stops unscored (-102).
TEST(VuskDebrief, ADebriefingThatCanReadNoEventLogLeavesTheSessionDebriefed) {
    const FirstLandMission land;
    ServerCopy convoy;
    std::string conf = convoy.Read("carrier/conf.dat");
    conf.replace(conf.find("AttackCarrier"), 13, "AttackConvoy");
    convoy.Write("carrier/conf.dat", conf);
    ASSERT_EQ(convoy.Generate("carrier/conf.dat"), 0);
    // A unit of a ship group of each side lost: each side's base strength
    // below the full 100 that the cargo would bring it back to.
    convoy.Write("events.log",
                 "10:00:00 Mission: VK(791)01.mis is Playing\n10:20:00 0_Ship0 destroyed by landscape at 1 1\n"
                 "10:21:00 6_Ship0 destroyed by landscape at 1 1\n");
    ASSERT_EQ(convoy.Debrief("carrier/conf.dat"), 1);
    ASSERT_EQ(convoy.Read("carrier/Status.dat"), "Red: 99.000000 100.000000 Blue: 99.000000 100.000000\r\n");
    const struct {
        const ServerCopy& debriefed;
        std::string campaign;
        const char* away;
        const char* added;  // to the log before
        int code;           // of the run without it
    } cases[] = {
        {land.reference, "land/", "events.log", "", 1},
        {land.reference, "land/", "land/VK(462)01.mis",
         "10:45:00 Chat: Bob: Mission: VK(462)01.mis is Playing, landed at home\n", exitcode::BadPlayedMission & 0xFF},
        {convoy, "carrier/", "events.log", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.campaign + ", " + c.away + " away, " + std::to_string(std::strlen(c.added)) + " bytes added");
        const std::string conf = c.campaign + "conf.dat";
        ServerCopy server;
        CopyFolder(c.debriefed.dir.Path(), server.dir.Path());
        server.Write("events.log", server.Read("events.log") + c.added);
        const auto debriefed = FolderFiles(server.dir.Path());
        const std::string away = server.Read(c.away);
        fs::remove(fs::path(server.dir.Path()) / c.away);
        ASSERT_EQ(server.Debrief(conf), c.code);
        server.Write(c.away, away);
        EXPECT_EQ(FolderDifference(debriefed, FolderFiles(server.dir.Path())), "");
        ASSERT_EQ(server.Debrief(conf), 1);
        EXPECT_NE(Lf(server.Read(c.campaign + "Vusk.log")).find("The mission is debriefed already: nothing changed\n"),
                  std::string::npos);
        EXPECT_EQ(FolderDifference(debriefed, FolderFiles(server.dir.Path())), "");
    }
}

// Pilots' numbers in Warriors.dat (Warriors), none for a pilot it does not
// name.
std::vector<int> PilotNumbers(const std::string& warriors, const std::string& pilot) {
    const auto pilots = Warriors(warriors);
    const auto found = pilots.find(pilot);
    if (found == pilots.end()) return {};
    return found->second;
}

// The land campaign's run log says that the mission was debriefed already.
bool SaidDebriefedAlready(const ServerCopy& server) {
    return Lf(server.Read("land/Vusk.log")).find("The mission is debriefed already: nothing changed\n") !=
           std::string::npos;
}

// The session a debriefing scores is the last of the event log, opened by its
// line with "Mission: " and "is Playing". The server may still be writing it
// when the debriefing runs, or end it afterwards ("Mission END"): grown
// within that session, the log is the same input, and the run again changes
// nothing, says so and ends as a finished debriefing, whatever the first run
// read of the session. Another session is debriefed: the mission played
// again in the same log (its session line the same text at another place,
// or the line being written when the first run read it), another log whose
// session line stands at the same place with other events after it, or a
// first session line the first run did not yet see whole. A line of the
// session that holds those words and an event's (a player's chat) begins no
// session: the debriefing reads it as the event; read while it was being
// written, it counts as the debriefing read it then.
TEST(VuskDebrief, AnEventLogGrownWithinTheSessionDebriefedIsNotScoredAgain) {
    const FirstLandMission first;
    const ServerCopy& reference = first.reference;  // the whole log debriefed once
    const std::string whole = first.start.Read("events.log");
    ASSERT_EQ(whole.substr(0, 43), "10:00:00 Mission: VK(462)01.mis is Playing\n");
    const Played played = ReadPlayed("VK(462)01", first.start.Read("land/VK(462)01.mis"));
    const std::string playedAgain = whole + PlaySection(played, 12);
    const std::string chatLine = "10:45:00 Chat: Bob: Mission: VK(462)01.mis is Playing, landed at home\n";
    const std::size_t chatWords = chatLine.find(", landed");  // the chat line to the end of the session's words
    const std::string chat = whole + chatLine;
    const std::string end = "11:50:00 Mission END\n";
    const struct {
        std::string read;  // the log as the first run read it
        std::string then;
        bool debriefedAgain;
        bool wholeOnce;  // Warriors.dat and Losses.dat then as the whole log's one debriefing
    } cases[] = {
        {whole.substr(0, 42), whole, false, false},  // the session's line without its line end
        {whole.substr(0, 43), whole, false, false},
        {whole.substr(0, 138), whole, false, false},
        {whole.substr(0, 200), whole, false, false},
        {whole.substr(0, 300), whole, false, false},
        {whole.substr(0, whole.size() - 1), whole, false, true},
        {whole, whole + end, false, true},
        {chat, chat, false, true},
        {chat, chat + end, false, true},
        {whole + chatLine.substr(0, chatWords), chat + end, false, false},  // the chat line being written
        {whole + chatLine.substr(0, chatWords - 3), chat, false, true},
        {whole, playedAgain, true, false},
        {whole, whole + PlaySection(played, 10), true, false},  // the same session line, further on
        {whole + "12:00:00 Mission: VK(4", playedAgain, true, false},
        {whole, whole.substr(0, 43) + PlaySection(played, 11).substr(43), true, false},  // another log
        {whole.substr(0, 20), whole, true, true},  // no session line yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("read " + std::to_string(c.read.size()) + " bytes, then " + std::to_string(c.then.size()));
        ServerCopy server;
        CopyFolder(first.start.dir.Path(), server.dir.Path());
        server.Write("events.log", c.read);
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        const std::vector<int> alice = PilotNumbers(server.Read("land/Warriors.dat"), "Alice");
        server.Write("events.log", c.then);
        const auto firstRun = FolderFiles(server.dir.Path());

        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(SaidDebriefedAlready(server), !c.debriefedAgain);
        if (c.debriefedAgain) {
            const std::vector<int> now = PilotNumbers(server.Read("land/Warriors.dat"), "Alice");
            ASSERT_EQ(now.size(), 7u);
            EXPECT_EQ(now[4], (alice.empty() ? 0 : alice[4]) + 1) << "sorties";
        } else {
            EXPECT_EQ(FolderDifference(firstRun, FolderFiles(server.dir.Path())), "");
        }
        if (c.wholeOnce) {
            EXPECT_EQ(server.Read("land/Warriors.dat"), reference.Read("land/Warriors.dat"));
            EXPECT_EQ(server.Read("land/Losses.dat"), reference.Read("land/Losses.dat"));
        }
    }
}

// The session debriefed is found by its line and the bytes the debriefing
// read of it, wherever it now begins: a log whose earlier sessions were cut
// off its front (rotated), or that gained a line before the session, holds
// the same session, grown or not, and the run again changes nothing; a
// session appended after it is another, and debriefed (Alice's second
// sortie, the town's second loss).
TEST(VuskDebrief, ASessionDebriefedIsFoundWhereverItNowBegins) {
    const FirstLandMission first;
    const std::string whole = first.start.Read("events.log");
    const Played played = ReadPlayed("VK(462)01", first.start.Read("land/VK(462)01.mis"));
    const std::string earlier = "08:00:00 Mission: VK(462)00.mis is Playing\n08:40:00 Mission END\n"
                                "09:00:00 Server started\n";
    const std::string gained = "09:30:00 Server restarted\n";
    const std::string end = "11:50:00 Mission END\n";
    const std::string again = PlaySection(played, 12);
    const std::string once = "1 0 1 1 1 32 0 Alice";
    const std::string twice = "1 0 2 2 2 64 0 Alice";
    const struct {
        const char* why;
        std::string read;  // the log as the debriefing read it
        std::string then;  // as the run again reads it
        bool debriefedAgain;
        std::string alice;  // her Warriors.dat line then
        std::string losses;  // Sidi_Nasr's Losses.dat line then
    } cases[] = {
        {"rotated", earlier + whole, whole, false, once, "Sidi_Nasr 1 0 0 0 1 0"},
        {"rotated in the earlier session", earlier + whole, earlier.substr(30) + whole + end, false, once,
         "Sidi_Nasr 1 0 0 0 1 0"},
        {"rotated, read in part, then ended", earlier + whole.substr(0, 300), whole + end, false, "", ""},
        {"a line gained before", whole, gained + whole, false, once, "Sidi_Nasr 1 0 0 0 1 0"},
        {"a line gained before, ended", whole, gained + whole + end, false, once, "Sidi_Nasr 1 0 0 0 1 0"},
        {"rotated, a session appended", earlier + whole, whole + again, true, twice, "Sidi_Nasr 2 0 0 0 2 0"},
        {"a line gained before, a session appended", whole, gained + whole + again, true, twice,
         "Sidi_Nasr 2 0 0 0 2 0"},
        {"rotated, its line with other events", earlier + whole, whole.substr(0, 43) + again.substr(43), true,
         twice, "Sidi_Nasr 2 0 0 0 2 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ServerCopy server;
        CopyFolder(first.start.dir.Path(), server.dir.Path());
        server.Write("events.log", c.read);
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        server.Write("events.log", c.then);
        const auto firstRun = FolderFiles(server.dir.Path());

        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(SaidDebriefedAlready(server), !c.debriefedAgain);
        if (!c.debriefedAgain) {
            EXPECT_EQ(FolderDifference(firstRun, FolderFiles(server.dir.Path())), "");
        }
        const std::string warriors = Lf(server.Read("land/Warriors.dat"));
        const std::string losses = Lf(server.Read("land/Losses.dat"));
        if (!c.alice.empty()) {
            EXPECT_NE(warriors.find(c.alice + "\n"), std::string::npos) << warriors;
            EXPECT_NE(losses.find(c.losses + "\n"), std::string::npos) << losses;
        }
    }
}

// A campaign upgraded between a debriefing and the run again keeps the
// earlier version's record. The whole log's size and hash: the log that
// begins with the bytes it names, with no session begun after them, is the
// one debriefed; a log grown by another session, or another log, is
// debriefed. The session alone ("session <byte> <line>"): the log whose last
// session is that one is the one debriefed.
TEST(VuskDebrief, AnEarlierVersionsRecordOfTheEventLogStillCounts) {
    const FirstLandMission first;
    const std::string whole = first.start.Read("events.log");
    const std::string playedAgain =
        whole + PlaySection(ReadPlayed("VK(462)01", first.start.Read("land/VK(462)01.mis")), 12);
    const std::string session = "session 0 10:00:00 Mission: VK(462)01.mis is Playing";
    const struct {
        std::string record;  // of the event log
        std::string now;
        bool debriefedAgain;
    } cases[] = {
        {SizeAndHash(whole), whole, false},
        {SizeAndHash(whole), whole + "11:50:00 Mission END\n", false},
        {SizeAndHash(whole.substr(0, 300)), whole, false},
        {SizeAndHash(whole.substr(0, 42)), whole, false},
        {SizeAndHash("\xEF\xBB\xBF" + whole), "\xEF\xBB\xBF" + whole + "11:50:00 Mission END\n", false},  // its mark counted
        {SizeAndHash(whole.substr(0, 41)), whole, true},  // its session line not yet whole
        {SizeAndHash(whole), playedAgain, true},
        {SizeAndHash(whole), "09:00:00 Server started\n" + whole, true},
        {SizeAndHash(whole + "x"), whole, true},  // the log it read was longer
        {session, whole, false},
        {session, whole + "11:50:00 Mission END\n", false},
        {session, playedAgain, true},
        {session, "09:00:00 Server started\n" + whole, true},
        {"session none", whole, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record + ", " + std::to_string(c.now.size()) + " bytes now");
        ServerCopy server;
        CopyFolder(first.reference.dir.Path(), server.dir.Path());
        server.Write("land/LastRun.dat", "debriefed\r\nVK(462)01.mis\r\n" + c.record + "\r\n");
        server.Write("events.log", c.now);
        const auto before = FolderFiles(server.dir.Path());
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(SaidDebriefedAlready(server), !c.debriefedAgain);
        EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())) == "", !c.debriefedAgain);
    }
}

// A LastRun.dat that is there but is no record of a form the programs write
// or wrote stops the run in either mode, nothing changed, as a campaign
// state file that cannot be parsed does: -101, "LastRun.dat: can't parse "
// and the line out of form (the last of a record cut at a line end), or, for
// a file empty or whose last line lost its line end, what is wrong with it
// ("land/LastRun.dat is empty: nothing changed"). Taken for none,
// the debriefing run again scored its mission a second time. The forms of
// earlier versions still count, judged by their fields, with either line
// end: the debriefing ends as debriefed (already, or again), the generate
// run appends the next mission.
TEST(VuskDebrief, ALastRunDatOfNoFormStopsTheRunInEitherMode) {
    const FirstLandMission first;
    const std::string mission = "VK(462)01.mis";
    const std::string session = "session 0 10:00:00 Mission: VK(462)01.mis is Playing";
    const std::string read = SizeAndHash(first.start.Read("events.log"));
    const std::string written = first.reference.Read("land/LastRun.dat");
    ASSERT_EQ(written, "debriefed\r\n" + mission + "\r\n" + session + "\r\n" + read + "\r\n");
    std::string capitals = read;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), [](char c) { return std::toupper(c); });
    const auto outOfForm = [](const std::string& line) { return "LastRun.dat: can't parse " + line; };
    const std::string cut = "land/LastRun.dat ends without its line end: nothing changed";
    const struct {
        const char* why;
        std::string bytes;
        bool record;
        std::string said;  // the stop's message, without its line end
    } forms[] = {
        {"as the debriefing wrote it", written, true, ""},
        {"its lines ended by LF", Lf(written), true, ""},
        {"a generate run's", "generated\r\n" + mission + "\r\n", true, ""},
        {"an earlier debriefing that read no log", "debriefed\r\n" + mission + "\r\n-\r\n", true, ""},
        {"an earlier debriefing of a log that could not be read", "debriefed\r\n" + mission + "\r\n?\r\n", true, ""},
        {"an earlier debriefing's whole log", "debriefed\r\n" + mission + "\r\n" + read + "\r\n", true, ""},
        {"an earlier debriefing's session alone", "debriefed\n" + mission + "\n" + session + "\n", true, ""},
        {"an earlier debriefing of a log without a session", "debriefed\r\n" + mission + "\r\nsession none\r\n",
         true, ""},
        {"empty", "", false, "land/LastRun.dat is empty: nothing changed"},
        {"a line end alone", "\r\n", false, outOfForm("(empty line)")},
        {"cut after its first line (the issue's case)", "debriefed\r\n", false, outOfForm("debriefed")},
        {"a generate run's cut after its first line", "generated\r\n", false, outOfForm("generated")},
        {"cut after its mission", "debriefed\r\n" + mission + "\r\n", false, outOfForm(mission)},
        {"cut within its last line", written.substr(0, written.size() - 5), false, cut},
        {"its last line end cut off", "debriefed\r\n" + mission + "\r\n-", false, cut},
        {"an unknown first word", "debriefing\r\n" + mission + "\r\n-\r\n", false, outOfForm("debriefing")},
        {"a first word in another case", "Generated\r\n" + mission + "\r\n", false, outOfForm("Generated")},
        {"a hash one digit short",
         "debriefed\r\n" + mission + "\r\n" + session + "\r\n" + read.substr(0, read.size() - 1) + "\r\n",
         false, outOfForm(read.substr(0, read.size() - 1))},
        {"a hash of capitals", "debriefed\r\n" + mission + "\r\n" + session + "\r\n" + capitals + "\r\n", false,
         outOfForm(capitals)},
        {"a session of no form", "debriefed\r\n" + mission + "\r\nsession 10:00:00\r\n" + read + "\r\n",
         false, outOfForm("session 10:00:00")},
        {"a third line of no form", "debriefed\r\n" + mission + "\r\nnone\r\n", false, outOfForm("none")},
        {"no log read, then a hash", "debriefed\r\n" + mission + "\r\n-\r\n" + read + "\r\n", false,
         outOfForm(read)},
        {"a line past its end", "generated\r\n" + mission + "\r\n" + mission + "\r\n", false, outOfForm(mission)},
        {"garbage", "\x7f" "ELF\x02\x01\x01\xff\xfe garbage", false, cut},
        {"garbage ended by a line end", "\x7f" "ELF\x02\x01\x01\xff\xfe garbage\n", false,
         outOfForm("\x7f" "ELF\x02\x01\x01\xff\xfe garbage")},
    };
    testhost::TempDir work;
    const std::string server = work / "server";
    for (const auto& form : forms) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"debrief", "land/conf.dat"}, std::vector<std::string>{"land/conf.dat"}}) {
            SCOPED_TRACE(std::string(form.why) + (args.size() == 1 ? ", generate" : ", debrief"));
            fs::remove_all(server);
            CopyFolder(first.reference.dir.Path(), server);
            std::ofstream(fs::path(server) / "land/LastRun.dat", std::ios::binary) << form.bytes;
            const auto before = FolderFiles(server);
            const int code = RunProgram(VUSK_PROGRAM, server, args);
            const std::string log = Lf(BytesOf(server + "/land/Vusk.log"));
            if (form.record) {
                EXPECT_EQ(code, args.size() == 1 ? exitcode::Generated : exitcode::Debriefed) << log;
                EXPECT_EQ(log.find("can't parse"), std::string::npos) << log;
                continue;
            }
            EXPECT_EQ(code, exitcode::BadStateFile & 0xFF);
            EXPECT_TRUE(EndsWith(log, form.said + "\n"))
                << log.substr(log.size() > 300 ? log.size() - 300 : 0);
            EXPECT_EQ(FolderDifference(before, FolderFiles(server)), "");
        }
    }
}

// Keeps a file from being removed while it lives, as another program that
// holds it open does on Windows (here: the file is held open so; on Linux
// it is marked immutable, which needs the right to do so).
class UnremovableFile {
public:
    explicit UnremovableFile(const std::string& path) : path_(path) {
#ifdef _WIN32
        held_ = std::make_unique<std::ifstream>(path, std::ios::binary);
        marked_ = held_->is_open();
#else
        marked_ = SetImmutable(true);
#endif
    }
    ~UnremovableFile() { Release(); }
    UnremovableFile(const UnremovableFile&) = delete;
    UnremovableFile& operator=(const UnremovableFile&) = delete;

    bool Held() const { return marked_; }
    void Release() {
#ifdef _WIN32
        held_.reset();
#else
        if (marked_) SetImmutable(false);
#endif
        marked_ = false;
    }

private:
#ifdef _WIN32
    std::unique_ptr<std::ifstream> held_;
#else
    bool SetImmutable(bool on) {
        const int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }
#endif
    std::string path_;
    bool marked_ = false;
};

// A start that cannot finish the last debriefing now, its journal committed
// (a folder stands where one of its files goes), or cannot remove the
// journal once finished (another program holds it), changes nothing more and
// stops with the code of a failure (a debrief run 0, a generate run never 0),
// naming the file. Once it can, the next start finishes and goes on. (A test
// keeps a file from being removed only on Windows, or on Linux with the
// right to mark it immutable, which a container may withhold even from root:
// there the first way alone is taken.)
TEST(VuskDebrief, AStartThatCannotFinishACommittedJournalStopsAndSaysSo) {
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    const FirstLandMission first;
    ServerCopy stopped;
    StopAtLastCommitStep(first.start, stopped, debrief);
    ASSERT_EQ(CommitJournals(stopped.dir.Path()).size(), 1u);
    const std::string journalName = CommitJournals(stopped.dir.Path())[0];
    const std::string blocked = "land/Warriors.dat";
    ASSERT_EQ(first.undisturbed.count(blocked), 1u);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "the journal held" : "a folder where a file goes");
        ServerCopy server;
        CopyFolder(stopped.dir.Path(), server.dir.Path());
        std::unique_ptr<UnremovableFile> journal;
        if (held) {
            journal = std::make_unique<UnremovableFile>(server.dir / journalName);
            if (!journal->Held()) continue;
        } else {
            fs::remove(server.dir / blocked);
            fs::create_directory(server.dir / blocked);
        }
        const std::string named = held ? journalName : blocked;
        const auto before = FolderFiles(server.dir.Path());
        for (const std::vector<std::string>& args : {std::vector<std::string>{"land/conf.dat"}, debrief}) {
            SCOPED_TRACE(args.back() + (args.size() == 2 ? " (debrief)" : ""));
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, server.dir.Path(), args), RefusedCode(args));
            EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "");
            EXPECT_TRUE(fs::is_directory(server.dir / blocked) != held);
            // The file as the platform names it: with a backslash on Windows.
            std::string log = Lf(server.Read("land/Vusk.log"));
            std::replace(log.begin(), log.end(), '\\', '/');
            EXPECT_TRUE(
                EndsWith(log, "Can't write " + named + ": an interrupted run's commit, finished at the next start\n"))
                << log;
        }
        if (held) {
            journal->Release();
        } else {
            fs::remove(server.dir / blocked);
        }
        ASSERT_EQ(server.Debrief("land/conf.dat"), 1);
        EXPECT_EQ(FolderDifference(first.undisturbed, FolderFiles(server.dir.Path())), "");
    }
}

// The working folder, where Parsed.dat lies, is every campaign's. The land
// campaign's debriefing is stopped past its commit point, nothing in place
// yet (its journal in its own folder); then the carrier campaign runs (a new
// mission, or a debriefing that writes its own Parsed.dat): its start puts
// nothing of the land campaign's in place. Then the land campaign starts
// again (its next generate run) and finishes the debriefing, Parsed.dat
// among its files (the last to put it in place): the mission scored once,
// and the generate run goes on to the next mission.
TEST(VuskDebrief, AnotherCampaignsRunLeavesACommittedDebriefingToItsOwnCampaign) {
    struct Case {
        const char* name;
        bool parsedBefore;   // a Parsed.dat of an earlier debriefing is there
        bool otherDebriefs;  // the carrier campaign writes its own Parsed.dat
    };
    const Case cases[] = {
        {"an earlier Parsed.dat, a new carrier mission", true, false},
        {"no Parsed.dat before, a carrier debriefing", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerCopy start;
        PlayFirstLandMission(start);
        if (c.parsedBefore) start.Write("Parsed.dat", "earlier\r\n");
        const auto before = FolderFiles(start.dir.Path());
        ServerCopy reference;
        CopyFolder(start.dir.Path(), reference.dir.Path());
        ASSERT_EQ(reference.Debrief("land/conf.dat"), 1);
        const std::string landParsed = reference.Read("Parsed.dat");

        // The first step past its commit point.
        testhost::TempDir work;
        const std::string folder = work / "run";
        ASSERT_GT(FirstStepPastCommit(VUSK_PROGRAM, start.dir.Path(), folder, {"debrief", "land/conf.dat"}), 0);
        ASSERT_EQ(FolderDifference(before, FolderFiles(folder)), "extra land/commit.journal\n");
        const std::string journal = FolderFiles(folder).at("land/commit.journal");

        ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"carrier/conf.dat"}), 0);
        EXPECT_EQ(FolderFiles(folder).count("Parsed.dat") ? FolderFiles(folder).at("Parsed.dat") : "",
                  c.parsedBefore ? "earlier\r\n" : "");
        if (c.otherDebriefs) {
            ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"debrief", "carrier/conf.dat"}), 1);
            ASSERT_NE(FolderFiles(folder).at("Parsed.dat"), landParsed);
        }
        EXPECT_EQ(FolderFiles(folder).count("land/Warriors.dat"), before.count("land/Warriors.dat")) << "not scored";
        EXPECT_EQ(FolderFiles(folder).at("land/commit.journal"), journal) << "read, never written";

        ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"land/conf.dat"}), 0);
        const auto now = FolderFiles(folder);
        EXPECT_TRUE(CommitJournals(folder).empty());
        EXPECT_EQ(now.at("Parsed.dat"), landParsed);
        for (const auto& file : now) EXPECT_EQ(file.first.find(".staged"), std::string::npos) << file.first;
        EXPECT_EQ(Warriors(now.at("land/Warriors.dat"))["Alice"][4], 1) << "the mission scored once";
        EXPECT_NE(now.at("land/conf.dat").find("VK(462)02.mis"), std::string::npos) << "the next mission";
    }
}

// One run at a time: while a debriefing of the land campaign holds its
// folders (the test hook keeps it there, before it reads conf.dat) past the
// bound of a wait (none here), a second run on the land campaign, in either
// mode, and a run on the carrier campaign, which shares the working folder
// and its Parsed.dat, each stop, say why in their campaign's log, and change
// nothing: a debrief run as before any work (code 0), a generate run with a
// failure's code (never 0, the code of a mission written). Then the
// debriefing ends as an undisturbed one.
TEST(VuskDebrief, ASecondRunWhileOneHoldsItsFoldersPastTheWaitStops) {
    ServerCopy start;
    PlayFirstLandMission(start);
    ServerCopy reference;
    CopyFolder(start.dir.Path(), reference.dir.Path());
    ASSERT_EQ(reference.Debrief("land/conf.dat"), 1);
    const auto undisturbed = FolderFiles(reference.dir.Path());

    ServerCopy server;
    CopyFolder(start.dir.Path(), server.dir.Path());
    const auto before = FolderFiles(server.dir.Path());
    {
        HeldRun first(VUSK_PROGRAM, server.dir.Path(), {"debrief", "land/conf.dat"});
        ASSERT_TRUE(first.Held());
        struct Second {
            std::vector<std::string> args;
            const char* log;
            const char* message;
        };
        const Second seconds[] = {
            {{"debrief", "land/conf.dat"}, "land/Vusk.log",
             "Campaign directory in use by another run, nothing changed: land/\n"},
            {{"land/conf.dat"}, "land/Vusk.log", "Campaign directory in use by another run, nothing changed: land/\n"},
            {{"carrier/conf.dat"}, "carrier/Vusk.log", "Working directory in use by another run, nothing changed: "},
            {{"debrief", "carrier/conf.dat"}, "carrier/Vusk.log",
             "Working directory in use by another run, nothing changed: "},
        };
        for (const Second& second : seconds) {
            SCOPED_TRACE(second.args.back() + (second.args.size() == 2 ? " (debrief)" : ""));
            // Held past the wait's bound (none here).
            EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, server.dir.Path(), second.args, {"UX7_TEST_LOCK_WAIT=0"}),
                      RefusedCode(second.args));
            EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "");
            const std::string log = Lf(server.Read(second.log));
            const std::size_t at = log.rfind(second.message);
            ASSERT_NE(at, std::string::npos) << log;
            EXPECT_EQ(log.find('\n', at), log.size() - 1) << "its last line";
        }
        EXPECT_EQ(first.Finish(), 1);
    }
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(server.dir.Path())), "");
    EXPECT_EQ(Warriors(server.Read("land/Warriors.dat"))["Alice"][4], 1);
}

// A lock that cannot be taken is no lock: with the campaign's or the
// working folder's "Vusk.lock" a folder, or a file that cannot be made (a
// link into a folder that is not there), a debriefing of the played land
// mission and a generate run each stop, say why and name the lock file in
// their campaign's log, and change nothing: a debrief run as before any
// work (code 0), a generate run with a failure's code (never 0). So do runs
// of a campaign whose conf.dat has a longer name ("land/myconf.dat": its
// files, the lock file and the log among them, are "land/my..." beside the
// land campaign's).
TEST(VuskDebrief, ALockFileThatCannotBeOpenedStopsTheRun) {
    ServerCopy server;
    PlayFirstLandMission(server);
    server.Write("land/myconf.dat", server.Read("land/conf.dat"));
    const std::string working = (fs::canonical(server.dir.Path()) / "Vusk.lock").string();
    const std::string campaign = "Campaign directory's lock file cannot be opened, nothing changed: land/Vusk.lock\n";
    const std::string myCampaign =
        "Campaign directory's lock file cannot be opened, nothing changed: land/myVusk.lock\n";
    const std::string workingFolder =
        "Working directory's lock file cannot be opened, nothing changed: " + working + "\n";
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"}, generate = {"land/conf.dat"};
    const std::vector<std::string> myDebrief = {"debrief", "land/myconf.dat"}, myGenerate = {"land/myconf.dat"};
    const struct {
        const char* lock;
        bool folder;  // else a link into a folder that is not there
        std::vector<std::string> args;
        const char* log;
        std::string message;
    } cases[] = {
        {"land/Vusk.lock", true, debrief, "land/Vusk.log", campaign},
        {"land/Vusk.lock", true, generate, "land/Vusk.log", campaign},
        {"Vusk.lock", true, debrief, "land/Vusk.log", workingFolder},
        {"Vusk.lock", true, generate, "land/Vusk.log", workingFolder},
        {"land/myVusk.lock", true, myDebrief, "land/myVusk.log", myCampaign},
        {"land/myVusk.lock", true, myGenerate, "land/myVusk.log", myCampaign},
#ifndef _WIN32  // no links for an ordinary user there
        {"land/Vusk.lock", false, generate, "land/Vusk.log", campaign},
        {"Vusk.lock", false, debrief, "land/Vusk.log", workingFolder},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + (c.folder ? " a folder, " : " a link, ") + c.args.front());
        const fs::path lock = server.dir / c.lock;
        fs::remove(lock);
        if (c.folder) {
            fs::create_directory(lock);
        } else {
            fs::create_symlink(fs::path("gone") / "Vusk.lock", lock);
        }
        const auto before = FolderFiles(server.dir.Path());
        server.Write(c.log, "");
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, server.dir.Path(), c.args), RefusedCode(c.args));
        EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "");
        EXPECT_EQ(Lf(server.Read(c.log)), c.message);
        fs::remove(lock);
    }
    // Lock files that open again: the mission is debriefed.
    EXPECT_EQ(server.Debrief("land/conf.dat"), 1);
    EXPECT_EQ(Warriors(server.Read("land/Warriors.dat"))["Alice"][4], 1);
}

#ifndef _WIN32  // a lock file held open cannot be removed there
// Only the later lock fails: a run lets go of the working folder once it
// has read conf.dat and takes it again before it writes there (a debriefing
// its Parsed.dat, a generate run its situation texts and NewConf.dat). Held
// by the test hook before it lets go, the working folder's lock file is
// made a folder meanwhile: the run stops when it takes the folder again,
// says why, and changes nothing, with its failure's code.
TEST(VuskDebrief, AWorkingFolderLockFileThatCannotBeOpenedWhenTakenAgainStopsTheRun) {
    ServerCopy server;
    PlayFirstLandMission(server);
    const std::string message = "Working directory's lock file cannot be opened, nothing changed: " +
                                (fs::canonical(server.dir.Path()) / "Vusk.lock").string() + "\n";
    const std::vector<std::string> runs[] = {{"debrief", "land/conf.dat"}, {"land/conf.dat"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front());
        const auto before = FolderFiles(server.dir.Path());
        server.Write("land/Vusk.log", "");
        {
            HeldRun first(VUSK_PROGRAM, server.dir.Path(), args);
            ASSERT_TRUE(first.Held());
            fs::remove(server.dir / "Vusk.lock");
            fs::create_directory(server.dir / "Vusk.lock");
            EXPECT_EQ(first.Finish(), RefusedCode(args));
        }
        EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "");
        const std::string log = Lf(server.Read("land/Vusk.log"));
        ASSERT_GE(log.size(), message.size()) << log;
        EXPECT_EQ(log.substr(log.size() - message.size()), message);
        fs::remove(server.dir / "Vusk.lock");
    }
}
#endif

// Runs on two campaigns of the server at once: one holds its folders (the
// test hook keeps it at its start) while the other starts and waits for the
// working folder they share (the land war's debriefing writes its
// Parsed.dat there, the carrier battle's generate run its NewConf.dat and
// situation texts); once the first goes on, both finish, each as it would
// alone.
TEST(VuskDebrief, RunsOnTwoCampaignsAtOnceBothFinish) {
    const FirstLandMission first({"carrier/conf.dat"});
    const ServerCopy& start = first.start;
    const auto& undisturbed = first.undisturbed;

    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"}, generate = {"carrier/conf.dat"};
    for (const bool debriefFirst : {true, false}) {
        SCOPED_TRACE(debriefFirst ? "the debriefing first" : "the generate run first");
        ServerCopy server;
        CopyFolder(start.dir.Path(), server.dir.Path());
        {
            HeldRun first(VUSK_PROGRAM, server.dir.Path(), debriefFirst ? debrief : generate);
            ASSERT_TRUE(first.Held());
            WaitingRun second(VUSK_PROGRAM, server.dir.Path(), debriefFirst ? generate : debrief);
            ASSERT_TRUE(second.Waiting());
            EXPECT_EQ(first.Finish(), debriefFirst ? 1 : 0);
            EXPECT_EQ(second.Finish(), debriefFirst ? 0 : 1);
        }
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(server.dir.Path())), "");
    }
}

#ifndef _WIN32  // a named pipe in place of a file
// The land war's debriefing of its first mission on a copy of 'start' in
// 'server', held while it reads the mission played (here from a pipe, which
// keeps it there until the test writes the mission into it): 'meanwhile'
// runs then. Returns the debriefing's exit code.
int DebriefHeldWhileItReads(const ServerCopy& start, const ServerCopy& server, const std::function<void()>& meanwhile) {
    CopyFolder(start.dir.Path(), server.dir.Path());
    const std::string played = server.dir / "land/VK(462)01.mis";
    const std::string mission = server.Read("land/VK(462)01.mis");
    fs::remove(played);
    EXPECT_EQ(mkfifo(played.c_str(), 0600), 0);
    server.Write("land/mission", mission);

    int debriefed = -1;
    std::atomic<bool> opened{false};
    // A write to the pipe of a debriefing that ended fails; it stops nothing.
    const auto sigpipe = std::signal(SIGPIPE, SIG_IGN);
    std::thread debriefing([&] {
        debriefed = RunProgram(VUSK_PROGRAM, server.dir.Path(), {"debrief", "land/conf.dat"});
        // A run that ended without reading the mission: the test's end of
        // the pipe must not wait for it.
        if (opened) return;
        const int fd = open(played.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, 0);
        char chunk[4096];
        while (read(fd, chunk, sizeof chunk) > 0) {
        }
        close(fd);
    });
    {
        // Opened once the debriefing opens the mission to read it.
        const int pipe = open(played.c_str(), O_WRONLY);
        opened = true;
        EXPECT_GE(pipe, 0);
        // Its copy in the log reads the file.
        fs::rename(server.dir / "land/mission", played);
        meanwhile();
        if (pipe >= 0) {
            EXPECT_EQ(write(pipe, mission.data(), mission.size()), static_cast<ssize_t>(mission.size()));
            close(pipe);
        }
    }
    debriefing.join();
    std::signal(SIGPIPE, sigpipe);
    return debriefed;
}

// A run holds the working folder only while it needs it: while the land
// war's debriefing reads the mission played, the carrier battle's generate
// run, which writes files of the working folder too, runs without waiting
// and finishes; then the debriefing finishes. Both leave what they leave
// alone.
TEST(VuskDebrief, ADebriefingLetsGoOfTheWorkingFolderWhileItReads) {
    const FirstLandMission first({"carrier/conf.dat"});
    ServerCopy server;
    EXPECT_EQ(DebriefHeldWhileItReads(first.start, server,
                                      [&] {
                                          EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, server.dir.Path(),
                                                                   {"carrier/conf.dat"}, {"UX7_TEST_LOCK_WAIT=0"}),
                                                    0)
                                              << server.Read("carrier/Vusk.log");
                                      }),
              1);
    EXPECT_EQ(FolderDifference(first.undisturbed, FolderFiles(server.dir.Path())), "");
}

// Meanwhile the carrier battle's generate run is stopped past its commit
// point, nothing in place yet: the debriefing, taking the working folder
// again, leaves that run's journal and its files of the working folder
// alone; the carrier's next start finishes them. The files are those of the
// two runs undisturbed.
TEST(VuskDebrief, ADebriefingTakingTheWorkingFolderAgainLeavesAnotherCampaignsCommitToIt) {
    const FirstLandMission first({"carrier/conf.dat"});
    ServerCopy carrier;
    ASSERT_GT(FirstStepPastCommit(VUSK_PROGRAM, first.start.dir.Path(), carrier.dir.Path(), {"carrier/conf.dat"}), 0);
    ASSERT_EQ(CommitJournals(carrier.dir.Path()), std::vector<std::string>{"carrier/commit.journal"});
    const std::string journal = "carrier/commit.journal";

    ServerCopy server;
    EXPECT_EQ(DebriefHeldWhileItReads(first.start, server,
                                      [&] {
                                          server.Write(journal, carrier.Read(journal));
                                      }),
              1);
    EXPECT_EQ(server.Read("Situation.txt"), first.start.Read("Situation.txt"));
    EXPECT_EQ(server.Read(journal), carrier.Read(journal));
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, server.dir.Path(), {"carrier/conf.dat"}), 0);
    EXPECT_NE(Lf(server.Read("carrier/Vusk.log")).find("The mission is generated already: nothing changed\n"),
              std::string::npos);
    EXPECT_EQ(FolderDifference(first.undisturbed, FolderFiles(server.dir.Path())), "");
}
#endif

// A debriefing stopped past its commit point, its journal then altered (a
// byte changed, cut short, a byte appended), or a journal of an earlier
// version in the campaign folder (one in a campaign that lies in the working
// folder among them): the next run of the campaign, in either mode, stops
// before it reads or changes anything, names the journal, and ends with the
// code of a failure; the carrier campaign, which shares the working folder,
// runs on. With the journal as it was (the folder restored from a backup),
// the debriefing finishes and scores the mission once.
TEST(VuskDebrief, ADamagedOrEarlierJournalStopsTheRunWithEveryFileAsFound) {
    ServerCopy start;
    PlayFirstLandMission(start);
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(start.dir.Path(), reference);
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, debrief), 1);
    const auto undisturbed = FolderFiles(reference);

    // Stopped with its losses in place.
    const std::string stopped = work / "stopped";
    std::string name;
    for (int k = 1; k < 200 && name.empty(); k += 3) {
        CopyFolder(start.dir.Path(), stopped);
        const int code = RunProgramWith(VUSK_PROGRAM, stopped, debrief, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
        ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit) << "k=" << k;
        const auto now = FolderFiles(stopped);
        if (!CommitJournals(stopped).empty() && now.at("land/Losses.dat") == undisturbed.at("land/Losses.dat")) {
            name = CommitJournals(stopped)[0];
        }
    }
    ASSERT_FALSE(name.empty());
    const std::string journal = BytesOf(stopped + "/" + name);
    std::string flipped = journal;
    flipped[journal.size() / 3] = static_cast<char>(flipped[journal.size() / 3] ^ 4);
    const std::string old = "0\tland/Warriors.dat.staged\tland/Warriors.dat\ncommit\n";
    const struct {
        std::string file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {name, flipped, "Damaged commit journal, nothing changed: "},
        {name, journal.substr(0, journal.size() - 1), "Damaged commit journal, nothing changed: "},
        {name, journal + "\n", "Damaged commit journal, nothing changed: "},
        {"land/commit.journal", old,
         "Commit journal of an earlier version: run the step once with the version that wrote it, nothing changed: "},
    };
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CopyFolder(stopped, run);
        std::ofstream(run + "/" + c.file, std::ios::binary) << c.bytes;
        const auto before = FolderFiles(run);
        for (const auto& args : {std::vector<std::string>{"land/conf.dat"}, debrief}) {
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, args), RefusedCode(args));
            EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
            std::string log = Lf(BytesOf(run + "/land/Vusk.log"));
            std::replace(log.begin(), log.end(), '\\', '/');
            EXPECT_TRUE(EndsWith(log, c.message + c.file + "\n")) << log;
        }
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, {"carrier/conf.dat"}), 0) << "another campaign";
    }

    // A campaign in the working folder, with a journal of an earlier version
    // that names the server's own files: none of them goes.
    ServerCopy server;
    server.Write("conf.dat", server.Read("land/conf.dat"));
    ASSERT_EQ(server.Generate("conf.dat"), 0) << server.Read("Vusk.log");
    server.Write("commit.journal", "0\tconf.ini.staged\tconf.ini\n0\tdesert.txt.staged\tdesert.txt\ncommit\n");
    const auto before = FolderFiles(server.dir.Path());
    EXPECT_EQ(RunProgram(VUSK_PROGRAM, server.dir.Path(), {"debrief", "conf.dat"}), 0);
    EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "");
    EXPECT_NE(server.Read("Vusk.log").find("Commit journal of an earlier version"), std::string::npos);

    // Restored.
    CopyFolder(stopped, run);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, run, debrief), 1);
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
    EXPECT_EQ(Warriors(BytesOf(run + "/land/Warriors.dat"))["Alice"][4], 1) << "one sortie";
}

// A debriefing stopped past its commit point, then run again with its
// conf.dat named otherwise (whole, then from the working folder, or the
// reverse; in capitals, with backslashes): the run finds its journal,
// finishes it and scores the mission once, as an undisturbed one.
TEST(VuskDebrief, ADebriefingRetriedWithItsConfNamedOtherwiseScoresTheMissionOnce) {
    ServerCopy start;
    PlayFirstLandMission(start);
    testhost::TempDir work;
    const std::string reference = work / "reference";
    CopyFolder(start.dir.Path(), reference);
    ASSERT_EQ(RunProgram(VUSK_PROGRAM, reference, {"debrief", "land/conf.dat"}), 1);
    const auto undisturbed = FolderFiles(reference);
    const std::string run = work / "run";
    const std::string whole = run + "/land/conf.dat";
    // Stopped with its losses in place, its journal left.
    const auto stop = [&](const std::string& conf, int k) {
        CopyFolder(start.dir.Path(), run);
        const int code =
            RunProgramWith(VUSK_PROGRAM, run, {"debrief", conf}, {"UX7_TEST_COMMIT_STOP=" + std::to_string(k)});
        return code == filecommit::kStoppedAfterCommitExit && !CommitJournals(run).empty() &&
               FolderFiles(run).at("land/Losses.dat") == undisturbed.at("land/Losses.dat");
    };
    int k = 7;
    while (k < 200 && !stop(whole, k)) k += 3;
    const struct {
        std::string first, then;
    } spellings[] = {{whole, "land/conf.dat"}, {"land/conf.dat", whole}, {"land/conf.dat", "LAND\\conf.dat"}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.first + ", then " + spelling.then);
        ASSERT_TRUE(stop(spelling.first, k)) << k;
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, {"debrief", spelling.then}), 1) << Lf(BytesOf(run + "/land/Vusk.log"));
        EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(run)), "");
        EXPECT_NE(Lf(BytesOf(run + "/land/Vusk.log")).find("The mission is debriefed already: nothing changed\n"),
                  std::string::npos);
    }
}

// A campaign whose conf.dat lies in the working folder itself: its folder is
// the one that holds every campaign's Parsed.dat. Its debriefing stopped at
// any step of its commit and run again scores the mission once, as an
// undisturbed one; while it runs, a second run on it stops at once, and so
// does a run on another campaign (the working folder is in use).
TEST(VuskDebrief, ACampaignInTheWorkingFolderDebriefsRetriesAndLocks) {
    ServerCopy start;
    start.Write("conf.dat", start.Read("land/conf.dat"));
    ASSERT_EQ(start.Generate("conf.dat"), 0) << start.Read("Vusk.log");
    const std::string list = ConfMissionList(start.Read("conf.dat"));
    ASSERT_FALSE(list.empty());
    const std::string name = list.substr(0, list.find(".mis"));
    start.Write("events.log", PlaySection(ReadPlayed(name, start.Read(name + ".mis")), 10));
    ServerCopy reference;
    CopyFolder(start.dir.Path(), reference.dir.Path());
    ASSERT_EQ(reference.Debrief("conf.dat"), 1);
    const auto undisturbed = FolderFiles(reference.dir.Path());
    ASSERT_EQ(Warriors(reference.Read("Warriors.dat"))["Alice"][4], 1) << "one sortie";

    testhost::TempDir work;
    int before = 0, finished = 0;
    ForEachCommitStep("UX7_TEST_COMMIT_STOP", VUSK_PROGRAM, start.dir.Path(), work / "run", {"debrief", "conf.dat"},
                      undisturbed, [&](const std::string& folder, int code) {
                          ASSERT_TRUE(code == filecommit::kStoppedExit || code == filecommit::kStoppedAfterCommitExit)
                              << code;
                          (code == filecommit::kStoppedExit ? before : finished) += 1;
                          ASSERT_EQ(RunProgram(VUSK_PROGRAM, folder, {"debrief", "conf.dat"}), 1);
                          EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "");
                      });
    EXPECT_GE(before, 4);
    EXPECT_GE(finished, 8);

    ServerCopy server;
    CopyFolder(start.dir.Path(), server.dir.Path());
    const auto found = FolderFiles(server.dir.Path());
    {
        HeldRun first(VUSK_PROGRAM, server.dir.Path(), {"debrief", "conf.dat"});
        ASSERT_TRUE(first.Held());
        // The folder by its whole path with its separator, as a campaign
        // folder's ("land/") and a failed listing's are named.
        const std::string whole = (fs::canonical(server.dir.Path()) / "").string();
        const struct {
            std::vector<std::string> args;
            const char* log;
            std::string message;
        } seconds[] = {
            {{"debrief", "conf.dat"}, "Vusk.log", "Campaign directory in use by another run, nothing changed: " + whole},
            {{"land/conf.dat"}, "land/Vusk.log", "Working directory in use by another run, nothing changed: " + whole},
        };
        for (const auto& second : seconds) {
            SCOPED_TRACE(second.args.back());
            // Held past the wait's bound (none here).
            EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, server.dir.Path(), second.args, {"UX7_TEST_LOCK_WAIT=0"}),
                      RefusedCode(second.args));
            EXPECT_EQ(FolderDifference(found, FolderFiles(server.dir.Path())), "");
            const std::string log = Lf(server.Read(second.log));
            const std::size_t at = log.rfind(second.message);
            ASSERT_NE(at, std::string::npos) << log;
            EXPECT_EQ(log.substr(at + second.message.size()), "\n") << "its last line, the folder named whole";
        }
        EXPECT_EQ(first.Finish(), 1);
    }
    EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(server.dir.Path())), "");
}

// A campaign file that is there but cannot be opened now (another program
// holds it for a moment; the test hook makes its open fail), or whose read
// fails part way, is no missing file: the run stops, changing nothing,
// names the file, and ends with the code of a failure, never a finished
// run's. Read as missing, a generate run
// would close the day again (History.dat; in a new campaign, the day it has
// just closed, read back from its own new version), write briefings without
// the campaign's report page, or point the server at a mission its conf.dat
// does not list (conf.dat read again for its rewrite, NewConf.dat read back)
// or take the mission generated for none (LastRun.dat, read by every run),
// and a debriefing would lose the earlier losses, airfield points or pilots'
// statistics, score the mission again (LastRun.dat), or end as a finished
// one without scoring it (its event log or the played mission unread).
TEST(VuskDebrief, ACampaignFileThatIsThereButCannotBeReadStopsTheRun) {
    const ServerCopy fresh;  // a new campaign
    // In French, of which the server has no message file: the English one
    // is read in its place.
    const ServerCopy french;
    std::string frenchConf = french.Read("land/conf.dat");
    frenchConf.replace(frenchConf.find("lang English"), 12, "lang French");
    french.Write("land/conf.dat", frenchConf);
    const FirstLandMission first;
    const ServerCopy& debriefed = first.reference;  // its first mission debriefed
    // The same mission played again: the event log grown by another session.
    const std::string playedAgain =
        debriefed.Read("events.log") + PlaySection(ReadPlayed("VK(462)01", debriefed.Read("land/VK(462)01.mis")), 12);
    const std::vector<std::string> generate = {"land/conf.dat"};
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL
        const ServerCopy& from;
        const std::vector<std::string>& args;
        bool again;        // the event log grown
        const char* file;  // as the log names it
    } cases[] = {
        {"History.dat:3", fresh, generate, false, "land/History.dat"},
        {"History.dat:2", debriefed, generate, false, "land/History.dat"},
        {"Casualties.dat", debriefed, generate, false, "land/Casualties.dat"},
        {"Report.dat", debriefed, generate, false, "land/Report.dat"},
        {"conf.dat:3", debriefed, generate, false, "land/conf.dat"},
        {"NewConf.dat", debriefed, generate, false, "NewConf.dat"},
        // Files it can do without: read as none, another mission is drawn.
        {"desertPlanes.dat", debriefed, generate, false, "desertPlanes.dat"},
        {"US_MessageEn.dat", debriefed, generate, false, "Vusk\\US_MessageEn.dat"},
        {"US_MessageEn.dat:1", french, generate, false, "Vusk\\US_MessageEn.dat"},  // in the French one's place
        {"Losses.dat", debriefed, debrief, true, "land/Losses.dat"},
        {"Airfields.dat", debriefed, debrief, true, "land/Airfields.dat"},
        {"Warriors.dat", debriefed, debrief, true, "land/Warriors.dat"},
        {"LastRun.dat", debriefed, debrief, false, "land/LastRun.dat"},
        {"LastRun.dat", debriefed, generate, false, "land/LastRun.dat"},
        {"events.log:1", debriefed, debrief, true, "events.log"},  // the check of what was debriefed
        {"events.log:2", debriefed, debrief, true, "events.log"},
        {"VK(462)01.mis", debriefed, debrief, true, "land/VK(462)01.mis"},
#ifndef _WIN32
        // A read that fails part way is no end of the file: read as one, a
        // generate run drew from part of the campaign's data (the database,
        // its templates and planes, the towns and maps, the texts) or took
        // the event log's place from part of conf.ini, and a debriefing
        // scored part of the mission.
        {"desert.txt@300", fresh, generate, false, "desert.txt"},
        {"desertRed.mis@600", fresh, generate, false, "desertRed.mis"},
        {"desertPlanes.dat@200", fresh, generate, false, "desertPlanes.dat"},
        {"TownNames.dat@60", fresh, generate, false, "Vusk\\TownNames.dat"},
        {"SandsOfTime.dat@150", fresh, generate, false, "Vusk\\Maps\\SandsOfTime.dat"},
        {"US_MessageEn.dat@3000", fresh, generate, false, "Vusk\\US_MessageEn.dat"},
        {"conf.ini@20", fresh, generate, false, "conf.ini"},
        {"Report.dat@40", debriefed, generate, false, "land/Report.dat"},
        {"VK(462)01.mis@2000", debriefed, debrief, true, "land/VK(462)01.mis"},
        {"Losses.dat@10", debriefed, debrief, true, "land/Losses.dat"},
#endif
    };
    ServerCopy server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        CopyFolder(c.from.dir.Path(), server.dir.Path());
        if (c.again) server.Write("events.log", playedAgain);
        const auto before = FolderFiles(server.dir.Path());
        EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, server.dir.Path(), c.args, {std::string("UX7_TEST_READ_FAIL=") + c.hook}),
                  RefusedCode(c.args));
        EXPECT_EQ(FolderDifference(before, FolderFiles(server.dir.Path())), "");
        // Until conf.dat names the campaign, the run logs in the working folder.
        const bool beforeConf = std::string(c.file) == "conf.ini";
        const std::string log = Lf(server.Read(beforeConf ? "Vusk.log" : "land/Vusk.log"));
        EXPECT_TRUE(EndsWith(log, std::string("Can't read ") + c.file + ": nothing changed\n"))
            << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
}

// The mission debriefed already from this session of the event log, and the
// log whether there cannot be told (the look at it fails: the platform's
// stand-in, the program run in a process of the test's own): no "no log
// there", which would end as debriefed already having consumed nothing. The
// run stops with its own failure code, nothing changed.
TEST(VuskDebrief, AnEventLogWhetherThereCannotBeToldStopsTheRun) {
#ifdef _WIN32
    GTEST_SKIP() << "the looks' test seam and fork: the Linux build";
#else
    const FirstLandMission first;
    const std::string folder = first.reference.dir.Path();
    const auto before = FolderFiles(folder);
    std::fflush(nullptr);
    const int code = ExitCodeInChild(nullptr, 0, [&] {
        if (chdir(folder.c_str()) != 0) return 2;
        mp::InstallRunLog();
        W32_FailFileChecks("events.log", EIO);
        static char program[] = "Vusk.exe", mode[] = "debrief", conf[] = "land/conf.dat";
        CommandVector argv = {program, mode, conf};
        RunServerTurn(3, argv);
        return 3;
    });
    EXPECT_EQ(code, exitcode::NotDebriefed & 0xFF);
    EXPECT_EQ(FolderDifference(before, FolderFiles(folder)), "");
    const std::string log = Lf(first.reference.Read("land/Vusk.log"));
    EXPECT_TRUE(EndsWith(log, "Can't read events.log: nothing changed\n"))
        << log.substr(log.size() > 300 ? log.size() - 300 : 0);
#endif
}

// Vusk run in the test's own process (forked): its globals at their start
// values, as in a program.
using VuskRunInProcess = VuskTest;

// A run whose journal keeps its name when it removes it at its end (another
// program holds the journal with delete sharing, on Windows: the platform's
// stand-in keeps it, the program run in a process of the test's own) has
// not ended: it stops with its own failure code, "committed, finished at
// the next start", its record left. Run again, it ends as done already, its
// files those of an undisturbed run.
TEST_F(VuskRunInProcess, ARunWhoseJournalKeepsItsNameEndsAsAFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "the deletions' test seam and fork: the Linux build";
#else
    const FirstLandMission played;
    ServerCopy fresh, generated;
    CopyFolder(fresh.dir.Path(), generated.dir.Path());
    ASSERT_EQ(generated.Generate("land/conf.dat"), exitcode::Generated);
    const struct {
        std::vector<std::string> args;
        const ServerCopy& start;
        std::map<std::string, std::string> undisturbed;
        int failed;
        int done;
        const char* again;
    } cases[] = {
        {{"land/conf.dat"}, fresh, FolderFiles(generated.dir.Path()), exitcode::NotGenerated & 0xFF,
         exitcode::Generated, "The mission is generated already: nothing changed\n"},
        {{"debrief", "land/conf.dat"}, played.start, played.undisturbed, exitcode::NotDebriefed, exitcode::Debriefed,
         "The mission is debriefed already: nothing changed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ServerCopy server;
        CopyFolder(c.start.dir.Path(), server.dir.Path());
        const std::string folder = server.dir.Path();
        std::fflush(nullptr);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            if (chdir(folder.c_str()) != 0) return 2;
            // As RunProgram starts the program.
            setenv("UX7_GEN_SEED", "5", 1);
            setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
            mp::InstallRunLog();
            W32_KeepDeletedFiles("commit.journal");
            static char program[] = "Vusk.exe";
            std::vector<std::string> words = c.args;
            CommandVector argv = {program};
            for (std::size_t k = 0; k < words.size(); ++k) argv[k + 1] = &words[k][0];
            RunServerTurn(static_cast<int32_t>(words.size() + 1), argv);
            return 2;
        });
        EXPECT_EQ(code, c.failed);
        EXPECT_EQ(CommitJournals(folder).size(), 1u) << "the record, for the retry";
        const std::string log = Lf(server.Read("land/Vusk.log"));
        EXPECT_TRUE(EndsWith(log, "Can't write land/commit.journal: committed, finished at the next start\n"))
            << log.substr(log.size() > 300 ? log.size() - 300 : 0);
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, folder, c.args), c.done);
        EXPECT_EQ(FolderDifference(c.undisturbed, FolderFiles(folder)), "");
        EXPECT_TRUE(EndsWith(Lf(server.Read("land/Vusk.log")), c.again));
    }
#endif
}

}  // namespace
