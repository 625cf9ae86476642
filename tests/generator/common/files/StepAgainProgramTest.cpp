// The same step run again is a new step, as the simulator and the server
// rely on: each generate run appends a mission, each turn counts the flight
// its event log reports (an empty log an uneventful one), each turn after
// the Pacific war's end finalises the campaign. Only a run interrupted
// after its commit leaves a record that its retry matches; a run that
// committed and ended, or that matched a record, leaves no journal. The
// roads a server operator and a player take, the real programs on copies of
// the sample installation, each against the programs' own undisturbed runs.
#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/JournalRecord.h"
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/SampleServer.h"
#include "fixtures/ServerSession.h"
#include "fixtures/TextEnds.h"
#include "fixtures/VuskFixture.h"

#include "common/files/CommitJournal.h"
#include "common/files/FileCommit.h"
#include "common/files/Fnv1a.h"
#include "common/run/CommandLine.h"
#include "qarn/loadout/PlaneLookup.h"
#include "qarn/run/Theatre.h"
#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"

#include "platform/PathResolve.h"
#include "platform/Win32Test.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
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

// Past the commit point a flush that fails as a file goes in is the run's
// failure, never tried again (Linux reports a writeback error to one flush
// only: a flush tried again, or the folder's next one, may pass with the
// file or its rename lost): the file's flush before its rename and its
// folder's after it. The run ends with its failure code and "committed,
// finished at the next start", its journal kept; run again, it puts the
// journal's files in place once more, flushed, and ends as the run would
// have. An optional file whose flush before its rename failed, its old
// version standing, is left out as one that cannot be written, and the run
// goes on; once its new version stands under its name it is never "left
// out": its folder's flush is a failure as a required file's. (The programs
// run in a process of the test's own, one flush failing through the
// platform's stand-in.)
TEST(StepAgainProgramTest, AFlushThatFailsAsAFileGoesInIsTheRunsFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seam and fork: the Linux build";
#else
    const char* const turn = "x Missions\\campaign\\de\\qarn_b_Sample\\ 2 0 0 2";
    const std::vector<std::string> turnWords = {"x", kEurope, "2", "0", "0", "2"};
    const std::vector<std::string> generate = {"land/conf.dat"};
    const struct {
        const char* what;
        bool server;
        int flush;          // W32_FLUSH_MOVED: the file's, before its rename; W32_FLUSH_RENAMED: the folder's after it
        const char* name;   // the file as the flush names it
        const char* file;   // the file's path in the installation
        const char* named;  // as the run names it
        bool optional;
    } cases[] = {
        {"a European turn's status.dat, its flush", false, W32_FLUSH_MOVED, "status.dat.staged",
         "Missions/campaign/de/qarn_b_Sample/status.dat", "Missions\\campaign\\de\\qarn_b_Sample\\status.dat", false},
        {"a European turn's status.dat, its folder's flush", false, W32_FLUSH_RENAMED, "status.dat",
         "Missions/campaign/de/qarn_b_Sample/status.dat", "Missions\\campaign\\de\\qarn_b_Sample\\status.dat", false},
        {"the turn's Personnel.txt (optional), its flush", false, W32_FLUSH_MOVED, "Personnel.txt.staged",
         "Missions/campaign/de/qarn_b_Sample/Personnel.txt", "Missions\\campaign\\de\\qarn_b_Sample\\Personnel.txt",
         true},
        {"the turn's Personnel.txt (optional), its folder's flush", false, W32_FLUSH_RENAMED, "Personnel.txt",
         "Missions/campaign/de/qarn_b_Sample/Personnel.txt", "Missions\\campaign\\de\\qarn_b_Sample\\Personnel.txt",
         true},
        {"a Vusk generate's conf.dat, its flush", true, W32_FLUSH_MOVED, "conf.dat.staged", "land/conf.dat",
         "land/conf.dat", false},
        {"a Vusk generate's conf.dat, its folder's flush", true, W32_FLUSH_RENAMED, "conf.dat", "land/conf.dat",
         "land/conf.dat", false},
        {"the generate's Situation.txt (optional), its flush", true, W32_FLUSH_MOVED, "Situation.txt.staged",
         "Situation.txt", "Situation.txt", true},
        {"the generate's Situation.txt (optional), its folder's flush", true, W32_FLUSH_RENAMED, "Situation.txt",
         "Situation.txt", "Situation.txt", true},
    };
    const Installation sim(false), server(true), simDone(false), serverDone(true);
    sim.Run({"De", "2"}, 0);
    WriteBytes(sim.Path("eventlog.lst"), "");
    CopyFolder(sim.Path(), simDone.Path());
    simDone.Run(turnWords, 0);
    CopyFolder(server.Path(), serverDone.Path());
    serverDone.Generate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Installation& start = c.server ? server : sim;
        const Installation& undisturbed = c.server ? serverDone : simDone;
        const Installation work(c.server);
        CopyFolder(start.Path(), work.Path());
        const std::string folder = work.Path();
        std::fflush(nullptr);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            if (chdir(folder.c_str()) != 0) return 2;
            // As RunProgram runs them.
            setenv("UX7_GEN_SEED", "5", 1);
            setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
            W32_FailOneFlush(c.flush, c.name, EIO);
            if (c.server) {
                ResetVuskRunState();
                static char program[] = "Vusk.exe", conf[] = "land/conf.dat";
                CommandVector argv = {program, conf};
                RunServerTurn(2, argv);
            }
            ResetQarnRunState();
            SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
            return static_cast<int>(RunQarn(turn));
        });
        const std::string log = work.Read(c.server ? "land/Vusk.log" : (c.optional && c.flush == W32_FLUSH_MOVED
                                                                          ? "Qarn.log"
                                                                          : "QarnERROR.log"));
        const std::string tail = log.substr(log.size() > 300 ? log.size() - 300 : 0);
        if (c.optional && c.flush == W32_FLUSH_MOVED) {
            // Left out, its old version standing; the rest of the step done.
            EXPECT_EQ(code, 0);
            EXPECT_EQ(CommitJournals(folder), std::vector<std::string>{});
            EXPECT_NE(log.find(c.server ? std::string("Can't write ") + c.named + ": left out\n"
                                        : std::string("Can't write ") + c.named + "\nDocument left out\n"),
                      std::string::npos)
                << tail;
            auto expected = undisturbed.Kept();
            const auto before = start.Kept();
            if (before.count(c.file)) {
                expected[c.file] = before.at(c.file);
            } else {
                expected.erase(c.file);
            }
            EXPECT_EQ(FolderDifference(expected, work.Kept()), "");
            continue;
        }
        EXPECT_EQ(code, c.server ? (-101 & 0xFF) : 1);
        EXPECT_TRUE(EndsWith(log, std::string("Can't write ") + c.named + ": committed, finished at the next start\n"))
            << tail;
        const std::vector<std::string> journals = CommitJournals(folder);
        EXPECT_EQ(journals.size(), 1u);
        if (journals.size() != 1) continue;
        EXPECT_FALSE(IsJournalRecord(BytesOf(work.Path(journals.front())))) << "its changes kept";
        // The next start puts them in place, flushed, and the step ends as
        // it would have.
        work.Run(c.server ? generate : turnWords, 0);
        EXPECT_TRUE(work.Said(c.server ? "land/Vusk.log" : "Qarn.log", "Interrupted run finished"));
        EXPECT_EQ(FolderDifference(undisturbed.Kept(), work.Kept()), "");
    }
