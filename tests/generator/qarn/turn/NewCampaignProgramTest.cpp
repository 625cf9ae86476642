// The European new campaign run as the simulator runs it ("Qarn De 2") in a
// copy of the sample installation: the campaign folder's files against
// golden files, a reproducible run, the mission read back by the map
// mission reader, runs killed at any moment, and the new campaign's stops.
#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/TextEnds.h"

#include "common/files/FileCommit.h"
#include "qarn/loadout/PlaneLookup.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Theatre.h"
#include "qarn/turn/NewCampaign.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WarDB.h"

#include "platform/Win32Test.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kCampaign[] = "Missions/campaign/de/qarn_b_Sample";
const char* const kCampaignFiles[] = {"conf.dat",    "Squadron.dat", "campaign.ini",     "info.properties",
                                      "status.dat",  "30705.mis",    "30705.properties", "logbook.dat"};

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every file of a folder by its name.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

// A folder given by its name with the separator after it, its files
// removed and then itself when the guard goes (std::filesystem on Windows
// drops a blank at the end of a name and never ends removing the folder).
class FolderByItsName {
public:
    explicit FolderByItsName(fs::path folder) : folder_(std::move(folder)) {}
    FolderByItsName(const FolderByItsName&) = delete;
    FolderByItsName& operator=(const FolderByItsName&) = delete;
    ~FolderByItsName() {
        std::vector<std::string> files;
        std::error_code missing;
        for (fs::directory_iterator entry(folder_, missing), end; !missing && entry != end; ++entry) {
            files.push_back(entry->path().string());
        }
        for (const std::string& file : files) std::remove(file.c_str());
        rmdir(folder_.string().c_str());
    }

private:
    fs::path folder_;
};

class NewCampaignProgramTest : public QarnTest {
protected:
    // A copy of the sample's simulator folder in 'name' below the test's
    // folder ("" for the folder itself).
    std::string Installation(const std::string& name = "") {
        const fs::path target = name.empty() ? fs::path(dir.Path()) : fs::path(dir / name);
        fs::create_directories(target);
        testhost::CopyTree((fs::path(UX7_SOURCE_DIR) / "sample" / "sim").string(), target.string());
        return target.string();
    }
    static int NewCampaign(const std::string& folder, const char* code = "De", const char* rank = "2") {
        return RunProgram(QARN_PROGRAM, folder, {code, rank});
    }
    // An old career's files ("old <name>" each) in a campaign folder of an
    // installation, made with its folders.
    static void OldCareer(const std::string& installation, const std::vector<std::string>& names,
                          const std::string& campaign = kCampaign) {
        const fs::path folder = fs::path(installation) / campaign;
        fs::create_directories(folder);
        for (const std::string& name : names) {
            std::ofstream(folder / name, std::ios::binary) << "old " << name << "\r\n";
        }
        const auto there = FolderFiles(installation);
        for (const std::string& name : names) EXPECT_EQ(there.count(campaign + "/" + name), 1u) << name << " not made";
    }
    static std::string Golden(const std::string& name) {
        return SourceFile("tests/generator/qarn/turn/golden/NewCampaign/" + name);
    }
};

TEST_F(NewCampaignProgramTest, TheCampaignFolderAgainstGoldenFiles) {
    ASSERT_EQ(NewCampaign(Installation()), 0) << ReadLf("QarnERROR.log");
    const std::map<std::string, std::string> files = Files(fs::path(dir.Path()) / kCampaign);
    for (const char* name : kCampaignFiles) {
        SCOPED_TRACE(name);
        ASSERT_EQ(files.count(name), 1u);
        const std::string& bytes = files.at(name);
        EXPECT_EQ(Lf(bytes), Golden(name));
        // The property files end without a line break.
        const bool properties = std::string(name).find(".properties") != std::string::npos;
        EXPECT_TRUE(AllLinesEndInCrLf(properties ? bytes + "\r\n" : bytes));
    }
    // And the lock file of the runs on the campaign, empty.
    ASSERT_EQ(files.count("Qarn.lock"), 1u);
    EXPECT_EQ(files.at("Qarn.lock"), "");
    EXPECT_EQ(files.size(), sizeof kCampaignFiles / sizeof kCampaignFiles[0] + 1) << "no other file";
    const std::string log = Log();
    EXPECT_NE(log.find("Qarn initialization. Side: De, Rank: 2\n"), std::string::npos);
    EXPECT_NE(log.find("After Random Flights\n"), std::string::npos);
}

