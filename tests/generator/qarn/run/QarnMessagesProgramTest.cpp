// What Qarn's logs say, the program run as the simulator runs it: the
// folder whose listing failed, the lines a message quotes, the line end
// before a run's first line, a setting's error once a run.
#include "fixtures/ChildProcess.h"
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/TextEnds.h"

#include "qarn/loadout/PlaneLookup.h"
#include "qarn/run/Theatre.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Tail(const std::string& log) { return log.substr(log.size() > 300 ? log.size() - 300 : 0); }

class QarnMessagesProgramTest : public QarnTest {};

// A folder's listing that fails, every one or one alone, wherever a run
// lists it (looking a name up there in any case, or listing what is in it):
// the run that stops names the folder, as it names the listing of a new
// campaign's folder that fails, never the file looked up there (one that may
// not be there, or the journal of a campaign never seen), and changes
// nothing. (The working folder's every listing failing leaves no log to
// say it in: "Qarn.log" cannot be named.)
TEST_F(QarnMessagesProgramTest, AFolderWhoseListingFailsIsTheFolderNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    const char kGerman[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const char kPacific[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";
    const std::string fresh = dir / "fresh";
    CopySampleInstallation(fresh);
    const std::string careers = dir / "careers";
    CopySampleInstallation(careers);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, careers, {"De", "2"}), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, careers, {"UN", "1"}), 0);
    std::ofstream(fs::path(careers) / "eventlog.lst", std::ios::binary) << "";
    const struct {
        const std::string& from;
        std::string command;
        const char* folder;  // whose listings fail: its last part
        const char* named;   // as the run names it
    } cases[] = {
        {fresh, "De 2", ".", "."},
        {fresh, "De 2", "Qarn", "Qarn\\"},
        {fresh, "De 2", "Missions", "Missions\\"},
        {fresh, "De 2", "campaign", "Missions\\campaign\\"},
        {fresh, "De 2", "de", "Missions\\campaign\\de\\"},
        {fresh, "UN 1", "UN", "Missions\\campaign\\UN\\"},
        {careers, "UN 1", "qarn_n_Sample", kPacific},
        {careers, std::string("x ") + kGerman + " 2 0 0 2", "Qarn", "Qarn\\"},
        {careers, std::string("x ") + kGerman + " 2 0 0 2", "qarn_b_Sample", kGerman},
    };
    const std::string run = dir / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + ", the listings of " + c.folder);
        CopyFolder(c.from, run);
        const auto before = FolderFiles(run);
        int stops = 0;
        const int listings = ForEachFailingListing(
            c.folder, [&] { CopyFolder(c.from, run); },
            [&] {
                if (chdir(run.c_str()) != 0) return 2;
                setenv("UX7_GEN_SEED", "5", 1);
                setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
                SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
                return static_cast<int>(RunQarn(c.command.c_str()));
            },
            [&](int k, int code) {
                SCOPED_TRACE("listing " + std::to_string(k) + " (0: every one)");
                if (k == 0 && std::string(c.folder) == ".") return;
                if (code == 0) return;  // the listing was not needed
                ++stops;
                EXPECT_EQ(code, 1);
                EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
                const std::string log = Lf(Bytes(fs::path(run) / "QarnERROR.log"));
                EXPECT_TRUE(EndsWith(log, std::string("Can't read ") + c.named + ": nothing changed\n")) << Tail(log);
            });
        EXPECT_GT(listings, 0) << "the run lists the folder";
        EXPECT_GT(stops, 0) << "a listing that fails stops the run";
    }
#endif
}

}  // namespace