#endif
}

#ifndef _WIN32
// The step's run in a process of the test's own, in the installation's
// folder as RunProgram runs it, the platform's stand-in answering as
// 'seams' sets it (W32_... of Win32Test.h; none: as the system answers).
int RunWithSeams(const Installation& at, const std::vector<std::string>& args,
                 const std::function<void()>& seams = nullptr) {
    const std::string folder = at.Path();
    std::fflush(nullptr);
    return ExitCodeInChild(nullptr, 0, [&] {
        if (chdir(folder.c_str()) != 0) return 2;
        setenv("UX7_GEN_SEED", "5", 1);
        setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
        platform::TakeNoFolderFlush();  // as a process starts
        if (seams) seams();
        std::vector<std::string> words = {at.server ? "Vusk.exe" : "Qarn.exe"};
        words.insert(words.end(), args.begin(), args.end());
        if (at.server) {
            ResetVuskRunState();
            CommandVector argv = {};
            for (std::size_t i = 0; i < words.size(); ++i) argv[i] = &words[i][0];
            RunServerTurn(static_cast<int32_t>(words.size()), argv);
        }
        ResetQarnRunState();
        SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
        std::string line;
        for (const std::string& word : args) line += (line.empty() ? "" : " ") + word;
        return static_cast<int>(RunQarn(line.c_str()));
    });
}