TEST_F(NewCampaignProgramTest, TheSameSeedAndClockGiveTheSameFiles) {
    ASSERT_EQ(NewCampaign(Installation("one")), 0);
    ASSERT_EQ(NewCampaign(Installation("two")), 0);
    const auto one = Files(fs::path(dir.Path()) / "one" / kCampaign);
    const auto two = Files(fs::path(dir.Path()) / "two" / kCampaign);
    ASSERT_EQ(one.size(), sizeof kCampaignFiles / sizeof kCampaignFiles[0] + 1) << "and the lock file";
    EXPECT_TRUE(one == two);
    EXPECT_EQ(ReadBytes(fs::path(dir.Path()) / "one" / "Qarn.log"), ReadBytes(fs::path(dir.Path()) / "two" / "Qarn.log"));
}

TEST_F(NewCampaignProgramTest, TheMissionReadsBackThroughTheMapMissionReader) {
    Installation();
    ASSERT_EQ(NewCampaign(dir.Path()), 0);
    const std::string mis = Lf(dir.Read(std::string(kCampaign) + "/30705.mis"));

    // The front of the mission's own markers.
    std::vector<Vec2> places;
    std::vector<TownEntry> towns;
    std::istringstream lines(mis.substr(mis.find("[FrontMarker]\n") + 14));
    std::string name;
    double x, y;
    int side;
    while (lines >> name >> x >> y >> side) places.push_back(Vec2{x, y});
    lines.clear();
    lines.str(mis.substr(mis.find("[FrontMarker]\n") + 14));
    for (std::size_t i = 0; lines >> name >> x >> y >> side; ++i) {
        TownEntry town;
        town.side = side;
        town.position = &places[i];
        towns.push_back(town);
    }
    ASSERT_EQ(towns.size(), 10u);

    auto world = std::make_unique<WarDB>();
    const std::string path = std::string(kCampaign) + "/30705.mis";
    ASSERT_EQ(world->ReadMapMission(path.c_str(), path.c_str(), nullptr,
                                    FrontMarkers(towns.data(), static_cast<int32_t>(towns.size())), nullptr, 30705),
              0);
    EXPECT_STREQ(world->MapName, "Prokhorovka");
    EXPECT_STREQ(world->MapFile, "Prokhorovka/load.ini");
    EXPECT_EQ(world->AirfieldCount, 9);

    const auto count = [&](const std::string& from, const std::string& to) {
        const std::size_t begin = mis.find(from + "\n") + from.size() + 1;
        const std::size_t end = mis.find("\n" + to, begin);
        int n = 0;
        for (std::size_t at = begin; at < end; at = mis.find('\n', at) + 1) ++n;
        return n;
    };
    const int chiefs = count("[Chiefs]", "[");
    ASSERT_GT(chiefs, 0);
    EXPECT_EQ(world->MovingGroupCount, 2 * chiefs) << "the mission's groups, read as both sides' files";
    const int statics = count("[NStationary]", "[");
    EXPECT_GE(world->StaticCount, 2 * statics) << "every unit stands on its own side (and the airfields' dressing)";
    EXPECT_GT(world->OtherLegCount[0] + world->LandingLegCount[0], 0) << "the flights' first two waypoints";
}

// A new campaign over an old career killed at any moment (a sweep of
// moments over a run's duration) leaves the old career whole, or each file
// old or new once it has committed; the next new campaign ends as an
// undisturbed one.
TEST_F(NewCampaignProgramTest, ARunKilledAtAnyMomentLeavesWholeFiles) {
    // An old career in the campaign folder, with a mission the new campaign
    // does not write.
    const std::string base = Installation("base");
    std::vector<std::string> oldFiles(std::begin(kCampaignFiles), std::end(kCampaignFiles));
    oldFiles.push_back("30710.mis");
    OldCareer(base, oldFiles);
    const auto before = FolderFiles(base);
    // The new files, and a run's duration.
    const std::string reference = dir / "reference";
    CopyFolder(base, reference);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(NewCampaign(reference), 0);
    const long duration = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    const auto fresh = FolderFiles(reference);
    ASSERT_EQ(fresh.count(std::string(kCampaign) + "/30710.mis"), 0u);

    const std::string run = dir / "run";
    const int kRuns = 16;
    for (int n = 0; n < kRuns; ++n) {
        const long after = duration * n / (kRuns - 4);
        SCOPED_TRACE("killed after " + std::to_string(after) + " us");
        CopyFolder(base, run);
        RunProgramKilled(QARN_PROGRAM, run, {"De", "2"}, after);
        // Whatever the moment: the old career whole (new versions waiting
        // beside it), or past the commit point each file old or new, or the
        // new campaign whole.
        const auto now = FolderFiles(run);
        if (!StoppedRunDifference(fresh, fresh, now, false).empty()) {
            EXPECT_EQ(StoppedRunDifference(before, fresh, now, !CommitJournals(run).empty()), "");
        }
        // The next new campaign ends as an undisturbed one.
        ASSERT_EQ(NewCampaign(run), 0) << Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
        EXPECT_EQ(FolderDifference(fresh, FolderFiles(run)), "");
    }
}

