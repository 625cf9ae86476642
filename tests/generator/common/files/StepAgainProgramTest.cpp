// The same step run again is a new step, as the simulator and the server
// rely on: each generate run appends a mission, each turn counts the flight
// its event log reports (an empty log an uneventful one), each turn after
// the Pacific war's end finalises the campaign. Only a run interrupted
// after its commit leaves a record that its retry matches; a run that
// committed and ended, or that matched a record, leaves no journal. The
// roads a server operator and a player take, the real programs on copies of
// the sample installation, each against the programs' own undisturbed runs.
#include "fixtures/FileTree.h"
#include "fixtures/JournalRecord.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/SampleServer.h"
#include "fixtures/ServerSession.h"
#include "fixtures/TextEnds.h"

#include "common/files/CommitJournal.h"
#include "common/files/Fnv1a.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

const char kEurope[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
const char kEuropePath[] = "Missions/campaign/de/qarn_b_Sample/";
const char kPacific[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";
const char kPacificPath[] = "Missions/campaign/UN/qarn_n_Sample/";
// What a turn on an empty event log consumes.
const char kEmptyLog[] = "event log 0:cbf29ce484222325";

std::string BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Signature(const std::string& bytes) { return BytesText(bytes.size(), Fnv1a64(bytes.data(), bytes.size())); }

// A copy of the sample's simulator or server folder, and its programs run
// there: each run must exit with 'code' and leave no commit journal.
struct Installation {
    explicit Installation(bool server) : server(server) {
        if (server) {
            CopySampleServer(dir.Path());
        } else {
            CopySampleInstallation(dir.Path());
        }
    }
    std::string Path(const std::string& name = "") const { return dir.Path() + "/" + name; }
    std::string Read(const std::string& name) const { return Lf(BytesOf(Path(name))); }
    void Run(const std::vector<std::string>& args, int code) const {
        EXPECT_EQ(RunProgram(server ? VUSK_PROGRAM : QARN_PROGRAM, dir.Path(), args), code)
            << args.front() << " " << args.back();
        EXPECT_EQ(CommitJournals(dir.Path()), std::vector<std::string>{}) << "after " << args.front();
    }
    // Vusk.
    void Generate(const std::string& conf = "land/conf.dat") const { Run({conf}, 0); }
    std::string Missions(const std::string& conf = "land/conf.dat") const { return ConfMissionList(Read(conf)); }
    // Qarn: a turn on an empty event log, the number of its mission.
    void EmptyTurn(const char* campaign, int number, int code = 0) const {
        WriteBytes(Path("eventlog.lst"), "");
        Run({"x", campaign, std::to_string(number), "0", "0", "2"}, code);
    }
    // The mission status.dat awaits (line 3's first word).
    std::string Awaited(const std::string& campaignPath) const {
        const std::string status = Read(campaignPath + "status.dat");
        std::size_t line = 0;
        for (int n = 0; n < 2; ++n) line = status.find('\n', line) + 1;
        return status.substr(line, status.find_first_of(" \n", line) - line);
    }
    // The files, the run's output ("debrief.txt") and event logs aside.
    Files Kept() const {
        auto files = FolderFiles(dir.Path());
        for (const char* name : {"debrief.txt", "eventlog.lst", "events.log"}) files.erase(name);
        return files;
    }
    bool Said(const std::string& log, const std::string& text) const {
        return Read(log).find(text) != std::string::npos;
    }

    bool server;
    testhost::TempDir dir;
};

// The record the build before left at the end of every run that committed
// (journal version 2): its kind, what it consumed, its code and the version
// of its guard file it read.
std::string RecordOfTheBuildBefore(const char* kind, const std::string& consumed, const std::string& guard,
                                   const std::string& guardVersion) {
    Journal journal;
    journal.kind = kind;
    journal.runId = "0123456789abcdef";
    journal.consumed = consumed;
    journal.guard = guard;
    journal.guardVersion = guardVersion;
    return AsVersion2(journal);
}

struct Road {
    const char* name;
    std::function<void()> run;
};

TEST(StepAgainProgramTest, EveryRoadOfAStepRunAgainIsANewStep) {
    const Road roads[] = {
        {"Vusk land/conf.dat three times: 01 02 03",
         [] {
             const Installation server(true);
             for (int n = 0; n < 3; ++n) server.Generate();
             EXPECT_EQ(server.Missions(), "VK(462)01.mis\nVK(462)02.mis\nVK(462)03.mis\n");
             EXPECT_FALSE(server.Said("land/Vusk.log", "already"));
         }},
        {"an edit of conf.dat between two generates shows in the next mission",
         [] {
             const Installation server(true), undisturbed(true);
             server.Generate();
             std::string conf = BytesOf(server.Path("land/conf.dat"));
             ASSERT_NE(conf.find("AIskill: 1"), std::string::npos);
             WriteBytes(server.Path("land/conf.dat"), conf.replace(conf.find("AIskill: 1"), 10, "AIskill: 3"));
             server.Generate();
             EXPECT_EQ(server.Missions(), "VK(462)01.mis\nVK(462)02.mis\n");
             undisturbed.Generate();
             undisturbed.Generate();
             const std::string edited = server.Read("land/VK(462)02.mis");
             const std::string plain = undisturbed.Read("land/VK(462)02.mis");
             EXPECT_NE(plain.find(" Skill 1\n"), std::string::npos);
             EXPECT_EQ(edited.find(" Skill 1\n"), std::string::npos);
             EXPECT_NE(edited.find(" Skill 3\n"), std::string::npos) << "the edit";
         }},
        {"generate, a debriefing that fails (-100), generate: a new mission, as generate twice",
         [] {
             const Installation server(true), undisturbed(true);
             server.Generate();
             // The mission played, but a kill by one of its aircraft names
             // no aircraft of it as the victim.
             std::string log = serversession::PlaySection(
                 serversession::ReadPlayed("VK(462)01", BytesOf(server.Path("land/VK(462)01.mis"))), 10);
             const std::size_t kill = log.find(" shot down by ");
             ASSERT_NE(kill, std::string::npos);
             const std::size_t victim = log.rfind('\n', kill) + 10;  // after "hh:mm:ss "
             log.replace(victim, kill - victim, "nobody000");
             WriteBytes(server.Path("events.log"), log);
             server.Run({"debrief", "land/conf.dat"}, -100 & 0xFF);
             EXPECT_NE(server.Read("land/Vusk.log").find("Error - can't parse string:\n"), std::string::npos);
             server.Generate();
             EXPECT_EQ(server.Missions(), "VK(462)01.mis\nVK(462)02.mis\n");
             undisturbed.Generate();
             undisturbed.Generate();
             EXPECT_EQ(FolderDifference(undisturbed.Kept(), server.Kept()), "");
         }},
        {"a campaign folder copied, then generated: the copy's next mission",
         [] {
             const Installation server(true);
             server.Generate();
             testhost::CopyTree(server.Path("land"), server.Path("copy"));
             server.Generate("copy/conf.dat");
             const std::string missions = server.Missions("copy/conf.dat");
             EXPECT_EQ(missions.compare(0, 14, "VK(462)01.mis\n"), 0) << missions;
             EXPECT_TRUE(EndsWith(missions, ")02.mis\n")) << missions;
             EXPECT_FALSE(server.Said("copy/Vusk.log", "already"));
         }},
        {"a record of the build before in the campaign folder: the end of a run, replaced by the next commit",
         [] {
             const Installation server(true), undisturbed(true);
             const std::string read = Signature(BytesOf(server.Path("land/conf.dat")));
             server.Generate();
             WriteBytes(server.Path("land/commit.journal"),
                        RecordOfTheBuildBefore("generate", "VK(462)01.mis", "conf.dat", read));
             server.Generate();
             EXPECT_EQ(server.Missions(), "VK(462)01.mis\nVK(462)02.mis\n");
             undisturbed.Generate();
             undisturbed.Generate();
             EXPECT_EQ(FolderDifference(undisturbed.Kept(), server.Kept()), "");
         }},
        {"Qarn, three turns on empty event logs: three uneventful flights",
         [] {
             const Installation sim(false);
             sim.Run({"De", "2"}, 0);
             std::vector<std::string> awaited = {sim.Awaited(kEuropePath)};
             for (int n = 2; n <= 4; ++n) {
                 sim.EmptyTurn(kEurope, n);
                 awaited.push_back(sim.Awaited(kEuropePath));
                 EXPECT_NE(awaited.back(), awaited[awaited.size() - 2]) << "turn " << n << ": the campaign goes on";
                 EXPECT_FALSE(sim.Said("Qarn.log", "already"));
             }
         }},
        {"Qarn, an empty log, the debrief run, the turn, three times: as the three turns",
         [] {
             const Installation sim(false), turns(false);
             for (const Installation* one : {&sim, &turns}) one->Run({"De", "2"}, 0);
             for (int n = 2; n <= 4; ++n) {
                 WriteBytes(sim.Path("eventlog.lst"), "");
                 sim.Run({"debrief", kEurope, "0", "250", "2", "debrief.txt"}, 0);
                 sim.EmptyTurn(kEurope, n);
                 turns.EmptyTurn(kEurope, n);
                 EXPECT_FALSE(sim.Said("Qarn.log", "already"));
             }
             EXPECT_EQ(FolderDifference(turns.Kept(), sim.Kept()), "");
         }},
        {"Qarn, a record of the build before of the turn on an empty log: the next such turn flies",
         [] {
             const Installation sim(false), turns(false);
             for (const Installation* one : {&sim, &turns}) {
                 one->Run({"De", "2"}, 0);
                 one->EmptyTurn(kEurope, 2);
             }
             WriteBytes(sim.Path(std::string(kEuropePath) + "commit.journal"),
                        RecordOfTheBuildBefore("turn", kEmptyLog, "", ""));
             const std::string awaited = sim.Awaited(kEuropePath);
             sim.EmptyTurn(kEurope, 3);
             EXPECT_NE(sim.Awaited(kEuropePath), awaited) << "the campaign goes on";
             turns.EmptyTurn(kEurope, 3);
             EXPECT_EQ(FolderDifference(turns.Kept(), sim.Kept()), "");
         }},
        {"the Pacific war's end, then two more turns: each \"Campaign Finalized OK\", exit 2",
         [] {
             const Installation sim(false);
             sim.Run({"UN", "1"}, 0);
             // The war's end on the campaign's last day, after the day's
             // sorties.
             int number = 1;
             while (sim.Awaited(kPacificPath) != "last.mis" && number < 10) sim.EmptyTurn(kPacific, number++);
             ASSERT_EQ(sim.Awaited(kPacificPath), "last.mis");
             EXPECT_TRUE(EndsWith(sim.Read("Qarn.log"), "\nLast Mission OK\n\n"));
             for (int again = 0; again < 2; ++again) {
                 sim.EmptyTurn(kPacific, number, 2);
                 EXPECT_TRUE(EndsWith(sim.Read("Qarn.log"), "\n\nCampaign Finalized OK\n\n")) << sim.Read("Qarn.log");
             }
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.run();
    }
}

}  // namespace