// A kind of run on a copy of the sample: prepare() brings the copy to the
// state before the step and gives the step's words.
struct RunKind {
    const char* what;
    bool server;
    std::function<std::vector<std::string>(const Installation&)> prepare;
    int failed;   // the exit code of a run that failed
    bool commit;  // the step commits (the Qarn debrief run writes outside a commit)
};

// A career begun, an empty event log for its next step.
void EmptyLogAfter(const Installation& sim, const std::vector<std::string>& career) {
    sim.Run(career, 0);
    WriteBytes(sim.Path("eventlog.lst"), "");
}

std::vector<RunKind> RunKinds() {
    using Words = std::vector<std::string>;
    return {
        {"a new European career", false, [](const Installation&) { return Words{"De", "2"}; }, 1, true},
        {"a European turn", false,
         [](const Installation& sim) {
             EmptyLogAfter(sim, {"De", "2"});
             return Words{"x", kEurope, "2", "0", "0", "2"};
         },
         1, true},
        {"the European debrief run", false,
         [](const Installation& sim) {
             EmptyLogAfter(sim, {"De", "2"});
             return Words{"debrief", kEurope, "0", "250", "2", "debrief.txt"};
         },
         1, false},
        {"a new Pacific career", false, [](const Installation&) { return Words{"UN", "1"}; }, 1, true},
        {"a Pacific turn", false,
         [](const Installation& sim) {
             EmptyLogAfter(sim, {"UN", "1"});
             return Words{"x", kPacific, "2", "0", "0", "2"};
         },
         1, true},
        {"the Pacific debrief run", false,
         [](const Installation& sim) {
             EmptyLogAfter(sim, {"UN", "1"});
             return Words{"debrief", kPacific, "0", "250", "1", "debrief.txt"};
         },
         1, false},
        {"the Pacific war's end, its hall of fame's notice", false,
         [](const Installation& sim) {
             sim.Run({"UN", "1"}, 0);
             const testhost::TempDir before;
             int number = 1;
             for (; number < 10; ++number) {
                 CopyFolder(sim.Path(), before.Path());
                 sim.EmptyTurn(kPacific, number);
                 if (sim.Awaited(kPacificPath) == "last.mis") break;
             }
             CopyFolder(before.Path(), sim.Path());
             WriteBytes(sim.Path("eventlog.lst"), "");
             return Words{"x", kPacific, std::to_string(number), "0", "0", "2"};
         },
         1, true},
        {"a Vusk generate", true, [](const Installation&) { return Words{"land/conf.dat"}; },
         exitcode::NotGenerated & 0xFF, true},
        {"a Vusk debriefing", true,
         [](const Installation& server) {
             server.Generate();
             WriteBytes(server.Path("events.log"),
                        serversession::PlaySection(
                            serversession::ReadPlayed("VK(462)01", BytesOf(server.Path("land/VK(462)01.mis"))), 10));
             return Words{"debrief", "land/conf.dat"};
         },
         exitcode::NotDebriefed, true},
    };
}

// The times a text stands in a log.
int Count(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}
#endif