// A new campaign over an old career on a disk that fills (no file may grow
// beyond a size, a sweep of sizes): it is written whole, or it stops with
// exit code 1 and the old career whole, the reason at the end of
// "QarnERROR.log" whenever that log could still grow.
TEST_F(NewCampaignProgramTest, ANewCampaignOnAFullDiskIsWholeOrChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit on Windows";
#else
    const std::string base = Installation("base");
    OldCareer(base, {"status.dat", "campaign.ini", "Squadron.dat", "30710.mis", "logbook.dat"});
    const auto before = FolderFiles(base);
    const std::string reference = dir / "reference";
    CopyFolder(base, reference);
    ASSERT_EQ(NewCampaign(reference), 0);
    const auto written = FolderFiles(reference);
    ASSERT_EQ(written.count(std::string(kCampaign) + "/30710.mis"), 0u);
    int stopped = 0;
    const std::string run = dir / "run";
    for (const long limit : {700L, 2500L, 3400L, 7000L, 10800L, 12000L}) {
        SCOPED_TRACE("files up to " + std::to_string(limit) + " bytes");
        CopyFolder(base, run);
        const int code = RunProgramWith(QARN_PROGRAM, run, {"De", "2"}, {}, limit);
        const auto now = FolderFiles(run);
        if (code == 0) {
            EXPECT_EQ(FolderDifference(written, now), "");
            continue;
        }
        ++stopped;
        EXPECT_EQ(code, 1);
        EXPECT_EQ(FolderDifference(before, now), "");
        const std::string error = Lf(ReadBytes(fs::path(run) / "QarnERROR.log"));
        if (static_cast<long>(error.size()) + 200 >= limit) continue;  // the log itself full
        // The message, on the last line or before the path it is about.
        std::size_t last = error.rfind('\n', error.size() - 2);
        if (last != std::string::npos && last > 0) last = error.rfind('\n', last - 1);
        const std::string reason = error.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_NE(reason.find("an't "), std::string::npos) << error;
    }
    EXPECT_GE(stopped, 4);
#endif
}

// A new campaign over an old career stopped before any step of its commit
// (the test hook ends the run there as a kill would) leaves the old career
// whole before its commit point (ForEachCommitStep checks it), and run
// again ends as one never stopped: its start finishes one stopped after its
// commit (as a turn's does, whose own stops the turn tests sweep).
TEST_F(NewCampaignProgramTest, ANewCampaignStoppedAtEveryCommitStepEndsAsAnUndisturbedOne) {
    const std::string base = Installation("base");
    OldCareer(base, {"status.dat", "Documents.dat", "20604-1.mis"}, "Missions/campaign/UN/qarn_n_Sample");
    const std::vector<std::string> newCampaign = {"UN", "1"};
    const std::string reference = dir / "reference";
    CopyFolder(base, reference);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, reference, newCampaign), 0);
    const auto undisturbed = FolderFiles(reference);
    int before = 0, finished = 0;
    const int steps = ForEachCommitStep(
        "UX7_TEST_COMMIT_STOP", QARN_PROGRAM, base, dir / "run", newCampaign, undisturbed,
        [&](const std::string& folder, int code) {
            ++(code == filecommit::kStoppedExit ? before : finished);
            ASSERT_EQ(RunProgram(QARN_PROGRAM, folder, newCampaign), 0);
            EXPECT_EQ(FolderDifference(undisturbed, FolderFiles(folder)), "") << "exit code " << code;
        });
    EXPECT_GT(steps, 20);
    EXPECT_GE(before, 3);
    EXPECT_GE(finished, 8);
}

TEST_F(NewCampaignProgramTest, Stops) {
    const struct {
        const char* why;
        const char* file;
        std::string (*edit)(std::string);
        int code;
        const char* tail;
    } cases[] = {
        {"a Soviet plane for a German", "Qarn/confDe.ini",
         [](std::string t) { return t.replace(t.find("BF_109G6"), 8, "LA_5"); }, 1,
         "Russian plane (LA_5) selected for German campaign\n"},
        {"no war database", "Qarn/Prokhorovka1.DB", [](std::string) { return std::string(); }, 0,
         "War DB not found or bad"},
        {"a database leaving a side without towns", "Qarn/Prokhorovka1.DB",
         [](std::string t) { return t.replace(t.find("30705 50 2"), 10, "30705 500 2"); }, 0,
         "No Allied cites left\nWar DB not found or bad"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string folder = Installation("case" + std::to_string(n++));
        const fs::path file = fs::path(folder) / c.file;
        const std::string edited = c.edit(ReadBytes(file));
        if (edited.empty()) {
            fs::remove(file);
        } else {
            std::ofstream(file, std::ios::binary) << edited;
        }
        fs::create_directories(fs::path(folder) / kCampaign);
        std::ofstream(fs::path(folder) / kCampaign / "status.dat", std::ios::binary) << "old\r\n";
        EXPECT_EQ(NewCampaign(folder), c.code);
        const std::string log = Lf(ReadBytes(fs::path(folder) / (c.code == 1 ? "QarnERROR.log" : "Qarn.log")));
        const std::string tail = c.tail;
        ASSERT_GE(log.size(), tail.size()) << log;
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
        EXPECT_EQ(ReadBytes(fs::path(folder) / kCampaign / "status.dat"), "old\r\n")
            << "the old career stays whole until the new one is in place";
    }
}

// A war database that is there but cannot be read now (at its open or part
// way) is no missing one: missing, a new campaign ends as the simulator
// expects ("War DB not found or bad", code 0); there but unreadable, it
// stops with the code of a failure and says so. Either way the old career
// stays as it was.
TEST_F(NewCampaignProgramTest, AWarDatabaseOrNationFileThereButUnreadableIsNoMissingOne) {
    const struct {
        const char* code;
        const char* rank;
        const char* database;
        const char* hook;  // UX7_TEST_READ_FAIL; null: the database removed
        int exit;
        const char* logEnd;  // of Qarn.log, or QarnERROR.log for exit 1
    } cases[] = {
        {"De", "2", "Prokhorovka1.DB", nullptr, 0, "War DB not found or bad"},
        {"De", "2", "Prokhorovka1.DB", "Prokhorovka1.DB", 1, "Can't read Qarn\\Prokhorovka1.DB: nothing changed\n"},
        {"UN", "1", "Midway1.DB", nullptr, 0, "War DB not found or bad"},
        {"UN", "1", "Midway1.DB", "Midway1.DB", 1, "Can't read Qarn\\Midway1.DB: nothing changed\n"},
#ifndef _WIN32
        {"UN", "1", "Midway1.DB", "Midway1.DB@300", 1, "Can't read Qarn\\Midway1.DB: nothing changed\n"},
        // The nation file, read part way as the new campaign copies it.
        {"De", "2", "confDe.ini", "confDe.ini@130:2", 1, "Can't read Qarn\\confDe.ini: nothing changed\n"},
#endif
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ", " + (c.hook ? c.hook : "missing"));
        const std::string folder = Installation("case" + std::to_string(n++));
        if (!c.hook) fs::remove(fs::path(folder) / "Qarn" / c.database);
        const std::string career = std::string(c.code) == "De" ? kCampaign : "Missions/campaign/UN/qarn_n_Sample";
        fs::create_directories(fs::path(folder) / career);
        std::ofstream(fs::path(folder) / career / "status.dat", std::ios::binary) << "old\r\n";
        const auto before = FolderFiles(folder);
        EXPECT_EQ(RunProgramWith(QARN_PROGRAM, folder, {c.code, c.rank},
                                 {std::string("UX7_TEST_READ_FAIL=") + (c.hook ? c.hook : "")}),
                  c.exit);
        EXPECT_EQ(FolderDifference(before, FolderFiles(folder)), "");
        const std::string log = Lf(ReadBytes(fs::path(folder) / (c.exit == 1 ? "QarnERROR.log" : "Qarn.log")));
        EXPECT_TRUE(EndsWith(log, c.logEnd)) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
}

// A new campaign over an old career whose folder cannot be listed (an I/O
// error at the listing's start, or part way) is no new campaign over an
// empty folder: it stops with the code of a failure, every file of the old
// career as it was. (Read as empty, the old career's kills, archive, damage
// and summary stayed under the new one.)
TEST_F(NewCampaignProgramTest, AFolderThatCannotBeListedIsNoEmptyFolder) {
    const std::vector<std::string> oldCareer = {"status.dat", "campaign.ini", "kills.dat",  "Archive.dat",
                                                "Damage.dat", "Summary.dat",  "30706.mis", "30706.properties"};
    const struct {
        const char* code;
        const char* rank;
        const char* folder;
        const char* hook;  // UX7_TEST_READ_FAIL
    } cases[] = {
        {"De", "2", "Missions\\campaign\\de\\qarn_b_Sample\\", "qarn_b_Sample\\"},
        {"De", "2", "Missions\\campaign\\de\\qarn_b_Sample\\", "QARN_B_SAMPLE/@3"},
        {"UN", "1", "Missions\\campaign\\UN\\qarn_n_Sample\\", "qarn_n_Sample\\"},
        {"UN", "1", "Missions\\campaign\\UN\\qarn_n_Sample\\", "qarn_n_Sample\\@5"},
        // The emptying's own listing, the third of the folder.
        {"De", "2", "Missions\\campaign\\de\\qarn_b_Sample\\", "qarn_b_Sample\\:3"},
        {"UN", "1", "Missions\\campaign\\UN\\qarn_n_Sample\\", "qarn_n_Sample\\:3"},
    };
    const std::string base = Installation("base");
    OldCareer(base, oldCareer);
    OldCareer(base, oldCareer, "Missions/campaign/UN/qarn_n_Sample");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ", " + c.hook);
        const std::string folder = dir / ("case" + std::to_string(n++));
        CopyFolder(base, folder);
        ExpectStopOnUnreadFile(folder, {c.code, c.rank}, c.hook, c.folder);
    }
}