// A file system that keeps no folder flush: a folder's fsync (the folder
// opened as one) answers EINVAL, as the kernel does where the file system
// has no flush for folders, or EOPNOTSUPP, as some FUSE, network and
// cluster volumes do. There is nothing to flush: every kind of run ends as
// undisturbed, the same files and exit code, and says so once in its log.
// A flush that fails (EIO, a read-only disk's EROFS) stays the run's
// failure: its failure code and "Can't write", no such note.
TEST(StepAgainProgramTest, OnAFileSystemWithoutFolderFlushesEveryRunEndsAsUndisturbed) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seam and fork: the Linux build";
#else
    const std::string kNote = "The file system keeps no folder flush: ";
    for (const RunKind& k : RunKinds()) {
        SCOPED_TRACE(k.what);
        const Installation start(k.server), undisturbed(k.server);
        const std::vector<std::string> args = k.prepare(start);
        const char* log = k.server ? "land/Vusk.log" : "Qarn.log";
        CopyFolder(start.Path(), undisturbed.Path());
        const int code = RunWithSeams(undisturbed, args);
        ASSERT_NE(code, k.failed);
        EXPECT_EQ(Count(undisturbed.Read(log), kNote), 0);
        for (const int error : {EINVAL, EOPNOTSUPP, EIO, EROFS}) {
            SCOPED_TRACE(error);
            const bool none = error == EINVAL || error == EOPNOTSUPP;
            const Installation work(k.server);
            CopyFolder(start.Path(), work.Path());
            if (none) {
                EXPECT_EQ(RunWithSeams(work, args, [&] { W32_FailFolderFlushes("*", error); }), code);
                EXPECT_EQ(FolderDifference(FolderFiles(undisturbed.Path()), FolderFiles(work.Path())), "");
                const std::string said = work.Read(log);
                EXPECT_EQ(Count(said, kNote), 1) << said.substr(said.size() > 600 ? said.size() - 600 : 0);
                continue;
            }
            EXPECT_EQ(RunWithSeams(work, args, [&] { W32_FailFolderFlushes("*", error); }), k.failed);
            const std::string said = work.Read(k.server ? log : "QarnERROR.log");
            EXPECT_NE(said.find("Can't write "), std::string::npos) << said;
            EXPECT_EQ(Count(said, kNote), 0);
        }
    }

    // A turn stopped past its commit point, then run again: the start that
    // finishes its journal flushes before the run's seed is logged; the
    // seed still follows the banner, the note after it.
    const Installation start(false), undisturbed(false), work(false);
    EmptyLogAfter(start, {"De", "2"});
    const std::vector<std::string> turn = {"x", kEurope, "2", "0", "0", "2"};
    CopyFolder(start.Path(), undisturbed.Path());
    ASSERT_EQ(RunWithSeams(undisturbed, turn), 0);
    CopyFolder(start.Path(), work.Path());
    const auto noFlush = [] { W32_FailFolderFlushes("*", EINVAL); };
    int past = 0;
    for (int step = 1; step < 100 && past == 0; ++step) {
        CopyFolder(start.Path(), work.Path());
        const int code = RunWithSeams(work, turn, [&] {
            noFlush();
            setenv("UX7_TEST_COMMIT_STOP", std::to_string(step).c_str(), 1);
        });
        if (code == filecommit::kStoppedAfterCommitExit) past = step;
    }
    ASSERT_GT(past, 0) << "no step past the commit point";
    ASSERT_EQ(RunWithSeams(work, turn, noFlush), 0);
    EXPECT_EQ(FolderDifference(FolderFiles(undisturbed.Path()), FolderFiles(work.Path())), "");
    std::vector<std::string> lines;
    std::istringstream said(work.Read("Qarn.log"));
    for (std::string line; std::getline(said, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "seed: 5");
    EXPECT_EQ(lines[2].rfind(kNote, 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Interrupted run finished");
#endif
}

// A move of the journal into place that fails before its rename (its
// flush), while its temporary cannot be looked at (every look at it
// failing, as on a disk whose stat fails): the journal is not in place, so
// the run failed before its commit point. It says so, never "committed",
// ends with its failure code and changes nothing (its temporary, left
// there, goes at the next start); run again, the step ends as undisturbed.
TEST(StepAgainProgramTest, AJournalNotPutInPlaceIsNoCommitThoughItsTemporaryCannotBeLookedAt) {
#ifdef _WIN32
    GTEST_SKIP() << "the checks' and flushes' test seams and fork: the Linux build";
#else
    for (const RunKind& k : RunKinds()) {
        if (!k.commit) continue;
        SCOPED_TRACE(k.what);
        const Installation start(k.server), undisturbed(k.server), work(k.server);
        const std::vector<std::string> args = k.prepare(start);
        CopyFolder(start.Path(), undisturbed.Path());
        const int code = RunWithSeams(undisturbed, args);
        CopyFolder(start.Path(), work.Path());
        EXPECT_EQ(RunWithSeams(work, args,
                               [] {
                                   W32_FailFileChecks("commit.journal.staged", EIO);
                                   W32_FailFileFlushes("commit.journal.staged", EIO);
                               }),
                  k.failed);
        const std::string log = work.Read(k.server ? "land/Vusk.log" : "QarnERROR.log");
        const std::string tail = log.substr(log.size() > 300 ? log.size() - 300 : 0);
        EXPECT_EQ(log.find("committed"), std::string::npos) << tail;
        EXPECT_NE(log.find("Can't write "), std::string::npos) << tail;
        if (k.server) {
            EXPECT_TRUE(EndsWith(log, "nothing changed\n") || EndsWith(log, "changed nothing\n")) << tail;
        }
        auto left = work.Kept();
        for (auto file = left.begin(); file != left.end();) {
            file = EndsWith(file->first, "commit.journal.staged") ? left.erase(file) : std::next(file);
        }
        EXPECT_EQ(FolderDifference(start.Kept(), left), "");
        EXPECT_EQ(RunWithSeams(work, args), code);
        EXPECT_EQ(FolderDifference(FolderFiles(undisturbed.Path()), FolderFiles(work.Path())), "");
    }
#endif
}

// A run whose journal a check finds gone at its end has ended, its files in
// place, though the flush of the journal's folder then fails (a disk that
// fails or fills as the run ends): it exits with its step's own code and
// leaves the files of an undisturbed run, no journal and no record, and
// says so in its log. (Ended as a failure with no record left, its retry
// was a second step: a second flight on an empty log, the Pacific war's
// end answered 2.)
TEST(StepAgainProgramTest, ARunWhoseJournalIsFoundGoneEndsWithItsCodeThoughTheFlushAfterItFails) {
    const struct {
        const char* what;
        bool server;
        std::function<std::vector<std::string>(const Installation&)> prepare;  // the step's words
        const char* log;
    } cases[] = {
        {"a European turn on an empty event log", false,
         [](const Installation& sim) {
             sim.Run({"De", "2"}, 0);
             WriteBytes(sim.Path("eventlog.lst"), "");
             return std::vector<std::string>{"x", kEurope, "2", "0", "0", "2"};
         },
         "Qarn.log"},
        {"the Pacific war's end", false,
         [](const Installation& sim) {
             sim.Run({"UN", "1"}, 0);
             // The turn after which the campaign awaits its last mission.
             const testhost::TempDir before;
             int number = 1;
             for (; number < 10; ++number) {
                 CopyFolder(sim.Path(), before.Path());
                 sim.EmptyTurn(kPacific, number);
                 if (sim.Awaited(kPacificPath) == "last.mis") break;
             }
             CopyFolder(before.Path(), sim.Path());
             WriteBytes(sim.Path("eventlog.lst"), "");
             return std::vector<std::string>{"x", kPacific, std::to_string(number), "0", "0", "2"};
         },
         "Qarn.log"},
        {"a Vusk generate", true, [](const Installation&) { return std::vector<std::string>{"land/conf.dat"}; },
         "land/Vusk.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Installation start(c.server), undisturbed(c.server), work(c.server);
        const std::vector<std::string> args = c.prepare(start);
        const char* program = c.server ? VUSK_PROGRAM : QARN_PROGRAM;
        CopyFolder(start.Path(), undisturbed.Path());
        const int code = RunProgram(program, undisturbed.Path(), args);
        const int last = LastCommitStep(program, start.Path(), work.Path(), args);
        ASSERT_GT(last, 0);
        CopyFolder(start.Path(), work.Path());
        EXPECT_EQ(RunProgramWith(program, work.Path(), args, {"UX7_TEST_COMMIT_FAIL=" + std::to_string(last + 1)}),
                  code);
        EXPECT_EQ(FolderDifference(FolderFiles(undisturbed.Path()), FolderFiles(work.Path())), "");
        EXPECT_EQ(CommitJournals(work.Path()), std::vector<std::string>{});
        const std::string log = work.Read(c.log);
        EXPECT_NE(log.find("Can't flush the removal of "), std::string::npos) << log;
        EXPECT_TRUE(EndsWith(log, "commit.journal: the run ended, its files in place\n")) << log;
    }
}

// The removal of a journal lost in a power cut after its run ended so (the
// flush after it failed): the journal comes back, the run's own (its
// changes in it) or the record a run matched. The next start finishes it,
// changing nothing, and the next turn, on the new event log of the mission
// flown next, counts its flight, as an undisturbed campaign does. A second
// empty event log, byte for byte the first, is the stated limit: the
// record answers "debriefed already" once, then goes, and the turn after
// flies.
TEST(StepAgainProgramTest, AJournalBackAfterItsRunEndedChangesNothingAndTheNextTurnFlies) {
    const std::vector<std::string> turn2 = {"x", kEurope, "2", "0", "0", "2"};
    const std::vector<std::string> turn3 = {"x", kEurope, "3", "0", "0", "2"};
    const std::vector<std::string> debrief = {"debrief", kEurope, "0", "250", "2", "debrief.txt"};
    const std::string journalPath = std::string(kEuropePath) + "commit.journal";
    const Installation start(false), undisturbed(false);
    start.Run({"De", "2"}, 0);
    WriteBytes(start.Path("eventlog.lst"), "");
    CopyFolder(start.Path(), undisturbed.Path());
    undisturbed.Run(turn2, 0);
    // The log the simulator writes of the mission flown next.
    const std::string flown = "[08:00:00] Mission: " + std::string(kEuropePath) + undisturbed.Awaited(kEuropePath) +
                              " is Playing\n09:00:00 Mission END\n09:00:01 END log session\n";
    const struct {
        const char* what;
        bool matched;  // the record a retry matched comes back, else the turn's own journal
        bool sameLog;  // the next turn on a second empty event log
    } cases[] = {
        {"the turn's own journal, the next log the mission's", false, false},
        {"the record a retry matched, the next log the mission's", true, false},
        {"the turn's own journal, a second empty log", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Installation sim(false), next(false);
        // The journal at the turn's removal (its changes, or as the record
        // a retry matched), taken from a run stopped just before it.
        const int last = LastCommitStep(QARN_PROGRAM, start.Path(), sim.Path(), turn2);
        ASSERT_GT(last, 0);
        if (c.matched) {
            ASSERT_EQ(RunProgramWith(QARN_PROGRAM, sim.Path(), turn2, {"UX7_TEST_COMMIT_STOP=1"}),
                      filecommit::kStoppedExit);
            EXPECT_TRUE(sim.Said("Qarn.log", "debriefed already"));
        }
        const std::string journal = BytesOf(sim.Path(journalPath));
        ASSERT_EQ(IsJournalRecord(journal), c.matched);
        // The run ended, its removal not flushed; then the power cut.
        if (c.matched) {
            EXPECT_EQ(RunProgramWith(QARN_PROGRAM, sim.Path(), turn2, {"UX7_TEST_COMMIT_FAIL=2"}), 0);
        } else {
            CopyFolder(start.Path(), sim.Path());
            EXPECT_EQ(RunProgramWith(QARN_PROGRAM, sim.Path(), turn2,
                                     {"UX7_TEST_COMMIT_FAIL=" + std::to_string(last + 1)}),
                      0);
        }
        EXPECT_EQ(CommitJournals(sim.Path()), std::vector<std::string>{});
        EXPECT_EQ(FolderDifference(undisturbed.Kept(), sim.Kept()), "");
        WriteBytes(sim.Path(journalPath), journal);

        // The next start, the debriefing's: nothing changed; the record
        // stays.
        EXPECT_EQ(RunProgram(QARN_PROGRAM, sim.Path(), debrief), 0);
        FileTree kept = sim.Kept();
        ASSERT_EQ(kept.count(journalPath), 1u);
        EXPECT_TRUE(IsJournalRecord(kept.at(journalPath)));
        kept.erase(journalPath);
        EXPECT_EQ(FolderDifference(undisturbed.Kept(), kept), "");

        CopyFolder(undisturbed.Path(), next.Path());
        const std::string awaited = sim.Awaited(kEuropePath);
        if (c.sameLog) {
            // Taken for the retry of the turn it records: once.
            sim.EmptyTurn(kEurope, 3);
            EXPECT_TRUE(sim.Said("Qarn.log", "The event log is debriefed already: nothing changed"));
            EXPECT_EQ(sim.Awaited(kEuropePath), awaited);
            sim.EmptyTurn(kEurope, 3);
            next.EmptyTurn(kEurope, 3);
        } else {
            WriteBytes(sim.Path("eventlog.lst"), flown);
            WriteBytes(next.Path("eventlog.lst"), flown);
            sim.Run(turn3, 0);
            next.Run(turn3, 0);
        }
        EXPECT_FALSE(sim.Said("Qarn.log", "already"));
        EXPECT_NE(sim.Awaited(kEuropePath), awaited) << "the flight counted";
        EXPECT_EQ(FolderDifference(next.Kept(), sim.Kept()), "");
    }
}

}  // namespace