// The same with the platform's own listings of the folder failing
// (FindFirstFileA at its start, or FindNextFileA part way), the run in a
// process of its own. The seam fails every listing of the folder, so the
// run stops at the first one (its start's, before the emptying's, which the
// hook's third listing above reaches): exit 1, the folder named, nothing
// changed.
TEST_F(NewCampaignProgramTest, AFolderWhoseListingFailsInThePlatformIsNoEmptyFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    const std::vector<std::string> oldCareer = {"status.dat", "campaign.ini", "kills.dat",  "Archive.dat",
                                                "Damage.dat", "Summary.dat",  "30706.mis", "30706.properties"};
    const struct {
        const char* command;
        const char* folder;  // as the run names it
        int afterNames;      // read before the listing fails ("." and ".." counted)
    } cases[] = {
        {"De 2", "Missions\\campaign\\de\\qarn_b_Sample\\", 0},
        {"De 2", "Missions\\campaign\\de\\qarn_b_Sample\\", 5},
        {"UN 1", "Missions\\campaign\\UN\\qarn_n_Sample\\", 0},
        {"UN 1", "Missions\\campaign\\UN\\qarn_n_Sample\\", 7},
    };
    const std::string base = Installation("base");
    OldCareer(base, oldCareer);
    OldCareer(base, oldCareer, "Missions/campaign/UN/qarn_n_Sample");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", failing after " + std::to_string(c.afterNames) + " names");
        const std::string folder = dir / ("case" + std::to_string(n++));
        CopyFolder(base, folder);
        const auto before = FolderFiles(folder);
        std::string last = c.folder;
        last.pop_back();
        last.erase(0, last.find_last_of('\\') + 1);
        std::fflush(nullptr);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            if (chdir(folder.c_str()) != 0) return 2;
            SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
            W32_FailFolderReads(last.c_str(), EIO, c.afterNames);
            return static_cast<int>(RunQarn(c.command));
        });
        EXPECT_EQ(code, 1);
        EXPECT_EQ(FolderDifference(before, FolderFiles(folder)), "");
        const std::string log = Lf(ReadBytes(fs::path(folder) / "QarnERROR.log"));
        EXPECT_TRUE(EndsWith(log, "Can't read " + std::string(c.folder) + ": nothing changed\n"))
            << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
#endif
}

// A new campaign whose folders are not made yet, where one of its path
// cannot be looked at (a parent's listing fails, or the look at it): no
// folder "not there" to be made, but a failed read: the run stops, "Can't
// read" the folder, nothing changed. (Taken for there, the run went on to
// "Can't open target file to copy" and its conf.dat.)
TEST_F(NewCampaignProgramTest, AFolderOfItsPathThatCannotBeLookedAtIsAFailedRead) {
#ifdef _WIN32
    GTEST_SKIP() << "the platform's test seams and fork: the Linux build";
#else
    const struct {
        const char* listing;  // the folder whose listings fail
        const char* look;     // the name whose looks fail
        const char* said;
    } cases[] = {
        {"campaign", nullptr, "Missions\\campaign\\"},
        {nullptr, "de", "Missions\\campaign\\de\\"},
    };
    const std::string base = Installation("base");
    fs::create_directories(fs::path(base) / "Missions/campaign");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string folder = dir / ("case" + std::to_string(n++));
        CopyFolder(base, folder);
        const auto before = FolderFiles(folder);
        std::fflush(nullptr);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            if (chdir(folder.c_str()) != 0) return 2;
            SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
            W32_FailFolderReads(c.listing, EIO, 0);
            W32_FailFileChecks(c.look, EIO);
            return static_cast<int>(RunQarn("De 2"));
        });
        EXPECT_EQ(code, 1);
        EXPECT_EQ(FolderDifference(before, FolderFiles(folder)), "");
        EXPECT_FALSE(fs::exists(fs::path(folder) / "Missions/campaign/de"));
        const std::string log = Lf(ReadBytes(fs::path(folder) / "QarnERROR.log"));
        EXPECT_TRUE(EndsWith(log, "Can't read " + std::string(c.said) + ": nothing changed\n"))
            << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
#endif
}

// A new campaign empties its folder: a nation file naming any folder but
// one below "Missions\campaign\" (the installation's data, its maps, the
// simulator's own folder) stops the run and deletes nothing.
TEST_F(NewCampaignProgramTest, AFolderOutsideTheCampaignsIsNeverEmptied) {
    const char* const folders[] = {
        "Qarn\\",
        "qarn\\maps\\",
        "Missions\\..\\",
        ".\\",
        "./.",
        "Missions\\",
        "Missions\\campaign\\",
        "Missions\\campaign\\de\\..\\..\\..\\Qarn\\",
        "Missions/Campaign/de/../..",
        "Missions\\campaigns\\de\\qarn_b_x\\",
    };
    int n = 0;
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const std::string root = Installation("case" + std::to_string(n++));
        const fs::path nation = fs::path(root) / "Qarn" / "confDe.ini";
        std::string text = ReadBytes(nation);
        const std::size_t at = text.find("dir=") + 4;
        text.replace(at, text.find_first_of("\r\n", at) - at, folder);
        std::ofstream(nation, std::ios::binary) << text;
        fs::create_directories(fs::path(root) / "Missions" / "campaign");
        std::ofstream(fs::path(root) / "Missions" / "campaign" / "keep.txt", std::ios::binary) << "keep";
        std::map<std::string, std::string> before;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) before[entry.path().string()] = ReadBytes(entry.path());
        }

        EXPECT_EQ(NewCampaign(root), 1);
        std::string folderLine = folder;
        if (folderLine.back() != '\\') folderLine += '\\';
        const std::string tail = "Campaign directory must be a folder under Missions\\campaign\\:\n" + folderLine + "\n";
        const std::string log = Lf(ReadBytes(fs::path(root) / "QarnERROR.log"));
        ASSERT_GE(log.size(), tail.size()) << log;
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
        for (const auto& file : before) {
            ASSERT_TRUE(fs::exists(file.first)) << file.first << " deleted";
            EXPECT_EQ(ReadBytes(file.first), file.second) << file.first;
        }
    }
}

// The turns' command lines are split at blanks: a campaign folder with a
// blank could never be played. The new campaign refuses it before it
// deletes anything, in both theatres.
TEST_F(NewCampaignProgramTest, AFolderWithABlankIsRefusedBeforeAnythingIsDeleted) {
    const struct {
        const char* code;
        const char* nationFile;
        const char* folder;
    } cases[] = {
        {"De", "confDe.ini", "Missions\\campaign\\de\\my career\\"},
        {"UN", "confUN.ini", "Missions\\campaign\\UN\\qarn_n_Sample \\"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string root = Installation("case" + std::to_string(n++));
        const fs::path nation = fs::path(root) / "Qarn" / c.nationFile;
        std::string text = ReadBytes(nation);
        const std::size_t at = text.find("dir=") + 4;
        text.replace(at, text.find_first_of("\r\n", at) - at, c.folder);
        std::ofstream(nation, std::ios::binary) << text;
        std::string folder = c.folder;
        for (char& ch : folder) {
            if (ch == '\\') ch = '/';
        }
        // The folder made by its name with the separator after it, which is
        // how Windows keeps a blank at the end of a name. A path without the
        // separator loses that blank on Windows and leads to the folder of
        // the name without it: that one is kept too.
        const fs::path named = fs::path(root) / folder;
        const fs::path above = named.parent_path().parent_path();
        fs::create_directories(above);
        fs::create_directory(named);
        const FolderByItsName removed(named);
        std::vector<fs::path> kept = {named / "status.dat"};
        std::set<std::string> made = {named.parent_path().filename().string()};
        if (folder.size() > 1 && folder[folder.size() - 2] == ' ') {
            const fs::path twin = fs::path(root) / (folder.substr(0, folder.size() - 2) + "/");
            fs::create_directory(twin);
            kept.push_back(twin / "status.dat");
            made.insert(twin.parent_path().filename().string());
        }
        std::set<std::string> there;
        for (const fs::directory_entry& entry : fs::directory_iterator(above)) {
            there.insert(entry.path().filename().string());
        }
        ASSERT_EQ(there, made);
        for (const fs::path& file : kept) std::ofstream(file, std::ios::binary) << "old\r\n";

        EXPECT_EQ(NewCampaign(root, c.code, "1"), 1);
        const std::string tail = std::string("Blank in campaign directory:\n") + c.folder + "\n";
        const std::string log = Lf(ReadBytes(fs::path(root) / "QarnERROR.log"));
        ASSERT_GE(log.size(), tail.size()) << log;
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
        for (const fs::path& file : kept) EXPECT_EQ(ReadBytes(file), "old\r\n") << file << ": nothing deleted";
    }
}

// A link below "Missions\campaign\" (a junction on Windows) may lead
// anywhere: a campaign folder reached through one is refused as a folder
// outside the campaigns is, and nothing is deleted. A linked "Missions" or
// "Missions\campaign" is where the installation keeps its missions, and
// the campaign is written there.
TEST_F(NewCampaignProgramTest, AFolderReachedThroughALinkIsNeverEmptied) {
    const struct {
        const char* link;
        const char* to;
        const char* folder;
        bool refused;
    } cases[] = {
        {"Missions/campaign/lnk", "../../Qarn", "Missions\\campaign\\lnk\\", true},
        {"Missions/campaign/de/maps", "../../../Qarn/Maps", "Missions\\campaign\\de\\maps\\", true},
        {"Missions/campaign/lnk", "../../Qarn", "missions\\CAMPAIGN\\LNK\\x\\", true},
        {"Missions/campaign/de", "../../Qarn", "Missions\\campaign\\de\\qarn_b_Sample\\", true},
        {"Missions", "elsewhere/Missions", "Missions\\campaign\\de\\qarn_b_Sample\\", false},
        {"Missions/campaign", "../elsewhere/campaign", "Missions\\campaign\\de\\qarn_b_Sample\\", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " -> " + c.to + ", dir=" + c.folder);
        const std::string root = Installation("case" + std::to_string(n++));
        const fs::path link = fs::path(root) / c.link;
        // The link points to a folder that exists: one of the installation,
        // or a new one.
        fs::create_directories((link.parent_path() / c.to).lexically_normal());
        fs::create_directories(link.parent_path());
        std::error_code linkError;
        fs::create_directory_symlink(c.to, link, linkError);
        if (linkError) GTEST_SKIP() << "no symbolic links here: " << linkError.message();
        const fs::path nation = fs::path(root) / "Qarn" / "confDe.ini";
        std::string text = ReadBytes(nation);
        const std::size_t at = text.find("dir=") + 4;
        text.replace(at, text.find_first_of("\r\n", at) - at, c.folder);
        std::ofstream(nation, std::ios::binary) << text;
        FileTree before = ReadFileTree(root);

        if (!c.refused) {
            EXPECT_EQ(NewCampaign(root), 0) << Lf(ReadBytes(fs::path(root) / "QarnERROR.log"));
            EXPECT_TRUE(fs::exists(fs::path(root) / kCampaign / "status.dat"));
            continue;
        }
        EXPECT_EQ(NewCampaign(root), 1);
        const std::string tail =
            "Campaign directory must be a folder under Missions\\campaign\\:\n" + std::string(c.folder) + "\n";
        const std::string log = Lf(ReadBytes(fs::path(root) / "QarnERROR.log"));
        EXPECT_TRUE(log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0)
            << log;
        FileTree after = ReadFileTree(root);
        for (const char* logFile : {"Qarn.log", "Qarn2.log", "QarnERROR.log", "QarnERROR2.log"}) {
            before.erase(logFile);
            after.erase(logFile);
        }
        ExpectSameFiles(before, after);
    }
}

// Emptying a campaign folder deletes a link inside it, never what the link
// points to, and leaves a link to a folder as it leaves a folder.
TEST_F(NewCampaignProgramTest, EmptyingAFolderNeverFollowsALinkInside) {
    const std::string root = Installation();
    const fs::path campaign = fs::path(root) / kCampaign;
    fs::create_directories(campaign / "sub");
    std::ofstream(campaign / "sub" / "keep.txt", std::ios::binary) << "keep";
    std::ofstream(campaign / "old.txt", std::ios::binary) << "old";
    std::error_code linkError;
    fs::create_directory_symlink("../../../../Qarn", campaign / "data", linkError);
    if (linkError) GTEST_SKIP() << "no symbolic links here: " << linkError.message();
    fs::create_symlink("../../../../Qarn/confUN.ini", campaign / "conf.lnk");
    const std::string nationFile = ReadBytes(fs::path(root) / "Qarn" / "confUN.ini");
    const auto qarn = Files(fs::path(root) / "Qarn");

    ASSERT_EQ(NewCampaign(root), 0) << Lf(ReadBytes(fs::path(root) / "QarnERROR.log"));
    EXPECT_FALSE(fs::exists(campaign / "old.txt"));
    EXPECT_FALSE(fs::is_symlink(campaign / "conf.lnk")) << "the link to a file goes";
    EXPECT_EQ(ReadBytes(fs::path(root) / "Qarn" / "confUN.ini"), nationFile) << "the file it pointed to stays";
    EXPECT_TRUE(fs::is_symlink(campaign / "data")) << "a link to a folder stays, as a folder does";
    auto data = Files(fs::path(root) / "Qarn");
    data.erase("Qarn.lock");  // the lock file of the runs, beside them
    EXPECT_TRUE(data == qarn) << "the folder it points to keeps its files";
    EXPECT_EQ(ReadBytes(campaign / "sub" / "keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(campaign / "status.dat"));
}

TEST(CampaignFolder, OnlyFoldersBelowTheCampaigns) {
    for (const char* folder : {"Missions\\campaign\\de\\qarn_b_Sample\\", "missions/CAMPAIGN/de/x/", "Missions\\campaign\\de\\",
                               ".\\Missions\\campaign\\x\\..\\y\\", "Missions\\campaign\\x"}) {
        EXPECT_TRUE(IsCampaignFolder(folder)) << folder;
    }
    for (const char* folder : {"", "Missions\\campaign\\x\\..\\", "Missions\\campaign\\..\\campaign\\",
                               "\\Missions\\campaign\\de\\", "C:Missions\\campaign\\de\\", "..\\Missions\\campaign\\de\\",
                               "Qarn\\Missions\\campaign\\de\\"}) {
        EXPECT_FALSE(IsCampaignFolder(folder)) << folder;
    }
}

TEST_F(NewCampaignProgramTest, AnAxisPlaneForASovietPilot) {
    const std::string folder = Installation();
    std::ofstream(fs::path(folder) / "Qarn" / "confPl.ini", std::ios::binary)
        << "Nowak,Jan,Krakow,1918\r\n1PLM\r\ndir=Missions\\campaign\\pl\\qarn_a_x\\\r\nlang\r\ninst\r\n"
           "Prokhorovka1 P_11C\r\n";
    EXPECT_EQ(NewCampaign(folder, "Pl", "1"), 1);
    EXPECT_EQ(ReadLf("QarnERROR.log").substr(ReadLf("QarnERROR.log").find("German plane")),
              "German plane (P_11C) selected for Russian campaign\n");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "Missions" / "campaign" / "pl")) << "nothing written";
}

TEST_F(NewCampaignProgramTest, DefaultsOfThePlayerAndACommander) {
    const std::string folder = Installation();
    const fs::path nation = fs::path(folder) / "Qarn" / "confDe.ini";
    std::string text = ReadBytes(nation);
    text.replace(0, text.find('\n'), ",,,");
    std::ofstream(nation, std::ios::binary) << text;
    ASSERT_EQ(NewCampaign(folder, "de", "6"), 0) << ReadLf("QarnERROR.log");
    const std::string status = ReadLf(std::string(kCampaign) + "/status.dat");
    EXPECT_NE(status.find("\nQwerty,Ab,Nsk,\n"), std::string::npos) << status;
    const std::string squadron = ReadLf(std::string(kCampaign) + "/Squadron.dat");
    EXPECT_NE(squadron.find("Ab"), std::string::npos);
    const std::string briefing = ReadLf(std::string(kCampaign) + "/30705.properties");
    EXPECT_NE(briefing.find("You take command of the squadron."), std::string::npos) << briefing;
}

// A UTF-8 byte-order mark at the start of a file (what many editors write)
// is read as nothing: with one at the start of a nation file, a war
// database, a message, name or map file, a template or the simulator's
// settings, the new European or Pacific campaign is written as without one.
TEST_F(NewCampaignProgramTest, AByteOrderMarkIsReadAsNothingInEveryKindOfFile) {
    const FileTree base = ReadFileTree(Installation("base"));
    const struct {
        const char* file;
        const char* code;
        const char* rank;
    } cases[] = {
        {"Qarn/confDe.ini", "De", "2"},         {"conf.ini", "De", "2"},
        {"Qarn/Prokhorovka1.DB", "De", "2"},    {"Qarn/Prokhorovka1Blue.mis", "De", "2"},
        {"Qarn/confUN.ini", "UN", "1"},         {"Qarn/Midway1.DB", "UN", "1"},
        {"Qarn/Zemt_MessageEn.dat", "UN", "1"}, {"Qarn/Americans.dat", "UN", "1"},
        {"Qarn/USA.dat", "UN", "1"},            {"Qarn/US(D).mis", "UN", "1"},
        {"Qarn/US(D).properties", "UN", "1"},   {"Qarn/Maps/Midway.dat", "UN", "1"},
        {"Qarn/Midway1Red.mis", "UN", "1"},
    };
    std::map<std::string, FileTree> expected;
    for (const char* code : {"De", "UN"}) {
        const std::string reference = dir / (std::string("reference") + code);
        WriteFileTree(reference, base);
        EXPECT_EQ(NewCampaign(reference, code, code[0] == 'D' ? "2" : "1"), 0);
        expected[code] = ReadFileTree(reference);
    }
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(base.count(c.file), 1u);
        const std::string folder = dir / ("case" + std::to_string(n++));
        FileTree marked = base;
        marked[c.file] = kByteOrderMark + base.at(c.file);
        WriteFileTree(folder, marked);
        EXPECT_EQ(NewCampaign(folder, c.code, c.rank), 0);
        FileTree written = ReadFileTree(folder);
        written[c.file] = WithoutByteOrderMark(written[c.file]);
        ExpectSameFiles(expected[c.code], written);
    }
}

}  // namespace
